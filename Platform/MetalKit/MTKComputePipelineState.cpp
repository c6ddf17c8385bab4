/*
 * Builds the Vulkan compute pipeline of a kernel function in stages: reflect the SPIR-V, make the
 * set layout, make the pipeline layout, then the pipeline. Each stage needs the handle of the one
 * before, and all are stored in the state object as soon as they exist. A failure at any stage
 * therefore only has to release the state, whose destructor destroys what was made.
 */
#include "Platform/MetalKit/MTKComputePipelineState.h"
#include <algorithm>
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKError.h"
#include "Platform/MetalKit/MTKLibrary.h"
#include "Platform/MetalKit/MTKValidation.h"
#include "Platform/MetalKit/MTKVulkan.h"

namespace
{
MTKComputePipelineState* Fail(MTKError** error, const std::string& reason)
{
    MTKError::Set(error, "Compute pipeline state creation failed", reason);
    return nullptr;
}
}

MTKComputePipelineState::MTKComputePipelineState(MTKDevice* device) : MTKObject(kMTKKindComputePipelineState), m_Device(device)
{
    device->retain();
}

// Runs for half-made states too, so each handle is tested. The device reference goes last because
// the Vulkan device comes from it.
MTKComputePipelineState::~MTKComputePipelineState()
{
    const VkDevice vk = m_Device->vulkan().Device();
    if (m_Pipeline != VK_NULL_HANDLE)
        vkDestroyPipeline(vk, m_Pipeline, nullptr);
    if (m_Layout != VK_NULL_HANDLE)
        vkDestroyPipelineLayout(vk, m_Layout, nullptr);
    if (m_SetLayout != VK_NULL_HANDLE)
        vkDestroyDescriptorSetLayout(vk, m_SetLayout, nullptr);
    m_Device->release();
}

MTKComputePipelineState* MTKComputePipelineState::Create(MTKDevice* device, MTKFunction* function, MTKError** error)
{
    if (function == nullptr || function->functionType() != kMTKFunctionTypeKernel)
        return Fail(error, function == nullptr ? "no function" : std::string("function ") + function->name() + " is not a kernel function");
    MTKComputePipelineState* state = new MTKComputePipelineState(device);
    std::string reason;
    // Fills the resources and group size in place; on failure the reason becomes the error's text.
    if (!MTKSpirvComputeInterface(function->code().spirv, state->m_Resources, state->m_LocalSize, reason))
    {
        state->release();
        return Fail(error, reason);
    }
    MTKVulkan& vulkan = device->vulkan();
    const VkDevice vk = vulkan.Device();
    VkPipelineLayoutCreateInfo layoutInfo = MTKVkStruct<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    layoutInfo.setLayoutCount = 1;
    // Only the address is stored here. The handle is still null and is filled in before
    // vkCreatePipelineLayout reads it.
    layoutInfo.pSetLayouts = &state->m_SetLayout;
    VkComputePipelineCreateInfo info = MTKVkStruct<VkComputePipelineCreateInfo>(VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO);
    info.stage = MTKVkStruct<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
    info.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
    info.stage.module = function->module();
    info.stage.pName = function->code().entryPoint.c_str();
    state->m_SetLayout = MTKMakeResourceSetLayout(device, state->m_Resources, VK_SHADER_STAGE_COMPUTE_BIT);
    // A null set layout short-circuits, so the pipeline layout is not attempted without it.
    if (state->m_SetLayout == VK_NULL_HANDLE ||
        vkCreatePipelineLayout(vk, &layoutInfo, nullptr, &state->m_Layout) != VK_SUCCESS)
    {
        state->release();
        return Fail(error, "the kernel's resource layout was refused by the device");
    }
    info.layout = state->m_Layout;
    if (vkCreateComputePipelines(vk, VK_NULL_HANDLE, 1, &info, nullptr, &state->m_Pipeline) != VK_SUCCESS)
    {
        state->release();
        return Fail(error, std::string("the device refused the compute pipeline of ") + function->name());
    }
    const uint32_t deviceMax = vulkan.Properties().limits.maxComputeWorkGroupInvocations;
    const uint32_t profileMax = device->profile().maxThreadsPerThreadgroup;
    // A profile can lower the device's limit but not raise it: with a device limit of 1024, a
    // profile of 512 gives 512, and 2048 or 0 gives 1024.
    state->m_MaxThreads = profileMax != 0 ? std::min(profileMax, deviceMax) : deviceMax;
    return state;
}

MTKComputePipelineState* MTKDevice::newComputePipelineStateWithFunction(MTKFunction* function, MTKError** error)
{
    return MTKComputePipelineState::Create(this, function, error);
}
