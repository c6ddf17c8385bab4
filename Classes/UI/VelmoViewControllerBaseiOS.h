// The shell's view controllers: the base posts the view-controller notifications and installs
// its rotation handling at run time; the default controller autorotates, the others are locked
// to one orientation.
#pragma once
#include "Classes/Velmo/ObjCRuntime.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostViewController.h"

typedef HostNotificationCenter::Handler HostNotificationHandler;

class VelmoViewControllerBase : public HostViewController
{
public:
    VelmoViewControllerBase();
    static ShellClass* Class();

    bool ShouldAutorotate() override { return true; }
    bool prefersStatusBarHidden() const;
    int preferredStatusBarStyle() const;

    void ViewWillLayoutSubviews() override;
    void ViewDidLayoutSubviews() override;
    void ViewWillDisappear(bool animated) override;
    void ViewDidDisappear(bool animated) override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    // Runs the rotation handler installed on the class (from system 8.0 on).
    void ViewWillTransitionToSize(HostSize size, const HostTransform* targetTransform) override;
    // Below 8.0.
    void WillRotateToInterfaceOrientation(int orientation);
    void DidRotateFromInterfaceOrientation(int orientation);
};

class VelmoDefaultViewController : public VelmoViewControllerBase
{
public:
    unsigned SupportedInterfaceOrientations() override;
};

// Locked to one orientation: the mask bit of it, and the app's orientation set before appearing.
class VelmoLockedViewController : public VelmoViewControllerBase
{
public:
    explicit VelmoLockedViewController(int orientation) : m_Orientation(orientation) { interfaceOrientation = orientation; }
    unsigned SupportedInterfaceOrientations() override { return 1u << m_Orientation; }
    void ViewWillAppear(bool animated) override;
    int LockedOrientation() const { return m_Orientation; }

private:
    int m_Orientation;
};

// Cached Info.plist answers (read once): "UIStatusBarHidden" (hidden when absent) and
// "UIStatusBarStyle" (1 for "UIStatusBarStyleLightContent", else 0).
void ResetStatusBarCache();

// View-controller listeners: the notifications of the names for which the object implements a
// handler (handled selectors as a mask, bit i for the i-th name of ViewControllerNotificationName).
const char* ViewControllerNotificationName(int index);  // 0..7
void RegisterViewControllerListener(const void* listener, unsigned handledMask, HostNotificationHandler handler);
void UnregisterViewControllerListener(const void* listener);
