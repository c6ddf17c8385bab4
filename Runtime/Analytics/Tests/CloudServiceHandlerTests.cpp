/*
 * Drives service handlers from Start to Stop against scripted connections and a real folder on
 * disk. Uploads and downloads finish on other threads, so the tests play the main loop: they run
 * job callbacks and UpdateServices until the awaited state shows or a deadline passes. Then they
 * check what the server received, what the listener was told and which files remain. Handlers
 * belong to the manager rather than to a test, and one that is already started refuses a second
 * Start until it is stopped.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>
#include "Runtime/Analytics/CloudServiceEvent.h"
#include "Runtime/Analytics/CloudServiceHandler.h"
#include "Runtime/Analytics/Tests/Support/CloudServiceFolderTest.h"
#include "Runtime/Foundation/Threads/BackgroundJobQueue.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"
#include "Runtime/WebRequest/Tests/ScriptedConnection.h"
#include "Runtime/WebRequest/VelmoWebRequestManager.h"

using namespace VelmoEngine::CloudWebService;
using web_request_tests::ScriptedResponse;

namespace
{
class CloudServiceHandlerTest : public cloud_tests::CloudServiceFolderTest
{
protected:
    // Matches only handlers started with the project name "proj", which is the middle folder of
    // the path.
    std::string ServicePath(const std::string& rest) const { return m_Dir / ("Velmo/proj/Analytics/" + rest); }
};
} // namespace

TEST_F(CloudServiceHandlerTest, ServicesByType)
{
    CloudWebServicesManager& manager = GetCloudWebServicesManager();
    CloudServiceHandler* analytics = manager.GetService(kCloudServiceAnalytics);
    ASSERT_NE(analytics, nullptr);
    EXPECT_EQ(manager.GetService(kCloudServiceAnalytics), analytics);
    // Neither the unknown type nor the count, which is one past the last type, names a service,
    // and both give null instead of reading out of range.
    EXPECT_EQ(manager.GetService(kCloudServiceUnknown), nullptr);
    EXPECT_EQ(manager.GetService(kCloudServiceTypeCount), nullptr);
    QueuedCloudEvent* event = QueuedCloudEvent::Create("{}", 2, 0);
    // PostEvent leaves the caller's reference alone whether it accepts or refuses, so Release
    // follows in both cases.
    EXPECT_FALSE(analytics->PostEvent(event));  // not started
    event->Release();

    CloudServiceHandler* editor = manager.GetService(kCloudServiceEditor);
    ASSERT_TRUE(editor->Start("proj", 0));
    ASSERT_TRUE(analytics->Start("proj", 0));
    // The editor's handler asks to leave the update list at its first update; the analytics one stays.
    EXPECT_TRUE(editor->Update());
    EXPECT_FALSE(analytics->Update());
    // One pass through the manager while one handler asks to leave the list and the other stays.
    manager.UpdateServices();
}

TEST_F(CloudServiceHandlerTest, StartFlagsClearTheArchiveOrTheWholeFolder)
{
    // The archive lies inside the service folder, so clearing the folder takes the archive too and
    // the third row keeps neither.
    struct Case
    {
        uint32_t flags;
        bool archiveKept;
        bool configKept;
    } cases[] = {{0, true, true}, {kCloudStartClearArchive, false, true}, {kCloudStartClearServiceFolder, false, false}};
    for (const Case& c : cases)
    {
        // Laid down again for each case, because the one before may have deleted it, and before
        // Start, which does the clearing.
        std::filesystem::create_directories(ServicePath("ArchivedEvents/1.00000000"));
        m_Dir.WriteFile("Velmo/proj/Analytics/config", "{}");
        CloudServiceHandler* handler = GetCloudWebServicesManager().GetService(kCloudServiceAnalytics);
        ASSERT_TRUE(handler->Start("proj", c.flags));
        EXPECT_FALSE(handler->Start("proj", c.flags));
        EXPECT_EQ(std::filesystem::exists(ServicePath("ArchivedEvents/1.00000000")), c.archiveKept) << c.flags;
        EXPECT_EQ(std::filesystem::exists(ServicePath("config")), c.configKept) << c.flags;
        // Start has to leave an archive directory behind even when it has just cleared the whole
        // service folder.
        EXPECT_TRUE(std::filesystem::is_directory(ServicePath("ArchivedEvents")));
        EXPECT_TRUE(handler->Stop());
        // A second Stop has nothing to stop and says so. The first one made the handler ready for
        // the Start of the next case.
        EXPECT_FALSE(handler->Stop());
    }
}

// The whole road: a posted urgent event is batched and archived on the job thread and uploaded through an engine
// web request; the delivered batch's folder is gone.
TEST_F(CloudServiceHandlerTest, AnUrgentEventIsUploadedAndItsFolderRemoved)
{
    web_request_tests::ScriptedConnections server;
    // The default answer counts as a delivery, after which the batch folder is expected to go.
    server.Route("http://events.test/v1/events", ScriptedResponse());
    CloudServiceHandler* handler = GetCloudWebServicesManager().GetService(kCloudServiceAnalytics);
    ASSERT_TRUE(handler->Start("proj", 0));
    DispatchConfig config;
    config.endpoint = "http://events.test/v1/events";
    dynamic_array<RestHeader> headers;
    headers.push_back(RestHeader{core::string("X-Cloud-Project"), core::string("proj")});
    ASSERT_TRUE(handler->StartDispatcher(config, headers));
    // The text given here is the session header and comes back under "header" in the uploaded
    // body.
    ASSERT_TRUE(handler->StartEventSession("{\"sessionid\":1}", 10, 30));

    // The level travels beside the envelope and not in it: it is passed to Create and does not
    // appear in the body checked below.
    CloudServiceEvent appStart("appStart", kEventLevelSendNow);
    core::string envelope;
    CloudServiceEvent::WriteEnvelope(appStart, envelope, 0, nullptr);
    QueuedCloudEvent* event = QueuedCloudEvent::Create(envelope.c_str(), envelope.size(), appStart.level);
    ASSERT_TRUE(handler->PostEvent(event));
    event->Release();

    // Bounds the wait, so a lost upload ends in failed checks instead of a hang. A steady clock is
    // not moved by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Counts directories only, since a batch is a folder and plain files in the archive are not
    // batches.
    auto folders = [&] {
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(ServicePath("ArchivedEvents")))
            n += entry.is_directory() ? 1 : 0;
        return n;
    };
    // No folder exists before the event is archived either, so an empty archive alone could end
    // the loop at once. The recorded request rules that out, and the idle dispatcher shows that
    // the delivery has been dealt with to the end.
    while ((server.Requests().empty() || folders() != 0 || !handler->GetDispatcher().IsIdle()) && std::chrono::steady_clock::now() < deadline)
    {
        // Nothing else in this test runs the main thread's callbacks or updates the services, so
        // without these two calls the loop would run into its deadline.
        RunMainThreadJobCallbacks();
        GetCloudWebServicesManager().UpdateServices();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto sent = server.Requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].verb, "POST");
    // Header and envelope are placed in the body as JSON, not as quoted strings. The ts is 0
    // because the test never sets it.
    EXPECT_EQ(sent[0].body, "{\"header\":{\"sessionid\":1},\"events\":[{\"type\":\"appStart\",\"ts\":0}]}");
    EXPECT_EQ(sent[0].Header("event_count"), "1");
    EXPECT_EQ(sent[0].Header("X-Cloud-Project"), "proj");
    EXPECT_EQ(folders(), 0u);
    EXPECT_TRUE(handler->Stop());
}

TEST_F(CloudServiceHandlerTest, ANetworkFailureKeepsTheBatchForTheNextRun)
{
    web_request_tests::ScriptedConnections server;
    ScriptedResponse down;
    down.failure = -1004;
    server.Route("http://events.test/v1/events", down);
    CloudServiceHandler* handler = GetCloudWebServicesManager().GetService(kCloudServiceAnalytics);
    ASSERT_TRUE(handler->Start("proj", 0));
    DispatchConfig config;
    config.endpoint = "http://events.test/v1/events";
    ASSERT_TRUE(handler->StartDispatcher(config, dynamic_array<RestHeader>()));
    ASSERT_TRUE(handler->StartEventSession("", 10, 30));
    // The length is that of the text without its terminator: {"type":"x"} has 12 characters.
    QueuedCloudEvent* event = QueuedCloudEvent::Create("{\"type\":\"x\"}", 12, kEventLevelSendNow);
    handler->PostEvent(event);
    event->Release();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A wait other than zero is the sign that the failed request has been handled. If the deadline
    // comes first the wait is still 0, and the check for 60 fails.
    while (handler->GetDispatcher().GetRetryWait() == 0 && std::chrono::steady_clock::now() < deadline)
    {
        RunMainThreadJobCallbacks();
        GetCloudWebServicesManager().UpdateServices();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(handler->GetDispatcher().GetRetryWait(), 60);
    EXPECT_TRUE(handler->Stop());
    // Counted after Stop, so the one folder seen here is what a later run would find on disk.
    size_t folders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ServicePath("ArchivedEvents")))
        folders += entry.is_directory() ? 1 : 0;
    EXPECT_EQ(folders, 1u);
}

namespace
{
// Keeps the reports in the order they arrive. The strings are copied out of the callback's
// references, so the entries stay readable after the call.
struct DownloadLog final : ICloudServiceHandlerListener
{
    struct Entry
    {
        std::string name, etag;
        bool changed;
        uint32_t code;
    };
    void OnFileDownloaded(const core::string& fileName, const core::string& etag, bool changed, uint32_t code) override
    {
        entries.push_back({fileName.c_str(), etag.c_str(), changed, code});
    }
    std::vector<Entry> entries;
};
} // namespace

TEST_F(CloudServiceHandlerTest, DownloadsRunInTurnAndTellTheirETags)
{
    web_request_tests::ScriptedConnections server;
    ScriptedResponse tagged;
    tagged.headers = {{"ETag", "\"e1\""}};
    tagged.body = "{\"a\":1}";
    server.Route("http://cfg.test/a", tagged);
    ScriptedResponse untagged;
    untagged.body = "plain";
    server.Route("http://cfg.test/b", untagged);
    CloudServiceHandler* handler = GetCloudWebServicesManager().GetService(kCloudServiceAnalytics);
    ASSERT_TRUE(handler->Start("proj", 0));
    DownloadLog log;
    // The handler gets the address of a local, so the reports have to be over before the test
    // returns. The loop below drains the downloads first.
    handler->SetListener(&log);
    // The tag asked about is the one the server will answer with. The report must then say
    // unchanged although the status is 200, so it is the comparison of tags that decides.
    dynamic_array<RestHeader> revalidate;
    revalidate.push_back(RestHeader{core::string("If-None-Match"), core::string("\"e1\"")});
    ASSERT_TRUE(handler->DownloadFile("config", core::string("http://cfg.test/a"), revalidate));
    ASSERT_TRUE(handler->DownloadFile("other", core::string("http://cfg.test/b"), dynamic_array<RestHeader>()));
    // Zero is allowed as well as one, because the first download may not have connected yet.
    EXPECT_LE(server.ConnectionsMade(), 1);  // the second waits for the first
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (handler->PendingDownloads() != 0 && std::chrono::steady_clock::now() < deadline)
    {
        RunMainThreadJobCallbacks();
        GetCloudWebServicesManager().UpdateServices();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Fatal, because the checks below index both entries.
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].name, "config");
    EXPECT_EQ(log.entries[0].etag, "\"e1\"");
    EXPECT_FALSE(log.entries[0].changed);
    EXPECT_EQ(log.entries[0].code, 200u);
    EXPECT_EQ(log.entries[1].name, "other");
    // An answer without a tag is reported with an empty one and counts as changed, as there is
    // nothing to match.
    EXPECT_EQ(log.entries[1].etag, "");
    EXPECT_TRUE(log.entries[1].changed);
    core::string text;
    // The body of a 200 is stored even when its tag is the known one.
    EXPECT_TRUE(handler->ReadFile("config", text));
    EXPECT_STREQ(text.c_str(), "{\"a\":1}");
    const auto sent = server.Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Header("If-None-Match"), "\"e1\"");
    // The headers belong to one download and must not carry over to the next in the queue.
    EXPECT_EQ(sent[1].Header("If-None-Match"), "");
    EXPECT_TRUE(handler->Stop());
}

TEST_F(CloudServiceHandlerTest, StoppingAbortsThePendingDownloads)
{
    web_request_tests::ScriptedConnections server;
    ScriptedResponse hanging;
    hanging.hang = true;
    server.Route("http://cfg.test/slow", hanging);
    CloudServiceHandler* handler = GetCloudWebServicesManager().GetService(kCloudServiceAnalytics);
    ASSERT_TRUE(handler->Start("proj", 0));
    DownloadLog log;
    handler->SetListener(&log);
    ASSERT_TRUE(handler->DownloadFile("one", core::string("http://cfg.test/slow"), dynamic_array<RestHeader>()));
    ASSERT_TRUE(handler->DownloadFile("two", core::string("http://cfg.test/slow"), dynamic_array<RestHeader>()));
    // Waits until the first request is under way, so that Stop has to abort a running transfer as
    // well as drop the queued one.
    server.WaitForHang();
    EXPECT_TRUE(handler->Stop());
    EXPECT_EQ(handler->PendingDownloads(), 0u);
    // Aborted downloads are not reported, so a listener cannot count on one call for each
    // DownloadFile.
    EXPECT_TRUE(log.entries.empty());
    // After Stop new downloads are refused instead of being queued for a later Start.
    EXPECT_FALSE(handler->DownloadFile("three", core::string("http://cfg.test/slow"), dynamic_array<RestHeader>()));
}

// Only a 2xx answer read whole replaces the stored file (through a temporary, renamed in place): an error page, a
// body past the limit (announced or not) and a failed request leave the file and give no ETag; a body that cannot
// be the file is reported with a code of its own. A 304 keeps the file and its tag.
TEST_F(CloudServiceHandlerTest, ADownloadReplacesTheFileOnlyWithAWhole2xxAnswer)
{
    // One and a half times the limit is refused, while a body of exactly the limit is accepted, so
    // the limit itself is still allowed.
    const std::string tooLarge(RestFileDownloader::kMaxFileBytes + RestFileDownloader::kMaxFileBytes / 2, 'x');
    const std::string atTheLimit(RestFileDownloader::kMaxFileBytes, 'y');
    struct Case
    {
        const char* name;
        int64_t status;
        std::string body;
        // Without an announced length the excess can be noticed only while the body is coming in.
        bool announce;
        // A value other than zero makes the request fail whatever the status says: the last row
        // has status 200 and is still reported with code 0.
        int64_t failure;
        bool replaced;
        // Empty where the answer is not accepted. The error page carries the tag "e2" as well, but
        // passing it on would pair a new tag with the old file.
        const char* etag;
        bool changed;
        uint32_t code;
    };
    const Case cases[] = {
        {"fresh", 200, "{\"new\":1}", true, 0, true, "\"e2\"", true, 200},
        {"error page", 500, "<html>server error</html>", true, 0, false, "", false, 500},
        {"announced too large", 200, tooLarge, true, 0, false, "", false, kDownloadCodeTooLarge},
        {"unannounced too large", 200, tooLarge, false, 0, false, "", false, kDownloadCodeTooLarge},
        {"at the limit", 200, atTheLimit, false, 0, true, "\"e2\"", true, 200},
        {"not modified", 304, "", true, 0, false, "\"e1\"", false, 304},
        {"unreachable", 200, "", true, -1004, false, "", false, 0},
    };
    CloudServiceHandler* handler = GetCloudWebServicesManager().GetService(kCloudServiceAnalytics);
    ASSERT_TRUE(handler->Start("proj", 0));
    DownloadLog log;
    handler->SetListener(&log);
    for (const Case& c : cases)
    {
        // Stored again for each case, because a case that succeeds replaces it. The size leaves
        // out the terminator, which would otherwise end up in the file.
        static const char kStored[] = "{\"stored\":1}";
        ASSERT_TRUE(handler->SaveFile("config", kStored, sizeof(kStored) - 1));
        // Lives for one case only, so each case has its own route and answer for the same address.
        web_request_tests::ScriptedConnections server;
        ScriptedResponse answer;
        answer.status = c.status;
        answer.body = c.body;
        answer.announceLength = c.announce;
        answer.chunk = 64 * 1024;
        answer.failure = c.failure;
        // The tag of a 304 is the one asked about; every other answer names a new one.
        answer.headers = {{"ETag", c.status == 304 ? "\"e1\"" : "\"e2\""}};
        server.Route("http://cfg.test/c", answer);
        dynamic_array<RestHeader> revalidate;
        revalidate.push_back(RestHeader{core::string("If-None-Match"), core::string("\"e1\"")});
        // Emptied before the download starts, so that a size of 1 below means exactly one report
        // for this case.
        log.entries.clear();
        ASSERT_TRUE(handler->DownloadFile("config", core::string("http://cfg.test/c"), revalidate)) << c.name;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (handler->PendingDownloads() != 0 && std::chrono::steady_clock::now() < deadline)
        {
            RunMainThreadJobCallbacks();
            GetCloudWebServicesManager().UpdateServices();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(log.entries.size(), 1u) << c.name;
        EXPECT_EQ(log.entries[0].etag, c.etag) << c.name;
        EXPECT_EQ(log.entries[0].changed, c.changed) << c.name;
        EXPECT_EQ(log.entries[0].code, c.code) << c.name;
        core::string text;
        ASSERT_TRUE(handler->ReadFile("config", text)) << c.name;
        // Built with the size, so the comparison covers all the bytes read and would not stop at
        // an embedded zero.
        EXPECT_EQ(std::string(text.c_str(), text.size()), c.replaced ? c.body : std::string(kStored)) << c.name;
        // Holds for the failed cases too: a refused or broken body must not leave its partial file
        // beside the stored one.
        EXPECT_FALSE(std::filesystem::exists(ServicePath("config.download"))) << c.name;
    }
    EXPECT_TRUE(handler->Stop());
}
