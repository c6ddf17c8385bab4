// In place of the application kit's view controller: its view, the interface orientation it shows (1
// portrait, 2 upside down, 3 landscape right, 4 landscape left), the orientations it supports (mask,
// bit o for o) and the appearance and size-transition calls the host makes.
#pragma once
#include "Platform/Host/HostTransform.h"
#include "Platform/Host/HostView.h"

class HostViewController
{
public:
    virtual ~HostViewController() {}
    HostView* view = nullptr;
    HostViewController* presentedViewController = nullptr;
    int interfaceOrientation = 1;

    virtual bool ShouldAutorotate() { return true; }
    virtual unsigned SupportedInterfaceOrientations() { return 2; }
    virtual void ViewWillLayoutSubviews() {}
    virtual void ViewDidLayoutSubviews() {}
    virtual void ViewWillAppear(bool) {}
    virtual void ViewDidAppear(bool) {}
    virtual void ViewWillDisappear(bool) {}
    virtual void ViewDidDisappear(bool) {}
    // A size transition with the rotation the coordinator will apply (none: no coordinator).
    virtual void ViewWillTransitionToSize(HostSize, const HostTransform*) {}
};
