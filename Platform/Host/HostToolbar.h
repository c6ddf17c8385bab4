// In place of the kit's toolbar: a bar of items, each a custom view or a system button (0 done, 1 cancel, as the kit
// numbers them) with its action.
#pragma once
#include "Platform/Host/HostRect.h"
#include "Platform/Host/HostView.h"

#include <functional>
#include <vector>

struct HostBarItem
{
    HostView* customView = nullptr;
    int systemItem = -1;  // -1 for a custom view
    std::function<void()> action;
};

class HostToolbar : public HostView
{
public:
    explicit HostToolbar(const HostRect& frame);
    HostRect Frame() const { return HostRect{origin.x, origin.y, bounds.width, bounds.height}; }
    void SetFrame(const HostRect& frame);
    void SetItems(std::vector<HostBarItem> items);
    const std::vector<HostBarItem>& Items() const { return m_Items; }
    // Runs the action of the first button of that system item; false when there is none.
    bool Press(int systemItem) const;

private:
    std::vector<HostBarItem> m_Items;
};
