// The player core's own slot callbacks and the one hook it installs.
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Foundation/Threads/BackgroundJobQueue.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/PlayerFrameState.h"
#include "Runtime/Player/PlayerGfxDeviceHooks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerPlatformEvents.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
const PlayerCoreHooks& Hooks()
{
    return GetPlayerCoreHooks();
}
const PlayerGfxDeviceHooks& Device()
{
    return GetPlayerGfxDeviceHooks();
}
template<class F, class... A>
inline void Call(F function, A... args)
{
    if (function != nullptr)
        function(args...);
}
template<class F>
inline bool Ask(F function, bool neutral)
{
    return function != nullptr ? function() : neutral;
}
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
    Call(Hooks().invokeManagedStaticMethod, nameSpace, className, method, argument);
}

void EmptyCallback() {}

void UpdateTime()
{
    Call(Hooks().updateMotionVectorCameras);
    if (TimeManager* time = TimeManagerInstance())
        time->Update();
}
void UpdateAsyncUploads()
{
    const QualitySettings* quality = QualitySettingsInstance();
    const QualitySetting& level = quality != nullptr ? quality->GetCurrent() : QualitySetting();
    Call(Device().updateAsyncResourceUploads, level.asyncUploadTimeSlice, level.asyncUploadBufferSize, false);
}
void RunBackgroundJobCompletions()
{
    if (GetBackgroundJobQueue() != nullptr)
        RunMainThreadJobCallbacks();
}
void UpdatePointerInsideScreen()
{
    if (!BatchMode())
        Call(Hooks().updatePointerInsideScreen);
}
void PresentBeforeFrame()
{
    if (!BatchMode() && !Ask(Device().isReadyForFrame, true) && g_PlayerFrameState.frameRendered)
        PresentPlayerFrame();
}
void ResetFrameStatsBeforeFrame()
{
    if (!Ask(Device().isReadyForFrame, true))
        Call(Device().resetFrameStats);
}
void IntegrateBackgroundLoading()
{
    Call(Hooks().integrateBackgroundLoading);
}
void UpdateRendererRegistry()
{
    if (Rendering())
        Call(Hooks().updateRendererRegistry);
}
void TrimUnusedRenderResources()
{
    Call(Hooks().releaseUnusedTemporaryRenderTextures, 15);
    Call(g_PlayerLoopSlots.FontCacheTrimHook);
}
void UpdateInputAxes()
{
    if (Playing())
        Call(Hooks().updateInputAxes);
}
void RunStartupDelayedCalls()
{
    Call(Hooks().runDelayedCalls, 4);
}
void DeliverPendingPlatformEventsSlot()
{
    DeliverPendingPlatformEvents();
}
void BehaviourFixedUpdate()
{
    if (Playing())
        Call(Hooks().updateFixedBehaviours);
}
void RunFixedDelayedCalls()
{
    if (Playing())
        Call(Hooks().runDelayedCalls, 1);
}
void RunSynchronizationContextTasks()
{
    InvokeManaged("VelmoEngine", "VelmoSynchronizationContext", "ExecuteTasks");
}
void SampleTextInputFlag()
{
    g_PlayerFrameState.textInputAtFrameStart = Ask(Hooks().textFieldInput, false);
}
void DispatchMouseEvents()
{
    static const int32_t kMouseUsed = 1;
    if (Playing() && Ask(Hooks().usesOnMouseEvents, false))
        InvokeManaged("VelmoEngine", "SendMouseEvents", "DoSendMouseEvents", &kMouseUsed);
}
void BehaviourUpdate()
{
    Call(Hooks().updateBehaviours);
}
void RunDynamicDelayedCalls()
{
    Call(Hooks().runDelayedCalls, 2);
}
void NetworkManagerUpdate()
{
    if (Playing())
        Call(Hooks().updateNetworkManagers);
}
void MasterServerUpdate()
{
    // The master-server interface is updated with the network manager through the same hook.
}
void BehaviourLateUpdate()
{
    Call(Hooks().updateLateBehaviours);
}
void BeforeRender()
{
    Call(g_PlayerLoopSlots.VRBeforeRenderHook);
    Call(g_PlayerLoopSlots.OnBeforeRenderHook);
}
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
    Call(Hooks().updateProceduralMaterials);
}
void UpdateCustomRenderTextures()
{
    if (Rendering() && Ask(Device().isValidState, true))
        Call(Hooks().updateCustomRenderTextures);
}
void PrepareSceneForRendering()
{
    Call(Hooks().updateSceneForRendering);
}
void DispatchScriptMessages()
{
    Call(Hooks().dispatchQueuedScriptMessages);
}
void EmitCanvasesToCameras()
{
    InvokeEmitCanvasesToCameras();
}
void RenderFrame()
{
    if (Rendering() && !BatchMode())
        RenderAllDisplays(false);
}
void DiscardBatchModeRenderers()
{
    if (Rendering() && BatchMode())
        Call(Hooks().discardBatchModeRenderers);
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
    const int32_t ready = Ask(Device().isReadyForFrame, true) ? 1 : 0;
    if (Ask(Device().isInsideFrame, false))
        Call(Device().endFrame);
    PresentFrameIfDue(ready);
}
void DiscardFrameRenderers()
{
    Call(Hooks().releaseQueuedIntermediateRenderers);
}
void VRAfterPresent()
{
    if (Rendering())
        Call(g_PlayerLoopSlots.slots[kSlotVRAfterPresentDevice]);
}
void ApplyPendingResolution()
{
    if (Ask(Hooks().applyPendingResolution, false))
    {
        g_PlayerFrameState.frameRendered = false;
        g_PlayerFrameState.presentPending = true;
    }
}
void EndInputFrame()
{
    Call(Hooks().endInputFrame);
}
void ClearGUIEvents()
{
    Call(Hooks().clearGUIEvents);
}
void ApplyShaderChanges()
{
    Call(Hooks().applyShaderChanges);
}
void ResetInputOnTextInput()
{
    if (Ask(Hooks().textFieldInput, false) && !g_PlayerFrameState.textInputAtFrameStart)
        Call(Hooks().resetInput);
}
void EndOfFrameMemory()
{
    MemorySystem::FrameMaintenance(false);
}
void ResetFrameStatsAfterFrame()
{
    if (Ask(Device().isReadyForFrame, true))
        Call(Device().resetFrameStats);
}

struct CoreSlot
{
    int slot;
    PlayerLoopCallback callback;
};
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
    g_PlayerFrameState.batchMode = CommandLine::HasArgument("batchmode");
    for (const CoreSlot& entry : kCoreSlots)
        g_PlayerLoopSlots.slots[entry.slot] = entry.callback;
    g_PlayerLoopSlots.OnBeforeRenderHook = &InvokeOnBeforeRender;
}
