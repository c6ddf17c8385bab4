/*
 * Runs the event producer and the dispatcher together, with a fake client in place of the network,
 * and checks what leaves as requests and what stays on disk. A posted event joins the producer's
 * open batch, and a closed batch goes to the dispatcher, the producer's listener, which posts it
 * through the client. Their jobs wait in the manual scheduler, so a test has to drain it before it
 * looks at requests or folders. Waiting times pass by moving the fake clock and calling Update.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include "Runtime/Analytics/DataDispatcher.h"
#include "Runtime/Analytics/EventBatchProducer.h"
#include "Runtime/Analytics/Tests/Support/CloudTestDoubles.h"
#include "Runtime/Foundation/Utilities/Hash128.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"

using namespace VelmoEngine::CloudWebService;
using cloud_tests::FakeClock;

namespace
{
class EventBatchDispatchTest : public ::testing::Test
{
protected:
    // Both ends share one archive folder and one scheduler. The settings here are defaults: a test
    // changes m_Config before StartAll, which hands its address to the dispatcher.
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.IsValid());
        m_Archive = core::string(m_Dir.Path().c_str());
        m_Config.mode = 1;
        m_Config.maxEventsPerRequest = 0;
        m_Config.endpoint = "http://events.test/v1/events";
        m_Config.newEndpoint = "http://collect.test/v1/events";
        ASSERT_TRUE(m_Producer.Initialize(m_Archive, &m_Scheduler));
        ASSERT_TRUE(m_Dispatcher.Initialize(m_Archive, m_Buffer, sizeof(m_Buffer), &m_Scheduler));
        m_Producer.SetListener(&m_Dispatcher);
    }
    // The drain comes last because queued jobs carry bare pointers, so they have to run while the
    // fixture's members still exist.
    void TearDown() override
    {
        m_Producer.Stop();
        m_Dispatcher.Stop();
        m_Scheduler.Drain();
    }
    // The drain also runs the dispatcher's first look at the archive, so folders a test wrote
    // beforehand are already being sent when this returns.
    void StartAll(const char* header = "{\"session\":1}", int32_t perBatch = 5, int32_t timeout = 30)
    {
        ASSERT_TRUE(m_Producer.Start(header, perBatch, timeout));
        ASSERT_TRUE(m_Dispatcher.Start(&m_Config));
        m_Scheduler.Drain();
    }
    void Post(const std::string& text, uint32_t level = 0, uint32_t mode = 0, const char* url = "")
    {
        QueuedCloudEvent* event = QueuedCloudEvent::Create(text.c_str(), text.size(), level);
        event->dispatchModeRequest = mode;
        event->directUrl = url;
        EXPECT_TRUE(m_Producer.PostEvent(event));
        // Gives up the reference that Create returned; the test does not touch the event after
        // this.
        event->Release();
    }
    std::string Ev(int i) const { return "{\"type\":\"custom\",\"i\":" + std::to_string(i) + "}"; }
    // A batch on disk is one folder with its events in a file inside, so counting the direct
    // subfolders counts the archived batches.
    size_t ArchivedFolders() const
    {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_Dir.Path()))
            count += entry.is_directory() ? 1 : 0;
        return count;
    }
    // Answers every request with the status until nothing more is sent.
    void AnswerAll(uint32_t status)
    {
        // The first request may still be a queued job. Each later one is posted only by jobs that
        // an answer queues, hence the drain after every answer too.
        m_Scheduler.Drain();
        while (m_Client.Pending())
        {
            m_Client.Answer(status);
            m_Scheduler.Drain();
        }
    }

    // Declaration order matters: the clock, buffer, scheduler and client come before the producer
    // and dispatcher that use them, and so are destroyed after them.
    ScratchDirectory m_Dir;
    FakeClock m_Clock;
    core::string m_Archive;
    char m_Buffer[2048];
    cloud_tests::ManualScheduler m_Scheduler;
    cloud_tests::FakeRestClient m_Client;
    DispatchConfig m_Config;
    EventBatchProducer m_Producer;
    DataDispatcher m_Dispatcher{m_Client};
};
} // namespace

TEST_F(EventBatchDispatchTest, TheFifthEventClosesABatchAndALevelOneEventAtOnce)
{
    StartAll();
    for (int i = 0; i < 4; ++i)
        Post(Ev(i));
    m_Scheduler.Drain();
    // Four events stay below the batch size of five, so nothing has been closed yet.
    EXPECT_TRUE(m_Client.posts.empty());
    Post(Ev(4));
    m_Scheduler.Drain();
    ASSERT_EQ(m_Client.posts.size(), 1u);
    const std::string expected = "{\"header\":{\"session\":1},\"events\":[" + Ev(0) + "," + Ev(1) + "," + Ev(2) + "," + Ev(3) + "," + Ev(4) + "]}";
    EXPECT_EQ(m_Client.posts[0].body, expected);
    EXPECT_EQ(m_Client.posts[0].url, "http://events.test/v1/events");
    EXPECT_EQ(m_Client.posts[0].headers["event_count"], "5");
    // The count includes the first attempt, so a fresh batch shows 1 and its first repeat 2.
    EXPECT_EQ(m_Client.posts[0].headers["data_retry_count"], "1");
    EXPECT_EQ(m_Client.posts[0].headers["Content-Type"], "application/json");
    // The block id is the hash of the exact body sent, so it has to be computed over the header
    // and the separators as well as the events.
    Hash128 hash;
    ComputeSpookyHash128(expected.data(), expected.size(), hash);
    EXPECT_EQ(m_Client.posts[0].headers["data_block_id"], HashToHexString(hash).c_str());
    AnswerAll(200);
    EXPECT_EQ(ArchivedFolders(), 0u);

    // Level 1 closes the batch after a single event, although the size limit is still five.
    Post(Ev(10), 1);
    m_Scheduler.Drain();
    ASSERT_EQ(m_Client.posts.size(), 2u);
    EXPECT_EQ(m_Client.posts[1].headers["event_count"], "1");
    AnswerAll(200);
    EXPECT_TRUE(m_Dispatcher.IsIdle());
}

TEST_F(EventBatchDispatchTest, ALevelTwoEventIsOnDiskAndTheScanStopsAtIt)
{
    StartAll();
    Post(Ev(0), 2);
    m_Scheduler.Drain();
    // The event is written while its batch is still open, before any flush.
    EXPECT_EQ(ArchivedFolders(), 1u);
    m_Dispatcher.Kick();
    m_Scheduler.Drain();
    EXPECT_TRUE(m_Client.posts.empty());  // the open batch is not taken from disk
    // Closing the batch is what makes it available. It goes out once, and its folder disappears
    // after the 200.
    m_Producer.Flush();
    m_Scheduler.Drain();
    ASSERT_EQ(m_Client.posts.size(), 1u);
    AnswerAll(200);
    EXPECT_EQ(ArchivedFolders(), 0u);
}

TEST_F(EventBatchDispatchTest, ModesSplitBatchesAndDirectEventsTravelAlone)
{
    // With room for ten events, the four below never fill a batch; only their modes and the final
    // flush separate them.
    StartAll("", 10);
    // Mode 3 sends the bare event to its own address. Two of them to the same address still make
    // two requests.
    Post(Ev(0), 0, 3, "http://direct.test/a");
    Post(Ev(1), 0, 3, "http://direct.test/a");
    // Mode 2 uses the new endpoint and one event per line, while mode 0 falls back to the mode in
    // the config.
    Post(Ev(2), 0, 2);
    Post(Ev(3), 0, 0);
    m_Producer.Flush();
    AnswerAll(200);
    ASSERT_EQ(m_Client.posts.size(), 4u);
    EXPECT_EQ(m_Client.posts[0].url, "http://direct.test/a");
    EXPECT_EQ(m_Client.posts[0].body, Ev(0));
    EXPECT_EQ(m_Client.posts[1].body, Ev(1));
    EXPECT_EQ(m_Client.posts[2].url, "http://collect.test/v1/events");
    EXPECT_EQ(m_Client.posts[2].body, Ev(2) + "\n");
    // An empty header gives no header member and no leading comma.
    EXPECT_EQ(m_Client.posts[3].body, "{\"events\":[" + Ev(3) + "]}");
}

TEST_F(EventBatchDispatchTest, LineModeStartsWithTheCommonLineAndSkipsInvalidEvents)
{
    m_Config.mode = 2;
    StartAll("{\"h\":2}", 3);
    Post(Ev(0));
    // The invalid event still counts toward the batch size: the third post closes the batch
    // without a flush. It is left out only when the body is built, so event_count is 2.
    Post("not json");
    Post(Ev(2));
    AnswerAll(200);
    ASSERT_EQ(m_Client.posts.size(), 1u);
    EXPECT_EQ(m_Client.posts[0].body, "{\"common\":{\"h\":2}}\n" + Ev(0) + "\n" + Ev(2) + "\n");
    EXPECT_EQ(m_Client.posts[0].headers["event_count"], "2");
    EXPECT_EQ(ArchivedFolders(), 0u);
}

TEST_F(EventBatchDispatchTest, OneEventPerRequestSendsThreeRequests)
{
    // The batch of three is split by the dispatcher, and continuous_request numbers the requests
    // 1, 2, 3 as they follow each other without a pause.
    m_Config.maxEventsPerRequest = 1;
    StartAll("", 3);
    for (int i = 0; i < 3; ++i)
        Post(Ev(i));
    AnswerAll(200);
    ASSERT_EQ(m_Client.posts.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(m_Client.posts[i].headers["event_count"], "1");
        EXPECT_EQ(m_Client.posts[i].body, "{\"events\":[" + Ev(i) + "]}");
        EXPECT_EQ(m_Client.posts[i].headers["continuous_request"], std::to_string(i + 1));
    }
}

TEST_F(EventBatchDispatchTest, AfterTheContinuousLimitTheNextRequestWaits)
{
    m_Config.maxEventsPerRequest = 1;
    // Two requests may follow each other, then five seconds have to pass. Of the three events, the
    // third is the one held back.
    m_Config.maxContinuousRequests = 2;
    m_Config.continuousPauseSec = 5;
    StartAll("", 3);
    for (int i = 0; i < 3; ++i)
        Post(Ev(i));
    AnswerAll(200);
    ASSERT_EQ(m_Client.posts.size(), 2u);
    // Update alone is not enough while the clock stands still. Once five seconds are added it
    // sends the rest, and the numbering starts again at 1.
    m_Dispatcher.Update();
    m_Scheduler.Drain();
    EXPECT_EQ(m_Client.posts.size(), 2u);
    FakeClock::realtime += 5;
    m_Dispatcher.Update();
    AnswerAll(200);
    ASSERT_EQ(m_Client.posts.size(), 3u);
    EXPECT_EQ(m_Client.posts[2].headers["continuous_request"], "1");
    EXPECT_EQ(m_Client.posts[2].body, "{\"events\":[" + Ev(2) + "]}");
}

TEST_F(EventBatchDispatchTest, AnswersDecideBetweenRemovalAndRetry)
{
    struct Case
    {
        // 404 and 400 end a batch just as 200 does, since the same body would be refused again.
        // 500 and 0, the network failure, keep it for another try.
        uint32_t status;
        bool retried;
    } cases[] = {{404, false}, {400, false}, {500, true}, {0, true}, {200, false}};
    m_Config.retryDelaysSec.push_back(5);
    m_Config.retryDelaysSec.push_back(10);
    m_Config.retryDelaysSec.push_back(20);
    StartAll("", 1);
    for (const Case& c : cases)
    {
        m_Client.posts.clear();
        // Puts the wait back to its start, so that delays reached in an earlier case do not carry
        // over into this one.
        m_Dispatcher.ResetRetryDelay();
        Post(Ev(1));
        m_Scheduler.Drain();
        ASSERT_EQ(m_Client.posts.size(), 1u);
        m_Client.Answer(c.status);
        m_Scheduler.Drain();
        if (!c.retried)
        {
            EXPECT_EQ(ArchivedFolders(), 0u) << c.status;
            EXPECT_EQ(m_Client.posts.size(), 1u) << c.status;
            continue;
        }
        // A failure is never taken for delivery: the batch stays on disk and the same body goes out again.
        EXPECT_EQ(ArchivedFolders(), 1u) << c.status;
        // The first failure moves the wait from the first entry, 5, to the second, 10.
        EXPECT_EQ(m_Dispatcher.GetRetryWait(), 10) << c.status;
        FakeClock::realtime += 10;
        m_Dispatcher.Update();
        m_Scheduler.Drain();
        ASSERT_EQ(m_Client.posts.size(), 2u) << c.status;
        EXPECT_EQ(m_Client.posts[1].body, m_Client.posts[0].body);
        EXPECT_EQ(m_Client.posts[1].headers["data_retry_count"], "2");
        m_Client.Answer(c.status);
        EXPECT_EQ(m_Dispatcher.GetRetryWait(), 20) << c.status;
        // A further failure at the end of the list leaves the wait at its last entry, 20.
        m_Client.Answer(c.status);
        EXPECT_EQ(m_Dispatcher.GetRetryWait(), 20) << c.status;
        FakeClock::realtime += 20;
        m_Dispatcher.Update();
        m_Scheduler.Drain();
        m_Client.Answer(200);
        m_Scheduler.Drain();
        EXPECT_EQ(ArchivedFolders(), 0u) << c.status;
    }
}

TEST_F(EventBatchDispatchTest, ExpiredArchivedBatchesAreCountedInTheNextRequestOnly)
{
    m_Config.archiveExpirySec = 100;
    // Folder names hold seconds times 100000 plus a running number, so the clock's milliseconds
    // are divided first. At 1700000000 seconds the first name begins with 169999980000000, which
    // is 200 seconds old against a limit of 100.
    const uint64_t now = FakeClock::wallMs / 1000;
    for (int i = 0; i < 3; ++i)
    {
        const std::string name = std::to_string((now - 200) * 100000 + i) + ".00000000";
        std::filesystem::create_directory(m_Dir / name);
        m_Dir.WriteFile(name + "/e", Ev(i) + "\n");
    }
    // A name without a time gives no age to compare, so this batch is sent while the three dated
    // ones are dropped and counted.
    std::filesystem::create_directory(m_Dir / "notanumber");
    m_Dir.WriteFile("notanumber/e", Ev(9) + "\n");  // never expires
    StartAll("", 1);
    ASSERT_EQ(m_Client.posts.size(), 1u);
    EXPECT_EQ(m_Client.posts[0].headers["expired_session_dropped"], "3");
    EXPECT_EQ(m_Client.posts[0].body, "{\"events\":[" + Ev(9) + "]}");
    AnswerAll(200);
    Post(Ev(5));
    AnswerAll(200);
    ASSERT_EQ(m_Client.posts.size(), 2u);
    // The count was reported with the previous request and starts again from zero.
    EXPECT_EQ(m_Client.posts[1].headers["expired_session_dropped"], "0");
    EXPECT_EQ(ArchivedFolders(), 0u);
}

TEST_F(EventBatchDispatchTest, AStopWithARequestInFlightSavesTheRest)
{
    m_Config.maxEventsPerRequest = 1;
    StartAll("", 2);
    Post(Ev(0));
    Post(Ev(1));
    m_Scheduler.Drain();
    ASSERT_EQ(m_Client.posts.size(), 1u);
    // The batch holds two events sent one by one, and the first is in flight. Its answer arrives
    // after the stop: it still counts as delivered, but no second request follows, and only the
    // second event is archived.
    m_Dispatcher.Stop();
    m_Client.Answer(200);
    m_Scheduler.Drain();
    EXPECT_EQ(m_Client.posts.size(), 1u);
    ASSERT_EQ(ArchivedFolders(), 1u);
    // The next start sends what was left.
    m_Dispatcher.Start(&m_Config);
    AnswerAll(200);
    ASSERT_EQ(m_Client.posts.size(), 2u);
    EXPECT_EQ(m_Client.posts[1].body, "{\"events\":[" + Ev(1) + "]}");
}

TEST_F(EventBatchDispatchTest, TheBatchTimerClosesAWaitingBatch)
{
    StartAll("", 5, 30);
    Post(Ev(0));
    m_Scheduler.Drain();
    m_Producer.Update();
    // The limit is inclusive: 29 seconds leave the batch open, and the thirtieth closes it with
    // one event of five.
    FakeClock::realtime += 29;
    m_Producer.Update();
    m_Scheduler.Drain();
    EXPECT_TRUE(m_Client.posts.empty());
    FakeClock::realtime += 1;
    m_Producer.Update();
    AnswerAll(200);
    EXPECT_EQ(m_Client.posts.size(), 1u);
}
