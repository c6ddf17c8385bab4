// What the layer's device answers about itself: the platform's feature sets, the operating-system version,
// the sample counts and which optional selectors and properties exist. Tests inject one to play another device;
// the default answers as a current device does, with the sample counts the Vulkan device can render.
#pragma once
#include <cstdint>
#include <string>

struct MTKDeviceProfile
{
    // Reported as the device's name; empty takes the Vulkan device's name.
    std::string name;
    // Bit n set: supportsFeatureSet: n answers yes (1 family 2, 4 family 3, 7 family 3 second version).
    uint32_t featureSets = 0xFFu;
    uint32_t osMajor = 10, osMinor = 3, osPatch = 0;
    // Whether the device responds to supportsTextureSampleCount: at all.
    bool respondsToSampleCountQuery = true;
    // Bit n set: n samples are supported; 0 takes what the Vulkan device renders.
    uint64_t sampleCounts = 0;
    // Whether the texture protocol declares slice-and-level views, and the texture descriptor a "usage" property.
    bool hasTextureViewSliceLevel = true;
    bool hasTextureDescriptorUsage = true;
    // Bytes of physical memory; 0 takes the host's.
    uint64_t physicalMemory = 0;
    // The most threads a compute pipeline runs in one thread group; 0 takes the Vulkan device's limit.
    uint32_t maxThreadsPerThreadgroup = 0;
    // Whether cube-array textures can be made; false plays a device without them (true still needs the Vulkan
    // device's cube-array images).
    bool cubeArrayTextures = true;
};
