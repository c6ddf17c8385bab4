// The player core's own slot callbacks and the one hook it installs.
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Foundation/Threads/BackgroundJobQueue.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Player/HookCalls.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/PlayerFrameState.h"
#include "Runtime/Player/PlayerGfxDeviceHooks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerPlatformEvents.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"

namespace
{
// Refers to the shared record and not a copy, so hooks installed after the slots still take
// effect.
const PlayerCoreHooks& Hooks()
{
    return GetPlayerCoreHooks();
}
const PlayerGfxDeviceHooks& Device()
{
    return GetPlayerGfxDeviceHooks();
}
// The snapshot PlayerLoop takes at the start of the frame, not the live playing flag.
bool Playing()
{
    return g_PlayerFrameState.isWorldPlayingThisFrame;
}
bool Rendering()
{
    return g_PlayerFrameState.shouldRenderThisFrame;
}
bool BatchMode()
{
    return g_PlayerFrameState.batchMode;
}
void InvokeManaged(const char* nameSpace, const char* className, const char* method, const int32_t* argument = nullptr)
{
    CallHook(Hooks().invokeManagedStaticMethod, nameSpace, className, method, argument);
}

void EmptyCallback() {}

void UpdateTime()
{
    // Runs before time->Update(), while the manager still holds the previous frame's state.
    CallHook(Hooks().updateMotionVectorCameras);
    if (TimeManager* time = TimeManagerInstance())
        time->Update();
}
void UpdateAsyncUploads()
{
    const QualitySettings* quality = QualitySettingsInstance();
    // The conditional yields a temporary, which the reference keeps alive until the function ends.
    // Without quality settings, a default-constructed level supplies the upload limits.
    const QualitySetting& level = quality != nullptr ? quality->GetCurrent() : QualitySetting();
    CallHook(Device().updateAsyncResourceUploads, level.asyncUploadTimeSlice, level.asyncUploadBufferSize, false);
}
void RunBackgroundJobCompletions()
{
    // Without a job queue there are no completions to deliver.
    if (GetBackgroundJobQueue() != nullptr)
        RunMainThreadJobCallbacks();
}
void UpdatePointerInsideScreen()
{
    if (!BatchMode())
        CallHook(Hooks().updatePointerInsideScreen);
}
void PresentBeforeFrame()
{
    // Catches up on an image that was rendered but not presented. When PresentAfterRender finds
    // the device not ready and no change pending, frameRendered stays true, and this slot presents
    // the image in the next frame if the device is still not ready.
    if (!BatchMode() && !AskHook(Device().isReadyForFrame, true) && g_PlayerFrameState.frameRendered)
        PresentPlayerFrame();
}
void ResetFrameStatsBeforeFrame()
{
    // Counterpart of ResetFrameStatsAfterFrame, which resets under the opposite answer. If
    // readiness does not change during the frame, the statistics are reset exactly once.
    if (!AskHook(Device().isReadyForFrame, true))
        CallHook(Device().resetFrameStats);
}
void IntegrateBackgroundLoading()
{
    CallHook(Hooks().integrateBackgroundLoading);
}
void UpdateRendererRegistry()
{
    if (Rendering())
        CallHook(Hooks().updateRendererRegistry);
}
void TrimUnusedRenderResources()
{
    // Only textures unused for the given number of frames go; passing -1 would release all of
    // them.
    CallHook(Hooks().releaseUnusedTemporaryRenderTextures, 15);
    CallHook(g_PlayerLoopSlots.FontCacheTrimHook);
}
void UpdateInputAxes()
{
    if (Playing())
        CallHook(Hooks().updateInputAxes);
}
void RunStartupDelayedCalls()
{
    CallHook(Hooks().runDelayedCalls, 4);
}
void DeliverPendingPlatformEventsSlot()
{
    DeliverPendingPlatformEvents();
}
void BehaviourFixedUpdate()
{
    if (Playing())
        CallHook(Hooks().updateFixedBehaviours);
}
void RunFixedDelayedCalls()
{
    // Mask 1 selects the fixed-step calls. They depend on the world playing, unlike the start-up
    // and dynamic calls.
    if (Playing())
        CallHook(Hooks().runDelayedCalls, 1);
}
// Slot 48 belongs to the fixed stretch, so this runs once per fixed step and not at all in a frame
// without one.
void RunSynchronizationContextTasks()
{
    // Native records whose managed owners were finalized since the last frame are freed first, on this thread.
    RunQueuedMainThreadReleases();
    InvokeManaged("VelmoEngine", "VelmoSynchronizationContext", "ExecuteTasks");
}
void SampleTextInputFlag()
{
    // Remembered for ResetInputOnTextInput, which compares it with the state near the end of the
    // frame.
    g_PlayerFrameState.textInputAtFrameStart = AskHook(Hooks().textFieldInput, false);
}
void DispatchMouseEvents()
{
    static const int32_t kMouseUsed = 1;
    // The argument is passed by address, so it needs storage and cannot be a plain literal.
    if (Playing() && AskHook(Hooks().usesOnMouseEvents, false))
        InvokeManaged("VelmoEngine", "SendMouseEvents", "DoSendMouseEvents", &kMouseUsed);
}
void BehaviourUpdate()
{
    // Not tied to Playing(), whereas the fixed update above is.
    CallHook(Hooks().updateBehaviours);
}
// Installed in slots 62 and 80, so it runs twice a frame, once before and once after the late
// update in slot 73.
void RunDynamicDelayedCalls()
{
    CallHook(Hooks().runDelayedCalls, 2);
}
void NetworkManagerUpdate()
{
    // One hook serves both networking managers, and the slot number tells it which to update. The
    // load check comes first, so the hook is not called for a manager that is absent.
    if (Playing() && IsGameManagerLoaded(kNetworkManagerSlot))
        CallHook(Hooks().updateNetworkManagerInSlot, static_cast<int>(kNetworkManagerSlot));
}
void MasterServerUpdate()
{
    if (Playing() && IsGameManagerLoaded(kMasterServerInterfaceSlot))
        CallHook(Hooks().updateNetworkManagerInSlot, static_cast<int>(kMasterServerInterfaceSlot));
}
void BehaviourLateUpdate()
{
    CallHook(Hooks().updateLateBehaviours);
}
void BeforeRender()
{
    // The VR hook goes first, so managed before-render handlers run after its work.
    CallHook(g_PlayerLoopSlots.VRBeforeRenderHook);
    CallHook(g_PlayerLoopSlots.OnBeforeRenderHook);
}
// Reached through OnBeforeRenderHook rather than a slot of its own, so BeforeRender decides when
// it runs.
void InvokeOnBeforeRender()
{
    InvokeManaged("VelmoEngine", "Application", "InvokeOnBeforeRender");
}
void PrepareCanvasesForRendering()
{
    InvokePrepareCanvasesForRendering();
}
void UpdateProceduralMaterials()
{
    CallHook(Hooks().updateProceduralMaterials);
}
void UpdateCustomRenderTextures()
{
    // Skipped while the device is in an invalid state, which RenderAllDisplays tries to recover
    // from later in the frame.
    if (Rendering() && AskHook(Device().isValidState, true))
        CallHook(Hooks().updateCustomRenderTextures);
}
void PrepareSceneForRendering()
{
    CallHook(Hooks().updateSceneForRendering);
}
void DispatchScriptMessages()
{
    CallHook(Hooks().dispatchQueuedScriptMessages);
}
void EmitCanvasesToCameras()
{
    InvokeEmitCanvasesToCameras();
}
void RenderFrame()
{
    // Passing false leaves the device frame open and unpresented, so the end-of-frame calls (slot
    // 96) and the screen capture (slot 97) come before presentation in slot 98.
    if (Rendering() && !BatchMode())
        RenderAllDisplays(false);
}
void DiscardBatchModeRenderers()
{
    // Takes the place of RenderFrame in batch mode: in a rendering frame, exactly one of the two
    // does its work.
    if (Rendering() && BatchMode())
        CallHook(Hooks().discardBatchModeRenderers);
}
void EndOfFrame()
{
    if (Rendering())
        RunEndOfFrameCalls(true);
}
void PresentAfterRender()
{
    if (!Rendering() || BatchMode())
        return;
    // Asked before the device frame is closed, so the decision rests on the state at that point.
    const int32_t ready = AskHook(Device().isReadyForFrame, true) ? 1 : 0;
    // Closes the frame that RenderAllDisplays(false) left open. The test is needed because a frame
    // skipped for an invalid device may never have been begun.
    if (AskHook(Device().isInsideFrame, false))
        CallHook(Device().endFrame);
    PresentFrameIfDue(ready);
}
void DiscardFrameRenderers()
{
    CallHook(Hooks().releaseQueuedIntermediateRenderers);
}
void VRAfterPresent()
{
    // Slot 100 is not in the loop's lists; this is where its callback runs, and only in rendering
    // frames.
    if (Rendering())
        CallHook(g_PlayerLoopSlots.slots[kSlotVRAfterPresentDevice]);
}
void ApplyPendingResolution()
{
    // Slot 101 comes after presentation in slot 98, so the flags act on the next frame. Clearing
    // frameRendered keeps PresentBeforeFrame from showing the image made at the old size. Setting
    // presentPending makes the next PresentAfterRender present even if the device answers not
    // ready.
    if (AskHook(Hooks().applyPendingResolution, false))
    {
        g_PlayerFrameState.frameRendered = false;
        g_PlayerFrameState.presentPending = true;
    }
}
void EndInputFrame()
{
    CallHook(Hooks().endInputFrame);
}
void ClearGUIEvents()
{
    CallHook(Hooks().clearGUIEvents);
}
void ApplyShaderChanges()
{
    CallHook(Hooks().applyShaderChanges);
}
void ResetInputOnTextInput()
{
    // Acts only when text input began during this frame. Off at the sample and on now resets the
    // input; on both times, or off now, leaves it alone.
    if (AskHook(Hooks().textFieldInput, false) && !g_PlayerFrameState.textInputAtFrameStart)
        CallHook(Hooks().resetInput);
}
void EndOfFrameMemory()
{
    MemorySystem::FrameMaintenance(false);
}
void ResetFrameStatsAfterFrame()
{
    // Covers the ready device; the not-ready case was handled in slot 18.
    if (AskHook(Device().isReadyForFrame, true))
        CallHook(Device().resetFrameStats);
}

struct CoreSlot
{
    int slot;
    PlayerLoopCallback callback;
};
// The order of rows has no effect on the order of calls, which the loop's lists fix. Slots missing
// here are left to other modules. A callback may appear more than once, as EmptyCallback and
// RunDynamicDelayedCalls do.
constexpr CoreSlot kCoreSlots[] = {
    {kSlotUpdateTime, &UpdateTime},
    {kSlotUpdateAsyncUploads, &UpdateAsyncUploads},
    {kSlotReserved8, &EmptyCallback},
    {kSlotRunBackgroundJobCompletions, &RunBackgroundJobCompletions},
    {kSlotUpdatePointerInsideScreen, &UpdatePointerInsideScreen},
    {kSlotReserved16, &EmptyCallback},
    {kSlotPresentBeforeFrame, &PresentBeforeFrame},
    {kSlotResetFrameStatsBeforeFrame, &ResetFrameStatsBeforeFrame},
    {kSlotReserved19, &EmptyCallback},
    {kSlotIntegrateBackgroundLoading, &IntegrateBackgroundLoading},
    {kSlotUpdateRendererRegistry, &UpdateRendererRegistry},
    {kSlotTrimUnusedRenderResources, &TrimUnusedRenderResources},
    {kSlotUpdateInputAxes, &UpdateInputAxes},
    {kSlotRunStartupDelayedCalls, &RunStartupDelayedCalls},
    {kSlotDeliverPendingPlatformEvents, &DeliverPendingPlatformEventsSlot},
    {kSlotReserved37, &EmptyCallback},
    {kSlotBehaviourFixedUpdate, &BehaviourFixedUpdate},
    {kSlotRunFixedDelayedCalls, &RunFixedDelayedCalls},
    {kSlotRunSynchronizationContextTasks, &RunSynchronizationContextTasks},
    {kSlotSampleTextInputFlag, &SampleTextInputFlag},
    {kSlotDispatchMouseEvents, &DispatchMouseEvents},
    {kSlotBehaviourUpdate, &BehaviourUpdate},
    {kSlotRunDynamicDelayedCalls, &RunDynamicDelayedCalls},
    {kSlotNetworkManagerUpdate, &NetworkManagerUpdate},
    {kSlotMasterServerUpdate, &MasterServerUpdate},
    {kSlotBehaviourLateUpdate, &BehaviourLateUpdate},
    {kSlotBeforeRender, &BeforeRender},
    {kSlotRunDynamicDelayedCallsLate, &RunDynamicDelayedCalls},
    {kSlotPrepareCanvasesForRendering, &PrepareCanvasesForRendering},
    {kSlotUpdateProceduralMaterials, &UpdateProceduralMaterials},
    {kSlotUpdateCustomRenderTextures, &UpdateCustomRenderTextures},
    {kSlotPrepareSceneForRendering, &PrepareSceneForRendering},
    {kSlotDispatchScriptMessages, &DispatchScriptMessages},
    {kSlotEmitCanvasesToCameras, &EmitCanvasesToCameras},
    {kSlotRenderFrame, &RenderFrame},
    {kSlotDiscardBatchModeRenderers, &DiscardBatchModeRenderers},
    {kSlotEndOfFrame, &EndOfFrame},
    {kSlotPresentAfterRender, &PresentAfterRender},
    {kSlotDiscardFrameRenderers, &DiscardFrameRenderers},
    {kSlotVRAfterPresent, &VRAfterPresent},
    {kSlotApplyPendingResolution, &ApplyPendingResolution},
    {kSlotEndInputFrame, &EndInputFrame},
    {kSlotClearGUIEvents, &ClearGUIEvents},
    {kSlotApplyShaderChanges, &ApplyShaderChanges},
    {kSlotResetInputOnTextInput, &ResetInputOnTextInput},
    {kSlotEndOfFrameMemory, &EndOfFrameMemory},
    {kSlotResetFrameStatsAfterFrame, &ResetFrameStatsAfterFrame},
};
static_assert(sizeof(kCoreSlots) / sizeof(kCoreSlots[0]) == 47, "the core installs 47 slot callbacks");
}

void InstallCorePlayerLoopCallbacks()
{
    // Read once here, so the command line must be available before the callbacks are installed.
    g_PlayerFrameState.batchMode = CommandLine::HasArgument("batchmode");
    for (const CoreSlot& entry : kCoreSlots)
        g_PlayerLoopSlots.slots[entry.slot] = entry.callback;
    g_PlayerLoopSlots.OnBeforeRenderHook = &InvokeOnBeforeRender;
}
