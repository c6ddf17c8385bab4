// Rendering of all displays and presentation of the frame: the work of the core rendering slots.
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include "Runtime/Player/HookCalls.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/PlayerFrameState.h"
#include "Runtime/Player/PlayerGfxDeviceHooks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/ShellFunctions.h"

namespace
{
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
    // Asks again after each successful recovery. A failed one gives up the frame before anything
    // is drawn and leaves frameRendered as it was.
    while (!AskHook(device.isValidState, true))
    {
        if (!AskHook(device.handleInvalidState, false))
        {
            ReportLogMessage("Skipped rendering frame because GfxDevice is in invalid state (device lost)", 0, "", 782, kLogModeLog);
            return;
        }
    }
    CallHook(hooks.prepareCameraLists);
    CallHook(hooks.makeBackBuffersActive);
    // A device frame that is already open is continued rather than begun twice.
    if (!AskHook(device.isInsideFrame, false))
        CallHook(device.beginFrame);

    const int displayCount = CallShellDisplayCount();
    for (int index = 0; index < displayCount; ++index)
    {
        if (!IsDisplayDrawnByPlayer(index))
            continue;
        CallHook(device.setActiveDisplay, index);
        CallHook(hooks.renderCamerasForDisplay, index);
        InvokeDrawOverlayCanvases(index);
        RenderDisplay(index);
        // Cameras and overlay canvases are drawn once; only the display GUI is repeated for stereo
        // target 1, and target 0 is restored for what follows.
        if (AskHook(hooks.isStereoscopic, false))
        {
            CallHook(device.setStereoTarget, 1);
            RenderDisplay(index);
            CallHook(device.setStereoTarget, 0);
        }
    }

    CallHook(hooks.syncAllGeometryJobs);
    if (AskHook(device.needsJobSyncAtFrameEnd, false))
    {
        // The wait must precede endDynamicVBOFrame, which recycles vertex memory that pending jobs
        // may still use.
        if (AskHook(device.hasPendingAsyncWork, false))
            CallHook(device.waitOnAsyncJobs);
        CallHook(device.endDynamicVBOFrame);
    }
    CallHook(hooks.makeBackBuffersActive);
    // Set even when presentation is left to a later slot; PresentPlayerFrame clears it again.
    g_PlayerFrameState.frameRendered = true;

    if (presentAfterwards)
    {
        CallHook(device.endFrame);
        PresentPlayerFrame();
    }
}

// Draws the GUI with sRGB writing off, then puts back the setting found on entry so that later
// drawing is unaffected.
void RenderDisplay(int displayIndex)
{
    const PlayerGfxDeviceHooks& device = GetPlayerGfxDeviceHooks();
    const bool srgbWrite = AskHook(device.getSRGBWrite, false);
    CallHook(device.setSRGBWrite, false);
    InvokeDrawDisplayGUI(displayIndex);
    CallHook(device.setSRGBWrite, srgbWrite);
}

void PresentFrameIfDue(int32_t readiness)
{
    // Readiness 0 with a pending change presents once; the next call with 0 presents nothing,
    // because the flag is cleared below whatever the outcome.
    const bool present = readiness == 1 || (readiness == 0 && g_PlayerFrameState.presentPending);
    g_PlayerFrameState.presentPending = false;
    if (present)
        PresentPlayerFrame();
}

void PresentPlayerFrame()
{
    const PlayerGfxDeviceHooks& device = GetPlayerGfxDeviceHooks();
    CallHook(device.setInvertProjection, false);
    CallHook(device.presentFrameForDisplay, -1);
    // Marks the image as shown, so PresentBeforeFrame does not present it a second time.
    g_PlayerFrameState.frameRendered = false;
}

void RunEndOfFrameCalls(bool callVRHook)
{
    // Mask 32 keeps these calls apart from the fixed (1), dynamic (2) and start-up (4) ones run by
    // the core slots.
    CallHook(GetPlayerCoreHooks().runDelayedCalls, 32);
    if (callVRHook)
        CallHook(g_PlayerLoopSlots.VREndOfFrameHook);
}

void InvokeDrawOverlayCanvases(int displayIndex)
{
    CallHook(g_PlayerLoopSlots.DrawOverlayCanvasesHook, displayIndex);
}

// Order matters to the installers: the pre-render hook has finished before the will-render hook
// starts.
void InvokePrepareCanvasesForRendering()
{
    CallHook(g_PlayerLoopSlots.PreRenderCanvasesHook);
    CallHook(g_PlayerLoopSlots.WillRenderCanvasesHook);
}

// Offscreen canvases are emitted before onscreen ones.
void InvokeEmitCanvasesToCameras()
{
    CallHook(g_PlayerLoopSlots.EmitCanvasesOffscreenHook);
    CallHook(g_PlayerLoopSlots.EmitCanvasesOnscreenHook);
}

void InvokeDrawDisplayGUI(int displayIndex)
{
    CallHook(g_PlayerLoopSlots.DrawDisplayGUIHook, displayIndex);
}

void SleepTenMilliseconds()
{
    SleepForSeconds(0.01);
}
