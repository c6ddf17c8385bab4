#include "Platform/MetalKit/MTKVulkan.h"
#include <cstdlib>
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
    if ((severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) != 0)
        MTKReportValidationError("Vulkan: %s", data->pMessage != nullptr ? data->pMessage : "");
    return VK_FALSE;
}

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

bool DeviceHasExtension(VkPhysicalDevice device, const char* name)
{
    uint32_t count = 0;
    vkEnumerateDeviceExtensionProperties(device, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateDeviceExtensionProperties(device, nullptr, &count, extensions.data());
    for (const VkExtensionProperties& extension : extensions)
        if (strcmp(extension.extensionName, name) == 0)
            return true;
    return false;
}
}

MTKVulkan* MTKVulkan::Create()
{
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
    app.apiVersion = VK_API_VERSION_1_3;
    const char* validationLayer = "VK_LAYER_KHRONOS_validation";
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
        auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(vkGetInstanceProcAddr(m_Instance, "vkCreateDebugUtilsMessengerEXT"));
        if (create != nullptr)
            create(m_Instance, &messengerInfo, nullptr, &m_Messenger);
    }

    uint32_t count = 0;
    vkEnumeratePhysicalDevices(m_Instance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    vkEnumeratePhysicalDevices(m_Instance, &count, devices.data());
    for (VkPhysicalDevice candidate : devices)
    {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(candidate, &properties);
        if (properties.apiVersion < VK_API_VERSION_1_3 || !DeviceHasExtension(candidate, VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME))
            continue;
        uint32_t familyCount = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(candidate, &familyCount, nullptr);
        std::vector<VkQueueFamilyProperties> families(familyCount);
        vkGetPhysicalDeviceQueueFamilyProperties(candidate, &familyCount, families.data());
        for (uint32_t i = 0; i < familyCount; ++i)
        {
            if ((families[i].queueFlags & (VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT)) == (VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT))
            {
                m_Physical = candidate;
                m_QueueFamily = i;
                m_Properties = properties;
                break;
            }
        }
        if (m_Physical != VK_NULL_HANDLE)
            break;
    }
    if (m_Physical == VK_NULL_HANDLE)
    {
        ConsolePrintf("MetalKit: no Vulkan 1.3 device with push descriptors\n");
        return false;
    }
    vkGetPhysicalDeviceMemoryProperties(m_Physical, &m_Memory);

    const float priority = 1.0f;
    VkDeviceQueueCreateInfo queueInfo = MTKVkStruct<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
    queueInfo.queueFamilyIndex = m_QueueFamily;
    queueInfo.queueCount = 1;
    queueInfo.pQueuePriorities = &priority;
    VkPhysicalDeviceVulkan13Features features13 = MTKVkStruct<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
    features13.dynamicRendering = VK_TRUE;
    features13.synchronization2 = VK_TRUE;
    VkPhysicalDeviceFeatures2 features = MTKVkStruct<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2);
    features.pNext = &features13;
    VkPhysicalDeviceFeatures supported;
    vkGetPhysicalDeviceFeatures(m_Physical, &supported);
    features.features.fillModeNonSolid = supported.fillModeNonSolid;
    features.features.independentBlend = supported.independentBlend;
    const char* extensions[] = {VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME};
    VkDeviceCreateInfo deviceInfo = MTKVkStruct<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO);
    deviceInfo.pNext = &features;
    deviceInfo.queueCreateInfoCount = 1;
    deviceInfo.pQueueCreateInfos = &queueInfo;
    deviceInfo.enabledExtensionCount = 1;
    deviceInfo.ppEnabledExtensionNames = extensions;
    if (vkCreateDevice(m_Physical, &deviceInfo, nullptr, &m_Device) != VK_SUCCESS)
    {
        ConsolePrintf("MetalKit: the Vulkan device could not be created\n");
        return false;
    }
    vkGetDeviceQueue(m_Device, m_QueueFamily, 0, &m_Queue);
    m_PushDescriptorSet = reinterpret_cast<PFN_vkCmdPushDescriptorSetKHR>(vkGetDeviceProcAddr(m_Device, "vkCmdPushDescriptorSetKHR"));

    VkPhysicalDevicePushDescriptorPropertiesKHR push = MTKVkStruct<VkPhysicalDevicePushDescriptorPropertiesKHR>(
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PUSH_DESCRIPTOR_PROPERTIES_KHR);
    VkPhysicalDeviceProperties2 properties2 = MTKVkStruct<VkPhysicalDeviceProperties2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2);
    properties2.pNext = &push;
    vkGetPhysicalDeviceProperties2(m_Physical, &properties2);
    if (push.maxPushDescriptors < 2 * kMTKStageBindingCount || m_Properties.limits.maxPerStageDescriptorUniformBuffers < kMTKStageBindingCount)
    {
        ConsolePrintf("MetalKit: the Vulkan device pushes %u descriptors and binds %u uniform buffers per stage, too few\n", push.maxPushDescriptors,
                      m_Properties.limits.maxPerStageDescriptorUniformBuffers);
        return false;
    }
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    for (uint32_t stage = 0; stage < 2; ++stage)
    {
        for (uint32_t i = 0; i < kMTKStageBindingCount; ++i)
        {
            VkDescriptorSetLayoutBinding binding{};
            binding.binding = stage * kMTKFragmentBindingBase + i;
            binding.descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
            binding.descriptorCount = 1;
            binding.stageFlags = stage == 0 ? VK_SHADER_STAGE_VERTEX_BIT : VK_SHADER_STAGE_FRAGMENT_BIT;
            bindings.push_back(binding);
        }
    }
    VkDescriptorSetLayoutCreateInfo setInfo = MTKVkStruct<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    setInfo.flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_PUSH_DESCRIPTOR_BIT_KHR;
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
    poolInfo.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    poolInfo.queueFamilyIndex = m_QueueFamily;
    return vkCreateCommandPool(m_Device, &poolInfo, nullptr, &m_OneShotPool) == VK_SUCCESS;
}

MTKVulkan::~MTKVulkan()
{
    if (m_Device != VK_NULL_HANDLE)
    {
        vkDeviceWaitIdle(m_Device);
        if (m_OneShotPool != VK_NULL_HANDLE)
            vkDestroyCommandPool(m_Device, m_OneShotPool, nullptr);
        if (m_PipelineLayout != VK_NULL_HANDLE)
            vkDestroyPipelineLayout(m_Device, m_PipelineLayout, nullptr);
        if (m_SetLayout != VK_NULL_HANDLE)
            vkDestroyDescriptorSetLayout(m_Device, m_SetLayout, nullptr);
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

VkResult MTKVulkan::Submit(VkCommandBuffer commands, VkFence fence)
{
    VkSubmitInfo submit = MTKVkStruct<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
    submit.commandBufferCount = commands != VK_NULL_HANDLE ? 1 : 0;
    submit.pCommandBuffers = &commands;
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    return vkQueueSubmit(m_Queue, 1, &submit, fence);
}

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
    FullBarrier(commands);
    return commands;
}

bool MTKVulkan::EndOneShot(VkCommandBuffer commands)
{
    FullBarrier(commands);
    vkEndCommandBuffer(commands);
    VkFenceCreateInfo fenceInfo = MTKVkStruct<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    VkFence fence = VK_NULL_HANDLE;
    bool ok = vkCreateFence(m_Device, &fenceInfo, nullptr, &fence) == VK_SUCCESS;
    ok = ok && Submit(commands, fence) == VK_SUCCESS;
    ok = ok && vkWaitForFences(m_Device, 1, &fence, VK_TRUE, UINT64_MAX) == VK_SUCCESS;
    if (fence != VK_NULL_HANDLE)
        vkDestroyFence(m_Device, fence, nullptr);
    vkFreeCommandBuffers(m_Device, m_OneShotPool, 1, &commands);
    m_OneShotMutex.unlock();
    return ok;
}

VkDeviceMemory MTKVulkan::Allocate(const VkMemoryRequirements& requirements, bool hostVisible)
{
    const VkMemoryPropertyFlags wanted =
        hostVisible ? (VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT) : VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    for (uint32_t i = 0; i < m_Memory.memoryTypeCount; ++i)
    {
        if ((requirements.memoryTypeBits & (1u << i)) == 0 || (m_Memory.memoryTypes[i].propertyFlags & wanted) != wanted)
            continue;
        VkMemoryAllocateInfo allocateInfo = MTKVkStruct<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
        allocateInfo.allocationSize = requirements.size;
        allocateInfo.memoryTypeIndex = i;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        if (vkAllocateMemory(m_Device, &allocateInfo, nullptr, &memory) == VK_SUCCESS)
            return memory;
    }
    return VK_NULL_HANDLE;
}

void MTKVulkan::FullBarrier(VkCommandBuffer commands)
{
    VkMemoryBarrier barrier = MTKVkStruct<VkMemoryBarrier>(VK_STRUCTURE_TYPE_MEMORY_BARRIER);
    barrier.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 1, &barrier, 0, nullptr, 0,
                         nullptr);
}
