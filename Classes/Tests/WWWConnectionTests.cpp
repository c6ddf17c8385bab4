/*
 * Drives real web requests against a loopback HTTP server and compares what the request reports
 * with what the server recorded. Each test obtains a request from a shared helper, starts it, and
 * pumps main-thread job callbacks until it is done, because completion is observed on the test's
 * own thread. The fixture brings up the job system, the connection operations and the request
 * manager before each test and takes them down in reverse. Requests are reference counted, so a
 * test releases each one it made before teardown shuts the manager down.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include "Classes/Velmo/WWWConnection.h"
#include "Platform/URLConnection/Tests/Support/LoopbackHttpServer.h"
#include "Runtime/Foundation/Threads/BackgroundJobQueue.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/VelmoWebRequest.h"
#include "Runtime/WebRequest/VelmoWebRequestManager.h"

namespace
{
// Any status other than 200 and 404 gets the reason "Moved", so 301 is the one other status the
// tests pass here.
loopback_http::Route Answer(int status, const std::string& body, std::vector<std::pair<std::string, std::string>> headers = {})
{
    loopback_http::Route route;
    route.status = status;
    route.reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Moved";
    route.body = body;
    route.headers = std::move(headers);
    return route;
}

// Web requests end to end: the request's steps, the transport, the shell's delegate, libcurl and a loopback server.
class WWWConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeJobSystem();
        InstallWWWConnectionOperations();
        GetWebRequestManager().Initialize();
    }
    // The reverse of SetUp: the manager goes first, while the connection operations and the job
    // system it was started on are still in place. Default-constructed operations then replace the
    // installed ones, so nothing carries over to the next test.
    void TearDown() override
    {
        GetWebRequestManager().Shutdown();
        SetWebConnectionOperations(WebConnectionOperations());
        CleanupJobSystem();
    }

    // The caller owns the returned request and must call Release on it. The handler's Release
    // gives up only the reference from new; the request keeps its own, which is why
    // GetDownloadHandler still works after the transfer.
    VelmoWebRequest* Make(const std::string& url, int32_t method = kWebMethodGet)
    {
        VelmoWebRequest* request = GetWebRequestManager().CreateWebRequest();
        request->SetUrl(url.c_str());
        request->SetMethod(method);
        DownloadHandlerBuffer* download = new DownloadHandlerBuffer();
        request->SetDownloadHandler(download);
        download->Release();
        return request;
    }

    // Answers false when Begin refuses the request or when 20 seconds pass, so a stuck transfer
    // fails the test instead of hanging it. The callbacks must run inside the loop, since this
    // thread is the main thread and is otherwise only waiting.
    static bool Run(VelmoWebRequest* request)
    {
        if (request->Begin() != 0)
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!request->IsDone() && std::chrono::steady_clock::now() < deadline)
        {
            RunMainThreadJobCallbacks();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return request->IsDone();
    }

    // Built from pointer and length rather than as a C string, so a zero byte in the body would
    // not cut it short.
    static std::string Body(const VelmoWebRequest* request)
    {
        const DownloadHandler* download = request->GetDownloadHandler();
        return std::string(reinterpret_cast<const char*>(download->GetDataPointer()), download->GetReceivedLength());
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it outlives the
    // manager's shutdown.
    loopback_http::Server m_Server;
};

TEST_F(WWWConnectionTest, GetPostRedirectAndErrorAgainstTheServersRecord)
{
    m_Server.SetRoute("/get", Answer(200, std::string(1000, 'g'), {{"Content-Type", "text/plain"}}));
    m_Server.SetRoute("/form", Answer(200, "posted"));
    m_Server.SetRoute("/old", Answer(301, "", {{"Location", "/new"}}));
    m_Server.SetRoute("/new", Answer(200, "new place"));
    m_Server.SetRoute("/missing", Answer(404, "not here"));

    VelmoWebRequest* get = Make(m_Server.Address("/get"));
    ASSERT_TRUE(Run(get));
    EXPECT_EQ(get->GetState(), kWebRequestDone);
    EXPECT_EQ(Body(get).size(), 1000u);
    // The capacity equals the body exactly: 1000 bytes received, 1000 held, with no slack from
    // growing.
    EXPECT_EQ(get->GetDownloadHandler()->GetCapacity(), 1000u);
    EXPECT_STREQ(get->GetDownloadHandler()->GetContentType().c_str(), "text/plain");
    // The status line is stored as the first header, under the name "Status".
    EXPECT_STREQ(get->GetLastResponse()->headers.At(0).name.c_str(), "Status");
    EXPECT_STREQ(get->GetLastResponse()->headers.At(0).value.c_str(), "HTTP/1.1 200 OK");

    VelmoWebRequest* form = Make(m_Server.Address("/form"), kWebMethodPost);
    UploadHandlerRaw* upload = new UploadHandlerRaw("a=1&b=x+y", 9);
    upload->SetContentType("application/x-www-form-urlencoded");
    form->SetUploadHandler(upload);
    upload->Release();
    ASSERT_TRUE(Run(form));
    EXPECT_EQ(Body(form), "posted");

    // A redirect counts as one more response on the same request: 301 from /old, then 200 from
    // /new, gives 2, and only the last body is kept.
    VelmoWebRequest* moved = Make(m_Server.Address("/old"), kWebMethodPost);
    ASSERT_TRUE(Run(moved));
    EXPECT_EQ(moved->GetState(), kWebRequestDone);
    EXPECT_EQ(moved->GetResponseCount(), 2u);
    EXPECT_EQ(Body(moved), "new place");

    VelmoWebRequest* missing = Make(m_Server.Address("/missing"));
    ASSERT_TRUE(Run(missing));
    // A 404 is an HTTP error and not a network error: the exchange finished, so the body is still
    // there to read.
    EXPECT_EQ(missing->GetState(), kWebRequestHttpError);
    EXPECT_EQ(missing->GetError(), 10);
    EXPECT_EQ(Body(missing), "not here");

    const std::vector<loopback_http::Request> seen = m_Server.Requests();
    // Four requests make five records because the redirect adds one: /get, /form, /old, /new,
    // /missing at indexes 0 to 4.
    ASSERT_EQ(seen.size(), 5u);
    for (const loopback_http::Request& request : seen)
        EXPECT_EQ(request.Header("X-Velmo-Version"), "2017.1.1f1") << request.target;
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].body, "a=1&b=x+y");
    EXPECT_EQ(seen[1].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[2].target, "/old");
    EXPECT_EQ(seen[3].target, "/new");
    // The method survives the 301: /new is asked with POST again, and its empty body is announced
    // as length 0.
    EXPECT_EQ(seen[3].method, "POST");
    EXPECT_EQ(seen[3].Header("Content-Length"), "0");
    for (VelmoWebRequest* request : {get, form, moved, missing})
        request->Release();
}

TEST_F(WWWConnectionTest, AbortStopsATransferToASilentServer)
{
    loopback_http::Route silent = Answer(200, "late");
    silent.silentMs = 8000;
    m_Server.SetRoute("/silent", silent);
    VelmoWebRequest* request = Make(m_Server.Address("/silent"));
    ASSERT_EQ(request->Begin(), 0);
    // Waits until the server has the request, so the abort hits a transfer in flight and not one
    // that has yet to connect.
    while (m_Server.RequestCount() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = std::chrono::steady_clock::now();
    // Abort is called from a second thread, and the join makes sure it has returned before the
    // wait for completion begins.
    std::thread([request] { request->Abort(); }).join();
    while (!request->IsDone())
    {
        RunMainThreadJobCallbacks();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The server stays silent for 8 seconds, so finishing within 4 shows that the abort ended the
    // transfer and not the late answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(request->GetError(), 17);
    // Progress reads as complete even though no body arrived: it follows the end of the request,
    // not its success.
    EXPECT_FLOAT_EQ(request->GetDownloadProgress(), 1.0f);
    request->Release();
}

TEST_F(WWWConnectionTest, FailuresOfTheConnectionBecomeErrorCodes)
{
    loopback_http::Route huge;
    // The announced length is 2^32, one more than 32 bits can hold, so a truncated length would
    // read as 0. Only 10 bytes follow.
    huge.raw = "HTTP/1.1 200 OK\r\nContent-Length: 4294967296\r\n\r\n0123456789";
    m_Server.SetRoute("/huge", huge);
    // Names under .invalid are reserved and do not resolve, so the first case fails at the lookup.
    const std::pair<std::string, int32_t> cases[] = {
        {"http://no-such-host.invalid/", 7},
        // The body ends far short of its length: the connection was lost, "Failed to receive data".
        {m_Server.Address("/huge"), 22},
        {"file:///no/such/file", 2},
    };
    for (const auto& c : cases)
    {
        VelmoWebRequest* request = Make(c.first);
        ASSERT_TRUE(Run(request));
        EXPECT_EQ(request->GetState(), kWebRequestNetworkError) << c.first;
        EXPECT_EQ(request->GetError(), c.second) << c.first;
        // The announced length must not decide the allocation: even for /huge the buffer stays
        // within the reserve limit.
        EXPECT_LE(request->GetDownloadHandler()->GetCapacity(), DownloadHandlerBuffer::kMaxReservedLength);
        request->Release();
    }
}

TEST_F(WWWConnectionTest, AFileUrlIsReadWithoutHeaders)
{
    // The process id keeps test runs that share a temporary directory from using the same file.
    const std::string path = testing::TempDir() + "/www-connection-file-" + std::to_string(getpid()) + ".txt";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the request opens the file.
    std::ofstream(path) << "from a file";
    VelmoWebRequest* request = Make("file://" + path);
    ASSERT_TRUE(Run(request));
    EXPECT_EQ(request->GetState(), kWebRequestDone);
    // A file read reports 200 like a good HTTP answer, but has no headers at all, not even the
    // "Status" entry.
    EXPECT_EQ(request->GetLastResponse()->status, 200);
    EXPECT_EQ(request->GetLastResponse()->headers.Count(), 0u);
    EXPECT_EQ(Body(request), "from a file");
    request->Release();
    std::remove(path.c_str());
}
} // namespace
