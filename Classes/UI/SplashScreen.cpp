/*
 * Builds the launch view, fills it with the storyboard or a launch image, and keeps it upright as
 * the device turns. The controller's create() gathers the device inputs, derives the state and
 * makes the view, whose updateOrientation then reads both back through the controller. Rotation
 * events go through a class method table to one of two handler sets, chosen by system version. A
 * rotating screen picks its picture anew on each turn; a fixed one is turned back to its launch
 * orientation instead.
 */
#include "Classes/UI/SplashScreen.h"

#include <cmath>

#include "Classes/UI/OrientationSupport.h"
#include "Classes/Velmo/DisplayManager.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostKeyValueFile.h"
#include "Platform/Host/HostNib.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"
#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"

namespace
{
// Neither pointer owns its object. Each is set by the constructor and cleared by the destructor of
// the object it points to.
SplashScreen* s_View = nullptr;
SplashScreenController* s_Controller = nullptr;

// The handlers are stored as void* and cast back to these types before the call, so their
// signatures must match exactly.
typedef void (*TransitionFn)(VelmoViewControllerBase* self, HostSize size, const HostTransform* transform);
typedef void (*RotateFn)(VelmoViewControllerBase* self, int orientation);

void SplashViewWillTransitionToSize(VelmoViewControllerBase* base, HostSize, const HostTransform* transform)
{
    auto* self = static_cast<SplashScreenController*>(base);
    // The controller still has its old orientation here, and the transform leads from it to the
    // new one. Without a transform the angle is 0 and the orientation stays.
    const int target = OrientationAfterTransform(ControllerOrientation(self), transform ? *transform : HostTransform::Zero());
    if (self->State().launchScreenRotates && s_View != nullptr)
        s_View->updateOrientation(target);
    // The transition's completion: the host's transitions end at once.
    if (!self->State().launchScreenRotates)
        self->ApplyOrientationTransform(self->State().launchScreenOrientation);
}

void SplashWillRotate(VelmoViewControllerBase* base, int orientation)
{
    auto* self = static_cast<SplashScreenController*>(base);
    if (self->State().launchScreenRotates && s_View != nullptr)
        s_View->updateOrientation(ClampOrientation(orientation));
}

void SplashDidRotate(VelmoViewControllerBase* base, int)
{
    auto* self = static_cast<SplashScreenController*>(base);
    if (!self->State().launchScreenRotates)
        self->ApplyOrientationTransform(self->State().launchScreenOrientation);
}

LaunchScreenInputs InputsOfThisDevice()
{
    // Zeroed first, because the loop only ever turns flags on. Without the list in the Info.plist
    // no orientation counts as supported.
    LaunchScreenInputs in = {};
    in.idiom = HostDevice().idiom;
    in.width = HostScreen::Main()->bounds.width;
    in.height = HostScreen::Main()->bounds.height;
    in.scale = HostScreen::Main()->scale;
    in.osAtLeast70 = ShellState().osAtLeast70;
    in.osAtLeast80 = ShellState().osAtLeast80;
    if (const std::vector<std::string>* list = HostInfoPlist().FindList("UISupportedInterfaceOrientations"))
        for (const std::string& o : *list)
        {
            in.portraitSupported |= o == "UIInterfaceOrientationPortrait";
            in.upsideDownSupported |= o == "UIInterfaceOrientationPortraitUpsideDown";
            in.landscapeRightSupported |= o == "UIInterfaceOrientationLandscapeRight";
            in.landscapeLeftSupported |= o == "UIInterfaceOrientationLandscapeLeft";
        }
    in.storyboardName = LaunchStoryboardName();
    return in;
}
} // namespace

SplashScreen::SplashScreen(double width, double height) : HostView(width, height)
{
    s_View = this;
}

SplashScreen::~SplashScreen()
{
    FreeSubviews();
    // Cleared only if it still points here, so deleting an old view does not unregister a newer
    // one.
    if (s_View == this)
        s_View = nullptr;
}

SplashScreen* SplashScreen::Instance()
{
    return s_View;
}

void SplashScreen::updateOrientation(int orientation)
{
    const double scale = ScreenScale(HostScreen::Main());
    // The player is told the size in pixels, even when no controller exists yet: 375x667 points at
    // scale 2 become 750x1334.
    SetScreenSizeAndOrientation(static_cast<unsigned>(bounds.width * scale), static_cast<unsigned>(bounds.height * scale), orientation);
    if (s_Controller == nullptr)
        return;
    const LaunchScreenInputs& in = s_Controller->Inputs();
    const LaunchScreenState& state = s_Controller->State();
    const std::string& bundle = ShellBundlePathString();
    // Other idioms have no storyboard and go on to the images.
    const char* storyboard = in.idiom == 1 ? "LaunchScreen-iPad" : in.idiom == 0 ? "LaunchScreen-iPhone" : nullptr;
    const std::string nib = storyboard != nullptr ? HostBundleNibPath(bundle, storyboard) : std::string();
    if (!nib.empty() && state.usesLaunchStoryboard)
    {
        // The nib is loaded once; later turns reuse its view.
        if (m_XibView == nullptr)
        {
            std::string problem;
            std::vector<std::unique_ptr<HostView>> objects = LoadHostNib(nib, problem);
            if (!objects.empty())
            {
                // Only the first top-level object is kept; the others are destroyed with the
                // vector. The unique_ptr keeps ownership, and the subview list gets a plain
                // pointer.
                m_XibView = std::move(objects.front());
                AddSubview(m_XibView.get());
            }
            else
                printf("launch screen: %s\n", problem.c_str());
        }
        m_ShownName = storyboard;
        return;
    }
    // A launch image that is there but does not decode is named with the reason; the lookup goes on without it.
    const auto report = [&](const std::string& file, const std::string& problem) {
        if (!problem.empty())
            printf("launch screen: %s does not decode (%s)\n", file.c_str(), problem.c_str());
    };
    HostImage image;
    std::string problem;
    if (in.osAtLeast70)
    {
        image = HostImageNamed(bundle, LaunchImageAssetName(in), problem);
        report(bundle + "/AssetCatalog/" + LaunchImageAssetName(in) + ".png", problem);
    }
    std::string name = image.Empty() ? std::string() : LaunchImageAssetName(in);
    if (image.Empty())
    {
        name = LaunchImageFileName(in, state, orientation) + ".png";
        image = HostImageAtPath(bundle + "/" + name, problem);
        report(bundle + "/" + name, problem);
    }
    m_ShownName = image.Empty() ? std::string() : name;
    // The image view is made even for an empty image, so a later turn only has to swap the
    // picture.
    if (m_ImageView == nullptr)
    {
        m_ImageView = std::make_unique<HostImageView>(image);
        AddSubview(m_ImageView.get());
    }
    else
        m_ImageView->image = image;
    SetNeedsLayout();
    LayoutIfNeeded();
}

void SplashScreen::LayoutSubviews()
{
    // The storyboard's view takes precedence over the image. Both are null before the first
    // updateOrientation and after FreeSubviews.
    HostView* shown = m_XibView != nullptr ? m_XibView.get() : m_ImageView.get();
    if (shown != nullptr)
    {
        shown->origin = HostPoint{0, 0};
        shown->SetBounds(bounds.width, bounds.height);
    }
}

// May run twice, as hiding the launch screen calls it and the destructor does so again; the second
// call finds both pointers empty.
void SplashScreen::FreeSubviews()
{
    m_ImageView.reset();
    m_XibView.reset();
}

ShellClass* SplashScreenController::Class()
{
    static ShellClass cls("SplashScreenController", VelmoViewControllerBase::Class());
    return &cls;
}

SplashScreenController::SplashScreenController()
{
    // Only the set that fits the system version is installed: the size transition from 8.0 on, the
    // will and did rotate pair before that. The forwarding methods below look these names up, so
    // the selector strings must be the same in both places.
    if (ShellState().osAtLeast80)
        ObjCSetKnownInstanceMethod(Class(), "viewWillTransitionToSize:withTransitionCoordinator:",
                                   reinterpret_cast<void*>(&SplashViewWillTransitionToSize));
    else
    {
        ObjCSetKnownInstanceMethod(Class(), "willRotateToInterfaceOrientation:duration:", reinterpret_cast<void*>(&SplashWillRotate));
        ObjCSetKnownInstanceMethod(Class(), "didRotateFromInterfaceOrientation:", reinterpret_cast<void*>(&SplashDidRotate));
    }
    s_Controller = this;
}

SplashScreenController::~SplashScreenController()
{
    // A root controller set by someone else in the meantime is left alone. The window is held by
    // plain pointer and must outlive this controller.
    if (m_Window != nullptr && m_Window->rootViewController == this)
        m_Window->rootViewController = nullptr;
    if (s_Controller == this)
        s_Controller = nullptr;
}

SplashScreenController* SplashScreenController::Instance()
{
    return s_Controller;
}

void SplashScreenController::create(HostWindow* window)
{
    // Inputs and state have to be in place before updateOrientation, which picks the picture from
    // them.
    m_Inputs = InputsOfThisDevice();
    m_State = LaunchScreenStateFor(m_Inputs);
    SplashScreen* splash = new SplashScreen(m_Inputs.width, m_Inputs.height);
    splash->contentScaleFactor = m_Inputs.scale;
    // A fixed screen gets no resizing mask; the rotation handlers size it through
    // ApplyOrientationTransform.
    if (m_State.launchScreenRotates)
        splash->autoresizingMask = 18;
    view = splash;
    m_Window = window;
    // Without a window the view is still built and its picture chosen, but it is attached to
    // nothing.
    if (window != nullptr)
    {
        window->AddSubview(splash);
        window->rootViewController = this;
        window->BringSubviewToFront(splash);
    }
    splash->updateOrientation(ControllerOrientation(this));
    ApplyOrientationTransform(m_State.launchScreenRotates ? ControllerOrientation(this) : m_State.launchScreenOrientation);
}

unsigned SplashScreenController::SupportedInterfaceOrientations()
{
    // Uses the trimmed state, not the raw Info.plist flags: a fixed screen that supports portrait
    // reports no landscape.
    return LaunchScreenSupportedOrientations(m_State);
}

void SplashScreenController::ViewWillTransitionToSize(HostSize size, const HostTransform* targetTransform)
{
    // Does nothing if the lookup finds no handler under this name.
    if (TransitionFn fn = reinterpret_cast<TransitionFn>(Class()->Lookup("viewWillTransitionToSize:withTransitionCoordinator:")))
        fn(this, size, targetTransform);
}

void SplashScreenController::WillRotateToInterfaceOrientation(int orientation)
{
    if (RotateFn fn = reinterpret_cast<RotateFn>(Class()->Lookup("willRotateToInterfaceOrientation:duration:")))
        fn(this, orientation);
}

void SplashScreenController::DidRotateFromInterfaceOrientation(int orientation)
{
    if (RotateFn fn = reinterpret_cast<RotateFn>(Class()->Lookup("didRotateFromInterfaceOrientation:")))
        fn(this, orientation);
}

void SplashScreenController::ApplyOrientationTransform(int target)
{
    if (view == nullptr)
        return;
    // From 8.0 on the turn is relative to the controller's current orientation, before that it is
    // measured from portrait.
    const HostTransform t = ShellState().osAtLeast80 ? TransformBetweenOrientations(ControllerOrientation(this), target) : TransformForOrientation(target);
    // The change from the old transform to the new one. Applying the same transform twice gives
    // the identity here, so the size is not swapped back.
    const HostTransform m = view->transform.Inverted().Then(t);
    const double w = view->bounds.width, h = view->bounds.height;
    view->transform = t;
    // A quarter turn swaps the sides, and fabs drops the sign it brings. For 320x568 turned by +90
    // degrees (a 0, b 1, c -1, d 0) the width is |-568| and the height 320.
    view->SetBounds(std::fabs(w * m.a + h * m.c), std::fabs(w * m.b + h * m.d));
}
