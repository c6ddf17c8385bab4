/*
 * Places the VR device's per-frame calls in the player loop's slots and removes them again. The
 * steps look the device up each time they run, so the slots can stay filled while no device exists
 * or after it is replaced. The manager's frame step has its own install pair, because it must run
 * even without a device.
 */
#include "Runtime/VR/VRPlayerLoopHooks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRDeviceInstance.h"

namespace
{
void UpdateTrackingStep()
{
    if (VRDevice* device = GetVRDeviceInstance())
        device->UpdateTracking();
}

void FixedUpdateStep()
{
    // Unlike the other steps, this one is also skipped in frames where the world is not playing.
    if (VRDevice* device = GetVRDeviceInstance(); device != nullptr && IsWorldPlayingThisFrame())
        device->FixedUpdate();
}

void BeginFrameStep()
{
    if (VRDevice* device = GetVRDeviceInstance())
        device->BeginFrame();
}

void EndFrameStep()
{
    if (VRDevice* device = GetVRDeviceInstance())
        device->EndFrame();
}

void AfterPresentStep()
{
    if (VRDevice* device = GetVRDeviceInstance())
        device->AfterPresent();
}
}  // namespace

void InstallVRPlayerLoopHooks()
{
    PlayerLoopSlots& slots = GetPlayerLoopSlots();
    slots.slots[kSlotVRUpdateBeforeFixed] = &UpdateTrackingStep;
    slots.slots[kSlotVRFixedUpdate] = &FixedUpdateStep;
    slots.VRBeforeRenderHook = &BeginFrameStep;
    slots.VREndOfFrameHook = &EndFrameStep;
    slots.slots[kSlotVRAfterPresentDevice] = &AfterPresentStep;
}

void UninstallVRPlayerLoopHooks()
{
    PlayerLoopSlots& slots = GetPlayerLoopSlots();
    // Each slot is cleared only if it still holds this file's function, so a later owner's entry
    // is kept.
    if (slots.slots[kSlotVRUpdateBeforeFixed] == &UpdateTrackingStep)
        slots.slots[kSlotVRUpdateBeforeFixed] = nullptr;
    if (slots.slots[kSlotVRFixedUpdate] == &FixedUpdateStep)
        slots.slots[kSlotVRFixedUpdate] = nullptr;
    if (slots.VRBeforeRenderHook == &BeginFrameStep)
        slots.VRBeforeRenderHook = nullptr;
    if (slots.VREndOfFrameHook == &EndFrameStep)
        slots.VREndOfFrameHook = nullptr;
    if (slots.slots[kSlotVRAfterPresentDevice] == &AfterPresentStep)
        slots.slots[kSlotVRAfterPresentDevice] = nullptr;
}

namespace
{
// Remembers what was installed, so that the uninstall can tell its own function from another one
// in the slot.
void (*s_FrameStep)() = nullptr;
}

void InstallVRFrameStepSlot(void (*frameStep)())
{
    s_FrameStep = frameStep;
    GetPlayerLoopSlots().slots[kSlotVRUpdateDevice] = frameStep;
}

void UninstallVRFrameStepSlot()
{
    if (GetPlayerLoopSlots().slots[kSlotVRUpdateDevice] == s_FrameStep)
        GetPlayerLoopSlots().slots[kSlotVRUpdateDevice] = nullptr;
    s_FrameStep = nullptr;
}
