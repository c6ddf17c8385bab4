// Display lists: the call command, lists freed by whoever drops the last reference, lists calling lists
// on two playback levels, direct play returning after the list's end, and nesting the worker cannot play.
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/Threaded/Tests/ThreadedClientFixture.h"

namespace
{
ThreadedDisplayList* Record(GfxDeviceClient& client, std::initializer_list<int> cullModes, ThreadedDisplayList* calls = nullptr)
{
    client.BeginRecording();
    for (int mode : cullModes)
    {
        client.SetForceCullMode(mode);
        if (calls != nullptr && mode == *cullModes.begin())
            client.CallDisplayList(*calls);
    }
    ThreadedDisplayList* list = nullptr;
    EXPECT_TRUE(client.EndRecording(&list));
    return list;
}
}  // namespace

TEST_F(ThreadedClientTest, AListWithoutPatchesIsCalledWithItsPointerAlone)
{
    StreamProbe probe = MakeProbed();
    const int liveBefore = GetLiveDisplayListCount();
    ThreadedDisplayList* list = Record(*client, {3});
    client->FlushCommands();
    ASSERT_EQ(probe.Id(), kGfxCmdCallDisplayList);
    const uint8_t* pointer = probe.Bytes(8, 8);
    EXPECT_EQ(GfxCommandStream::Get<ThreadedDisplayList*>(pointer, 0), list);
    EXPECT_EQ(probe.Id(), kGfxCmdFlushCommands);
    // The queued call's reference: no worker thread plays it here.
    EXPECT_EQ(list->GetRefCount(), 2);
    list->Release();
    list->Release();
    EXPECT_EQ(GetLiveDisplayListCount(), liveBefore);
}

TEST_F(ThreadedClientTest, AListCalledAndReleasedAtOnceIsFreedByTheWorkerAfterItPlayed)
{
    Make(kGfxCreateThreaded);
    const int liveBefore = GetLiveDisplayListCount();
    ThreadedDisplayList* list = Record(*client, {1, 2});
    client->CallDisplayList(*list);
    list->Release();
    client->FinishRendering();
    EXPECT_EQ(GetLiveDisplayListCount(), liveBefore);
    std::vector<int> modes;
    for (const auto& [mode, depth] : Fake().cullModes)
        modes.push_back(mode);
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(ThreadedClientTest, AListCallingAListPlaysItOnASecondLevelAndReturnsToTheOuterList)
{
    Make(0);
    Fake().watchedWorker = client->GetWorker();
    const int liveBefore = GetLiveDisplayListCount();
    ThreadedDisplayList* inner = Record(*client, {5});
    ThreadedDisplayList* outer = Record(*client, {1, 2}, inner);
    // The outer list keeps the inner one for its own calls.
    inner->Release();
    Fake().cullModes.clear();
    client->CallDisplayList(*outer);
    EXPECT_EQ(client->GetWorker()->GetDisplayListDepth(), 0) << "direct play returns after the list's end";
    EXPECT_EQ(&client->GetWorker()->GetActiveStream(), &client->GetMainQueue());
    EXPECT_EQ(Fake().cullModes, (std::vector<std::pair<int, int>>{{1, 1}, {5, 2}, {2, 1}}));
    outer->Release();
    EXPECT_EQ(GetLiveDisplayListCount(), liveBefore);
}

TEST_F(ThreadedClientTest, ThreadedCallsOfNestedListsKeepEveryListAliveUntilPlayed)
{
    Make(kGfxCreateThreaded);
    const int liveBefore = GetLiveDisplayListCount();
    ThreadedDisplayList* inner = Record(*client, {5});
    ThreadedDisplayList* outer = Record(*client, {1, 2}, inner);
    inner->Release();
    for (int i = 0; i < 3; ++i)
        client->CallDisplayList(*outer);
    outer->Release();
    client->FinishRendering();
    EXPECT_EQ(GetLiveDisplayListCount(), liveBefore);
    // Inner once at its end, outer once at its end, three calls.
    EXPECT_EQ(Fake().cullModes.size(), 1u + 3u * 4u);
}

TEST_F(ThreadedClientTest, AListNestedDeeperThanTheWorkersLevelsIsRefused)
{
    Make(0);
    const int liveBefore = GetLiveDisplayListCount();
    ThreadedDisplayList* lists[5] = {};
    lists[0] = Record(*client, {1});
    for (int i = 1; i < 5; ++i)
        lists[i] = Record(*client, {i + 1}, lists[i - 1]);
    EXPECT_EQ(lists[4]->nestingDepth, 5);
    EXPECT_TRUE(Logged("nested 5 levels deep"));
    Fake().cullModes.clear();
    client->CallDisplayList(*lists[3]);
    EXPECT_EQ(Fake().cullModes.size(), 4u) << "four levels still play";
    for (ThreadedDisplayList* list : lists)
        list->Release();
    EXPECT_EQ(GetLiveDisplayListCount(), liveBefore);
}

// A block larger than a recording may hold fails the recording with an error: the list is dropped unplayed
// and the block is never read.
TEST_F(ThreadedClientTest, ABlockTooLargeForARecordingDropsTheListUnplayed)
{
    Make(kGfxCreateThreaded);
    const int liveBefore = GetLiveDisplayListCount();
    const uint8_t small[4] = {};
    GfxTextureUpload upload;
    upload.data = small;
    upload.dataSize = GfxCommandStream::kMaxRecordedBlock + 4;
    client->BeginRecording();
    client->SetForceCullMode(1);
    client->UploadTexture2D(13, upload);
    ThreadedDisplayList* list = nullptr;
    EXPECT_FALSE(client->EndRecording(&list));
    EXPECT_EQ(list, nullptr);
    client->FinishRendering();
    EXPECT_TRUE(Logged("too large for a display list"));
    EXPECT_TRUE(Fake().uploads.empty());
    EXPECT_TRUE(Fake().cullModes.empty());
    EXPECT_EQ(GetLiveDisplayListCount(), liveBefore);
}
