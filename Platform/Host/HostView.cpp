/*
 * Keeps the tree of views and the one key window. The tree is plain pointers in both directions, a
 * parent's list and a child's superview, and adding or removing changes both ends together. A
 * later place in the list is nearer the front. Layout is lazy: a new size only marks the view, and
 * LayoutIfNeeded does the work.
 */
#include "Platform/Host/HostView.h"
#include <algorithm>

HostView::HostView(double width, double height, HostLayerKind layerKind) : bounds{width, height}, m_LayerKind(layerKind)
{
    m_Layer.colorFormat = 0x8058;  // GL_RGBA8
}

HostView::~HostView()
{
    RemoveFromSuperview();
    // Children are not owned: they live on as roots, with no pointer left to this view.
    for (HostView* child : subviews)
        child->superview = nullptr;
}

void HostView::AddSubview(HostView* view)
{
    if (!view || view == this)
        return;
    // Leaving the old parent first keeps a view in one list at a time; adding it again to the same
    // parent moves it to the end.
    view->RemoveFromSuperview();
    subviews.push_back(view);
    view->superview = this;
}

void HostView::RemoveFromSuperview()
{
    if (!superview)
        return;
    std::vector<HostView*>& siblings = superview->subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    superview = nullptr;
}

void HostView::BringSubviewToFront(HostView* view)
{
    auto it = std::find(subviews.begin(), subviews.end(), view);
    if (it == subviews.end())
        return;
    subviews.erase(it);
    subviews.push_back(view);
}

void HostView::SetBounds(double width, double height)
{
    bounds = HostSize{width, height};
    m_NeedsLayout = true;
}

void HostView::LayoutIfNeeded()
{
    if (!m_NeedsLayout)
        return;
    // Cleared before the call, so a SetNeedsLayout made inside LayoutSubviews asks for another
    // pass instead of being lost.
    m_NeedsLayout = false;
    LayoutSubviews();
}

namespace
{
HostWindow* s_KeyWindow = nullptr;
bool s_StatusBarHidden = true;
}

HostWindow::~HostWindow()
{
    // Another window may have become key since; that one stays.
    if (s_KeyWindow == this)
        s_KeyWindow = nullptr;
}

void HostWindow::MakeKeyAndVisible()
{
    keyAndVisible = true;
    hidden = false;
    s_KeyWindow = this;
}

HostWindow* HostWindow::Key()
{
    return s_KeyWindow;
}

bool HostStatusBarHidden()
{
    return s_StatusBarHidden;
}

void HostSetStatusBarHidden(bool hidden)
{
    s_StatusBarHidden = hidden;
}

HostWindow::HostWindow(HostScreen* s) : HostView(s->bounds.width, s->bounds.height), screen(s)
{
}
