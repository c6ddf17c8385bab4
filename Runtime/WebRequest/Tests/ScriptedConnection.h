// A stand-in for the shell's platform connection: answers each URL from a table of scripted responses on the
// calling worker, the way the shell's delegate reports them (HTTP error first, then the response with its
// header text, then the body in chunks; a redirect stops after its response), and records every request.
#pragma once
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/WebRequest/HeaderHelper.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/TransportiPhone.h"

namespace web_request_tests
{
// What one URL answers. A failure other than 0 takes the place of everything else, and a redirect
// status stops before hang and body are looked at.
struct ScriptedResponse
{
    int64_t status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    size_t chunk = 0;         // 0: the body in one piece
    // When false, the transport is told a length of 0 although the body still follows.
    bool announceLength = true;
    bool hang = false;        // blocks until cancelled
    int64_t failure = 0;      // a platform error code reported instead of a response
};

struct RecordedRequest
{
    std::string verb, url, body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Returns the first header whose name matches exactly, case included, or empty text.
    std::string Header(const std::string& name) const
    {
        for (const auto& header : headers)
            if (header.first == name)
                return header.second;
        return std::string();
    }
};

// Only one instance may be in use at a time, as the static operations find it through s_Current.
// The route table has no lock and Start keeps a reference into it, so add the routes before any
// request runs.
class ScriptedConnections
{
public:
    ScriptedConnections();
    ~ScriptedConnections();
    void Route(const std::string& url, const ScriptedResponse& response) { m_Routes[url] = response; }
    std::vector<RecordedRequest> Requests() const;
    int ConnectionsMade() const { return m_Made.load(); }
    // Waits until a hanging response has been reached.
    void WaitForHang();

    // The lock guards ended and cancelled, and wake reports a change to either one.
    struct Connection
    {
        ScriptedConnections* owner;
        TransportiPhone* transport;
        RecordedRequest request;
        std::mutex lock;
        std::condition_variable wake;
        bool ended = false;
        bool cancelled = false;
    };

private:
    // These are static because the operations table holds their addresses and passes them no
    // object.
    static WebConnectionDelegate* Create(TransportiPhone* transport, const char* verb, const HeaderHelper* headers, const char* url);
    static void Start(WebConnectionDelegate* connection, const uint8_t* body, size_t length, uint64_t timeoutSeconds);
    static void Wait(WebConnectionDelegate* connection);
    static void Cancel(WebConnectionDelegate* connection);
    static void Destroy(WebConnectionDelegate* connection);
    static inline ScriptedConnections* s_Current = nullptr;

    std::map<std::string, ScriptedResponse> m_Routes;
    mutable std::mutex m_Lock;
    std::vector<RecordedRequest> m_Requests;
    // Counts every connection created and never goes down, unlike m_Live.
    std::atomic<int> m_Made{0};
    // Connections not yet destroyed: a request's worker may still be closing one when a test ends.
    std::atomic<int> m_Live{0};
    std::mutex m_HangLock;
    std::condition_variable m_HangReached;
    // Guarded by m_HangLock and never reset, so once one response has hung, later calls of
    // WaitForHang return at once.
    bool m_Hanging = false;
};

inline ScriptedConnections::ScriptedConnections()
{
    // Set before the table is installed, since Create uses it without a null test.
    s_Current = this;
    WebConnectionOperations operations;
    operations.create = &Create;
    operations.start = &Start;
    operations.wait = &Wait;
    operations.cancel = &Cancel;
    operations.destroy = &Destroy;
    SetWebConnectionOperations(operations);
}

inline ScriptedConnections::~ScriptedConnections()
{
    // The table's functions and this object must outlive every connection a worker still holds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline keeps a connection that is never destroyed from blocking the test run forever.
    while (m_Live.load() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    SetWebConnectionOperations(WebConnectionOperations());
    s_Current = nullptr;
}

inline std::vector<RecordedRequest> ScriptedConnections::Requests() const
{
    // The copy is made under the lock, as workers may be adding requests meanwhile.
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Requests;
}

inline void ScriptedConnections::WaitForHang()
{
    std::unique_lock<std::mutex> guard(m_HangLock);
    // The condition is tested before sleeping, so a hang reached before this call is not missed.
    m_HangReached.wait(guard, [this] { return m_Hanging; });
}

inline WebConnectionDelegate* ScriptedConnections::Create(TransportiPhone* transport, const char* verb, const HeaderHelper* headers, const char* url)
{
    Connection* connection = new Connection();
    // The owner is remembered so that Destroy can count down without going through s_Current.
    connection->owner = s_Current;
    connection->transport = transport;
    connection->request.verb = verb;
    connection->request.url = url;
    for (size_t i = 0; headers != nullptr && i < headers->Count(); ++i)
        connection->request.headers.emplace_back(headers->At(i).name.c_str(), headers->At(i).value.c_str());
    s_Current->m_Made.fetch_add(1);
    s_Current->m_Live.fetch_add(1);
    // The delegate type serves only as an opaque handle here; the other operations cast it back to
    // Connection.
    return reinterpret_cast<WebConnectionDelegate*>(connection);
}

// Plays the whole response on the calling thread, so the transport's callbacks run before it
// returns. The timeout is ignored.
inline void ScriptedConnections::Start(WebConnectionDelegate* handle, const uint8_t* body, size_t length, uint64_t)
{
    Connection& connection = *reinterpret_cast<Connection*>(handle);
    connection.request.body.assign(reinterpret_cast<const char*>(body), length);
    ScriptedConnections& self = *s_Current;
    {
        // Recorded before anything else is decided, so cancelled and unrouted requests appear in
        // Requests as well.
        std::lock_guard<std::mutex> guard(self.m_Lock);
        self.m_Requests.push_back(connection.request);
    }
    TransportiPhone& transport = *connection.transport;
    // Called after the last transport callback, because it lets Wait return. The flag changes
    // under the lock so that a waiter cannot miss it.
    auto end = [&connection] {
        std::lock_guard<std::mutex> guard(connection.lock);
        connection.ended = true;
        connection.wake.notify_all();
    };
    {
        std::lock_guard<std::mutex> guard(connection.lock);
        // A connection cancelled before its start makes no callback at all. No wake is needed,
        // since Wait also accepts cancelled.
        if (connection.cancelled)
        {
            connection.ended = true;
            return;
        }
    }
    const auto route = self.m_Routes.find(connection.request.url);
    if (route == self.m_Routes.end())
    {
        // An unknown URL behaves like an unknown host; MapPlatformError turns -1003 into
        // kWebErrorCannotResolveHost.
        transport.OnFailure(-1003, "A server with the specified hostname could not be found.");
        transport.OnFinished();
        end();
        return;
    }
    const ScriptedResponse& response = route->second;
    if (response.failure != 0)
    {
        transport.OnFailure(response.failure, "scripted failure");
        transport.OnFinished();
        end();
        return;
    }
    if (response.status >= 400)
        transport.OnHttpError(response.status, "scripted error");
    std::string text = "Status: HTTP/1.1 " + std::to_string(response.status) + " scripted\n";
    for (const auto& header : response.headers)
        text += header.first + ": " + header.second + "\n";
    const bool redirect = IsRedirectStatus(response.status);
    // A redirect announces 0 because its body is never delivered.
    const uint32_t expected = response.announceLength && !redirect ? static_cast<uint32_t>(response.body.size()) : 0;
    transport.OnResponse(response.status, expected, text.c_str(), text.size());
    if (redirect)
    {
        // OnFinished is not called on this path.
        end(); // the shell cancels a redirect instead of following it
        return;
    }
    if (response.hang)
    {
        {
            std::lock_guard<std::mutex> guard(self.m_HangLock);
            self.m_Hanging = true;
            self.m_HangReached.notify_all();
        }
        std::unique_lock<std::mutex> guard(connection.lock);
        // The condition also covers a cancel that came before the wait began.
        connection.wake.wait(guard, [&connection] { return connection.cancelled; });
        // Must be released first: end() locks the same mutex, which is not recursive, and the
        // callbacks should not run under it.
        guard.unlock();
        transport.OnFailure(-999, "cancelled");
        transport.OnFinished();
        end();
        return;
    }
    // With chunk 4, a body of 10 bytes arrives as 4, 4 and 2. An empty body makes the step 0, but
    // then the loop does not run.
    const size_t chunk = response.chunk == 0 ? response.body.size() : response.chunk;
    for (size_t at = 0; at < response.body.size(); at += chunk)
        transport.OnData(response.body.data() + at, std::min(chunk, response.body.size() - at), expected);
    transport.OnFinished();
    end();
}

inline void ScriptedConnections::Wait(WebConnectionDelegate* handle)
{
    Connection& connection = *reinterpret_cast<Connection*>(handle);
    std::unique_lock<std::mutex> guard(connection.lock);
    // Returns on a cancel too, even when ended has not been set.
    connection.wake.wait(guard, [&connection] { return connection.ended || connection.cancelled; });
}

// Only raises a flag. Start looks at it before it answers and while it hangs; a response already
// being delivered runs to its end.
inline void ScriptedConnections::Cancel(WebConnectionDelegate* handle)
{
    Connection& connection = *reinterpret_cast<Connection*>(handle);
    std::lock_guard<std::mutex> guard(connection.lock);
    connection.cancelled = true;
    connection.wake.notify_all();
}

inline void ScriptedConnections::Destroy(WebConnectionDelegate* handle)
{
    Connection* connection = reinterpret_cast<Connection*>(handle);
    // Read before the delete, as the connection is gone afterwards. The count drops last because
    // the destructor of the owner waits for it to reach 0.
    ScriptedConnections* owner = connection->owner;
    delete connection;
    owner->m_Live.fetch_sub(1);
}
} // namespace web_request_tests
