#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include "Platform/URLConnection/URLConnection.h"

extern char** environ;

namespace
{
// Keeps the body and the failure of one transfer.
class Collector final : public url_connection::URLConnectionClient
{
public:
    void DidReceiveResponse(const url_connection::URLResponse& response) override { status = response.status; }
    void DidReceiveData(const void* bytes, size_t length) override { body.append(static_cast<const char*>(bytes), length); }
    void DidSendBodyData(uint64_t) override {}
    void DidFail(int64_t code, const std::string&) override { failure = code; }
    void DidFinish() override { finished = true; }
    int64_t status = 0, failure = 0;
    bool finished = false;
    std::string body;
};

uint16_t FreePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

bool Accepts(uint16_t port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(s);
    return ok;
}

// A certificate authority and a server certificate for 127.0.0.1, made by the openssl tool, and its test server
// serving the folder's files over TLS on a loopback port.
class TlsServer
{
public:
    TlsServer()
    {
        m_Folder = testing::TempDir() + "/tls-" + std::to_string(getpid());
        const std::string f = m_Folder;
        const std::string script =
            "set -e; mkdir -p " + f + "; cd " + f + ";"
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=VelmoTestCA -keyout ca.key -out ca.pem 2>/dev/null;"
            "openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout server.key -out server.csr 2>/dev/null;"
            "printf 'subjectAltName=IP:127.0.0.1\\n' > san.ext;"
            "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile san.ext -out server.pem 2>/dev/null;"
            "printf 'over tls' > hello.txt";
        m_Made = std::system(script.c_str()) == 0;
        if (!m_Made)
            return;
        m_Port = FreePort();
        const std::string accept = "127.0.0.1:" + std::to_string(m_Port);
        const std::string cert = f + "/server.pem", key = f + "/server.key";
        const char* argv[] = {"openssl", "s_server", "-quiet", "-accept", accept.c_str(), "-cert", cert.c_str(), "-key", key.c_str(), "-WWW", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, f.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        m_Made = posix_spawnp(&m_Pid, "openssl", &actions, nullptr, const_cast<char**>(argv), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_Made && !Accepts(m_Port) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~TlsServer()
    {
        if (m_Pid > 0)
        {
            ::kill(m_Pid, SIGTERM);
            ::waitpid(m_Pid, nullptr, 0);
        }
        std::system(("rm -rf " + m_Folder).c_str());
    }
    bool Made() const { return m_Made; }
    std::string CaFile() const { return m_Folder + "/ca.pem"; }
    std::string Address(const std::string& file) const { return "https://127.0.0.1:" + std::to_string(m_Port) + "/" + file; }

private:
    std::string m_Folder;
    bool m_Made = false;
    uint16_t m_Port = 0;
    pid_t m_Pid = -1;
};

Collector Fetch(const std::string& url)
{
    Collector collector;
    url_connection::URLRequest request;
    request.url = url;
    url_connection::URLConnection connection(request, &collector);
    connection.Start();
    connection.Wait();
    return collector;
}

TEST(TlsConnection, TrustsOnlyTheTestAuthorityItIsGiven)
{
    TlsServer server;
    ASSERT_TRUE(server.Made());

    const Collector untrusted = Fetch(server.Address("hello.txt"));
    EXPECT_EQ(untrusted.failure, -1202);
    EXPECT_TRUE(untrusted.body.empty());

    url_connection::URLConnectionSettings settings;
    settings.trustedCaFile = server.CaFile();
    url_connection::SetURLConnectionSettings(settings);
    const Collector trusted = Fetch(server.Address("hello.txt"));
    url_connection::SetURLConnectionSettings(url_connection::URLConnectionSettings());
    EXPECT_EQ(trusted.failure, 0);
    EXPECT_TRUE(trusted.finished);
    EXPECT_EQ(trusted.status, 200);
    EXPECT_EQ(trusted.body, "over tls");
}
} // namespace
