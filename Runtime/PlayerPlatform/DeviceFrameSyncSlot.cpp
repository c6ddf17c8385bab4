#include "Runtime/PlayerPlatform/DeviceFrameSyncSlot.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/Player/PlayerLoop.h"

namespace
{
// Without the step the dynamic vertex buffers never turn to a new frame: every frame's chunks took new
// records and new buffers, and the player's memory grew with every frame drawn.
void SetFrameSyncSlot(void (*step)())
{
    GetPlayerLoopSlots().slots[kSlotGfxDeviceFrameSync] = step;
}
} // namespace

void InstallDeviceFrameSyncSlot()
{
    GetGfxDeviceHooks().setEndOfFrameDeviceSlot = &SetFrameSyncSlot;
}
