/*
 * Gives the spinner a square frame whose side depends on its style.
 */
#include "Platform/Host/HostActivityIndicatorView.h"

namespace
{
double SideOfStyle(int style)
{
    return style == 0 ? 37 : 20;
}
}

HostActivityIndicatorView::HostActivityIndicatorView(int style) : HostView(SideOfStyle(style), SideOfStyle(style)), m_Style(style)
{
}
