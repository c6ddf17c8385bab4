// The player's simple web view: a page over the game with a "Close" button below it; closing takes
// both away and lets the player run again. A failed load shows the error in the page.
#pragma once
#include "Platform/Host/HostWebView.h"

class WebViewController : public HostWebViewDelegate
{
public:
    WebViewController();
    ~WebViewController() override;

    // Puts the page and the button on the key window, shows the status bar and asks for the URL.
    void Load(const char* url);
    // The button's action: both views go, the status bar hides and the player resumes.
    void Action();
    void WebViewDidFailLoad(const char* localizedDescription) override;

    HostWebView& WebView() { return m_WebView; }
    HostButton& CloseButton() { return m_CloseButton; }

private:
    HostWebView m_WebView;
    HostButton m_CloseButton;
};
