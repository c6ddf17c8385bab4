/*
 * Owns the Vulkan device and makes the layer's objects from it, mostly by checking arguments here
 * and passing the work to the class's own Create. Null arguments are reported as validation errors
 * and answered with null. Queries are answered from the device's own copy of the profile, whose
 * zero or empty fields fall back to the Vulkan device or the host.
 */
#include "Platform/MetalKit/MTKDevice.h"
#include <unistd.h>
#include <cstring>
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKLibrary.h"
#include "Platform/MetalKit/MTKPipelineStates.h"
#include "Platform/MetalKit/MTKSamplerState.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Platform/MetalKit/MTKValidation.h"
#include "Platform/MetalKit/MTKVulkan.h"

MTKDevice* MTKDevice::CreateSystemDefaultDevice(const MTKDeviceProfile& profile)
{
    MTKVulkan* vulkan = MTKVulkan::Create();
    if (vulkan == nullptr)
        return nullptr;
    return new MTKDevice(vulkan, profile);
}

// Takes over the MTKVulkan, which the destructor deletes.
MTKDevice::MTKDevice(MTKVulkan* vulkan, const MTKDeviceProfile& profile) : MTKObject(kMTKKindDevice), m_Vulkan(vulkan), m_Profile(profile)
{
    m_Name = profile.name.empty() ? std::string(vulkan->Properties().deviceName) : profile.name;
    if (m_Profile.sampleCounts == 0)
    {
        // A count must work for colour and depth attachments alike, hence the intersection of the
        // two masks.
        const VkSampleCountFlags counts =
            vulkan->Properties().limits.framebufferColorSampleCounts & vulkan->Properties().limits.framebufferDepthSampleCounts;
        // Vulkan's flag for n samples has the value n, while the profile uses bit n. Counts 1 and
        // 4 are 0x5 in Vulkan and become bits 1 and 4, 0x12. Count 32 needs bit 32, so the shifted
        // one is 64 bits wide.
        for (uint32_t n = 1; n <= 32; n <<= 1)
            if ((counts & n) != 0)
                m_Profile.sampleCounts |= uint64_t(1) << n;
    }
}

// Objects such as libraries, functions and pipeline states retain the device, so this runs only
// after they have let go of it.
MTKDevice::~MTKDevice()
{
    delete m_Vulkan;
}

bool MTKDevice::supportsFeatureSet(uint32_t featureSet) const
{
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined. With
    // the default mask 0xFF, sets 0 to 7 answer yes and 8 answers no.
    return featureSet < 32 && (m_Profile.featureSets & (1u << featureSet)) != 0;
}

bool MTKDevice::supportsTextureSampleCount(uint32_t count) const
{
    if (!m_Profile.respondsToSampleCountQuery)
    {
        MTKReportValidationError("supportsTextureSampleCount: the device does not respond to this selector");
        return false;
    }
    return count < 64 && (m_Profile.sampleCounts & (uint64_t(1) << count)) != 0;
}

uint64_t MTKDevice::physicalMemory() const
{
    if (m_Profile.physicalMemory != 0)
        return m_Profile.physicalMemory;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 when a value is unknown, which ends as 0 here. Both factors are widened
    // before multiplying, so the product does not overflow where long is 32 bits.
    return pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) : 0;
}

bool MTKDevice::supportsCubeArrayTextures() const
{
    return m_Profile.cubeArrayTextures && m_Vulkan->ImageCubeArray();
}

MTKCommandQueue* MTKDevice::newCommandQueue()
{
    return new MTKCommandQueue(this);
}

MTKBuffer* MTKDevice::newBufferWithLength(size_t length)
{
    if (length == 0)
    {
        MTKReportValidationError("newBufferWithLength: a buffer of 0 bytes");
        return nullptr;
    }
    return MTKBuffer::Create(this, length);
}

MTKBuffer* MTKDevice::newBufferWithBytes(const void* bytes, size_t length)
{
    if (bytes == nullptr)
    {
        MTKReportValidationError("newBufferWithBytes: no bytes");
        return nullptr;
    }
    // A length of 0 is reported and refused by this call, so the copy is skipped.
    MTKBuffer* buffer = newBufferWithLength(length);
    if (buffer != nullptr)
        memcpy(buffer->contents(), bytes, length);
    return buffer;
}

MTKTexture* MTKDevice::newTextureWithDescriptor(const MTKTextureDescriptor* descriptor)
{
    if (descriptor == nullptr)
    {
        MTKReportValidationError("newTextureWithDescriptor: no descriptor");
        return nullptr;
    }
    return MTKTexture::Create(this, *descriptor);
}

MTKLibrary* MTKDevice::newLibraryWithSource(const char* source, MTKError** error)
{
    return MTKLibrary::Create(this, source, error);
}

MTKRenderPipelineState* MTKDevice::newRenderPipelineStateWithDescriptor(const MTKRenderPipelineDescriptor* descriptor, MTKError** error)
{
    if (descriptor == nullptr)
    {
        // This path leaves *error unwritten; the validation message is the only report.
        MTKReportValidationError("newRenderPipelineStateWithDescriptor: no descriptor");
        return nullptr;
    }
    return MTKRenderPipelineState::Create(this, *descriptor, error);
}

MTKDepthStencilState* MTKDevice::newDepthStencilStateWithDescriptor(const MTKDepthStencilDescriptor* descriptor)
{
    if (descriptor == nullptr)
    {
        MTKReportValidationError("newDepthStencilStateWithDescriptor: no descriptor");
        return nullptr;
    }
    return new MTKDepthStencilState(*descriptor);
}

MTKSamplerState* MTKDevice::newSamplerStateWithDescriptor(const MTKSamplerDescriptor* descriptor)
{
    if (descriptor == nullptr)
    {
        MTKReportValidationError("newSamplerStateWithDescriptor: no descriptor");
        return nullptr;
    }
    return MTKSamplerState::Create(this, *descriptor);
}
