#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <chrono>
#include <thread>
#include "Runtime/Analytics/RestDownloader.h"
#include "Runtime/Analytics/WebRequestRestClient.h"
#include "Runtime/Foundation/Threads/BackgroundJobQueue.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/WebRequest/Tests/ScriptedConnection.h"
#include "Runtime/WebRequest/VelmoWebRequest.h"
#include "Runtime/WebRequest/VelmoWebRequestManager.h"

using namespace VelmoEngine::CloudWebService;
using web_request_tests::ScriptedResponse;

namespace
{
struct DoneCounter final : IRestDownloaderListener
{
    void OnDownloadDone(RestDownloader&) override { calls.fetch_add(1); }
    std::atomic<int> calls{0};
};

class WebRequestRestClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeJobSystem();
        GetWebRequestManager().Initialize();
        m_Receiver.SetListener(&m_Done);
        m_Client.SetListener(&m_Receiver);
    }
    void TearDown() override
    {
        m_Client.Release();
        GetWebRequestManager().Shutdown();
        CleanupJobSystem();
    }
    bool WaitDone()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_Client.IsDone() || m_Done.calls.load() == 0)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            RunMainThreadJobCallbacks();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    web_request_tests::ScriptedConnections m_Server;
    DoneCounter m_Done;
    RestDownloader m_Receiver;
    WebRequestRestClient m_Client;
};
} // namespace

TEST_F(WebRequestRestClientTest, APostSendsTheCallersBytesAndHeaders)
{
    ScriptedResponse answer;
    answer.status = 200;
    answer.headers = {{"ETAG", "\"v1\""}};
    m_Server.Route("http://h/v1/events", answer);
    static const char kBody[] = "{\"events\":[]}";
    m_Client.SetUrl("http://h/v1/events");
    m_Client.SetRequestHeader("content-type", "text/plain");
    m_Client.SetRequestHeader("event_count", "0");
    m_Client.SetPostData(kBody, sizeof(kBody) - 1);
    ASSERT_EQ(m_Client.Post(), 0);
    ASSERT_TRUE(WaitDone());
    EXPECT_FALSE(m_Receiver.HasError());
    EXPECT_EQ(m_Client.GetResponseCode(), 200u);
    ASSERT_NE(m_Client.GetResponseHeader("ETag"), nullptr);
    EXPECT_STREQ(m_Client.GetResponseHeader("ETag")->c_str(), "\"v1\"");
    const auto sent = m_Server.Requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].verb, "POST");
    EXPECT_EQ(sent[0].body, kBody);
    EXPECT_EQ(sent[0].Header("event_count"), "0");
    // The lower-case name is a header of its own, not the upload's content type.
    ASSERT_NE(m_Client.GetRequestHeader("content-type"), nullptr);
    EXPECT_TRUE(m_Client.GetRequest()->GetUploadHandler()->GetContentType().empty());
    m_Client.SetRequestHeader("Content-Type", "application/json");
    ASSERT_EQ(m_Client.Post(), 0);
    ASSERT_TRUE(WaitDone());
    EXPECT_STREQ(m_Client.GetRequest()->GetUploadHandler()->GetContentType().c_str(), "application/json");
}

TEST_F(WebRequestRestClientTest, FailuresReachTheReceiverAsErrors)
{
    ScriptedResponse serverError;
    serverError.status = 500;
    m_Server.Route("http://h/500", serverError);
    ScriptedResponse unreachable;
    unreachable.failure = -1004;
    m_Server.Route("http://h/down", unreachable);
    struct Case
    {
        const char* url;
        uint32_t code;
    } cases[] = {{"http://h/500", 500}, {"http://h/down", 0}};
    for (const Case& c : cases)
    {
        m_Done.calls = 0;
        m_Receiver.Reset();
        m_Client.SetUrl(c.url);
        ASSERT_EQ(m_Client.Post(), 0);
        ASSERT_TRUE(WaitDone()) << c.url;
        EXPECT_TRUE(m_Receiver.HasError()) << c.url;
        EXPECT_EQ(m_Client.GetResponseCode(), c.code) << c.url;
    }
}

TEST_F(WebRequestRestClientTest, AbortOnAFinishedRequestOnlyReleasesIt)
{
    m_Server.Route("http://h/a", ScriptedResponse());
    m_Client.SetUrl("http://h/a");
    ASSERT_EQ(m_Client.Get(), 0);
    ASSERT_TRUE(WaitDone());
    EXPECT_EQ(m_Done.calls.load(), 1);
    m_Client.Abort();
    EXPECT_EQ(m_Client.GetRequest(), nullptr);
    EXPECT_FALSE(m_Client.IsDone());
    EXPECT_EQ(m_Done.calls.load(), 1);
    EXPECT_FALSE(m_Receiver.HasError());
}

TEST_F(WebRequestRestClientTest, WithoutTheWebRequestSystemNoRequestIsMade)
{
    GetWebRequestManager().Shutdown();
    m_Client.SetUrl("http://h/a");
    EXPECT_NE(m_Client.Post(), 0);
    EXPECT_FALSE(m_Client.IsDone());
    GetWebRequestManager().Initialize();
}

TEST(WebRequestRestHandlersTest, UploadReadsInPiecesAndDownloadProgressWithoutLength)
{
    static const char kBytes[] = "0123456789";
    WebRequestUploadHandler* upload = new WebRequestUploadHandler(kBytes, 10);
    char into[16];
    EXPECT_EQ(upload->Read(into, 4, 2), 8u);
    EXPECT_EQ(upload->Read(into, 4, 2), 2u);
    EXPECT_EQ(into[1], '9');
    EXPECT_EQ(upload->Read(into, 4, 2), 0u);
    EXPECT_FLOAT_EQ(upload->GetProgress(), 1.0f);
    upload->Release();
    // The handler outlives the caller's buffer: an aborted upload's transfer may still read after the batch is gone.
    std::string batch = "abcdefgh";
    WebRequestUploadHandler* kept = new WebRequestUploadHandler(batch.data(), batch.size());
    batch.assign(batch.size(), 'x');
    batch.clear();
    batch.shrink_to_fit();
    EXPECT_EQ(kept->Read(into, 1, 8), 8u);
    EXPECT_EQ(std::string(into, 8), "abcdefgh");
    kept->Release();
    WebRequestUploadHandler* empty = new WebRequestUploadHandler(nullptr, 0);
    EXPECT_EQ(empty->Read(into, 1, 1), kUploadReadFailed);
    empty->Release();

    RestDownloader target;
    WebRequestDownloadHandler* download = new WebRequestDownloadHandler(&target);
    download->ReceiveData("abc", 3);
    EXPECT_FLOAT_EQ(download->GetProgress(), 0.5f);
    download->ReceiveContentLength(12);
    EXPECT_FLOAT_EQ(download->GetProgress(), 0.25f);
    download->CompleteContent();
    EXPECT_FLOAT_EQ(download->GetProgress(), 1.0f);
    EXPECT_TRUE(target.IsDone());
    download->Cancel();
    target.Reset();
    download->OnFailure();
    EXPECT_FALSE(target.IsDone());
    download->Release();
}

namespace
{
// A target whose data callback stays inside until told: the transport thread is then between the handler's
// cancelled check and the end of its call.
struct SlowTarget final : RestDownloader
{
    size_t OnReceiveData(const void*, size_t length) override
    {
        inside.store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        calls.fetch_add(1);
        inside.store(false);
        return length;
    }
    std::atomic<bool> inside{false};
    std::atomic<int> calls{0};
};
} // namespace

// Cancelling while the transport's call is inside the target waits for that call to leave, so the client may free
// the target as soon as it has let go; later calls reach nobody.
TEST(WebRequestDownloadHandler, CancelWaitsForACallInsideTheTargetAndLaterCallsReachNobody)
{
    SlowTarget target;
    WebRequestDownloadHandler* handler = new WebRequestDownloadHandler(&target);
    static const char kBytes[] = "abc";
    std::thread transport([&] { handler->ReceiveData(kBytes, 3); });
    while (!target.inside.load())
        std::this_thread::yield();
    handler->Cancel();
    EXPECT_FALSE(target.inside.load()) << "the cancel returned while the call was still inside the target";
    EXPECT_EQ(target.calls.load(), 1);
    transport.join();
    EXPECT_EQ(handler->ReceiveData(kBytes, 3), 0u);
    handler->ReceiveContentLength(10);
    handler->CompleteContent();
    handler->OnFailure();
    EXPECT_EQ(target.calls.load(), 1);
    EXPECT_FALSE(target.IsDone());
    handler->Release();
}

namespace
{
// A target whose every call writes its own plain field, as a real one does: once the handler's Cancel has returned
// the client may free it, so a transport call still inside it, or one that read the mark before the cancel and
// calls after it, races with what the client does to that memory.
struct CountingTarget final : RestDownloader
{
    size_t OnReceiveData(const void*, size_t length) override
    {
        bytes += length;
        entered.store(true, std::memory_order_relaxed);
        return length;
    }
    size_t bytes = 0;
    std::atomic<bool> entered{false};
};
} // namespace

// The transport thread calls the handler without pause while the client cancels and then writes over the target as
// freeing it would. The threads are ordered only through relaxed flags, so nothing but the handler's lock orders the
// target's accesses: the thread sanitizer reports a race if the mark is read, or the target called, outside it.
TEST(WebRequestDownloadHandler, ATargetWrittenOverOnceCancelReturnsIsNeverReachedByTheTransport)
{
    CountingTarget target;
    WebRequestDownloadHandler* handler = new WebRequestDownloadHandler(&target);
    static const char kBytes[] = "abcd";
    std::atomic<int> refused{0};
    std::atomic<bool> stop{false};
    std::thread transport([&] {
        while (!stop.load(std::memory_order_relaxed))
            if (handler->ReceiveData(kBytes, 4) == 0)
                refused.fetch_add(1, std::memory_order_relaxed);
    });
    while (!target.entered.load(std::memory_order_relaxed))
        std::this_thread::yield();
    handler->Cancel();
    const size_t taken = target.bytes;
    target.bytes = 0;
    while (refused.load(std::memory_order_relaxed) < 100)
        std::this_thread::yield();
    stop.store(true, std::memory_order_relaxed);
    transport.join();
    EXPECT_GT(taken, 0u);
    EXPECT_EQ(target.bytes, 0u) << "a call reached the target after the cancel returned";
    EXPECT_EQ(handler->GetReceivedLength(), taken);
    handler->Release();
}
