/*
 * Brings up one Vulkan instance, device and queue, then builds the shared descriptor set layout,
 * pipeline layout, one-shot command pool and placeholder resources. Create runs Init, which ends
 * in MakePlaceholders; when a step fails, the destructor frees what exists so far and Create
 * returns null. Afterwards short GPU jobs run between BeginOneShot and EndOneShot, and Submit
 * hands work to the queue. Staging memory, the one-shot pool and the queue have a mutex each; a
 * staging copy that runs a one-shot takes them in that order, so new code must not take them in
 * reverse.
 */
#include "Platform/MetalKit/MTKVulkan.h"
#include <cstdlib>
#if defined(VELMO_ADDRESS_SANITIZER)
#include <dlfcn.h>
#endif
#include <cstring>
#include <vector>
#include "Platform/MetalKit/MTKValidation.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"

namespace
{
// Vulkan's own validation layer, when VELMO_VULKAN_VALIDATION is set and the layer is installed: its errors
// count as the layer's validation errors, so a test that expects none fails on undefined Vulkan use.
VKAPI_ATTR VkBool32 VKAPI_CALL OnVulkanMessage(VkDebugUtilsMessageSeverityFlagBitsEXT severity, VkDebugUtilsMessageTypeFlagsEXT,
                                               const VkDebugUtilsMessengerCallbackDataEXT* data, void*)
{
    // The messenger also subscribes to warnings, but they are dropped here: only errors raise the
    // count that tests read.
    if ((severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) != 0)
        MTKReportValidationError("Vulkan: %s", data->pMessage != nullptr ? data->pMessage : "");
    // VK_FALSE lets the Vulkan call that caused the message go on; VK_TRUE would make it fail.
    return VK_FALSE;
}

// Layers can be listed before an instance exists, which is needed here because asking
// vkCreateInstance for a layer that is not installed makes it fail.
bool LayerPresent(const char* name)
{
    uint32_t count = 0;
    vkEnumerateInstanceLayerProperties(&count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    vkEnumerateInstanceLayerProperties(&count, layers.data());
    for (const VkLayerProperties& layer : layers)
        if (strcmp(layer.layerName, name) == 0)
            return true;
    return false;
}
}

MTKVulkan* MTKVulkan::Create()
{
    // The constructor only sets null handles, so a half-finished Init can be undone by a plain
    // delete. On success the caller owns the object.
    MTKVulkan* vulkan = new MTKVulkan();
    if (!vulkan->Init())
    {
        delete vulkan;
        return nullptr;
    }
    return vulkan;
}

bool MTKVulkan::Init()
{
    VkApplicationInfo app = MTKVkStruct<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
    app.pApplicationName = "Velmo";
    // Left at zero, this would count as Vulkan 1.0, and the 1.3 features enabled below could not
    // be used.
    app.apiVersion = VK_API_VERSION_1_3;
    const char* validationLayer = "VK_LAYER_KHRONOS_validation";
    // Only the presence of the variable matters: any value, even 0, turns validation on. If the
    // layer is missing, start-up goes on without it.
    const bool validate = getenv("VELMO_VULKAN_VALIDATION") != nullptr && LayerPresent(validationLayer);
    const char* debugExtension = VK_EXT_DEBUG_UTILS_EXTENSION_NAME;
    VkInstanceCreateInfo instanceInfo = MTKVkStruct<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
    instanceInfo.pApplicationInfo = &app;
    if (validate)
    {
        instanceInfo.enabledLayerCount = 1;
        instanceInfo.ppEnabledLayerNames = &validationLayer;
        instanceInfo.enabledExtensionCount = 1;
        instanceInfo.ppEnabledExtensionNames = &debugExtension;
    }
    if (vkCreateInstance(&instanceInfo, nullptr, &m_Instance) != VK_SUCCESS)
    {
        ConsolePrintf("MetalKit: no Vulkan instance\n");
        return false;
    }
    if (validate)
    {
        VkDebugUtilsMessengerCreateInfoEXT messengerInfo = MTKVkStruct<VkDebugUtilsMessengerCreateInfoEXT>(VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT);
        messengerInfo.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT;
        messengerInfo.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT;
        messengerInfo.pfnUserCallback = &OnVulkanMessage;
        // The function belongs to an extension, so it is looked up at run time. If the lookup
        // gives null, Init continues and m_Messenger stays null, which the destructor checks.
        auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(vkGetInstanceProcAddr(m_Instance, "vkCreateDebugUtilsMessengerEXT"));
        if (create != nullptr)
            create(m_Instance, &messengerInfo, nullptr, &m_Messenger);
    }

    // The usual two calls: the first gets the count, the second fills the array. With no devices
    // the loop below does not run and m_Physical stays null, which is reported after it.
    uint32_t count = 0;
    vkEnumeratePhysicalDevices(m_Instance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    vkEnumeratePhysicalDevices(m_Instance, &count, devices.data());
    for (VkPhysicalDevice candidate : devices)
    {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(candidate, &properties);
        // Versions are packed with the major number in the higher bits, so a plain integer
        // comparison orders them: any 1.2 patch level is below 1.3.0.
        if (properties.apiVersion < VK_API_VERSION_1_3)
            continue;
        uint32_t familyCount = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(candidate, &familyCount, nullptr);
        std::vector<VkQueueFamilyProperties> families(familyCount);
        vkGetPhysicalDeviceQueueFamilyProperties(candidate, &familyCount, families.data());
        for (uint32_t i = 0; i < familyCount; ++i)
        {
            // Both bits must be in the same family. With families {transfer, graphics + compute}
            // the test fails for 0 and picks 1. Having a single family for all work is what lets
            // image barriers leave out ownership transfers.
            if ((families[i].queueFlags & (VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT)) == (VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT))
            {
                m_Physical = candidate;
                m_QueueFamily = i;
                m_Properties = properties;
                break;
            }
        }
        // The break above leaves only the family loop; this one ends the device search, so a later
        // device cannot replace the first match.
        if (m_Physical != VK_NULL_HANDLE)
            break;
    }
    if (m_Physical == VK_NULL_HANDLE)
    {
        ConsolePrintf("MetalKit: no Vulkan 1.3 device\n");
        return false;
    }
    // Allocate searches this table, so it must be filled before anything asks for memory.
    vkGetPhysicalDeviceMemoryProperties(m_Physical, &m_Memory);

    const float priority = 1.0f;
    VkDeviceQueueCreateInfo queueInfo = MTKVkStruct<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
    queueInfo.queueFamilyIndex = m_QueueFamily;
    queueInfo.queueCount = 1;
    queueInfo.pQueuePriorities = &priority;
    VkPhysicalDeviceVulkan13Features features13 = MTKVkStruct<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
    // These two are set without a query because a device that reports Vulkan 1.3 has to support
    // them.
    features13.dynamicRendering = VK_TRUE;
    features13.synchronization2 = VK_TRUE;
    VkPhysicalDeviceFeatures2 features = MTKVkStruct<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2);
    // With the features passed through the pNext chain, pEnabledFeatures in the device info must
    // stay null, as the zeroed structure leaves it. The chained locals have to live until
    // vkCreateDevice returns.
    features.pNext = &features13;
    VkPhysicalDeviceFeatures supported;
    vkGetPhysicalDeviceFeatures(m_Physical, &supported);
    // Optional features are copied from what the device supports. Setting one to VK_TRUE on a
    // device without it would make vkCreateDevice fail, so an absent feature stays off and
    // start-up continues.
    features.features.fillModeNonSolid = supported.fillModeNonSolid;
    features.features.independentBlend = supported.independentBlend;
    features.features.samplerAnisotropy = supported.samplerAnisotropy;
    features.features.textureCompressionBC = supported.textureCompressionBC;
    // Fragment functions may write buffers and textures (random-write targets).
    features.features.fragmentStoresAndAtomics = supported.fragmentStoresAndAtomics;
    // Kept for callers, because a sampler may enable anisotropy only if the device was created
    // with the feature.
    m_SamplerAnisotropy = supported.samplerAnisotropy == VK_TRUE;
    // Cube-array views, and shaders that sample them, need the feature enabled; without it such textures are refused.
    features.features.imageCubeArray = supported.imageCubeArray;
    m_ImageCubeArray = supported.imageCubeArray == VK_TRUE;
    VkDeviceCreateInfo deviceInfo = MTKVkStruct<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO);
    deviceInfo.pNext = &features;
    deviceInfo.queueCreateInfoCount = 1;
    deviceInfo.pQueueCreateInfos = &queueInfo;
    if (vkCreateDevice(m_Physical, &deviceInfo, nullptr, &m_Device) != VK_SUCCESS)
    {
        ConsolePrintf("MetalKit: the Vulkan device could not be created\n");
        return false;
    }
    vkGetDeviceQueue(m_Device, m_QueueFamily, 0, &m_Queue);
#if defined(VELMO_ADDRESS_SANITIZER)
    // lavapipe keeps a few blocks in its own globals after the instance goes; unloaded with it, they looked lost to
    // the leak checker of ASan builds, under no library's name. Kept loaded, they stay reachable (and nameable).
    dlopen("libvulkan_lvp.so", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif

    // The layout needs 15 uniform buffers and 16 textures in each stage, and 2 * 8 = 16 dynamic
    // uniform buffers in the one set. The check comes before the layout is built, so a device
    // below these limits ends with a clear message.
    if (m_Properties.limits.maxPerStageDescriptorUniformBuffers < kMTKStageBindingCount ||
        m_Properties.limits.maxPerStageDescriptorSampledImages < kMTKStageTextureCount ||
        m_Properties.limits.maxDescriptorSetUniformBuffersDynamic < 2 * kMTKStageDynamicBindingCount)
    {
        ConsolePrintf("MetalKit: the Vulkan device binds %u uniform buffers and %u textures per stage and %u dynamic uniform buffers per set, too few\n",
                      m_Properties.limits.maxPerStageDescriptorUniformBuffers, m_Properties.limits.maxPerStageDescriptorSampledImages,
                      m_Properties.limits.maxDescriptorSetUniformBuffersDynamic);
        return false;
    }
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    // Stage 0 is vertex, stage 1 fragment. Fragment buffer 3 becomes binding 16 + 3 = 19 and is
    // dynamic since 3 < 8; fragment buffer 8 becomes binding 24 and is a plain uniform buffer.
    // Binding 15 and 31 stay unused. Textures fill 32 to 63, so every binding number fits a bit of
    // the 64-bit mask AppendPlaceholderWrites takes. Vulkan reads dynamic offsets in order of
    // binding number, so the eight vertex offsets come before the eight fragment ones.
    for (uint32_t stage = 0; stage < 2; ++stage)
    {
        const VkShaderStageFlags flags = stage == 0 ? VK_SHADER_STAGE_VERTEX_BIT : VK_SHADER_STAGE_FRAGMENT_BIT;
        for (uint32_t i = 0; i < kMTKStageBindingCount; ++i)
            bindings.push_back({stage * kMTKFragmentBindingBase + i,
                                i < kMTKStageDynamicBindingCount ? VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC : VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, flags,
                                nullptr});
        for (uint32_t i = 0; i < kMTKStageTextureCount; ++i)
            bindings.push_back({(stage == 0 ? kMTKVertexTextureBinding : kMTKFragmentTextureBinding) + i, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1,
                                flags, nullptr});
    }
    // Number and type are kept because the local list is gone after Init, and placeholder writes
    // must name the same type as the layout.
    for (const VkDescriptorSetLayoutBinding& binding : bindings)
        m_Bindings.push_back({binding.binding, binding.descriptorType});
    VkDescriptorSetLayoutCreateInfo setInfo = MTKVkStruct<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    setInfo.bindingCount = static_cast<uint32_t>(bindings.size());
    setInfo.pBindings = bindings.data();
    if (vkCreateDescriptorSetLayout(m_Device, &setInfo, nullptr, &m_SetLayout) != VK_SUCCESS)
        return false;
    VkPipelineLayoutCreateInfo layoutInfo = MTKVkStruct<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    layoutInfo.setLayoutCount = 1;
    layoutInfo.pSetLayouts = &m_SetLayout;
    if (vkCreatePipelineLayout(m_Device, &layoutInfo, nullptr, &m_PipelineLayout) != VK_SUCCESS)
        return false;

    VkCommandPoolCreateInfo poolInfo = MTKVkStruct<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    // The pool has no reset flag: each command buffer is recorded once and then freed by
    // EndOneShot, not recorded again.
    poolInfo.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    poolInfo.queueFamilyIndex = m_QueueFamily;
    if (vkCreateCommandPool(m_Device, &poolInfo, nullptr, &m_OneShotPool) != VK_SUCCESS)
        return false;
    // Has to come last, since it allocates memory and submits a one-shot, which need the memory
    // table, the queue and the pool.
    return MakePlaceholders();
}

// Creates the buffer, image, view and sampler that stand in for unbound descriptors. Every failure
// just returns false; the handles made so far are members, so the destructor frees them.
bool MTKVulkan::MakePlaceholders()
{
    VkBufferCreateInfo bufferInfo = MTKVkStruct<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    bufferInfo.size = 256;
    bufferInfo.usage = VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
    if (vkCreateBuffer(m_Device, &bufferInfo, nullptr, &m_PlaceholderBuffer) != VK_SUCCESS)
        return false;
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(m_Device, m_PlaceholderBuffer, &requirements);
    // Device-local memory is enough, as the CPU never maps this buffer.
    m_PlaceholderBufferMemory = Allocate(requirements, false);
    if (m_PlaceholderBufferMemory == VK_NULL_HANDLE || vkBindBufferMemory(m_Device, m_PlaceholderBuffer, m_PlaceholderBufferMemory, 0) != VK_SUCCESS)
        return false;
    VkImageCreateInfo imageInfo = MTKVkStruct<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
    imageInfo.imageType = VK_IMAGE_TYPE_2D;
    imageInfo.format = VK_FORMAT_R8G8B8A8_UNORM;
    imageInfo.extent = {1, 1, 1};
    imageInfo.mipLevels = 1;
    imageInfo.arrayLayers = 1;
    imageInfo.samples = VK_SAMPLE_COUNT_1_BIT;
    imageInfo.tiling = VK_IMAGE_TILING_OPTIMAL;
    imageInfo.usage = VK_IMAGE_USAGE_SAMPLED_BIT;
    if (vkCreateImage(m_Device, &imageInfo, nullptr, &m_PlaceholderImage) != VK_SUCCESS)
        return false;
    vkGetImageMemoryRequirements(m_Device, m_PlaceholderImage, &requirements);
    m_PlaceholderImageMemory = Allocate(requirements, false);
    // Memory must be bound before the view is created; Vulkan does not allow a view of an image
    // without memory.
    if (m_PlaceholderImageMemory == VK_NULL_HANDLE || vkBindImageMemory(m_Device, m_PlaceholderImage, m_PlaceholderImageMemory, 0) != VK_SUCCESS)
        return false;
    VkImageViewCreateInfo viewInfo = MTKVkStruct<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    viewInfo.image = m_PlaceholderImage;
    viewInfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
    viewInfo.format = imageInfo.format;
    viewInfo.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    if (vkCreateImageView(m_Device, &viewInfo, nullptr, &m_PlaceholderView) != VK_SUCCESS)
        return false;
    // All other fields stay zero, which means nearest filtering, repeat addressing and no
    // anisotropy, so no optional feature is needed.
    VkSamplerCreateInfo samplerInfo = MTKVkStruct<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
    if (vkCreateSampler(m_Device, &samplerInfo, nullptr, &m_PlaceholderSampler) != VK_SUCCESS)
        return false;
    const VkImage image = m_PlaceholderImage;
    // A new image starts in the undefined layout and may not be sampled there. This moves it once
    // to the general layout, the one AppendPlaceholderWrites names in its image info. Nothing has
    // used the image before, so the barrier has no earlier access to wait for.
    return RunNow([image](VkCommandBuffer commands) {
        VkImageMemoryBarrier barrier = MTKVkStruct<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
        barrier.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
        barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
        barrier.newLayout = VK_IMAGE_LAYOUT_GENERAL;
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = image;
        barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0, nullptr, 0, nullptr, 1, &barrier);
    });
}

// Makes the staging buffer hold at least size bytes, keeping the present one if it is large
// enough. WithStaging calls this with m_StagingMutex held. Growing discards the old buffer and its
// contents.
bool MTKVulkan::EnsureStaging(size_t size)
{
    // The null check matters for size 0: before the first allocation 0 <= 0 holds, yet there is no
    // buffer to hand out.
    if (size <= m_StagingSize && m_Staging != VK_NULL_HANDLE)
        return true;
    ReleaseStaging();
    // Capacity starts at 64 KiB and doubles: 100000 bytes gives 131072. Slightly larger requests
    // then often fit without a new allocation. A request of 20 MiB gives 32 MiB, which is over the
    // kept limit, so WithStaging releases it after use.
    size_t rounded = 1u << 16;
    while (rounded < size)
        rounded *= 2;
    VkBufferCreateInfo info = MTKVkStruct<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    info.size = rounded;
    info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    if (vkCreateBuffer(m_Device, &info, nullptr, &m_Staging) != VK_SUCCESS)
    {
        m_Staging = VK_NULL_HANDLE;
        return false;
    }
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(m_Device, m_Staging, &requirements);
    // Host-visible memory is needed for the mapping below; being coherent, it needs no explicit
    // flush or invalidate calls.
    m_StagingMemory = Allocate(requirements, true);
    if (m_StagingMemory == VK_NULL_HANDLE || vkBindBufferMemory(m_Device, m_Staging, m_StagingMemory, 0) != VK_SUCCESS ||
        vkMapMemory(m_Device, m_StagingMemory, 0, VK_WHOLE_SIZE, 0, &m_StagingMapped) != VK_SUCCESS)
    {
        ReleaseStaging();
        return false;
    }
    // Set only once buffer, memory and mapping all exist, so a failed attempt leaves size 0 and
    // the next call tries again.
    m_StagingSize = rounded;
    return true;
}

// Works on a partly built or empty state too, as each handle is checked and then cleared. Freeing
// the memory also ends its mapping. The GPU must be done with the buffer before this runs.
void MTKVulkan::ReleaseStaging()
{
    if (m_Staging != VK_NULL_HANDLE)
        vkDestroyBuffer(m_Device, m_Staging, nullptr);
    if (m_StagingMemory != VK_NULL_HANDLE)
        vkFreeMemory(m_Device, m_StagingMemory, nullptr);
    m_Staging = VK_NULL_HANDLE;
    m_StagingMemory = VK_NULL_HANDLE;
    m_StagingMapped = nullptr;
    m_StagingSize = 0;
}

// The writes array needs room for 62 entries when written is 0. The two infos belong to the caller
// and must stay alive until vkUpdateDescriptorSets has read them, because the writes only point at
// them.
uint32_t MTKVulkan::AppendPlaceholderWrites(uint64_t written, VkDescriptorBufferInfo& bufferInfo, VkDescriptorImageInfo& imageInfo,
                                            VkWriteDescriptorSet* writes) const
{
    // The range covers the entire buffer, so a dynamic binding filled with it must be bound with
    // dynamic offset 0.
    bufferInfo = {m_PlaceholderBuffer, 0, VK_WHOLE_SIZE};
    imageInfo = {m_PlaceholderSampler, m_PlaceholderView, VK_IMAGE_LAYOUT_GENERAL};
    uint32_t count = 0;
    for (const Binding& binding : m_Bindings)
    {
        // With written = 0b101, bindings 0 and 2 are skipped and the first placeholder goes to
        // binding 1.
        if ((written & (uint64_t(1) << binding.binding)) != 0)
            continue;
        VkWriteDescriptorSet& write = writes[count++];
        // Zeroing leaves dstSet null, so the caller has to fill in the set for each returned
        // write.
        write = MTKVkStruct<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
        write.dstBinding = binding.binding;
        write.descriptorCount = 1;
        write.descriptorType = binding.type;
        if (binding.type == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC || binding.type == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER)
            write.pBufferInfo = &bufferInfo;
        else
            write.pImageInfo = &imageInfo;
    }
    return count;
}

// Each handle is checked because Init may have stopped anywhere. No other thread may still be
// using the object.
MTKVulkan::~MTKVulkan()
{
    if (m_Device != VK_NULL_HANDLE)
    {
        // Vulkan forbids destroying objects that pending work still uses, so the queue is drained
        // first.
        vkDeviceWaitIdle(m_Device);
        if (m_OneShotPool != VK_NULL_HANDLE)
            vkDestroyCommandPool(m_Device, m_OneShotPool, nullptr);
        ReleaseStaging();
        if (m_PlaceholderSampler != VK_NULL_HANDLE)
            vkDestroySampler(m_Device, m_PlaceholderSampler, nullptr);
        if (m_PlaceholderView != VK_NULL_HANDLE)
            vkDestroyImageView(m_Device, m_PlaceholderView, nullptr);
        if (m_PlaceholderImage != VK_NULL_HANDLE)
            vkDestroyImage(m_Device, m_PlaceholderImage, nullptr);
        if (m_PlaceholderImageMemory != VK_NULL_HANDLE)
            vkFreeMemory(m_Device, m_PlaceholderImageMemory, nullptr);
        if (m_PlaceholderBuffer != VK_NULL_HANDLE)
            vkDestroyBuffer(m_Device, m_PlaceholderBuffer, nullptr);
        if (m_PlaceholderBufferMemory != VK_NULL_HANDLE)
            vkFreeMemory(m_Device, m_PlaceholderBufferMemory, nullptr);
        if (m_PipelineLayout != VK_NULL_HANDLE)
            vkDestroyPipelineLayout(m_Device, m_PipelineLayout, nullptr);
        if (m_SetLayout != VK_NULL_HANDLE)
            vkDestroyDescriptorSetLayout(m_Device, m_SetLayout, nullptr);
        // The device goes after everything created from it, and the instance after both the device
        // and the messenger.
        vkDestroyDevice(m_Device, nullptr);
    }
    if (m_Messenger != VK_NULL_HANDLE)
    {
        auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(vkGetInstanceProcAddr(m_Instance, "vkDestroyDebugUtilsMessengerEXT"));
        if (destroy != nullptr)
            destroy(m_Instance, m_Messenger, nullptr);
    }
    if (m_Instance != VK_NULL_HANDLE)
        vkDestroyInstance(m_Instance, nullptr);
}

// A queue may not be used by two threads at once, hence the lock. It covers only the submit call,
// not the GPU work. With a null command buffer the submission is empty, and its fence signals once
// earlier work on the queue has finished.
VkResult MTKVulkan::Submit(VkCommandBuffer commands, VkFence fence)
{
    VkSubmitInfo submit = MTKVkStruct<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
    submit.commandBufferCount = commands != VK_NULL_HANDLE ? 1 : 0;
    submit.pCommandBuffers = &commands;
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    return vkQueueSubmit(m_Queue, 1, &submit, fence);
}

// On success this returns with m_OneShotMutex still locked, and EndOneShot unlocks it, so both
// must be called in pairs on the same thread. The lock spans recording because a command pool and
// its buffers may not be used by two threads at once. A function given to RunNow must therefore
// not call RunNow itself.
VkCommandBuffer MTKVulkan::BeginOneShot()
{
    m_OneShotMutex.lock();
    VkCommandBufferAllocateInfo allocateInfo = MTKVkStruct<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    allocateInfo.commandPool = m_OneShotPool;
    allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocateInfo.commandBufferCount = 1;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    if (vkAllocateCommandBuffers(m_Device, &allocateInfo, &commands) != VK_SUCCESS)
    {
        m_OneShotMutex.unlock();
        return VK_NULL_HANDLE;
    }
    VkCommandBufferBeginInfo begin = MTKVkStruct<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(commands, &begin);
    // Makes writes of work submitted earlier visible to the commands recorded next.
    FullBarrier(commands);
    return commands;
}

bool MTKVulkan::EndOneShot(VkCommandBuffer commands)
{
    // Does the same for work submitted later, so users of the result need no barrier of their own
    // against this one-shot.
    FullBarrier(commands);
    vkEndCommandBuffer(commands);
    VkFenceCreateInfo fenceInfo = MTKVkStruct<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    VkFence fence = VK_NULL_HANDLE;
    // Each step runs only if the one before succeeded: without a fence nothing is submitted, and
    // without a submission nothing is waited for, as that fence would never signal.
    bool ok = vkCreateFence(m_Device, &fenceInfo, nullptr, &fence) == VK_SUCCESS;
    ok = ok && Submit(commands, fence) == VK_SUCCESS;
    ok = ok && vkWaitForFences(m_Device, 1, &fence, VK_TRUE, UINT64_MAX) == VK_SUCCESS;
    if (fence != VK_NULL_HANDLE)
        vkDestroyFence(m_Device, fence, nullptr);
    vkFreeCommandBuffers(m_Device, m_OneShotPool, 1, &commands);
    // Released only after the command buffer is back in the pool, since freeing also uses the
    // pool. One-shots thus run one at a time, but other threads can still call Submit during the
    // wait.
    m_OneShotMutex.unlock();
    return ok;
}

// Each call makes a separate allocation of requirements.size bytes, which the caller binds at
// offset 0 and frees with vkFreeMemory.
VkDeviceMemory MTKVulkan::Allocate(const VkMemoryRequirements& requirements, bool hostVisible)
{
    const VkMemoryPropertyFlags wanted =
        hostVisible ? (VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT) : VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    for (uint32_t i = 0; i < m_Memory.memoryTypeCount; ++i)
    {
        // Bit i of memoryTypeBits permits memory type i: 0b101 permits types 0 and 2. The type
        // must also have every wanted property, so for host-visible memory, visible without
        // coherent is passed over.
        if ((requirements.memoryTypeBits & (1u << i)) == 0 || (m_Memory.memoryTypes[i].propertyFlags & wanted) != wanted)
            continue;
        VkMemoryAllocateInfo allocateInfo = MTKVkStruct<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
        allocateInfo.allocationSize = requirements.size;
        allocateInfo.memoryTypeIndex = i;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        // If this type's heap is full, the loop tries the next matching type before giving up.
        if (vkAllocateMemory(m_Device, &allocateInfo, nullptr, &memory) == VK_SUCCESS)
            return memory;
    }
    return VK_NULL_HANDLE;
}

void MTKVulkan::FullBarrier(VkCommandBuffer commands)
{
    VkMemoryBarrier barrier = MTKVkStruct<VkMemoryBarrier>(VK_STRUCTURE_TYPE_MEMORY_BARRIER);
    // Only earlier writes need to be made visible; for earlier reads, the ordering of the stages
    // is enough to keep later writes behind them.
    barrier.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1, &barrier, 0, nullptr, 0,
                         nullptr);
}
