// The worker on its own thread over the real ring, against the fake back end: presents, buffer writes
// with their bound check, uploads larger than the ring, quit, the periodic read commit, the thread's
// name and attach call, and the dynamic-VBO chunk commands.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <numeric>
#include <thread>
#include "Runtime/GfxDevice/ComputeResourceTypes.h"
#include "Runtime/GfxDevice/SharedDeviceData.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/Threaded/Tests/ThreadedClientFixture.h"

using namespace GfxCommandStream;

namespace
{
// Fills a buffer with repeatable pseudo-random bytes: the same size and seed give the same bytes,
// so a test can compare what arrived with what it sent. With seed 3 the first step gives x = 3 *
// 1664525 + 1013904223 = 1018897798, whose top byte, 60, becomes the first element.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t x = seed;
    for (uint8_t& b : bytes)
    {
        // The multiplication is meant to overflow: unsigned arithmetic wraps modulo 2^32, so the
        // sequence is the same on every platform.
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat quickly (the
        // lowest one merely alternates). Bytes with a short period could still compare equal after
        // a block had arrived shifted or with a piece repeated.
        b = uint8_t(x >> 24);
    }
    return bytes;
}
}  // namespace

// Checks the worker's start-up through the fake's log. The expected attach line carries the
// thread's name, which shows that the call was made on the worker and not on the thread running
// the test.
TEST_F(ThreadedClientTest, TheWorkerThreadIsNamedAndAttachesTheDeviceOnItself)
{
    Make(kGfxCreateThreaded);
    // The attach is logged from the other thread, so the test waits for the worker before it
    // copies the log.
    client->FinishRendering();
    const std::vector<std::string> calls = Fake().Calls();
    // The system keeps 15 characters of a thread's name.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "OnClientAttach(true) on VelmoGfxDeviceW"), calls.end());
    // Finding the prefix at position 0 is a starts-with test, so the line counts whatever thread
    // name follows it. One such line is expected while the client is still alive.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("OnClientAttach(false)", 0) == 0; }), 1);
    EXPECT_EQ(GetGfxDeviceKind(), kGfxDeviceKindThreadedClient);
    EXPECT_EQ(client->GetWorker()->GetThreadProcessor(), -1);
    EXPECT_EQ(client->GetWorker()->GetThreadPriority(), 2);
}

// Covers program code that is binary as well as text. Anything that measured the blob as a C
// string would stop after its first byte, since the second is already zero.
TEST_F(ThreadedClientTest, AProgramReachesTheDeviceWithEveryByteOfItsLengthAndANulAfterThem)
{
    Make(kGfxCreateThreaded);
    // A Metal blob: its first word is a small source offset (zero bytes), its name ends in a NUL.
    const char blob[] = {9, 0, 0, 0, 'm', 'a', 'i', 'n', 0, 'v', 'e', 'r', 't', 'e', 'x'};
    // The array is initialised from single characters, so sizeof gives the 15 bytes listed and no
    // terminator follows them. The NUL checked at the end therefore has to be added on the way to
    // the device.
    client->CreateGpuProgram(23, blob, sizeof(blob), nullptr);
    const char* text = "void main() {}";
    // strlen leaves out the literal's own NUL: 14 bytes are announced, and here too the terminator
    // has to be supplied after them.
    client->CreateGpuProgram(3, text, strlen(text), nullptr);
    client->FinishRendering();
    ASSERT_EQ(Fake().programs.size(), 2u);
    EXPECT_EQ(Fake().programs[0].first, 23);
    // The expected string is built with an explicit length; built from the pointer alone it would
    // end at the first zero and compare one character.
    EXPECT_EQ(Fake().programs[0].second, std::string(blob, sizeof(blob)));
    EXPECT_EQ(Fake().programs[1].second, text);
    EXPECT_EQ(Fake().programTerminators, std::vector<char>({0, 0}));
}

TEST_F(ThreadedClientTest, PresentsReachThePresentOfTheirDisplay)
{
    Make(kGfxCreateThreaded);
    client->BeginFrame();
    client->PresentFrame();
    client->BeginFrame();
    client->PresentFrameForDisplay(2);
    client->FinishRendering();
    // Keeping just the lines that begin with "Present" makes the check independent of whatever
    // else the frames log, while the order of the two presents and the display number are still
    // compared.
    std::vector<std::string> presents;
    for (const std::string& call : Fake().Calls())
        if (call.rfind("Present", 0) == 0)
            presents.push_back(call);
    EXPECT_EQ(presents, (std::vector<std::string>{"PresentFrame", "PresentFrameForDisplay(2)"}));
}

// Drives the range check from both sides of its limit with a 20-byte buffer and a 16-byte write:
// offset 8 would end at 24 and is refused, offset 4 ends exactly at 20 and is accepted.
TEST_F(ThreadedClientTest, ABufferWriteOutsideTheBufferIsRefusedAndOneInsideIsCopied)
{
    Make(kGfxCreateThreaded);
    GfxBufferDesc desc;
    desc.size = 20;
    GfxBuffer* buffer = client->CreateBuffer(desc, nullptr, 0);
    const std::vector<uint8_t> bytes = Pattern(16, 3);
    struct Case
    {
        size_t offset;
        bool copied;
    };
    // The refused case comes first on purpose. The buffer must still hold its initial zeros and a
    // write count of 0 at that point; after the accepted write neither would be true.
    for (const Case& c : {Case{8, false}, Case{4, true}})
    {
        // Without this the error logged for offset 8 would still be found when offset 4 is
        // checked, and the accepted write would look refused.
        LogCapture::Log().clear();
        // The result is written to without a check in both cases, so BeginBufferWrite has to hand
        // out 16 writable bytes even for a range that ends up refused.
        std::memcpy(client->BeginBufferWrite(buffer, c.offset, 16), bytes.data(), 16);
        client->EndBufferWrite(buffer, 16);
        client->FinishRendering();
        // The real buffer is looked up after FinishRendering, because the worker is what creates
        // it and enters it in the client's record.
        RecordingBuffer* real = static_cast<RecordingBuffer*>(client->GetRealDevice() != nullptr ? RealBufferOf(buffer) : nullptr);
        ASSERT_NE(real, nullptr);
        EXPECT_EQ(Logged("Illegal offset/size in BeginBufferWrite()"), !c.copied) << c.offset;
        EXPECT_EQ(real->beginWrites, c.copied ? 1 : 0) << c.offset;
        if (c.copied)
        {
            EXPECT_EQ(std::memcmp(real->data.data() + 4, bytes.data(), 16), 0);
        }
        else
        {
            // All 20 bytes are still zero, so no part of the refused write was applied, not even
            // the 12 bytes from offset 8 that would have fitted.
            EXPECT_EQ(std::count(real->data.begin(), real->data.end(), 0), 20);
        }
    }
    client->DeleteBuffer(buffer);
}

// The block exceeds the whole main queue by 123457 bytes, so it can't be in the ring at one time:
// the producer has to wait for the worker to consume part of it before the rest can follow.
TEST_F(ThreadedClientTest, AnUploadLargerThanTheRingArrivesWholeAndItsScratchIsFreed)
{
    Make(kGfxCreateThreaded);
    const std::vector<uint8_t> texels = Pattern(GfxDeviceClient::kMainQueueCapacity + 123457, 7);
    GfxTextureUpload upload;
    upload.data = texels.data();
    upload.dataSize = texels.size();
    upload.width = 1024;
    // A row of 1024 texels at 4 bytes is 4096 bytes. The division drops an incomplete last row,
    // which does no harm here: the comparison below goes by dataSize, not by the dimensions.
    upload.height = int32_t(texels.size() / 4096);
    client->UploadTexture2D(11, upload);
    client->FinishRendering();
    ASSERT_EQ(Fake().uploads.size(), 1u);
    EXPECT_TRUE(Fake().uploads[0] == texels);
    // The memory in which the worker put the block together is given back after use, so one huge
    // upload doesn't leave a buffer of that size behind.
    EXPECT_EQ(client->GetWorker()->GetScratchCapacity(), 0u);
}

// A false result from EndRecording doesn't mean that the recorded work is lost. Here the caller
// gets no list to call again, yet the upload still reaches the device once, and the live count
// shows the list being freed afterwards.
TEST_F(ThreadedClientTest, AnUploadRecordedInADisplayListIsCopiedInlineAndTheListIsDiscardedAfterOnePlay)
{
    Make(kGfxCreateThreaded);
    const int liveBefore = GetLiveDisplayListCount();
    const std::vector<uint8_t> texels = Pattern(100000, 9);
    GfxTextureUpload upload;
    upload.data = texels.data();
    upload.dataSize = texels.size();
    ASSERT_TRUE(client->BeginRecording());
    client->UploadTexture2D(12, upload);
    // Starts as a non-null dummy so that the null check below proves EndRecording wrote to the
    // output itself. The value is never dereferenced.
    ThreadedDisplayList* list = reinterpret_cast<ThreadedDisplayList*>(1);
    EXPECT_FALSE(client->EndRecording(&list));
    EXPECT_EQ(list, nullptr);
    client->FinishRendering();
    ASSERT_EQ(Fake().uploads.size(), 1u);
    EXPECT_TRUE(Fake().uploads[0] == texels);
    EXPECT_EQ(GetLiveDisplayListCount(), liveBefore);
}

// A ring of 4 KiB and 4,000 commands of 8 bytes that the worker never commits on their own: only the
// commit every 128 commands hands room back to the writer.
TEST_F(ThreadedClientTest, TheWorkerHandsRoomBackEvery128Commands)
{
    // Built directly rather than through Make, to choose the capacity. At 8 bytes a command, 4096
    // bytes hold 512 commands, and a commit every 128 returns 1024 bytes, a quarter of the ring.
    // If no room came back, the producer would be stuck long before its 4000th command.
    GfxDeviceClient* small = VELMO_NEW(GfxDeviceClient, kMemGfxDevice)(kGfxCreateThreaded, 4096);
    client = small;
    ASSERT_TRUE(small->CreateRealDevice(kRendererOpenGLES3, kGfxCreateThreaded));
    // The mode runs through 0, 1, 2, 3 and starts again, so no call repeats the mode set just
    // before it and all 4000 are expected at the device.
    for (int i = 0; i < 4000; ++i)
        small->SetForceCullMode(i & 3);
    small->FinishRendering();
    EXPECT_EQ(Fake().cullModes.size(), 4000u);
}

// The worker commits its reads every 128 commands; a quit that lands on such a commit has the worker
// thread touch the main queue after the client's wait for the quit is over, while the client is being
// deleted. Creation leaves two commands in the queue, so 125 commands before the quit put it on the commit.
TEST_F(ThreadedClientTest, DeletingTheClientRightAfterAQuitOnTheWorkersCommitLeavesItsQueueAlone)
{
    // With the two commands from creation, 125 calls make the quit number 128. The neighbours 124
    // and 126 put it at 127 and 129, just off the commit; 125 + 128 = 253 puts it at 256, on the
    // second commit; 0 quits almost at once.
    for (int before : {0, 124, 125, 126, 125 + 128})
    {
        SCOPED_TRACE(before);
        Make(kGfxCreateThreaded);
        for (int i = 0; i < before; ++i)
            client->SetForceCullMode(i & 3);
        // No FinishRendering comes first: the delete has to meet a worker that may still be
        // reading the queued commands, which is the timing under test.
        VELMO_DELETE(client, kMemGfxDevice);
        // The pointer is cleared and the global device and its kind are reset, so that nothing
        // refers to the deleted client when the next round calls Make.
        client = nullptr;
        SetApiGfxDevice(nullptr);
        SetGfxDeviceKind(kGfxDeviceKindNone);
    }
}

// Runs the worker's loop on the test's own thread. Because reader and writer share that thread,
// all commands, the quit included, have to be queued before Run is entered; with no quit in the
// queue nobody would be left to supply one.
TEST_F(ThreadedClientTest, NothingIsReadAfterQuit)
{
    FakeThreadableDevice* fake = static_cast<FakeThreadableDevice*>(FakeThreadableDevice::Build(kRendererOpenGLES3, 0));
    ThreadedStreamBuffer queue;
    ASSERT_TRUE(queue.Create(ThreadedStreamBuffer::kModeThreaded, 4096, kMemGfxThread));
    GfxDeviceWorker* worker = VELMO_NEW(GfxDeviceWorker, kMemGfxDevice)(4, &queue);
    worker->SetRealDevice(fake);
    Write(queue, int32_t(kGfxCmdSetForceCullMode));
    Write(queue, int32_t(3));
    Write(queue, int32_t(kGfxCmdQuit));
    // An id no handler knows: reading it would stop the process.
    Write(queue, int32_t(10021));
    // Written commands become visible to the reader with the commit. Run would otherwise wait for
    // data that this same thread can no longer publish.
    queue.CommitWrite();
    worker->Run();
    EXPECT_TRUE(worker->HasQuit());
    // The quit is still the last command seen, so the id behind it was not even fetched. The
    // single cull mode shows that the command before the quit did run.
    EXPECT_EQ(worker->GetLastCommand(), kGfxCmdQuit);
    EXPECT_EQ(fake->cullModes.size(), 1u);
    // The worker holds a pointer to the queue, so it goes first and the queue is destroyed after
    // it.
    VELMO_DELETE(worker, kMemGfxDevice);
    queue.Destroy();
}

// A plain TEST without the fixture: the statement builds its own device, queue and worker. The
// valid scissor command ahead of the unknown id gives the report a last command to name besides
// the unhandled one.
TEST(ThreadedWorkerDeathTest, AnUnknownCommandIsReportedAndStopsTheProcess)
{
    // The statement runs in a child process, so the stop it provokes doesn't end the test run. The
    // expected text is a regular expression matched against the child's error output, hence the
    // escaped parentheses.
    EXPECT_DEATH(
        {
            FakeThreadableDevice* fake = static_cast<FakeThreadableDevice*>(FakeThreadableDevice::Build(kRendererOpenGLES3, 0));
            ThreadedStreamBuffer queue;
            queue.Create(ThreadedStreamBuffer::kModeThreaded, 4096, kMemGfxThread);
            GfxDeviceWorker worker(4, &queue);
            worker.SetRealDevice(fake);
            Write(queue, int32_t(kGfxCmdDisableScissor));
            Write(queue, int32_t(10021));
            queue.CommitWrite();
            worker.Run();
        },
        "Gfx command not handled: 10021 \\(Last command: 10031\\)");
}

// Dynamic vertex buffers.

TEST_F(ThreadedClientTest, AReleasedChunkWithoutVerticesOrWithoutItsReservedIndicesSendsNothing)
{
    // With a probe in place the test itself reads the command stream, so it can tell that nothing
    // was sent, not merely that nothing was drawn.
    StreamProbe probe = MakeProbed();
    ThreadedDynamicVBO& vbo = static_cast<ThreadedDynamicVBO&>(GfxDevice::DynamicVertexBuffers(*client));
    struct Case
    {
        uint32_t maxIndices, vertices, indices;
    };
    // The first case reserves no indices and fills no vertices. The second fills all 4 vertices
    // but none of its 6 reserved indices, which counts as an empty chunk too.
    for (const Case& c : {Case{0, 0, 0}, Case{6, 4, 0}})
    {
        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(vbo.GetChunk(16, 4, c.maxIndices, 0, chunk));
        vbo.ReleaseChunk(chunk, c.vertices, c.indices);
        // The staging memory has to be gone after the release even though no command was sent that
        // could have carried it away.
        EXPECT_EQ(vbo.GetStagingCapacity(), 0u);
    }
    client->FlushCommands();
    // The flush being the first id in the stream proves that neither release wrote a command ahead
    // of it.
    EXPECT_EQ(probe.Id(), kGfxCmdFlushCommands);
}

// 100000 vertices of 32 bytes make a block of 3,200,000 bytes that passes through the queue piece
// by piece while the worker reads it.
TEST_F(ThreadedClientTest, AChunkLargerThanTheRingCrossesItWholeAndDraws)
{
    Make(kGfxCreateThreaded);
    ThreadedDynamicVBO& vbo = static_cast<ThreadedDynamicVBO&>(GfxDevice::DynamicVertexBuffers(*client));
    const uint32_t vertices = 100000, stride = 32;
    const std::vector<uint8_t> bytes = Pattern(size_t(vertices) * stride, 5);
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(stride, vertices, 0, 0, chunk));
    std::memcpy(chunk.vertexData, bytes.data(), bytes.size());
    vbo.ReleaseChunk(chunk, vertices, 0);
    // Drawing follows the release: ReleaseChunk hands the contents over, and the handle then
    // serves to name the chunk in the draw.
    vbo.DrawChunk(chunk, 1, 1, nullptr, nullptr, 0);
    client->FinishRendering();
    FakeDynamicVBO& real = Fake().Vbo();
    ASSERT_EQ(real.chunks.size(), 1u);
    // Only the first bytes.size() bytes of the real chunk are compared, so the real buffer may be
    // larger than the data sent.
    EXPECT_TRUE(std::vector<uint8_t>(real.chunks[0].vertices.begin(), real.chunks[0].vertices.begin() + bytes.size()) == bytes);
    ASSERT_EQ(real.draws.size(), 1u);
    // A null range pointer with a count of 0 has to arrive as an empty list.
    EXPECT_TRUE(real.draws[0].ranges.empty());
}

// The chunk's 60,000 vertex bytes and its indices follow the command in the stream. A worker that
// skipped the chunk on an invalid device without reading past them would take vertex data for the
// next command id.
TEST_F(ThreadedClientTest, AChunkOnADeviceInAnInvalidStateIsConsumedAndTheNextCommandStillRuns)
{
    Make(kGfxCreateThreaded);
    // Waits until the worker has nothing left to do, so that the fake's state is changed while no
    // creation command is still being run against it.
    client->FinishRendering();
    Fake().validState = false;
    ThreadedDynamicVBO& vbo = static_cast<ThreadedDynamicVBO&>(GfxDevice::DynamicVertexBuffers(*client));
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(12, 5000, 30, 0, chunk));
    std::memset(chunk.vertexData, 0xAB, 12 * 5000);
    vbo.ReleaseChunk(chunk, 5000, 30);
    // Serves as a marker behind the chunk: it can be counted only if the worker found the start of
    // the next command again.
    client->Clear(kGfxClearColor, ColorRGBAf(), 1.0f, 0);
    client->FinishRendering();
    EXPECT_EQ(Fake().clears, 1);
    Fake().validState = true;
}

// Render targets on the worker: a missing colour or depth record binds the real back buffer's; a platform
// surface the back end cannot make is marked failed in both records.
TEST_F(ThreadedClientTest, ASetupWithoutRecordsBindsTheRealBackBufferAndAFailedSurfaceIsMarkedInBothRecords)
{
    Make(kGfxCreateThreaded);
    RenderTargetSetup setup;
    // One colour target is announced but its record stays unset, and no depth is given, so both
    // have to be filled in on the worker's side.
    setup.colorCount = 1;
    client->SetRenderTargets(setup);
    client->FinishRendering();
    EXPECT_EQ(Fake().GetActiveRenderColorSurface(0), Fake().GetBackBufferColorSurface());
    EXPECT_EQ(Fake().GetActiveRenderDepthSurface(), Fake().GetBackBufferDepthSurface());

    Fake().platformSurfacesSucceed = false;
    RenderSurfaceHandle surface = client->CreateRenderColorSurface(0, 8, 8, 1, 1, 2, 0, 0);
    EXPECT_EQ(surface->flags & kSurfacePlatformFailed, 0u) << "the client answers at once";
    client->FinishRendering();
    EXPECT_NE(surface->flags & kSurfacePlatformFailed, 0u);
    // The worker has to mark two records: its own real surface and the client's, which callers
    // hold and ask.
    EXPECT_NE(client->GetRealRenderSurface(surface)->flags & kSurfacePlatformFailed, 0u);
    Fake().platformSurfacesSucceed = true;
    client->DestroyRenderSurface(surface);
}

// A surface destroyed while bound (as colour or depth) leaves the client's view of the binding: the active-target
// queries answer the back buffer, never the freed record (the worker frees it after the client returns).
TEST_F(ThreadedClientTest, DestroyingABoundSurfaceLeavesTheClientsBindingOnTheBackBuffer)
{
    Make(kGfxCreateThreaded);
    // Each round destroys one of the two bound surfaces. Either way colour and depth both fall
    // back to the back buffer: the binding is dropped as a whole, and the survivor doesn't stay
    // bound beside a back buffer surface.
    for (bool destroyColor : {true, false})
    {
        SCOPED_TRACE(destroyColor ? "colour" : "depth");
        RenderSurfaceHandle color = client->CreateRenderColorSurface(0, 8, 8, 1, 1, 2, 0, 0);
        RenderSurfaceHandle depth = client->CreateRenderDepthSurface(0, 8, 8, 1, 1, 2, 2, 0);
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.depth = depth;
        setup.colorCount = 1;
        client->SetRenderTargets(setup);
        // The client answers from its own view of the binding, so the new target shows at once,
        // without waiting for the worker.
        ASSERT_EQ(client->GetActiveRenderColorSurface(0), color);
        client->DestroyRenderSurface(destroyColor ? color : depth);
        // These queries come before FinishRendering on purpose: the fallback has to be in place
        // when DestroyRenderSurface returns, not once the worker has caught up.
        EXPECT_EQ(client->GetActiveRenderColorSurface(0), client->GetBackBufferColorSurface());
        EXPECT_EQ(client->GetActiveRenderDepthSurface(), client->GetBackBufferDepthSurface());
        EXPECT_EQ(client->GetActiveRenderTargetCount(), 1);
        EXPECT_TRUE(client->IsRenderingToBackBuffer());
        client->FinishRendering();
        // By now the second surface is no longer bound, so this is an ordinary destroy; it also
        // keeps the rounds from leaving surfaces behind.
        client->DestroyRenderSurface(destroyColor ? depth : color);
        client->FinishRendering();
    }
}

// A device in an invalid state is recovered holding the context, and the frame it interrupted goes on.
TEST_F(ThreadedClientTest, AnInvalidDeviceIsRecoveredOutsideTheFrameAndTheFrameResumes)
{
    Make(kGfxCreateThreaded);
    client->BeginFrame();
    Fake().validState = false;
    // Marks where the recovery's own lines begin, so that the log written earlier stays out of the
    // comparison.
    const size_t callsBefore = Fake().Calls().size();
    EXPECT_TRUE(client->HandleInvalidState());
    // The client still counts itself inside the frame begun above, so the caller can go on
    // recording without another BeginFrame.
    EXPECT_TRUE(client->GetRenderState().insideFrame);
    client->FinishRendering();
    const std::vector<std::string> calls = Fake().Calls();
    // The worker gave the context up, the main thread took it and gave it back.
    EXPECT_EQ(std::vector<std::string>(calls.begin() + long(callsBefore), calls.end()),
              (std::vector<std::string>{"Release", "Acquire", "Release", "Acquire"}));
    Fake().validState = true;
}

// Draws are counted on the real device; synchronising brings its figures to the client, as of the worker's
// last synchronisation.
TEST_F(ThreadedClientTest, FrameStatisticsComeFromTheRealDeviceThroughTheWorkersCopy)
{
    Make(kGfxCreateThreaded);
    GfxBufferDesc desc;
    desc.size = 64;
    GfxBuffer* vb = client->CreateBuffer(desc, nullptr, 0);
    VertexStreamSource stream;
    stream.buffer = vb;
    stream.stride = 16;
    DrawBuffersRange range;
    // Three vertices make one triangle, so the two draws below should be counted as 2 draw calls
    // and 2 triangles.
    range.vertexCount = 3;
    client->ResetFrameStats();
    client->BeginFrameStats();
    client->DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, 1);
    client->DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, 1);
    client->EndFrameStats();
    // Figures arrive one synchronisation late. This call asks the worker for a copy,
    // FinishRendering makes sure that it has been made, and the second call brings it to the
    // client: 0 draw calls are seen before that and 2 after.
    client->SynchronizeStats();
    client->FinishRendering();
    EXPECT_EQ(client->GetFrameStats().counters.drawCalls, 0) << "the copy asked for arrives with the next synchronisation";
    client->SynchronizeStats();
    EXPECT_EQ(client->GetFrameStats().counters.drawCalls, 2);
    EXPECT_EQ(client->GetFrameStats().counters.triangles, 2);
    client->DeleteBuffer(vb);
}

namespace
{
// Sums the event ids instead of counting calls, so one check covers both: 5 means a single call
// with id 5, while a second one would give 10.
int s_PluginEvents = 0;
void CountPluginEvent(int eventID) { s_PluginEvents += eventID; }

// The small operations, each with the line the real device logs when the worker runs it.
struct SmallCommand
{
    // Takes the base class, so the same entry works on whatever device it is given; the tests pass
    // the client.
    std::function<void(GfxDevice&)> call;
    const char* logged;
};
// The table is shared by the direct test and the display list test. Its order is the order in
// which the lines are expected, and each text has to match the fake's log format exactly.
const std::vector<SmallCommand>& SmallCommands()
{
    // Built on first use and kept. The fake logs fractions as hundredths, so a depth bias of 0.5
    // and 2.0 appears as 50 and 200.
    static const std::vector<SmallCommand> commands = {
        {[](GfxDevice& d) { d.CopyTexture(11, 12); }, "CopyTexture(11,12)"},
        {[](GfxDevice& d) { d.SetGlobalDepthBias(0.5f, 2.0f); }, "SetGlobalDepthBias(50,200)"},
        {[](GfxDevice& d) { d.InvokeRenderPluginCallbacks(7); }, "InvokeRenderPluginCallbacks(7)"},
        {[](GfxDevice& d) { d.IssuePluginEvent(&CountPluginEvent, 5); }, "IssuePluginEvent(5)"},
        {[](GfxDevice& d) { d.IssueVRDeviceEvent(2, 7); }, "IssueVRDeviceEvent(2,7)"},
        {[](GfxDevice& d) { d.SetComputeBufferCounterValue(3, 99); }, "SetComputeBufferCounterValue(3,99)"},
        {[](GfxDevice& d) { d.CopyComputeBufferCount(3, 4, 16); }, "CopyComputeBufferCount(3,4,16)"},
        {[](GfxDevice& d) { d.SetRandomWriteTargetTexture(1, 21); }, "SetRandomWriteTargetTexture(1,21)"},
        {[](GfxDevice& d) { d.SetRandomWriteTargetBuffer(2, 22); }, "SetRandomWriteTargetBuffer(2,22)"},
        {[](GfxDevice& d) { d.ClearRandomWriteTargets(); }, "ClearRandomWriteTargets()"},
        {[](GfxDevice& d) { d.DrawNullGeometry(4, 6, 2); }, "DrawNullGeometry(4,6,2)"},
        {[](GfxDevice& d) { d.DrawNullGeometryIndirect(4, 9, 32); }, "DrawNullGeometryIndirect(4,9,32)"},
        {[](GfxDevice& d) { d.SetStereoTarget(1); }, "SetStereoTarget(1)"},
        {[](GfxDevice& d) { d.CopyTextureElement(11, 1, 2, 12, 3, 4); }, "CopyTextureElement(11,1,2,12,3,4)"},
        {[](GfxDevice& d) { d.CopyTextureRegion(11, 1, 2, RectInt{5, 6, 7, 8}, 12, 3, 4, 9, 10); }, "CopyTextureRegion(11,1,2,5,6,7,8,12,3,4,9,10)"},
    };
    return commands;
}

// Copies the fake's log without its attach lines. Lines about giving up or taking the context stay
// in, so a comparison fails if an operation forced a change of ownership.
std::vector<std::string> LinesAfterAttach(FakeThreadableDevice& fake)
{
    std::vector<std::string> lines;
    for (const std::string& line : fake.Calls())
        if (line.rfind("OnClientAttach", 0) != 0)
            lines.push_back(line);
    return lines;
}
}  // namespace

TEST_F(ThreadedClientTest, SmallOperationsRunOnTheWorkerInOrderWithoutTakingTheContext)
{
    Make(kGfxCreateThreaded);
    // The sum is static and outlives a test, and the display list test issues the same event, so
    // it has to start from zero here.
    s_PluginEvents = 0;
    const std::vector<std::string> before = LinesAfterAttach(Fake());
    // Starts from what creation had already logged and adds a line per command, so the whole log
    // is compared and an extra line between two operations would show.
    std::vector<std::string> expected = before;
    for (const SmallCommand& command : SmallCommands())
    {
        command.call(*client);
        expected.push_back(command.logged);
    }
    client->FinishRendering();
    // No ownership round trip between them: the worker ran each as it came.
    EXPECT_EQ(LinesAfterAttach(Fake()), expected);
    EXPECT_EQ(s_PluginEvents, 5);
    // The bias is also answered on the main thread.
    float bias = 0, slope = 0;
    // The client answers from the values it was given, in full precision, not from the rounded
    // ones in the log.
    client->GetGlobalDepthBias(bias, slope);
    EXPECT_EQ(bias, 0.5f);
    EXPECT_EQ(slope, 2.0f);
}

// Two runs of each operation are expected from a single CallDisplayList: the list plays once when
// its recording ends and once more for the call.
TEST_F(ThreadedClientTest, ADisplayListOfSmallOperationsReplaysThemOnEveryCall)
{
    Make(kGfxCreateThreaded);
    client->BeginRecording();
    for (const SmallCommand& command : SmallCommands())
        command.call(*client);
    ThreadedDisplayList* list = nullptr;
    EXPECT_TRUE(client->EndRecording(&list));
    ASSERT_NE(list, nullptr);
    client->CallDisplayList(*list);
    client->FinishRendering();
    for (const SmallCommand& command : SmallCommands())
    {
        const std::vector<std::string> lines = Fake().Calls();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(command.logged)), 2) << command.logged;
    }
    // Gives up the reference that EndRecording handed to the test.
    list->Release();
}

namespace
{
// A 64-byte buffer of the given target, made through the client.
GfxBuffer* MakeBuffer(GfxDevice& client, uint32_t target)
{
    GfxBufferDesc desc;
    desc.size = 64;
    desc.target = target;
    return client.CreateBuffer(desc, nullptr, 0);
}
}  // namespace

// The client's handles stand for records of its own; the fake has to receive the objects that the
// worker made for them. The log checks arguments and order, the object list checks identity.
TEST_F(ThreadedClientTest, OperationsOnSurfacesAndBuffersReachTheRealObjectsTheWorkerMade)
{
    Make(kGfxCreateThreaded);
    RenderSurfaceHandle color = client->CreateRenderColorSurface(0, 16, 16, 1, 1, 2, 0, 0);
    GfxBuffer* indices = MakeBuffer(*client, kGfxBufferTargetIndex);
    // An invented address that is used as a token: it has to come out unchanged in the object
    // list.
    GpuProgram* program = reinterpret_cast<GpuProgram*>(uintptr_t(0x2000));
    const size_t before = Fake().Objects().size();
    client->SetSurfaceOptionA(color, 1);
    client->SetSurfaceOptionB(color, 0);
    client->SetSurfaceOptionC(color, 3);
    client->GenerateMips(color);
    client->SetRenderSurfaceName(color, "shadow map");
    client->DrawIndexedNullGeometry(4, indices, 6, 2, 3);
    client->DrawIndexedNullGeometryIndirect(4, indices, 9, 16);
    client->SetBufferName(indices, "quad indices");
    client->SetGpuProgramName(program, "tint");
    client->SetActiveDisplay(1);
    client->ClearColorSurface(color, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    client->ClearDepthStencilSurface(color, 6, 0.5f, 7);
    client->DiscardContents(color);
    // The first byte shows up again in the real program's expected address: 0x10 here goes with
    // 0x3010 below, and 0x20 in the next test with 0x3020. That tells the real program from the
    // client's record.
    const uint8_t code[3] = {0x10, 1, 2};
    GpuComputeProgram* compute = client->CreateComputeProgram(code, sizeof(code));
    ASSERT_NE(compute, nullptr);
    client->SetComputeProgram(compute);
    client->DispatchComputeProgram(compute, 8, 4, 1);
    client->DispatchComputeProgramIndirect(compute, 5, 12);
    // The call takes the caller's pointer by reference and clears it, so the stale handle can't be
    // used again, although the worker may destroy the real program later.
    client->DestroyComputeProgram(compute);
    EXPECT_EQ(compute, nullptr);
    client->FinishRendering();
    const std::vector<std::string> calls = Fake().Calls();
    // The 18 operations issued since the object count was taken are the last 18 lines; whatever
    // creation logged stands before them.
    const std::vector<std::string> tail(calls.end() - 18, calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"SetSurfaceOptionA(1)", "SetSurfaceOptionB(0)", "SetSurfaceOptionC(3)", "GenerateMips()",
                                               "SetRenderSurfaceName(shadow map)", "DrawIndexedNullGeometry(4,6,2,3)",
                                               "DrawIndexedNullGeometryIndirect(4,9,16)", "SetBufferName(quad indices)", "SetGpuProgramName(tint)",
                                               "SetActiveDisplay(1)", "ClearColorSurface(25,50,75,100)", "ClearDepthStencilSurface(6,50,7)",
                                               "DiscardContents()", "CreateComputeProgram(3)", "SetComputeProgram()", "DispatchComputeProgram(8,4,1)",
                                               "DispatchComputeProgramIndirect(5,12)", "DestroyComputeProgram()"}));
    const std::vector<const void*> objects = Fake().Objects();
    // 18 operations give 16 objects, because SetActiveDisplay and CreateComputeProgram list none:
    // 8 entries for the surface, 3 for the buffer, 1 for the program and 4 for the compute
    // program.
    ASSERT_EQ(objects.size(), before + 16);
    const void* realSurface = RealSurfaceOf(color);
    const void* realBuffer = RealBufferOf(indices);
    // The worker made the program from the code: the commands reached it, not the client's record.
    const void* realCompute = reinterpret_cast<const void*>(uintptr_t(0x3010));
    ASSERT_NE(realSurface, nullptr);
    ASSERT_NE(realBuffer, nullptr);
    const std::vector<const void*> expected = {realSurface, realSurface, realSurface, realSurface, realSurface, realBuffer, realBuffer, realBuffer,
                                               program,     realSurface, realSurface, realSurface, realCompute, realCompute,
                                               realCompute, realCompute};
    EXPECT_EQ(std::vector<const void*>(objects.begin() + long(before), objects.end()), expected);
    client->DeleteBuffer(indices);
    client->DestroyRenderSurface(color);
}

// The operations that used to hold the context for a round trip each: commands of their own, run by the
// worker in order with the real objects; those that answer are waited for and answer at once.
TEST_F(ThreadedClientTest, SurfaceSparseAndComputeOperationsRunOnTheWorkerAndAnswerThroughIt)
{
    Make(kGfxCreateThreaded);
    RenderSurfaceHandle color = client->CreateRenderColorSurface(0, 16, 16, 1, 1, 2, 0, 0);
    GfxBuffer* indices = MakeBuffer(*client, kGfxBufferTargetIndex);
    GfxBuffer* vertices = MakeBuffer(*client, kGfxBufferTargetVertex);
    // The creations have to be finished before the two counts are taken, or their lines could fall
    // into the compared range.
    client->FinishRendering();
    const size_t callsBefore = Fake().Calls().size();
    const size_t objectsBefore = Fake().Objects().size();

    client->BlendBarrier();
    uint64_t entries[2] = {77, 78};
    client->SetExtraBindings(1, 2, entries);
    entries[0] = 0;  // copied into the command
    SubProgram* sub = reinterpret_cast<SubProgram*>(uintptr_t(0x4000));
    client->DestroySubProgram(sub);
    int32_t tileWidth = 0, tileHeight = 0;
    // The tile size is an answer from the real device, so the call returns after the worker has
    // run it and both outputs can be read on the next line.
    client->CreateSparseTexture(30, 256, 256, 4, 1, tileWidth, tileHeight);
    EXPECT_EQ(tileWidth, 128);
    EXPECT_EQ(tileHeight, 64);
    std::vector<uint8_t> tile(100, 3);
    // The fake logs the size and the last byte of a tile. A distinct last byte, cleared by the
    // caller right after the call, shows that all 100 bytes were copied in time: the line ends in
    // 100,9.
    tile.back() = 9;
    client->UploadSparseTextureTile(30, 1, 2, 0, tile.data(), int(tile.size()), 40);
    std::fill(tile.begin(), tile.end(), uint8_t(0));
    // A tile without data is a valid request too; it is logged with size 0 and -1 in place of a
    // last byte.
    client->UploadSparseTextureTile(30, 0, 0, 1, nullptr, 0, 0);
    client->AliasRenderSurfacePlatform(color, 12);
    client->GrabIntoRenderTexture(color, nullptr, 1, 2, 3, 4);
    VertexStreamSource stream;
    stream.buffer = vertices;
    stream.stride = 16;
    client->DrawBuffersIndirect(indices, &stream, 1, nullptr, 4, 9, 32);
    std::vector<uint8_t> readBack(8, 0);
    client->GetComputeBufferData(5, readBack.data(), readBack.size(), 16);
    // The bytes are compared without a FinishRendering, so the read-back has to wait for the
    // worker itself before it returns.
    EXPECT_EQ(readBack, std::vector<uint8_t>(8, 0x5A));
    const uint8_t code[1] = {0x20};
    GpuComputeProgram* compute = client->CreateComputeProgram(code, sizeof(code));
    ComputeKernelResources resources;
    ComputeBlockUniformLists blocks;
    dynamic_array<ComputeUniform> uniforms(kMemTempAlloc);
    client->ResolveComputeResources(compute, resources, blocks, uniforms, true);
    const int32_t textureID[1] = {41}, dimension[1] = {2}, binding[1] = {3}, sampler[1] = {7}, bufferID[1] = {5}, counter[1] = {-1}, writeCounter[1] = {2};
    ComputeResourceBindings bindings;
    bindings.textureCount = 1;
    bindings.textureIDs = textureID;
    bindings.textureDimensions = dimension;
    bindings.textureBindings = binding;
    bindings.samplerCount = 1;
    bindings.samplers = sampler;
    bindings.bufferCount = 1;
    bindings.bufferIDs = bufferID;
    bindings.bufferBindings = binding;
    bindings.bufferCounters = counter;
    bindings.randomWriteCount = 1;
    bindings.randomWriteBufferIDs = bufferID;
    bindings.randomWriteTextureIDs = textureID;
    bindings.randomWriteDimensions = dimension;
    bindings.randomWriteBindings = binding;
    bindings.randomWriteCounters = writeCounter;
    client->UpdateComputeResources(bindings);
    // The context pointer is passed on as it is: 0x77 is the 119 in the log.
    client->SetActiveContext(reinterpret_cast<void*>(uintptr_t(0x77)));
    EXPECT_EQ(client->GetRealRenderSurface(client->GetBackBufferColorSurface()), Fake().GetBackBufferColorSurface());
    // More bindings of one kind than the worker's arrays hold: refused on the client.
    bindings.bufferCount = 17;
    // The arrays still hold one element each, so the count has to be checked before they are read:
    // copying 17 entries would run past their ends. The expected log accordingly has a single
    // UpdateComputeResources line.
    client->UpdateComputeResources(bindings);
    EXPECT_TRUE(Logged("UpdateComputeResources with 17 bindings of one kind refused"));
    client->FinishRendering();

    const std::vector<std::string> calls = Fake().Calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + long(callsBefore), calls.end()),
              (std::vector<std::string>{"BlendBarrier()", "SetExtraBindings(1,2,77)", "DestroySubProgram()", "CreateSparseTexture(30,256,256)",
                                        "UploadSparseTextureTile(30,1,2,0,100,9)", "UploadSparseTextureTile(30,0,0,1,0,-1)",
                                        "AliasRenderSurfacePlatform(12,16)", "GrabIntoRenderTexture(1,2,3,4)", "DrawBuffersIndirect(1,16,4,9,32)",
                                        "GetComputeBufferData(5,8,16)", "CreateComputeProgram(1)", "ResolveComputeResources(1)", "UpdateComputeResources(1,41,3,1,1,-1,1,2)",
                                        "SetActiveContext(119)"}))
        << "no ownership round trip between them";
    const std::vector<const void*> objects = Fake().Objects();
    const void* realSurface = RealSurfaceOf(color);
    // In call order: the sub-program destroyed, the surface for the platform alias and again for
    // the grab, the index buffer of the indirect draw, and the real compute program whose
    // resources were resolved.
    const std::vector<const void*> expected = {sub, realSurface, realSurface, RealBufferOf(indices), reinterpret_cast<const void*>(uintptr_t(0x3020))};
    EXPECT_EQ(std::vector<const void*>(objects.begin() + long(objectsBefore), objects.end()), expected);
    client->DestroyComputeProgram(compute);
    client->DeleteBuffer(indices);
    client->DeleteBuffer(vertices);
    client->DestroyRenderSurface(color);
}

TEST_F(ThreadedClientTest, ConstantAndComputeBufferDataTravelAsCopies)
{
    Make(kGfxCreateThreaded);
    std::vector<uint8_t> bytes(48);
    // The bytes are 1 to 48, so each value tells its position: byte 47 of a whole copy is 48.
    std::iota(bytes.begin(), bytes.end(), uint8_t(1));
    client->UpdateConstantBuffer(5, int(bytes.size()), bytes.data());
    client->SetComputeBufferData(6, bytes.data(), 16, 8);
    client->UpdateConstantBuffer(7, 32, nullptr);
    // The caller's memory may change at once.
    std::fill(bytes.begin(), bytes.end(), uint8_t(0));
    client->FinishRendering();
    const std::vector<std::string> calls = Fake().Calls();
    // The three updates are the last three log lines, and the last three recorded blocks belong to
    // them in the same order.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"UpdateConstantBuffer(5,48)", "SetComputeBufferData(6,16,8)", "UpdateConstantBuffer(7,32)"}));
    const auto& blocks = Fake().uploads;
    ASSERT_GE(blocks.size(), 3u);
    EXPECT_EQ(blocks[blocks.size() - 3].size(), 48u);
    EXPECT_EQ(blocks[blocks.size() - 3][47], 48);
    EXPECT_EQ(blocks[blocks.size() - 2].size(), 16u);
    EXPECT_EQ(blocks[blocks.size() - 2][0], 1);
    // An update with a size but a null pointer still reaches the device with that size, 32, and
    // leaves an empty block in the record.
    EXPECT_TRUE(blocks.back().empty());  // no data: none is sent
}

namespace
{
// A plug-in event that keeps the worker busy until the test lets it go.
std::atomic<bool> s_WorkerHeld{false};
// Runs on the worker as a plug-in callback and keeps it from going on to later commands. The flag
// has to be set before the event is issued, or the callback returns at once, and cleared before
// anything waits for the worker, or that wait would never end.
void HoldWorker(int)
{
    while (s_WorkerHeld.load())
        std::this_thread::yield();
}
}  // namespace

// An upload may borrow its texels (they stay valid until the device releases them): the release the
// producer makes right after the call must wait for the worker to have uploaded them. The other shared
// data the device releases follows the same rule.
TEST_F(ThreadedClientTest, SharedDataIsReleasedOnlyAfterTheWorkerRanTheCallsBeforeTheRelease)
{
    // Holds the worker on a plug-in event, queues an upload and three releases behind it, and
    // looks at the reference counts first while it is held and then after it has run. No timing is
    // involved: nothing behind the event can run until the flag is cleared.
    Make(kGfxCreateThreaded);
    SharedTextureData* texels = VELMO_NEW(SharedTextureData, kMemTexture)();
    const std::vector<uint8_t> pattern = Pattern(64, 3);
    texels->pixels.resize_uninitialized(pattern.size());
    std::memcpy(texels->pixels.data(), pattern.data(), pattern.size());
    texels->refCount = 2;  // the producer's and the one handed to the device
    SharedMeshData* mesh = VELMO_NEW(SharedMeshData, kMemGfxDevice)(kMemGfxDevice);
    // Brings the new mesh data to two references, like the texture data above and the argument
    // below: one for the test and one for the device to drop.
    mesh->AddRef();
    GfxDeviceAsyncCommandArg* argument = VELMO_NEW(GfxDeviceAsyncCommandArg, kMemGfxDevice)();
    argument->refCount = 2;

    s_WorkerHeld = true;
    client->IssuePluginEvent(&HoldWorker, 1);
    GfxTextureUpload upload;
    upload.data = texels->pixels.data();
    upload.dataSize = texels->pixels.size();
    upload.width = upload.height = 4;
    // Lets the device read the caller's memory later instead of copying it now, which is why the
    // release behind the upload must not overtake it.
    upload.flags = kGfxUploadDataStaysValid;
    client->UploadTexture2D(41, upload);
    client->ReleaseSharedTextureData(texels);
    client->ReleaseSharedMeshData(mesh);
    client->ReleaseAsyncCommandArg(argument);
    EXPECT_EQ(texels->refCount.load(), 2) << "dropped before the worker read the texels";
    EXPECT_EQ(mesh->GetRefCount(), 2);
    EXPECT_EQ(argument->refCount.load(), 2);
    // Has to come before FinishRendering, which waits for a worker that is still spinning in the
    // callback.
    s_WorkerHeld = false;
    client->FinishRendering();
    // One reference of each is left, the test's own, so the objects may still be read here.
    EXPECT_EQ(texels->refCount.load(), 1);
    EXPECT_EQ(mesh->GetRefCount(), 1);
    EXPECT_EQ(argument->refCount.load(), 1);
    ASSERT_FALSE(Fake().uploads.empty());
    EXPECT_TRUE(Fake().uploads.back() == pattern);

    // The last references: the worker frees the data.
    client->ReleaseSharedTextureData(texels);
    // After these calls the three pointers belong to the worker and must not be touched any more;
    // their counts can't be checked again.
    client->ReleaseSharedMeshData(mesh);
    client->ReleaseAsyncCommandArg(argument);
    client->FinishRendering();
}

TEST_F(ThreadedClientTest, EveryKindOfUploadReachesTheWorkerWithItsBytes)
{
    Make(kGfxCreateThreaded);
    struct Case
    {
        // A pointer to a member of the base class still calls the override of the object it is
        // used on, so each entry goes through the client and not straight to the base.
        void (GfxDevice::*upload)(int32_t, const GfxTextureUpload&);
        const char* logged;
    };
    // Only the partial upload logs its position: 40,3,5,1 are the texture, x, y and mip level set
    // below. The other kinds are told apart by their names.
    const Case cases[] = {{&GfxDevice::UploadTextureSubData2D, "UploadTextureSubData2D(40,3,5,1)"},
                          {&GfxDevice::UploadTextureCube, "UploadTextureCube(40)"},
                          {&GfxDevice::UploadTexture3D, "UploadTexture3D(40)"},
                          {&GfxDevice::UploadTexture2DArray, "UploadTexture2DArray(40)"},
                          {&GfxDevice::UploadTextureCubeArray, "UploadTextureCubeArray(40)"}};
    // 64 bytes are 4 by 4 texels of 4 bytes. Filled with 1 to 64, the first and the last byte are
    // enough to show that both ends of the block arrived.
    std::vector<uint8_t> pixels(64);
    std::iota(pixels.begin(), pixels.end(), uint8_t(1));
    for (const Case& c : cases)
    {
        GfxTextureUpload upload;
        upload.data = pixels.data();
        upload.dataSize = pixels.size();
        upload.width = upload.height = 4;
        upload.x = 3;
        upload.y = 5;
        upload.mipLevel = 1;
        (client->*c.upload)(40, upload);
        // The caller may reuse its memory at once: the bytes travel.
        std::fill(pixels.begin(), pixels.end(), uint8_t(0));
        client->FinishRendering();
        SCOPED_TRACE(c.logged);
        EXPECT_EQ(Fake().Calls().back(), c.logged);
        ASSERT_FALSE(Fake().uploads.empty());
        EXPECT_EQ(Fake().uploads.back()[0], 1);
        EXPECT_EQ(Fake().uploads.back()[63], 64);
        // The buffer was cleared after the call to prove the copy, so the next kind of upload
        // needs its pattern back.
        std::iota(pixels.begin(), pixels.end(), uint8_t(1));
    }
}
