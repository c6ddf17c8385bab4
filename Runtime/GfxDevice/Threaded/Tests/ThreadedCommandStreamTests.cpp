// The bytes the client writes, read back by a reader that places items as the worker does: alignment of
// pointers, the unaligned clear, plug-in data, names, when commands become visible, and which gate
// records or forwards a call while the main thread owns the context.
#include <atomic>
#include <chrono>
#include <thread>
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/Threaded/Tests/ThreadedClientFixture.h"

using namespace GfxCommandStream;

namespace
{
// Checks the client from two sides: the bytes it puts in its queue, and the state that it and the
// fake device end up in. For the bytes, a client without a worker thread is made, so the test is
// both writer and reader. Such a test usually records calls, ends with FlushCommands and reads
// back in the same order; finding the flush id directly after the last payload proves that sizes
// and padding were right and nothing extra was recorded. The reads must follow the layout exactly,
// as a wrong size shifts all later ones. Noop only lends its address as a callback.
void Noop(int, void*) {}
}  // namespace

TEST_F(ThreadedClientTest, APointerMovesToTheNextMultipleOfEightOnlyWhenItIsNotOnOne)
{
    StreamProbe probe = MakeProbed();
    const DeviceBlendState* state = client->CreateBlendState(GfxBlendState());
    EXPECT_EQ(probe.Id(), kGfxCmdCreateBlendState);
    // Steps over the pointer in the create command. It ends on a multiple of eight, which fixes
    // where the first round below starts.
    probe.Bytes(8, 8);
    // Prefixes of one to four 4-byte commands put the pointer after the id at both 4 and 0 mod 8.
    bool sawPadding = false, sawNone = false;
    for (int prefix = 1; prefix <= 4; ++prefix)
    {
        // The remainders follow from the sizes. Round 1 starts on a multiple of eight, and two ids
        // take 8 bytes, so no padding is due. Later rounds start 4 past a multiple, behind the
        // flush id: two prefixes and the id end at 4 + 12 = 16, again none, while three prefixes
        // and the id end at 4 + 16 = 20, which needs 4. With fewer than three rounds sawPadding
        // would stay false.
        for (int i = 0; i < prefix; ++i)
            client->DisableScissor();
        client->SetBlendState(state);
        client->FlushCommands();
        for (int i = 0; i < prefix; ++i)
            EXPECT_EQ(probe.Id(), kGfxCmdDisableScissor);
        ASSERT_EQ(probe.Id(), kGfxCmdSetBlendState);
        // Taken now because the At call below overwrites probe.last. The id is 4 bytes long, so
        // this is the first byte behind it.
        const size_t afterId = probe.last + 4;
        const void* pointer = probe.Bytes(8, 8);
        const size_t at = probe.At(pointer);
        // The payload is the client's own record address, so the eight bytes are compared with the
        // variable that holds it, not with what it points to.
        EXPECT_EQ(std::memcmp(pointer, &state, 8), 0);
        (afterId % 8 == 4 ? sawPadding : sawNone) = true;
        // An id that ends at 84 has its pointer at 88, a gap of 4; one that ends at 56 has it at
        // 56, a gap of 0.
        EXPECT_EQ(at - afterId, afterId % 8 == 4 ? 4u : 0u);
        EXPECT_EQ(probe.Id(), kGfxCmdFlushCommands);
    }
    EXPECT_TRUE(sawPadding);
    EXPECT_TRUE(sawNone);
}

TEST_F(ThreadedClientTest, ClearIsTwentyEightBytesAtTheIdsPositionWithoutAlignment)
{
    StreamProbe probe = MakeProbed();
    for (int prefix = 0; prefix < 2; ++prefix)
    {
        if (prefix == 1)
            client->DisableScissor();
        client->Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 0.5f, 7);
        client->FlushCommands();
        if (prefix == 1)
        {
            EXPECT_EQ(probe.Id(), kGfxCmdDisableScissor);
        }
        ASSERT_EQ(probe.Id(), kGfxCmdClear);
        const size_t id = probe.last;
        const uint8_t* payload = probe.Bytes(28);
        // No gap may appear here: the reader takes the payload with 4-byte alignment, directly
        // behind the id.
        EXPECT_EQ(probe.At(payload), id + 4);
        EXPECT_EQ(Get<uint32_t>(payload, 0), uint32_t(kGfxClearColor | kGfxClearDepth));
        // The flags fill bytes 0 to 3 and the colour bytes 4 to 19, so offset 8 is the green
        // component, 0.5. Depth follows at 20 and stencil at 24, for 28 bytes in all.
        EXPECT_EQ(Get<float>(payload, 8), 0.5f);
        EXPECT_EQ(Get<float>(payload, 20), 0.5f);
        EXPECT_EQ(Get<uint32_t>(payload, 24), 7u);
        EXPECT_EQ(probe.Id(), kGfxCmdFlushCommands);
        // 4 bytes of id and 28 of payload put the next command 32 bytes further on.
        EXPECT_EQ(probe.last, id + 32);
    }
}

TEST_F(ThreadedClientTest, PluginDataIsCopiedPaddedToFourOrSentAsTheCallersPointerWhenEmpty)
{
    StreamProbe probe = MakeProbed();
    const uint8_t data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    client->IssuePluginEventAndDataSized(&Noop, 42, data, sizeof(data));
    client->IssuePluginEventAndDataSized(&Noop, 43, data, 0);
    client->FlushCommands();

    ASSERT_EQ(probe.Id(), kGfxCmdIssuePluginEventAndData);
    // The callback pointer, aligned to eight. Behind it come the event id in 4 bytes, the size in
    // 8 aligned bytes, and then the data.
    probe.Bytes(8, 8);
    EXPECT_EQ(Get<int32_t>(probe.Bytes(4), 0), 42);
    // The recorded size is the true 10, not the padded 12, so a reader has to round it up itself
    // to find the next command.
    EXPECT_EQ(Get<int64_t>(probe.Bytes(8, 8), 0), 10);
    const uint8_t* copied = probe.Bytes(12);
    const size_t copiedAt = probe.At(copied);
    EXPECT_EQ(std::memcmp(copied, data, 10), 0);
    ASSERT_EQ(probe.Id(), kGfxCmdIssuePluginEventAndData);
    // Ten bytes round up to 12, and the next id starts right there; a reader that advanced by 10
    // would land inside the padding.
    EXPECT_EQ(probe.last, copiedAt + 12);
    probe.Bytes(8, 8);
    EXPECT_EQ(Get<int32_t>(probe.Bytes(4), 0), 43);
    EXPECT_EQ(Get<int64_t>(probe.Bytes(8, 8), 0), 0);
    // With size 0 the pointer itself is recorded instead of a copy, so the memory behind it stays
    // the caller's and must last until the command has been carried out.
    EXPECT_EQ(Get<const void*>(probe.Bytes(8, 8), 0), static_cast<const void*>(data));
    EXPECT_EQ(probe.Id(), kGfxCmdFlushCommands);
}

TEST_F(ThreadedClientTest, ATextureNameCarriesItsZeroByteInItsLength)
{
    StreamProbe probe = MakeProbed();
    client->SetTextureName(12, "abc");
    client->FlushCommands();
    ASSERT_EQ(probe.Id(), kGfxCmdSetTextureName);
    EXPECT_EQ(Get<int32_t>(probe.Bytes(4), 0), 12);
    // Three letters and the zero byte make 4, so the reader can use the name in place as a C
    // string.
    EXPECT_EQ(Get<int32_t>(probe.Bytes(4), 0), 4);
    const uint8_t* name = probe.Bytes(4);
    // Comparing four bytes includes the terminator; comparing three would not notice its absence.
    EXPECT_EQ(std::memcmp(name, "abc", 4), 0);
    EXPECT_EQ(probe.Id(), kGfxCmdFlushCommands);
}

TEST_F(ThreadedClientTest, CommandsWithoutACommitBecomeVisibleWithTheNextThatCommits)
{
    StreamProbe probe = MakeProbed();
    std::atomic<int> seen{0};
    client->SetForceCullMode(1);
    client->SetForceCullMode(2);
    // From here until the join the probe belongs to this thread alone. The first read blocks,
    // because neither cull mode has been committed yet.
    std::thread reader([&] {
        for (int i = 0; i < 3; ++i)
        {
            probe.Id();
            // The payload sizes follow the order of the calls: two cull modes of 4 bytes each,
            // then the clear with 28.
            probe.Bytes(i < 2 ? 4 : 28);
            ++seen;
        }
    });
    // Gives the reader time to get ahead if the commands were visible too early. A slow machine
    // cannot make the check fail wrongly, since without a commit the count stays 0 however long
    // the wait is.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(seen.load(), 0);
    // The clear commits, and that publishes the two earlier commands with it. Without the commit
    // the join below would not return.
    client->Clear(kGfxClearColor, ColorRGBAf(), 1.0f, 0);
    reader.join();
    EXPECT_EQ(seen.load(), 3);
}

// While the main thread owns the context: serialize-gated calls run on the real device at once, the
// threaded-gated ones and texture parameters still go to the worker, in order.
TEST_F(ThreadedClientTest, EachGateRecordsOrForwardsWhileTheMainThreadOwnsTheContext)
{
    // The call is a plain function pointer, which a lambda can become only if it captures nothing;
    // a case therefore gets its client as the argument.
    struct Case
    {
        const char* name;
        void (*call)(GfxDeviceClient&);
        int32_t recorded;   // 0: forwarded
    };
    const Case cases[] = {
        {"S SetViewport", [](GfxDeviceClient& c) { c.SetViewport(RectInt{1, 2, 3, 4}); }, 0},
        {"S Clear", [](GfxDeviceClient& c) { c.Clear(kGfxClearColor, ColorRGBAf(), 1.0f, 0); }, 0},
        {"T SetDynamicVBOFrame", [](GfxDeviceClient& c) { c.SetDynamicVBOFrame(9); }, kGfxCmdSetDynamicVBOFrame},
        {"T InsertCPUFence", [](GfxDeviceClient& c) { c.InsertCPUFence(); }, kGfxCmdInsertCPUFence},
        {"TS SetTextureParams", [](GfxDeviceClient& c) { c.SetTextureParams(11, GfxSamplerDesc()); }, kGfxCmdSetTextureParams},
        {"TG DestroyGpuProgram on the API thread", [](GfxDeviceClient& c) { c.DestroyGpuProgram(nullptr); }, 0},
    };
    StreamProbe probe = MakeProbed();
    for (const Case& c : cases)
    {
        const int clearsBefore = Fake().clears;
        client->AcquireThreadOwnership();
        EXPECT_FALSE(client->IsSerializing()) << c.name;
        c.call(*client);
        client->ReleaseThreadOwnership();
        EXPECT_EQ(probe.Id(), kGfxCmdAcquireThreadOwnership) << c.name;
        // Whatever follows the acquire decides the case: the call's own id if it was recorded, or
        // already the release if it went straight to the device.
        int32_t next = probe.Id();
        if (c.recorded != 0)
        {
            EXPECT_EQ(next, c.recorded) << c.name;
            // The payload must be skipped before the next id can be read. The fence has none and
            // needs no branch; a new recorded case with a payload needs one here, or its bytes
            // would be read as an id.
            if (c.recorded == kGfxCmdSetDynamicVBOFrame)
                probe.Bytes(4);
            else if (c.recorded == kGfxCmdSetTextureParams)
                probe.Bytes(4 + sizeof(GfxSamplerDesc));
            next = probe.Id();
        }
        EXPECT_EQ(next, kGfxCmdReleaseThreadOwnership) << c.name;
        // Selected by the case's text, so renaming that case would silently drop the check.
        if (std::string(c.name) == "S Clear")
        {
            EXPECT_EQ(Fake().clears, clearsBefore + 1);
        }
    }
    // Set by the first case and left alone by the others, so the value can still be checked after
    // the loop, on the real device.
    EXPECT_EQ(Fake().GetViewport(), (RectInt{1, 2, 3, 4}));
}

TEST_F(ThreadedClientTest, NestedOwnershipPairsWriteTheTwoCommandsOnce)
{
    StreamProbe probe = MakeProbed();
    client->AcquireThreadOwnership();
    client->AcquireThreadOwnership();
    client->ReleaseThreadOwnership();
    // One of the two acquires is still open, so calls are not recorded yet; the second release
    // ends the ownership and writes the release command.
    EXPECT_FALSE(client->IsSerializing());
    client->ReleaseThreadOwnership();
    EXPECT_TRUE(client->IsSerializing());
    client->FlushCommands();
    EXPECT_EQ(probe.Id(), kGfxCmdAcquireThreadOwnership);
    EXPECT_EQ(probe.Id(), kGfxCmdReleaseThreadOwnership);
    EXPECT_EQ(probe.Id(), kGfxCmdFlushCommands);
}

TEST_F(ThreadedClientTest, TwoPresentsWithoutABeginFrameSignalOnlyTheFirst)
{
    StreamProbe probe = MakeProbed();
    client->PresentFrame();
    client->PresentFrameForDisplay(2);
    EXPECT_TRUE(client->IsPresentPending());
    for (int present = 1; present <= 2; ++present)
    {
        ASSERT_EQ(probe.Id(), kGfxCmdPresentFrameForDisplay);
        // The flag takes up a 4-byte slot of which the first byte is checked. It is 1 for the
        // first present and 0 for the second, because one is already pending.
        EXPECT_EQ(probe.Bytes(4)[0], present == 1 ? 1 : 0);
        // PresentFrame shares the command of PresentFrameForDisplay and is told apart by display
        // -1. The last number counts the presents, 1 and then 2.
        EXPECT_EQ(Get<int32_t>(probe.Bytes(4), 0), present == 1 ? -1 : 2);
        EXPECT_EQ(Get<int32_t>(probe.Bytes(4), 0), present);
    }
    client->BeginFrame();
    EXPECT_FALSE(client->IsPresentPending());
}

TEST_F(ThreadedClientTest, FencesSkipZeroAndAFenceNeverIssuedIsReportedWithoutWaiting)
{
    Make(kGfxCreateThreaded | kGfxCreateNoWorkerThread);
    // Two steps before the wrap: the next fence is 0xFFFFFFFF, which reads as -1 in an int, and
    // the one after it would be 0 but is 1. GetNextCPUFence tells the coming value without using
    // it up; InsertCPUFence does use it.
    client->SetLastCpuFence(0xFFFFFFFEu);
    EXPECT_EQ(client->GetNextCPUFence(), int(0xFFFFFFFFu));
    EXPECT_EQ(client->InsertCPUFence(), int(0xFFFFFFFFu));
    EXPECT_EQ(client->GetNextCPUFence(), 1);
    EXPECT_EQ(client->InsertCPUFence(), 1);
    // Fence 1 is the last one issued. No thread exists that could ever reach 2, so a real wait
    // would hang the test; the call has to log and return.
    client->WaitOnCPUFence(2);
    EXPECT_TRUE(Logged("CPU fence is invalid or very old!"));
}

TEST_F(ThreadedClientTest, AClientOnlyForRecordingHasNoRealDeviceNorWorker)
{
    Make(kGfxCreateClientOnly);
    EXPECT_EQ(client->GetRealDevice(), nullptr);
    EXPECT_EQ(client->GetWorker(), nullptr);
    EXPECT_EQ(client->GetRenderer(), kRendererNone);
    EXPECT_EQ(client->GetMaxBufferedFrames(), 1);
    EXPECT_EQ(client->GetDeviceCacheTag(), nullptr);
    // SetUp cleared this pointer, so null proves that the builder was not called at all.
    EXPECT_EQ(FakeThreadableDevice::Last(), nullptr);
}

TEST_F(ThreadedClientTest, ABackEndThatCannotBeBuiltLeavesNoDeviceAndKindNone)
{
    FakeThreadableDevice::Refuse() = true;
    // The result is not stored in the fixture's client, so TearDown finds null there and has
    // nothing to delete.
    EXPECT_EQ(NewGfxDevice(kRendererOpenGLES3, kGfxCreateThreaded), nullptr);
    EXPECT_EQ(GetGfxDeviceKind(), kGfxDeviceKindNone);
    // The size is tested first because back() on an empty list is undefined. The announcement has
    // to be the last console line even though no device came of it.
    EXPECT_TRUE(LogCapture::Console().size() >= 1 && LogCapture::Console().back().find("creating device client; threaded=1") != std::string::npos);
}

TEST_F(ThreadedClientTest, IdenticalBlendDescriptionsShareOneRecordAndOneCreateCommand)
{
    StreamProbe probe = MakeProbed();
    GfxBlendState a, b;
    // One changed field is enough to make a different description; a second variable with equal
    // contents would not be.
    b.srcBlend[0] = 5;
    const DeviceBlendState* first = client->CreateBlendState(a);
    // The same pointer comes back, so pointers can be compared to tell whether two states are the
    // same.
    EXPECT_EQ(client->CreateBlendState(a), first);
    EXPECT_NE(client->CreateBlendState(b), first);
    EXPECT_EQ(client->GetBlendStateCount(), 2u);
    client->FlushCommands();
    EXPECT_EQ(probe.Id(), kGfxCmdCreateBlendState);
    probe.Bytes(8, 8);
    EXPECT_EQ(probe.Id(), kGfxCmdCreateBlendState);
    probe.Bytes(8, 8);
    EXPECT_EQ(probe.Id(), kGfxCmdFlushCommands);
}

TEST_F(ThreadedClientTest, SetInvertProjectionWithTheCurrentValueWritesNothing)
{
    StreamProbe probe = MakeProbed();
    // The value starts as false, so this call changes nothing. Of the three calls only the second
    // writes a command, with payload 1.
    client->SetInvertProjection(false);
    client->SetInvertProjection(true);
    client->SetInvertProjection(true);
    client->FlushCommands();
    EXPECT_EQ(probe.Id(), kGfxCmdSetInvertProjection);
    EXPECT_EQ(Get<int32_t>(probe.Bytes(4), 0), 1);
    EXPECT_EQ(probe.Id(), kGfxCmdFlushCommands);
}

TEST_F(ThreadedClientTest, RenderTargetSizesThatDifferAreReportedAndStillBound)
{
    Make(0);
    // 64 by 64 against 32 by 32: the mismatch is logged, but the binding must still take place in
    // the client and in the device.
    RenderSurfaceHandle color = client->CreateRenderColorSurface(0, 64, 64, 1, 1, 2, 0, 0);
    RenderSurfaceHandle depth = client->CreateRenderDepthSurface(0, 32, 32, 1, 1, 2, 2, 0);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.depth = depth;
    client->SetRenderTargets(setup);
    EXPECT_TRUE(Logged("Dimensions of color surface does not match dimensions of depth surface"));
    EXPECT_EQ(client->GetActiveRenderColorSurface(0), color);
    // The client answers with its own handle while the fake holds the real surface behind it, so
    // the two sides are compared through the translation.
    EXPECT_EQ(Fake().GetActiveRenderColorSurface(0), client->GetRealRenderSurface(color));
    client->DestroyRenderSurface(color);
    client->DestroyRenderSurface(depth);
}

// Marks are kept only while frame statistics run: a surface left bound keeps its mark, one dropped with
// a mark gets 3, one dropped without a mark keeps 0.
TEST_F(ThreadedClientTest, LoadStoreMarksFollowClearsDrawsAndRebinding)
{
    Make(0);
    RenderSurfaceHandle a = client->CreateRenderColorSurface(0, 16, 16, 1, 1, 2, 0, 0);
    RenderSurfaceHandle b = client->CreateRenderColorSurface(0, 16, 16, 1, 1, 2, 0, 0);
    RenderSurfaceHandle c = client->CreateRenderColorSurface(0, 16, 16, 1, 1, 2, 0, 0);
    auto mark = [](RenderSurfaceHandle s) { return AsClientSurface(s)->mark; };
    auto bind = [&](RenderSurfaceHandle s0, RenderSurfaceHandle s1) {
        RenderTargetSetup setup;
        setup.color[0] = s0;
        setup.color[1] = s1;
        // A null second surface means one colour target, so the same helper can also unbind the
        // second place.
        setup.colorCount = s1 != nullptr ? 2 : 1;
        client->SetRenderTargets(setup);
    };
    bind(a, b);
    client->Clear(kGfxClearColor, ColorRGBAf(), 1.0f, 0);
    EXPECT_EQ(mark(a), 0) << "no marks outside frame statistics";
    // Marks are counted from here on: the clear sets 1 on both bound surfaces and the draw raises
    // that to 2.
    client->GetFrameStats().active = true;
    client->Clear(kGfxClearColor, ColorRGBAf(), 1.0f, 0);
    EXPECT_EQ(mark(a), 1);
    EXPECT_EQ(mark(b), 1);
    client->BeforeDrawCall();
    EXPECT_EQ(mark(b), 2);
    // Surface a stays at place 0 and keeps its 2. At place 1, c replaces b, which had a 2 and ends
    // at 3.
    bind(a, c);
    EXPECT_EQ(mark(a), 2) << "kept at the same place";
    EXPECT_EQ(mark(b), 3) << "dropped with a mark";
    // No clear or draw happened since c was bound, so it leaves with 0.
    bind(a, nullptr);
    EXPECT_EQ(mark(c), 0) << "dropped without a mark";
    client->GetFrameStats().active = false;
    for (RenderSurfaceHandle s : {a, b, c})
        client->DestroyRenderSurface(s);
}

TEST_F(ThreadedClientTest, ABufferWriteOfZeroAndZeroStagesTheWholeBufferAndAnEmptyEndRecordsNothing)
{
    StreamProbe probe = MakeProbed();
    GfxBufferDesc desc;
    desc.size = 48;
    GfxBuffer* buffer = client->CreateBuffer(desc, nullptr, 0);
    ASSERT_EQ(probe.Id(), kGfxCmdCreateBuffer);
    probe.Bytes(8, 8);
    probe.Bytes(8);
    ThreadedBuffer* wrapper = static_cast<ThreadedBuffer*>(buffer);
    EXPECT_NE(client->BeginBufferWrite(buffer, 0, 0), nullptr);
    // Size 0 stands for the whole buffer here, so the staging memory has the 48 bytes of the
    // description.
    EXPECT_EQ(wrapper->stagingSize, 48u);
    // The second argument says how much was written. With 0 the staging memory is given up and no
    // update command is recorded, so the flush is the next thing in the queue.
    client->EndBufferWrite(buffer, 0);
    EXPECT_EQ(wrapper->stagingData, nullptr);
    EXPECT_EQ(wrapper->stagingSize, 0u);
    client->FlushCommands();
    EXPECT_EQ(probe.Id(), kGfxCmdFlushCommands);
    // Comes after the last read, so whatever the deletion records cannot disturb the checks above.
    client->DeleteBuffer(buffer);
}

TEST_F(ThreadedClientTest, MoreVertexStreamsThanTheWorkerHoldsAreRefused)
{
    StreamProbe probe = MakeProbed();
    VertexStreamSource streams[5];
    DrawBuffersRange range;
    // Five streams are more than a draw command may carry. The whole draw is dropped with a
    // message instead of being cut to fit, which the flush as the next id shows.
    client->DrawBuffers(nullptr, streams, 5, &range, 1, nullptr, 0);
    client->FlushCommands();
    EXPECT_TRUE(Logged("vertex streams"));
    EXPECT_EQ(probe.Id(), kGfxCmdFlushCommands);
}

// A secondary client has no worker: it forwards to its real device at once and deletes it itself.
TEST_F(ThreadedClientTest, ASecondaryClientWithoutAWorkerForwardsAndOwnsItsDevice)
{
    Make(kGfxCreateSecondary);
    EXPECT_EQ(client->GetWorker(), nullptr);
    ASSERT_NE(client->GetRealDevice(), nullptr);
    client->Clear(kGfxClearColor, ColorRGBAf(), 1.0f, 0);
    EXPECT_EQ(Fake().clears, 1);
    // The first call starts the recording and the second is refused, which makes the expression
    // false. It would also be false if the first call failed, so the message and the list checked
    // below are needed to tell the two apart.
    EXPECT_FALSE(client->BeginRecording() && client->BeginRecording());
    EXPECT_TRUE(Logged("already being recorded"));
    ThreadedDisplayList* list = nullptr;
    // The refused second start must not have ended the first recording, so a list is still handed
    // out. The caller receives it with a reference and has to release it.
    EXPECT_TRUE(client->EndRecording(&list));
    ASSERT_NE(list, nullptr);
    list->Release();
}
