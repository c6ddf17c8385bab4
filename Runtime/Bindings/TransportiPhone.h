// TransportiPhone: a web request's platform transport. The request's send step creates the app shell's connection
// delegate and stores it here; completion or destruction releases it, and an abort cancels the connection and
// leaves error code 17 ("Request aborted"), after which the send step refuses to start. The shell supplies the
// delegate's three operations through SetWebConnectionOperations; without them a delegate is never touched.
#pragma once
#include <cstdint>

class WebConnectionDelegate;

// What the app shell does with a connection delegate: wait for its one completion signal (at once when none will
// come), cancel its platform connection and wake every waiter, and release it.
struct WebConnectionOperations
{
    void (*wait)(WebConnectionDelegate* connection) = nullptr;
    void (*cancel)(WebConnectionDelegate* connection) = nullptr;
    void (*destroy)(WebConnectionDelegate* connection) = nullptr;
};
void SetWebConnectionOperations(const WebConnectionOperations& operations);

constexpr int32_t kWebRequestErrorNone = 0;
constexpr int32_t kWebRequestErrorAborted = 17;

class TransportiPhone
{
public:
    TransportiPhone() = default;
    ~TransportiPhone();
    TransportiPhone(const TransportiPhone&) = delete;
    TransportiPhone& operator=(const TransportiPhone&) = delete;

    // Destroys and clears the connection delegate when there is one.
    void ReleaseConnection();
    // Cancels the connection and marks the transport aborted when a delegate is set; the error is 17 either way.
    void Abort();
    // Waits for the connection to finish, then cancels it; returns at once without a delegate.
    void WaitThenCancel();
    int32_t GetErrorCode() const { return m_ErrorCode; }

    // The send step's side.
    void SetConnection(WebConnectionDelegate* connection) { m_Connection = connection; }
    WebConnectionDelegate* GetConnection() const { return m_Connection; }
    bool IsAborted() const { return m_Aborted; }

private:
    WebConnectionDelegate* m_Connection = nullptr;
    bool m_Aborted = false;
    int32_t m_ErrorCode = kWebRequestErrorNone;
};
