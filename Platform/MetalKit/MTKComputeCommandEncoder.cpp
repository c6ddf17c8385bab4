#include <string>
#include <vector>
#include "Platform/MetalKit/MTKBlitCommandEncoder.h"
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKComputePipelineState.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKSamplerState.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Platform/MetalKit/MTKValidation.h"
#include "Platform/MetalKit/MTKVulkan.h"

namespace
{
// One dispatch's descriptor pool, sized for exactly its kernel's set; the command buffer holds it until it
// completes, as it holds what the set names.
class DispatchDescriptorPool : public MTKObject
{
public:
    DispatchDescriptorPool(MTKDevice* device, VkDescriptorPool pool) : MTKObject(kMTKKindDescriptorPool), m_Device(device), m_Pool(pool)
    {
        device->retain();
    }

private:
    ~DispatchDescriptorPool() override
    {
        vkDestroyDescriptorPool(m_Device->vulkan().Device(), m_Pool, nullptr);
        m_Device->release();
    }
    MTKDevice* m_Device;
    VkDescriptorPool m_Pool;
};

bool SameSize(MTKSize a, const uint32_t* b)
{
    return a.width == b[0] && a.height == b[1] && a.depth == b[2];
}
}

bool MTKComputeCommandEncoder::Usable(const char* call) const
{
    if (m_Ended)
    {
        MTKReportValidationError("%s: the compute encoder has ended", call);
        return false;
    }
    return true;
}

void MTKComputeCommandEncoder::setComputePipelineState(MTKComputePipelineState* state)
{
    if (!Usable("setComputePipelineState"))
        return;
    m_Buffer->Hold(state);
    m_Pipeline = state;
}

void MTKComputeCommandEncoder::setBuffer(MTKBuffer* buffer, size_t offset, uint32_t index)
{
    const char* call = "setBuffer";
    if (!Usable(call))
        return;
    if (index >= kMTKComputeBufferCount || (buffer != nullptr && offset >= buffer->length()))
    {
        MTKReportValidationError("%s: index %u or offset %zu is out of range", call, index, offset);
        return;
    }
    m_Buffer->Hold(buffer);
    m_Buffers[index] = buffer;
    m_Offsets[index] = offset;
}

void MTKComputeCommandEncoder::setTexture(MTKTexture* texture, uint32_t index)
{
    if (!Usable("setTexture"))
        return;
    if (index >= kMTKComputeTextureCount)
    {
        MTKReportValidationError("setTexture: index %u is out of range", index);
        return;
    }
    m_Buffer->Hold(texture);
    m_Textures[index] = texture;
}

void MTKComputeCommandEncoder::setSamplerState(MTKSamplerState* sampler, uint32_t index)
{
    if (!Usable("setSamplerState"))
        return;
    if (index >= kMTKComputeTextureCount)
    {
        MTKReportValidationError("setSamplerState: index %u is out of range", index);
        return;
    }
    m_Buffer->Hold(sampler);
    m_Samplers[index] = sampler;
}

bool MTKComputeCommandEncoder::PrepareDispatch(const char* call, MTKSize threads)
{
    if (!Usable(call))
        return false;
    if (m_Pipeline == nullptr)
    {
        MTKReportValidationError("%s: no compute pipeline state is set", call);
        return false;
    }
    const uint32_t* local = m_Pipeline->localSize();
    const uint64_t total = uint64_t(threads.width) * threads.height * threads.depth;
    if (total == 0 || total > m_Pipeline->maxTotalThreadsPerThreadgroup() || !SameSize(threads, local))
    {
        MTKReportValidationError("%s: %u x %u x %u threads per group, the kernel runs %u x %u x %u (at most %u threads)", call, threads.width,
                                 threads.height, threads.depth, local[0], local[1], local[2], m_Pipeline->maxTotalThreadsPerThreadgroup());
        return false;
    }
    MTKDevice* device = m_Pipeline->device();
    MTKVulkan& vulkan = device->vulkan();
    const VkPhysicalDeviceLimits& limits = vulkan.Properties().limits;
    const std::vector<MTKComputeResource>& resources = m_Pipeline->resources();
    std::vector<VkDescriptorBufferInfo> bufferInfos(resources.size());
    std::vector<VkDescriptorImageInfo> imageInfos(resources.size());
    std::vector<VkWriteDescriptorSet> writes(resources.size());
    std::vector<VkDescriptorPoolSize> sizes;
    for (size_t i = 0; i < resources.size(); ++i)
    {
        const MTKComputeResource& resource = resources[i];
        VkWriteDescriptorSet& write = writes[i];
        write = MTKVkStruct<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
        write.dstBinding = resource.binding;
        write.descriptorCount = 1;
        write.descriptorType = resource.type;
        bool sized = false;
        for (VkDescriptorPoolSize& size : sizes)
            if (size.type == resource.type)
                ++size.descriptorCount, sized = true;
        if (!sized)
            sizes.push_back({resource.type, 1});
        if (resource.type == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER || resource.type == VK_DESCRIPTOR_TYPE_STORAGE_BUFFER)
        {
            const bool uniform = resource.type == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
            MTKBuffer* buffer = m_Buffers[resource.binding];
            const size_t offset = m_Offsets[resource.binding];
            const VkDeviceSize alignment = uniform ? limits.minUniformBufferOffsetAlignment : limits.minStorageBufferOffsetAlignment;
            if (buffer == nullptr || (alignment != 0 && offset % alignment != 0))
            {
                MTKReportValidationError("%s: the kernel reads buffer index %u, which has %s", call, resource.binding,
                                         buffer == nullptr ? "no buffer set" : "an offset not aligned for the device");
                return false;
            }
            VkDeviceSize range = buffer->length() - offset;
            if (uniform && range > limits.maxUniformBufferRange)
                range = limits.maxUniformBufferRange;
            bufferInfos[i] = {buffer->handle(), offset, range};
            write.pBufferInfo = &bufferInfos[i];
            continue;
        }
        const uint32_t index = resource.binding - kMTKComputeTextureBinding;
        MTKTexture* texture = m_Textures[index];
        if (resource.type == VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER)
        {
            const VkImageView view = texture != nullptr ? texture->sampledView() : VK_NULL_HANDLE;
            if (view == VK_NULL_HANDLE || m_Samplers[index] == nullptr)
            {
                MTKReportValidationError("%s: the kernel samples texture %u, which has no %s set", call, index,
                                         view == VK_NULL_HANDLE ? "texture" : "sampler");
                return false;
            }
            imageInfos[i] = {m_Samplers[index]->sampler(), view, VK_IMAGE_LAYOUT_GENERAL};
        }
        else
        {
            // A written texture is level 0 of a single-sample 2D colour texture made for shader writes.
            if (texture == nullptr || (texture->usage() & kMTKTextureUsageShaderWrite) == 0 || texture->textureType() != kMTKTextureType2D ||
                texture->sampleCount() != 1 || MTKPixelFormatIsCompressed(texture->pixelFormat()) || MTKPixelFormatIsDepth(texture->pixelFormat()))
            {
                MTKReportValidationError("%s: the kernel writes texture %u, which is %s", call, index,
                                         texture == nullptr ? "not set" : "not a 2D colour texture made with the shader-write usage");
                return false;
            }
            VkImageViewCreateInfo viewInfo = MTKVkStruct<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
            viewInfo.image = texture->image();
            viewInfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
            viewInfo.format = texture->vulkanFormat();
            viewInfo.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
            VkImageView view = VK_NULL_HANDLE;
            if (vkCreateImageView(vulkan.Device(), &viewInfo, nullptr, &view) != VK_SUCCESS)
            {
                MTKReportValidationError("%s: no view of texture %u could be made", call, index);
                return false;
            }
            m_Buffer->HoldView(view);
            imageInfos[i] = {VK_NULL_HANDLE, view, VK_IMAGE_LAYOUT_GENERAL};
        }
        write.pImageInfo = &imageInfos[i];
    }

    VkDescriptorSet set = VK_NULL_HANDLE;
    if (!resources.empty())
    {
        VkDescriptorPoolCreateInfo poolInfo = MTKVkStruct<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
        poolInfo.maxSets = 1;
        poolInfo.poolSizeCount = static_cast<uint32_t>(sizes.size());
        poolInfo.pPoolSizes = sizes.data();
        VkDescriptorPool pool = VK_NULL_HANDLE;
        if (vkCreateDescriptorPool(vulkan.Device(), &poolInfo, nullptr, &pool) != VK_SUCCESS)
        {
            MTKReportValidationError("%s: no descriptor pool could be made", call);
            return false;
        }
        DispatchDescriptorPool* holder = new DispatchDescriptorPool(device, pool);
        m_Buffer->Hold(holder);
        holder->release();
        const VkDescriptorSetLayout layout = m_Pipeline->setLayout();
        VkDescriptorSetAllocateInfo allocate = MTKVkStruct<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
        allocate.descriptorPool = pool;
        allocate.descriptorSetCount = 1;
        allocate.pSetLayouts = &layout;
        if (vkAllocateDescriptorSets(vulkan.Device(), &allocate, &set) != VK_SUCCESS)
        {
            MTKReportValidationError("%s: no descriptor set could be made", call);
            return false;
        }
        for (VkWriteDescriptorSet& write : writes)
            write.dstSet = set;
        vkUpdateDescriptorSets(vulkan.Device(), static_cast<uint32_t>(writes.size()), writes.data(), 0, nullptr);
    }
    VkCommandBuffer commands = m_Buffer->recording();
    MTKVulkan::FullBarrier(commands);
    vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_COMPUTE, m_Pipeline->pipeline());
    if (set != VK_NULL_HANDLE)
        vkCmdBindDescriptorSets(commands, VK_PIPELINE_BIND_POINT_COMPUTE, m_Pipeline->layout(), 0, 1, &set, 0, nullptr);
    return true;
}

void MTKComputeCommandEncoder::dispatchThreadgroups(MTKSize groups, MTKSize threadsPerThreadgroup)
{
    const char* call = "dispatchThreadgroups";
    if (!Usable(call))
        return;
    const uint32_t* limit = m_Pipeline != nullptr ? m_Pipeline->device()->vulkan().Properties().limits.maxComputeWorkGroupCount : nullptr;
    if (limit != nullptr && (groups.width > limit[0] || groups.height > limit[1] || groups.depth > limit[2]))
    {
        MTKReportValidationError("%s: %u x %u x %u groups exceed the device's %u x %u x %u", call, groups.width, groups.height, groups.depth,
                                 limit[0], limit[1], limit[2]);
        return;
    }
    if (!PrepareDispatch(call, threadsPerThreadgroup))
        return;
    vkCmdDispatch(m_Buffer->recording(), groups.width, groups.height, groups.depth);
    MTKVulkan::FullBarrier(m_Buffer->recording());
    ++m_DispatchCount;
    MTKLogCall("dispatch %u %u %u", groups.width, groups.height, groups.depth);
}

void MTKComputeCommandEncoder::dispatchThreadgroupsWithIndirectBuffer(MTKBuffer* buffer, size_t offset, MTKSize threadsPerThreadgroup)
{
    const char* call = "dispatchThreadgroupsWithIndirectBuffer";
    if (!Usable(call))
        return;
    if (buffer == nullptr || offset % 4 != 0 || offset > buffer->length() || buffer->length() - offset < 12)
    {
        MTKReportValidationError("%s: 12 bytes at offset %zu do not fit the buffer (%zu bytes) or are not 4-byte aligned", call, offset,
                                 buffer != nullptr ? buffer->length() : 0);
        return;
    }
    if (!PrepareDispatch(call, threadsPerThreadgroup))
        return;
    m_Buffer->Hold(buffer);
    vkCmdDispatchIndirect(m_Buffer->recording(), buffer->handle(), offset);
    MTKVulkan::FullBarrier(m_Buffer->recording());
    ++m_DispatchCount;
    MTKLogCall("dispatchIndirect %zu", offset);
}
