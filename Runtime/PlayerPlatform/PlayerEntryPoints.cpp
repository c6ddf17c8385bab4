/*
 * Turns the shell's calls into engine start-up, frames, pauses and shutdown, reaching optional
 * parts through hook tables. PreparePlayerProcess resets the launch state, so it must come before
 * LaunchPlayerNoGraphics, which stores the resource handler there; graphics and the first scene
 * follow. RunPlayerFrame then drives the player loop, finishes a first-scene load held back by the
 * splash screen and carries out quit requests. Pause calls from other threads are queued and
 * applied at the next main-thread frame or pause call. The display list keeps its own slots, whose
 * sizes are fetched on demand.
 */
#include "Runtime/PlayerPlatform/PlayerEntryPoints.h"
#include <cstdio>
#include <cstdlib>
#include <new>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/FileSystemAssetCatalog.h"
#include "Runtime/Foundation/Utilities/FileSystemRoot.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/Player/HookCalls.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/PlayerGfxDeviceHooks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerMessages.h"
#include "Runtime/Player/PlayerPlatformEvents.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/PlayerStartupHooks.h"
#include "Runtime/Player/RealtimeClock.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/ApplicationInfo.h"
#include "Runtime/PlayerPlatform/DeviceFrameSyncSlot.h"
#include "Runtime/Serialize/BuildSettings.h"

namespace
{
struct PlayerLaunchState
{
    AssetCatalogFileSystemHandler* resourceHandler;
    // Set only while a first-scene load waits behind the splash screen; RunPlayerFrame releases it
    // and sets it back to null.
    void* firstSceneOperation;
    // Raised when a resign or activation queues a pause or resume event, and used up by the next
    // ApplyVelmoPause, which then sends no message of its own.
    bool suppressNextPauseMessage;
    bool deviceInputStarted;
    bool shutDown;
};
PlayerLaunchState s_Launch = {};

// A null record below count is a slot whose display has gone. Slots are not closed up, because
// callers hold on to the indices.
struct DisplayEntries
{
    void* records[DisplayList::kMaxDisplays];
    uint32_t count;
    // False means that the sizes in the same slot are out of date and must be asked for before
    // use.
    bool sizeQueried[DisplayList::kMaxDisplays];
    int sizes[DisplayList::kMaxDisplays][4];
};
DisplayEntries s_Displays = {};

PlayerExitFunction s_Exit = nullptr;

const PlayerStartupHooks& Startup()
{
    return GetPlayerStartupHooks();
}

// A fatal start-up failure: one line, then the process ends with status 1.
void Fail(const char* text)
{
    ConsolePrintf("   %s\n", text);
    // A replaced exit function may return, so callers must return by themselves after Fail.
    if (s_Exit != nullptr)
        s_Exit(1);
    else
        exit(1);
}

// Lifecycle calls that arrive on another thread are applied by the main thread at its next entry.
enum PendingCall : uint8_t
{
    kPendingPause,
    kPendingResume,
    kPendingResign,
    kPendingBecomeActive
};
// Guards the queue and its count, which other threads fill and the main thread empties.
Mutex s_PendingMutex;
PendingCall s_PendingCalls[32];
int s_PendingCount = 0;

// Answers true when the caller is on another thread and must do nothing more. On the main thread
// it answers false and the caller applies the call itself.
bool DeferToMainThread(PendingCall call)
{
    if (CurrentThreadIsMainThread())
        return false;
    fputs("Warning: Calling VelmoPause functions should be done on the main thread!", stdout);
    fflush(stdout);
    Mutex::AutoLock lock(s_PendingMutex);
    // The queue holds 32 calls. A further one is dropped, yet the answer is still true, since the
    // caller may not apply it on its own thread either.
    if (s_PendingCount < static_cast<int>(sizeof(s_PendingCalls) / sizeof(s_PendingCalls[0])))
        s_PendingCalls[s_PendingCount++] = call;
    return true;
}

void ApplyVelmoPause(int pause);
void ApplyWillResignActive();
void ApplyDidBecomeActive();

void RunDeferredCalls()
{
    PendingCall calls[sizeof(s_PendingCalls) / sizeof(s_PendingCalls[0])];
    int count;
    {
        // The calls are copied out and the lock released before they run, so other threads can
        // queue more meanwhile and no engine code runs under the mutex. They run in the order of
        // arrival.
        Mutex::AutoLock lock(s_PendingMutex);
        count = s_PendingCount;
        for (int i = 0; i < count; ++i)
            calls[i] = s_PendingCalls[i];
        s_PendingCount = 0;
    }
    for (int i = 0; i < count; ++i)
    {
        switch (calls[i])
        {
            case kPendingPause: ApplyVelmoPause(1); break;
            case kPendingResume: ApplyVelmoPause(0); break;
            case kPendingResign: ApplyWillResignActive(); break;
            case kPendingBecomeActive: ApplyDidBecomeActive(); break;
        }
    }
}

void ApplyVelmoPause(int pause)
{
    if (!s_Launch.suppressNextPauseMessage)
        SendPlayerMessage(kOnApplicationPause, pause == 1 ? 1 : 0);
    // Cleared whether or not it was set, so it silences one message at most.
    s_Launch.suppressNextPauseMessage = false;
    SetPlayerPause(pause != 0 ? kPlayerPaused : kPlayerRunning, true);
    // Preferences are written out on resume as well as on pause.
    CallHook(Startup().syncPlayerPrefs);
}

void ApplyWillResignActive()
{
    PendingPlatformEvents& events = GetPendingPlatformEvents();
    // A player that is already paused needs no further pause event.
    if (IsPlayerPaused())
        return;
    // While a resume is still waiting, no pause is queued and the message flag is left alone.
    // Otherwise the queued event stands for the message that the following VelmoPause would send.
    if (!events.resumePending)
    {
        s_Launch.suppressNextPauseMessage = true;
        events.pausePending = true;
    }
}

void ApplyDidBecomeActive()
{
    PendingPlatformEvents& events = GetPendingPlatformEvents();
    // The mirror image of ApplyWillResignActive: it acts only on a paused player, and queues a
    // resume unless a pause is still waiting.
    if (!IsPlayerPaused())
        return;
    if (!events.pausePending)
    {
        s_Launch.suppressNextPauseMessage = true;
        events.resumePending = true;
    }
}
}

double StartRealtimeClock()
{
    return RealtimeSinceFirstQuery();
}

void PreparePlayerProcess(int argc, const char** argv)
{
    CommandLine::Initialize(argc, argv);
    InitializePlayerCore();
    // This also clears shutDown, so a process prepared again can be shut down again.
    s_Launch = PlayerLaunchState{};
}

void LaunchPlayerNoGraphics(const char* bundlePath)
{
    const core::string bundle(bundlePath);
    const core::string dataPath = JoinPaths(bundle, core::string("Data"));
    const core::string managedPath = JoinPaths(dataPath, core::string("Managed"));
    SetApplicationBundlePath(bundlePath);

    // Without this hook the launch goes on with no scripting runtime; only a runtime that fails to
    // start is fatal.
    if (Startup().startScriptingRuntime != nullptr)
    {
        const char* runtimeArguments[] = {""};
        if (!Startup().startScriptingRuntime(managedPath.c_str(), managedPath.c_str(), 1, runtimeArguments))
        {
            Fail("CORVAN intialization failed");
            return;
        }
    }

    // Placement new into labelled memory means that plain delete must not be used: ShutdownPlayer
    // calls the destructor and frees the block under the same label.
    void* memory = NewWithLabel(sizeof(AssetCatalogFileSystemHandler), kMemPermanent, 16, __FILE__, __LINE__);
    s_Launch.resourceHandler = new (memory) AssetCatalogFileSystemHandler("res:");
    FileSystemRootInstance().Mount(s_Launch.resourceHandler);

    if (!PlayerInitEngineNoGraphics(dataPath, bundle))
    {
        Fail("engine intialization failed");
        return;
    }
    CallHook(Startup().applyStartupOrientation);
}

int SelectRenderingApis(int maxCount, int* out)
{
    int32_t renderers[16];
    int available = 0;
    // The hook takes precedence, and the build settings are read only without it. At most 16
    // entries are looked at in either case.
    if (Startup().graphicsAPIs != nullptr)
        available = Startup().graphicsAPIs(renderers, 16);
    else if (const BuildSettings* settings = BuildSettingsInstanceIfLoaded())
    {
        for (size_t i = 0; i < settings->m_GraphicsAPIs.size() && available < 16; ++i)
            renderers[available++] = settings->m_GraphicsAPIs[i];
    }
    int written = 0;
    // The bound of 16 is tested again because the hook's count may be larger than the array it was
    // given.
    for (int i = 0; i < available && i < 16 && written < maxCount; ++i)
    {
        // The build's order is kept and unknown values are skipped: 16, 11, 8 with a maxCount of 2
        // writes 4 and 3 and returns 2.
        switch (renderers[i])
        {
            case 16: out[written++] = 4; break;
            case 11: out[written++] = 3; break;
            case 8: out[written++] = 2; break;
            default: break;
        }
    }
    // With a maxCount of 0 nothing may be written, so the answer is then 0 and not the fallback.
    if (written == 0 && maxCount > 0)
    {
        out[0] = 2;
        return 1;
    }
    return written;
}

void LaunchPlayerGraphics()
{
    // Listeners must run while there is no device yet, so this stays ahead of
    // CreatePlayerGfxDevice.
    GetEngineCallbacks().beforeGfxDeviceCreated.Invoke();
    InstallDeviceFrameSyncSlot();
    if (!CreatePlayerGfxDevice())
    {
        Fail("gfx device intialization failed");
        return;
    }
    CallHook(Startup().createBackBuffer);
    if (!PlayerInitEngineGraphics())
    {
        Fail("gfx intialization failed");
        return;
    }
    CallStartMotionSensors();
    CallHook(Startup().resetTouchState);
    if (AskHook(Startup().isSplashScreenEnabled, false))
        CallHook(Startup().startSplashScreen);
}

void StartPlayerFirstScene()
{
    if (!AskHook(Startup().isSplashScreenEnabled, false))
        StartFirstScene(false);
    else
    {
        // Behind a splash screen the scene loads in the background. Activation is refused here so
        // that the scene cannot take over early; RunPlayerFrame allows it once the splash has
        // passed its first phase.
        s_Launch.firstSceneOperation = StartFirstScene(true);
        if (s_Launch.firstSceneOperation != nullptr)
            CallHook(Startup().allowLoadOperationActivation, s_Launch.firstSceneOperation, false);
    }
    CallHook(GetPlayerGfxDeviceHooks().startFrameStats);
}

void SetPlayerFocus(bool focused)
{
    SendApplicationFocus(focused);
}

void UpdateDeviceInputForFrame()
{
    // Device input is left alone while the player is not running or the splash screen is still
    // showing.
    if (GetPlayerPauseState() != kPlayerRunning || !AskHook(Startup().isSplashScreenDone, true))
        return;
    // Done once per launch, so that touch state from before the first input frame is not carried
    // into it.
    if (!s_Launch.deviceInputStarted)
    {
        CallHook(Startup().resetTouchState);
        s_Launch.deviceInputStarted = true;
    }
    CallUpdateGyroAndMotion();
    // With a touch hook installed the joysticks are not updated from here.
    if (Startup().updateTouchesForFrame != nullptr)
        Startup().updateTouchesForFrame();
    else
        CallUpdateJoysticks();
}

void RunPlayerFrameRendered()
{
    RunPlayerFrame(false);
}

void RunPlayerFrame(bool skipRendering)
{
    // Calls queued by other threads take effect before the frame, so a pause among them already
    // holds for this PlayerLoop.
    RunDeferredCalls();
    CommandLine::SetFrameSkipsRendering(skipRendering);
    // Set before PlayerLoop, which runs the frame that the flag is meant for.
    SetShouldRenderThisFrame(!skipRendering);
    PlayerLoop();

    void* operation = s_Launch.firstSceneOperation;
    if (operation != nullptr && AskHook(Startup().isSplashScreenEnabled, false) && AskHook(Startup().splashScreenPassedFirstPhase, true))
    {
        // A missing hook counts as done, and likewise as allowed below, so an absent loader cannot
        // leave the splash waiting.
        const bool done = Startup().isLoadOperationDone == nullptr || Startup().isLoadOperationDone(operation);
        const bool allowed = Startup().isLoadOperationActivationAllowed == nullptr || Startup().isLoadOperationActivationAllowed(operation);
        // The load goes through three steps over several frames. Not done and not allowed:
        // activation is allowed and the splash held. Allowed but not done: nothing happens. Done:
        // the operation is released and the splash resumes.
        if (!done && !allowed)
        {
            CallHook(Startup().allowLoadOperationActivation, operation, true);
            CallHook(Startup().holdSplashScreen);
        }
        else if (done)
        {
            CallHook(Startup().releaseLoadOperation, operation);
            // The released operation must not be asked again in the next frame.
            s_Launch.firstSceneOperation = nullptr;
            CallHook(Startup().resumeSplashScreen);
        }
    }

    const PlayerCoreHooks& hooks = GetPlayerCoreHooks();
    // A quit wins over a stop of the display link. In both cases the engine goes down before the
    // shell is told.
    if (AskHook(hooks.quitApplicationRequested, false))
    {
        ShutdownPlayer();
        CallShellQuitApplication();
    }
    else if (AskHook(hooks.stopDisplayLinkRequested, false))
    {
        ShutdownPlayer();
        CallShellStopDisplayLink();
    }
}

void ApplyKeyboardShowRequest()
{
    PendingPlatformEvents& events = GetPendingPlatformEvents();
    if (events.keyboardShowRequested)
    {
        CallShellKeyboardShow();
        events.keyboardShowRequested = false;
    }
}

bool IsPlayerPaused()
{
    return GetPlayerPauseState() == kPlayerPaused;
}

void VelmoPause(int pause)
{
    if (DeferToMainThread(pause != 0 ? kPendingPause : kPendingResume))
        return;
    // Calls that other threads queued earlier are applied first, which keeps the order in which
    // they came.
    RunDeferredCalls();
    ApplyVelmoPause(pause);
}

void PlayerWillResignActive()
{
    if (DeferToMainThread(kPendingResign))
        return;
    RunDeferredCalls();
    ApplyWillResignActive();
}

void PlayerDidBecomeActive()
{
    if (DeferToMainThread(kPendingBecomeActive))
        return;
    RunDeferredCalls();
    ApplyDidBecomeActive();
}

void HandleLowMemoryWarning()
{
    NotifyLowMemory();
}

void ShutdownPlayer()
{
    // The shell may ask again (termination after a quit from the frame); the engine goes down once.
    if (s_Launch.shutDown)
        return;
    // Set before the teardown starts, so a call that comes back in from one of its steps returns
    // at once.
    s_Launch.shutDown = true;
    if (s_Launch.resourceHandler != nullptr)
    {
        // Unmounted before it is destroyed, so the file system does not keep a pointer to a dead
        // handler.
        FileSystemRootInstance().Unmount(s_Launch.resourceHandler);
        s_Launch.resourceHandler->~AssetCatalogFileSystemHandler();
        FreeWithLabel(s_Launch.resourceHandler, kMemPermanent);
        s_Launch.resourceHandler = nullptr;
    }
    ShutdownEngine(true);
    CallStopMotionSensors();
    CallHook(Startup().shutdownTouchInput);
    ReleasePlayerGfxDevice();
    s_Displays = DisplayEntries{};
    CleanupPlayerCore();
}

int DisplayLinkFramesPerSecond()
{
    return DisplayLinkFramesPerSecondFor(GetTargetFrameRate());
}

const char* LaunchStoryboardName()
{
    return ApplicationInfoPlistValue("UILaunchStoryboardName");
}

bool PlayerSettingAnimatedRotation()
{
    const PlayerSettings* settings = PlayerSettingsInstance();
    // Without loaded settings the answer is true; the two functions below fall back to 60 and 0 in
    // the same way.
    return settings != nullptr ? settings->m_UseOSAutorotation : true;
}

int PlayerSettingAccelerometerFrequency()
{
    const PlayerSettings* settings = PlayerSettingsInstance();
    return settings != nullptr ? settings->m_AccelerometerFrequency : 60;
}

int PlayerSettingBackgroundBehavior()
{
    const PlayerSettings* settings = PlayerSettingsInstance();
    return settings != nullptr ? settings->m_IosAppInBackgroundBehavior : 0;
}

void UpdatePlayerDisplayList(void* const* displayRecords, int count)
{
    GetPendingPlatformEvents().displaysChanged = true;
    auto given = [&](void* record) {
        for (int i = 0; i < count; ++i)
            if (displayRecords[i] == record)
                return true;
        return false;
    };
    // Displays that are gone are cleared first, so that new ones can take their slots. With A, B,
    // C listed, an update to A, C, D leaves A, D, C: C keeps index 2 and D gets index 1.
    for (uint32_t i = 0; i < s_Displays.count; ++i)
    {
        if (s_Displays.records[i] != nullptr && !given(s_Displays.records[i]))
            s_Displays.records[i] = nullptr;
    }
    for (int n = 0; n < count; ++n)
    {
        void* record = displayRecords[n];
        bool listed = false;
        for (uint32_t i = 0; i < s_Displays.count && !listed; ++i)
            listed = s_Displays.records[i] == record;
        // The list is searched afresh for each record, so one given twice gets a single slot.
        if (listed || record == nullptr)
            continue;
        // The first empty slot is taken, and the list grows only when there is none.
        uint32_t slot = s_Displays.count;
        for (uint32_t i = 0; i < s_Displays.count; ++i)
        {
            if (s_Displays.records[i] == nullptr)
            {
                slot = i;
                break;
            }
        }
        if (slot == s_Displays.count)
        {
            if (s_Displays.count >= DisplayList::kMaxDisplays)
                continue;  // a ninth display is not listed
            ++s_Displays.count;
        }
        s_Displays.records[slot] = record;
    }
    intptr_t entries[DisplayList::kMaxDisplays];
    for (uint32_t i = 0; i < s_Displays.count; ++i)
    {
        // Every size is asked for again after an update, also for displays that stayed.
        s_Displays.sizeQueried[i] = false;
        // Empty slots are passed on as 0, so positions in the managed list match the slot indices
        // here.
        entries[i] = reinterpret_cast<intptr_t>(s_Displays.records[i]);
    }
    CallHook(GetPlayerCoreHooks().recreateManagedDisplayList, static_cast<const intptr_t*>(entries), s_Displays.count);
}

void* DisplayList::DisplayAt(int index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= s_Displays.count || s_Displays.records[index] == nullptr)
        return nullptr;
    if (!s_Displays.sizeQueried[index])
    {
        // Marked before the shell is asked, and only InvalidateDisplaySize or a new display list
        // clears the mark.
        s_Displays.sizeQueried[index] = true;
        int* sizes = s_Displays.sizes[index];
        CallShellDisplayRenderingSize(s_Displays.records[index], &sizes[0], &sizes[1]);
        CallShellDisplaySystemSize(s_Displays.records[index], &sizes[2], &sizes[3]);
    }
    return s_Displays.records[index];
}

uint32_t DisplayList::Count()
{
    // Counts empty slots too, so a loop over the indices must expect null from DisplayAt.
    return s_Displays.count;
}

void DisplayList::SizesAt(int index, int* renderWidth, int* renderHeight, int* systemWidth, int* systemHeight)
{
    *renderWidth = *renderHeight = *systemWidth = *systemHeight = 0;
    // This call also refreshes out-of-date sizes, so it has to come before they are read. For a
    // bad index or an empty slot the four results stay 0.
    if (DisplayAt(index) == nullptr)
        return;
    const int* sizes = s_Displays.sizes[index];
    *renderWidth = sizes[0];
    *renderHeight = sizes[1];
    *systemWidth = sizes[2];
    *systemHeight = sizes[3];
}

void InvalidateDisplaySize(void* displayRecord)
{
    for (uint32_t i = 0; i < s_Displays.count; ++i)
    {
        // Nothing is fetched here; the next DisplayAt or SizesAt for the slot asks the shell.
        if (s_Displays.records[i] == displayRecord)
            s_Displays.sizeQueried[i] = false;
    }
}

void SetPlayerExitFunction(PlayerExitFunction exitFunction)
{
    s_Exit = exitFunction;
}
