/*
 * Makes a Vulkan buffer with its own memory, mapped once for the buffer's whole life, and tears
 * both down with the last reference. Create builds the object before any Vulkan handle exists, so
 * a failure at any step can release it and let the destructor destroy what was made so far.
 */
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKVulkan.h"

MTKBuffer::MTKBuffer(MTKDevice* device, size_t length) : MTKObject(kMTKKindBuffer), m_Device(device), m_Length(length)
{
    // Keeps the device alive for the destructor, which needs it to destroy the handles.
    device->retain();
}

MTKBuffer::~MTKBuffer()
{
    VkDevice vk = m_Device->vulkan().Device();
    if (m_Buffer != VK_NULL_HANDLE)
        vkDestroyBuffer(vk, m_Buffer, nullptr);
    // Freeing the memory also ends the mapping, so a pointer from contents() dies with the buffer.
    if (m_Memory != VK_NULL_HANDLE)
        vkFreeMemory(vk, m_Memory, nullptr);
    m_Device->release();
}

MTKBuffer* MTKBuffer::Create(MTKDevice* device, size_t length)
{
    MTKBuffer* buffer = new MTKBuffer(device, length);
    MTKVulkan& vulkan = device->vulkan();
    VkBufferCreateInfo info = MTKVkStruct<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    info.size = length;
    // Vulkan fixes the usage at creation and the caller names none, so one buffer is made fit for
    // all these roles.
    info.usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT | VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT |
                 VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT |
                 VK_BUFFER_USAGE_INDIRECT_BUFFER_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (vkCreateBuffer(vulkan.Device(), &info, nullptr, &buffer->m_Buffer) != VK_SUCCESS)
    {
        buffer->release();
        return nullptr;
    }
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(vulkan.Device(), buffer->m_Buffer, &requirements);
    buffer->m_Memory = vulkan.Allocate(requirements, true);
    if (buffer->m_Memory == VK_NULL_HANDLE || vkBindBufferMemory(vulkan.Device(), buffer->m_Buffer, buffer->m_Memory, 0) != VK_SUCCESS ||
        vkMapMemory(vulkan.Device(), buffer->m_Memory, 0, VK_WHOLE_SIZE, 0, &buffer->m_Mapped) != VK_SUCCESS)
    {
        buffer->release();
        return nullptr;
    }
    return buffer;
}
