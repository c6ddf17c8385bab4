// The player loop: one engine frame as a fixed sequence of calls through 114 numbered slots, with
// the fixed-update stretch repeated once per fixed step the time manager grants. Modules write
// their own slots when they initialise and clear them when they shut down; a null slot is skipped.
#pragma once
#include <cstdint>

typedef void (*PlayerLoopCallback)();
typedef void (*PlayerLoopDisplayCallback)(int displayIndex);

enum : int { kPlayerLoopSlotCount = 114 };

// Slot numbers (stable identifiers shared by the loop and every installer).
enum PlayerLoopSlot : int
{
    kSlotUpdateTime = 0,
    kSlotUpdateAsyncUploads = 1,
    kSlotVRUpdateDevice = 4,
    kSlotReserved8 = 8,
    kSlotUpdateConnectClient = 9,
    kSlotUpdateCloudWebServices = 10,
    kSlotUpdateWebRequests = 12,
    kSlotRunBackgroundJobCompletions = 13,
    kSlotUpdatePointerInsideScreen = 14,
    kSlotReserved16 = 16,
    kSlotPresentBeforeFrame = 17,
    kSlotResetFrameStatsBeforeFrame = 18,
    kSlotReserved19 = 19,
    kSlotIntegrateBackgroundLoading = 21,
    kSlotUpdateRendererRegistry = 22,
    kSlotTrimUnusedRenderResources = 23,
    kSlotUpdateCanvases = 25,
    kSlotUpdateInputAxes = 26,
    kSlotVRUpdateBeforeFixed = 28,
    kSlotRunStartupDelayedCalls = 29,
    kSlotDeliverPendingPlatformEvents = 31,
    kSlotDirectorSampleTime = 33,
    kSlotPhysicsPrepareFixedStep = 34,
    kSlotUpdateSpriteAtlasRequests = 36,
    kSlotReserved37 = 37,
    kSlotDirectorFixedSampleTime = 38,
    kSlotAudioFixedUpdate = 39,
    kSlotBehaviourFixedUpdate = 40,
    kSlotDirectorFixedUpdate = 41,
    kSlotVRFixedUpdate = 43,
    kSlotPhysicsFixedUpdate = 44,
    kSlotPhysics2DFixedUpdate = 45,
    kSlotDirectorFixedUpdatePostPhysics = 46,
    kSlotRunFixedDelayedCalls = 47,
    kSlotRunSynchronizationContextTasks = 48,
    kSlotPhysicsUpdate = 51,
    kSlotPhysics2DUpdate = 52,
    kSlotSampleTextInputFlag = 53,
    kSlotGUIProcessEvents = 54,
    kSlotDispatchMouseEvents = 55,
    kSlotUpdateTreeWind = 57,
    kSlotBehaviourUpdate = 60,
    kSlotDirectorUpdate = 61,
    kSlotRunDynamicDelayedCalls = 62,
    kSlotDirectorUpdateKind3 = 64,
    kSlotDirectorUpdateKind4 = 66,
    kSlotDirectorCleanup = 67,
    kSlotNetworkManagerUpdate = 68,
    kSlotMasterServerUpdate = 69,
    kSlotNetworkTransport = 70,
    kSlotGfxDeviceFrameSync = 71,
    kSlotBehaviourLateUpdate = 73,
    kSlotBeforeRender = 74,
    kSlotUpdateCanvasesLate = 75,
    kSlotPrepareCanvasesForRendering = 76,
    kSlotAudioUpdate = 77,
    kSlotDirectorLateUpdate = 79,
    kSlotRunDynamicDelayedCallsLate = 80,
    kSlotUpdateProceduralMaterials = 83,
    kSlotUpdateCustomRenderTextures = 84,
    kSlotPrepareSceneForRendering = 85,
    kSlotUpdateGlobalIllumination = 86,
    kSlotDispatchScriptMessages = 88,
    kSlotUpdateSortingGroups = 89,
    kSlotAudioRenderUpdate = 90,
    kSlotDirectorRenderUpdate = 91,
    kSlotEmitCanvasesToCameras = 93,
    kSlotRenderFrame = 94,
    kSlotDiscardBatchModeRenderers = 95,
    kSlotEndOfFrame = 96,
    kSlotScreenCaptureUpdate = 97,
    kSlotPresentAfterRender = 98,
    kSlotDiscardFrameRenderers = 99,
    kSlotVRAfterPresentDevice = 100,
    kSlotApplyPendingResolution = 101,
    kSlotEndInputFrame = 102,
    kSlotClearGUIEvents = 103,
    kSlotApplyShaderChanges = 104,
    kSlotResetInputOnTextInput = 105,
    kSlotEndOfFrameMemory = 108,
    kSlotUpdateGameCenter = 109,
    kSlotResetFrameStatsAfterFrame = 110,
    kSlotVRAfterPresent = 111
};

struct PlayerLoopSlots
{
    PlayerLoopCallback slots[kPlayerLoopSlotCount];
    PlayerLoopCallback PreRenderCanvasesHook;
    PlayerLoopCallback WillRenderCanvasesHook;
    PlayerLoopCallback EmitCanvasesOnscreenHook;
    PlayerLoopCallback EmitCanvasesOffscreenHook;
    PlayerLoopDisplayCallback DrawOverlayCanvasesHook;
    PlayerLoopDisplayCallback DrawDisplayGUIHook;
    PlayerLoopCallback VRBeforeRenderHook;
    PlayerLoopCallback VREndOfFrameHook;
    PlayerLoopCallback OnBeforeRenderHook;
    PlayerLoopCallback FontCacheTrimHook;
};

// The process-wide record, zero before any module installs into it.
extern PlayerLoopSlots g_PlayerLoopSlots;
inline PlayerLoopSlots& GetPlayerLoopSlots()
{
    return g_PlayerLoopSlots;
}

// Runs one frame. Main thread only; a recursive call is reported and returns at once.
void PlayerLoop();
// The core callbacks: stored into their slots and into OnBeforeRenderHook. Called once, after
// every module has registered.
void InstallCorePlayerLoopCallbacks();

// Frame state (main thread).
bool IsPlayerLoopActive();
bool IsWorldPlayingThisFrame();
bool ShouldRenderThisFrame();
void SetShouldRenderThisFrame(bool render);
bool IsFrameRendered();
bool IsPresentPending();

// The target frame rate managed code sets; 0 or less means the default. Setting it tells the shell.
void SetTargetFrameRate(int32_t frameRate);
int32_t GetTargetFrameRate();
// The display link's rate for the target: 30 for 0 or less, else at most 60.
int DisplayLinkFramesPerSecondFor(int32_t targetFrameRate);

// Rendering and presentation of the frame (the core callbacks of the rendering slots).
void RenderAllDisplays(bool presentAfterwards);
void RenderDisplay(int displayIndex);
// readiness 1 presents, 0 presents only when a resolution change is pending, others nothing.
void PresentFrameIfDue(int32_t readiness);
void PresentPlayerFrame();
void RunEndOfFrameCalls(bool callVRHook);

// Hook invokers for the screen capture; each skips a null hook.
void InvokeDrawOverlayCanvases(int displayIndex);
void InvokePrepareCanvasesForRendering();
void InvokeEmitCanvasesToCameras();
void InvokeDrawDisplayGUI(int displayIndex);

void SleepTenMilliseconds();
