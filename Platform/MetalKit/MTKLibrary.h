// A library of functions made from a registered Metal text, and its functions (each holds a Vulkan shader
// module made from the function's SPIR-V).
#pragma once
#include <vulkan/vulkan.h>
#include <string>
#include <vector>
#include "Platform/MetalKit/MTKObject.h"
#include "Platform/MetalKit/MTKShaderTable.h"

class MTKDevice;
class MTKError;

class MTKFunction : public MTKObject
{
public:
    const char* name() const { return m_Code.name.c_str(); }
    MTKFunctionType functionType() const { return m_Code.type; }
    const MTKShaderFunctionCode& code() const { return m_Code; }
    VkShaderModule module() const { return m_Module; }
    // The textures the function samples: bit i is fragment texture index i, bit 16 + i vertex texture index i.
    uint32_t textureMask() const { return m_TextureMask; }
    MTKDevice* device() const { return m_Device; }

private:
    friend class MTKLibrary;
    MTKFunction(MTKDevice* device, const MTKShaderFunctionCode& code, VkShaderModule module, uint32_t textureMask);
    ~MTKFunction() override;

    MTKDevice* m_Device;
    MTKShaderFunctionCode m_Code;
    VkShaderModule m_Module;
    uint32_t m_TextureMask;
};

class MTKLibrary : public MTKObject
{
public:
    // Null with *error set when the text is not registered or a function's SPIR-V is refused.
    static MTKLibrary* Create(MTKDevice* device, const char* source, MTKError** error);

    // A new function (owned by the caller), or null when the library has none of that name.
    MTKFunction* newFunctionWithName(const char* name) const;
    std::vector<std::string> functionNames() const;

private:
    explicit MTKLibrary(MTKDevice* device);
    ~MTKLibrary() override;

    MTKDevice* m_Device;
    std::vector<MTKFunction*> m_Functions;
};
