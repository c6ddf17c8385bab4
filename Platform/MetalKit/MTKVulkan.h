// The Vulkan side of the layer: one instance, the physical device (the first one that offers Vulkan 1.3 with
// dynamic rendering; lavapipe here), one logical device with one graphics queue, and the
// helpers the objects share: memory allocation, one-shot submissions and the common pipeline layout.
#pragma once
#include <vulkan/vulkan.h>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The common pipeline layout has one descriptor set, written for each draw from a pool of the command buffer's:
// Metal buffer index i of the vertex stage is binding i, of the fragment stage binding kMTKFragmentBindingBase + i
// (uniform buffers; Vulkan devices guarantee 15 per stage, so constant buffers sit at indices 0 to 14, vertex
// buffers may use any index; those at 0 to kMTKStageDynamicBindingCount - 1 are dynamic, so draws sharing a set move
// their constants by offset alone: lavapipe allows 16 dynamic ones in a pipeline layout, 8 a stage); texture index i (with the sampler of its index, one combined descriptor) of the
// fragment stage is binding kMTKFragmentTextureBinding + i, of the vertex stage kMTKVertexTextureBinding + i.
// (Push descriptors were given up: lavapipe pushes 32, too few for textures as well.)
const uint32_t kMTKFragmentBindingBase = 16;
const uint32_t kMTKStageBindingCount = 15;
const uint32_t kMTKStageDynamicBindingCount = 8;
const uint32_t kMTKFragmentTextureBinding = 32;
const uint32_t kMTKVertexTextureBinding = 48;
const uint32_t kMTKStageTextureCount = 16;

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
    VkDescriptorSetLayout SetLayout() const { return m_SetLayout; }
    // lavapipe reads every descriptor of a bound set, so a draw's set is written whole: this appends a write of a
    // placeholder (a 256-byte buffer, a 1x1 texture and its sampler) for every binding whose bit in written
    // (bit b: binding b) is clear, pointing at the two infos, and returns how many it appended (at most 62).
    uint32_t AppendPlaceholderWrites(uint64_t written, VkDescriptorBufferInfo& bufferInfo, VkDescriptorImageInfo& imageInfo,
                                     VkWriteDescriptorSet* writes) const;
    bool SamplerAnisotropy() const { return m_SamplerAnisotropy; }
    // Whether the device was made with cube-array images (shaders may sample them) enabled.
    bool ImageCubeArray() const { return m_ImageCubeArray; }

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

    // Runs use(mapped, buffer) with a host-visible staging buffer of at least size bytes, one at a time. The buffer
    // is kept for the next copy (up to 16 MiB), so a texture upload neither allocates nor touches fresh pages.
    template <typename F>
    bool WithStaging(size_t size, F&& use)
    {
        std::lock_guard<std::mutex> lock(m_StagingMutex);
        if (!EnsureStaging(size))
            return false;
        const bool ok = use(static_cast<uint8_t*>(m_StagingMapped), m_Staging);
        if (m_StagingSize > kKeptStagingBytes)
            ReleaseStaging();
        return ok;
    }

    // Memory of the given requirements, host-visible and coherent when asked; VK_NULL_HANDLE on failure.
    VkDeviceMemory Allocate(const VkMemoryRequirements& requirements, bool hostVisible);
    // A full memory barrier between everything before and everything after (the layer keeps every image in
    // the general layout, so barriers need no layout bookkeeping).
    static void FullBarrier(VkCommandBuffer commands);

private:
    MTKVulkan() = default;
    bool Init();
    bool MakePlaceholders();
    bool EnsureStaging(size_t size);
    void ReleaseStaging();
    static const size_t kKeptStagingBytes = 16u << 20;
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
    bool m_SamplerAnisotropy = false;
    bool m_ImageCubeArray = false;
    struct Binding
    {
        uint32_t binding;
        VkDescriptorType type;
    };
    std::vector<Binding> m_Bindings;
    VkBuffer m_PlaceholderBuffer = VK_NULL_HANDLE;
    VkDeviceMemory m_PlaceholderBufferMemory = VK_NULL_HANDLE;
    VkImage m_PlaceholderImage = VK_NULL_HANDLE;
    VkDeviceMemory m_PlaceholderImageMemory = VK_NULL_HANDLE;
    VkImageView m_PlaceholderView = VK_NULL_HANDLE;
    VkSampler m_PlaceholderSampler = VK_NULL_HANDLE;
    std::mutex m_StagingMutex;
    VkBuffer m_Staging = VK_NULL_HANDLE;
    VkDeviceMemory m_StagingMemory = VK_NULL_HANDLE;
    void* m_StagingMapped = nullptr;
    size_t m_StagingSize = 0;
    std::mutex m_QueueMutex;
    std::mutex m_OneShotMutex;
};
