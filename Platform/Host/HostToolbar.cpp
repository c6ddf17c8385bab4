#include "Platform/Host/HostToolbar.h"

HostToolbar::HostToolbar(const HostRect& frame) : HostView(frame.width, frame.height)
{
    origin = HostPoint{frame.x, frame.y};
}

void HostToolbar::SetFrame(const HostRect& frame)
{
    origin = HostPoint{frame.x, frame.y};
    SetBounds(frame.width, frame.height);
}

// A custom item's view becomes a subview, so the bar holds what its items show (and their first responder).
void HostToolbar::SetItems(std::vector<HostBarItem> items)
{
    for (const HostBarItem& item : m_Items)
        if (item.customView != nullptr && item.customView->superview == this)
            item.customView->RemoveFromSuperview();
    m_Items = std::move(items);
    for (const HostBarItem& item : m_Items)
        if (item.customView != nullptr)
            AddSubview(item.customView);
}

bool HostToolbar::Press(int systemItem) const
{
    for (const HostBarItem& item : m_Items)
    {
        if (item.customView == nullptr && item.systemItem == systemItem)
        {
            // A copy: the action may set new items.
            const std::function<void()> action = item.action;
            if (action)
                action();
            return true;
        }
    }
    return false;
}
