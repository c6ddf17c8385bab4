// The layer's device: the platform's device interface over one Vulkan device. It makes the queues,
// resources, libraries and pipeline states; answers feature and sample-count queries from its profile.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "Platform/MetalKit/MTKDeviceProfile.h"
#include "Platform/MetalKit/MTKObject.h"
#include "Platform/MetalKit/MTKTypes.h"

class MTKVulkan;
class MTKCommandQueue;
class MTKBuffer;
class MTKTexture;
class MTKTextureDescriptor;
class MTKLibrary;
class MTKError;
class MTKRenderPipelineState;
class MTKRenderPipelineDescriptor;
class MTKDepthStencilState;
class MTKDepthStencilDescriptor;
class MTKSamplerState;
class MTKSamplerDescriptor;
class MTKFunction;
class MTKComputePipelineState;

class MTKDevice : public MTKObject
{
public:
    // The system's default device (owned by the caller), or null when no Vulkan device can run the layer.
    static MTKDevice* CreateSystemDefaultDevice(const MTKDeviceProfile& profile = MTKDeviceProfile());

    const char* name() const { return m_Name.c_str(); }
    bool supportsFeatureSet(uint32_t featureSet) const;
    bool respondsToSupportsTextureSampleCount() const { return m_Profile.respondsToSampleCountQuery; }
    // Calling it on a device that does not respond to the selector is a validation error (answers false).
    bool supportsTextureSampleCount(uint32_t count) const;
    const MTKDeviceProfile& profile() const { return m_Profile; }
    // The operating-system version as major * 10000 + minor * 100 + patch.
    uint32_t osVersion() const { return m_Profile.osMajor * 10000 + m_Profile.osMinor * 100 + m_Profile.osPatch; }
    uint64_t physicalMemory() const;
    // Whether textures of the cube-array type can be made: the profile allows them and the Vulkan device samples
    // cube-array images.
    bool supportsCubeArrayTextures() const;

    // The "new…" calls return objects the caller owns, or null (with a validation message or *error).
    MTKCommandQueue* newCommandQueue();
    MTKBuffer* newBufferWithLength(size_t length);
    MTKBuffer* newBufferWithBytes(const void* bytes, size_t length);
    MTKTexture* newTextureWithDescriptor(const MTKTextureDescriptor* descriptor);
    MTKLibrary* newLibraryWithSource(const char* source, MTKError** error);
    MTKRenderPipelineState* newRenderPipelineStateWithDescriptor(const MTKRenderPipelineDescriptor* descriptor, MTKError** error);
    MTKDepthStencilState* newDepthStencilStateWithDescriptor(const MTKDepthStencilDescriptor* descriptor);
    MTKSamplerState* newSamplerStateWithDescriptor(const MTKSamplerDescriptor* descriptor);
    // A compute pipeline of a kernel function (defined with the pipeline state).
    MTKComputePipelineState* newComputePipelineStateWithFunction(MTKFunction* function, MTKError** error);

    MTKVulkan& vulkan() const { return *m_Vulkan; }

private:
    MTKDevice(MTKVulkan* vulkan, const MTKDeviceProfile& profile);
    ~MTKDevice() override;

    MTKVulkan* m_Vulkan;
    MTKDeviceProfile m_Profile;
    std::string m_Name;
};
