/*
 * Carries the system's rotation and appearance callbacks to the app controller and to notification
 * listeners. Rotation goes through a method table: the constructor installs handlers suited to the
 * system version, and the public rotation methods look them up by selector and call them. The
 * handlers tell the app that the orientation will change and, once layout has been requested or
 * run, that it did. Status bar answers sit in file-wide variables shared by the controllers, and
 * one table of names serves posting and listener registration alike.
 */
#include "Classes/UI/VelmoViewControllerBaseiOS.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/VelmoView.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Host/HostKeyValueFile.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"
#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"

namespace
{
// The order is fixed: the appearance and layout methods post by index, and bit i of a listener's
// mask stands for entry i. The last two names are posted as literals by the rotate handlers, so a
// change here must be made there too.
const char* const kNotificationNames[8] = {
    "kVelmoViewWillLayoutSubviews", "kVelmoViewDidLayoutSubviews", "kVelmoViewWillDisappear", "kVelmoViewDidDisappear",
    "kVelmoViewWillAppear", "kVelmoViewDidAppear", "kVelmoInterfaceWillChangeOrientation", "kVelmoInterfaceDidChangeOrientation",
};

// A value of -1 means not read yet; afterwards each holds 0 or 1 until ResetStatusBarCache.
int s_StatusBarHidden = -1;
int s_StatusBarStyle = -1;

// Methods are stored as untyped pointers and cast back to these types before the call, so a
// handler installed under a selector must have exactly the matching signature.
typedef void (*TransitionFn)(VelmoViewControllerBase* self, HostSize size, const HostTransform* transform);
typedef void (*RotateFn)(VelmoViewControllerBase* self, int orientation);

// Empty bodies for the selectors that the base doesn't override on the running system version, so
// that calling them has no effect.
void PlatformTransition(VelmoViewControllerBase*, HostSize, const HostTransform*) {}
void PlatformRotate(VelmoViewControllerBase*, int) {}

// The class family: the platform's controller class answers every rotation selector; the base
// overrides them at its first initialisation.
ShellClass* PlatformControllerClass()
{
    static ShellClass cls("UIViewController", nullptr);
    static bool filled = false;
    if (!filled)
    {
        filled = true;
        cls.AddMethod("viewWillTransitionToSize:withTransitionCoordinator:", reinterpret_cast<void*>(&PlatformTransition));
        cls.AddMethod("willRotateToInterfaceOrientation:duration:", reinterpret_cast<void*>(&PlatformRotate));
        cls.AddMethod("didRotateFromInterfaceOrientation:", reinterpret_cast<void*>(&PlatformRotate));
    }
    return &cls;
}

// Works out the target by applying the transition's transform to the controller's present
// orientation; a null transform counts as the zero transform. A target outside the controller's
// mask is ignored entirely: a controller locked to 1 answers mask 2, so a turn to 3 changes
// nothing.
void BaseViewWillTransitionToSize(VelmoViewControllerBase* self, HostSize, const HostTransform* transform)
{
    // Read before interfaceOrientation is overwritten below, because the closing call reports the
    // orientation that was left.
    const int cur = ControllerOrientation(self);
    const int target = OrientationAfterTransform(cur, transform ? *transform : HostTransform::Zero());
    VelmoAppController* app = GetAppController();
    if ((self->SupportedInterfaceOrientations() & OrientationMaskBit(ClampOrientation(target))) && app)
    {
        app->interfaceWillChangeOrientationTo(target);
        // The transition's completion: lay out again and finish the change.
        if (app->velmoView())
            app->velmoView()->SetNeedsLayout();
        self->interfaceOrientation = target;
        app->interfaceDidChangeOrientationFrom(cur);
    }
}

void BaseWillRotate(VelmoViewControllerBase*, int orientation)
{
    if (VelmoAppController* app = GetAppController())
        app->interfaceWillChangeOrientationTo(ClampOrientation(orientation));
    PostViewControllerNotification("kVelmoInterfaceWillChangeOrientation");
}

// Here the argument is the orientation being left, whereas BaseWillRotate receives the one being
// entered.
void BaseDidRotate(VelmoViewControllerBase* self, int orientation)
{
    // Layout runs before the app is told, so that a new size has marked the game view's surface by
    // the time didRotate checks for it.
    if (self->view)
        self->view->LayoutIfNeeded();
    if (VelmoAppController* app = GetAppController())
        app->interfaceDidChangeOrientationFrom(ClampOrientation(orientation));
    PostViewControllerNotification("kVelmoInterfaceDidChangeOrientation");
}
}

// One class record is shared by the controllers built on this base, so a handler installed by one
// instance serves the others as well.
ShellClass* VelmoViewControllerBase::Class()
{
    static ShellClass cls("VelmoViewControllerBase", PlatformControllerClass());
    return &cls;
}

// Installs either the transition handler or the pair of rotate handlers, never both, so one turn
// isn't reported to the app twice. The choice reads osAtLeast80, which therefore has to be set
// before a controller is made.
VelmoViewControllerBase::VelmoViewControllerBase()
{
    // Every initialisation installs the handlers again; the result is the same.
    if (ShellState().osAtLeast80)
        ObjCSetKnownInstanceMethod(Class(), "viewWillTransitionToSize:withTransitionCoordinator:",
                                   reinterpret_cast<void*>(&BaseViewWillTransitionToSize));
    else
    {
        ObjCSetKnownInstanceMethod(Class(), "willRotateToInterfaceOrientation:duration:", reinterpret_cast<void*>(&BaseWillRotate));
        ObjCSetKnownInstanceMethod(Class(), "didRotateFromInterfaceOrientation:", reinterpret_cast<void*>(&BaseDidRotate));
    }
}

bool VelmoViewControllerBase::prefersStatusBarHidden() const
{
    if (s_StatusBarHidden < 0)
        s_StatusBarHidden = HostInfoPlist().Boolean("UIStatusBarHidden", true) ? 1 : 0;
    return s_StatusBarHidden == 1;
}

int VelmoViewControllerBase::preferredStatusBarStyle() const
{
    if (s_StatusBarStyle < 0)
    {
        const std::string* style = HostInfoPlist().Find("UIStatusBarStyle");
        s_StatusBarStyle = style && *style == "UIStatusBarStyleLightContent" ? 1 : 0;
    }
    return s_StatusBarStyle;
}

void ResetStatusBarCache()
{
    s_StatusBarHidden = s_StatusBarStyle = -1;
}

void VelmoViewControllerBase::ViewWillLayoutSubviews() { PostViewControllerNotification(kNotificationNames[0]); }
void VelmoViewControllerBase::ViewDidLayoutSubviews() { PostViewControllerNotification(kNotificationNames[1]); }
void VelmoViewControllerBase::ViewWillDisappear(bool) { PostViewControllerNotification(kNotificationNames[2]); }
void VelmoViewControllerBase::ViewDidDisappear(bool) { PostViewControllerNotification(kNotificationNames[3]); }
void VelmoViewControllerBase::ViewWillAppear(bool) { PostViewControllerNotification(kNotificationNames[4]); }
void VelmoViewControllerBase::ViewDidAppear(bool) { PostViewControllerNotification(kNotificationNames[5]); }

// The lookup starts at this base's class record, whatever the type of the object, and passes the
// object itself to the handler, which can then ask it for its own orientation mask.
void VelmoViewControllerBase::ViewWillTransitionToSize(HostSize size, const HostTransform* targetTransform)
{
    if (TransitionFn fn = reinterpret_cast<TransitionFn>(Class()->Lookup("viewWillTransitionToSize:withTransitionCoordinator:")))
        fn(this, size, targetTransform);
}

void VelmoViewControllerBase::WillRotateToInterfaceOrientation(int orientation)
{
    if (RotateFn fn = reinterpret_cast<RotateFn>(Class()->Lookup("willRotateToInterfaceOrientation:duration:")))
        fn(this, orientation);
}

void VelmoViewControllerBase::DidRotateFromInterfaceOrientation(int orientation)
{
    if (RotateFn fn = reinterpret_cast<RotateFn>(Class()->Lookup("didRotateFromInterfaceOrientation:")))
        fn(this, orientation);
}

unsigned VelmoDefaultViewController::SupportedInterfaceOrientations()
{
    SHELL_ASSERT(IsAutorotationRequested(), "-[VelmoDefaultViewController supportedInterfaceOrientations]", "Classes/UI/VelmoViewControllerBaseiOS",
                 "VelmoDefaultViewController should be used only if velmo is set to autorotate");
    // Bit o stands for orientation o and bit 0 stays clear: with 1 and 3 allowed the mask is 2 + 8
    // = 10.
    unsigned mask = 0;
    for (int o = 1; o <= 4; ++o)
        if (IsOrientationAllowed(o))
            mask |= 1u << o;
    return mask;
}

void VelmoLockedViewController::ViewWillAppear(bool animated)
{
    // The app's orientation is set before the base posts its notification, so listeners already
    // find the locked orientation in place.
    if (VelmoAppController* app = GetAppController())
        app->updateAppOrientation(m_Orientation);
    VelmoViewControllerBase::ViewWillAppear(animated);
}

const char* ViewControllerNotificationName(int index)
{
    return index >= 0 && index < 8 ? kNotificationNames[index] : nullptr;
}

// The one handler is registered under each name whose bit is set: mask 48 has bits 4 and 5, the
// will-appear and did-appear names. Bits above 7 are ignored.
void RegisterViewControllerListener(const void* listener, unsigned handledMask, HostNotificationHandler handler)
{
    for (int i = 0; i < 8; ++i)
        if (handledMask & (1u << i))
            HostNotificationCenter::AddObserver(listener, kNotificationNames[i], handler);
}

// Goes through all eight names, so the caller needn't remember the mask it registered with.
void UnregisterViewControllerListener(const void* listener)
{
    for (int i = 0; i < 8; ++i)
        HostNotificationCenter::RemoveObserver(listener, kNotificationNames[i]);
}
