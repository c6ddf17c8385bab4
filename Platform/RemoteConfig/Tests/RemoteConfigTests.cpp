// The remote-configuration stand-in against a loopback server run here on a free port: defaults, a fetch done on a
// later frame, activation, sources, and refused documents, addresses and answers keeping the values as they were.
#include "Platform/RemoteConfig/RemoteConfig.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
// Answers every connection with the same bytes until stopped; records the last request line.
class LoopbackServer
{
public:
    explicit LoopbackServer(std::string answer) : m_Answer(std::move(answer))
    {
        m_Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        ::listen(m_Socket, 4);
        m_Thread = std::thread([this] {
            for (;;)
            {
                const int peer = ::accept(m_Socket, nullptr, nullptr);
                if (peer < 0 || m_Stopping)
                {
                    if (peer >= 0)
                        ::close(peer);
                    return;
                }
                char buffer[2048];
                const ssize_t got = ::recv(peer, buffer, sizeof(buffer), 0);
                if (got > 0)
                    m_Request = std::string(buffer, static_cast<size_t>(got)).substr(0, std::string(buffer, static_cast<size_t>(got)).find("\r\n"));
                ::send(peer, m_Answer.data(), m_Answer.size(), MSG_NOSIGNAL);
                ::close(peer);
            }
        });
    }
    ~LoopbackServer()
    {
        m_Stopping = true;
        const int poke = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_Port);
        ::connect(poke, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::close(poke);
        m_Thread.join();
        ::close(m_Socket);
    }
    std::string Address(const std::string& path = "/config") const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    const std::string& Request() const { return m_Request; }

private:
    std::string m_Answer;
    int m_Socket = -1;
    uint16_t m_Port = 0;
    std::atomic<bool> m_Stopping{false};
    std::string m_Request;
    std::thread m_Thread;
};

std::string Http(const std::string& body, const std::string& status = "200 OK")
{
    return "HTTP/1.0 " + status + "\r\nContent-Type: application/json\r\n\r\n" + body;
}

class RemoteConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmo-remote-XXXXXX";
        folder = mkdtemp(pattern);
        defaults = folder + "/RemoteConfigDefaults.json";
        std::ofstream(defaults) << R"({"hint_delay": 3, "title": "Hex", "ads": true, "speed": 0.5})";
    }
    void TearDown() override
    {
        remote_config::Configure({});
        std::system(("rm -rf " + folder).c_str());
    }
    // Frames until the task is done; the count of frames it took.
    static int32_t FramesUntilDone(const std::shared_ptr<const remote_config::FetchTask>& task)
    {
        remote_config::WaitForFetches();
        int32_t frames = 0;
        while (!task->IsDone() && frames < 10)
        {
            remote_config::Update();
            ++frames;
        }
        return frames;
    }
    std::string folder;
    std::string defaults;
};

TEST_F(RemoteConfigTest, DefaultsThenAFetchedValueOnceActivated)
{
    LoopbackServer server(Http(R"({"hint_delay": 7, "title": "Remote"})"));
    ASSERT_TRUE(remote_config::Configure({defaults, server.Address()}));
    EXPECT_EQ(remote_config::GetValue("hint_delay").AsLong(), 3);
    EXPECT_EQ(remote_config::GetValue("hint_delay").source, remote_config::ValueSource::kDefault);
    EXPECT_TRUE(remote_config::GetValue("ads").AsBool());
    EXPECT_DOUBLE_EQ(remote_config::GetValue("speed").AsDouble(), 0.5);
    EXPECT_EQ(remote_config::GetValue("unknown").source, remote_config::ValueSource::kNone);
    EXPECT_EQ(remote_config::GetValue("unknown").text, "");

    auto task = remote_config::Fetch();
    EXPECT_FALSE(task->IsDone()) << "done on a later frame, never inside the call";
    EXPECT_EQ(FramesUntilDone(task), 1);
    EXPECT_TRUE(task->Succeeded());
    EXPECT_EQ(server.Request(), "GET /config HTTP/1.0");
    EXPECT_EQ(remote_config::GetValue("hint_delay").AsLong(), 3) << "fetched values wait for the activation";
    EXPECT_TRUE(remote_config::Activate());
    EXPECT_EQ(remote_config::GetValue("hint_delay").AsLong(), 7);
    EXPECT_EQ(remote_config::GetValue("hint_delay").source, remote_config::ValueSource::kRemote);
    EXPECT_EQ(remote_config::GetValue("title").text, "Remote");
    EXPECT_EQ(remote_config::GetValue("speed").source, remote_config::ValueSource::kDefault);
    EXPECT_FALSE(remote_config::Activate()) << "nothing new fetched";
}

TEST_F(RemoteConfigTest, RefusedAnswersAndAddressesFailTheFetchAndKeepTheValues)
{
    const std::string answers[] = {Http("{\"a\": 1", "200 OK"), Http(R"({"a": [1]})"), Http(R"([1, 2])"), Http(R"({"a": 1})", "404 Not Found"),
                                   "garbage", Http("{\"a\": \"\xff\"}")};
    for (const std::string& answer : answers)
    {
        LoopbackServer server(answer);
        ASSERT_TRUE(remote_config::Configure({defaults, server.Address()}));
        auto task = remote_config::Fetch();
        EXPECT_EQ(FramesUntilDone(task), 1);
        EXPECT_FALSE(task->Succeeded()) << answer;
        EXPECT_FALSE(remote_config::Activate());
        EXPECT_EQ(remote_config::GetValue("hint_delay").AsLong(), 3);
    }
    for (const std::string address : {"", "http://example.com:80/config", "https://127.0.0.1:9/x", "http://127.0.0.1:0/x", "http://127.0.0.1:99999/",
                                      "http://127.0.0.1:80/a b", "http://10.0.0.1:80/"})
    {
        ASSERT_TRUE(remote_config::Configure({defaults, address}));
        auto task = remote_config::Fetch();
        EXPECT_FALSE(task->IsDone());
        remote_config::Update();
        EXPECT_TRUE(task->IsDone()) << address;
        EXPECT_FALSE(task->Succeeded()) << address;
        EXPECT_EQ(remote_config::GetValue("title").text, "Hex");
    }
}

TEST_F(RemoteConfigTest, AMalformedDefaultsDocumentIsRefused)
{
    for (const std::string text : {"{", "[]", "{\"a\": null}", "{\"a\": {\"b\": 1}}", ""})
    {
        std::ofstream(defaults, std::ios::trunc) << text;
        EXPECT_FALSE(remote_config::Configure({defaults, ""})) << text;
        EXPECT_EQ(remote_config::GetValue("a").source, remote_config::ValueSource::kNone);
    }
    EXPECT_FALSE(remote_config::Configure({folder + "/missing.json", ""}));
}
} // namespace
