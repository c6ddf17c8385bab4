// A loopback HTTP server for the remote-configuration tests, run in the test's process on a free port.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace remote_config_tests
{
// Answers every connection with the same bytes until stopped; records the last request line.
class LoopbackServer
{
public:
    // The socket is already listening when the constructor returns, so a client may connect at
    // once; the system queues it until the thread accepts.
    explicit LoopbackServer(std::string answer) : m_Answer(std::move(answer))
    {
        m_Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one, which getsockname then reads back for Address.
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
                // The flag is looked at after accept, so the connection made by the destructor is
                // closed without an answer and ends the loop.
                if (peer < 0 || m_Stopping)
                {
                    if (peer >= 0)
                        ::close(peer);
                    return;
                }
                char buffer[2048];
                const ssize_t got = ::recv(peer, buffer, sizeof(buffer), 0);
                if (got > 0)
                {
                    const std::string received(buffer, static_cast<size_t>(got));
                    std::lock_guard<std::mutex> guard(m_Lock);
                    // Only the text before the first line break is kept, or all of it if there is
                    // none.
                    m_Request = received.substr(0, received.find("\r\n"));
                }
                ::send(peer, m_Answer.data(), m_Answer.size(), MSG_NOSIGNAL);
                ::close(peer);
            }
        });
    }
    ~LoopbackServer()
    {
        // Set before the connection below, which exists only to wake the thread out of accept. The
        // other order could let the thread treat it as a normal client and wait again. The
        // listening socket is closed only after the join, since the thread uses it.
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
    std::string Request() const
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return m_Request;
    }

private:
    std::string m_Answer;
    int m_Socket = -1;
    uint16_t m_Port = 0;
    std::atomic<bool> m_Stopping{false};
    mutable std::mutex m_Lock;
    std::string m_Request;
    std::thread m_Thread;
};

// There is no Content-Length: the body ends where the server closes the connection.
inline std::string Http(const std::string& body, const std::string& status = "200 OK")
{
    return "HTTP/1.0 " + status + "\r\nContent-Type: application/json\r\n\r\n" + body;
}
} // namespace remote_config_tests
