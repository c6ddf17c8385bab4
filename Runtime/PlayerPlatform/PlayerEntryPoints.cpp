#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"
#include <cstdlib>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/MonotonicClock.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Foundation/Utilities/EngineVersion.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/Player/Splash.h"
#include "Runtime/PlayerPlatform/RenderSurfaces.h"
#include "Runtime/PlayerPlatform/TextureIdMap.h"

namespace
{
enum { kPauseRunning = 0, kPausePaused = 2, kMaxDisplays = 8, kMaxTouches = 32 };

struct PlayerState
{
    bool prepared;
    bool launched;
    bool graphics;
    bool shutDown;
    bool focus;
    int pauseState;
    bool suppressNextPauseMessage;
    bool pausePending;
    bool resumePending;
    bool displaysChanged;
    bool quitRequested;
    bool stopRequested;
    int frames;
    uint64_t clockOrigin;
    bool clockStarted;
};
PlayerState s_Player = {};
double (*s_ClockSource)() = nullptr;

const PlayerShellSettings kDefaultSettings = {-1, 0, 1, 60, {8}, 1, 0, {false, true, true, true, true}, {0.19f, 0.30f, 0.47f, 1.0f}};
PlayerShellSettings s_Settings = kDefaultSettings;
char* s_LaunchStoryboard = nullptr;

struct DisplayList
{
    void* entries[kMaxDisplays];
    bool sizeQueried[kMaxDisplays];
    int count;
};
DisplayList s_Displays = {};

struct ScreenState
{
    unsigned width, height;
    int orientation;
    bool requestPending;
    int requestedOrientation;
    int surfaceWidth, surfaceHeight;
};
ScreenState s_Screen = {0, 0, 1, false, 1, 0, 0};

ShellTouch s_PendingTouches[kMaxTouches];
int s_PendingTouchCount = 0;
ShellTouch s_FrameTouches[kMaxTouches];
int s_FrameTouchCount = 0;

void PrintStartupFailure(const char* text)
{
    ConsolePrintf("   %s\n", text);
    exit(1);
}

void WarnOffMainThread()
{
    if (!CurrentThreadIsMainThread())
        ConsolePrintf("Warning: Calling VelmoPause functions should be done on the main thread!");
}

void SendPauseMessage(bool paused)
{
    // Scripts do not run yet: the message is noted in the log only.
    ReportLogMessageFormat(kLogModeLog, "", 0, "OnApplicationPause(%s)", paused ? "true" : "false");
}

// Slot 31 of the player loop.
void DeliverPendingPlatformEvents()
{
    s_Player.displaysChanged = false;
    if (s_Player.pausePending)
    {
        SendPauseMessage(true);
        s_Player.pausePending = false;
    }
    if (s_Player.resumePending)
    {
        SendPauseMessage(false);
        s_Player.resumePending = false;
    }
}

// The splash drawn through the OpenGL ES device's clear; logos need the GUI-texture shader, which
// does not exist yet, so quads are not drawn.
class BackBufferSplashRenderer : public SplashRenderer
{
public:
    bool IsInsideFrame() override { return true; }
    void BeginFrame() override {}
    void EndFrame() override {}
    void Clear(uint32_t flags, const float color[4], float depth, int stencil) override { PlayerClearBackBuffer(flags, color, depth, stencil); }
    void ScreenSize(float* width, float* height) override
    {
        int32_t w, h;
        GetCurrentRenderResolution(&w, &h);
        *width = static_cast<float>(w);
        *height = static_cast<float>(h);
    }
    void DrawTexturedQuad(const float*, void*, const float*, const float*) override {}
    void* WhiteTexture() override { return nullptr; }
};

void PlayerLoop()
{
    DeliverPendingPlatformEvents();
    if (s_Player.graphics)
    {
        BackBufferSplashRenderer splash;
        if (IsSplashScreenEnabled() && !IsSplashScreenDone())
            DrawSplashForDisplay(splash);
        else
            PlayerClearBackBuffer(7, s_Settings.clearColor, 1.0f, 0);
        GlesPresent(nullptr);
    }
}
}

void ResetPlayerEntryPoints()
{
    s_Player = PlayerState{};
    s_Settings = kDefaultSettings;
    s_Displays = DisplayList{};
    s_Screen = ScreenState{0, 0, 1, false, 1, 0, 0};
    s_PendingTouchCount = s_FrameTouchCount = 0;
    SetPlayerLaunchStoryboardName(nullptr);
}

void PlayerClearBackBuffer(uint32_t flags, const float color[4], float depth, int stencil)
{
    const GlesDeviceHooks* device = GetGlesDeviceHooks();
    if (device && device->clearBackBuffer)
        device->clearBackBuffer(flags, color, depth, stencil);
}

double StartRealtimeClock()
{
    return RealtimeSinceFirstQuery();
}

double RealtimeSinceFirstQuery()
{
    if (s_ClockSource)
        return s_ClockSource();
    if (!s_Player.clockStarted)
    {
        s_Player.clockOrigin = GetAbsoluteTimeTicks();
        s_Player.clockStarted = true;
    }
    return static_cast<double>(MachTicksToNanoseconds(GetAbsoluteTimeTicks() - s_Player.clockOrigin)) * 1e-9;
}

void SetRealtimeClockSource(double (*seconds)())
{
    s_ClockSource = seconds;
}

void PreparePlayerProcess(int argc, const char** argv)
{
    // The engine foundation's start-up reads the command line itself.
    if (!PlayerInitializeEngineFoundation(argc, argv))
        PrintStartupFailure("engine intialization failed");
    s_Player.prepared = true;
    SetSplashClock(&RealtimeSinceFirstQuery);
}

void LaunchPlayerNoGraphics(const char* bundlePath)
{
    const core::string dataPath = JoinPaths(core::string(bundlePath ? bundlePath : ""), core::string("Data"));
    ReportLogMessageFormat(kLogModeLog, "", 0, "Initialize engine version: %s", EngineVersionText().c_str());
    const core::string managers = JoinPaths(dataPath, core::string("globalgamemanagers"));
    if (!FileExistsAt(managers))
    {
        ReportLogMessageFormat(kLogModeError, "", 0, "Failed to load the global game managers: \"%s\" does not exist", managers.c_str());
        PrintStartupFailure("engine intialization failed");
    }
    s_Player.launched = true;
    s_Screen.requestPending = true;
    s_Screen.requestedOrientation = s_Settings.defaultScreenOrientation == 4 ? 5 : s_Settings.defaultScreenOrientation + 1;
}

int SelectRenderingApis(int maxCount, int* out)
{
    int written = 0;
    for (int i = 0; i < s_Settings.graphicsApiCount && written < maxCount; ++i)
    {
        switch (s_Settings.graphicsApis[i])
        {
            case 16: out[written++] = 4; break;
            case 11: out[written++] = 3; break;
            case 8: out[written++] = 2; break;
            default: break;
        }
    }
    if (written == 0 && maxCount > 0)
    {
        out[0] = 2;
        return 1;
    }
    return written;
}

void LaunchPlayerGraphics()
{
    const ShellFunctions& shell = GetShellFunctions();
    TextureIdMap::Initialize();
    if (!GetGlesDeviceHooks() || !GlesCreatePlatformContext())
        PrintStartupFailure("gfx device intialization failed");
    if (shell.ShellGfxInited)
        shell.ShellGfxInited();
    s_Player.graphics = true;
    if (IsSplashScreenEnabled())
        StartSplashScreen();
}

void UpdatePlayerDisplayList(void* const* displays, int count)
{
    s_Player.displaysChanged = true;
    for (int i = 0; i < s_Displays.count; ++i)
    {
        bool listed = false;
        for (int j = 0; j < count && !listed; ++j)
            listed = s_Displays.entries[i] == displays[j];
        if (!listed)
            s_Displays.entries[i] = nullptr;
    }
    for (int j = 0; j < count; ++j)
    {
        bool present = false;
        for (int i = 0; i < s_Displays.count && !present; ++i)
            present = s_Displays.entries[i] == displays[j];
        if (present || !displays[j])
            continue;
        int slot = -1;
        for (int i = 0; i < s_Displays.count && slot < 0; ++i)
            if (!s_Displays.entries[i])
                slot = i;
        if (slot < 0 && s_Displays.count < kMaxDisplays)
            slot = s_Displays.count++;
        if (slot >= 0)
            s_Displays.entries[slot] = displays[j];
    }
    for (int i = 0; i < kMaxDisplays; ++i)
        s_Displays.sizeQueried[i] = false;
}

int PlayerDisplayCount()
{
    return s_Displays.count;
}

void* PlayerDisplayAt(int index)
{
    if (index < 0 || index >= s_Displays.count || !s_Displays.entries[index])
        return nullptr;
    if (!s_Displays.sizeQueried[index])
    {
        s_Displays.sizeQueried[index] = true;
        const ShellFunctions& shell = GetShellFunctions();
        unsigned w = 0, h = 0;
        if (shell.ShellDisplayRenderingSize)
            shell.ShellDisplayRenderingSize(s_Displays.entries[index], &w, &h);
        if (shell.ShellDisplaySystemSize)
            shell.ShellDisplaySystemSize(s_Displays.entries[index], &w, &h);
    }
    return s_Displays.entries[index];
}

void InvalidateDisplaySize(void* display)
{
    for (int i = 0; i < s_Displays.count; ++i)
        if (s_Displays.entries[i] == display)
            s_Displays.sizeQueried[i] = false;
}

void StartPlayerFirstScene()
{
    // No scenes load yet: the splash, when shown, runs its logos and fades out by its own timing.
}

void SetPlayerFocus(bool focused)
{
    s_Player.focus = focused;
}

bool PlayerHasFocus()
{
    return s_Player.focus;
}

void UpdateDeviceInputForFrame()
{
    s_FrameTouchCount = 0;
    if (s_Player.pauseState != kPauseRunning || !IsSplashScreenDone())
        return;
    memcpy(s_FrameTouches, s_PendingTouches, sizeof(ShellTouch) * s_PendingTouchCount);
    s_FrameTouchCount = s_PendingTouchCount;
    s_PendingTouchCount = 0;
}

void RunPlayerFrameRendered()
{
    RunPlayerFrame(false);
}

void RunPlayerFrame(bool skipRendering)
{
    if (s_Player.shutDown)
        return;
    ++s_Player.frames;
    if (!skipRendering)
        PlayerLoop();
    const ShellFunctions& shell = GetShellFunctions();
    if (s_Player.quitRequested)
    {
        ShutdownPlayer();
        if (shell.ShellQuitApplication)
            shell.ShellQuitApplication();
    }
    else if (s_Player.stopRequested)
    {
        ShutdownPlayer();
        if (shell.ShellStopDisplayLink)
            shell.ShellStopDisplayLink();
    }
}

int PlayerFrameCount()
{
    return s_Player.frames;
}

void ApplyKeyboardShowRequest()
{
}

bool IsPlayerPaused()
{
    return s_Player.pauseState == kPausePaused;
}

void VelmoPause(int pause)
{
    WarnOffMainThread();
    if (!s_Player.suppressNextPauseMessage)
        SendPauseMessage(pause == 1);
    s_Player.suppressNextPauseMessage = false;
    s_Player.pauseState = pause ? kPausePaused : kPauseRunning;
}

void PlayerWillResignActive()
{
    WarnOffMainThread();
    if (IsPlayerPaused())
        return;
    if (!s_Player.resumePending)
    {
        s_Player.suppressNextPauseMessage = true;
        s_Player.pausePending = true;
    }
}

void PlayerDidBecomeActive()
{
    WarnOffMainThread();
    if (!IsPlayerPaused())
        return;
    if (!s_Player.pausePending)
    {
        s_Player.suppressNextPauseMessage = true;
        s_Player.resumePending = true;
    }
}

void HandleLowMemoryWarning()
{
    ReportLogMessage("Low memory: no engine memory is held that could be released.", 0, "", 0, kLogModeLog);
}

void ShutdownPlayer()
{
    if (s_Player.shutDown || !s_Player.prepared)
        return;
    s_Player.shutDown = true;
    const ShellFunctions& shell = GetShellFunctions();
    if (shell.ShellReleaseDisplaySurfaces)
        shell.ShellReleaseDisplaySurfaces();
    GlesDestroyPlatformContext();
    TextureIdMap::Cleanup();
    PlayerCleanupEngineFoundation();
}

bool IsPlayerShutDown()
{
    return s_Player.shutDown;
}

void RequestPlayerQuit()
{
    s_Player.quitRequested = true;
}

void RequestPlayerStopDisplayLink()
{
    s_Player.stopRequested = true;
}

int DisplayLinkFramesPerSecond()
{
    int fps = s_Settings.targetFrameRate;
    return fps <= 0 ? 30 : (fps > 60 ? 60 : fps);
}

const char* LaunchStoryboardName()
{
    return s_LaunchStoryboard;
}

void SetPlayerLaunchStoryboardName(const char* name)
{
    free(s_LaunchStoryboard);
    s_LaunchStoryboard = name ? strdup(name) : nullptr;
}

uint8_t PlayerSettingAnimatedRotation()
{
    return s_Settings.useOSAutorotation;
}

int PlayerSettingAccelerometerFrequency()
{
    return s_Settings.accelerometerFrequency;
}

int PlayerSettingBackgroundBehavior()
{
    return s_Settings.backgroundBehavior;
}

PlayerShellSettings& GetPlayerShellSettings()
{
    return s_Settings;
}

int SetScreenSizeAndOrientation(unsigned width, unsigned height, int orientation)
{
    s_Screen.width = width;
    s_Screen.height = height;
    // A surface wider than high cannot be in a portrait orientation, and the reverse.
    if (width > height && (orientation == 1 || orientation == 2))
        orientation = orientation == 1 ? 3 : 4;
    else if (height > width && (orientation == 3 || orientation == 4))
        orientation = orientation == 3 ? 1 : 2;
    s_Screen.orientation = orientation;
    return orientation;
}

void GetScreenSize(unsigned* width, unsigned* height)
{
    *width = s_Screen.width;
    *height = s_Screen.height;
}

bool IsAutorotationRequested()
{
    return s_Screen.requestedOrientation == 5;
}

bool IsOrientationAllowed(int orientation)
{
    return orientation >= 1 && orientation <= 4 && s_Settings.autorotate[orientation];
}

int GetEffectiveOrientation()
{
    if (s_Screen.requestedOrientation >= 1 && s_Screen.requestedOrientation <= 4)
        return s_Screen.requestedOrientation;
    return s_Screen.orientation >= 1 && s_Screen.orientation <= 4 ? s_Screen.orientation : 1;
}

bool IsOrientationRequestPending()
{
    return s_Screen.requestPending;
}

void ClearOrientationRequest()
{
    s_Screen.requestPending = false;
}

void RequestOrientation(int orientation)
{
    s_Screen.requestedOrientation = orientation;
    s_Screen.requestPending = true;
}

void GetRequestedSurfaceSize(int* width, int* height)
{
    *width = s_Screen.surfaceWidth > 0 ? s_Screen.surfaceWidth : static_cast<int>(s_Screen.width);
    *height = s_Screen.surfaceHeight > 0 ? s_Screen.surfaceHeight : static_cast<int>(s_Screen.height);
}

void RequestSurfaceSize(int width, int height)
{
    s_Screen.surfaceWidth = width;
    s_Screen.surfaceHeight = height;
}

void ForwardTouches(const ShellTouch* touches, int count)
{
    for (int i = 0; i < count && s_PendingTouchCount < kMaxTouches; ++i)
        s_PendingTouches[s_PendingTouchCount++] = touches[i];
}

int PlayerFrameTouchCount()
{
    return s_FrameTouchCount;
}

const ShellTouch* PlayerFrameTouches()
{
    return s_FrameTouches;
}
