/*
 * Runs VelmoConnectClient against scripted HTTP connections and checks the events it sends, the
 * configuration it downloads and the files it keeps between runs. The fixture's Run helper starts
 * a client with a session, lets the test act on it, waits for the dispatcher and reads the event
 * types back from the recorded request bodies. Clients made one after another in a test share the
 * fixture's folder, which is how restarts, updates and revalidation are played out. Downloads and
 * dispatches finish through main thread callbacks, so the tests pump those in loops that end at a
 * deadline.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include "Runtime/Analytics/Tests/Support/CloudServiceFolderTest.h"
#include "Runtime/Analytics/Tests/Support/CloudTestDoubles.h"
#include "Runtime/Connect/VelmoConnectClient.h"
#include "Runtime/Foundation/Threads/BackgroundJobQueue.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"
#include "Runtime/WebRequest/Tests/ScriptedConnection.h"
#include "Runtime/WebRequest/VelmoWebRequestManager.h"

using namespace VelmoEngine::Connect;
using namespace VelmoEngine::CloudWebService;

namespace
{
constexpr const char* kEvents = "http://events.test/v1/events";

// Tests change m_Settings between runs to play an updated app or a different configuration
// address. m_Server lives as long as the fixture, so its request record spans the clients of one
// test.
class VelmoConnectClientTest : public cloud_tests::CloudServiceFolderTest
{
protected:
    void SetUp() override
    {
        CloudServiceFolderTest::SetUp();
        m_Server.Route(kEvents, web_request_tests::ScriptedResponse());
        m_Settings.localProjectId = "0123456789abcdef0123456789abcdef";
        // An address given here takes the place of both endpoints from the configuration, so the
        // events reach the scripted route.
        m_Settings.eventsUrl = kEvents;
        m_Settings.device.osVersion = "Linux 6";
        m_Settings.device.appVersion = "1.0";
    }
    // One run of the client: started with a session, the given posts, stopped; the events the server saw, in order.
    std::vector<std::string> Run(uint64_t session, const std::function<void(VelmoConnectClient&)>& during = nullptr)
    {
        // The server's record keeps growing across runs; requests from this index on belong to
        // this run.
        const size_t before = m_Server.Requests().size();
        {
            // The inner scope destroys the client, and with it posts the stop event, before the
            // requests are read below.
            VelmoConnectClient client;
            EXPECT_TRUE(client.Initialize(m_Settings));
            EXPECT_EQ(client.GetState(), kConnectInitialized);
            // With no configUrl the configuration is applied inside this call, so the client is
            // already started when it returns. With a download the next check would fail, which is
            // why the configuration tests do not use Run.
            client.OnSessionStateChanged(kSessionStarted, session, 0);
            EXPECT_EQ(client.GetState(), kConnectStarted);
            if (during)
                during(client);
            // Flushed first and then pumped until the dispatcher is idle, so the events posted so
            // far can reach the server before the client shuts down.
            EXPECT_TRUE(client.GetHandler()->FlushAndWait(10.0));
            Pump(client);
        }
        std::vector<std::string> types;
        const auto requests = m_Server.Requests();
        // One body can hold several events, so the search goes on after each match. The marker is
        // 8 characters long, and the text from there to the next quote is the type:
        // "type":"analytics.custom.v1" gives analytics.custom.v1.
        for (size_t i = before; i < requests.size(); ++i)
            for (size_t at = requests[i].body.find("\"type\":\""); at != std::string::npos; at = requests[i].body.find("\"type\":\"", at + 1))
                types.push_back(requests[i].body.substr(at + 8, requests[i].body.find('"', at + 8) - at - 8));
        return types;
    }
    // Runs main thread callbacks on the test's own thread until nothing is left to dispatch.
    // Reaching the deadline is not reported here; it shows as missing events in the caller's
    // checks.
    void Pump(VelmoConnectClient& client)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!client.GetHandler()->GetDispatcher().IsIdle() && std::chrono::steady_clock::now() < deadline)
        {
            RunMainThreadJobCallbacks();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    web_request_tests::ScriptedConnections m_Server;
    ConnectClientSettings m_Settings;
};

// Copies into a standard vector so that the expected lists can be compared and printed by gtest.
std::vector<int32_t> IntList(const dynamic_array<int32_t>& list) { return std::vector<int32_t>(list.begin(), list.end()); }

void PostCustom(VelmoConnectClient& client, const char* name)
{
    VelmoEngine::Analytics::UserCustomEvent event{core::string(name)};
    client.AnalyticsQueue().QueueEvent(event);
}
} // namespace

TEST_F(VelmoConnectClientTest, AFirstRunInstallsAndARestartOnlyStarts)
{
    const std::vector<std::string> first = Run(11, [](VelmoConnectClient& client) {
        EXPECT_STREQ(client.GetCommonInfo().appid.c_str(), "local.0123456789abcdef0123456789abcdef");
        PostCustom(client, "level_won");
    });
    // An assertion rather than an expectation, because the next lines index into the list.
    ASSERT_GE(first.size(), 4u);
    // The order is the one in which entering the started state queues them: start, then install,
    // then device info. The custom event is posted after that, once the client has started.
    EXPECT_EQ(first[0], "analytics.appStart.v1");
    EXPECT_EQ(first[1], "analytics.appInstall.v1");
    EXPECT_EQ(first[2], "analytics.deviceInfo.v1");
    // An update is sent only if the app was already recorded as installed when the client started,
    // which a first run is not.
    EXPECT_EQ(std::count(first.begin(), first.end(), "analytics.appUpdate.v1"), 0);
    EXPECT_EQ(std::count(first.begin(), first.end(), "analytics.custom.v1"), 1);

    // The restart sends its own start and nothing about the install. The first run's stop races that run's end: it
    // goes out before the handler stops, or stays archived and goes out with the restart (at least once).
    const std::vector<std::string> second = Run(12);
    EXPECT_EQ(std::count(second.begin(), second.end(), "analytics.appStart.v1"), 1);
    EXPECT_GE(std::count(first.begin(), first.end(), "analytics.appStop.v1") + std::count(second.begin(), second.end(), "analytics.appStop.v1"), 1);
    EXPECT_EQ(std::count(second.begin(), second.end(), "analytics.appInstall.v1"), 0);
    // The device facts have not changed, so their hash equals the one stored by the first run and
    // no device info is queued.
    EXPECT_EQ(std::count(second.begin(), second.end(), "analytics.deviceInfo.v1"), 0);

    // Only the app version changes, so the run sends a new device info and an update event that
    // names this version alone.
    m_Settings.device.appVersion = "1.1";
    const size_t before = m_Server.Requests().size();
    const std::vector<std::string> updated = Run(13);
    EXPECT_EQ(std::count(updated.begin(), updated.end(), "analytics.appUpdate.v1"), 1);
    EXPECT_EQ(std::count(updated.begin(), updated.end(), "analytics.deviceInfo.v1"), 1);
    std::string bodies;
    const auto requests = m_Server.Requests();
    for (size_t i = before; i < requests.size(); ++i)
        bodies += requests[i].body;
    EXPECT_NE(bodies.find(R"("type":"analytics.appUpdate.v1","msg":{"ts":)"), std::string::npos);
    const size_t update = bodies.find("analytics.appUpdate.v1");
    // Starting one character before the key takes in the comma. The 19 characters are the comma,
    // the 9 of the quoted key, the colon, the 5 of the quoted version, two braces and the newline,
    // so app_ver is the last member of the event.
    EXPECT_EQ(bodies.substr(bodies.find("\"app_ver\"", update) - 1, 19), ",\"app_ver\":\"1.1\"}}\n");
    // The engine version is the same as the stored one, so the update event leaves it out.
    EXPECT_EQ(bodies.find("velmo_ver", update), std::string::npos);
}

TEST_F(VelmoConnectClientTest, EventsWaitUntilStartedAndUrgentOnesDoNot)
{
    VelmoConnectClient client;
    VelmoEngine::Analytics::UserCustomEvent early{core::string("early")};
    // Posted before Initialize, while there is no handler: the event is accepted and waits in the
    // client's pending list.
    EXPECT_TRUE(client.AnalyticsQueue().QueueEvent(early));
    EXPECT_EQ(client.GetState(), kConnectNone);
    // Requesting the started state from the initialized one enters ready first.
    ASSERT_TRUE(client.Initialize(m_Settings));
    // An initialized client has no running session to pause, so the request is refused and the
    // state stays as it was.
    EXPECT_FALSE(client.RequestState(kConnectPaused));
    client.OnSessionStateChanged(kSessionStarted, 5, 0);
    EXPECT_EQ(client.GetState(), kConnectStarted);
    EXPECT_TRUE(client.GetHandler()->FlushAndWait(10.0));
    Pump(client);
    const auto requests = m_Server.Requests();
    std::string bodies;
    for (const auto& request : requests)
        bodies += request.body;
    ASSERT_NE(bodies.find("\"name\":\"early\""), std::string::npos) << bodies;
    // Start events are queued on entering the started state before the pending list is handed
    // over, so the early event follows them although it was posted first.
    EXPECT_LT(bodies.find("analytics.appStart.v1"), bodies.find("\"name\":\"early\""));

    // Paused and resumed in the same session: straight back to started, no new start event.
    client.OnSessionStateChanged(kSessionPaused, 5, 0);
    EXPECT_EQ(client.GetState(), kConnectPaused);
    client.OnSessionStateChanged(kSessionResumed, 5, 0);
    EXPECT_EQ(client.GetState(), kConnectStarted);

    client.SetServiceEnabled(false);
    // The second call finds the count already at zero and must leave it there instead of making it
    // negative.
    client.SetServiceEnabled(false);
    EXPECT_EQ(client.GetEnabledServices(), 0);
    VelmoEngine::Analytics::UserCustomEvent dropped{core::string("dropped")};
    EXPECT_FALSE(client.AnalyticsQueue().QueueEvent(dropped));
}

TEST_F(VelmoConnectClientTest, AppRunningFollowsTheCachedConfigurationsIntervals)
{
    cloud_tests::FakeClock clock;
    // The fake clock has to hold a value other than zero at the first tick, because the client
    // takes a last tick of 0 to mean that its timer has not begun.
    cloud_tests::FakeClock::realtime = 1000.0;
    // The folder is named after the application id the client derives from localProjectId. With
    // the file there before the client starts, its intervals are read as the cached configuration,
    // without any download.
    std::filesystem::create_directories(m_Dir / "Velmo/local.0123456789abcdef0123456789abcdef/Analytics");
    m_Dir.WriteFile("Velmo/local.0123456789abcdef0123456789abcdef/Analytics/config",
                    R"({"connect":{"app_running_timeout_in_sec":[60,120]}})");
    const std::vector<std::string> types = Run(9, [](VelmoConnectClient& client) {
        client.SetAppRunningEnabled(true);
        // At 1000 the timer begins. 1059 is one second short of the first interval and 1060 sends,
        // which moves on to the interval of 120. 1179 is again one second short, 1180 sends, and
        // 1299 is 119 seconds after that.
        const double ticks[] = {1000, 1059, 1060, 1179, 1180, 1299};
        for (const double at : ticks)
        {
            cloud_tests::FakeClock::realtime = at;
            client.Update();
        }
    });
    // Two timer events (at 60 s, then 120 s later); the one the stop posts races the handler's stop.
    const auto running = std::count(types.begin(), types.end(), "analytics.appRunning.v1");
    EXPECT_GE(running, 2);
    EXPECT_LE(running, 3);
}

TEST_F(VelmoConnectClientTest, TheConfigurationIsDownloadedRevalidatedAndApplied)
{
    web_request_tests::ScriptedResponse config;
    config.headers = {{"ETag", "\"c1\""}};
    // The zeros in the interval list are expected to be dropped, leaving 30 and 90, and the
    // repeated key "a" must keep its first value, 1.
    config.body = R"({"connect":{"app_running_timeout_in_sec":[0,30,0,90]},"prefs":{"a":1,"b":1.5,"c":true,"d":"x","a":2}})";
    m_Server.Route("http://config.test/localproject.json", config);
    m_Settings.configUrl = "http://config.test";
    // Both runs use the same folder: the first finds no configuration, the second finds the file
    // and the tag left by the first.
    for (int run = 0; run < 2; ++run)
    {
        VelmoConnectClient client;
        int updates = 0;
        // Set before Initialize so that the update made from the cached copy, which comes during
        // the first session change, is counted too.
        client.GetRemoteSettings().SetUpdatedListener([](void* count) { ++*static_cast<int*>(count); }, &updates);
        ASSERT_TRUE(client.Initialize(m_Settings));
        client.OnSessionStateChanged(kSessionStarted, 20 + run, 0);
        // Started only once the download has finished, in a later frame of the handler.
        EXPECT_EQ(client.GetState(), kConnectReady);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Two things have to be driven here: the main thread callbacks and the services' update,
        // which brings the finished download to the client.
        while (client.GetState() != kConnectStarted && std::chrono::steady_clock::now() < deadline)
        {
            RunMainThreadJobCallbacks();
            GetCloudWebServicesManager().UpdateServices();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(client.GetState(), kConnectStarted);
        EXPECT_EQ(IntList(client.GetConfig().appRunningTimeoutSec), (std::vector<int32_t>{30, 90}));
        EXPECT_STREQ(client.GetPersistentValues().configEtag.c_str(), "\"c1\"");
        RemoteSettingValue value;
        ASSERT_TRUE(client.GetRemoteSettings().Find("a", value));
        // The type follows the JSON value: 0 for the whole number 1, 1 for 1.5, 2 for true and 3
        // for the string.
        EXPECT_EQ(value.type, 0);
        EXPECT_EQ(value.integer, 1);
        ASSERT_TRUE(client.GetRemoteSettings().Find("b", value));
        EXPECT_EQ(value.type, 1);
        EXPECT_EQ(value.number, 1.5);
        ASSERT_TRUE(client.GetRemoteSettings().Find("c", value));
        EXPECT_EQ(value.type, 2);
        ASSERT_TRUE(client.GetRemoteSettings().Find("d", value));
        EXPECT_EQ(value.type, 3);
        EXPECT_STREQ(value.text.c_str(), "x");
        // The cached copy seeds the sections on the second run, then the download's copy: one update each.
        EXPECT_EQ(updates, run + 1);
        EXPECT_TRUE(client.GetHandler()->FlushAndWait(10.0));
    }
    std::vector<web_request_tests::RecordedRequest> fetches;
    for (const auto& request : m_Server.Requests())
        if (request.url == "http://config.test/localproject.json")
            fetches.push_back(request);
    ASSERT_EQ(fetches.size(), 2u);
    EXPECT_EQ(fetches[0].verb, "GET");
    EXPECT_EQ(fetches[0].Header("appid"), "local.0123456789abcdef0123456789abcdef");
    EXPECT_EQ(fetches[0].Header("platformid"), "8");
    EXPECT_EQ(fetches[0].Header("sessionid"), "20");
    // Nothing was stored before the first fetch, so it carries no tag; the second sends the one
    // saved with the values file.
    EXPECT_EQ(fetches[0].Header("If-None-Match"), "");
    EXPECT_EQ(fetches[1].Header("If-None-Match"), "\"c1\"");
}

// A configuration is replaced only by a whole 2xx answer, and its tag kept only with it: a server error's page and
// an answer past the size limit leave the stored configuration applied and the next request revalidating it.
TEST_F(VelmoConnectClientTest, AFailedOrRefusedConfigurationDownloadKeepsTheStoredFileAndItsTag)
{
    m_Settings.configUrl = "http://config.test";
    // One scripted answer of the configuration address. The order of the runs matters, since each
    // client starts from the files the one before it left.
    struct Run
    {
        const char* name;
        int64_t status;
        std::string body;
        const char* etag;
    };
    // The refused answers hold well-formed JSON with 99 and 77, so storing either by mistake would
    // show in the intervals. The large one is padded with spaces to one and a half times the size
    // limit, and its JSON comes after the padding.
    const Run runs[] = {
        {"stored", 200, R"({"connect":{"app_running_timeout_in_sec":[0,30]}})", "\"c1\""},
        {"server error", 500, R"({"connect":{"app_running_timeout_in_sec":[0,99]}})", "\"c2\""},
        {"too large", 200, std::string(RestFileDownloader::kMaxFileBytes + RestFileDownloader::kMaxFileBytes / 2, ' ') +
                               R"({"connect":{"app_running_timeout_in_sec":[0,77]}})", "\"c3\""},
        {"after them", 304, "", "\"c1\""},
    };
    uint64_t session = 40;
    for (const Run& run : runs)
    {
        web_request_tests::ScriptedResponse answer;
        answer.status = run.status;
        answer.body = run.body;
        // Sent in pieces of 64 KiB, so the large body arrives over many reads rather than in one.
        answer.chunk = 64 * 1024;
        answer.headers = {{"ETag", run.etag}};
        m_Server.Route("http://config.test/localproject.json", answer);
        VelmoConnectClient client;
        ASSERT_TRUE(client.Initialize(m_Settings));
        client.OnSessionStateChanged(kSessionStarted, ++session, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (client.GetState() != kConnectStarted && std::chrono::steady_clock::now() < deadline)
        {
            RunMainThreadJobCallbacks();
            GetCloudWebServicesManager().UpdateServices();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(client.GetState(), kConnectStarted) << run.name;
        // The list [0,30] from the first answer has to give 30 in all four runs, whatever the
        // current answer was.
        EXPECT_EQ(IntList(client.GetConfig().appRunningTimeoutSec), (std::vector<int32_t>{30})) << run.name;
        EXPECT_STREQ(client.GetPersistentValues().configEtag.c_str(), "\"c1\"") << run.name;
        EXPECT_TRUE(client.GetHandler()->FlushAndWait(10.0));
    }
    std::vector<std::string> revalidated;
    for (const auto& request : m_Server.Requests())
        if (request.url == "http://config.test/localproject.json")
            revalidated.push_back(request.Header("If-None-Match"));
    // The first request has no tag to send and the others repeat the stored one; neither "c2" nor
    // "c3" may appear.
    EXPECT_EQ(revalidated, (std::vector<std::string>{"", "\"c1\"", "\"c1\"", "\"c1\""}));
}

TEST_F(VelmoConnectClientTest, ANewSessionAsksForTheAdvertisingIdOnlyWithTheAdsSwitchAndSendsOnlyAUsableAnswer)
{
    struct Case
    {
        bool enabled;
        const char* answer;
        const char* error;  // null: the handler's own answer; else told to the client directly
        size_t adsForms;
    };
    const Case cases[] = {
        {true, "6D92078A-8246-4BA4-AE5B-76104861E7DC", nullptr, 1},
        {false, "6D92078A-8246-4BA4-AE5B-76104861E7DC", nullptr, 0},
        {true, "", nullptr, 0},
        {true, "6D92078A-8246-4BA4-AE5B-76104861E7DC", "The operation couldn't be completed", 0},
    };
    // Static because the fetch callback below captures nothing and so can read only a variable
    // with static storage.
    static core::string s_Answer;
    SetPlatformAdsIdFetch([](AdsIdHandler& handler) { handler.StoreAnswer(s_Answer.c_str(), true); });
    // Declared outside the loop so that it outlives the clients that are given its address.
    AdsIdHandler handler;
    m_Settings.adsIdHandler = &handler;
    // Raised for each case, because the client asks for the id only when the session id is new.
    uint64_t session = 40;
    for (const Case& c : cases)
    {
        // In the error case the switch stays off, so the handler adds no answer of its own and the
        // count depends only on the direct call.
        m_Settings.adsIdEnabled = c.enabled && c.error == nullptr;
        s_Answer = c.answer;
        const size_t before = m_Server.Requests().size();
        Run(++session, [&](VelmoConnectClient& client) {
            if (c.error != nullptr)
                client.OnAdsIdReceived(core::string(c.answer), true, core::string(c.error));
        });
        size_t forms = 0;
        const auto requests = m_Server.Requests();
        for (size_t i = before; i < requests.size(); ++i)
            for (size_t at = requests[i].body.find("\"adsid\":"); at != std::string::npos; at = requests[i].body.find("\"adsid\":", at + 1))
            {
                ++forms;
                // The comparison runs to the closing brace, so the tracking flag must directly
                // follow the id and end the object.
                const std::string expected = std::string("\"adsid\":\"") + c.answer + "\",\"ads_tracking\":true}";
                EXPECT_EQ(requests[i].body.substr(at, expected.size()), expected);
            }
        EXPECT_EQ(forms, c.adsForms) << c.answer << " enabled " << c.enabled;
    }
    // The fetch function is set for the whole process, so it is taken back to keep it from the
    // tests that follow.
    SetPlatformAdsIdFetch(nullptr);
}
