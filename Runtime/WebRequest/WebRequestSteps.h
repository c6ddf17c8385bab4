// The steps of a web request's background runs and the main-thread tasks between them.
#pragma once
#include <string>

class VelmoWebRequest;

// Resolves a redirect's "Location" against the current URL on the main thread; empty when it cannot. The managed
// resolver is installed once scripting runs; until then URLs are resolved natively.
typedef std::string (*RedirectUrlResolver)(const std::string& currentUrl, const std::string& location);
void SetRedirectUrlResolver(RedirectUrlResolver resolver);

struct WebRequestSteps
{
    static void PushFirstSteps(VelmoWebRequest& request);
    static void Prepare(VelmoWebRequest& request);
    static void Transfer(VelmoWebRequest& request);
    static void RedirectMethod(VelmoWebRequest& request);
    static void Finish(VelmoWebRequest& request);
    static void Finalize(VelmoWebRequest& request);

    static void RedirectUrlOnMainThread(void* userData);
    static void CompleteContentOnMainThread(void* userData);
    static void NotifyCompletionOnMainThread(void* userData);

private:
    static int32_t ExamineResponse(VelmoWebRequest& request);
};
