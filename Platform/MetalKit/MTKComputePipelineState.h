// Compute pipeline states: a Vulkan compute pipeline of one kernel function, with a descriptor-set layout of
// exactly the resources the kernel declares. A kernel's resources are read from its SPIR-V: buffer index i is
// binding i (a uniform block is a constant buffer, a storage block a device buffer), texture index i is binding
// 32 + i (a combined image sampler is a sampled texture, a storage image a written one), all in set 0.
// Vulkan fixes the thread-group size in the module, so a dispatch must ask for the kernel's own size.
#pragma once
#include <vulkan/vulkan.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Platform/MetalKit/MTKObject.h"

class MTKDevice;
class MTKError;
class MTKFunction;

const uint32_t kMTKComputeTextureBinding = 32;
const uint32_t kMTKComputeBufferCount = 31;
const uint32_t kMTKComputeTextureCount = 16;

class MTKCommandBuffer;
class MTKBuffer;
class MTKTexture;
class MTKSamplerState;

struct MTKComputeResource
{
    uint32_t binding;
    VkDescriptorType type;
    uint32_t set = 0;
};

// The resources a module declares in one set (onlySet, or every set for -1; others are not looked at) and its
// thread-group size (0s when it has none) from its SPIR-V; false (with the reason) when the module is not readable
// or those resources hold something the layer cannot bind.
bool MTKSpirvResourceInterface(const std::vector<uint32_t>& spirv, int onlySet, std::vector<MTKComputeResource>& resources, uint32_t localSize[3],
                               std::string& reason);
// A kernel's: every resource in set 0 and a fixed thread-group size.
bool MTKSpirvComputeInterface(const std::vector<uint32_t>& spirv, std::vector<MTKComputeResource>& resources, uint32_t localSize[3],
                              std::string& reason);

// What a descriptor set of declared resources is written from: the buffer and offset bound at a buffer index,
// the texture and sampler at a texture index (binding - 32).
struct MTKResourceBindings
{
    MTKBuffer* const* buffers;
    const size_t* offsets;
    MTKTexture* const* textures;
    MTKSamplerState* const* samplers;
};

// A descriptor set of the layout, made from a pool the command buffer holds until it completes, with every
// resource written from the bindings; false (with a validation message naming the call) when one is missing or
// cannot be bound that way. No resources: true with VK_NULL_HANDLE.
bool MTKWriteResourceSet(const char* call, MTKCommandBuffer* commands, MTKDevice* device, VkDescriptorSetLayout layout,
                         const std::vector<MTKComputeResource>& resources, const MTKResourceBindings& bindings, VkDescriptorSet& out);
// The set layout of the resources, for the given stages; VK_NULL_HANDLE when the device refused it.
VkDescriptorSetLayout MTKMakeResourceSetLayout(MTKDevice* device, const std::vector<MTKComputeResource>& resources, VkShaderStageFlags stages);

class MTKComputePipelineState : public MTKObject
{
public:
    static MTKComputePipelineState* Create(MTKDevice* device, MTKFunction* function, MTKError** error);

    // The most threads one group may have: the device's limit (its profile may lower it).
    uint32_t maxTotalThreadsPerThreadgroup() const { return m_MaxThreads; }
    uint32_t threadExecutionWidth() const { return 32; }
    const uint32_t* localSize() const { return m_LocalSize; }
    const std::vector<MTKComputeResource>& resources() const { return m_Resources; }
    VkPipeline pipeline() const { return m_Pipeline; }
    VkPipelineLayout layout() const { return m_Layout; }
    VkDescriptorSetLayout setLayout() const { return m_SetLayout; }
    MTKDevice* device() const { return m_Device; }

private:
    explicit MTKComputePipelineState(MTKDevice* device);
    ~MTKComputePipelineState() override;

    MTKDevice* m_Device;
    VkDescriptorSetLayout m_SetLayout = VK_NULL_HANDLE;
    VkPipelineLayout m_Layout = VK_NULL_HANDLE;
    VkPipeline m_Pipeline = VK_NULL_HANDLE;
    std::vector<MTKComputeResource> m_Resources;
    uint32_t m_LocalSize[3] = {1, 1, 1};
    uint32_t m_MaxThreads = 0;
};
