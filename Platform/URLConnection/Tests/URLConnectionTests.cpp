#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#include "Platform/URLConnection/ConnectionQueue.h"
#include "Platform/URLConnection/Tests/Support/LoopbackHttpServer.h"
#include "Platform/URLConnection/URLConnection.h"

namespace
{
using url_connection::URLConnection;
using url_connection::URLRequest;
using url_connection::URLResponse;

// Records the callbacks in the order they came.
class RecordingClient final : public url_connection::URLConnectionClient
{
public:
    void DidReceiveResponse(const URLResponse& response) override
    {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back("response " + std::to_string(response.status));
        responses.push_back(response);
    }
    void DidReceiveData(const void* bytes, size_t length) override
    {
        std::lock_guard<std::mutex> guard(lock);
        if (events.empty() || events.back() != "data")
            events.push_back("data");
        body.append(static_cast<const char*>(bytes), length);
    }
    void DidSendBodyData(uint64_t total) override { sent = total; }
    void DidFail(int64_t code, const std::string& description) override
    {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back("fail " + std::to_string(code));
        failure = description;
    }
    void DidFinish() override
    {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back("finish");
    }

    std::mutex lock;
    std::vector<std::string> events;
    std::vector<URLResponse> responses;
    std::string body, failure;
    uint64_t sent = 0;
};

std::string Get(const URLResponse& response, const std::string& name)
{
    for (const auto& header : response.headers)
        if (header.first == name)
            return header.second;
    return std::string();
}

void RequestTransfer(URLRequest request, RecordingClient& client)
{
    URLConnection connection(std::move(request), &client);
    connection.Start();
    connection.Wait();
}

URLRequest Request(const std::string& url, const std::string& method = "GET")
{
    URLRequest request;
    request.url = url;
    request.method = method;
    return request;
}

loopback_http::Route Answer(int status, const std::string& body, std::vector<std::pair<std::string, std::string>> headers = {})
{
    loopback_http::Route route;
    route.status = status;
    route.reason = status == 200 ? "OK" : status == 302 ? "Found" : status == 404 ? "Not Found" : "Status";
    route.body = body;
    route.headers = std::move(headers);
    return route;
}

class URLConnectionTest : public ::testing::Test
{
protected:
    void TearDown() override { url_connection::SetURLConnectionSettings(url_connection::URLConnectionSettings()); }
    loopback_http::Server m_Server;
};

TEST_F(URLConnectionTest, AGetDeliversTheResponseBeforeItsBody)
{
    m_Server.SetRoute("/a", Answer(200, std::string(1000, 'x'), {{"Content-Type", "text/plain"}}));
    RecordingClient client;
    URLRequest request = Request(m_Server.Address("/a?q=1"));
    request.headers = {{"X-Velmo-Version", "2017.1.1f1"}, {"Accept", "*/*"}};
    RequestTransfer(request, client);
    const std::vector<std::string> expected = {"response 200", "data", "finish"};
    EXPECT_EQ(client.events, expected);
    ASSERT_EQ(client.responses.size(), 1u);
    EXPECT_EQ(client.responses[0].expectedLength, 1000);
    EXPECT_EQ(client.responses[0].reason, "OK");
    EXPECT_EQ(Get(client.responses[0], "Content-Type"), "text/plain");
    EXPECT_EQ(client.body.size(), 1000u);
    const std::vector<loopback_http::Request> seen = m_Server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, "/a?q=1");
    EXPECT_EQ(seen[0].Header("X-Velmo-Version"), "2017.1.1f1");
}

TEST_F(URLConnectionTest, ARedirectIsReportedNotFollowed)
{
    m_Server.SetRoute("/moved", Answer(302, "moved body", {{"Location", m_Server.Address("/target")}}));
    m_Server.SetRoute("/target", Answer(200, "target"));
    RecordingClient client;
    RequestTransfer(Request(m_Server.Address("/moved")), client);
    const std::vector<std::string> expected = {"response 302", "finish"};
    EXPECT_EQ(client.events, expected);
    EXPECT_EQ(Get(client.responses[0], "Location"), m_Server.Address("/target"));
    EXPECT_EQ(m_Server.RequestCount(), 1u);
}

TEST_F(URLConnectionTest, AnErrorStatusKeepsItsBody)
{
    m_Server.SetRoute("/missing", Answer(404, "not here"));
    RecordingClient client;
    RequestTransfer(Request(m_Server.Address("/missing")), client);
    const std::vector<std::string> expected = {"response 404", "data", "finish"};
    EXPECT_EQ(client.events, expected);
    EXPECT_EQ(client.body, "not here");
}

TEST_F(URLConnectionTest, VerbsAndBodiesAreSentAsGiven)
{
    m_Server.SetRoute("/v", Answer(200, "ok"));
    const std::pair<const char*, const char*> cases[] = {{"POST", "a=1&b=x+y"}, {"PUT", "{}"}, {"PATCH", "p"}, {"PURGE", ""}, {"POST", ""}, {"HEAD", ""}};
    for (const auto& c : cases)
    {
        RecordingClient client;
        URLRequest request = Request(m_Server.Address("/v"), c.first);
        request.body.assign(c.second, c.second + strlen(c.second));
        RequestTransfer(request, client);
        const loopback_http::Request seen = m_Server.Requests().back();
        EXPECT_EQ(seen.method, c.first);
        EXPECT_EQ(seen.body, c.second) << c.first;
        if (std::string(c.first) != "HEAD")
        {
            EXPECT_EQ(seen.Header("Content-Length"), std::to_string(strlen(c.second))) << c.first;
        }
        EXPECT_EQ(client.events.back(), "finish") << c.first;
    }
}

TEST_F(URLConnectionTest, CancelStopsASilentServer)
{
    loopback_http::Route silent = Answer(200, "late");
    silent.silentMs = 5000;
    m_Server.SetRoute("/silent", silent);
    RecordingClient client;
    URLConnection connection(Request(m_Server.Address("/silent")), &client);
    connection.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    std::thread([&connection] { connection.Cancel(); }).join();
    connection.Wait();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(client.events.back(), "fail -999");
}

TEST_F(URLConnectionTest, ACancelBeforeTheStartContactsNoOne)
{
    RecordingClient client;
    URLConnection connection(Request(m_Server.Address("/a")), &client);
    connection.Cancel();
    connection.Start();
    connection.Wait();
    EXPECT_EQ(client.events, std::vector<std::string>{"fail -999"});
    EXPECT_EQ(m_Server.RequestCount(), 0u);
}

// A server that accepts and then says nothing must not hold a worker for ever.
TEST_F(URLConnectionTest, AStalledTransferTimesOut)
{
    url_connection::URLConnectionSettings settings;
    settings.stallSeconds = 1;
    url_connection::SetURLConnectionSettings(settings);
    loopback_http::Route silent = Answer(200, "late");
    silent.silentMs = 4000;
    m_Server.SetRoute("/stall", silent);
    RecordingClient client;
    RequestTransfer(Request(m_Server.Address("/stall")), client);
    EXPECT_EQ(client.events.back(), "fail -1001");
}

// Names under ".invalid" are answered without a name server, so no test asks beyond the machine.
TEST_F(URLConnectionTest, AnInvalidHostIsNotFound)
{
    for (const char* url : {"http://no-such-host.invalid/x", "https://A.B.INVALID./x", "http://invalid:80/"})
    {
        RecordingClient client;
        const auto start = std::chrono::steady_clock::now();
        RequestTransfer(Request(url), client);
        EXPECT_EQ(client.events, std::vector<std::string>{"fail -1003"}) << url;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << url;
    }
}

TEST_F(URLConnectionTest, AFileUrlAnswersTwoHundredWithoutHeaders)
{
    const std::string path = testing::TempDir() + "/url-connection-file-" + std::to_string(getpid()) + ".txt";
    std::ofstream(path) << "file body";
    RecordingClient client;
    RequestTransfer(Request("file://" + path), client);
    ASSERT_EQ(client.responses.size(), 1u);
    EXPECT_EQ(client.responses[0].status, 200);
    EXPECT_FALSE(client.responses[0].isHttp);
    EXPECT_TRUE(client.responses[0].headers.empty());
    EXPECT_EQ(client.body, "file body");
    EXPECT_EQ(client.events.back(), "finish");
    std::remove(path.c_str());

    RecordingClient missing;
    RequestTransfer(Request("file:///no/such/file"), missing);
    EXPECT_EQ(missing.events.back(), "fail -1100");
}

TEST_F(URLConnectionTest, OnlyWebAndFileSchemesAreSpoken)
{
    RecordingClient client;
    RequestTransfer(Request("ftp://127.0.0.1:" + std::to_string(m_Server.Port()) + "/x"), client);
    EXPECT_EQ(client.events, std::vector<std::string>{"fail -1002"});
}

TEST_F(URLConnectionTest, CredentialsAreLeftOutOfThePlainRequest)
{
    m_Server.SetRoute("/private", Answer(200, "ok"));
    RecordingClient client;
    const std::string url = "http://user:secret@127.0.0.1:" + std::to_string(m_Server.Port()) + "/private?keep=1";
    RequestTransfer(Request(url), client);
    const loopback_http::Request seen = m_Server.Requests().back();
    EXPECT_FALSE(seen.HasHeader("Authorization"));
    EXPECT_EQ(seen.target, "/private?keep=1");

    std::string user, password;
    EXPECT_EQ(url_connection::SplitUrlCredentials("https://a%40b:p%3Aw@h.test/x?y=1#z", &user, &password), "https://h.test/x?y=1#z");
    EXPECT_EQ(user, "a@b");
    EXPECT_EQ(password, "p:w");
}

// Answers a client must survive: each ends in a failure or a bounded answer, never a crash or a runaway buffer.
TEST_F(URLConnectionTest, BadAnswersEndWithAnErrorCode)
{
    std::string manyHeaders = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 10000; ++i)
        manyHeaders += "X-Header-" + std::to_string(i) + ": value\r\n";
    manyHeaders += "Content-Length: 0\r\n\r\n";
    struct Case
    {
        const char* name;
        std::string raw;
        long closeAfter;
        int64_t expected; // 0: the transfer may finish
    };
    const Case cases[] = {
        {"garbage", "GARBAGE 12 nothing\r\n\r\n", -1, -1002},
        {"no-colon", "HTTP/1.1 200 OK\r\nNoColonHere\r\nContent-Length: 2\r\n\r\nok", -1, -1011},
        {"many-headers", manyHeaders, -1, -1103},
        {"chunk-overflow", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffffffff\r\nabc\r\n", -1, -1005},
        {"cut", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789", 30, -1005},
        {"huge-length", "HTTP/1.1 200 OK\r\nContent-Length: 4294967296\r\n\r\n0123456789", -1, -1005},
        {"empty", "", 0, -1011},
    };
    for (const Case& c : cases)
    {
        loopback_http::Route route;
        route.raw = c.raw.empty() ? std::string(" ") : c.raw;
        route.closeAfter = c.closeAfter;
        m_Server.SetRoute(std::string("/") + c.name, route);
        RecordingClient client;
        RequestTransfer(Request(m_Server.Address(std::string("/") + c.name)), client);
        ASSERT_FALSE(client.events.empty()) << c.name;
        if (c.expected == 0)
            EXPECT_EQ(client.events.back(), "finish") << c.name;
        else
            EXPECT_EQ(client.events.back(), "fail " + std::to_string(c.expected)) << c.name;
        EXPECT_LE(client.body.size(), 100u) << c.name;
    }
}

TEST(ConnectionQueue, RunsWorkOnBoundedThreads)
{
    url_connection::ConnectionQueue queue("TestQueue", 2);
    std::atomic<int> done{0};
    for (int i = 0; i < 10; ++i)
        queue.Enqueue([&done] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            done.fetch_add(1);
        });
    while (done.load() < 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_LE(queue.GetThreadCount(), 2);
}
} // namespace
