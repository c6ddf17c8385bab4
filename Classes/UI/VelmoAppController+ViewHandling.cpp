// The user interface of the application delegate: the root view controller per orientation,
// showing the game, and orientation changes asked for by the game or the system.
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/LaunchScreen.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/VelmoView.h"
#include "Classes/UI/VelmoViewControllerBaseiOS.h"
#include "Classes/VelmoAppController.h"
#include "Classes/Velmo/DisplayManager.h"
#include "Classes/Velmo/ObjCRuntime.h"
#include "Platform/Host/HostKeyValueFile.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"
#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"
#include "Runtime/PlayerPlatform/RenderSurfaces.h"

void RenderMainFrame();

namespace
{
const char kFile[] = "Classes/UI/VelmoAppController+ViewHandling";
}

HostViewController* VelmoAppController::createAutorotatingVelmoViewController()
{
    return new VelmoDefaultViewController();
}

// Makes a new locked controller on each call; keeping one per orientation is left to
// createRootViewControllerForOrientation.
HostViewController* VelmoAppController::createVelmoViewControllerForOrientation(int orientation)
{
    if (orientation < 1 || orientation > 4)
    {
        ShellAssertionFailure("-[VelmoAppController createVelmoViewControllerForOrientation:]", kFile, __LINE__, "bad UIInterfaceOrientation provided");
        return nullptr;
    }
    return new VelmoLockedViewController(orientation);
}

// Slots 1 to 4 of _viewControllerForOrientation hold the locked controllers and slot 0 the
// autorotating one. Each is made at first use and then kept, because orientInterface and
// checkOrientationRequest recognise the autorotating root by comparing its pointer with slot 0.
// The range check keeps other values out of the table and keeps 0 from reaching that slot.
HostViewController* VelmoAppController::createRootViewControllerForOrientation(int orientation)
{
    if (orientation < 1 || orientation > 4)
    {
        ShellAssertionFailure("-[VelmoAppController createRootViewControllerForOrientation:]", kFile, __LINE__, "Bad UIInterfaceOrientation provided");
        return nullptr;
    }
    if (!_viewControllerForOrientation[orientation])
        _viewControllerForOrientation[orientation] = createVelmoViewControllerForOrientation(orientation);
    return _viewControllerForOrientation[orientation];
}

HostViewController* VelmoAppController::createRootViewController()
{
    HostViewController* controller;
    if (IsAutorotationRequested())
    {
        if (!_viewControllerForOrientation[0])
            _viewControllerForOrientation[0] = createAutorotatingVelmoViewController();
        controller = _viewControllerForOrientation[0];
    }
    else
        controller = createRootViewControllerForOrientation(ClampOrientation(GetEffectiveOrientation()));
    // Orientation 0 means none is known yet, so the first controller supplies it. This reaches
    // _velmoView through updateAppOrientation, so the view must exist before a root controller is
    // made.
    if (_curOrientation == 0 && controller)
        updateAppOrientation(ControllerOrientation(controller));
    return controller;
}

HostViewController* VelmoAppController::topMostController()
{
    HostViewController* top = _window ? _window->rootViewController : nullptr;
    while (top && top->presentedViewController)
        top = top->presentedViewController;
    return top;
}

// Makes the game view the root view too. transitionToViewController later hands this one view from
// controller to controller, so the drawing surface doesn't depend on which controller is current.
void VelmoAppController::willStartWithViewController(HostViewController* controller)
{
    _velmoView->contentScaleFactor = ScreenScale(HostScreen::Main());
    _velmoView->autoresizingMask = 18;
    _rootView = _velmoView;
    controller->view = _rootView;
}

void VelmoAppController::createUI()
{
    SHELL_ASSERT(_velmoView, "-[VelmoAppController createUI]", kFile, "_velmoView should be inited at this point");
    SHELL_ASSERT(_window, "-[VelmoAppController createUI]", kFile, "_window should be inited at this point");
    // The controller is only prepared here; showGameUI puts it and the root view into the window.
    _rootController = createRootViewController();
    if (_rootController)
        willStartWithViewController(_rootController);
    SHELL_ASSERT(_rootView, "-[VelmoAppController createUI]", kFile, "_rootView  should be inited at this point");
    SHELL_ASSERT(_rootController, "-[VelmoAppController createUI]", kFile, "_rootController should be inited at this point");
    _window->MakeKeyAndVisible();
    ShowLaunchScreen(_window);
    const long style = HostInfoPlist().Integer("Velmo_LoadingActivityIndicatorStyle", -1);
    if (style >= 0)
        ShowActivityIndicator(_window, static_cast<int>(style));
}

void VelmoAppController::showGameUI()
{
    HideActivityIndicator();
    HideLaunchScreen();
    // A pending request can replace _rootController, so it is settled before the surface is
    // rebuilt and the root is attached below.
    checkOrientationRequest();
    // While shellStarted is still false this rebuilds the surface without drawing a frame and
    // leaves skipPresent alone; both are dealt with further down.
    _velmoView->recreateGLESSurface();
    _window->AddSubview(_rootView);
    _window->rootViewController = _rootController;
    _window->BringSubviewToFront(_rootView);
    VelmoShellState& shell = ShellState();
    shell.shellStarted = true;
    if (shell.skipPresent && !IsPlayerPaused())
        RenderMainFrame();
    shell.skipPresent = false;
    repaint();
}

// Swaps the root controller while the window is hidden. The old controller gives up the view
// before the new one takes it, so two controllers don't hold _rootView at once.
void VelmoAppController::transitionToViewController(HostViewController* vc)
{
    willTransitionToViewController(vc, _rootController);
    _window->hidden = true;
    if (_rootController)
        _rootController->view = nullptr;
    _window->rootViewController = nullptr;
    _window->rootViewController = vc;
    _rootController = vc;
    _rootController->view = _rootView;
    _window->hidden = false;
    // Layout is forced now rather than left pending, so that a changed size can mark the view's
    // surface for rebuilding before orientInterface goes on to didRotate.
    _window->SetNeedsLayout();
    _window->LayoutIfNeeded();
}

void VelmoAppController::updateAppOrientation(int orientation)
{
    _curOrientation = orientation;
    // A previous orientation of 0 makes the view take the new one outright instead of turning its
    // present content orientation.
    _velmoView->willRotateToOrientation(orientation, 0);
    _velmoView->didRotate();
    KeyboardDelegate::FinishReorientation();
}

void VelmoAppController::interfaceWillChangeOrientationTo(int orientation)
{
    // The old value is saved before it is overwritten, since the view works out its turn from both
    // ends.
    const int old = _curOrientation;
    _curOrientation = orientation;
    // The system's hides during the turn are not the user's: the keyboard stays up through it.
    KeyboardDelegate::StartReorientation();
    _velmoView->willRotateToOrientation(orientation, old);
}

// The view already turned in interfaceWillChangeOrientationTo; what remains is to rebuild the
// surface if layout found a new size, so the old orientation isn't used.
void VelmoAppController::interfaceDidChangeOrientationFrom(int)
{
    _velmoView->didRotate();
}

void VelmoAppController::orientInterface(int o)
{
    // With a locked root, asking for the current orientation changes nothing. With the
    // autorotating root the same request must go on, because the root has to be replaced by the
    // locked controller: at orientation 3, a request for 3 still swaps slot 0 for slot 3.
    const bool autorotatingRoot = _rootController && _rootController == _viewControllerForOrientation[0];
    if (o == _curOrientation && !autorotatingRoot)
        return;
    if (ShellState().shellStarted)
        FinishRenderingForRotation();
    const int old = _curOrientation;
    interfaceWillChangeOrientationTo(o);
    if (HostViewController* controller = createRootViewControllerForOrientation(o))
    {
        controller->interfaceOrientation = o;
        transitionToViewController(controller);
    }
    interfaceDidChangeOrientationFrom(old);
}

void VelmoAppController::checkOrientationRequest()
{
    if (!IsOrientationRequestPending())
        return;
    if (IsAutorotationRequested())
    {
        // If the autorotating controller is already the root, only the pending request is cleared.
        if (!_rootController || _rootController != _viewControllerForOrientation[0])
            transitionToViewController(createRootViewController());
    }
    else
        orientVelmo(ClampOrientation(GetEffectiveOrientation()));
    ClearOrientationRequest();
}
