// VelmoWebRequest: one HTTP exchange performed in the background. The caller sets the URL, method, headers and
// handlers while the request is Created, sends it with Begin and watches its state, progress and error code. The
// work is a stack of steps run by background jobs; steps that need the main thread (resolving a redirect,
// main-thread completion, the completion notice) suspend the run and queue a main-thread task that resumes it.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Threads/JobTypes.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/WebRequest/HeaderHelper.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/TransportiPhone.h"

class DownloadHandler;
class UploadHandler;

enum WebRequestState : int32_t
{
    kWebRequestCreated = 1,
    kWebRequestRunning = 2,
    kWebRequestDone = 3,
    kWebRequestNetworkError = 4,
    kWebRequestHttpError = 5,
};

enum VelmoWebRequestMethod : int32_t
{
    kWebMethodGet = 0,
    kWebMethodPost = 1,
    kWebMethodPut = 2,
    kWebMethodHead = 3,
    kWebMethodCustom = 4,
};

class VelmoWebRequest
{
public:
    typedef void (*StepFunction)(VelmoWebRequest& request);
    // Main thread, once the request has ended.
    typedef void (*CompletionCallback)(VelmoWebRequest& request, void* userData);

    VelmoWebRequest(const VelmoWebRequest&) = delete;
    VelmoWebRequest& operator=(const VelmoWebRequest&) = delete;

    void AddRef() { m_RefCount.fetch_add(1); }
    // The last release aborts the transfer and destroys the request.
    void Release();

    // Configuration: only while Created; 31 otherwise.
    int32_t SetUrl(const char* url);
    int32_t SetMethod(int32_t method);
    int32_t SetCustomMethod(const char* verb);
    int32_t SetRequestHeader(const char* name, const char* value);
    int32_t SetUploadHandler(UploadHandler* handler);
    int32_t SetDownloadHandler(DownloadHandler* handler);
    int32_t SetRedirectLimit(int32_t limit);
    // Called once when the request has ended, on the main thread; set before Begin.
    int32_t SetCompletionCallback(CompletionCallback callback, void* userData);

    // 35 when already sent; otherwise starts the steps on the background queue.
    int32_t Begin();
    // Any thread: the request ends with 17 in state 4.
    void Abort();

    float GetDownloadProgress() const;
    float GetUploadProgress() const;
    uint64_t GetDownloadedBytes() const;
    uint64_t GetUploadedBytes() const;

    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    int32_t GetError() const { return m_ErrorCode.load(std::memory_order_acquire); }
    bool IsDone() const { return GetState() >= kWebRequestDone; }
    // Begin has started its steps (the state may still read Created while the first step runs).
    bool WasSent() const { return !m_LastJob.IsEmpty(); }
    const core::string& GetUrl() const { return m_Url; }
    int32_t GetMethod() const { return m_Method; }
    const core::string& GetCustomMethod() const { return m_CustomMethod; }
    const HeaderHelper& GetRequestHeaders() const { return m_RequestHeaders; }
    size_t GetResponseCount() const { return m_Responses.size(); }
    const StatusHelper* GetLastResponse() const { return m_Responses.size() != 0 ? &m_Responses.back() : nullptr; }
    const StatusHelper& GetResponse(size_t index) const { return m_Responses[index]; }
    DownloadHandler* GetDownloadHandler() const { return m_Download; }
    UploadHandler* GetUploadHandler() const { return m_Upload; }
    const RedirectHelper& GetRedirects() const { return m_Redirects; }
    TransportiPhone& GetTransport() { return m_Transport; }

private:
    friend class VelmoWebRequestManager;
    friend struct WebRequestSteps;
    VelmoWebRequest();
    ~VelmoWebRequest();

    bool IsConfigurable() const { return GetState() == kWebRequestCreated; }
    void PushStep(StepFunction step) { m_Steps.push_back(step); }
    void SetError(int32_t code) { m_ErrorCode.store(code, std::memory_order_release); }
    void SubmitRun();
    static void RunSteps(void* userData);

    std::atomic<int32_t> m_RefCount{1};
    TransportiPhone m_Transport;
    RedirectHelper m_Redirects;
    HeaderHelper m_RequestHeaders;
    dynamic_array<StatusHelper> m_Responses;
    DownloadHandler* m_Download = nullptr;
    UploadHandler* m_Upload = nullptr;
    core::string m_Url{"", kMemWebRequest};
    int32_t m_Method = kWebMethodGet;
    core::string m_CustomMethod{"", kMemWebRequest};
    std::atomic<int32_t> m_ErrorCode{0};
    std::atomic<int32_t> m_State{kWebRequestCreated};
    dynamic_array<StepFunction> m_Steps;
    RecursiveMutex m_StepLock;
    CompletionCallback m_Completion = nullptr;
    void* m_CompletionData = nullptr;
    JobWaitHandle m_LastJob;
    uint64_t m_TimeoutMs = 0;
};
