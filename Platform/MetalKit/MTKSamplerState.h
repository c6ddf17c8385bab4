// Sampler descriptors and states: a Vulkan sampler of the descriptor's filters, address modes, anisotropy, level
// clamps and compare function.
#pragma once
#include <vulkan/vulkan.h>
#include <cstdint>
#include <string>
#include "Platform/MetalKit/MTKObject.h"
#include "Platform/MetalKit/MTKTypes.h"

class MTKDevice;

enum MTKSamplerMinMagFilter : uint8_t
{
    kMTKSamplerMinMagFilterNearest = 0,
    kMTKSamplerMinMagFilterLinear = 1,
};

// Create accepts values up to Linear by comparing numbers, so Linear has to stay the highest
// value.
enum MTKSamplerMipFilter : uint8_t
{
    kMTKSamplerMipFilterNotMipmapped = 0,
    kMTKSamplerMipFilterNearest = 1,
    kMTKSamplerMipFilterLinear = 2,
};

// ClampToZero is the upper bound in Create's range check; a mode numbered above it would be
// refused.
enum MTKSamplerAddressMode : uint8_t
{
    kMTKSamplerAddressModeClampToEdge = 0,
    kMTKSamplerAddressModeMirrorClampToEdge = 1,
    kMTKSamplerAddressModeRepeat = 2,
    kMTKSamplerAddressModeMirrorRepeat = 3,
    kMTKSamplerAddressModeClampToZero = 4,
};

// Kept apart from the descriptor object so that a state can copy the settings without copying a
// reference-counted base.
struct MTKSamplerSettings
{
    MTKSamplerMinMagFilter minFilter = kMTKSamplerMinMagFilterNearest;
    MTKSamplerMinMagFilter magFilter = kMTKSamplerMinMagFilterNearest;
    MTKSamplerMipFilter mipFilter = kMTKSamplerMipFilterNotMipmapped;
    MTKSamplerAddressMode sAddressMode = kMTKSamplerAddressModeClampToEdge;
    MTKSamplerAddressMode tAddressMode = kMTKSamplerAddressModeClampToEdge;
    MTKSamplerAddressMode rAddressMode = kMTKSamplerAddressModeClampToEdge;
    // From 1 to 16; 1 leaves anisotropic filtering off.
    uint32_t maxAnisotropy = 1;
    // Must be at least 0 and no greater than lodMaxClamp.
    float lodMinClamp = 0.0f;
    float lodMaxClamp = 1000.0f;
    // Always: no comparison.
    MTKCompareFunction compareFunction = kMTKCompareAlways;
};

class MTKSamplerDescriptor : public MTKObject, public MTKSamplerSettings
{
public:
    MTKSamplerDescriptor() : MTKObject(kMTKKindDescriptor) {}
    std::string label;
};

// Immutable once Create returns it: the accessors are const and no setter exists.
class MTKSamplerState : public MTKObject
{
public:
    // Null with a validation message when the settings are out of range (anisotropy 1 to 16, clamps ordered).
    static MTKSamplerState* Create(MTKDevice* device, const MTKSamplerDescriptor& descriptor);

    VkSampler sampler() const { return m_Sampler; }
    const MTKSamplerSettings& settings() const { return m_Settings; }
    // The pointer refers to m_Label and is valid as long as the state lives.
    const char* label() const { return m_Label.c_str(); }

private:
    MTKSamplerState(MTKDevice* device, const MTKSamplerDescriptor& descriptor);
    ~MTKSamplerState() override;

    // Retained by the constructor and released last in the destructor.
    MTKDevice* m_Device;
    MTKSamplerSettings m_Settings;
    // Stays null until Create makes the sampler; the destructor tests for that.
    VkSampler m_Sampler = VK_NULL_HANDLE;
    std::string m_Label;
};
