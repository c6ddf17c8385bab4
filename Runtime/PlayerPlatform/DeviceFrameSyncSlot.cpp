#include "Runtime/PlayerPlatform/DeviceFrameSyncSlot.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/Player/PlayerLoop.h"

namespace
{
// The device's end-of-frame step: for a device without a job sync at frame end it is what turns the dynamic
// vertex buffers to a new frame (else every frame's chunks take new records and buffers).
void SetFrameSyncSlot(void (*step)())
{
    GetPlayerLoopSlots().slots[kSlotGfxDeviceFrameSync] = step;
}
} // namespace

void InstallDeviceFrameSyncSlot()
{
    GetGfxDeviceHooks().setEndOfFrameDeviceSlot = &SetFrameSyncSlot;
}
