/*
 * Connects the web request transport to the platform's URL connection through a table of
 * functions. Create turns verb, address and headers into a request held by a delegate, Start sends
 * it and blocks until it ends, and the connection's callbacks pass response, data and outcome on
 * to the transport. Cancel may come from another thread, so a lock guards the connection pointer
 * and the cancelled flag they share. The transport sees the delegate only as an opaque pointer.
 */
#include "Classes/Velmo/WWWConnection.h"
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include "Platform/URLConnection/URLConnection.h"
#include "Runtime/WebRequest/HeaderHelper.h"
#include "Runtime/WebRequest/TransportiPhone.h"

namespace
{
using url_connection::URLConnection;
using url_connection::URLRequest;
using url_connection::URLResponse;

class VelmoWWWConnectionDelegate final : public url_connection::URLConnectionClient
{
public:
    VelmoWWWConnectionDelegate(TransportiPhone* transport, URLRequest request) : m_Transport(transport), m_Request(std::move(request)) {}

    // Meant for one call, since the request is moved into the connection. Creation and start
    // happen under the lock, so a cancel either came earlier and is found in m_Cancelled, or comes
    // later and finds the connection. The wait follows outside the lock, as Cancel would otherwise
    // block until the transfer ended.
    void Start(const uint8_t* body, size_t length, uint64_t timeoutSeconds)
    {
        URLConnection* connection = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            if (body != nullptr)
                m_Request.body.assign(body, body + length);
            m_Request.timeoutSeconds = timeoutSeconds;
            m_Connection = std::make_unique<URLConnection>(std::move(m_Request), this);
            connection = m_Connection.get();
            if (m_Cancelled)
                connection->Cancel();
            connection->Start();
        }
        connection->Wait();
    }

    // Returns at once when Start has not yet made a connection.
    void Wait()
    {
        URLConnection* connection = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            connection = m_Connection.get();
        }
        // Waiting outside the lock lets a cancel from another thread through.
        if (connection != nullptr)
            connection->Wait();
    }

    void Cancel()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Cancelled = true;
        if (m_Connection != nullptr)
            m_Connection->Cancel();
    }

    void DidReceiveResponse(const URLResponse& response) override
    {
        const int64_t status = response.isHttp ? response.status : 200;
        const bool redirect = status >= 300 && status <= 399;
        // Zero stands for an unknown length, and a redirect counts as unknown because its body is
        // not the content asked for. A length of 5000000000 is capped at 4294967295 to fit 32
        // bits.
        m_Expected = response.expectedLength > 0 && !redirect
                   ? static_cast<uint32_t>(std::min<int64_t>(response.expectedLength, UINT32_MAX)) : 0;
        // An error status does not end the transfer: the transport hears of the error first, then
        // gets the response and its headers as usual.
        if (status >= 400)
            m_Transport->OnHttpError(status, response.reason.c_str());
        if (!response.isHttp)
        {
            m_Transport->OnResponse(status, m_Expected, nullptr, 0);
            return;
        }
        // The headers become one text with a line each, opening for example with "Status: HTTP/1.1
        // 404 Not Found". The version is fixed text, not taken from the response.
        std::string text = "Status: HTTP/1.1 " + std::to_string(status) + " " + response.reason + "\n";
        for (const auto& header : response.headers)
            text += header.first + ": " + header.second + "\n";
        m_Transport->OnResponse(status, m_Expected, text.c_str(), text.size());
    }
    void DidReceiveData(const void* bytes, size_t length) override { m_Transport->OnData(bytes, length, m_Expected); }
    void DidSendBodyData(uint64_t total) override { m_Transport->OnBytesSent(total); }
    void DidFail(int64_t code, const std::string& description) override
    {
        // The failure is reported before the finish, so OnFinished closes the transfer on both
        // outcomes and the error is already known by then.
        m_Transport->OnFailure(code, description.c_str());
        m_Transport->OnFinished();
    }
    void DidFinish() override { m_Transport->OnFinished(); }

private:
    // Not owned; it has to outlive the connection, whose callbacks use it.
    TransportiPhone* m_Transport;
    URLRequest m_Request;
    std::mutex m_Lock;
    std::unique_ptr<URLConnection> m_Connection;
    bool m_Cancelled = false;
    uint32_t m_Expected = 0;
};

VelmoWWWConnectionDelegate* Delegate(WebConnectionDelegate* connection)
{
    return reinterpret_cast<VelmoWWWConnectionDelegate*>(connection);
}

// The caller owns the result and gives it back through the destroy operation. Null headers mean
// none, but verb and url must not be null. Names are compared by case, so "Accept" and "accept"
// both stay, while a repeated "Accept" keeps its first place with the last value.
WebConnectionDelegate* Create(TransportiPhone* transport, const char* verb, const HeaderHelper* headers, const char* url)
{
    URLRequest request;
    request.url = url;
    request.method = verb;
    // One value per name: a later header of exactly the same name replaces an earlier one.
    for (size_t i = 0; headers != nullptr && i < headers->Count(); ++i)
    {
        const HeaderEntry& entry = headers->At(i);
        bool replaced = false;
        for (auto& existing : request.headers)
            if (existing.first == entry.name.c_str())
            {
                existing.second = entry.value.c_str();
                replaced = true;
            }
        if (!replaced)
            request.headers.emplace_back(entry.name.c_str(), entry.value.c_str());
    }
    return reinterpret_cast<WebConnectionDelegate*>(new VelmoWWWConnectionDelegate(transport, std::move(request)));
}
} // namespace

// The functions above are reached only through this table. Destroy must wait until no thread is
// inside start or wait, since the delegate owns the connection they block on.
void InstallWWWConnectionOperations()
{
    WebConnectionOperations operations;
    operations.create = &Create;
    operations.start = [](WebConnectionDelegate* c, const uint8_t* body, size_t length, uint64_t timeoutSeconds) {
        Delegate(c)->Start(body, length, timeoutSeconds);
    };
    operations.wait = [](WebConnectionDelegate* c) { Delegate(c)->Wait(); };
    operations.cancel = [](WebConnectionDelegate* c) { Delegate(c)->Cancel(); };
    operations.destroy = [](WebConnectionDelegate* c) { delete Delegate(c); };
    SetWebConnectionOperations(operations);
}
