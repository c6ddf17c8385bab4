// The display link, one repaint per tick, the rendering-API choice and the plain entry points the
// player and the back end reach for graphics.
#include <algorithm>
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/VelmoView.h"
#include "Classes/VelmoAppController.h"
#include "Classes/Velmo/FullscreenMoviePlayback.h"
#include "Classes/Velmo/MoviePresentation.h"
#include "Runtime/Audio/AudioPlayerRun.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Classes/iPhone_Sensors.h"
#include "Classes/Velmo/DeviceInfo.h"
#include "Classes/Velmo/DisplayManager.h"
#include "Classes/Velmo/DisplaySurfaceMTL.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Classes/Velmo/GlesHelper.h"
#include "Classes/Velmo/ObjCRuntime.h"
#include "Classes/Velmo/RenderPluginDelegate.h"
#include "Classes/Velmo/ShellPaths.h"
#include "Platform/EGL/EaglContext.h"
#include "Platform/Host/HostRunLoop.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"
#include "Runtime/PlayerPlatform/RenderSurfaces.h"

namespace
{
const char kFile[] = "Classes/VelmoAppController+Rendering";

// The link hands its target back as an untyped pointer. createDisplayLink passes a
// VelmoAppController, so the cast here must name that same class.
void DisplayLinkTick(void* target)
{
    static_cast<VelmoAppController*>(target)->repaintDisplayLink();
}
}

// Walks the player's list of wanted APIs in order and keeps the first one that can be set up; the
// loop condition ends the walk once selectedRenderingAPI is set. With Metal, GLES 3 and GLES 2
// wanted, no Metal device and a system before 7.0, the first two entries are passed over and GLES
// 2 is tried. When no entry works the value stays apiNone.
void VelmoAppController::selectRenderingAPI()
{
    VelmoShellState& shell = ShellState();
    if (shell.selectedRenderingAPI != apiNone)
    {
        ShellAssertionFailure("-[VelmoAppController selectRenderingApi]", kFile, __LINE__, "[VelmoAppController selectRenderingApi] called twice");
        return;
    }
    int wanted[3];
    const int count = SelectRenderingApis(3, wanted);
    for (int i = 0; i < count && shell.selectedRenderingAPI == apiNone; ++i)
    {
        switch (wanted[i])
        {
            case apiOpenGLES2:
                shell.mainGLContext = CreateContextSharing(nullptr, apiOpenGLES2);
                if (shell.mainGLContext)
                    shell.selectedRenderingAPI = apiOpenGLES2;
                break;
            case apiOpenGLES3:
                // The break leaves the switch, not the loop, so the next wanted API still gets its
                // turn. InitShellProcess must have filled the version flags by now; while they are
                // zero, GLES 3 is refused.
                if (!shell.osAtLeast70)
                    break;
                shell.mainGLContext = CreateContextSharing(nullptr, apiOpenGLES3);
                if (shell.mainGLContext)
                    shell.selectedRenderingAPI = apiOpenGLES3;
                break;
            case apiMetal:
                // The Metal layer runs on Vulkan; without a Vulkan device the next entry is tried.
                if (shell.metalDevice == nullptr)
                    shell.metalDevice = MTKDevice::CreateSystemDefaultDevice();
                // Metal is recorded as selected only with a device in hand, which is what lets
                // callbackGfxInited dereference metalDevice without a test.
                if (shell.metalDevice != nullptr)
                {
                    InstallGfxDeviceMetal();
                    shell.selectedRenderingAPI = apiMetal;
                    // snprintf cuts a longer name to 127 characters and still terminates it, so
                    // the field can be printed as it stands.
                    snprintf(shell.metalDeviceName, sizeof(shell.metalDeviceName), "%s", shell.metalDevice->name());
                }
                break;
            default:
                break;
        }
    }
}

// An early call is reported as an assertion and, if that returns, yields apiNone.
// ShellSelectedRenderingAPI reads the same field without the report.
int VelmoAppController::renderingAPI()
{
    if (ShellState().selectedRenderingAPI == apiNone)
        ShellAssertionFailure("-[VelmoAppController renderingAPI]", kFile, __LINE__,
                              "[VelmoAppController renderingAPI] called before [VelmoAppController selectRenderingApi]");
    return ShellState().selectedRenderingAPI;
}

// Asks the player each time instead of keeping a copy, so pauses made directly through VelmoPause,
// as in WillResignActive, show up here too.
bool VelmoAppController::paused() const
{
    return IsPlayerPaused();
}

void VelmoAppController::setPaused(bool value)
{
    VelmoPause(value ? 1 : 0);
}

void VelmoAppController::createDisplayLink()
{
    // A second call keeps the existing link, so there are never two links ticking for one
    // controller.
    if (_displayLink)
        return;
    _displayLink = new HostDisplayLink(&DisplayLinkTick, this);
    // The link has to be stored before this call: callbackFramerateChange sets the interval only
    // on an existing _displayLink.
    callbackFramerateChange(DisplayLinkFramesPerSecond());
}

void VelmoAppController::destroyDisplayLink()
{
    if (!_displayLink)
        return;
    _displayLink->Invalidate();
    // The link may be destroyed from inside its own tick: free it once the pass is over.
    HostDisplayLink* link = _displayLink;
    // Cleared at once, ahead of the deferred delete, so repaintDisplayLink can tell that its link
    // is gone and a repeated destroy returns early. The queued lambda holds the link alone, not
    // the controller, and so does not depend on the controller still existing.
    _displayLink = nullptr;
    HostRunLoop::DispatchAsyncMain([link]() { delete link; });
}

void VelmoAppController::repaintDisplayLink()
{
    // The local copy lets the end of the tick find out whether the frame destroyed or replaced the
    // link, which the player can do through ShellStopDisplayLink. The link is paused for the
    // length of the frame.
    HostDisplayLink* link = _displayLink;
    if (link)
        link->paused = true;
    // An inactive application draws nothing, but the link is resumed below all the same, so frames
    // start again by themselves once DidBecomeActive clears the flag.
    if (!ShellState().appInactive)
    {
        repaint();
        processTouchEvents();
    }
    // Only the pointers are compared. If the frame dropped the link, _displayLink is null or
    // another object, and the old one is left alone.
    if (link && link == _displayLink)
        link->paused = false;
}

// Mixes one tick of sound while a movie plays over the paused engine.
static void MixMovieAudioTick();
// Draws a full-screen movie's picture over the paused game and presents it; false when nothing was drawn.
bool PresentMovieFrame(int64_t texture, float width, float height, bool aspectFill, DisplayConnection* display);

// Input is refreshed before the player's frame, so the frame works with this tick's values. The
// scoped context switch spans both calls and is given null when there is no controller or main
// display.
void RenderMainFrame()
{
    VelmoAppController* app = GetAppController();
    DisplayConnection* main = app ? app->mainDisplay() : nullptr;
    ScopedContextSwitch scope(main ? main->surface() : nullptr);
    UpdateDeviceInputForFrame();
    RunPlayerFrameRendered();
}

// Draws one frame, for the display link or for WillResignActive. Orientation and surface changes
// are settled first, so that the frame goes to an up-to-date surface. A running player renders the
// game; a paused one shows the current movie instead, with an AVKit movie taking precedence over
// an MPVideoPlayback one. Paused with no movie, nothing is drawn.
void VelmoAppController::repaint()
{
    checkOrientationRequest();
    if (_velmoView)
    {
        ScopedShellGL hold;
        _velmoView->recreateGLESSurfaceIfNeeded();
    }
    ApplyKeyboardShowRequest();
    if (!IsPlayerPaused())
        RenderMainFrame();
    else if (AVKitVideoPlayback* movie = AVKitVideoPlayback::Current())
    {
        const int64_t texture = movie->FrameTexture();
        VideoPlayer* player = movie->Player();
        // The movie hears that its frame was shown only if the picture was really drawn and
        // presented; a missing player or texture skips that.
        if (player != nullptr && PresentMovieFrame(texture, player->videoWidth(), player->videoHeight(), false, _mainDisplay))
            movie->NoteFrameShown();
        // Outside the test above on purpose of timing: the sound moves on by one tick even when no
        // picture was drawn.
        MixMovieAudioTick();
    }
    else if (MPVideoPlayback* controllerMovie = MPVideoPlayback::Current())
    {
        const int64_t texture = controllerMovie->FrameTexture();
        if (PresentMovieFrame(texture, controllerMovie->VideoWidth(), controllerMovie->VideoHeight(), controllerMovie->AspectFill(), _mainDisplay))
            controllerMovie->NoteFrameShown();
        MixMovieAudioTick();
    }
}

static void MixMovieAudioTick()
{
    // A fixed-clock run mixes its sound inside the engine's frame, which the paused engine under a movie does not
    // run: the movie's repaint mixes that tick's share instead, so its sound (on the group the pause leaves
    // audible) is heard and captured. Real-time runs mix on the kit's own thread and skip this.
    StepAudioPlayerRun();
}

// On Metal the picture goes into the Metal device's frame, which the player's present shows (and captures when a
// screenshot is due), as a game frame would be.
static bool PresentMovieFrameMTL(int64_t texture, float width, float height, bool aspectFill, DisplayConnection* display)
{
    // Behind the threaded client the worker owns the device: it finishes what it was given before the shell draws.
    if (&GetGfxDevice() != static_cast<GfxDevice*>(GfxDeviceMetal::Current()))
        GetGfxDevice().FinishRendering();
    if (!DrawMovieFrameOverSurfaceMTL(static_cast<VelmoDisplaySurfaceMTL*>(display->surface()), reinterpret_cast<MTKTexture*>(texture), width, height,
                                      aspectFill))
        return false;
    // Has to precede the present, so the device does not rely on state it remembers from before
    // the movie was drawn.
    GetGfxDevice().InvalidateState();
    PresentPlayerFrame();
    return true;
}

// The texture value means different things per API: a GL texture name on GLES, cut to 32 bits
// below, and the address of an MTKTexture on Metal. The display's surface decides which reading
// applies. Zero stands for no picture yet and returns false, as does a display without a surface.
bool PresentMovieFrame(int64_t texture, float width, float height, bool aspectFill, DisplayConnection* display)
{
    if (texture == 0 || display == nullptr || display->surface() == nullptr)
        return false;
    if (display->surface()->api == apiMetal)
        return PresentMovieFrameMTL(texture, width, height, aspectFill, display);
    {
        // The braces end this hold once the drawing is done; a second one covers the present. A
        // failed draw leaves from here, so nothing is presented and the device is not told to
        // reset its state.
        ScopedShellGL hold;
        if (!DrawMovieFrameOverSurface(display->surfaceGLES(), static_cast<uint32_t>(texture), width, height, aspectFill))
            return false;
    }
    // The drawing went behind the graphics device's back: it sets its state again before the game's next frame.
    GetGfxDevice().InvalidateState();
    ScopedShellGL hold;
    DisplayManager::Instance()->present();
    return true;
}

void VelmoAppController::processTouchEvents()
{
    // The host delivers touches between the passes of its run loop, so even with the extra
    // delivery on (touchPumpEnabled) there is no pending input to pump inside a frame.
}

// Runs when the graphics device is up. The API's own features are probed first, then gfxInited is
// set, then a render delegate may attach and hear about the main display, and only after that is
// the view's surface rebuilt. A delegate therefore gets its MainDisplayInited call before the
// rebuild.
void VelmoAppController::callbackGfxInited()
{
    if (ShellState().selectedRenderingAPI == apiMetal)
    {
        ProbeMetalFeatures(*ShellState().metalDevice);
        // Every Metal device renders 4 samples, so the quality level's anti-aliasing reaches the main surface.
        ShellState().msaaSupported = true;
    }
    else
        InitRenderingGLES();
    ShellState().gfxInited = true;
    // A subclass can call setRenderDelegate from this hook, which is why _renderDelegate is read
    // after it and not before.
    shouldAttachRenderDelegate();
    if (_renderDelegate && _mainDisplay)
        _renderDelegate->MainDisplayInited(_mainDisplay->surface());
    if (_velmoView)
        _velmoView->recreateGLESSurface();
    // Set after the rebuild, so the flag lands on the surface the view now uses.
    if (_mainDisplay && _mainDisplay->surface())
        _mainDisplay->surface()->allowScreenshot = 1;
}

// A finished frame is dropped, not delayed, while presenting is switched off or the application is
// inactive. WillResignActive depends on this test: it sets appInactive only after its last
// repaint.
void VelmoAppController::callbackPresent(const void*)
{
    if (ShellState().skipPresent || ShellState().appInactive)
        return;
    DisplayManager::Instance()->present();
}

// Turns a frame rate into a number of display ticks per frame, counting 60 ticks a second and
// rounding down. 60 gives 1, 30 gives 2, and 24 gives 2 because 2.5 is cut. Zero and negative
// rates count as 1.
void VelmoAppController::callbackFramerateChange(int fps)
{
    const int n = fps < 1 ? 1 : static_cast<int>(60.0 / fps);
    // The extra touch delivery is meant for full rate on a device with more than one processor.
    // Rates above 60 also qualify: 120 gives n = 0 here, which the clamp below raises to 1 for the
    // link.
    ShellState().touchPumpEnabled = n <= 1 && DeviceProcessorCount() > 1;
    if (_displayLink)
        _displayLink->frameInterval = std::max(n, 1);
}

// This and the following plain functions exist so that their addresses fit the player's function
// table. With no controller set, they do nothing.
void ShellGfxInited()
{
    if (VelmoAppController* app = GetAppController())
        app->callbackGfxInited();
}

void ShellPresent(const void* frameStats)
{
    if (VelmoAppController* app = GetAppController())
        app->callbackPresent(frameStats);
}

void ShellFramerateChange(int fps)
{
    if (VelmoAppController* app = GetAppController())
        app->callbackFramerateChange(fps);
}

void ShellInitMainScreenRendering()
{
    if (VelmoAppController* app = GetAppController())
        if (app->mainDisplay())
            app->mainDisplay()->initRendering();
}

int ShellSelectedRenderingAPI()
{
    return ShellState().selectedRenderingAPI;
}

void* ShellMainGLContext()
{
    return ShellState().mainGLContext;
}

// The whole chain of tests is the condition: the GLES view of the surface is taken only when a
// surface exists and is not a Metal one. On Metal the result is null, and callers must accept
// that.
void* ShellMainSurfaceContext()
{
    VelmoAppController* app = GetAppController();
    DisplayConnection* main = app ? app->mainDisplay() : nullptr;
    return main && main->surface() && main->surface()->api != apiMetal ? main->surfaceGLES()->context : nullptr;
}

RenderPluginDelegate* ShellRenderDelegate()
{
    return GetAppController() ? GetAppController()->renderDelegate() : nullptr;
}

namespace
{
// The table passes contexts as untyped pointers. Whatever arrives here must be an EaglContext or
// null, such as a value from ShellMainGLContext.
void ShellSetCurrentContextForPlayer(void* context)
{
    SetCurrentGLContext(static_cast<EaglContext*>(context));
}

void* ShellCurrentContextForPlayer()
{
    return CurrentGLContext();
}

void AttemptRotation()
{
}
}

namespace
{
// Display handles coming from the player are DisplayConnection addresses. They are not checked,
// and the callers below dereference them, so null is not allowed.
DisplayConnection* ConnectionOf(void* display)
{
    return static_cast<DisplayConnection*>(display);
}
}

// Builds a display's view and surface on first need, so that a size can be asked for before
// anything was drawn. Repeated calls on a built surface change nothing.
void ShellEnsureDisplaySurface(DisplayConnection* connection)
{
    if (!connection->view())
        connection->createView(true);
    VelmoDisplaySurfaceBase* surface = connection->surface();
    // A surface object may exist without its buffers, so each kind is judged by something its
    // build creates: the placeholder colour target on Metal, the system framebuffer on GLES.
    const bool built = surface != nullptr && (surface->api == apiMetal ? static_cast<VelmoDisplaySurfaceMTL*>(surface)->placeholderColorRT != nullptr
                                                                        : static_cast<VelmoDisplaySurfaceGLES*>(surface)->systemFB != 0);
    if (!built)
    {
        RenderingSurfaceParams params = {0, -1, -1, 0, PlayerSettingDisableDepthAndStencil() ? 1 : 0, 0};
        ScopedShellGL hold;
        connection->recreateSurface(params);
        // Building a surface can leave another context current, so both setters are given the main
        // surface's context again. On Metal that context is null.
        SetCurrentGLContext(static_cast<EaglContext*>(ShellMainSurfaceContext()));
        GlesSetCurrentContext(ShellMainSurfaceContext());
    }
}

// Not a plain getter: the call may create the display's view and surface. Sizes are cut to whole
// pixels, and both are 0 if there is still no surface.
void ShellDisplaySystemSize(void* display, int* w, int* h)
{
    DisplayConnection* c = ConnectionOf(display);
    ShellEnsureDisplaySurface(c);
    *w = c->surface() ? static_cast<int>(c->surface()->systemW) : 0;
    *h = c->surface() ? static_cast<int>(c->surface()->systemH) : 0;
}

// Reports the target size, which the game renders at, where ShellDisplaySystemSize reports the
// system size. The two are separate fields and need not agree.
void ShellDisplayRenderingSize(void* display, int* w, int* h)
{
    DisplayConnection* c = ConnectionOf(display);
    ShellEnsureDisplaySurface(c);
    *w = c->surface() ? static_cast<int>(c->surface()->targetW) : 0;
    *h = c->surface() ? static_cast<int>(c->surface()->targetH) : 0;
}

int ShellDisplayCount()
{
    return static_cast<int>(DisplayManager::Instance()->displayCount());
}

int ShellMainDisplayIndex()
{
    return 0;
}

void ShellStartFrameRendering()
{
    ScopedShellGL hold;
    DisplayManager::Instance()->startFrameRendering();
}

// Displays are handled one by one because the surface's api field decides which type the base
// pointer may be cast to.
void ShellReleaseDisplaySurfaces()
{
    DisplayManager::Instance()->enumerateDisplaysWithBlock([](DisplayConnection* c) {
        if (c->surface() != nullptr && c->surface()->api == apiMetal)
            ReleaseEngineSurfacesMTL(static_cast<VelmoDisplaySurfaceMTL*>(c->surface()));
        else
            ReleaseEngineSurfacesGLES(c->surfaceGLES());
    });
}

// Fills the player's table of shell functions. The table starts zeroed, so an entry not assigned
// here stays null. The sensor and keyboard functions are put in by their own installers
// afterwards.
void InstallShellFunctionsForPlayer()
{
    ShellFunctions table = {};
    table.ShellQuitApplication = &ShellQuitApplication;
    table.ShellStopDisplayLink = &ShellStopDisplayLink;
    table.ShellGfxInited = &ShellGfxInited;
    table.ShellPresent = &ShellPresent;
    table.ShellFramerateChange = &ShellFramerateChange;
    table.ShellInitMainScreenRendering = &ShellInitMainScreenRendering;
    table.ShellSelectedRenderingAPI = &ShellSelectedRenderingAPI;
    table.ShellMainGLContext = &ShellMainGLContext;
    // The context entries go through the wrappers above, whose signatures use untyped pointers as
    // the table does.
    table.ShellSetCurrentContext = &ShellSetCurrentContextForPlayer;
    table.ShellCurrentContext = &ShellCurrentContextForPlayer;
    table.ShellMainSurfaceContext = &ShellMainSurfaceContext;
    table.ShellDisplayCount = &ShellDisplayCount;
    table.ShellDisplaySystemSize = &ShellDisplaySystemSize;
    table.ShellDisplayRenderingSize = &ShellDisplayRenderingSize;
    table.ShellMainDisplayIndex = &ShellMainDisplayIndex;
    table.ShellStartFrameRendering = &ShellStartFrameRendering;
    table.ShellReleaseDisplaySurfaces = &ShellReleaseDisplaySurfaces;
    table.ShellAttemptRotation = &AttemptRotation;
    table.DeviceSupportsStylus = &DeviceSupportsStylus;
    table.ShellFallbackFontNames = &ShellFallbackFontNames;
    InstallShellFunctions(&table);
    InstallSensorShellFunctions();
    InstallKeyboardShellFunctions();
}
