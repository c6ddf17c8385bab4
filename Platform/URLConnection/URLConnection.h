// URLConnection: one HTTP(S) or file transfer on a libcurl easy handle, run on a connection queue. It follows no
// redirect (a 3xx response is reported and the transfer ends there), verifies TLS, answers one authentication
// challenge with the URL's own credentials over https, gives up after a stretch without bytes, and reports to
// its client in order: the response, body bytes, bytes sent, then a failure or the finish.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace url_connection
{
typedef std::vector<std::pair<std::string, std::string>> HeaderList;

struct URLRequest
{
    std::string url;
    std::string method = "GET";
    HeaderList headers;            // sent in this order
    std::vector<uint8_t> body;
    uint64_t timeoutSeconds = 0;   // 0: no overall limit
};

struct URLResponse
{
    bool isHttp = true;
    int64_t status = 0;
    std::string reason;            // the status line's text
    HeaderList headers;            // in the order received
    int64_t expectedLength = -1;   // -1: not announced
};

class URLConnectionClient
{
public:
    virtual ~URLConnectionClient() = default;
    virtual void DidReceiveResponse(const URLResponse& response) = 0;
    virtual void DidReceiveData(const void* bytes, size_t length) = 0;
    virtual void DidSendBodyData(uint64_t totalSent) = 0;
    // A code of the platform's URL-loading codes (-999 cancelled, -1001 timed out, -1003 host not found, ...).
    virtual void DidFail(int64_t code, const std::string& description) = 0;
    virtual void DidFinish() = 0;
};

struct URLConnectionSettings
{
    std::string trustedCaFile;      // an extra certificate authority file (tests); empty: the system's
    long stallSeconds = 60;         // a transfer that receives no byte for this long times out
    size_t maxHeaderBytes = 128 * 1024;
};
void SetURLConnectionSettings(const URLConnectionSettings& settings);
URLConnectionSettings GetURLConnectionSettings();

class URLConnection
{
public:
    URLConnection(URLRequest request, URLConnectionClient* client);
    // Cancels a transfer still running and waits for its end.
    ~URLConnection();
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    // Queues the transfer; a connection cancelled before it starts ends with -999 without contacting anyone.
    void Start();
    // Any thread: stops the transfer (the client hears -999) and wakes every waiter.
    void Cancel();
    // Blocks until the transfer has ended (at once when it was never started).
    void Wait();
    bool HasEnded() const;

private:
    struct Transfer;
    void Run();
    void End();

    URLRequest m_Request;
    URLConnectionClient* m_Client;
    std::atomic<bool> m_Cancelled{false};
    mutable std::mutex m_Lock;
    std::condition_variable m_Ended;
    bool m_Started = false;
    bool m_Done = false;
};

// A libcurl result as one of the platform's URL-loading codes.
int64_t PlatformCodeOfCurlResult(int curlCode);
// The URL without "user:password@" (the query and fragment kept), and the two parts taken out.
std::string SplitUrlCredentials(const std::string& url, std::string* user, std::string* password);
} // namespace url_connection
