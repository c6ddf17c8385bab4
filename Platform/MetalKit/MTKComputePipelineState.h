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

struct MTKComputeResource
{
    uint32_t binding;
    VkDescriptorType type;
};

// A kernel's resources and thread-group size from its SPIR-V; false (with the reason) when the module is not
// readable or declares something the layer cannot bind.
bool MTKSpirvComputeInterface(const std::vector<uint32_t>& spirv, std::vector<MTKComputeResource>& resources, uint32_t localSize[3],
                              std::string& reason);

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
