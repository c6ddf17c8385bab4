#include "Classes/PlayerMain.h"
#include "Classes/ScriptPlayableTestGraph.h"
#include "Classes/AudioPlayableTestGraph.h"
#include "Runtime/Player/PlayerStartupHooks.h"
#include "Classes/SurfaceTextureCacheTarget.h"
#include "Classes/VideoClipPlayback.h"
#include "Classes/VideoLoader/VideoDirectAudioOutput.h"
#include "Classes/Velmo/DisplaySurfaceMTL.h"
#include "Platform/MetalKit/MTKDrawable.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/Lighting/ForwardLighting.h"
#include "Classes/Velmo/FullscreenMoviePlayback.h"
#include "Classes/NetworkSession.h"
#include "Classes/SensorScriptLines.h"
#include "Platform/GameController/ControllersFile.h"
#include "Platform/GameController/EvdevGamepads.h"
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>
#include <sys/stat.h>
#include "Classes/DeviceReport.h"
#include "Classes/HostServiceSettings.h"
#include "Classes/GameServiceViewTouches.h"
#include "Classes/InputLog.h"
#include "Classes/KeyboardScriptLines.h"
#include "Classes/AchievementScriptLines.h"
#include "Classes/CrashScriptLines.h"
#include "Classes/KeyScriptLines.h"
#include "Classes/MotionVectorsView.h"
#include "Classes/PlayerCommandLine.h"
#include "Classes/UI/VelmoView.h"
#include "Classes/VelmoAppController.h"
#include "Classes/WindowInput.h"
#include "Classes/Velmo/DeviceInfo.h"
#include "Classes/Velmo/DisplayManager.h"
#include "Platform/EGL/EaglContext.h"
#include "Platform/EGL/PngReadback.h"
#include "Platform/Host/HostApplication.h"
#include "Runtime/Foundation/Utilities/DynamicLibrarySet.h"
#include "Platform/Host/HostApplicationPaths.h"
#include "Classes/CrashReporter.h"
#include "Platform/Host/HostCrashCapture.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostKeyValueFile.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostScreen.h"
#include "Platform/Host/HostTouch.h"
#include "Platform/Host/HostUserDefaults.h"
#include "Runtime/Audio/AudioPlayerRun.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/WallClock.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/ScreenCapture/ScreenCapture.h"
#include "Runtime/Player/FirstSceneName.h"
#include "Runtime/Player/PlayerMessages.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/RealtimeClock.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/PlayerPlatform/AdsIdHandler.h"
#include "Runtime/PlayerPlatform/ApplicationInfo.h"
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"
#include "Runtime/PlayerPlatform/PlayerPlatformLeastForms.h"
#include "Runtime/PlayerPlatform/RenderSurfaces.h"
#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"
#include "Runtime/PlayerPlatform/ScriptMessageQueue.h"
#include "Runtime/SceneManager/PreloadManager.h"

namespace
{
// --gfx-client: the OpenGL ES renderers may stand behind the device client.
bool IsOpenGLESRenderer(int renderer)
{
    return renderer == kRendererOpenGLES2 || renderer == kRendererOpenGLES3;
}

// Set when the game quits (Application.Quit, after the engine has shut down in its frame): the run ends after that
// pass as after its last tick, so the application terminates in platform order and the run's closing lines (the
// screenshot, the mixed audio) are printed. The shell's default, exit(0) from inside the frame, dropped them.
bool s_GameQuit = false;

// --video-clip's playback holds engine memory (its audio taps' buffers), so it goes while the player shuts down, with
// the engine still standing: released after the memory system's clean-up, those blocks were lost.
std::unique_ptr<VideoClipPlayback>* s_VideoClip = nullptr;
// The stored player settings set each log type's stack traces as the engine starts; --log-stacks asks for the info
// lines' traces after that.
// --clock: the wall clock the run was given at launch, moved on by the host's clock.
int64_t s_WallClockStart = 0;
int64_t RunWallClock()
{
    return s_WallClockStart + static_cast<int64_t>(HostRunLoop::ClockSeconds());
}

void LogInfoStackTraces()
{
    SetStackTraceMode(LogType_Log, kStackTraceScriptOnly);
}

// --verbose: the kits open their system libraries when first used, not at start; each such opening is one line.
void PrintLibrariesOpened(const char* what)
{
    printf("velmo-player: opened on first use: %s\n", what);
    fflush(stdout);
}

// --verbose: each shared physics mesh a mesh gives its colliders, and whether it was read from the mesh's baked data
// or cooked from its geometry.
void PrintSharedCollisionMesh(const Mesh& mesh, bool convex, bool fromBakedData)
{
    printf("velmo-player: collision mesh '%s' (%s) %s\n", mesh.GetName().c_str(), convex ? "convex" : "triangles",
           fromBakedData ? "made from its baked data" : "cooked from its geometry");
    fflush(stdout);
}

void ReleaseVideoClipAtShutdown()
{
    if (s_VideoClip != nullptr)
        s_VideoClip->reset();
}

// A read-only marker whose address the module-registration line shows.
const char kManagedModulesMarker[] = "velmo managed modules";

void RegisterManagedModules()
{
    // Generated code registers its modules through static initialisers; nothing to add here.
}

struct ScreenshotRequest
{
    std::string path;
    int frame;
    bool taken;
    bool written;
    // Made at slot 97 (Metal): the engine's capture read the back buffer there; the present step waits for the write.
    bool atCaptureSlot;
};
ScreenshotRequest s_Screenshot = {"", 0, false, false, false};

// --graphics-api: the shell's list of rendering APIs, the asked one first and OpenGL ES 3 after it (a Metal
// request falls back to it where no Vulkan device runs the layer).
int32_t s_GraphicsApis[2] = {0, 0};
int s_GraphicsApiCount = 0;
int ChosenGraphicsApis(int32_t* out, int maxCount)
{
    int written = 0;
    for (int i = 0; i < s_GraphicsApiCount && written < maxCount; ++i)
        out[written++] = s_GraphicsApis[i];
    return written;
}

void InstallGraphicsApiChoice(int renderer)
{
    s_GraphicsApis[0] = renderer;
    s_GraphicsApiCount = 1;
    if (renderer != 11)
        s_GraphicsApis[s_GraphicsApiCount++] = 11;
    PlayerStartupHooks hooks = GetPlayerStartupHooks();
    hooks.graphicsAPIs = &ChosenGraphicsApis;
    SetPlayerStartupHooks(&hooks);
}

int CurrentTick()
{
    VelmoAppController* app = GetAppController();
    return app && app->displayLink() ? static_cast<int>(app->displayLink()->TickCount()) : 0;
}

bool ScreenshotPending()
{
    return !s_Screenshot.path.empty() && !s_Screenshot.taken && CurrentTick() == s_Screenshot.frame;
}

VelmoDisplaySurfaceBase* MainSurface()
{
    VelmoAppController* app = GetAppController();
    return app && app->mainDisplay() ? app->mainDisplay()->surface() : nullptr;
}

// With an off-screen target (another rendering size than the screen's) the host's screenshot is the shown picture,
// taken after presenting scaled the target into it: on Metal the presented drawable (not the back buffer at the
// capture slot), on OpenGL ES the system buffer once the target was copied there.
bool MainSurfaceHasTarget()
{
    const VelmoDisplaySurfaceBase* surface = MainSurface();
    if (surface == nullptr)
        return false;
    if (surface->api == apiMetal)
        return static_cast<const VelmoDisplaySurfaceMTL*>(surface)->targetColorRT != nullptr;
    return static_cast<const VelmoDisplaySurfaceGLES*>(surface)->targetFB != 0;
}

bool HostShotAfterCopy()
{
    const VelmoDisplaySurfaceBase* surface = MainSurface();
    return surface != nullptr && surface->api != apiMetal && MainSurfaceHasTarget();
}

// The main display's surface size: the size of the framebuffer the present step binds for reading.
void MainSurfaceSize(int32_t& width, int32_t& height)
{
    width = height = 0;
    VelmoAppController* app = GetAppController();
    VelmoDisplaySurfaceBase* surface = app && app->mainDisplay() ? app->mainDisplay()->surface() : nullptr;
    if (!surface)
        return;
    if (surface->api == apiMetal)
    {
        width = static_cast<int32_t>(surface->systemW);
        height = static_cast<int32_t>(surface->systemH);
        return;
    }
    const bool target = static_cast<VelmoDisplaySurfaceGLES*>(surface)->targetFB != 0;
    width = static_cast<int32_t>(target ? surface->targetW : surface->systemW);
    height = static_cast<int32_t>(target ? surface->targetH : surface->systemH);
}

// On Metal the host reads the drawable the layer last presented, once the GPU has finished the frame: its rows
// are top first and its bytes blue first, the capture takes the bottom row first in RGBA.
bool ReadPresentedDrawable(VelmoDisplaySurfaceMTL* surface, int32_t width, int32_t height, uint8_t* rgba)
{
    GetGfxDevice().FinishRendering();
    MTKTexture* shown = surface->layer->newPresentedTexture();
    if (shown == nullptr)
        return false;
    const bool fits = int32_t(shown->width()) >= width && int32_t(shown->height()) >= height && width > 0 && height > 0;
    std::vector<uint8_t> bgra(fits ? size_t(width) * size_t(height) * 4 : 0);
    const bool read = fits && shown->getBytes(bgra.data(), size_t(width) * 4, MTKRegion::Make2D(0, 0, uint32_t(width), uint32_t(height)), 0);
    const bool blueFirst = shown->pixelFormat() == kMTKPixelFormatBGRA8Unorm || shown->pixelFormat() == kMTKPixelFormatBGRA8Unorm_sRGB;
    shown->release();
    if (!read)
        return false;
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* from = bgra.data() + size_t(y) * size_t(width) * 4;
        uint8_t* to = rgba + size_t(height - 1 - y) * size_t(width) * 4;
        for (int32_t x = 0; x < width; ++x)
        {
            to[4 * x + 0] = from[4 * x + (blueFirst ? 2 : 0)];
            to[4 * x + 1] = from[4 * x + 1];
            to[4 * x + 2] = from[4 * x + (blueFirst ? 0 : 2)];
            to[4 * x + 3] = from[4 * x + 3];
        }
    }
    return true;
}

// The presented pixels through the device: the resolved target when there is one, else the surface
// the engine drew; the bound framebuffer when the device cannot read the surface.
bool ReadPresentedFramebuffer(int32_t, int32_t, int32_t width, int32_t height, uint8_t* rgba)
{
    VelmoAppController* app = GetAppController();
    VelmoDisplaySurfaceBase* surface = app && app->mainDisplay() ? app->mainDisplay()->surface() : nullptr;
    if (surface != nullptr && surface->api == apiMetal)
        return ReadPresentedDrawable(static_cast<VelmoDisplaySurfaceMTL*>(surface), width, height, rgba);
    if (surface != nullptr)
    {
        const VelmoDisplaySurfaceGLES* gles = static_cast<VelmoDisplaySurfaceGLES*>(surface);
        const bool target = gles->targetFB != 0;
        RenderSurfaceBase* color = surface->engineColorBuffer;
        RenderSurfaceBase* depth = surface->engineDepthBuffer;
        if (gles->msaaFB != 0)
        {
            color = target ? gles->resolvedColorBuffer : surface->systemColorBuffer;
            depth = target ? nullptr : surface->systemDepthBuffer;
        }
        // The surface read gives the top row first; the capture takes the bottom row first.
        if (GlesCaptureSurface(color, depth, width, height, rgba))
        {
            const size_t row = size_t(width) * 4;
            std::vector<uint8_t> swap(row);
            for (int32_t y = 0; y < height / 2; ++y)
            {
                uint8_t* top = rgba + size_t(y) * row;
                uint8_t* bottom = rgba + size_t(height - 1 - y) * row;
                memcpy(swap.data(), top, row);
                memcpy(top, bottom, row);
                memcpy(bottom, swap.data(), row);
            }
            return true;
        }
    }
    return ReadBoundFramebufferRGBA(static_cast<uint32_t>(width), static_cast<uint32_t>(height), rgba);
}

bool CapturePending()
{
    ICaptureScreenshot* capturer = GetScreenshotCapturer();
    return (ScreenshotPending() && !HostShotAfterCopy()) || s_Screenshot.atCaptureSlot || (capturer != nullptr && capturer->IsRequested());
}

bool ShownCapturePending()
{
    return ScreenshotPending() && HostShotAfterCopy();
}

void SystemSurfaceSize(int32_t& width, int32_t& height)
{
    const VelmoDisplaySurfaceBase* surface = MainSurface();
    width = surface != nullptr ? static_cast<int32_t>(surface->systemW) : 0;
    height = surface != nullptr ? static_cast<int32_t>(surface->systemH) : 0;
}

bool ReadShownFramebuffer(int32_t, int32_t, int32_t width, int32_t height, uint8_t* rgba)
{
    return ReadBoundFramebufferRGBA(static_cast<uint32_t>(width), static_cast<uint32_t>(height), rgba);
}

// The capture module reads the frame's requests from the given framebuffer, then forgets it.
void CaptureFrom(const ScreenCaptureSource& source)
{
    SetScreenCaptureSource(&source);
    if (ICaptureScreenshot* capturer = GetScreenshotCapturer())
        capturer->CaptureNow();
    else
        CaptureScreenshotNow();
    SetScreenCaptureSource(nullptr);
}

// The host's request of this frame, read from the system buffer the present step bound after the copy.
void CaptureShownAfterCopy()
{
    if (!ShownCapturePending())
        return;
    s_Screenshot.taken = true;
    RequestScreenshotToPath(core::string(s_Screenshot.path.c_str()), 0);
    CaptureFrom({&SystemSurfaceSize, &ReadShownFramebuffer});
    s_Screenshot.written = WaitForScreenshotWrite();
}

// On Metal the engine captures at slot 97, reading the back buffer through the device before it is presented:
// the host's request of this frame joins it there.
void RequestAtCaptureSlot()
{
    if (!ScreenshotPending() || MainSurfaceHasTarget())
        return;
    s_Screenshot.taken = true;
    s_Screenshot.atCaptureSlot = true;
    RequestScreenshotToPath(core::string(s_Screenshot.path.c_str()), 0);
}

// The present step has bound the finished frame for reading: the host's --screenshot request of
// this frame joins the scripts' requests, and the capture module reads and stores it.
void CaptureAtPresent()
{
    if (s_Screenshot.atCaptureSlot)
    {
        s_Screenshot.atCaptureSlot = false;
        s_Screenshot.written = WaitForScreenshotWrite();
        printf("velmo-player: frame %d captured from the device's back buffer before present\n", s_Screenshot.frame);
    }
    const bool hostRequest = ScreenshotPending() && !HostShotAfterCopy();
    if (hostRequest)
    {
        s_Screenshot.taken = true;
        RequestScreenshotToPath(core::string(s_Screenshot.path.c_str()), 0);
    }
    CaptureFrom({&MainSurfaceSize, &ReadPresentedFramebuffer});
    if (hostRequest)
        s_Screenshot.written = WaitForScreenshotWrite();
}

// The application messages the player sends its game objects, in the log (no scripts receive them
// yet).
void LogPlayerMessage(const char* message, int boolArgument)
{
    if (boolArgument < 0)
        printf("%s()\n", message);
    else
        printf("%s(%s)\n", message, boolArgument ? "true" : "false");
}

// The game time of the frames the display link drove: the first ones and the last.
void ReportFrameTime(int tick)
{
    const TimeManager* time = TimeManagerInstance();
    if (time == nullptr)
        return;
    const TimeHolder& t = time->GetDynamicTime();
    printf("velmo-player: tick %d frame %d: time %.4f s, delta %.4f s, real %.4f s, fixed time %.4f s\n", tick, time->GetFrameCount(),
           t.curFrameTime, t.deltaTime, t.unscaledTime, time->GetFixedTime().curFrameTime);
}

const ScreenCaptureHooks kCaptureHooks = {&CapturePending, &CaptureAtPresent, &ShownCapturePending, &CaptureShownAfterCopy};

// The script's touches become touch records: one contact per finger id, from began to ended.
HostTouchTracker s_ScriptTouches;

void DeliverTouchesForTick(const std::vector<HostTouchEvent>& touches, int tick)
{
    VelmoView* view = ShellMainView();
    if (!view)
        return;
    for (const HostTouchEvent& t : touches)
    {
        if (t.frame != tick)
            continue;
        // A full-screen movie's cancel view lies over the game and takes the touches.
        CancelOnTouchView* cancel = nullptr;
        if (AVKitVideoPlayback* movie = AVKitVideoPlayback::Current())
            cancel = movie->CancelView();
        else if (MPVideoPlayback* controllerMovie = MPVideoPlayback::Current())
            cancel = controllerMovie->CancelView();
        if (cancel != nullptr)
        {
            if (t.phase == 3)
                cancel->TouchesEnded(nullptr, 0, HostTouchSet());
            else if (t.phase == 4)
                cancel->TouchesCancelled(nullptr, 0, HostTouchSet());
            continue;
        }
        if (TakeTouchForGameServiceView(t.id, t.phase))
            continue;
        s_ScriptTouches.Report(view, t.id, t.phase, t.x, t.y, HostRunLoop::ClockSeconds());
    }
}

int Fail(const std::string& problem)
{
    fprintf(stderr, "velmo-player: %s (see --help)\n", problem.c_str());
    return kPlayerExitBadCommandLine;
}

std::string ParentFolder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
}
}

int VelmoPlayerMain(int argc, const char** argv, const char* defaultBundle)
{
    PlayerCommandLine options;
    std::string error;
    if (!ParsePlayerCommandLine(argc, argv, defaultBundle, options, error))
        return Fail(error);
    if (options.help)
    {
        fputs(PlayerUsageText(defaultBundle).c_str(), stdout);
        return kPlayerExitOk;
    }
    if (options.version)
    {
        printf("%s\n", PlayerVersionText().c_str());
        return kPlayerExitOk;
    }
    if (!LoadPlayerTouches(options, error))
        return Fail(error);
    // The rendering API is the shell's choice when graphics start: one frame makes it.
    if (options.deviceReport)
    {
        options.frames = 1;
        options.screenshot.clear();
    }
    if (!options.deviceFile.empty() && !LoadHostDeviceFile(options.deviceFile, error))
        return Fail(error);
    if (!options.servicesFile.empty() && !LoadHostServiceSettings(options.servicesFile, error))
        return Fail(error);
    if (!options.controllersFile.empty() && !LoadControllersFile(options.controllersFile, error))
        return Fail(error);
    EnableEvdevGamepads(options.evdevGamepads);
    if (!HostInfoPlist().Load(options.bundle + "/Info.plist", true, error))
        return Fail(error);
    // The player's application facts (launch storyboard, bundle version) come from the same file.
    SetInfoPlistLookup([](const char* key) -> const char* {
        const std::string* value = HostInfoPlist().Find(key);
        return value != nullptr ? value->c_str() : nullptr;
    });
    // The advertising identifier is the device file's; a device without the service answers empty and off.
    SetPlatformAdsIdFetch([](AdsIdHandler& handler) {
        const HostDeviceFacts& device = HostDevice();
        handler.StoreAnswer(device.advertisingAvailable ? device.advertisingIdentifier.c_str() : "",
                            device.advertisingAvailable && device.advertisingTrackingEnabled);
    });

    // The application's folders: the bundle, and Library, Caches and Documents in a home folder
    // beside it.
    // Absolute, so the host layers that refuse to record under a relative folder keep working when the bundle is
    // named relative to the working folder.
    std::error_code absoluteError;
    std::string bundleFolder = std::filesystem::absolute(options.bundle, absoluteError).lexically_normal().string();
    while (bundleFolder.size() > 1 && bundleFolder.back() == '/')
        bundleFolder.pop_back();
    const std::string parent = ParentFolder(absoluteError ? options.bundle : bundleFolder);
    const std::string home = (parent == "/" ? std::string() : parent) + "/velmo-home";
    HostApplicationPaths paths;
    paths.bundle = options.bundle.c_str();
    paths.library = (home + "/Library").c_str();
    paths.caches = (home + "/Library/Caches").c_str();
    paths.documents = (home + "/Documents").c_str();
    ApplyHostApplicationPaths(paths);
    mkdir(home.c_str(), 0755);
    mkdir(paths.library.c_str(), 0755);
    {
        // The capture library's live report sits where the crash service looks for it.
        const std::string live = CrashReportLivePath();
        HostCrashCapture::SetFolder(live.substr(0, live.rfind('/')));
    }
    SetVendorIdentifierFolder(paths.library.c_str());
    // The preferences of earlier runs: a damaged file is logged and kept aside, the run goes on.
    const std::string* identifier = HostInfoPlist().Find("CFBundleIdentifier");
    HostUserDefaults::Open(std::string(paths.library.c_str()) + "/Preferences/" + (identifier != nullptr && !identifier->empty() ? *identifier : "velmo-player") + ".json");
    SetShellBundlePath(options.bundle);
    SetFirstSceneName(options.firstScene);
    HostScreen::ConfigureMain(options.screenWidth, options.screenHeight, options.screenScale);
    HostRunLoop::ConfigureClock(options.fixedFps, options.realtime);
    // A repeatable run also loads its scenes in the same frames whatever the machine's load.
    SetPreloadingWaitsForTheThread(options.fixedFps > 0);
    SetRealtimeSource(&HostRunLoop::ClockSeconds);
    // Sound mixes on the player's clock into the loopback device (the default device with --realtime).
    AudioPlayerRunOptions audio;
    audio.realtime = options.realtime;
    audio.fixedFps = options.fixedFps;
    audio.capturePath = options.audioOut;
    audio.dataFolder = options.bundle + "/Data";
    if (!ConfigureAudioPlayerRun(audio, error))
        return Fail(error);

    s_Screenshot = ScreenshotRequest{"", 0, false, false, false};
    if (!options.screenshot.empty())
    {
        // Found before the run, not after it: the capture's own failure would come only at the frame, after the
        // whole run's time.
        std::error_code folderError;
        const std::string folder = ParentFolder(options.screenshot);
        if (!std::filesystem::is_directory(folder, folderError))
            return Fail("--screenshot cannot write " + options.screenshot + ": the folder " + folder + " does not exist");
        if (std::filesystem::is_directory(options.screenshot, folderError))
            return Fail("--screenshot cannot write " + options.screenshot + ": it is a folder");
        s_Screenshot.path = options.screenshot;
        s_Screenshot.frame = options.screenshotFrame > 0 ? options.screenshotFrame : (options.frames > 0 ? options.frames : 1);
    }
    InstallScreenCaptureHooks(&kCaptureHooks);
    if (options.showMotionVectors)
        InstallMotionVectorsView();
    SetScreenCaptureLoopRequest(&RequestAtCaptureSlot);

    // The process entry in the platform's order.
    StartRealtimeClock();
    InitShellProcess();
    std::vector<const char*> playerArgv;
    for (const std::string& a : options.playerArguments)
        playerArgv.push_back(a.c_str());
    playerArgv.push_back(nullptr);
    PreparePlayerProcess(static_cast<int>(playerArgv.size() - 1), playerArgv.data());
    InstallPlayerPlatformLeastForms();
    if (options.graphicsApi != 0)
        InstallGraphicsApiChoice(options.graphicsApi);
    if (options.gfxClient)
        GetGfxDeviceHooks().clientForRenderer = &IsOpenGLESRenderer;
    if (options.logInput)
        InstallInputLog(&CurrentTick);
    s_WallClockStart = options.clockStart;
    SetWallClockSource(options.clockStart >= 0 ? &RunWallClock : nullptr);
    SetDynamicLibrarySetListener(options.verbose ? &PrintLibrariesOpened : nullptr);
    SetSharedCollisionMeshListener(options.verbose ? &PrintSharedCollisionMesh : nullptr);
    if (options.logStacks)
        GetEngineCallbacks().engineInitialized.Register(&LogInfoStackTraces);
    SetPlayerMessageObserver(&LogPlayerMessage);
    RegisterManagedModules();
    printf("-> registered mono modules %p\n", static_cast<const void*>(kManagedModulesMarker));
    signal(SIGPIPE, SIG_IGN);

    if (!EaglContext::OpenDisplay(options.window))
    {
        // Without a display no context can be made: the graphics device could never start.
        ConsolePrintf("   %s\n", "gfx device intialization failed");
        return kPlayerExitStartupFailure;
    }
    InstallShellFunctionsForPlayer();
    if (options.window)
        StartWindowInput();
    VelmoAppController* controller = new VelmoAppController();
    SetAppController(controller);
    controller->setQuitHandler([] { s_GameQuit = true; });
    // Lives as long as the process: the controller keeps the delegate to the end.
    static SurfaceTextureCacheTarget surfaceTextureCache;
    if (options.surfaceTextureCache)
        controller->setRenderDelegate(&surfaceTextureCache);
    HostApplication::SetDelegate(controller);
    if (!HostApplication::Launch(options.launchNotificationFile.empty() ? HostLaunchOptions() : LaunchOptionsFromNotificationFile(options.launchNotificationFile)))
        return kPlayerExitStartupFailure;
    // As a script's resolution request: the next repaint rebuilds the main surface with an off-screen target.
    if (options.renderWidth > 0)
        RequestSurfaceSize(options.renderWidth, options.renderHeight);
    // Clips and movies play the tracks no audio source takes through the engine's mixer.
    InstallVideoDirectAudioOutput();
    if (const QualitySettings* quality = QualitySettingsInstance())
        printf("velmo-player: quality level %d (%s)\n", quality->m_CurrentQuality, quality->GetCurrent().name.c_str());
    ResetGameServiceViewTouches();
    DeliverTouchesForTick(options.touches, 0);
    std::string netProblem;
    if (!StartNetworkSession(options, netProblem))
        return Fail(netProblem);
    int reportedTick = 0;
    int deliveredTick = 0;
    std::unique_ptr<AVKitVideoPlayback> movie;
    std::unique_ptr<MPVideoPlayback> controllerMovie;
    if (!options.movie.empty() && options.movieController)
        controllerMovie = std::make_unique<MPVideoPlayback>(options.movie, MediaPlayerKit::MovieColor(), 1,
                                                            MediaPlayerKit::kMovieScalingModeAspectFit, true);
    else if (!options.movie.empty())
        movie = std::make_unique<AVKitVideoPlayback>(options.movie, true);
    bool movieReported = false;
    std::unique_ptr<VideoClipPlayback> videoClip;
    if (!options.videoClip.empty())
        videoClip = std::make_unique<VideoClipPlayback>(options.videoClip, options.videoClipIsRegion, options.videoClipOffset,
                                                        options.videoClipSize, options.firstScene == "Video");
    s_VideoClip = &videoClip;
    GetEngineCallbacks().playerShutdown.Register(&ReleaseVideoClipAtShutdown);
    HostApplication::Run(options.frames, [&options, &reportedTick, &deliveredTick, &videoClip, &movie, &controllerMovie, &movieReported](int ticks) {
        if (videoClip)
            videoClip->Step();
        if (controllerMovie)
            controllerMovie->Step();
        const bool movieFinished = (movie && movie->Finished()) || (controllerMovie && controllerMovie->Finished());
        if (movieFinished && !movieReported)
        {
            movieReported = true;
            printf("velmo-player: movie finished after %d frames\n", movie ? movie->FramesShown() : controllerMovie->FramesShown());
            fflush(stdout);
        }
        if (ticks != reportedTick && (ticks <= 3 || ticks % 100 == 0))
        {
            ReportFrameTime(ticks);
            if (options.streamBuilds)
                printf("velmo-player: tick %d: %llu parameter streams built\n", ticks, static_cast<unsigned long long>(GpuProgramValueStreamPlanBuilds()));
            if (options.lightingAllocations)
                printf("velmo-player: tick %d: lighting set up for %llu cameras with %llu allocations\n", ticks,
                       static_cast<unsigned long long>(ForwardLightingAllocations().cameras),
                       static_cast<unsigned long long>(ForwardLightingAllocations().allocations));
            reportedTick = ticks;
        }
        // A pass without a display-link tick must not deliver the next tick's lines again.
        if (ticks + 1 != deliveredTick)
        {
            deliveredTick = ticks + 1;
            for (const HostAppScriptEvent& e : options.appEvents)
                if (e.frame == deliveredTick)
                    HostApplication::Send(static_cast<HostLifecycleEvent>(e.event));
            DeliverTouchesForTick(options.touches, deliveredTick);
            StepScriptPlayableTestGraph(options.scriptPlayablesFirst, options.scriptPlayablesLast, deliveredTick);
            StepAudioPlayableTestGraph(options.audioPlayablesFirst, options.audioPlayablesLast, deliveredTick);
            for (const HostMessageScriptEvent& m : options.messages)
                if (m.frame == deliveredTick)
                    QueueScriptMessage(m.object.c_str(), m.method.c_str(), m.text.c_str());
            DeliverPressesForTick(options.presses, deliveredTick);
            DeliverKeyboardLinesForTick(deliveredTick);
            DeliverKeyLinesForTick(deliveredTick);
            DeliverSensorLinesForTick(deliveredTick);
            DeliverCrashLinesForTick(deliveredTick);
            DeliverAchievementLinesForTick(deliveredTick);
            FeedScriptedRemoteNotifications(options.remoteNotifications, deliveredTick);
            TickNetworkSession(deliveredTick);
        }
        DeliverDueUserNotifications();
        PumpWindowInput();
        if (s_GameQuit)
            HostApplication::Terminate();
    });
    GetEngineCallbacks().playerShutdown.Unregister(&ReleaseVideoClipAtShutdown);
    GetEngineCallbacks().engineInitialized.Unregister(&LogInfoStackTraces);
    SetWallClockSource(nullptr);
    s_VideoClip = nullptr;
    if (videoClip)
        videoClip->AbandonEngineObjects();
    EndScriptPlayableTestGraph();
    EndAudioPlayableTestGraph();
    movie.reset();
    controllerMovie.reset();
    videoClip.reset();
    RemoveVideoDirectAudioOutput();

    StopNetworkSession();
    // A frame that was captured but could not be stored has had its error logged by the capture's writer.
    // A frame never presented (the game quit before it) is an unwritten screenshot too: the caller asked for a file.
    const bool screenshotFailed = !s_Screenshot.path.empty() && !s_Screenshot.written;
    if (!s_Screenshot.path.empty())
    {
        if (s_Screenshot.written)
            printf("velmo-player: screenshot of frame %d written to %s\n", s_Screenshot.frame, s_Screenshot.path.c_str());
        else if (s_Screenshot.taken)
            printf("velmo-player: no screenshot written (frame %d could not be stored to %s)\n", s_Screenshot.frame, s_Screenshot.path.c_str());
        else
            printf("velmo-player: no screenshot written (frame %d was not presented)\n", s_Screenshot.frame);
    }
    if (options.deviceReport)
        fputs(DeviceReportText().c_str(), stdout);
    const AudioPlayerRunTotals mixed = GetAudioPlayerRunTotals();
    if (mixed.started)
        printf("velmo-player: audio mixed %llu frames at %d Hz, peak %.4f\n", static_cast<unsigned long long>(mixed.frames), mixed.sampleRate,
               static_cast<double>(mixed.peak));
    EndAudioPlayerRun();
    fflush(stdout);
    return screenshotFailed ? kPlayerExitScreenshotNotWritten : kPlayerExitOk;
}
