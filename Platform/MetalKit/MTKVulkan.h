// The Vulkan side of the layer: one instance, the physical device (the first one that offers Vulkan 1.3 with
// dynamic rendering and push descriptors; lavapipe here), one logical device with one graphics queue, and the
// helpers the objects share: memory allocation, one-shot submissions and the common pipeline layout.
#pragma once
#include <vulkan/vulkan.h>
#include <cstdint>
#include <mutex>
#include <string>

// Descriptor bindings of the common pipeline layout: Metal buffer index i of the vertex stage is binding i,
// of the fragment stage binding kMTKFragmentBindingBase + i (uniform buffers, pushed at draw time). Vulkan
// devices guarantee 15 uniform buffers per stage and lavapipe pushes 32 descriptors, so constant buffers sit
// at indices 0 to 14; vertex buffers may use any index.
const uint32_t kMTKFragmentBindingBase = 16;
const uint32_t kMTKStageBindingCount = 15;

// A Vulkan structure zeroed with its type set.
template <typename T>
T MTKVkStruct(VkStructureType type)
{
    T value{};
    value.sType = type;
    return value;
}

class MTKVulkan
{
public:
    // Null when there is no Vulkan device with what the layer needs (a message says why).
    static MTKVulkan* Create();
    ~MTKVulkan();

    VkDevice Device() const { return m_Device; }
    VkPhysicalDevice Physical() const { return m_Physical; }
    uint32_t QueueFamily() const { return m_QueueFamily; }
    const VkPhysicalDeviceProperties& Properties() const { return m_Properties; }
    VkPipelineLayout CommonLayout() const { return m_PipelineLayout; }
    PFN_vkCmdPushDescriptorSetKHR PushDescriptorSet() const { return m_PushDescriptorSet; }

    // Submits under the queue lock (every submission of the process goes through here).
    VkResult Submit(VkCommandBuffer commands, VkFence fence);
    // Records with the given function into a one-shot command buffer, submits it and waits for it.
    template <typename F>
    bool RunNow(F&& record)
    {
        VkCommandBuffer commands = BeginOneShot();
        if (commands == VK_NULL_HANDLE)
            return false;
        record(commands);
        return EndOneShot(commands);
    }

    // Memory of the given requirements, host-visible and coherent when asked; VK_NULL_HANDLE on failure.
    VkDeviceMemory Allocate(const VkMemoryRequirements& requirements, bool hostVisible);
    // A full memory barrier between everything before and everything after (the layer keeps every image in
    // the general layout, so barriers need no layout bookkeeping).
    static void FullBarrier(VkCommandBuffer commands);

private:
    MTKVulkan() = default;
    bool Init();
    VkCommandBuffer BeginOneShot();
    bool EndOneShot(VkCommandBuffer commands);

    VkInstance m_Instance = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT m_Messenger = VK_NULL_HANDLE;
    VkPhysicalDevice m_Physical = VK_NULL_HANDLE;
    VkDevice m_Device = VK_NULL_HANDLE;
    VkQueue m_Queue = VK_NULL_HANDLE;
    uint32_t m_QueueFamily = 0;
    VkPhysicalDeviceProperties m_Properties{};
    VkPhysicalDeviceMemoryProperties m_Memory{};
    VkDescriptorSetLayout m_SetLayout = VK_NULL_HANDLE;
    VkPipelineLayout m_PipelineLayout = VK_NULL_HANDLE;
    VkCommandPool m_OneShotPool = VK_NULL_HANDLE;
    PFN_vkCmdPushDescriptorSetKHR m_PushDescriptorSet = nullptr;
    std::mutex m_QueueMutex;
    std::mutex m_OneShotMutex;
};
