// The cloud handler's file downloads end to end against a loopback HTTP server (the request's steps, the shell's
// delegate, libcurl): only a whole 2xx answer replaces the stored file; an error page, a body past the limit and a
// body the connection cuts short leave it, give no ETag and, for the body's own faults, a code of their own.
#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include "Classes/Velmo/WWWConnection.h"
#include "Platform/URLConnection/Tests/Support/LoopbackHttpServer.h"
#include "Runtime/Analytics/Tests/Support/CloudServiceFolderTest.h"
#include "Runtime/Foundation/Threads/BackgroundJobQueue.h"
#include "Runtime/WebRequest/TransportiPhone.h"

using namespace VelmoEngine::CloudWebService;

namespace
{
struct DownloadRecord final : ICloudServiceHandlerListener
{
    void OnFileDownloaded(const core::string&, const core::string& tag, bool wasChanged, uint32_t answered) override
    {
        // Counted rather than flagged, so a second report of the same download shows up as 2.
        ++calls;
        etag = tag.c_str();
        changed = wasChanged;
        code = answered;
    }
    int calls = 0;
    std::string etag;
    bool changed = false;
    uint32_t code = 0;
};

class CloudFileDownloadTest : public cloud_tests::CloudServiceFolderTest
{
protected:
    void InstallTransport() override { InstallWWWConnectionOperations(); }
    // Puts default-constructed operations in place of the installed ones, so that they don't stay
    // set for tests run later in the process.
    void RemoveTransport() override { SetWebConnectionOperations(WebConnectionOperations()); }

    loopback_http::Server m_Server;
};
}  // namespace

TEST_F(CloudFileDownloadTest, OnlyAWhole2xxAnswerReplacesTheStoredFile)
{
    const std::string fresh = R"({"connect":{"fresh":1}})";
    // One and a half times the limit, so the body overruns it well before its end.
    const std::string large(RestFileDownloader::kMaxFileBytes + RestFileDownloader::kMaxFileBytes / 2, 'x');
    struct Case
    {
        const char* path;
        int status;
        std::string body;
        long closeAfter;  // bytes of the answer (head and body) sent before the connection closes
        bool replaced;
        const char* etag;
        uint32_t code;
    };
    // The first two rows expect the HTTP status as the code; the last two are answered with 200
    // and still expect a download code. In "/cut" the 600 bytes include the head, so fewer than
    // 600 of the 4000 body bytes arrive.
    const Case cases[] = {
        {"/fresh", 200, fresh, -1, true, "\"t1\"", 200},
        {"/error", 500, "<html><body>Internal Server Error</body></html>", -1, false, "", 500},
        {"/large", 200, large, -1, false, "", kDownloadCodeTooLarge},
        {"/cut", 200, std::string(4000, 'c'), 600, false, "", kDownloadCodeCut},
    };
    CloudServiceHandler* handler = GetCloudWebServicesManager().GetService(kCloudServiceAnalytics);
    ASSERT_TRUE(handler->Start("proj", 0));
    DownloadRecord record;
    handler->SetListener(&record);
    for (const Case& c : cases)
    {
        static const char kStored[] = R"({"connect":{"stored":1}})";
        // Stored anew for each case, since "/fresh" replaces the file and the later cases compare
        // against kStored. The size leaves out the literal's terminating null: 24 of 25 bytes.
        ASSERT_TRUE(handler->SaveFile("config", kStored, sizeof(kStored) - 1));
        loopback_http::Route route;
        route.status = c.status;
        route.reason = c.status == 200 ? "OK" : "Internal Server Error";
        route.body = c.body;
        // Every route sends the same ETag, so an empty one in the record means that the handler
        // held it back, not that the server left it out.
        route.headers = {{"ETag", "\"t1\""}, {"Content-Type", "application/json"}};
        route.closeAfter = c.closeAfter;
        m_Server.SetRoute(c.path, route);
        // Reset by assignment because the handler holds this object's address; the call count
        // starts again from 0 for each case.
        record = DownloadRecord();
        ASSERT_TRUE(handler->DownloadFile("config", core::string(m_Server.Address(c.path).c_str()), dynamic_array<RestHeader>()))
            << c.path;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (handler->PendingDownloads() != 0 && std::chrono::steady_clock::now() < deadline)
        {
            // The loop does the main thread's work by hand, callbacks first and then the services'
            // update, until nothing is pending or this case's 30 seconds are up.
            RunMainThreadJobCallbacks();
            GetCloudWebServicesManager().UpdateServices();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Checked first: an untouched record already has the empty ETag and the false flag that
        // the failing cases expect.
        ASSERT_EQ(record.calls, 1) << c.path;
        EXPECT_EQ(record.code, c.code) << c.path;
        EXPECT_EQ(record.etag, c.etag) << c.path;
        EXPECT_EQ(record.changed, c.replaced) << c.path;
        core::string text;
        ASSERT_TRUE(handler->ReadFile("config", text)) << c.path;
        EXPECT_EQ(std::string(text.c_str(), text.size()), c.replaced ? c.body : std::string(kStored)) << c.path;
        // The partial file must be gone after a failure as well as after a replacement.
        EXPECT_FALSE(std::filesystem::exists(m_Dir / "Velmo/proj/Analytics/config.download")) << c.path;
    }
    EXPECT_TRUE(handler->Stop());
}
