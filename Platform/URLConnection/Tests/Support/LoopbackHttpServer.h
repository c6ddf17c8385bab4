// A loopback HTTP/1.1 server for tests, in the test's process: 127.0.0.1 on a free port, one thread, one
// connection at a time, each answered from a table of scripted routes (status, headers, body, chunked bodies,
// a delay, silence, closing after n bytes, or raw bytes) and closed; every request is recorded. It serves at
// most kMaxConnections connections and stops by itself after kMaxRunSeconds.
#pragma once

#include <arpa/inet.h>
#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace loopback_http
{
// The script for one answer. The defaults give a 200 with an empty body and a Content-Length of 0.
struct Route
{
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool chunked = false;
    bool sendLength = true;    // a Content-Length header for unchunked bodies
    int delayMs = 0;           // before the answer
    int silentMs = 0;          // after the headers, before the body
    // Counts head and body together: with a head of 80 bytes, a value of 100 lets 20 body bytes
    // through. Negative means no limit, and 0 closes without sending anything.
    long closeAfter = -1;      // bytes of the answer sent before the connection is closed
    std::string raw;           // sent verbatim in place of the composed answer
};

struct Request
{
    std::string method, target, version, body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Names compare without regard to case and the first match wins. An absent header and an empty
    // one both give an empty string; HasHeader tells them apart.
    std::string Header(const std::string& name) const
    {
        for (const auto& header : headers)
            if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
                return header.second;
        return std::string();
    }
    bool HasHeader(const std::string& name) const
    {
        for (const auto& header : headers)
            if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
                return true;
        return false;
    }
};

class Server
{
public:
    static constexpr int kMaxConnections = 2000;
    static constexpr int kMaxRunSeconds = 300;

    // The port is left at 0 so that the system picks a free one, and getsockname reads back which.
    // The socket is listening before the constructor returns, so a client may connect at once,
    // even if the thread has not yet run.
    Server()
    {
        m_Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        ::listen(m_Socket, 16);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~Server()
    {
        // The flag ends the waits in the serving thread; the socket is closed only after the join,
        // since that thread still polls it.
        m_Stopping = true;
        m_Thread.join();
        ::close(m_Socket);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // May be called while the server runs. An answer already under way keeps the route it picked,
    // because the map entry is replaced, not changed.
    void SetRoute(const std::string& target, const Route& route)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Routes[target] = std::make_shared<const Route>(route);
    }
    std::string Address(const std::string& target) const { return "http://127.0.0.1:" + std::to_string(m_Port) + target; }
    uint16_t Port() const { return m_Port; }
    // Returns a copy, so the caller can go through it while further requests are recorded.
    std::vector<Request> Requests() const
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return m_Requests;
    }
    size_t RequestCount() const
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return m_Requests.size();
    }

private:
    void Serve()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kMaxRunSeconds);
        for (int served = 0; served < kMaxConnections && !m_Stopping && std::chrono::steady_clock::now() < end;)
        {
            pollfd wait{m_Socket, POLLIN, 0};
            // The short timeout lets the loop notice a stop or the end of its run time within
            // about 20 ms when no client comes. Only accepted connections count towards the limit.
            if (::poll(&wait, 1, 20) <= 0)
                continue;
            const int peer = ::accept4(m_Socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0)
                continue;
            ++served;
            Answer(peer);
            ::close(peer);
        }
    }

    // Reads one request: its head, then as many body bytes as Content-Length says.
    bool ReadRequest(int peer, Request& request)
    {
        std::string data;
        size_t headEnd = std::string::npos;
        // One deadline covers the whole request, head and body, so a client that trickles bytes
        // cannot hold the thread for longer.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((headEnd = data.find("\r\n\r\n")) == std::string::npos)
            if (!Receive(peer, data, deadline) || data.size() > (1u << 20))
                return false;
        const std::string head = data.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        // The target lies between the first and last space: in "GET /a HTTP/1.1" these are at 3
        // and 6, which gives two characters from position 4. A line with fewer than two spaces is
        // rejected.
        const size_t a = first.find(' '), b = first.rfind(' ');
        if (a == std::string::npos || b == a)
            return false;
        request.method = first.substr(0, a);
        request.target = first.substr(a + 1, b - a - 1);
        request.version = first.substr(b + 1);
        // lineEnd is the end of the previous line, so the first pass starts just after the request
        // line. The last header has no line break within head, and npos then ends the loop.
        while (lineEnd != std::string::npos)
        {
            const size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            size_t value = colon + 1;
            while (value < line.size() && line[value] == ' ')
                ++value;
            request.headers.emplace_back(line.substr(0, colon), line.substr(value));
        }
        const size_t length = request.HasHeader("Content-Length") ? std::stoul(request.Header("Content-Length")) : 0;
        // Bytes received along with the head already belong to the body; the 4 skips the blank
        // line's separator.
        request.body = data.substr(headEnd + 4);
        while (request.body.size() < length)
            if (!Receive(peer, request.body, deadline))
                return false;
        return true;
    }

    // Appends whatever one recv delivers. False means that the peer closed, an error occurred, the
    // deadline passed or the server is stopping.
    bool Receive(int peer, std::string& into, std::chrono::steady_clock::time_point deadline)
    {
        while (!m_Stopping && std::chrono::steady_clock::now() < deadline)
        {
            pollfd wait{peer, POLLIN, 0};
            if (::poll(&wait, 1, 20) <= 0)
                continue;
            char buffer[16384];
            const ssize_t got = ::recv(peer, buffer, sizeof(buffer), 0);
            if (got <= 0)
                return false;
            into.append(buffer, static_cast<size_t>(got));
            return true;
        }
        return false;
    }

    // Sleeps in short steps so that a long scripted delay does not hold up the destructor.
    void Pause(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!m_Stopping && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    void Answer(int peer)
    {
        Request request;
        if (!ReadRequest(peer, request))
            return;
        std::shared_ptr<const Route> chosen;
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            // Recorded before the answer is sent, so a client that has its answer will find its
            // request in Requests(). Requests without a route are recorded too.
            m_Requests.push_back(request);
            // The query is dropped for the lookup, so a route set for "/a" also answers "/a?x=1";
            // the recorded request keeps the full target.
            const std::string path = request.target.substr(0, request.target.find('?'));
            const auto found = m_Routes.find(path);
            if (found == m_Routes.end())
            {
                Route missing;
                missing.status = 404;
                missing.reason = "Not Found";
                missing.body = "no route";
                chosen = std::make_shared<const Route>(missing);
            }
            else
                chosen = found->second;
        }
        // The lock is already released here, so delays and slow sends do not block SetRoute or
        // Requests; chosen keeps the route alive.
        const Route& route = *chosen;
        Pause(route.delayMs);
        std::string head, chunks;
        const std::string* body = &chunks;
        // Raw bytes go out as the head, and body still points at the empty chunks, so nothing
        // follows them.
        if (!route.raw.empty())
            head = route.raw;
        else
        {
            head = "HTTP/1.1 " + std::to_string(route.status) + " " + route.reason + "\r\n";
            for (const auto& header : route.headers)
                head += header.first + ": " + header.second + "\r\n";
            if (route.chunked)
            {
                head += "Transfer-Encoding: chunked\r\n";
                // Pieces of at most 100 bytes with their size in hexadecimal: a body of 250 bytes
                // goes out as 64, 64 and 32, then the closing chunk of size 0.
                for (size_t at = 0; at < route.body.size(); at += 100)
                {
                    const std::string piece = route.body.substr(at, 100);
                    char size[32];
                    snprintf(size, sizeof(size), "%zx\r\n", piece.size());
                    chunks += size + piece + "\r\n";
                }
                chunks += "0\r\n\r\n";
            }
            else
            {
                if (route.sendLength)
                    head += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
                body = &route.body;
            }
            head += "Connection: close\r\n\r\n";
        }
        const std::string nothing;
        // A HEAD answer keeps its headers, Content-Length included, but carries no body.
        if (request.method == "HEAD")
            body = &nothing;
        // npos stands for no limit. Both Send calls share this budget, so the cut may fall in the
        // head or in the body.
        size_t budget = route.closeAfter < 0 ? std::string::npos : static_cast<size_t>(route.closeAfter);
        Send(peer, head, budget);
        Pause(route.silentMs);
        Send(peer, *body, budget);
    }

    // Repeats because send may take only part of the bytes. What was sent comes off the budget,
    // unless that is unlimited.
    void Send(int peer, const std::string& bytes, size_t& budget)
    {
        size_t sent = 0;
        const size_t limit = std::min(bytes.size(), budget);
        while (sent < limit && !m_Stopping)
        {
            // MSG_NOSIGNAL makes a closed peer an error result; otherwise SIGPIPE could end the
            // test process.
            const ssize_t n = ::send(peer, bytes.data() + sent, limit - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
        if (budget != std::string::npos)
            budget -= sent;
    }

    int m_Socket = -1;
    uint16_t m_Port = 0;
    // Atomic because the serving thread reads it without taking m_Lock.
    std::atomic<bool> m_Stopping{false};
    // Guards m_Routes and m_Requests, which the test's threads and the serving thread share.
    mutable std::mutex m_Lock;
    std::map<std::string, std::shared_ptr<const Route>> m_Routes;  // shared, so a large body is not copied per answer
    std::vector<Request> m_Requests;
    std::thread m_Thread;
};
} // namespace loopback_http
