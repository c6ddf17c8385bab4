#include <gtest/gtest.h>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Foundation/Logging/LogListeners.h"
#include "Runtime/Foundation/Threads/BackgroundJobQueue.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/Tests/ScriptedConnection.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/VelmoWebRequest.h"
#include "Runtime/WebRequest/VelmoWebRequestAsyncOperation.h"
#include "Runtime/WebRequest/VelmoWebRequestManager.h"
#include "Runtime/WebRequest/WebRequestSteps.h"

namespace
{
using web_request_tests::RecordedRequest;
using web_request_tests::ScriptedConnections;
using web_request_tests::ScriptedResponse;

std::mutex s_LogLock;
std::vector<std::string> s_Log;

void CollectLog(int, const char* format, va_list args)
{
    char line[1024];
    vsnprintf(line, sizeof(line), format, args);
    std::lock_guard<std::mutex> guard(s_LogLock);
    s_Log.push_back(line);
}

bool LogHas(const std::string& text)
{
    std::lock_guard<std::mutex> guard(s_LogLock);
    for (const std::string& line : s_Log)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

ScriptedResponse Answer(int64_t status, std::string body = std::string(),
                        std::vector<std::pair<std::string, std::string>> headers = {})
{
    ScriptedResponse response;
    response.status = status;
    response.body = std::move(body);
    response.headers = std::move(headers);
    return response;
}

ScriptedResponse Moved(int64_t status, const std::string& location)
{
    return Answer(status, "ignored body", {{"Location", location}});
}

class WebRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeJobSystem();
        GetWebRequestManager().Initialize();
        AddLogListener(&CollectLog);
        std::lock_guard<std::mutex> guard(s_LogLock);
        s_Log.clear();
        m_LiveBefore = GetWebRequestManager().GetLiveRequestCount();
    }
    void TearDown() override
    {
        // Every request of the case must be gone before the next one starts.
        EXPECT_TRUE(PumpUntil([this] { return GetWebRequestManager().GetLiveRequestCount() == m_LiveBefore; }));
        GetWebRequestManager().Shutdown();
        RemoveLogListener(&CollectLog);
        CleanupJobSystem();
    }

    template<class Condition>
    static bool PumpUntil(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            RunMainThreadJobCallbacks();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    VelmoWebRequest* Make(const std::string& url, int32_t method = kWebMethodGet, bool withDownload = true)
    {
        VelmoWebRequest* request = GetWebRequestManager().CreateWebRequest();
        EXPECT_EQ(request->SetUrl(url.c_str()), 0);
        EXPECT_EQ(request->SetMethod(method), 0);
        if (withDownload)
        {
            DownloadHandlerBuffer* download = new DownloadHandlerBuffer();
            request->SetDownloadHandler(download);
            download->Release();
        }
        return request;
    }

    void Run(VelmoWebRequest* request)
    {
        ASSERT_EQ(request->Begin(), 0);
        ASSERT_TRUE(PumpUntil([request] { return request->IsDone(); }));
    }

    static std::string Body(const VelmoWebRequest* request)
    {
        const DownloadHandler* download = request->GetDownloadHandler();
        return std::string(reinterpret_cast<const char*>(download->GetDataPointer()), download->GetReceivedLength());
    }

    ScriptedConnections m_Server;
    size_t m_LiveBefore = 0;
};

TEST_F(WebRequestTest, AGetReceivesTheBodyAndTheVersionHeader)
{
    m_Server.Route("http://h/a", Answer(200, std::string(1000, 'b'), {{"Content-Type", "text/plain"}}));
    VelmoWebRequest* request = Make("http://h/a");
    EXPECT_EQ(request->SetRequestHeader("Accept", "text/plain"), 0);
    Run(request);
    EXPECT_EQ(request->GetState(), kWebRequestDone);
    EXPECT_EQ(request->GetError(), 0);
    EXPECT_EQ(Body(request).size(), 1000u);
    EXPECT_FLOAT_EQ(request->GetDownloadProgress(), 1.0f);
    ASSERT_EQ(request->GetResponseCount(), 1u);
    EXPECT_EQ(request->GetLastResponse()->status, 200);
    EXPECT_STREQ(request->GetLastResponse()->headers.At(0).name.c_str(), "Status");
    EXPECT_TRUE(request->GetDownloadHandler()->IsDone());
    const std::vector<RecordedRequest> sent = m_Server.Requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].verb, "GET");
    EXPECT_EQ(sent[0].Header("X-Velmo-Version"), "2017.1.1f1");
    EXPECT_EQ(sent[0].Header("Accept"), "text/plain");
    EXPECT_EQ(sent[0].Header("Content-Type"), "");
    request->Release();
}

TEST_F(WebRequestTest, SentAndReleasedAtOnceStillCompletes)
{
    m_Server.Route("http://h/fire", Answer(200, "ok"));
    VelmoWebRequest* request = Make("http://h/fire", kWebMethodPost);
    UploadHandlerRaw* upload = new UploadHandlerRaw("payload", 7);
    request->SetUploadHandler(upload);
    upload->Release();
    ASSERT_EQ(request->Begin(), 0);
    request->Release();
    ASSERT_TRUE(PumpUntil([this] { return m_Server.Requests().size() == 1 && GetWebRequestManager().GetLiveRequestCount() == m_LiveBefore; }));
    EXPECT_EQ(m_Server.Requests()[0].body, "payload");
    EXPECT_EQ(m_Server.Requests()[0].Header("Content-Type"), "application/octet-stream");
}

TEST_F(WebRequestTest, SendingTwiceAndChangingAfterSendingAreRefused)
{
    m_Server.Route("http://h/a", Answer(200, "x"));
    VelmoWebRequest* request = Make("http://h/a");
    ASSERT_EQ(request->Begin(), 0);
    EXPECT_EQ(request->Begin(), 35);
    ASSERT_TRUE(PumpUntil([request] { return request->IsDone(); }));
    EXPECT_EQ(request->GetState(), kWebRequestDone);
    EXPECT_EQ(request->SetUrl("http://h/b"), 31);
    EXPECT_EQ(request->SetMethod(kWebMethodPut), 31);
    EXPECT_EQ(request->SetCustomMethod("PATCH"), 31);
    EXPECT_EQ(request->SetRequestHeader("Accept", "x"), 31);
    EXPECT_EQ(request->SetDownloadHandler(nullptr), 31);
    EXPECT_EQ(request->SetUploadHandler(nullptr), 31);
    EXPECT_EQ(request->SetRedirectLimit(3), 31);
    EXPECT_STREQ(request->GetUrl().c_str(), "http://h/a");
    EXPECT_EQ(request->Begin(), 35);
    EXPECT_EQ(m_Server.Requests().size(), 1u);
    request->Release();
}

TEST_F(WebRequestTest, AnUploadsOwnContentTypeIsSent)
{
    m_Server.Route("http://h/up", Answer(200));
    VelmoWebRequest* request = Make("http://h/up", kWebMethodPut);
    UploadHandlerRaw* upload = new UploadHandlerRaw("{}", 2);
    upload->SetContentType("application/json");
    request->SetUploadHandler(upload);
    upload->Release();
    Run(request);
    EXPECT_EQ(m_Server.Requests()[0].verb, "PUT");
    EXPECT_EQ(m_Server.Requests()[0].Header("Content-Type"), "application/json");
    request->Release();
}

struct RedirectCase
{
    int64_t status;
    int32_t method;
    const char* secondVerb;
    bool secondHasBody;
};

TEST_F(WebRequestTest, RedirectsKeepOrChangeTheMethodAndBody)
{
    const RedirectCase cases[] = {
        {301, kWebMethodPost, "POST", false},
        {307, kWebMethodPost, "POST", true},
        {308, kWebMethodPost, "POST", false},
        {302, kWebMethodPost, "GET", false},
        {303, kWebMethodPost, "GET", false},
        {302, kWebMethodPut, "GET", false},
    };
    int round = 0;
    for (const RedirectCase& c : cases)
    {
        ScriptedConnections server;
        const std::string from = "http://h/from" + std::to_string(round++);
        server.Route(from, Moved(c.status, "/to"));
        server.Route("http://h/to", Answer(200, "arrived"));
        VelmoWebRequest* request = Make(from, c.method);
        UploadHandlerRaw* upload = new UploadHandlerRaw("body!", 5);
        request->SetUploadHandler(upload);
        upload->Release();
        Run(request);
        EXPECT_EQ(request->GetState(), kWebRequestDone) << c.status;
        EXPECT_EQ(request->GetResponseCount(), 2u) << c.status;
        EXPECT_EQ(Body(request), "arrived") << c.status;
        EXPECT_STREQ(request->GetUrl().c_str(), "http://h/to");
        const std::vector<RecordedRequest> sent = server.Requests();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].body, "body!");
        EXPECT_EQ(sent[1].verb, c.secondVerb) << c.status;
        EXPECT_EQ(sent[1].body, c.secondHasBody ? "body!" : "") << c.status;
        request->Release();
    }
}

TEST_F(WebRequestTest, ASwitchToGetWithoutDownloadHandlerWarnsWithoutCredentials)
{
    m_Server.Route("http://h/post", Moved(303, "http://user:secret@h/next"));
    m_Server.Route("http://user:secret@h/next", Answer(200));
    VelmoWebRequest* request = Make("http://h/post", kWebMethodPost, false);
    Run(request);
    EXPECT_EQ(request->GetState(), kWebRequestDone);
    EXPECT_TRUE(LogHas("Redirect to http://h/next expects a GET, but DownloadHandler is not set"));
    EXPECT_FALSE(LogHas("secret"));
    request->Release();
}

TEST_F(WebRequestTest, BadRedirectsEndTheRequest)
{
    struct Case
    {
        const char* name;
        ScriptedResponse answer;
        int32_t error;
    };
    const Case cases[] = {
        {"no-location", Answer(302, "", {{"X-Other", "1"}}), 30},
        {"ftp", Moved(301, "ftp://h/file"), 4},
        {"file", Moved(307, "file:///etc/passwd"), 4},
        {"javascript", Moved(302, "javascript:alert(1)"), 4},
    };
    for (const Case& c : cases)
    {
        const std::string url = std::string("http://h/") + c.name;
        m_Server.Route(url, c.answer);
        VelmoWebRequest* request = Make(url);
        Run(request);
        EXPECT_EQ(request->GetState(), kWebRequestNetworkError) << c.name;
        EXPECT_EQ(request->GetError(), c.error) << c.name;
        request->Release();
    }
    EXPECT_EQ(m_Server.Requests().size(), 4u); // nothing was sent to the refused schemes
}

TEST_F(WebRequestTest, RedirectLimits)
{
    m_Server.Route("http://h/loop", Moved(302, "/loop"));
    VelmoWebRequest* looping = Make("http://h/loop");
    Run(looping);
    EXPECT_EQ(looping->GetError(), 18);
    EXPECT_EQ(looping->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(looping->GetResponseCount(), 33u);
    looping->Release();

    VelmoWebRequest* none = Make("http://h/loop");
    EXPECT_EQ(none->SetRedirectLimit(0), 0);
    Run(none);
    EXPECT_EQ(none->GetError(), 18);
    EXPECT_EQ(none->GetResponseCount(), 1u);
    none->Release();
}

TEST_F(WebRequestTest, AnHttpErrorKeepsTheBodyAndRunsTheFailureHook)
{
    // Counts which of the two end hooks ran.
    class WatchedBuffer final : public DownloadHandler
    {
    public:
        size_t ReceiveData(const void*, size_t length) override { AddReceivedBytes(length); return length; }
        void ReceiveContentLength(uint64_t) override {}
        void CompleteContent() override { ++completed; }
        void OnFailure() override { ++failed; }
        const uint8_t* GetDataPointer() const override { return nullptr; }
        uint64_t GetCapacity() const override { return 0; }
        uint64_t GetReceivedLength() const override { return GetReceivedBytes(); }
        float GetProgress() const override { return 0.0f; }
        int completed = 0, failed = 0;
    };
    m_Server.Route("http://h/missing", Answer(404, "not here"));
    VelmoWebRequest* request = Make("http://h/missing", kWebMethodGet, false);
    WatchedBuffer* watched = new WatchedBuffer();
    request->SetDownloadHandler(watched);
    Run(request);
    EXPECT_EQ(request->GetState(), kWebRequestHttpError);
    EXPECT_EQ(request->GetError(), 10);
    EXPECT_EQ(request->GetLastResponse()->status, 404);
    EXPECT_EQ(watched->GetReceivedBytes(), 8u);
    EXPECT_EQ(watched->completed, 0);
    EXPECT_EQ(watched->failed, 1);
    request->Release();
    watched->Release();
}

TEST_F(WebRequestTest, AbortDuringATransferEndsWithSeventeen)
{
    ScriptedResponse hang = Answer(200, "never");
    hang.hang = true;
    m_Server.Route("http://h/slow", hang);
    VelmoWebRequest* request = Make("http://h/slow");
    ASSERT_EQ(request->Begin(), 0);
    m_Server.WaitForHang();
    std::thread([request] { request->Abort(); }).join();
    ASSERT_TRUE(PumpUntil([request] { return request->IsDone(); }));
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(request->GetError(), 17);
    EXPECT_FLOAT_EQ(request->GetDownloadProgress(), 1.0f);
    EXPECT_FALSE(request->GetDownloadHandler()->IsDone());
    request->Release();
}

TEST_F(WebRequestTest, AbortBeforeSendingMakesNoConnection)
{
    VelmoWebRequest* request = Make("http://h/a");
    request->Abort();
    Run(request);
    EXPECT_EQ(request->GetError(), 17);
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(m_Server.ConnectionsMade(), 0);
    request->Release();
}

TEST_F(WebRequestTest, PlatformFailuresBecomeNetworkErrors)
{
    ScriptedResponse offline;
    offline.failure = -1009;
    m_Server.Route("http://h/offline", offline);
    VelmoWebRequest* request = Make("http://h/offline");
    Run(request);
    EXPECT_EQ(request->GetState(), kWebRequestNetworkError);
    EXPECT_EQ(request->GetError(), 38);
    request->Release();
}

TEST_F(WebRequestTest, TheCompletionCallbackRunsOnceOnTheMainThread)
{
    m_Server.Route("http://h/a", Answer(200, "x"));
    VelmoWebRequest* request = Make("http://h/a");
    int calls = 0;
    int32_t stateSeen = 0;
    struct Seen
    {
        int* calls;
        int32_t* state;
    } seen{&calls, &stateSeen};
    request->SetCompletionCallback([](VelmoWebRequest& r, void* data) {
        Seen* s = static_cast<Seen*>(data);
        ++*s->calls;
        *s->state = r.GetState();
    }, &seen);
    request->Begin();
    ASSERT_TRUE(PumpUntil([&calls] { return calls == 1; }));
    EXPECT_EQ(stateSeen, kWebRequestDone);
    RunMainThreadJobCallbacks();
    EXPECT_EQ(calls, 1);
    request->Release();
}

TEST_F(WebRequestTest, TheFactoryRefusesOutsideItsInitialisedTime)
{
    GetWebRequestManager().Shutdown();
    EXPECT_EQ(GetWebRequestManager().CreateWebRequest(), nullptr);
    EXPECT_TRUE(LogHas("Cannot create web request without initializing the system"));
    GetWebRequestManager().Initialize();
    VelmoWebRequest* request = GetWebRequestManager().CreateWebRequest();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->GetState(), kWebRequestCreated);
    EXPECT_EQ(request->GetRedirects().GetLimit(), 32);
    request->Release();
}

TEST_F(WebRequestTest, ShutdownAbortsRunningRequests)
{
    ScriptedResponse hang = Answer(200);
    hang.hang = true;
    m_Server.Route("http://h/slow", hang);
    VelmoWebRequest* request = Make("http://h/slow");
    ASSERT_EQ(request->Begin(), 0);
    m_Server.WaitForHang();
    GetWebRequestManager().Shutdown();
    ASSERT_TRUE(PumpUntil([request] { return request->IsDone(); }));
    EXPECT_EQ(request->GetError(), 17);
    GetWebRequestManager().Initialize();
    request->Release();
}
} // namespace

namespace
{
TEST_F(WebRequestTest, TheWaitedOperationFollowsTheRequest)
{
    ScriptedResponse slow = Answer(200, std::string(400, 'p'));
    slow.hang = true;
    m_Server.Route("http://h/slow", slow);
    VelmoWebRequest* request = Make("http://h/slow");
    int32_t error = -1;
    VelmoWebRequestAsyncOperation* operation = VelmoWebRequestAsyncOperation::Send(*request, &error);
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(VelmoWebRequestAsyncOperation::Send(*request, &error), nullptr);
    EXPECT_EQ(error, 35);
    m_Server.WaitForHang();
    EXPECT_FALSE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), request->GetDownloadProgress());
    request->Abort();
    ASSERT_TRUE(PumpUntil([operation] { return operation->IsDone() && operation->GetRefCount() == 1; }));
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    request->Release();
    operation->Release(); // the last reference: the operation and then the request go
}

TEST_F(WebRequestTest, AnOperationWithoutHandlersReportsNoProgressUntilDone)
{
    m_Server.Route("http://h/a", Answer(204));
    VelmoWebRequest* request = Make("http://h/a", kWebMethodHead, false);
    int32_t error = -1;
    VelmoWebRequestAsyncOperation* operation = VelmoWebRequestAsyncOperation::Send(*request, &error);
    ASSERT_NE(operation, nullptr);
    if (!operation->IsDone())
    {
        EXPECT_FLOAT_EQ(operation->GetProgress(), 0.0f);
    }
    ASSERT_TRUE(PumpUntil([operation] { return operation->IsDone() && operation->GetRefCount() == 1; }));
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_EQ(request->GetState(), kWebRequestDone);
    operation->Release();
    request->Release();
}
} // namespace
