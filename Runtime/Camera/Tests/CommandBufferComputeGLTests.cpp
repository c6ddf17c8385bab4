// On Mesa: a command buffer's compute records set a compute shader's uniform and output buffer and
// dispatch its kernel, and the buffer reads back what the kernel wrote.
#include <cstring>
#include "Runtime/Camera/ComputeCommandHooks.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/Shaders/ComputeShader.h"

namespace
{
// Each group runs four invocations along x, and each writes three times its global index plus the
// uniform, so every slot has a value of its own and a missed or misplaced write shows.
const char* const kKernel =
    "#version 310 es\nlayout(local_size_x = 4) in;\nlayout(std430, binding = 0) buffer Out { uint values[]; };\nuniform vec4 _Add;\n"
    "void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * 3u + uint(_Add.x); }\n";

// Adds nothing to the device fixture but a suite name of its own.
class CommandBufferComputeGLTest : public GfxDeviceGLESTest
{
};
}  // namespace

TEST_F(CommandBufferComputeGLTest, ADispatchFromACommandBufferWritesTheBuffer)
{
    ASSERT_NE(GraphicsCapsInstance().shaderCaps & kShaderCapsCompute, 0u);
    ShaderPropertyNames::Initialize();
    GpuComputeProgram* program = device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(kKernel), std::strlen(kKernel));
    ASSERT_NE(program, nullptr);

    // The shader as a loader would make it: the kernel's storage block as a random-write buffer, its
    // loose uniform, no constant buffers.
    ComputeKernelResources resources;
    ComputeBlockUniformLists blocks(kMemTempAlloc);
    dynamic_array<ComputeUniform> uniforms(kMemTempAlloc);
    device->ResolveComputeResources(program, resources, blocks, uniforms, false);
    ASSERT_EQ(resources.buffers.size(), 1u);
    ComputeShader shader;
    ComputeShaderVariant& variant = shader.FindVariant(kComputeCurrentRenderer, 0);
    variant.kernels.resize_initialized(1, ComputeShaderKernel());
    variant.kernels[0].randomWrites.push_back(resources.buffers[0].nameID);
    shader.GetKernels().resize_initialized(1, ComputeKernelState());
    ComputeKernelState& kernel = shader.GetKernels()[0];
    kernel.program = program;
    // Bindings and counters are matched by index with the variant's randomWrites: entry 0 of each
    // describes the same buffer.
    kernel.randomWriteBindings[0] = resources.buffers[0].binding;
    kernel.randomWriteCounters[0] = kComputeNoCounter;
    for (const ComputeUniform& uniform : uniforms)
        kernel.uniforms.push_back(uniform);
    shader.LayOutConstantBuffers();

    GfxBufferDesc desc;
    // 64 bytes hold 16 uints, one for each invocation: 4 groups of 4.
    desc.size = 64;
    desc.target = 0x4;
    // The record refers to the buffer by this number, not by its pointer, so the ID has to be in
    // the description before the buffer is made.
    desc.computeID = uint32_t(device->CreateComputeBufferID());
    GfxBuffer* buffer = device->CreateBuffer(desc, nullptr, 0);

    // The hooks must be in place when the buffer executes, not just when it is recorded: without
    // them the walk logs compute records and skips them.
    InstallComputeCommandHooks();
    RenderingCommandBuffer* commands = RenderingCommandBuffer::Create("compute");
    const float add[4] = {5, 0, 0, 0};
    commands->SetComputeParam(&shader, ShaderPropertyIdForName("_Add"), add, sizeof(add));
    commands->SetComputeBufferParam(&shader, 0, ShaderPropertyIdForName("Out"), int32_t(desc.computeID));
    commands->DispatchCompute(&shader, 0, 4, 1, 1);
    PassShaderState passState;
    // Only here do the parameters and the dispatch take effect, so the shader, program and buffer
    // have to live until this point.
    commands->Execute(passState);
    commands->Release();
    UninstallComputeCommandHooks();

    uint32_t values[16] = {};
    device->GetComputeBufferData(int32_t(desc.computeID), values, sizeof(values), 0);
    // Slot 2, for example, must hold 2 * 3 + 5 = 11.
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(values[i], i * 3 + 5) << i;
    device->DestroyComputeProgram(program);
    device->DeleteBuffer(buffer);
    ShaderPropertyNames::Cleanup();
}
