/*
 * Runs a web request as a stack of steps in which the last one pushed runs first. A null step ends
 * the background run; a main-thread task then does its part and calls SubmitRun, which takes up
 * the steps still on the stack. An error set on the request makes later transfers return at once,
 * while Finish still closes the transport and settles the final state.
 */
#include "Runtime/WebRequest/WebRequestSteps.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/BackgroundJobQueue.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/UrlText.h"
#include "Runtime/WebRequest/VelmoWebRequest.h"
#include "Runtime/WebRequest/WebRequestError.h"

namespace
{
RedirectUrlResolver s_Resolver = nullptr;

void QueueOnMainThread(JobFunction task, VelmoWebRequest& request)
{
    GetBackgroundJobQueue()->QueueMainThreadCallback(task, &request);
}
} // namespace

void SetRedirectUrlResolver(RedirectUrlResolver resolver)
{
    s_Resolver = resolver;
}

void WebRequestSteps::PushFirstSteps(VelmoWebRequest& request)
{
    // Pushed in reverse: Prepare runs first, then Transfer, then Finish.
    request.PushStep(&Finish);
    request.PushStep(&Transfer);
    request.PushStep(&Prepare);
}

void WebRequestSteps::Prepare(VelmoWebRequest& request)
{
    if (request.m_Upload != nullptr)
    {
        request.m_Upload->Rewind();
        // A Content-Type already among the headers wins over the upload handler's own type.
        if (request.m_RequestHeaders.Find("Content-Type") == nullptr)
        {
            const core::string& type = request.m_Upload->GetContentType();
            request.m_RequestHeaders.SetValidated("Content-Type", type.empty() ? "application/octet-stream" : type.c_str(), true);
        }
    }
    request.m_RequestHeaders.Set("X-Velmo-Version", "2017.1.1f1", true);
    if (request.m_Download != nullptr)
    {
        const int32_t started = request.m_Download->OnStart();
        if (started != kWebErrorOK)
        {
            // Transfer sees this error and sends nothing; Finish still runs.
            request.SetError(started);
            return;
        }
    }
    request.SetError(request.m_Transport.GetError());
}

void WebRequestSteps::Transfer(VelmoWebRequest& request)
{
    if (request.GetError() != kWebErrorOK)
        return;
    const StatusHelper* previous = request.GetLastResponse();
    if (previous != nullptr && previous->IsFinal())
        return;

    if (request.m_Upload != nullptr)
        request.m_Upload->Rewind();
    // The first attempt carries the body; after a redirect only status 307 sends it again, so
    // after a 302 the next attempt goes out without it.
    const bool withBody = previous == nullptr || !previous->IsRedirect() || previous->status == 307;
    request.m_Responses.emplace_back();
    request.m_State.store(kWebRequestRunning, std::memory_order_release);
    const int32_t started = request.m_Transport.Start(
        request.m_Url.c_str(), request.m_TimeoutMs, request.m_Method, request.m_CustomMethod.c_str(),
        &request.m_RequestHeaders, withBody ? request.m_Upload : nullptr, request.m_Download, &request.m_Responses.back());
    request.SetError(started);
    if (started >= kWebErrorUnknown)
    {
        // Status -1 marks an attempt that failed before it had any status.
        if (request.m_Responses.back().status == 0)
            request.m_Responses.back().status = -1;
        return;
    }
    request.SetError(ExamineResponse(request));
}

// Returns the error of this attempt. An ordinary response is waited for to its end; a redirect is
// counted and checked for a "Location", then the steps of the next attempt are pushed.
int32_t WebRequestSteps::ExamineResponse(VelmoWebRequest& request)
{
    StatusHelper& record = request.m_Responses.back();
    record.status = request.m_Transport.GetResponseCode();
    if (!record.IsRedirect())
        return request.m_Transport.WaitForEnd();
    const int32_t counted = request.m_Redirects.CountRedirect(record.status);
    if (counted != kWebErrorOK)
        return counted;
    if (record.headers.Find("Location") == nullptr)
        return kWebErrorInvalidRedirect;
    // In running order: the null ends this run, then RedirectMethod and another Transfer follow
    // above the Finish still waiting below. They must be on the stack before the main-thread task
    // is queued, since that task may resubmit the request at once.
    request.PushStep(&Transfer);
    request.PushStep(&RedirectMethod);
    request.PushStep(nullptr);
    QueueOnMainThread(&RedirectUrlOnMainThread, request);
    return kWebErrorOK;
}

void WebRequestSteps::RedirectUrlOnMainThread(void* userData)
{
    VelmoWebRequest& request = *static_cast<VelmoWebRequest*>(userData);
    const core::string* location = request.GetLastResponse()->headers.Find("Location");
    const std::string current(request.m_Url.c_str(), request.m_Url.size());
    const std::string target = location == nullptr ? std::string()
                             : s_Resolver != nullptr ? s_Resolver(current, location->c_str())
                                                     : ResolveUrlReference(current, location->c_str());
    // An unresolved location leaves the URL empty; RedirectMethod then finds no web scheme and
    // ends with the unsupported protocol error.
    request.m_Url = target.c_str();
    request.SubmitRun();
}

void WebRequestSteps::RedirectMethod(VelmoWebRequest& request)
{
    // A location may name any scheme; only the web's own are followed.
    const std::string scheme = UrlScheme(request.m_Url.c_str());
    if (scheme != "http" && scheme != "https")
    {
        request.m_Transport.WaitAndCancel();
        request.SetError(kWebErrorUnsupportedProtocol);
        return;
    }
    const int64_t status = request.m_Transport.GetResponseCode();
    // A POST answered with 302 or 303 goes on as a GET and loses its custom method; other
    // redirects keep the method.
    if (status == 302 || status == 303)
    {
        request.m_Method = kWebMethodGet;
        request.m_CustomMethod = "";
        if (request.m_Download == nullptr)
            VELMO_LOG_WARNING_FORMAT("Redirect to %s expects a GET, but DownloadHandler is not set",
                                     UrlWithoutCredentials(request.m_Url.c_str()).c_str());
    }
    // The redirect's own response has to end before Transfer starts the same transport again. An
    // error from it keeps that Transfer from starting.
    request.SetError(request.m_Transport.WaitForEnd());
}

void WebRequestSteps::Finish(VelmoWebRequest& request)
{
    if (IsWebRequestSuccess(request.GetError()))
        request.m_Transport.WaitAndCancel();
    request.m_Transport.Close();
    DownloadHandler* download = request.m_Download;
    if (download != nullptr)
    {
        // Polls every 10 ms, holding this background thread until the handler is idle, because its
        // content is completed or failed next.
        while (download->IsBusy())
            SleepForSeconds(0.01);
        if (IsWebRequestSuccess(request.GetError()))
        {
            download->PrepareCompletion();
            if (download->NeedsMainThreadCompletion())
            {
                // The handler wants the main thread, so Finalize becomes the first step of the run
                // that follows; on the other paths it is called directly below.
                request.PushStep(&Finalize);
                request.PushStep(nullptr);
                QueueOnMainThread(&CompleteContentOnMainThread, request);
                return;
            }
            download->CompleteContent();
        }
        else
            download->OnFailure();
    }
    Finalize(request);
}

void WebRequestSteps::CompleteContentOnMainThread(void* userData)
{
    VelmoWebRequest& request = *static_cast<VelmoWebRequest*>(userData);
    // Completion comes before SubmitRun because Finalize reads the handler's error code in the
    // resumed run.
    request.m_Download->CompleteContent();
    request.SubmitRun();
}

void WebRequestSteps::Finalize(VelmoWebRequest& request)
{
    // Completing the content can fail too, so the handler's code replaces a success; an earlier
    // failure is kept.
    if (request.m_Download != nullptr && IsWebRequestSuccess(request.GetError()))
        request.SetError(request.m_Download->GetErrorCode());
    const int32_t error = request.GetError();
    // A generic HTTP error has a state of its own; any other failure, such as a timeout, counts as
    // a network error.
    const int32_t state = IsWebRequestSuccess(error)            ? kWebRequestDone
                        : error == kWebErrorGenericHttpError ? kWebRequestHttpError
                                                               : kWebRequestNetworkError;
    // The error is written first, so whoever sees the state also sees its error.
    request.m_State.store(state, std::memory_order_release);
    if (request.m_Completion != nullptr)
    {
        // Keeps the request alive until NotifyCompletionOnMainThread has run, which gives this
        // reference back.
        request.AddRef();
        QueueOnMainThread(&NotifyCompletionOnMainThread, request);
    }
}

void WebRequestSteps::NotifyCompletionOnMainThread(void* userData)
{
    VelmoWebRequest& request = *static_cast<VelmoWebRequest*>(userData);
    VelmoWebRequest::CompletionCallback callback = request.m_Completion;
    // Cleared before the call, so the same callback is not called a second time.
    request.m_Completion = nullptr;
    if (callback != nullptr)
        callback(request, request.m_CompletionData);
    // Comes last, because it may drop the final reference and the request must not be touched
    // afterwards.
    request.Release();
}
