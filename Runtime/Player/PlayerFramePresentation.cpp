// Rendering of all displays and presentation of the frame: the work of the core rendering slots.
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/PlayerFrameState.h"
#include "Runtime/Player/PlayerGfxDeviceHooks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/ShellFunctions.h"

namespace
{
uint32_t s_DynamicVBOFrame = 0;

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

// The player draws the main display only; external displays are the shell's.
bool IsDisplayDrawnByPlayer(int displayIndex)
{
    return displayIndex == 0;
}
}

void RenderAllDisplays(bool presentAfterwards)
{
    const PlayerGfxDeviceHooks& device = GetPlayerGfxDeviceHooks();
    const PlayerCoreHooks& hooks = GetPlayerCoreHooks();
    while (!Ask(device.isValidState, true))
    {
        if (!Ask(device.handleInvalidState, false))
        {
            ReportLogMessage("Skipped rendering frame because GfxDevice is in invalid state (device lost)", 0, "", 782, kLogModeLog);
            return;
        }
    }
    Call(hooks.prepareCameraLists);
    Call(hooks.makeBackBuffersActive);
    if (!Ask(device.isInsideFrame, false))
        Call(device.beginFrame);

    const int displayCount = CallShellDisplayCount();
    for (int index = 0; index < displayCount; ++index)
    {
        if (!IsDisplayDrawnByPlayer(index))
            continue;
        Call(device.setActiveDisplay, index);
        Call(hooks.renderCamerasForDisplay, index);
        InvokeDrawOverlayCanvases(index);
        RenderDisplay(index);
        if (Ask(hooks.isStereoscopic, false))
        {
            Call(device.setStereoTarget, 1);
            RenderDisplay(index);
            Call(device.setStereoTarget, 0);
        }
    }

    Call(hooks.syncAllGeometryJobs);
    if (Ask(device.needsJobSyncAtFrameEnd, false))
    {
        if (Ask(device.hasPendingAsyncWork, false))
            Call(device.waitOnAsyncJobs);
        Call(device.setDynamicVBOFrame, s_DynamicVBOFrame++);
    }
    Call(hooks.makeBackBuffersActive);
    g_PlayerFrameState.frameRendered = true;

    if (presentAfterwards)
    {
        Call(device.endFrame);
        PresentPlayerFrame();
    }
}

void RenderDisplay(int displayIndex)
{
    const PlayerGfxDeviceHooks& device = GetPlayerGfxDeviceHooks();
    const bool srgbWrite = Ask(device.getSRGBWrite, false);
    Call(device.setSRGBWrite, false);
    InvokeDrawDisplayGUI(displayIndex);
    Call(device.setSRGBWrite, srgbWrite);
}

void PresentFrameIfDue(int32_t readiness)
{
    const bool present = readiness == 1 || (readiness == 0 && g_PlayerFrameState.presentPending);
    g_PlayerFrameState.presentPending = false;
    if (present)
        PresentPlayerFrame();
}

void PresentPlayerFrame()
{
    const PlayerGfxDeviceHooks& device = GetPlayerGfxDeviceHooks();
    Call(device.setInvertProjection, false);
    Call(device.presentFrameForDisplay, -1);
    g_PlayerFrameState.frameRendered = false;
}

void RunEndOfFrameCalls(bool callVRHook)
{
    Call(GetPlayerCoreHooks().runDelayedCalls, 32);
    if (callVRHook)
        Call(g_PlayerLoopSlots.VREndOfFrameHook);
}

void InvokeDrawOverlayCanvases(int displayIndex)
{
    Call(g_PlayerLoopSlots.DrawOverlayCanvasesHook, displayIndex);
}

void InvokePrepareCanvasesForRendering()
{
    Call(g_PlayerLoopSlots.PreRenderCanvasesHook);
    Call(g_PlayerLoopSlots.WillRenderCanvasesHook);
}

void InvokeEmitCanvasesToCameras()
{
    Call(g_PlayerLoopSlots.EmitCanvasesOffscreenHook);
    Call(g_PlayerLoopSlots.EmitCanvasesOnscreenHook);
}

void InvokeDrawDisplayGUI(int displayIndex)
{
    Call(g_PlayerLoopSlots.DrawDisplayGUIHook, displayIndex);
}

void SleepTenMilliseconds()
{
    SleepForSeconds(0.01);
}
