/*
 * Keeps one DisplayConnection per host screen and drives their surfaces through each frame. The
 * manager registers the screens present when it is made, then follows connect and disconnect
 * notifications and passes the player an updated list. A connection creates its surface on first
 * need and rebuilds it when size or options change, on a Metal or an OpenGL ES path. Frame start,
 * frame end and present go to the connections in turn, and do their work only for OpenGL ES
 * surfaces. A requested resolution is only noted at first; an OpenGL ES present applies it once
 * the current frame is shown.
 */
#include "Classes/Velmo/DisplayManager.h"
#include "Classes/Velmo/DisplaySurfaceMTL.h"
#include <cmath>
#include <cstdlib>
#include "Classes/UI/VelmoView.h"
#include "Classes/VelmoAppController.h"
#include "Classes/Velmo/GlesHelper.h"
#include "Classes/Velmo/ObjCRuntime.h"
#include "Platform/EGL/EaglContext.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostView.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"
#include "Runtime/PlayerPlatform/RenderSurfaces.h"

namespace
{
DisplayManager* s_Instance = nullptr;
const char kFile[] = "Classes/Velmo/DisplayManager";

// The graphics device stays with the calling thread for the scope: behind the threaded client the worker first runs
// what it was given (a device called directly has no worker and takes nothing).
class ScopedDeviceOwnership
{
public:
    // The device is remembered rather than fetched again, so the destructor releases the same one
    // that was acquired. Without a device the whole scope does nothing.
    ScopedDeviceOwnership() : m_Device(HasGfxDevice() ? &GetGfxDevice() : nullptr)
    {
        if (m_Device != nullptr)
            m_Device->AcquireThreadOwnership();
    }
    ~ScopedDeviceOwnership()
    {
        if (m_Device != nullptr)
            m_Device->ReleaseThreadOwnership();
    }
    // A copy would release the ownership a second time.
    ScopedDeviceOwnership(const ScopedDeviceOwnership&) = delete;
    ScopedDeviceOwnership& operator=(const ScopedDeviceOwnership&) = delete;

private:
    GfxDevice* m_Device;
};
}

// Gives pixels per point for sizing surfaces. Screens without a native scale use the plain one,
// and a native scale of NaN or 0 becomes 1, so a bad value cannot give a surface of no size. At
// scale 2, bounds of 375 by 667 become 750 by 1334.
double ScreenScale(const HostScreen* screen)
{
    if (!screen->respondsToNativeScale)
        return screen->scale;
    if (std::isnan(screen->nativeScale) || screen->nativeScale == 0)
        return 1;
    return screen->nativeScale;
}

DisplayConnection::DisplayConnection(HostScreen* screen) : _screen(screen)
{
    _screen->currentMode = _screen->preferredMode;
    _screen->overscanCompensation = 2;
    // A provisional size taken from the screen mode; createWithWindow and each completed surface
    // rebuild replace it with the view's size in pixels.
    _screenSize = _screen->currentMode;
}

DisplayConnection::~DisplayConnection()
{
    // The surface goes before the view, because an OpenGL ES surface holds a layer pointer
    // obtained from that view.
    releaseSurface();
    // Set only by createView. A window and view passed straight to createWithWindow remain the
    // caller's to delete.
    if (_ownsWindowAndView)
    {
        delete _view;
        delete _window;
    }
}

// The cast itself checks nothing, so callers must first rule out a Metal surface, as the frame
// loops do.
VelmoDisplaySurfaceGLES* DisplayConnection::surfaceGLES() const
{
    SHELL_ASSERT(_surface && _surface->api != apiMetal, "-[DisplayConnection surfaceGLES]", kFile, "_surface->api != apiMetal");
    return static_cast<VelmoDisplaySurfaceGLES*>(_surface);
}

void DisplayConnection::createWithWindow(HostWindow* window, HostView* view)
{
    _window = window;
    _view = view;
    // Rounds the bounds before scaling: a width of 375.4 at factor 2 gives 750, not 750.8.
    _screenSize = HostSize{std::round(view->bounds.width) * view->contentScaleFactor, std::round(view->bounds.height) * view->contentScaleFactor};
}

void DisplayConnection::createView(bool useForRendering, bool showRightAway)
{
    if (_screen == HostScreen::Main())
    {
        ShellAssertionFailure("-[DisplayConnection createView:showRightAway:]", kFile, __LINE__,
                              "DisplayConnection for mainScreen should be created with createWithWindow:andView:");
        return;
    }
    // A connection gets its view once; later calls keep the first one, whatever their arguments.
    if (_view)
        return;
    HostWindow* window = new HostWindow(_screen);
    HostView* view = useForRendering ? new VelmoRenderingView(_screen->bounds.width, _screen->bounds.height)
                                     : new HostView(_screen->bounds.width, _screen->bounds.height);
    view->contentScaleFactor = ScreenScale(_screen);
    // Set before the hand-over, so the destructor deletes the two objects made here.
    _ownsWindowAndView = true;
    createWithWindow(window, view);
    if (showRightAway)
    {
        window->AddSubview(view);
        window->MakeKeyAndVisible();
    }
}

void DisplayConnection::shouldShowWindow(bool show)
{
    if (!_window)
        return;
    _window->hidden = !show;
    _window->screen = show ? _screen : nullptr;
}

// Does nothing once a surface exists, so recreateSurface can call it every time.
void DisplayConnection::initRendering()
{
    if (_surface)
        return;
    if (ShellSelectedRenderingAPI() == apiMetal)
    {
        // Built at once at the screen's size: the Metal device takes the main display's surfaces when it is made.
        _surface = CreateDisplaySurfaceMTL(ShellState().metalDevice, 0, 0, RenderingSurfaceParams{0, -1, -1, 0, 0, 0});
        // A render size of -1 on both axes makes the target as large as the system surface.
        recreateSurfaceMTL(RenderingSurfaceParams{0, -1, -1, 0, 0, 0});
        return;
    }
    // The zeroed record matters: its sizes of 0 and missing framebuffer make the first
    // recreateSurface see a change and build everything. Memory from calloc must go back through
    // free, as releaseSurface does.
    VelmoDisplaySurfaceGLES* surface = static_cast<VelmoDisplaySurfaceGLES*>(calloc(1, sizeof(VelmoDisplaySurfaceGLES)));
    // Without a view there is no layer, and recreateSurface then returns before touching the
    // record.
    surface->layer = _view ? _view->GLESLayer() : nullptr;
    surface->context = CreateContextSharing(static_cast<EaglContext*>(ShellMainGLContext()), ShellSelectedRenderingAPI());
    surface->api = ShellSelectedRenderingAPI();
    _surface = surface;
}

// On the OpenGL ES path the new options are compared with the record and only the affected buffers
// are rebuilt; on Metal everything is. For a 750 by 1334 view, the first call finds stored sizes
// of 0 and runs all four builds, while an identical second call finds no difference and only
// invalidates the display size.
void DisplayConnection::recreateSurface(RenderingSurfaceParams params)
{
    // The surface's records and GL objects are remade in place; a device worker thread reads them while it runs
    // recorded frames: it finishes those and lends the context for the rebuild.
    ScopedShellGL hold;
    initRendering();
    if (_surface->api == apiMetal)
    {
        // A Metal worker fetches the drawables and draws into the textures the rebuild replaces.
        ScopedDeviceOwnership owned;
        recreateSurfaceMTL(params);
        return;
    }
    VelmoDisplaySurfaceGLES* surface = static_cast<VelmoDisplaySurfaceGLES*>(_surface);
    if (!surface->layer)
        return;
    const double scale = ScreenScale(_screen);
    const double newW = _view->bounds.width * scale, newH = _view->bounds.height * scale;
    _screenSize = HostSize{newW, newH};
    const uint32_t systemW = static_cast<uint32_t>(newW), systemH = static_cast<uint32_t>(newH);
    surface->layer->drawableWidth = systemW;
    surface->layer->drawableHeight = systemH;

    const bool msaaSupported = ShellState().msaaSupported;
    // These comparisons must all be made before the assignments below overwrite the values they
    // read.
    const bool systemSizeChanged = systemW != surface->systemW || systemH != surface->systemH;
    const bool msaaChanged = msaaSupported && surface->msaaSamples != params.msaaSampleCount;
    // A positive render size is compared with the current target. A size of 0 or less means
    // "follow the system size", so a 375 wide target on a 750 wide system counts as changed when
    // -1 is requested.
    const bool targetChanged = (params.renderW > 0 && static_cast<uint32_t>(params.renderW) != surface->targetW) ||
                               (params.renderH > 0 && static_cast<uint32_t>(params.renderH) != surface->targetH) ||
                               (params.renderW <= 0 && surface->targetW != surface->systemW) ||
                               (params.renderH <= 0 && surface->targetH != surface->systemH);
    const bool cacheChanged = surface->useCVTextureCache != params.useCVTextureCache;
    const bool depthChanged = surface->disableDepthAndStencil != params.disableDepthAndStencil;

    surface->disableDepthAndStencil = params.disableDepthAndStencil;
    surface->systemW = systemW;
    surface->systemH = systemH;
    surface->targetW = params.renderW > 0 ? static_cast<uint32_t>(params.renderW) : systemW;
    surface->targetH = params.renderH > 0 ? static_cast<uint32_t>(params.renderH) : systemH;
    // Without multisampling support the count stays 0 whatever was asked, and msaaChanged stays
    // false, so such a request causes no rebuild.
    surface->msaaSamples = msaaSupported ? params.msaaSampleCount : 0;
    surface->useCVTextureCache = params.useCVTextureCache;
    surface->srgb = params.srgb;

    const bool rebuildSystem = systemSizeChanged || !surface->systemFB;
    if (rebuildSystem)
        BuildSystemBuffersGLES(surface);
    const bool rebuildTarget = msaaChanged || cacheChanged || systemSizeChanged || targetChanged;
    if (rebuildTarget)
        BuildTargetBuffersGLES(surface);
    if (msaaChanged || depthChanged || systemSizeChanged || targetChanged)
        BuildDepthBufferGLES(surface);
    // Runs last, after whichever buffers were remade, so the engine surfaces are rebuilt from the
    // current ones.
    if (rebuildTarget || rebuildSystem)
        BuildEngineSurfacesGLES(surface);
    InvalidateDisplaySize(this);
}

// Compares nothing and rebuilds all buffers on each call. Callers other than initRendering come
// through recreateSurface, which takes the device from its worker first.
void DisplayConnection::recreateSurfaceMTL(RenderingSurfaceParams params)
{
    VelmoDisplaySurfaceMTL* surface = static_cast<VelmoDisplaySurfaceMTL*>(_surface);
    const double scale = ScreenScale(_screen);
    // The screen's bounds stand in when there is no view yet, so a Metal surface can be built
    // before createView.
    const double newW = (_view ? _view->bounds.width : _screen->bounds.width) * scale;
    const double newH = (_view ? _view->bounds.height : _screen->bounds.height) * scale;
    _screenSize = HostSize{newW, newH};
    surface->systemW = static_cast<uint32_t>(newW);
    surface->systemH = static_cast<uint32_t>(newH);
    surface->targetW = params.renderW > 0 ? static_cast<uint32_t>(params.renderW) : surface->systemW;
    surface->targetH = params.renderH > 0 ? static_cast<uint32_t>(params.renderH) : surface->systemH;
    surface->msaaSamples = ShellState().msaaSupported ? params.msaaSampleCount : 0;
    surface->srgb = params.srgb;
    surface->disableDepthAndStencil = params.disableDepthAndStencil;
    surface->useCVTextureCache = params.useCVTextureCache;
    BuildSystemBuffersMTL(surface);
    BuildTargetBuffersMTL(surface);
    BuildDepthBufferMTL(surface);
    BuildEngineSurfacesMTL(surface);
    // Only the main screen's link is published; releaseSurface withdraws it again.
    if (_screen == HostScreen::Main())
        SetMainMetalDisplay(surface->fetchLink);
    InvalidateDisplaySize(this);
}

void DisplayConnection::present()
{
    if (!_surface)
        return;
    // The Metal device presents the drawable itself at the end of its frame.
    if (_surface->api == apiMetal)
        return;
    VelmoDisplaySurfaceGLES* surface = static_cast<VelmoDisplaySurfaceGLES*>(_surface);
    PreparePresentGLES(surface);
    ShowSystemBufferGLES(surface);
    // The rebuild waits until the finished frame has been shown, because it replaces the buffers
    // that frame was drawn into. After a request for 640 by 360, this present still shows the old
    // size and the next frame is drawn at the new one.
    if (_needRecreateSurface)
    {
        RenderingSurfaceParams params = {surface->msaaSamples, static_cast<int32_t>(_requestedRenderingSize.width),
                                         static_cast<int32_t>(_requestedRenderingSize.height), surface->srgb,
                                         surface->disableDepthAndStencil, surface->cvTextureCache != nullptr};
        recreateSurface(params);
        _needRecreateSurface = false;
        // Stores the size really in use, so a request of 0 or less ends up as the actual pixel
        // size.
        _requestedRenderingSize = HostSize{static_cast<double>(surface->targetW), static_cast<double>(surface->targetH)};
    }
}

// Records the request only; several calls before the next present collapse into the last one.
void DisplayConnection::requestRenderingResolution(HostSize size)
{
    _requestedRenderingSize = size;
    _needRecreateSurface = true;
}

void DisplayConnection::releaseMetalSurface()
{
    if (_surface != nullptr && _surface->api == apiMetal)
        releaseSurface();
}

void DisplayConnection::releaseSurface()
{
    if (!_surface)
        return;
    if (_surface->api == apiMetal)
    {
        // Withdrawn before the surface is destroyed, so the main display never points at a freed
        // link. The comparison leaves another surface's link in place.
        if (GetMainMetalDisplay() == static_cast<VelmoDisplaySurfaceMTL*>(_surface)->fetchLink)
            SetMainMetalDisplay(nullptr);
        DestroyDisplaySurfaceMTL(static_cast<VelmoDisplaySurfaceMTL*>(_surface));
        _surface = nullptr;
        return;
    }
    VelmoDisplaySurfaceGLES* surface = static_cast<VelmoDisplaySurfaceGLES*>(_surface);
    // The GL objects can be deleted only while the display is open and the context exists;
    // otherwise only the record's memory is freed. The context goes last, after the objects that
    // live in it.
    if (surface->context && EaglContext::IsDisplayOpen())
    {
        ReleaseSystemBuffersGLES(surface);
        ReleaseTargetBuffersGLES(surface);
        ReleaseDepthBufferGLES(surface);
        ReleaseEngineSurfacesGLES(surface);
        EaglContext::Destroy(surface->context);
    }
    free(surface);
    _surface = nullptr;
}

DisplayManager::DisplayManager()
{
    HostNotificationCenter::AddObserver(this, "UIScreenDidConnectNotification",
                                        [this](const HostNotification& n) { screenDidConnect(static_cast<HostScreen*>(const_cast<void*>(n.object))); });
    HostNotificationCenter::AddObserver(this, "UIScreenDidDisconnectNotification",
                                        [this](const HostNotification& n) { screenDidDisconnect(static_cast<HostScreen*>(const_cast<void*>(n.object))); });
    // Screens already attached send no new connect notification to this observer, so they are
    // registered by hand. registerScreen ignores a screen it knows, so one that arrives both ways
    // still gets a single connection.
    for (HostScreen* screen : HostScreen::Screens())
        registerScreen(screen);
    _mainDisplay = display(HostScreen::Main());
}

DisplayManager::~DisplayManager()
{
    // The observers hold a raw pointer to this manager, so they go before anything is torn down.
    HostNotificationCenter::RemoveObserver(this, nullptr);
    for (auto& entry : _displayConnection)
        delete entry.second;
}

void DisplayManager::Initialize()
{
    // Instance also creates the manager on demand, so calling Instance before Initialize leads to
    // this assertion as well.
    if (s_Instance)
    {
        ShellAssertionFailure("+[DisplayManager Initialize]", kFile, __LINE__, "[DisplayManager Initialize] called after creating handler");
        return;
    }
    s_Instance = new DisplayManager();
}

DisplayManager* DisplayManager::Instance()
{
    if (!s_Instance)
        s_Instance = new DisplayManager();
    return s_Instance;
}

// Clearing the pointer makes a repeated call harmless, and a later Instance call builds a new
// manager.
void DisplayManager::Destroy()
{
    delete s_Instance;
    s_Instance = nullptr;
}

DisplayConnection* DisplayManager::display(HostScreen* screen) const
{
    for (auto& entry : _displayConnection)
        if (entry.first == screen)
            return entry.second;
    return nullptr;
}

// The new connection belongs to the manager, which deletes it on disconnect or in its own
// destructor.
void DisplayManager::registerScreen(HostScreen* screen)
{
    if (!display(screen))
        _displayConnection.emplace_back(screen, new DisplayConnection(screen));
}

// The main display always takes the first place, whatever its position in the connection list. The
// array holds 8, so with ten screens the player gets the main one and seven others.
void DisplayManager::updateDisplayListInVelmo()
{
    void* list[8];
    int count = 0;
    if (_mainDisplay)
        list[count++] = _mainDisplay;
    for (auto& entry : _displayConnection)
        if (entry.second != _mainDisplay && count < 8)
            list[count++] = entry.second;
    UpdatePlayerDisplayList(list, count);
}

// Metal connections are skipped because surfaceGLES accepts only the other kind; endFrameRendering
// applies the same test, so begin and end stay paired.
void DisplayManager::startFrameRendering()
{
    enumerateDisplaysWithBlock([](DisplayConnection* c) {
        if (c->surface() == nullptr || c->surface()->api != apiMetal)
            BeginSurfaceFrameGLES(c->surfaceGLES());
    });
}

void DisplayManager::endFrameRendering()
{
    enumerateDisplaysWithBlock([](DisplayConnection* c) {
        if (c->surface() == nullptr || c->surface()->api != apiMetal)
            EndSurfaceFrameGLES(c->surfaceGLES());
    });
}

void DisplayManager::present()
{
    enumerateDisplaysWithBlock([](DisplayConnection* c) { c->present(); });
}

void DisplayManager::screenDidConnect(HostScreen* screen)
{
    registerScreen(screen);
    updateDisplayListInVelmo();
}

void DisplayManager::screenDidDisconnect(HostScreen* screen)
{
    for (size_t i = 0; i < _displayConnection.size(); ++i)
    {
        if (_displayConnection[i].first != screen)
            continue;
        DisplayConnection* connection = _displayConnection[i].second;
        // Cameras are detached while the engine buffers still exist; deleting the connection below
        // releases the surface they belong to.
        if (VelmoDisplaySurfaceBase* surface = connection->surface())
            DetachCamerasFromSurface(surface->engineColorBuffer, surface->engineDepthBuffer);
        // Erasing shifts the later entries down, so the index is no longer good for going on; the
        // loop ends after this one match.
        _displayConnection.erase(_displayConnection.begin() + static_cast<long>(i));
        delete connection;
        break;
    }
    updateDisplayListInVelmo();
}
