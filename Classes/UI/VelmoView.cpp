/*
 * Keeps the game view's size, content orientation and drawing surface in step with the player.
 * Layout reports the pixel size and marks the surface stale when the bounds have changed, but the
 * rebuild waits for didRotate or one of the recreate methods. A rebuild gathers the settings the
 * player wants, replaces the main display's surface and hands its buffers to the player, calling
 * the render plugin before and after if it responds. Orientation changes arrive as a
 * willRotateToOrientation call followed by didRotate, with any layout in between.
 */
#include "Classes/UI/VelmoView.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/VelmoAppController.h"
#include "Classes/Velmo/DisplayManager.h"
#include "Classes/Velmo/RenderPluginDelegate.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"
#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"
#include "Runtime/PlayerPlatform/TouchInput.h"
#include "Runtime/PlayerPlatform/RenderSurfaces.h"

void RenderMainFrame();

namespace
{
HostLayerKind s_LayerClass = kHostLayerPlain;  // none until InitializeForAPI
}

VelmoRenderingView::VelmoRenderingView(double width, double height) : HostView(width, height, s_LayerClass)
{
}

// Values other than 2, 3 and 4 give a plain layer. The constructor passes on the kind set at that
// moment, so views made earlier keep theirs.
void VelmoRenderingView::InitializeForAPI(int api)
{
    s_LayerClass = (api == 2 || api == 3) ? kHostLayerGLES : (api == 4 ? kHostLayerMetal : kHostLayerPlain);
}

HostLayerKind VelmoRenderingView::LayerClass()
{
    return s_LayerClass;
}

VelmoView::VelmoView(double width, double height, double scaleFactor) : VelmoRenderingView(width, height)
{
    multipleTouchEnabled = true;
    exclusiveTouch = true;
    contentScaleFactor = scaleFactor;
    // The scale must already be set, as the pixel size is computed from it. Recording the size
    // here also means that a first layout with the same bounds doesn't ask for a rebuild.
    onUpdateSurfaceSize(bounds);
    // Touches on views laid over the game view are measured here when they ask for it.
    SetTouchMainView(this);
}

VelmoView::~VelmoView()
{
    // Withdraws the pointer registered by the constructor, so that touches are no longer measured
    // against a destroyed view.
    SetTouchMainView(nullptr);
}

VelmoView* VelmoView::initFromMainScreen()
{
    HostScreen* main = HostScreen::Main();
    return new VelmoView(main->bounds.width, main->bounds.height, ScreenScale(main));
}

void VelmoView::onUpdateSurfaceSize(HostSize size)
{
    _surfaceSize = size;
    // Points become pixels and any fraction is dropped: 375 by 667 at scale 2 gives 750 by 1334.
    // The orientation returned by the player's screen code replaces the view's own.
    const unsigned w = static_cast<unsigned>(size.width * contentScaleFactor);
    const unsigned h = static_cast<unsigned>(size.height * contentScaleFactor);
    _curOrientation = SetScreenSizeAndOrientation(w, h, _curOrientation);
}

void VelmoView::LayoutSubviews()
{
    // The comparison has to come first, because onUpdateSurfaceSize overwrites _surfaceSize and a
    // change would then go unnoticed.
    if (_surfaceSize.width != bounds.width || _surfaceSize.height != bounds.height)
        _recreateView = true;
    onUpdateSurfaceSize(bounds);
    for (HostView* child : subviews)
        if (child->RespondsToUpdateViewLayout())
            child->OnVelmoUpdateViewLayout();
}

void VelmoView::willRotateToOrientation(int to, int from)
{
    to = ClampOrientation(to);
    from = ClampOrientation(from);
    if (from == 0)
        _curOrientation = to;
    else
        _curOrientation = OrientationAfterTransform(_curOrientation, TransformBetweenOrientations(from, to));
}

void VelmoView::didRotate()
{
    if (!_recreateView)
        return;
    recreateGLESSurface();
    if (ShellState().shellStarted && !IsPlayerPaused())
        RenderMainFrame();
}

// Flags are turned into 0 or 1 so that they compare directly with the surface's fields and fit the
// rebuild parameters.
WantedSurfaceSettings GatherWantedSurfaceSettings()
{
    WantedSurfaceSettings wanted;
    GetRequestedSurfaceSize(&wanted.width, &wanted.height);
    wanted.samples = SurfaceMsaaSampleCount(0);
    wanted.srgb = SurfaceUsesSrgb() ? 1 : 0;
    wanted.disableDepth = PlayerSettingDisableDepthAndStencil() ? 1 : 0;
    return wanted;
}

void VelmoView::recreateGLESSurfaceIfNeeded()
{
    const WantedSurfaceSettings wanted = GatherWantedSurfaceSettings();
    DisplayConnection* main = GetAppController() ? GetAppController()->mainDisplay() : nullptr;
    VelmoDisplaySurfaceBase* surface = main ? main->surface() : nullptr;
    // One difference is enough for a rebuild, for example 750 by 1334 wanted against a target of
    // 1334 by 750. The sample count is left out when multisampling isn't supported, so that a
    // mismatch there can't cause a rebuild on every call.
    if (!_recreateView && surface && surface->targetW == static_cast<uint32_t>(wanted.width) &&
        surface->targetH == static_cast<uint32_t>(wanted.height) && surface->disableDepthAndStencil == wanted.disableDepth &&
        surface->srgb == wanted.srgb && (!ShellState().msaaSupported || surface->msaaSamples == wanted.samples))
        return;
    recreateGLESSurface();
}

// Before graphics are initialised, or without a main display, nothing is rebuilt, yet the stale
// mark is still cleared.
void VelmoView::recreateGLESSurface()
{
    VelmoAppController* app = GetAppController();
    if (ShellState().gfxInited && app && app->mainDisplay())
    {
        const WantedSurfaceSettings wanted = GatherWantedSurfaceSettings();
        RenderingSurfaceParams params = {wanted.samples, wanted.width, wanted.height, wanted.srgb, wanted.disableDepth, 0};
        RenderPluginDelegate* delegate = app->renderDelegate();
        {
            // Behind a worker thread the device reads the surface records and draws into the GL objects behind them:
            // the rebuild and the hand-over of the new back buffer run while the shell holds the context, after the
            // worker has run what the frames before recorded.
            ScopedShellGL hold;
            // The plugin gets the parameters by pointer before they are used, so its changes take
            // effect in recreateSurface.
            if (delegate && delegate->RespondsTo(kRespondsBeforeSurfaceRecreate))
                delegate->OnBeforeMainDisplaySurfaceRecreate(&params);
            app->mainDisplay()->recreateSurface(params);
            // The surface is fetched after the rebuild, so that the player receives the buffers
            // now in use.
            VelmoDisplaySurfaceBase* surface = app->mainDisplay()->surface();
            OnMainSurfaceRecreated(surface->engineColorBuffer, surface->engineDepthBuffer);
            if (delegate && delegate->RespondsTo(kRespondsAfterSurfaceRecreate))
                delegate->OnAfterMainDisplaySurfaceRecreate();
        }
        if (ShellState().shellStarted)
        {
            // The frame is drawn after the scope above has ended and released its hold on the
            // context.
            if (ShellState().skipPresent && !IsPlayerPaused())
                RenderMainFrame();
            ShellState().skipPresent = false;
        }
    }
    _recreateView = false;
}

void VelmoView::TouchesBegan(const HostTouch* t, int n, const HostTouchSet& event) { ForwardTouchesBegan(t, n, event); }
void VelmoView::TouchesMoved(const HostTouch* t, int n, const HostTouchSet& event) { ForwardTouchesMoved(t, n, event); }
void VelmoView::TouchesEnded(const HostTouch* t, int n, const HostTouchSet& event) { ForwardTouchesEnded(t, n, event); }
void VelmoView::TouchesCancelled(const HostTouch* t, int n, const HostTouchSet& event) { ForwardTouchesCancelled(t, n, event); }
