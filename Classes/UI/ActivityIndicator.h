// The spinning indicator over the launch screen: it adds itself to the view it centres on and animates until hidden.
#pragma once

#include "Platform/Host/HostActivityIndicatorView.h"

class ActivityIndicator : public HostActivityIndicatorView
{
public:
    explicit ActivityIndicator(int style) : HostActivityIndicatorView(style) {}
    // Keeps the parent, becomes its subview and starts animating.
    void show(HostView* parent);
    // Centred on the parent: its centre at half the parent's bounds.
    void LayoutSubviews() override;
    HostView* Parent() const { return _parent; }

private:
    HostView* _parent = nullptr;
};
