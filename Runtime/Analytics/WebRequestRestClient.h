// The rest client over engine web requests: one request per call with its own upload handler (holding a copy of
// the caller's bytes) and download handler (forwarding to the listener).
#pragma once
#include <atomic>
#include <mutex>
#include "Runtime/Analytics/IRestClient.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/UploadHandler.h"

class VelmoWebRequest;

namespace VelmoEngine::CloudWebService
{
// The bytes are copied: an aborted request is let go while its transfer may still be reading on a worker, after
// the caller's buffer (a batch of the dispatcher) is gone.
class WebRequestUploadHandler final : public UploadHandler
{
public:
    WebRequestUploadHandler(const void* data, uint64_t length);
    void Rewind() override { m_Position = 0; }
    uint64_t Read(void* destination, size_t elementSize, size_t count) override;
    uint64_t GetRemaining() const override { return m_Position < m_Bytes.size() ? m_Bytes.size() - m_Position : 0; }
    const uint8_t* GetDataPointer() const override { return m_Bytes.empty() ? nullptr : m_Bytes.data(); }
    uint64_t GetPosition() const override { return m_Position; }
    float GetProgress() const override;

private:
    ~WebRequestUploadHandler() override = default;
    dynamic_array<uint8_t> m_Bytes{kMemWebRequest};
    uint64_t m_Position = 0;
};

class WebRequestDownloadHandler final : public DownloadHandler
{
public:
    explicit WebRequestDownloadHandler(RestDownloader* target) : m_Target(target) {}
    size_t ReceiveData(const void* bytes, size_t length) override;
    void ReceiveContentLength(uint64_t length) override;
    void CompleteContent() override;
    void OnFailure() override;
    const uint8_t* GetDataPointer() const override { return nullptr; }
    uint64_t GetCapacity() const override { return m_Received.load(); }
    uint64_t GetReceivedLength() const override { return m_Received.load(); }
    float GetProgress() const override;
    // Late calls of the transport after the client let go reach nobody. Each call checks the mark and calls the
    // target in one step under the lock, so Cancel returns only once no call is inside the target: the client may
    // free the target as soon as it has let go. (Recursive: a target that lets go from its own callback must not
    // wait for itself.)
    void Cancel();

private:
    ~WebRequestDownloadHandler() override = default;
    std::recursive_mutex m_Lock;
    RestDownloader* m_Target;
    std::atomic<uint64_t> m_ExpectedLength{0};
    std::atomic<bool> m_Cancelled{false};
    std::atomic<uint64_t> m_Received{0};
};

class WebRequestRestClient : public IRestClient
{
public:
    WebRequestRestClient() = default;
    ~WebRequestRestClient() override;
    WebRequestRestClient(const WebRequestRestClient&) = delete;
    WebRequestRestClient& operator=(const WebRequestRestClient&) = delete;

    void SetUrl(const core::string& url) override { m_Url = url; }
    void SetPostData(const void* data, uint64_t length) override { m_PostData = data; m_PostLength = length; }
    void Release() override;
    int Get() override;
    int Post() override;
    int Send();
    bool IsDone() const override;
    void Abort() override;
    bool NeedsPoll() const override { return false; }
    void Poll() override {}
    uint32_t GetResponseCode() override;
    void SetListener(RestDownloader* downloader) override { m_Listener = downloader; }
    void SetRequestHeader(const char* name, const char* value) override;
    const core::string* GetRequestHeader(const char* name) const override { return m_RequestHeaders.Find(name); }
    const core::string* GetResponseHeader(const char* name) override;
    const WebRequestRestHeaderMap& RequestHeaders() const { return m_RequestHeaders; }
    const WebRequestRestHeaderMap& ResponseHeaders();
    VelmoWebRequest* GetRequest() const { return m_Request; }

private:
    int Begin(int32_t method);
    core::string m_Url{kMemWebRequest};
    const void* m_PostData = nullptr;
    uint64_t m_PostLength = 0;
    RestDownloader* m_Listener = nullptr;
    VelmoWebRequest* m_Request = nullptr;
    WebRequestUploadHandler* m_Upload = nullptr;
    WebRequestDownloadHandler* m_Download = nullptr;
    uint32_t m_ResponseCode = 0;
    WebRequestRestHeaderMap m_RequestHeaders;
    WebRequestRestHeaderMap m_ResponseHeaders;
    core::string m_ContentType{kMemWebRequest};
};
} // namespace VelmoEngine::CloudWebService
