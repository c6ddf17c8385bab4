/*
 * Attaches a spinner to a parent view, starts it and lays it out at once, recomputing the centred
 * origin on each layout.
 */
#include "Classes/UI/ActivityIndicator.h"

void ActivityIndicator::show(HostView* parent)
{
    _parent = parent;
    if (parent != nullptr)
        parent->AddSubview(this);
    StartAnimating();
    SetNeedsLayout();
    LayoutIfNeeded();
}

void ActivityIndicator::LayoutSubviews()
{
    if (_parent == nullptr)
        return;
    origin = HostPoint{_parent->bounds.width / 2 - bounds.width / 2, _parent->bounds.height / 2 - bounds.height / 2};
}
