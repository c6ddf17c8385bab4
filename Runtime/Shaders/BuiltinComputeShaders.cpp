/*
 * Turns a row of the built-in table into a working ComputeShader and caches it. A find looks the
 * name up in kKernels, then among the shaders already made, and only then has the device create a
 * program and a constant buffer, around which it fills one variant and one kernel state. The
 * address of the table row is the cache key. The list of made shaders owns them and keeps each
 * constant buffer's device id, which the release needs to undo the work.
 */
#include "Runtime/Shaders/BuiltinComputeShaders.h"
#include <cstring>
#include "Platform/MetalKit/MTKShaderTable.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/Shaders/BuiltinComputeKernelTexts.h"
#include "Runtime/Shaders/ComputeShader.h"

namespace
{
// A built-in: one kernel writing one texture, with one constant block of one vector at its start.
struct BuiltinKernel
{
    const char* name;
    const BuiltinComputeKernelText& text;
    int32_t groupSize[3];  // the text's local size: the Metal device checks a blob's against its kernel's
    const char* constantBlock;
    const char* vectorParam;
    const char* writtenTexture;
};

// The rows must keep their addresses, since MadeShader points at them. Names must differ: the
// lookup runs to the end of the table, so the last match would win.
const BuiltinKernel kKernels[] = {
    {"Gradient", kBuiltinKernel_Gradient, {8, 8, 1}, "Params", "_Tint", "_Result"},
};

// One vector of four 4-byte components: 4 x 4 = 16.
constexpr uint32_t kConstantBlockBytes = 16;

struct MadeShader
{
    const BuiltinKernel* kernel;
    ComputeShader* shader;
    // Kept beside the shader because ComputeShader offers no getter for its device buffer ids.
    int32_t constantBufferID;
};

dynamic_array<MadeShader>& MadeShaders()
{
    static dynamic_array<MadeShader> s_Made(kMemShader);
    return s_Made;
}

// What the device's CreateComputeProgram takes: the GLSL ES text, or on Metal the Metal text (its SPIR-V put into
// the layer's program table first) followed by the thread-group size as three little-endian int32.
void Append(dynamic_array<uint8_t>& blob, const char* text, size_t length)
{
    const size_t at = blob.size();
    blob.resize_uninitialized(at + length);
    std::memcpy(blob.data() + at, text, length);
}

dynamic_array<uint8_t> ProgramBlob(const BuiltinKernel& kernel, int renderer)
{
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    if (renderer != kRendererMetal)
    {
        Append(blob, kernel.text.glsl, kernel.text.glslLength);
        return blob;
    }
    MTKShaderFunctionCode code;
    code.name = "computeMain";
    code.type = kMTKFunctionTypeKernel;
    code.entryPoint = "main";
    code.spirv.assign(kernel.text.spirv, kernel.text.spirv + kernel.text.spirvWords);
    MTKShaderTable::Register(kernel.text.metal, kernel.text.metalLength, {code});
    Append(blob, kernel.text.metal, kernel.text.metalLength);
    // {8, 8, 1} becomes the twelve bytes 8 0 0 0, 8 0 0 0, 1 0 0 0. Shifting the unsigned value
    // gives this order on a machine of either byte order.
    for (int32_t size : kernel.groupSize)
        for (int b = 0; b < 4; ++b)
            blob.push_back(uint8_t(uint32_t(size) >> (8 * b)));
    return blob;
}

ComputeShader* Make(const BuiltinKernel& kernel, int32_t& constantBufferID)
{
    GfxDevice& device = GetGfxDevice();
    const dynamic_array<uint8_t> blob = ProgramBlob(kernel, device.GetRenderer());
    GpuComputeProgram* program = device.CreateComputeProgram(blob.data(), blob.size());
    // Nothing else has been created at this point, so a plain return leaves nothing to undo.
    if (program == nullptr)
    {
        VELMO_LOG_ERROR_FORMAT("Built-in compute shader \"%s\": the device could not make its program", kernel.name);
        return nullptr;
    }
    ComputeShader* shader = VELMO_NEW(ComputeShader, kMemShader)();
    // On a new shader this appends the variant, tagged with the device's renderer and, on OpenGL,
    // its feature level, so the later lookups on the same device find this one again.
    ComputeShaderVariant& variant = shader->FindVariant(kComputeCurrentRenderer, 0);
    variant.kernels.resize_initialized(1, ComputeShaderKernel());
    variant.kernels[0].randomWrites.push_back(ShaderPropertyIdForName(kernel.writtenTexture));
    ComputeShaderCB block;
    block.nameID = ShaderPropertyIdForName(kernel.constantBlock);
    block.byteSize = int32_t(kConstantBlockBytes);
    // Offset 0, no array, 1 row and 4 columns: ParamByteSize makes that 4 * 4 = 16 bytes, exactly
    // the block.
    block.params.push_back(ComputeShaderParam{ShaderPropertyIdForName(kernel.vectorParam), 0, 0, 0, 1, 4});
    variant.constantBuffers.push_back(block);
    shader->GetKernels().resize_initialized(1, ComputeKernelState());
    ComputeKernelState& state = shader->GetKernels()[0];
    state.program = program;
    // The block at binding (buffer index) 0 and the texture at image unit (texture index) 0 on either device.
    state.constantBufferBindings[0] = 0;
    state.randomWriteBindings[0] = kComputeBindingTexture;
    state.randomWriteCounters[0] = kComputeNoCounter;
    const uint32_t sizes[1] = {kConstantBlockBytes};
    int32_t ids[1] = {0};
    device.CreateComputeConstantBuffers(1, sizes, ids);
    // Has to come after the block is added to the variant, because the storage is sized from the
    // variant's list.
    shader->LayOutConstantBuffers(ids);
    constantBufferID = ids[0];
    return shader;
}
}  // namespace

ComputeShader* FindBuiltinComputeShader(const char* name)
{
    const BuiltinKernel* kernel = nullptr;
    for (const BuiltinKernel& candidate : kKernels)
        if (name != nullptr && std::strcmp(candidate.name, name) == 0)
            kernel = &candidate;
    if (kernel == nullptr)
    {
        VELMO_LOG_ERROR_FORMAT("No built-in compute shader is named \"%s\"", name != nullptr ? name : "");
        return nullptr;
    }
    // Looked up before the device is checked, so a shader made earlier is returned without asking
    // for the capability again.
    for (const MadeShader& made : MadeShaders())
        if (made.kernel == kernel)
            return made.shader;
    if (!HasGfxDevice() || (GraphicsCapsInstance().shaderCaps & kShaderCapsCompute) == 0)
    {
        VELMO_LOG_ERROR_FORMAT("Built-in compute shader \"%s\": Platform does not support compute shaders", kernel->name);
        return nullptr;
    }
    int32_t constantBufferID = 0;
    ComputeShader* shader = Make(*kernel, constantBufferID);
    // A failed make is not remembered: the next find of the name tries again.
    if (shader != nullptr)
        MadeShaders().push_back(MadeShader{kernel, shader, constantBufferID});
    return shader;
}

void ReleaseBuiltinComputeShaders()
{
    for (MadeShader& made : MadeShaders())
    {
        // With the device already gone, only the ComputeShader objects are freed.
        if (HasGfxDevice())
        {
            GfxDevice& device = GetGfxDevice();
            // The kernel states hold plain program pointers that ComputeShader does not destroy
            // itself, so this must run before the delete below.
            for (ComputeKernelState& state : made.shader->GetKernels())
                device.DestroyComputeProgram(state.program);
            device.DestroyComputeConstantBuffers(1, &made.constantBufferID);
        }
        VELMO_DELETE(made.shader, kMemShader);
    }
    MadeShaders().clear();
}
