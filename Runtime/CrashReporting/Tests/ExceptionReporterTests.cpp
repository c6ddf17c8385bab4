/*
 * Drives the reporter and its manager against scripted connections and checks the posts that
 * arrive there. Raise feeds in an exception, Settle waits until no request is live, and
 * SentReports or SortedReports parse the recorded bodies back into message and counter. Requests
 * may overtake each other, so a test that relies on arrival order settles between sends, while
 * others sort. The identity is fixed, which lets one test compare a whole body as text.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include <rapidjson/document.h>
#include "Runtime/CrashReporting/CrashReportManager.h"
#include "Runtime/CrashReporting/ExceptionReportIdentity.h"
#include "Runtime/CrashReporting/ExceptionReporter.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/BackgroundJobQueue.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/WebRequest/Tests/ScriptedConnection.h"
#include "Runtime/WebRequest/VelmoWebRequestManager.h"

namespace
{
using web_request_tests::RecordedRequest;
using web_request_tests::ScriptedConnections;
using web_request_tests::ScriptedResponse;

const char* const kEventUrl = "http://events.test/v1";
// What the reporter has to build from kEventUrl and the project id "proj-7".
const char* const kUploadUrl = "http://events.test/v1/proj-7";

void FixedIdentity(ExceptionReportIdentity& identity)
{
    // The quote makes the body comparison cover escaping in identity values as well as in
    // messages.
    identity.deviceId = "dev\"1";
    identity.cloudUserId = "user-2";
    identity.platformId = 8;
    identity.version = "1.4";
    identity.buildGuid = "0123456789abcdef0123456789abcdef";
    identity.os = "Linux 6.1";
    identity.cpu = "x86_64";
    identity.gfx = "Mesa";
}

class ExceptionReporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeJobSystem();
        // The manager starts after the job system and, in TearDown, stops before it.
        GetWebRequestManager().Initialize();
        SetExceptionReportIdentityReader(&FixedIdentity);
        m_Server.Route(kUploadUrl, ScriptedResponse());
        m_Server.Route("http://events.test//proj-7", ScriptedResponse());
    }
    void TearDown() override
    {
        // Requests still under way are finished first, while the manager and the job system are
        // running.
        Settle();
        GetWebRequestManager().Shutdown();
        SetExceptionReportIdentityReader(nullptr);
        CleanupJobSystem();
    }

    // Every started request has reached the connection layer and been freed.
    void Settle()
    {
        // The limit turns a request that never ends into a failed assertion instead of a hanging
        // test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (GetWebRequestManager().GetLiveRequestCount() != 0 && std::chrono::steady_clock::now() < deadline)
        {
            // The test thread plays the main thread here, so it has to run the queued callbacks
            // itself while it waits.
            RunMainThreadJobCallbacks();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A failure here only leaves Settle; the calling test carries on.
        ASSERT_EQ(GetWebRequestManager().GetLiveRequestCount(), 0u);
    }

    struct Sent
    {
        std::string message;
        int counter;
    };
    std::vector<Sent> SentReports()
    {
        // The server's record grows over the whole test, so each call returns the earlier reports
        // again along with the new ones.
        Settle();
        std::vector<Sent> sent;
        for (const RecordedRequest& request : m_Server.Requests())
        {
            rapidjson::Document json;
            json.Parse(request.body.c_str(), request.body.size());
            EXPECT_FALSE(json.HasParseError()) << request.body;
            if (json.HasParseError())
                continue;
            sent.push_back({json["message"].GetString(), json["counter"].GetInt()});
        }
        return sent;
    }
    // Requests started together may reach the connection layer in any order.
    std::vector<Sent> SortedReports()
    {
        std::vector<Sent> sent = SentReports();
        std::sort(sent.begin(), sent.end(), [](const Sent& a, const Sent& b) {
            // The counter breaks ties, so a first report with counter 1 comes before a larger
            // flushed count of the same message.
            return a.message != b.message ? a.message < b.message : a.counter < b.counter;
        });
        return sent;
    }

    ScriptedConnections m_Server;
};

void Raise(ExceptionReporter& reporter, const std::string& message, const std::string& stack = "at A.B()")
{
    reporter.HandleException(message.c_str(), stack.c_str(), LogType_Exception);
}

TEST_F(ExceptionReporterTest, OnlyExceptionsAreReported)
{
    ExceptionReporter reporter(kEventUrl, "proj-7", 42);
    for (LogType type : {LogType_Error, LogType_Assert, LogType_Warning, LogType_Log})
        reporter.HandleException("boom", "at A.B()", type);
    // Other log types leave no entry in the map, so there is no count to flush either.
    EXPECT_EQ(reporter.Flush(), 0);
    EXPECT_TRUE(SentReports().empty());
}

TEST_F(ExceptionReporterTest, TheFirstIsSentAtOnceRepeatsAtThePauseAndThenAtOnceAgain)
{
    ExceptionReporter reporter(kEventUrl, "proj-7", 42);
    Raise(reporter, "boom");
    ASSERT_EQ(SentReports().size(), 1u);
    EXPECT_EQ(SentReports()[0].counter, 1);
    for (int i = 0; i < 3; ++i)
        Raise(reporter, "boom");
    // The three repeats were only counted; the one report is still the first.
    EXPECT_EQ(SentReports().size(), 1u);
    EXPECT_EQ(reporter.Flush(), 1);
    // The flushed count arrives before the next report is started, so the two keep their order.
    ASSERT_EQ(SentReports().size(), 2u);
    // The flush forgot the key, so this is a first occurrence again and goes out with counter 1.
    Raise(reporter, "boom");
    const std::vector<Sent> sent = SentReports();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].counter, 3);
    EXPECT_EQ(sent[2].counter, 1);
    EXPECT_TRUE(reporter.IsActive());
}

TEST_F(ExceptionReporterTest, KeysCoverTheFirst255BytesOfTheMessageAnd4096OfTheStack)
{
    ExceptionReporter reporter(kEventUrl, "proj-7", 42);
    const std::string head(255, 'm');
    const std::string stack(4096, 's');
    Raise(reporter, "same", "stack one");
    Raise(reporter, "same", "stack two");               // a second key
    // This pair differs only beyond byte 255 of the message and byte 4096 of the stack, so the
    // second call counts as a repeat.
    Raise(reporter, head + "x", stack + "tail one");
    Raise(reporter, head + "y", stack + "tail two");    // the same key as the one before
    const std::vector<Sent> sent = SentReports();
    ASSERT_EQ(sent.size(), 3u);
    // Three keys are held, but only the last has a repeat waiting.
    EXPECT_EQ(reporter.Flush(), 1);
}

TEST_F(ExceptionReporterTest, AMessageIsCutTo255Bytes)
{
    ExceptionReporter reporter(kEventUrl, "proj-7", 42);
    // The three lengths lie above, at and just below the limit; only the first message loses
    // bytes.
    Raise(reporter, std::string(300, 'a'));
    Raise(reporter, std::string(255, 'b'));
    Raise(reporter, std::string(254, 'c'));
    const std::vector<Sent> sent = SortedReports();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].message, std::string(255, 'a'));
    EXPECT_EQ(sent[1].message, std::string(255, 'b'));
    EXPECT_EQ(sent[2].message, std::string(254, 'c'));
}

TEST_F(ExceptionReporterTest, The101stDistinctExceptionIsSentThenCountsAreFlushedAndReportingStops)
{
    ExceptionReporter reporter(kEventUrl, "proj-7", 42);
    Raise(reporter, "e0");
    Raise(reporter, "e0");   // a pending count of 1
    // With e0 already held, e1 to e99 bring the map to 100 keys, and e100 is the 101st that ends
    // reporting.
    for (int i = 1; i <= 100; ++i)
        Raise(reporter, "e" + std::to_string(i));
    EXPECT_FALSE(reporter.IsActive());
    Raise(reporter, "e500");
    Raise(reporter, "e0");
    EXPECT_EQ(reporter.Flush(), 0);
    const std::vector<Sent> sent = SortedReports();
    // 101 first occurrences and the one pending count of e0; the two raised after the stop add
    // nothing.
    ASSERT_EQ(sent.size(), 102u);
    EXPECT_EQ(sent[0].message, "e0");   // sent first, then its pending count of 1 by the shutdown's flush
    EXPECT_EQ(sent[1].message, "e0");
    EXPECT_EQ(sent[1].counter, 1);
    EXPECT_EQ(sent[4].message, "e100");  // after e1 and e10
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const Sent& s) { return s.message == "e500"; }), 0);
}

TEST_F(ExceptionReporterTest, The10002ndOccurrenceStopsReportingAndTheFlushSends10001)
{
    ExceptionReporter reporter(kEventUrl, "proj-7", 42);
    // One report is sent at once and 10000 repeats are counted, which reaches the limit without
    // passing it.
    for (int i = 0; i < 10001; ++i)
        Raise(reporter, "flood");
    EXPECT_TRUE(reporter.IsActive());
    Raise(reporter, "flood");
    EXPECT_FALSE(reporter.IsActive());
    const std::vector<Sent> sent = SortedReports();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].counter, 1);
    // The repeat that passed the limit is part of the count, because it is added before the test.
    EXPECT_EQ(sent[1].counter, 10001);
}

TEST_F(ExceptionReporterTest, AReportIsPostedAsJsonWithTheKeysInOrder)
{
    {
        // The largest 64-bit value, which a signed or floating-point conversion on the way to the
        // JSON would change.
        ExceptionReporter reporter(kEventUrl, "proj-7", 18446744073709551615ull);
        Raise(reporter, "bad \"thing\"\n", "at X.Y()");
    }
    Settle();
    const std::vector<RecordedRequest> requests = m_Server.Requests();
    // Leaving the scope shut the reporter down, but with no repeat pending its flush sent nothing
    // more.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].verb, "POST");
    EXPECT_EQ(requests[0].url, kUploadUrl);
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].body,
              "{\"project_id\":\"proj-7\",\"deviceid\":\"dev\\\"1\",\"clouduserid\":\"user-2\",\"sdk_ver\":\"u2017.1.1f1\","
              "\"platformid\":8,\"sessionid\":18446744073709551615,\"message\":\"bad \\\"thing\\\"\\n\","
              "\"stack_trace\":\"at X.Y()\",\"version\":\"1.4\",\"build_guid\":\"0123456789abcdef0123456789abcdef\","
              "\"os\":\"Linux 6.1\",\"cpu\":\"x86_64\",\"gfx\":\"Mesa\",\"counter\":1}");
}

TEST_F(ExceptionReporterTest, TheUploadUrlAddsOneSlashEvenAfterOne)
{
    ExceptionReporter plain(kEventUrl, "proj-7", 1);
    // The separator is added whatever the event address ends with, so a trailing slash gives two.
    ExceptionReporter slashed("http://events.test/", "proj-7", 1);
    EXPECT_EQ(std::string(plain.GetUrl().c_str()), kUploadUrl);
    EXPECT_EQ(std::string(slashed.GetUrl().c_str()), "http://events.test//proj-7");
}

TEST_F(ExceptionReporterTest, TheLogAndPlayerQuitHooksReachTheReporterUntilItShutsDown)
{
    // Compared at the end instead of zero, since other listeners may be registered already.
    const int listenersBefore = GetEngineCallbacks().logEntry.GetCount();
    ExceptionReporter reporter(kEventUrl, "proj-7", 42);
    LogEntry entry{};
    entry.message = "hooked";
    entry.strippedStacktrace = "at H.K()";
    entry.stacktrace = "";
    entry.file = "";
    GetEngineCallbacks().logEntry.Invoke(entry, LogType_Exception, true);
    // Passed as coming from another thread: it is handled the same way and counted as a repeat.
    GetEngineCallbacks().logEntry.Invoke(entry, LogType_Exception, false);
    // Sends the pending count of 1, so the Shutdown that follows has nothing left to flush.
    GetEngineCallbacks().playerShutdown.Invoke();
    reporter.Shutdown();
    // The reporter is unhooked by now; a third report would mean that it still listens.
    GetEngineCallbacks().logEntry.Invoke(entry, LogType_Exception, true);
    const std::vector<Sent> sent = SortedReports();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].message, "hooked");
    EXPECT_EQ(sent[1].message, "hooked");
    EXPECT_EQ(sent[1].counter, 1);
    EXPECT_EQ(GetEngineCallbacks().logEntry.GetCount(), listenersBefore);
}

TEST_F(ExceptionReporterTest, WithoutTheWebRequestSystemReportsAreDropped)
{
    GetWebRequestManager().Shutdown();
    ExceptionReporter reporter(kEventUrl, "proj-7", 42);
    Raise(reporter, "lost");
    EXPECT_TRUE(m_Server.Requests().empty());
    // Puts the manager back into the state that TearDown expects to shut down.
    GetWebRequestManager().Initialize();
}

// Kept outside the test because the manager takes a plain function, which cannot capture the
// current case.
CrashReportingProjectSettings s_Project;
void ReadProject(CrashReportingProjectSettings& settings)
{
    settings = s_Project;
}

void ChangeSession(int state, uint64_t id)
{
    GetEngineCallbacks().playerSessionStateChanged.Invoke(state, id, 0.0f);
}

TEST_F(ExceptionReporterTest, TheManagerFollowsTheSession)
{
    struct Case
    {
        const char* projectId;
        bool enabled;
        // Whether a session start should create a reporter: it takes both a project id and the
        // enabled setting.
        bool reporter;
    } cases[] = {{"proj-7", true, true}, {"", true, false}, {"proj-7", false, false}};
    for (const Case& c : cases)
    {
        s_Project.cloudProjectId = c.projectId;
        s_Project.enabled = c.enabled;
        s_Project.eventUrl = kEventUrl;
        CrashReportManager manager(&ReadProject);
        ChangeSession(kPlayerSessionStopped, 0);   // nothing to stop
        ChangeSession(kPlayerSessionStarted, 5);
        ASSERT_EQ(manager.GetReporter() != nullptr, c.reporter) << c.projectId << c.enabled;
        if (!c.reporter)
            continue;
        ExceptionReporter* first = manager.GetReporter();
        EXPECT_EQ(first->GetSessionId(), 5u);
        ChangeSession(kPlayerSessionStarted, 6);
        // A start while a session is running keeps the existing reporter instead of making
        // another.
        EXPECT_EQ(manager.GetReporter(), first);
        // The first is sent at once and the second waits as a count of 1 until the pause flushes
        // it.
        Raise(*first, "paused");
        Raise(*first, "paused");
        ChangeSession(kPlayerSessionPaused, 5);
        ChangeSession(kPlayerSessionResumed, 5);
        EXPECT_EQ(manager.GetReporter(), first);
        ChangeSession(kPlayerSessionStopped, 5);
        EXPECT_EQ(manager.GetReporter(), nullptr);
        // After a stop, a new start makes a reporter with the new session's id.
        ChangeSession(kPlayerSessionStarted, 9);
        ASSERT_NE(manager.GetReporter(), nullptr);
        EXPECT_EQ(manager.GetReporter()->GetSessionId(), 9u);
    }
    // Each pass destroys its manager, also when it leaves by continue, and no listener may stay
    // behind.
    EXPECT_EQ(GetEngineCallbacks().playerSessionStateChanged.GetCount(), 0);
    const std::vector<Sent> sent = SortedReports();
    // Both come from the first case, the only one with a reporter: the first occurrence and the
    // count flushed at the pause.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].counter, 1);
    EXPECT_EQ(sent[1].counter, 1);
}
} // namespace
