#include "Runtime/WebRequest/VelmoWebRequest.h"
#include <string>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/BackgroundJobQueue.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/VelmoWebRequestManager.h"
#include "Runtime/WebRequest/WebRequestError.h"
#include "Runtime/WebRequest/WebRequestSteps.h"

VelmoWebRequest::VelmoWebRequest() : m_Responses(kMemWebRequest), m_Steps(kMemWebRequest)
{
    m_Redirects.SetLimit(32);
    GetWebRequestManager().AddRequest(this);
}

VelmoWebRequest::~VelmoWebRequest()
{
    GetWebRequestManager().RemoveRequest(this);
    if (m_Upload != nullptr)
        m_Upload->Release();
    if (m_Download != nullptr)
        m_Download->Release();
}

void VelmoWebRequest::Release()
{
    if (m_RefCount.fetch_sub(1) != 1)
        return;
    Abort();
    delete this;
}

int32_t VelmoWebRequest::SetUrl(const char* url)
{
    if (!IsConfigurable())
        return kWebErrorCannotModifyRequest;
    m_Url = url;
    return kWebErrorOK;
}

int32_t VelmoWebRequest::SetMethod(int32_t method)
{
    if (!IsConfigurable())
        return kWebErrorCannotModifyRequest;
    if (method < kWebMethodGet || method > kWebMethodHead)
        return kWebErrorInvalidMethod;
    m_CustomMethod = "";
    m_Method = method;
    return kWebErrorOK;
}

int32_t VelmoWebRequest::SetCustomMethod(const char* verb)
{
    if (!IsConfigurable())
        return kWebErrorCannotModifyRequest;
    m_CustomMethod = verb;
    m_Method = kWebMethodCustom;
    return kWebErrorOK;
}

int32_t VelmoWebRequest::SetRequestHeader(const char* name, const char* value)
{
    if (!IsConfigurable())
        return kWebErrorCannotModifyRequest;
    return m_RequestHeaders.SetValidated(name, value, true);
}

int32_t VelmoWebRequest::SetUploadHandler(UploadHandler* handler)
{
    if (!IsConfigurable())
        return kWebErrorCannotModifyRequest;
    if (handler == m_Upload)
        return kWebErrorOK;
    if (m_Upload != nullptr)
        m_Upload->Release();
    m_Upload = handler;
    if (handler != nullptr)
        handler->AddRef();
    return kWebErrorOK;
}

int32_t VelmoWebRequest::SetDownloadHandler(DownloadHandler* handler)
{
    if (!IsConfigurable())
        return kWebErrorCannotModifyRequest;
    if (handler == m_Download)
        return kWebErrorOK;
    if (m_Download != nullptr)
        m_Download->Release();
    m_Download = handler;
    if (handler != nullptr)
        handler->AddRef();
    return kWebErrorOK;
}

int32_t VelmoWebRequest::SetRedirectLimit(int32_t limit)
{
    if (!IsConfigurable())
        return kWebErrorCannotModifyRequest;
    return m_Redirects.SetLimit(limit);
}

int32_t VelmoWebRequest::SetCompletionCallback(CompletionCallback callback, void* userData)
{
    if (!IsConfigurable())
        return kWebErrorCannotModifyRequest;
    m_Completion = callback;
    m_CompletionData = userData;
    return kWebErrorOK;
}

int32_t VelmoWebRequest::Begin()
{
    if (GetState() != kWebRequestCreated || WasSent())
        return kWebErrorAlreadySent;
    if (GetBackgroundJobQueue() == nullptr)
    {
        VELMO_LOG_ERROR("Cannot send a web request without the background job queue");
        return kWebErrorSDKError;
    }
    WebRequestSteps::PushFirstSteps(*this);
    AddRef();
    SubmitRun();
    return kWebErrorOK;
}

void VelmoWebRequest::SubmitRun()
{
    m_LastJob = GetBackgroundJobQueue()->ScheduleJob(&VelmoWebRequest::RunSteps, this);
}

void VelmoWebRequest::RunSteps(void* userData)
{
    VelmoWebRequest& request = *static_cast<VelmoWebRequest*>(userData);
    {
        RecursiveMutex::AutoLock lock(request.m_StepLock);
        while (!request.m_Steps.empty())
        {
            const StepFunction step = request.m_Steps.back();
            request.m_Steps.pop_back();
            if (step == nullptr)
                return; // suspended: a main-thread task submits the next run
            step(request);
        }
    }
    request.Release();
}

void VelmoWebRequest::Abort()
{
    m_Transport.Abort();
}

float VelmoWebRequest::GetDownloadProgress() const
{
    if (IsDone())
        return 1.0f;
    return m_Download != nullptr ? m_Download->GetProgress() : 0.0f;
}

float VelmoWebRequest::GetUploadProgress() const
{
    if (IsDone())
        return 1.0f;
    return m_Upload != nullptr ? m_Upload->GetProgress() : 0.0f;
}

uint64_t VelmoWebRequest::GetDownloadedBytes() const
{
    return m_Download != nullptr ? m_Download->GetReceivedBytes() : 0;
}

uint64_t VelmoWebRequest::GetUploadedBytes() const
{
    return m_Upload != nullptr ? m_Upload->GetPosition() : 0;
}
