/*
 * Turns a Metal-style sampler descriptor into a Vulkan sampler held by a reference-counted state
 * object. Create checks the descriptor, fills the Vulkan create info, builds the state and then
 * makes the sampler inside it, so a caller gets either a complete state or null. The state retains
 * its device, because the device handle is needed again when the sampler is destroyed.
 */
#include "Platform/MetalKit/MTKSamplerState.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKPipelineStates.h"
#include "Platform/MetalKit/MTKValidation.h"
#include "Platform/MetalKit/MTKVulkan.h"

namespace
{
// The default case serves clamp-to-edge. Create refuses values above clamp-to-zero before calling
// this, so a mode added to the enum needs its own case here or it silently clamps.
VkSamplerAddressMode AddressMode(MTKSamplerAddressMode mode)
{
    switch (mode)
    {
        case kMTKSamplerAddressModeMirrorClampToEdge: return VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE;
        case kMTKSamplerAddressModeRepeat: return VK_SAMPLER_ADDRESS_MODE_REPEAT;
        case kMTKSamplerAddressModeMirrorRepeat: return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
        case kMTKSamplerAddressModeClampToZero: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
        default: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    }
}
}

// The descriptor is copied as plain settings plus its label, so later changes to the descriptor do
// not reach the state.
MTKSamplerState::MTKSamplerState(MTKDevice* device, const MTKSamplerDescriptor& descriptor)
    : MTKObject(kMTKKindSamplerState), m_Device(device), m_Settings(descriptor), m_Label(descriptor.label)
{
    device->retain();
}

MTKSamplerState::~MTKSamplerState()
{
    // The sampler goes before the device reference, since its destruction still asks m_Device for
    // the Vulkan device.
    if (m_Sampler != VK_NULL_HANDLE)
        vkDestroySampler(m_Device->vulkan().Device(), m_Sampler, nullptr);
    m_Device->release();
}

MTKSamplerState* MTKSamplerState::Create(MTKDevice* device, const MTKSamplerDescriptor& descriptor)
{
    // The clamp test is written as a negated <= so that a NaN clamp, for which each comparison is
    // false, is refused too.
    if (descriptor.maxAnisotropy < 1 || descriptor.maxAnisotropy > 16 || !(descriptor.lodMinClamp <= descriptor.lodMaxClamp) ||
        descriptor.lodMinClamp < 0.0f || descriptor.minFilter > kMTKSamplerMinMagFilterLinear || descriptor.magFilter > kMTKSamplerMinMagFilterLinear ||
        descriptor.mipFilter > kMTKSamplerMipFilterLinear || descriptor.sAddressMode > kMTKSamplerAddressModeClampToZero ||
        descriptor.tAddressMode > kMTKSamplerAddressModeClampToZero || descriptor.rAddressMode > kMTKSamplerAddressModeClampToZero ||
        descriptor.compareFunction > kMTKCompareAlways)
    {
        MTKReportValidationError("newSamplerStateWithDescriptor: invalid descriptor (anisotropy %u, levels %g..%g)", descriptor.maxAnisotropy,
                                 descriptor.lodMinClamp, descriptor.lodMaxClamp);
        return nullptr;
    }
    MTKVulkan& vulkan = device->vulkan();
    VkSamplerCreateInfo info = MTKVkStruct<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
    info.magFilter = descriptor.magFilter == kMTKSamplerMinMagFilterLinear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    info.minFilter = descriptor.minFilter == kMTKSamplerMinMagFilterLinear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    // Vulkan has no "not mipmapped" mode: that setting becomes NEAREST here with maxLod at 0.25,
    // and a level of detail of 0.25 rounds to level 0.
    info.mipmapMode = descriptor.mipFilter == kMTKSamplerMipFilterLinear ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = AddressMode(descriptor.sAddressMode);
    info.addressModeV = AddressMode(descriptor.tAddressMode);
    info.addressModeW = AddressMode(descriptor.rAddressMode);
    const float deviceAnisotropy = vulkan.Properties().limits.maxSamplerAnisotropy;
    info.anisotropyEnable = descriptor.maxAnisotropy > 1 && vulkan.SamplerAnisotropy() ? VK_TRUE : VK_FALSE;
    // A request for 16 on a device whose limit is 8 gives 8.
    info.maxAnisotropy = static_cast<float>(descriptor.maxAnisotropy) < deviceAnisotropy ? static_cast<float>(descriptor.maxAnisotropy) : deviceAnisotropy;
    // With comparison on, Always would return 1 for a sample instead of the texel, so Always has
    // to switch comparison off.
    info.compareEnable = descriptor.compareFunction != kMTKCompareAlways ? VK_TRUE : VK_FALSE;
    info.compareOp = MTKVulkanCompare(descriptor.compareFunction);
    info.minLod = descriptor.lodMinClamp;
    // A sampler that is not mipmapped reads level 0 only, as on the platform.
    info.maxLod = descriptor.mipFilter == kMTKSamplerMipFilterNotMipmapped ? 0.25f : descriptor.lodMaxClamp;
    // This border is what makes CLAMP_TO_BORDER act as clamp-to-zero.
    info.borderColor = VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
    MTKSamplerState* state = new MTKSamplerState(device, descriptor);
    if (vkCreateSampler(vulkan.Device(), &info, nullptr, &state->m_Sampler) != VK_SUCCESS)
    {
        MTKReportValidationError("newSamplerStateWithDescriptor: the Vulkan sampler could not be made");
        // The destructor is private, so a failed state is given up through release(), which also
        // lets the device reference go.
        state->release();
        return nullptr;
    }
    return state;
}
