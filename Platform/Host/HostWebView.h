// In place of the platform's web view and button. The host draws no pages: the web view keeps what it
// was asked to load, and a load ends when the host (or a test) reports it finished or failed, which the
// delegate hears. The button runs its action on touch-up-inside.
#pragma once
#include <functional>
#include <string>
#include "Platform/Host/HostView.h"

class HostWebViewDelegate
{
public:
    virtual ~HostWebViewDelegate() = default;
    virtual void WebViewDidStartLoad() {}
    virtual void WebViewDidFinishLoad() {}
    virtual void WebViewDidFailLoad(const char* localizedDescription) { (void)localizedDescription; }
};

class HostWebView : public HostView
{
public:
    HostWebView(double x, double y, double width, double height);
    bool whiteBackground = false;
    bool scalesPageToFit = false;
    HostWebViewDelegate* delegate = nullptr;
    std::string requestedURL;
    std::string loadedHTML;

    void LoadRequest(const char* url);
    void LoadHTMLString(const char* html);
    // The end of the current load, as the platform reports it.
    void FinishLoad();
    void FailLoad(const char* localizedDescription);
};

class HostButton : public HostView
{
public:
    HostButton(int buttonType, double x, double y, double width, double height);
    const int buttonType;
    std::string title;  // for the normal state
    bool clearBackground = false;
    std::function<void()> touchUpInside;

    // A tap that ends inside the button.
    void SendTouchUpInside();
};
