// The operation a script waits on for a sent web request: done when the request is, its progress the mean of
// the handlers' progress; the waiting coroutine resumes on the main thread once the request has ended.
#pragma once
#include "Runtime/BaseClasses/AsyncOperation.h"

class VelmoWebRequest;

class VelmoWebRequestAsyncOperation final : public AsyncOperation
{
public:
    // Sends the request; the operation comes with one reference for the caller (null and the error code, 35 for
    // a request already sent, when it cannot be sent).
    static VelmoWebRequestAsyncOperation* Send(VelmoWebRequest& request, int32_t* error);

    bool IsDone() const override;
    float GetProgress() const override;
    VelmoWebRequest& GetRequest() const { return *m_Request; }

private:
    explicit VelmoWebRequestAsyncOperation(VelmoWebRequest& request);
    ~VelmoWebRequestAsyncOperation() override;
    static void OnRequestEnded(VelmoWebRequest& request, void* userData);

    VelmoWebRequest* m_Request;
};
