/*
 * Builds a page view and a button once, shows both over the key window on Load, and takes them
 * away on Action, which also lets the player run again.
 */
#include "Runtime/PlayerPlatform/WebViewController.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/PlayerPlatform/PlatformServices.h"

namespace
{
constexpr int kRoundedRectButton = 1;
}

// The page spans y 16 to 16 + 432 = 448 and the button runs from there to 480, so the two meet
// without overlapping.
WebViewController::WebViewController() : m_WebView(0, 16, 320, 432), m_CloseButton(kRoundedRectButton, 0, 448, 320, 32)
{
    m_WebView.whiteBackground = true;
    m_WebView.scalesPageToFit = true;
    m_WebView.delegate = this;
    m_CloseButton.title = "Close";
    m_CloseButton.clearBackground = true;
    m_CloseButton.touchUpInside = [this] { Action(); };
}

WebViewController::~WebViewController()
{
    // Cleared first, so that nothing the view does while it is being removed calls into an object
    // already on its way out.
    m_WebView.delegate = nullptr;
    m_WebView.RemoveFromSuperview();
    m_CloseButton.RemoveFromSuperview();
}

void WebViewController::Load(const char* url)
{
    if (HostWindow* window = HostWindow::Key())
    {
        window->AddSubview(&m_WebView);
        window->AddSubview(&m_CloseButton);
    }
    HostSetStatusBarHidden(false);
    m_WebView.LoadRequest(url);
}

void WebViewController::Action()
{
    m_WebView.RemoveFromSuperview();
    m_CloseButton.RemoveFromSuperview();
    HostSetStatusBarHidden(true);
    SetPlayerPause(kPlayerRunning, true);
}

void WebViewController::WebViewDidFailLoad(const char* localizedDescription)
{
    // The description is the platform's text, not markup: it is escaped into the page.
    m_WebView.LoadHTMLString(WebViewErrorPage(localizedDescription).c_str());
}
