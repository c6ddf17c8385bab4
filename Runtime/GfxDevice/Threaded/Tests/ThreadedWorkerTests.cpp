// The worker on its own thread over the real ring, against the fake back end: presents, buffer writes
// with their bound check, uploads larger than the ring, quit, the periodic read commit, the thread's
// name and attach call, and the dynamic-VBO chunk commands.
#include <cstring>
#include <numeric>
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/Threaded/Tests/ThreadedClientFixture.h"

using namespace GfxCommandStream;

namespace
{
std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t x = seed;
    for (uint8_t& b : bytes)
    {
        x = x * 1664525u + 1013904223u;
        b = uint8_t(x >> 24);
    }
    return bytes;
}
}  // namespace

TEST_F(ThreadedClientTest, TheWorkerThreadIsNamedAndAttachesTheDeviceOnItself)
{
    Make(kGfxCreateThreaded);
    client->FinishRendering();
    const std::vector<std::string> calls = Fake().Calls();
    // The system keeps 15 characters of a thread's name.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "OnClientAttach(true) on VelmoGfxDeviceW"), calls.end());
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("OnClientAttach(false)", 0) == 0; }), 1);
    EXPECT_EQ(GetGfxDeviceKind(), kGfxDeviceKindThreadedClient);
    EXPECT_EQ(client->GetWorker()->GetThreadProcessor(), -1);
    EXPECT_EQ(client->GetWorker()->GetThreadPriority(), 2);
}

TEST_F(ThreadedClientTest, AProgramReachesTheDeviceWithEveryByteOfItsLengthAndANulAfterThem)
{
    Make(kGfxCreateThreaded);
    // A Metal blob: its first word is a small source offset (zero bytes), its name ends in a NUL.
    const char blob[] = {9, 0, 0, 0, 'm', 'a', 'i', 'n', 0, 'v', 'e', 'r', 't', 'e', 'x'};
    client->CreateGpuProgram(23, blob, sizeof(blob), nullptr);
    const char* text = "void main() {}";
    client->CreateGpuProgram(3, text, strlen(text), nullptr);
    client->FinishRendering();
    ASSERT_EQ(Fake().programs.size(), 2u);
    EXPECT_EQ(Fake().programs[0].first, 23);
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
    std::vector<std::string> presents;
    for (const std::string& call : Fake().Calls())
        if (call.rfind("Present", 0) == 0)
            presents.push_back(call);
    EXPECT_EQ(presents, (std::vector<std::string>{"PresentFrame", "PresentFrameForDisplay(2)"}));
}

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
    for (const Case& c : {Case{8, false}, Case{4, true}})
    {
        LogCapture::Log().clear();
        std::memcpy(client->BeginBufferWrite(buffer, c.offset, 16), bytes.data(), 16);
        client->EndBufferWrite(buffer, 16);
        client->FinishRendering();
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
            EXPECT_EQ(std::count(real->data.begin(), real->data.end(), 0), 20);
        }
    }
    client->DeleteBuffer(buffer);
}

TEST_F(ThreadedClientTest, AnUploadLargerThanTheRingArrivesWholeAndItsScratchIsFreed)
{
    Make(kGfxCreateThreaded);
    const std::vector<uint8_t> texels = Pattern(GfxDeviceClient::kMainQueueCapacity + 123457, 7);
    GfxTextureUpload upload;
    upload.data = texels.data();
    upload.dataSize = texels.size();
    upload.width = 1024;
    upload.height = int32_t(texels.size() / 4096);
    client->UploadTexture2D(11, upload);
    client->FinishRendering();
    ASSERT_EQ(Fake().uploads.size(), 1u);
    EXPECT_TRUE(Fake().uploads[0] == texels);
    EXPECT_EQ(client->GetWorker()->GetScratchCapacity(), 0u);
}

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
    GfxDeviceClient* small = VELMO_NEW(GfxDeviceClient, kMemGfxDevice)(kGfxCreateThreaded, 4096);
    client = small;
    ASSERT_TRUE(small->CreateRealDevice(kRendererOpenGLES3, kGfxCreateThreaded));
    for (int i = 0; i < 4000; ++i)
        small->SetForceCullMode(i & 3);
    small->FinishRendering();
    EXPECT_EQ(Fake().cullModes.size(), 4000u);
}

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
    queue.CommitWrite();
    worker->Run();
    EXPECT_TRUE(worker->HasQuit());
    EXPECT_EQ(worker->GetLastCommand(), kGfxCmdQuit);
    EXPECT_EQ(fake->cullModes.size(), 1u);
    VELMO_DELETE(worker, kMemGfxDevice);
    queue.Destroy();
}

TEST(ThreadedWorkerDeathTest, AnUnknownCommandIsReportedAndStopsTheProcess)
{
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
    StreamProbe probe = MakeProbed();
    ThreadedDynamicVBO& vbo = static_cast<ThreadedDynamicVBO&>(GfxDevice::DynamicVertexBuffers(*client));
    struct Case
    {
        uint32_t maxIndices, vertices, indices;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{6, 4, 0}})
    {
        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(vbo.GetChunk(16, 4, c.maxIndices, 0, chunk));
        vbo.ReleaseChunk(chunk, c.vertices, c.indices);
        EXPECT_EQ(vbo.GetStagingCapacity(), 0u);
    }
    client->FlushCommands();
    EXPECT_EQ(probe.Id(), kGfxCmdFlushCommands);
}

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
    vbo.DrawChunk(chunk, 1, 1, nullptr, nullptr, 0);
    client->FinishRendering();
    FakeDynamicVBO& real = Fake().Vbo();
    ASSERT_EQ(real.chunks.size(), 1u);
    EXPECT_TRUE(std::vector<uint8_t>(real.chunks[0].vertices.begin(), real.chunks[0].vertices.begin() + bytes.size()) == bytes);
    ASSERT_EQ(real.draws.size(), 1u);
    EXPECT_TRUE(real.draws[0].ranges.empty());
}

TEST_F(ThreadedClientTest, AChunkOnADeviceInAnInvalidStateIsConsumedAndTheNextCommandStillRuns)
{
    Make(kGfxCreateThreaded);
    client->FinishRendering();
    Fake().validState = false;
    ThreadedDynamicVBO& vbo = static_cast<ThreadedDynamicVBO&>(GfxDevice::DynamicVertexBuffers(*client));
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(12, 5000, 30, 0, chunk));
    std::memset(chunk.vertexData, 0xAB, 12 * 5000);
    vbo.ReleaseChunk(chunk, 5000, 30);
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
    EXPECT_NE(client->GetRealRenderSurface(surface)->flags & kSurfacePlatformFailed, 0u);
    Fake().platformSurfacesSucceed = true;
    client->DestroyRenderSurface(surface);
}

// A device in an invalid state is recovered holding the context, and the frame it interrupted goes on.
TEST_F(ThreadedClientTest, AnInvalidDeviceIsRecoveredOutsideTheFrameAndTheFrameResumes)
{
    Make(kGfxCreateThreaded);
    client->BeginFrame();
    Fake().validState = false;
    const size_t callsBefore = Fake().Calls().size();
    EXPECT_TRUE(client->HandleInvalidState());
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
    range.vertexCount = 3;
    client->ResetFrameStats();
    client->BeginFrameStats();
    client->DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, 1);
    client->DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, 1);
    client->EndFrameStats();
    client->SynchronizeStats();
    client->FinishRendering();
    EXPECT_EQ(client->GetFrameStats().counters.drawCalls, 0) << "the copy asked for arrives with the next synchronisation";
    client->SynchronizeStats();
    EXPECT_EQ(client->GetFrameStats().counters.drawCalls, 2);
    EXPECT_EQ(client->GetFrameStats().counters.triangles, 2);
    client->DeleteBuffer(vb);
}
