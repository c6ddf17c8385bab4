// A normal pass resolved for one keyword set: the chosen variants' device programs with their parameter
// tables, the state set and the vertex channel mask. Binding a kept record repeats only the device
// calls; a record stays good while ShaderPassEpoch() is unchanged.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderStageParams.h"

struct DeviceStateSet;

struct PreparedPass
{
    ShaderStageEntry entries[kShaderStageCount];
    GfxShaderPrograms programs;
    // Null when the pass makes its states per draw or has none.
    const DeviceStateSet* stateSet = nullptr;
    uint32_t channelMask = 0xFFFFFFFFu;
    // The device as the kind that takes prepared streams, or null.
    GfxThreadableDevice* threadable = nullptr;
};

// Advanced whenever a kept record may no longer hold: variants attached, removed or found unsupported,
// a state set added, passes or subshaders removed, a pass or shader form destroyed. All rare: they
// happen while shaders load or when a variant first fails.
extern std::atomic<uint32_t> gShaderPassEpoch;
inline uint32_t ShaderPassEpoch()
{
    return gShaderPassEpoch.load(std::memory_order_acquire);
}
inline void AdvanceShaderPassEpoch()
{
    gShaderPassEpoch.fetch_add(1, std::memory_order_acq_rel);
}
