/*
 * Collects a pipeline, buffers, textures and samplers in the setters and turns them into Vulkan
 * commands only when a dispatch is made. PrepareDispatch does the part both dispatch calls share:
 * it checks the state, writes the bindings to a descriptor set and binds it with the pipeline. The
 * setters' values stay for later dispatches, so only changes need setting again. The encoder keeps
 * raw pointers and relies on m_Buffer->Hold to keep the objects alive until the GPU is done.
 */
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
// The array holds three values in the order width, height, depth.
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
    // Null is accepted and clears the pipeline; PrepareDispatch reports it at the next dispatch.
    m_Buffer->Hold(state);
    m_Pipeline = state;
}

void MTKComputeCommandEncoder::setBuffer(MTKBuffer* buffer, size_t offset, uint32_t index)
{
    const char* call = "setBuffer";
    if (!Usable(call))
        return;
    // A null buffer clears the slot whatever the offset. Otherwise the offset must lie inside the
    // buffer: with 256 bytes, 255 passes and 256 does not.
    if (index >= kMTKComputeBufferCount || (buffer != nullptr && offset >= buffer->length()))
    {
        MTKReportValidationError("%s: index %u or offset %zu is out of range", call, index, offset);
        return;
    }
    // A buffer later replaced in its slot stays held too, since dispatches already recorded may
    // use it.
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
    // Computed in 64 bits, as 65536 x 65536 x 1 would wrap to 0 in 32.
    const uint64_t total = uint64_t(threads.width) * threads.height * threads.depth;
    // The group size must equal the kernel's own on each axis, not just in total: for an 8 x 8 x 1
    // kernel, 64 x 1 x 1 is refused although both make 64 threads.
    if (total == 0 || total > m_Pipeline->maxTotalThreadsPerThreadgroup() || !SameSize(threads, local))
    {
        MTKReportValidationError("%s: %u x %u x %u threads per group, the kernel runs %u x %u x %u (at most %u threads)", call, threads.width,
                                 threads.height, threads.depth, local[0], local[1], local[2], m_Pipeline->maxTotalThreadsPerThreadgroup());
        return false;
    }
    VkDescriptorSet set = VK_NULL_HANDLE;
    const MTKResourceBindings bindings{m_Buffers, m_Offsets, m_Textures, m_Samplers};
    if (!MTKWriteResourceSet(call, m_Buffer, m_Pipeline->device(), m_Pipeline->setLayout(), m_Pipeline->resources(), bindings, set))
        return false;
    VkCommandBuffer commands = m_Buffer->recording();
    // Makes writes recorded earlier visible to the kernel.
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
    // Without a pipeline there is no device to ask, so the limit check is skipped and
    // PrepareDispatch reports the missing pipeline.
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
    // Lets later commands read what the kernel wrote.
    MTKVulkan::FullBarrier(m_Buffer->recording());
    ++m_DispatchCount;
    MTKLogCall("dispatch %u %u %u", groups.width, groups.height, groups.depth);
}

void MTKComputeCommandEncoder::dispatchThreadgroupsWithIndirectBuffer(MTKBuffer* buffer, size_t offset, MTKSize threadsPerThreadgroup)
{
    const char* call = "dispatchThreadgroupsWithIndirectBuffer";
    if (!Usable(call))
        return;
    // The offset is compared with the length first, so the subtraction cannot wrap. The 12 bytes
    // are three 32-bit group counts: in a 16-byte buffer offset 4 fits and offset 8 does not.
    if (buffer == nullptr || offset % 4 != 0 || offset > buffer->length() || buffer->length() - offset < 12)
    {
        MTKReportValidationError("%s: 12 bytes at offset %zu do not fit the buffer (%zu bytes) or are not 4-byte aligned", call, offset,
                                 buffer != nullptr ? buffer->length() : 0);
        return;
    }
    if (!PrepareDispatch(call, threadsPerThreadgroup))
        return;
    // The GPU reads the counts when it runs the command, so the buffer must live until then.
    m_Buffer->Hold(buffer);
    vkCmdDispatchIndirect(m_Buffer->recording(), buffer->handle(), offset);
    MTKVulkan::FullBarrier(m_Buffer->recording());
    ++m_DispatchCount;
    MTKLogCall("dispatchIndirect %zu", offset);
}
