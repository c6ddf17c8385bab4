/*
 * Holds a copy of the device operations and a flag that follows the last creation attempt until
 * release, so releasing without a created device calls nothing.
 */
#include "Runtime/Player/PlayerGfxDeviceHooks.h"

namespace
{
PlayerGfxDeviceHooks s_Hooks = {};
bool s_DeviceExists = false;
}

void SetPlayerGfxDeviceHooks(const PlayerGfxDeviceHooks* hooks)
{
    s_Hooks = hooks != nullptr ? *hooks : PlayerGfxDeviceHooks{};
}

const PlayerGfxDeviceHooks& GetPlayerGfxDeviceHooks()
{
    return s_Hooks;
}

bool PlayerGfxDeviceExists()
{
    return s_DeviceExists;
}

bool CreatePlayerGfxDevice()
{
    s_DeviceExists = s_Hooks.createDevice != nullptr && s_Hooks.createDevice();
    return s_DeviceExists;
}

void ReleasePlayerGfxDevice()
{
    if (s_DeviceExists && s_Hooks.releaseDevice != nullptr)
        s_Hooks.releaseDevice();
    // Cleared even when no release operation is installed.
    s_DeviceExists = false;
}
