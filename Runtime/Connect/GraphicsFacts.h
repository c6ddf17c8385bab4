// The graphics device's members of the connect client's deviceInfo event, read once from the device's capability
// record after the device exists (none before: every value 0 or empty).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

struct GraphicsCaps;

namespace VelmoEngine::Connect
{
struct GraphicsFacts
{
    uint32_t vramMB = 0;
    int32_t deviceId = 0;
    int32_t vendorId = 0;
    core::string name;
    core::string vendor;
    core::string version;
    core::string driver;
    uint32_t shaderModel = 0;  // times 10: 20, 25, 30, 35, 40, 45, 46 or 50; 0 without a device
    uint32_t api = 0;          // the device's renderer type, 0 without a device
    uint32_t textureBits = 0;
    uint32_t renderTargetBits = 0;
    uint32_t capabilityBits = 0;
    bool flag24 = false;  // "flags" bit 24: the depth range is reversed
    bool flag25 = false;  // "flags" bit 25: instanced draws
    int32_t maxTextureSize = 0;
    uint32_t copyTextureSupport = 0;
    int32_t maxCubemapSize = 0;
    int32_t renderTargetCount = 0;
};

// `renderer` is the current device's renderer type (0 without one).
GraphicsFacts ReadGraphicsFacts(const GraphicsCaps& caps, int32_t renderer);
// The shader model times 10 from the capability bits and the context's API level.
uint32_t ShaderModelOf(const GraphicsCaps& caps);
} // namespace VelmoEngine::Connect
