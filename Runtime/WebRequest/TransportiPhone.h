// TransportiPhone: the part of a web request that drives the shell's platform connection for one transfer at a
// time: it builds the verb and body, blocks the request's worker while the connection runs, and takes the
// connection's callbacks (status, headers, body bytes, failures) into the response record and the download
// handler. The shell supplies the connection through SetWebConnectionOperations.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/EngineString.h"

class DownloadHandler;
class HeaderHelper;
class TransportiPhone;
class UploadHandler;
class WebConnectionDelegate;
struct StatusHelper;

// What the app shell does with a platform connection. `create` makes one for a transfer; `start` sends it with
// its body and blocks until it has ended (finished, failed, cancelled, or stopped at a redirect), at once when it
// was cancelled before; `wait` blocks until it has ended; `cancel` stops it and wakes every waiter, from any
// thread; `destroy` releases it.
struct WebConnectionOperations
{
    WebConnectionDelegate* (*create)(TransportiPhone* transport, const char* verb, const HeaderHelper* headers,
                                     const char* url) = nullptr;
    void (*start)(WebConnectionDelegate* connection, const uint8_t* body, size_t length, uint64_t timeoutSeconds) = nullptr;
    void (*wait)(WebConnectionDelegate* connection) = nullptr;
    void (*cancel)(WebConnectionDelegate* connection) = nullptr;
    void (*destroy)(WebConnectionDelegate* connection) = nullptr;
};
void SetWebConnectionOperations(const WebConnectionOperations& operations);
const WebConnectionOperations& GetWebConnectionOperations();

// The verb of a method value: 0 GET, 1 POST, 2 PUT, 3 HEAD, 4 the custom verb, anything else "unknown".
const char* WebRequestVerb(int32_t method, const char* customVerb);

class TransportiPhone
{
public:
    TransportiPhone() = default;
    ~TransportiPhone();
    TransportiPhone(const TransportiPhone&) = delete;
    TransportiPhone& operator=(const TransportiPhone&) = delete;

    // The request's worker: one transfer; returns its error code once the connection has ended.
    int32_t Start(const char* url, uint64_t timeoutMs, int32_t method, const char* customVerb, const HeaderHelper* headers,
                  UploadHandler* upload, DownloadHandler* download, StatusHelper* record);
    int64_t GetResponseCode() const;
    int32_t GetError() const { return m_ErrorCode.load(); }
    // Waits for the connection's end; 10 for a status of 400 or more, else the error code.
    int32_t WaitForEnd();
    void WaitAndCancel();
    // Releases the connection; safe against an Abort from another thread.
    void Close();
    // Any thread: cancels the connection and refuses every later start; the error is 17.
    void Abort();
    bool IsAborted() const { return m_Aborted.load(); }
    WebConnectionDelegate* GetConnection() const;
    const core::string& GetErrorDescription() const { return m_ErrorDescription; }

    // The shell's connection callbacks, on its connection queue.
    void OnHttpError(int64_t status, const char* text);
    void OnResponse(int64_t status, uint32_t expectedLength, const char* headerText, size_t headerLength);
    void OnData(const void* bytes, size_t length, uint32_t expectedLength);
    void OnBytesSent(uint64_t total);
    void OnFailure(int64_t platformCode, const char* description);
    void OnFinished();

private:
    bool TimeLimitPassed();

    UploadHandler* m_Upload = nullptr;
    std::atomic<DownloadHandler*> m_Download{nullptr};
    StatusHelper* m_Record = nullptr;
    core::string m_ErrorDescription{"", kMemString};
    mutable Mutex m_ConnectionLock;
    WebConnectionDelegate* m_Connection = nullptr;
    std::atomic<bool> m_Aborted{false};
    std::atomic<int32_t> m_ErrorCode{0};
    double m_StartTime = 0.0;
    double m_TimeLimit = 0.0;
};

// The platform's URL-loading error codes as web request errors (2 for a code with no better match).
int32_t MapPlatformError(int64_t platformCode);
