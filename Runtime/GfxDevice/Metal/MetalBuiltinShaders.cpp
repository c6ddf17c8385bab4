/*
 * Hands the embedded clear and blit shaders to the layer's shader table, pairing each Metal text
 * with its SPIR-V words. This has to run before a library is made from one of these texts.
 */
#include "Runtime/GfxDevice/Metal/MetalBuiltinShaders.h"
#include "Platform/MetalKit/MTKShaderTable.h"

namespace
{
void RegisterOne(const MetalBuiltinShader& shader, const char* function, MTKFunctionType type)
{
    MTKShaderFunctionCode code;
    code.name = function;
    code.type = type;
    // The SPIR-V entry point is "main" for each shader, whatever its Metal function is called.
    code.entryPoint = "main";
    code.spirv.assign(shader.spirv, shader.spirv + shader.spirvWords);
    MTKShaderTable::Register(shader.text, shader.textLength, {code});
}
}  // namespace

void RegisterMetalBuiltinShaders()
{
    RegisterOne(kMetalBuiltin_clear_vert, "mtlClearVertexShader", kMTKFunctionTypeVertex);
    RegisterOne(kMetalBuiltin_clear_frag, "mtlClearFragmentShader", kMTKFunctionTypeFragment);
    RegisterOne(kMetalBuiltin_blit_vert, "vprog", kMTKFunctionTypeVertex);
    RegisterOne(kMetalBuiltin_blit_frag, "fshader", kMTKFunctionTypeFragment);
}
