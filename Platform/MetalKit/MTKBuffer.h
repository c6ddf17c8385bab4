// A buffer in host-visible, coherent memory: contents() is the mapped memory, which the GPU reads as it is
// at execution time (the caller keeps regions the GPU may still read unchanged, as on the platform).
#pragma once
#include <vulkan/vulkan.h>
#include <cstddef>
#include <string>
#include "Platform/MetalKit/MTKObject.h"

class MTKDevice;

class MTKBuffer : public MTKObject
{
public:
    // Null when the memory cannot be had; a length of 0 is refused by the device before this.
    static MTKBuffer* Create(MTKDevice* device, size_t length);

    void* contents() const { return m_Mapped; }
    size_t length() const { return m_Length; }
    void setLabel(const char* label) { m_Label = label != nullptr ? label : ""; }
    const char* label() const { return m_Label.c_str(); }
    MTKDevice* device() const { return m_Device; }
    VkBuffer handle() const { return m_Buffer; }

private:
    MTKBuffer(MTKDevice* device, size_t length);
    ~MTKBuffer() override;

    MTKDevice* m_Device;
    size_t m_Length;
    VkBuffer m_Buffer = VK_NULL_HANDLE;
    VkDeviceMemory m_Memory = VK_NULL_HANDLE;
    void* m_Mapped = nullptr;
    std::string m_Label;
};
