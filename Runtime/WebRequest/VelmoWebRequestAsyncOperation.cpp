#include "Runtime/WebRequest/VelmoWebRequestAsyncOperation.h"
#include <algorithm>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/WebRequest/VelmoWebRequest.h"
#include "Runtime/WebRequest/WebRequestError.h"

VelmoWebRequestAsyncOperation::VelmoWebRequestAsyncOperation(VelmoWebRequest& request) : AsyncOperation(kMemWebRequest), m_Request(&request)
{
    request.AddRef();
}

VelmoWebRequestAsyncOperation::~VelmoWebRequestAsyncOperation()
{
    m_Request->Release();
}

VelmoWebRequestAsyncOperation* VelmoWebRequestAsyncOperation::Send(VelmoWebRequest& request, int32_t* error)
{
    if (request.GetState() != kWebRequestCreated || request.WasSent())
    {
        *error = kWebErrorAlreadySent;
        return nullptr;
    }
    VelmoWebRequestAsyncOperation* operation = VELMO_NEW(VelmoWebRequestAsyncOperation, kMemWebRequest)(request);
    operation->Retain(); // the request's, dropped once the waiting coroutine has been told
    request.SetCompletionCallback(&OnRequestEnded, operation);
    *error = request.Begin();
    if (*error != kWebErrorOK)
    {
        request.SetCompletionCallback(nullptr, nullptr);
        operation->Release();
        operation->Release();
        return nullptr;
    }
    return operation;
}

void VelmoWebRequestAsyncOperation::OnRequestEnded(VelmoWebRequest&, void* userData)
{
    VelmoWebRequestAsyncOperation* operation = static_cast<VelmoWebRequestAsyncOperation*>(userData);
    operation->InvokeCoroutine();
    operation->Release();
}

bool VelmoWebRequestAsyncOperation::IsDone() const
{
    return m_Request->IsDone();
}

float VelmoWebRequestAsyncOperation::GetProgress() const
{
    if (m_Request->IsDone())
        return 1.0f;
    const int handlers = (m_Request->GetUploadHandler() != nullptr ? 1 : 0) + (m_Request->GetDownloadHandler() != nullptr ? 1 : 0);
    if (handlers == 0)
        return 0.0f;
    const float sum = (m_Request->GetUploadHandler() != nullptr ? m_Request->GetUploadProgress() : 0.0f) +
                      (m_Request->GetDownloadHandler() != nullptr ? m_Request->GetDownloadProgress() : 0.0f);
    return std::clamp(sum / static_cast<float>(handlers), 0.0f, 1.0f);
}
