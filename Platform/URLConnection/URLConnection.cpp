#include "Platform/URLConnection/URLConnection.h"
#include <cstring>
#include "Platform/URLConnection/ConnectionQueue.h"
#include "Platform/URLConnection/CurlLibrary.h"

namespace url_connection
{
namespace
{
std::mutex s_SettingsLock;
URLConnectionSettings s_Settings;

bool IsRedirect(int64_t status)
{
    return status >= 300 && status <= 308 && status != 304 && status != 306;
}

std::string Trimmed(const char* begin, const char* end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
        --end;
    return std::string(begin, end);
}

std::string LowerScheme(const std::string& url)
{
    const size_t colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    for (char& c : scheme)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return scheme;
}
} // namespace

void SetURLConnectionSettings(const URLConnectionSettings& settings)
{
    std::lock_guard<std::mutex> guard(s_SettingsLock);
    s_Settings = settings;
}

URLConnectionSettings GetURLConnectionSettings()
{
    std::lock_guard<std::mutex> guard(s_SettingsLock);
    return s_Settings;
}

// Names under ".invalid" never resolve (RFC 6761), so they are answered here without asking a name server.
static bool NamesAnInvalidHost(const std::string& url)
{
    CURLU* parsed = Curl().curl_url();
    bool invalid = false;
    char* host = nullptr;
    if (Curl().curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        Curl().curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK)
    {
        std::string name = host;
        for (char& c : name)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        while (!name.empty() && name.back() == '.')
            name.pop_back();
        invalid = name == "invalid" || (name.size() > 8 && name.compare(name.size() - 8, 8, ".invalid") == 0);
    }
    Curl().curl_free(host);
    Curl().curl_url_cleanup(parsed);
    return invalid;
}

std::string SplitUrlCredentials(const std::string& url, std::string* user, std::string* password)
{
    user->clear();
    password->clear();
    // Without libcurl nothing can be parsed; the URL goes on as it is and the connection reports the failure.
    if (!LoadCurl(nullptr))
        return url;
    CURLU* parsed = Curl().curl_url();
    if (Curl().curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    {
        Curl().curl_url_cleanup(parsed);
        return url;
    }
    char* part = nullptr;
    if (Curl().curl_url_get(parsed, CURLUPART_USER, &part, CURLU_URLDECODE) == CURLUE_OK)
        *user = part;
    Curl().curl_free(part);
    part = nullptr;
    if (Curl().curl_url_get(parsed, CURLUPART_PASSWORD, &part, CURLU_URLDECODE) == CURLUE_OK)
        *password = part;
    Curl().curl_free(part);
    if (user->empty() && password->empty())
    {
        Curl().curl_url_cleanup(parsed);
        return url;
    }
    Curl().curl_url_set(parsed, CURLUPART_USER, nullptr, 0);
    Curl().curl_url_set(parsed, CURLUPART_PASSWORD, nullptr, 0);
    char* rebuilt = nullptr;
    std::string result = url;
    if (Curl().curl_url_get(parsed, CURLUPART_URL, &rebuilt, 0) == CURLUE_OK)
        result = rebuilt;
    Curl().curl_free(rebuilt);
    Curl().curl_url_cleanup(parsed);
    return result;
}

// One curl_easy_perform and what its callbacks saw.
struct URLConnection::Transfer
{
    URLConnection* owner = nullptr;
    URLConnectionSettings settings;
    CURL* handle = nullptr;
    URLResponse response;
    bool inHeaders = true;
    bool delivered = false;        // the response went to the client
    bool stoppedAtRedirect = false;
    bool holdChallenge = false;    // a 401 answered by a retry with credentials is not shown
    bool challenged = false;
    bool headerOverflow = false;
    size_t headerBytes = 0;
    size_t bodyRead = 0;
    uint64_t lastSent = 0;
    bool isFile = false;

    static size_t OnHeader(char* data, size_t size, size_t count, void* user)
    {
        Transfer& transfer = *static_cast<Transfer*>(user);
        const size_t length = size * count;
        if (transfer.isFile)
            return length; // a file has no response headers
        transfer.headerBytes += length;
        if (transfer.headerBytes > transfer.settings.maxHeaderBytes)
        {
            transfer.headerOverflow = true;
            return 0;
        }
        const char* end = data + length;
        if (length >= 5 && memcmp(data, "HTTP/", 5) == 0)
        {
            // A status line starts a response (again after an interim 1xx one).
            transfer.response = URLResponse();
            const char* space = static_cast<const char*>(memchr(data, ' ', length));
            long status = 0;
            if (space != nullptr)
                Curl().curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
            transfer.response.status = status;
            const char* reason = space != nullptr ? static_cast<const char*>(memchr(space + 1, ' ', static_cast<size_t>(end - space - 1))) : nullptr;
            transfer.response.reason = reason != nullptr ? Trimmed(reason + 1, end) : std::string();
            return length;
        }
        const std::string line = Trimmed(data, end);
        if (line.empty())
            return transfer.EndOfHeaders() ? length : 0;
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
            transfer.response.headers.emplace_back(line.substr(0, colon), Trimmed(line.c_str() + colon + 1, line.c_str() + line.size()));
        return length;
    }

    // False stops the transfer.
    bool EndOfHeaders()
    {
        if (response.status >= 100 && response.status < 200)
            return true;
        inHeaders = false;
        if (response.status == 401 && holdChallenge)
        {
            challenged = true;
            return false;
        }
        curl_off_t length = -1;
        Curl().curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        response.expectedLength = length;
        Deliver();
        if (IsRedirect(response.status))
        {
            stoppedAtRedirect = true;
            return false;
        }
        return true;
    }

    void Deliver()
    {
        if (delivered)
            return;
        delivered = true;
        owner->m_Client->DidReceiveResponse(response);
    }

    static size_t OnData(char* data, size_t size, size_t count, void* user)
    {
        Transfer& transfer = *static_cast<Transfer*>(user);
        if (transfer.owner->m_Cancelled.load())
            return 0;
        if (!transfer.delivered)
        {
            // A file transfer has no header lines: its response is a plain 200.
            transfer.response = URLResponse();
            transfer.response.isHttp = false;
            transfer.response.status = 200;
            curl_off_t length = -1;
            Curl().curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            transfer.response.expectedLength = length;
            transfer.Deliver();
        }
        transfer.owner->m_Client->DidReceiveData(data, size * count);
        return size * count;
    }

    static size_t OnRead(char* buffer, size_t size, size_t count, void* user)
    {
        Transfer& transfer = *static_cast<Transfer*>(user);
        if (transfer.owner->m_Cancelled.load())
            return CURL_READFUNC_ABORT;
        const std::vector<uint8_t>& body = transfer.owner->m_Request.body;
        const size_t n = std::min(size * count, body.size() - transfer.bodyRead);
        memcpy(buffer, body.data() + transfer.bodyRead, n);
        transfer.bodyRead += n;
        return n;
    }

    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
    {
        Transfer& transfer = *static_cast<Transfer*>(user);
        if (uploaded > 0 && static_cast<uint64_t>(uploaded) != transfer.lastSent)
        {
            transfer.lastSent = static_cast<uint64_t>(uploaded);
            transfer.owner->m_Client->DidSendBodyData(transfer.lastSent);
        }
        return transfer.owner->m_Cancelled.load() ? 1 : 0;
    }
};

URLConnection::URLConnection(URLRequest request, URLConnectionClient* client) : m_Request(std::move(request)), m_Client(client)
{
}

URLConnection::~URLConnection()
{
    Cancel();
    Wait();
}

void URLConnection::Start()
{
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (m_Started)
            return;
        m_Started = true;
    }
    ConnectionQueue& queue = LowerScheme(m_Request.url) == "file" ? GetFileConnectionQueue() : GetWebConnectionQueue();
    queue.Enqueue([this] { Run(); });
}

void URLConnection::Cancel()
{
    m_Cancelled.store(true);
}

void URLConnection::Wait()
{
    std::unique_lock<std::mutex> guard(m_Lock);
    m_Ended.wait(guard, [this] { return !m_Started || m_Done; });
}

bool URLConnection::HasEnded() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return !m_Started || m_Done;
}

void URLConnection::End()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Done = true;
    m_Ended.notify_all();
}

void URLConnection::Run()
{
    if (m_Cancelled.load())
    {
        m_Client->DidFail(-999, "cancelled");
        End();
        return;
    }
    std::string unavailable;
    if (!LoadCurl(&unavailable))
    {
        m_Client->DidFail(-1, unavailable);
        End();
        return;
    }
    if (NamesAnInvalidHost(m_Request.url))
    {
        m_Client->DidFail(-1003, "A server with the specified hostname could not be found.");
        End();
        return;
    }
    const std::string scheme = LowerScheme(m_Request.url);
    std::string user, password;
    const std::string url = SplitUrlCredentials(m_Request.url, &user, &password);
    // Credentials of the URL answer a challenge only over https, where they cannot be read on the way.
    const bool mayAnswerChallenge = scheme == "https" && !(user.empty() && password.empty());

    Transfer transfer;
    transfer.owner = this;
    transfer.settings = GetURLConnectionSettings();
    transfer.isFile = scheme == "file";
    CURLcode result = CURLE_OK;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        CURL* handle = Curl().curl_easy_init();
        transfer.handle = handle;
        transfer.holdChallenge = mayAnswerChallenge && attempt == 0;
        transfer.challenged = false;
        transfer.bodyRead = 0;
        transfer.headerBytes = 0;
        Curl().curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        Curl().curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https,file");
        Curl().curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        Curl().curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        Curl().curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        Curl().curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!transfer.settings.trustedCaFile.empty())
            Curl().curl_easy_setopt(handle, CURLOPT_CAINFO, transfer.settings.trustedCaFile.c_str());
        Curl().curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        Curl().curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, transfer.settings.stallSeconds);
        Curl().curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, transfer.settings.stallSeconds);
        if (m_Request.timeoutSeconds != 0)
            Curl().curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(m_Request.timeoutSeconds));
        Curl().curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        Curl().curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
        Curl().curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
        Curl().curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
        Curl().curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
        Curl().curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
        Curl().curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        if (scheme != "file")
        {
            const std::string& method = m_Request.method;
            if (method == "HEAD")
                Curl().curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
            else if (method != "GET")
                Curl().curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.c_str());
            if (!m_Request.body.empty())
            {
                Curl().curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
                Curl().curl_easy_setopt(handle, CURLOPT_READFUNCTION, &Transfer::OnRead);
                Curl().curl_easy_setopt(handle, CURLOPT_READDATA, &transfer);
                Curl().curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(m_Request.body.size()));
                if (method == "GET" || method == "HEAD")
                    Curl().curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.c_str());
            }
            else if (method != "GET" && method != "HEAD")
            {
                // An empty body still says so, or the server would wait for one.
                Curl().curl_easy_setopt(handle, CURLOPT_POSTFIELDS, "");
                Curl().curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, 0L);
            }
            if (attempt == 1)
            {
                Curl().curl_easy_setopt(handle, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
                Curl().curl_easy_setopt(handle, CURLOPT_USERNAME, user.c_str());
                Curl().curl_easy_setopt(handle, CURLOPT_PASSWORD, password.c_str());
            }
        }
        curl_slist* headers = nullptr;
        bool hasExpect = false;
        for (const auto& header : m_Request.headers)
        {
            headers = Curl().curl_slist_append(headers, (header.first + ": " + header.second).c_str());
            hasExpect = hasExpect || strcasecmp(header.first.c_str(), "Expect") == 0;
        }
        // The body goes at once, without waiting for an interim answer.
        if (!hasExpect)
            headers = Curl().curl_slist_append(headers, "Expect:");
        Curl().curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);

        result = Curl().curl_easy_perform(handle);
        Curl().curl_easy_cleanup(handle);
        Curl().curl_slist_free_all(headers);
        if (!transfer.challenged || m_Cancelled.load())
            break;
    }

    if (m_Cancelled.load())
        m_Client->DidFail(-999, "cancelled");
    else if (transfer.stoppedAtRedirect)
        m_Client->DidFinish();
    else if (transfer.headerOverflow)
        m_Client->DidFail(-1103, "The response headers are too large.");
    else if (result != CURLE_OK)
        m_Client->DidFail(PlatformCodeOfCurlResult(result), Curl().curl_easy_strerror(result));
    else if (!transfer.isFile && transfer.inHeaders)
        m_Client->DidFail(-1005, "The connection closed before the response headers ended.");
    else
    {
        if (!transfer.delivered)
        {
            // An empty file, or an answer that ended right after its headers.
            if (transfer.response.status == 0)
            {
                transfer.response.isHttp = scheme != "file";
                transfer.response.status = 200;
            }
            transfer.Deliver();
        }
        m_Client->DidFinish();
    }
    End();
}
} // namespace url_connection
