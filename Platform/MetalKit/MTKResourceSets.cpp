// Descriptor sets of the resources a function declares (a kernel's, a fragment function's written ones): each
// made from a pool of its own that the command buffer holds until it completes, as it holds what the set names.
#include <vector>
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
// Gives a descriptor pool a reference count, so that a command buffer can hold it like any other
// object; the last release destroys the pool.
class HeldDescriptorPool : public MTKObject
{
public:
    HeldDescriptorPool(MTKDevice* device, VkDescriptorPool pool) : MTKObject(kMTKKindDescriptorPool), m_Device(device), m_Pool(pool)
    {
        // The destructor needs the device to destroy the pool, so the holder keeps the device
        // alive itself.
        device->retain();
    }

private:
    ~HeldDescriptorPool() override
    {
        // Must come before the device's release, which may drop the last reference. Destroying the
        // pool also frees the set allocated from it, so sets are not freed one by one.
        vkDestroyDescriptorPool(m_Device->vulkan().Device(), m_Pool, nullptr);
        m_Device->release();
    }
    MTKDevice* m_Device;
    VkDescriptorPool m_Pool;
};
}

// Each resource becomes one descriptor at its own binding number, visible to the given stages. The
// caller owns the layout; a failure returns a null handle and reports nothing.
VkDescriptorSetLayout MTKMakeResourceSetLayout(MTKDevice* device, const std::vector<MTKComputeResource>& resources, VkShaderStageFlags stages)
{
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    for (const MTKComputeResource& resource : resources)
        bindings.push_back({resource.binding, resource.type, 1, stages, nullptr});
    VkDescriptorSetLayoutCreateInfo info = MTKVkStruct<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    info.bindingCount = static_cast<uint32_t>(bindings.size());
    info.pBindings = bindings.data();
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    if (vkCreateDescriptorSetLayout(device->vulkan().Device(), &info, nullptr, &layout) != VK_SUCCESS)
        return VK_NULL_HANDLE;
    return layout;
}

// Checks the bindings and fills the writes first, then makes a pool and allocates and updates the
// set. A function without resources succeeds with a null set, so true alone does not mean there is
// a set to bind. setLayout has to agree with resources in binding numbers and types. Only the pool
// and the views made here are handed to the command buffer; the bound buffers, textures and
// samplers are not retained in this function.
bool MTKWriteResourceSet(const char* call, MTKCommandBuffer* commands, MTKDevice* device, VkDescriptorSetLayout setLayout,
                         const std::vector<MTKComputeResource>& resources, const MTKResourceBindings& bound, VkDescriptorSet& set)
{
    set = VK_NULL_HANDLE;
    if (resources.empty())
        return true;
    MTKVulkan& vulkan = device->vulkan();
    const VkPhysicalDeviceLimits& limits = vulkan.Properties().limits;
    // Sized up front because the writes point into these arrays; growing them in the loop would
    // leave those pointers dangling.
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
        // Adds up descriptors by type for the pool: two storage buffers and one sampled texture
        // give two entries, with counts 2 and 1.
        for (VkDescriptorPoolSize& size : sizes)
            if (size.type == resource.type)
                ++size.descriptorCount, sized = true;
        if (!sized)
            sizes.push_back({resource.type, 1});
        if (resource.type == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER || resource.type == VK_DESCRIPTOR_TYPE_STORAGE_BUFFER)
        {
            const bool uniform = resource.type == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
            MTKBuffer* buffer = bound.buffers[resource.binding];
            const size_t offset = bound.offsets[resource.binding];
            const VkDeviceSize alignment = uniform ? limits.minUniformBufferOffsetAlignment : limits.minStorageBufferOffsetAlignment;
            // With an alignment of 256, offset 512 passes and 300 is refused. The zero test keeps
            // the remainder from dividing by zero.
            if (buffer == nullptr || (alignment != 0 && offset % alignment != 0))
            {
                MTKReportValidationError("%s: the function reads buffer index %u, which has %s", call, resource.binding,
                                         buffer == nullptr ? "no buffer set" : "an offset not aligned for the device");
                return false;
            }
            VkDeviceSize range = buffer->length() - offset;
            // The range runs to the end of the buffer, but a uniform range may not exceed the
            // device limit: with a limit of 65536, a 100000-byte buffer at offset 256 has 99744
            // bytes left and is cut to 65536. Storage ranges are not cut.
            if (uniform && range > limits.maxUniformBufferRange)
                range = limits.maxUniformBufferRange;
            bufferInfos[i] = {buffer->handle(), offset, range};
            write.pBufferInfo = &bufferInfos[i];
            continue;
        }
        // Image bindings are numbered from kMTKComputeTextureBinding, so the difference is the
        // texture index, which also selects the sampler.
        const uint32_t index = resource.binding - kMTKComputeTextureBinding;
        MTKTexture* texture = bound.textures[index];
        if (resource.type == VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER)
        {
            const VkImageView view = texture != nullptr ? texture->sampledView() : VK_NULL_HANDLE;
            if (view == VK_NULL_HANDLE || bound.samplers[index] == nullptr)
            {
                MTKReportValidationError("%s: the function samples texture %u, which has no %s set", call, index,
                                         view == VK_NULL_HANDLE ? "texture" : "sampler");
                return false;
            }
            // The image has to be in the general layout when the set is used; written textures
            // below name the same layout, as storage images need it.
            imageInfos[i] = {bound.samplers[index]->sampler(), view, VK_IMAGE_LAYOUT_GENERAL};
        }
        else
        {
            // A written texture is level 0 of a single-sample 2D colour texture made for shader writes.
            if (texture == nullptr || (texture->usage() & kMTKTextureUsageShaderWrite) == 0 || !texture->shaderWritable() ||
                texture->textureType() != kMTKTextureType2D ||
                texture->sampleCount() != 1 || MTKPixelFormatIsCompressed(texture->pixelFormat()) || MTKPixelFormatIsDepth(texture->pixelFormat()))
            {
                MTKReportValidationError("%s: the function writes texture %u, which is %s", call, index,
                                         texture == nullptr ? "not set" : "not a 2D colour texture made with the shader-write usage");
                return false;
            }
            VkImageViewCreateInfo viewInfo = MTKVkStruct<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
            viewInfo.image = texture->image();
            viewInfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
            viewInfo.format = texture->vulkanFormat();
            // One mip level and one layer, both starting at 0.
            viewInfo.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
            VkImageView view = VK_NULL_HANDLE;
            if (vkCreateImageView(vulkan.Device(), &viewInfo, nullptr, &view) != VK_SUCCESS)
            {
                MTKReportValidationError("%s: no view of texture %u could be made", call, index);
                return false;
            }
            // Handed over at once, so a later resource that fails its check can return without
            // cleaning up this view.
            commands->HoldView(view);
            imageInfos[i] = {VK_NULL_HANDLE, view, VK_IMAGE_LAYOUT_GENERAL};
        }
        write.pImageInfo = &imageInfos[i];
    }

    VkDescriptorPoolCreateInfo poolInfo = MTKVkStruct<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
    // The pool serves this one set, and its sizes match the resources exactly.
    poolInfo.maxSets = 1;
    poolInfo.poolSizeCount = static_cast<uint32_t>(sizes.size());
    poolInfo.pPoolSizes = sizes.data();
    VkDescriptorPool pool = VK_NULL_HANDLE;
    if (vkCreateDescriptorPool(vulkan.Device(), &poolInfo, nullptr, &pool) != VK_SUCCESS)
    {
        MTKReportValidationError("%s: no descriptor pool could be made", call);
        return false;
    }
    // The command buffer gets the pool before the allocation, so a failed allocation needs no
    // cleanup here; the release drops only the local reference.
    HeldDescriptorPool* holder = new HeldDescriptorPool(device, pool);
    commands->Hold(holder);
    holder->release();
    VkDescriptorSetAllocateInfo allocate = MTKVkStruct<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
    allocate.descriptorPool = pool;
    allocate.descriptorSetCount = 1;
    allocate.pSetLayouts = &setLayout;
    if (vkAllocateDescriptorSets(vulkan.Device(), &allocate, &set) != VK_SUCCESS)
    {
        MTKReportValidationError("%s: no descriptor set could be made", call);
        return false;
    }
    // The set exists only now, so the writes prepared above get their target last.
    for (VkWriteDescriptorSet& write : writes)
        write.dstSet = set;
    // Vulkan reads the info arrays during this call and does not keep them, so they may be local.
    vkUpdateDescriptorSets(vulkan.Device(), static_cast<uint32_t>(writes.size()), writes.data(), 0, nullptr);
    return true;
}
