/*
 * Records what the web view is asked to load and tells the delegate, if one is set, how the load
 * goes. LoadRequest reports only the start; the end is reported when FinishLoad or FailLoad is
 * called. Null strings become empty ones.
 */
#include "Platform/Host/HostWebView.h"

HostWebView::HostWebView(double x, double y, double width, double height) : HostView(width, height)
{
    origin = HostPoint{x, y};
}

void HostWebView::LoadRequest(const char* url)
{
    requestedURL = url != nullptr ? url : "";
    // Only the latest kind of content counts after a request; LoadHTMLString, in contrast, leaves
    // requestedURL as it was and reports no start.
    loadedHTML.clear();
    if (delegate != nullptr)
        delegate->WebViewDidStartLoad();
}

void HostWebView::LoadHTMLString(const char* html)
{
    loadedHTML = html != nullptr ? html : "";
}

void HostWebView::FinishLoad()
{
    if (delegate != nullptr)
        delegate->WebViewDidFinishLoad();
}

void HostWebView::FailLoad(const char* localizedDescription)
{
    if (delegate != nullptr)
        delegate->WebViewDidFailLoad(localizedDescription != nullptr ? localizedDescription : "");
}

HostButton::HostButton(int type, double x, double y, double width, double height) : HostView(width, height), buttonType(type)
{
    origin = HostPoint{x, y};
}

void HostButton::SendTouchUpInside()
{
    if (touchUpInside)
        touchUpInside();
}
