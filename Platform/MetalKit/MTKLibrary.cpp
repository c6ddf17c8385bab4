/*
 * Turns a program text into functions by looking it up in the shader table, not by compiling it.
 * Each function found is checked, made into a Vulkan shader module and wrapped in an object that
 * owns the module. Creation is all or nothing: one bad function releases the library along with
 * the functions already added.
 */
#include "Platform/MetalKit/MTKLibrary.h"
#include <cstring>
#include "Platform/MetalKit/MTKDevice.h"
#include "Platform/MetalKit/MTKError.h"
#include "Platform/MetalKit/MTKVulkan.h"

namespace
{
const uint32_t kSpirvMagic = 0x07230203u;
}

MTKFunction::MTKFunction(MTKDevice* device, const MTKShaderFunctionCode& code, VkShaderModule module, uint32_t textureMask)
    : MTKObject(kMTKKindFunction), m_Device(device), m_Code(code), m_Module(module), m_TextureMask(textureMask)
{
    // Keeps the device alive for the module's destruction, even if the function outlives its
    // library.
    device->retain();
}

MTKFunction::~MTKFunction()
{
    vkDestroyShaderModule(m_Device->vulkan().Device(), m_Module, nullptr);
    m_Device->release();
}

MTKLibrary::MTKLibrary(MTKDevice* device) : MTKObject(kMTKKindLibrary), m_Device(device)
{
    device->retain();
}

MTKLibrary::~MTKLibrary()
{
    for (MTKFunction* function : m_Functions)
        function->release();
    m_Device->release();
}

MTKLibrary* MTKLibrary::Create(MTKDevice* device, const char* source, MTKError** error)
{
    // A null source counts as length 0 and fails like an empty one.
    const size_t length = source != nullptr ? strlen(source) : 0;
    std::vector<MTKShaderFunctionCode> functions;
    if (length == 0 || !MTKShaderTable::Find(source, length, functions))
    {
        MTKError::Set(error, "Compilation failed", length == 0 ? "empty program text" : "program text not in the bundle's program table");
        return nullptr;
    }
    MTKLibrary* library = new MTKLibrary(device);
    for (const MTKShaderFunctionCode& code : functions)
    {
        // A SPIR-V header is five words starting with the magic number. Words in the wrong byte
        // order fail here too.
        if (code.spirv.size() < 5 || code.spirv[0] != kSpirvMagic)
        {
            MTKError::Set(error, "Compilation failed", "function " + code.name + " has no SPIR-V");
            library->release();
            return nullptr;
        }
        // Textures are bound from 32 (fragment) and 48 (vertex) in the module.
        uint32_t textureMask = 0;
        // Bit i stands for binding 32 + i, so vertex texture 2 at binding 50 sets bit 18.
        MTKSpirvBindingMask(code.spirv, kMTKFragmentTextureBinding, textureMask);
        VkShaderModuleCreateInfo info = MTKVkStruct<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
        // Vulkan wants bytes, while the vector counts 32-bit words.
        info.codeSize = code.spirv.size() * sizeof(uint32_t);
        info.pCode = code.spirv.data();
        VkShaderModule module = VK_NULL_HANDLE;
        if (vkCreateShaderModule(device->vulkan().Device(), &info, nullptr, &module) != VK_SUCCESS)
        {
            MTKError::Set(error, "Compilation failed", "function " + code.name + " was refused by the device");
            library->release();
            return nullptr;
        }
        // The list keeps the new function's initial reference, which the library's destructor
        // releases.
        library->m_Functions.push_back(new MTKFunction(device, code, module, textureMask));
    }
    return library;
}

MTKFunction* MTKLibrary::newFunctionWithName(const char* name) const
{
    // A null name matches nothing. The match is retained, so the caller's reference is separate
    // from the library's.
    for (MTKFunction* function : m_Functions)
        if (name != nullptr && function->m_Code.name == name)
            return static_cast<MTKFunction*>(function->retain());
    return nullptr;
}

std::vector<std::string> MTKLibrary::functionNames() const
{
    std::vector<std::string> names;
    for (const MTKFunction* function : m_Functions)
        names.push_back(function->name());
    return names;
}
