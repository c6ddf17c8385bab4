// The engine's built-in compute shaders on the recording device: the program each renderer is given (OpenGL ES the
// GLSL ES text, Metal its Metal text, registered with its SPIR-V, and the thread-group size), the kernel's bindings a
// command buffer's parameters and dispatch reach, one shader per name until released, and the refusals.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Platform/MetalKit/MTKShaderTable.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Shaders/BuiltinComputeShaders.h"
#include "Runtime/Shaders/ComputeShader.h"

namespace
{
// The device records instead of drawing: program bytes go to blobs, and later work goes to calls
// as text in the order it arrives, so one vector comparison checks both values and order. Creating
// a program adds nothing to calls, which is why the expected list starts with the constant buffer.
class KernelDevice : public RecordingGfxDevice
{
public:
    GpuComputeProgram* CreateComputeProgram(const uint8_t* blob, size_t size) override
    {
        blobs.emplace_back(blob, blob + size);
        // The handle is just a distinct non-null address that this device never reads through. The
        // blob is stored first, so the first program gets programs[1], the fourth programs[0], and
        // a refused one still leaves its bytes in blobs.
        return refuse ? nullptr : reinterpret_cast<GpuComputeProgram*>(&programs[blobs.size() % 4]);
    }
    void DestroyComputeProgram(GpuComputeProgram*& program) override
    {
        calls.push_back("destroy program");
        program = nullptr;
    }
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, int32_t* ids) override
    {
        for (int i = 0; i < count; ++i)
        {
            calls.push_back("constant buffer " + std::to_string(sizes[i]));
            // Ids restart at 700 on each call, so they are unique only within one call; a single
            // buffer is always 700.
            ids[i] = 700 + i;
        }
    }
    void DestroyComputeConstantBuffers(int count, int32_t* ids) override
    {
        for (int i = 0; i < count; ++i)
        {
            calls.push_back("destroy constant buffer " + std::to_string(ids[i]));
            ids[i] = 0;
        }
    }
    void UpdateComputeConstantBuffers(int count, const int32_t* ids, uint32_t dirtyMask, const uint8_t* data, const uint32_t* sizes, const uint32_t*,
                                      const int32_t* bindings) override
    {
        float tint[4] = {};
        // Reads 16 bytes from the start of the data, so the first constant buffer must hold at
        // least a four-float vector there.
        std::memcpy(tint, data, sizeof(tint));
        // Only the first buffer is described. The third tint component is logged as a whole number
        // of hundredths: 0.25 is exact in binary, so it gives 25 with no rounding loss.
        calls.push_back("constants " + std::to_string(count) + " id " + std::to_string(ids[0]) + " dirty " + std::to_string(dirtyMask) + " size " +
                        std::to_string(sizes[0]) + " at " + std::to_string(bindings[0]) + " tint " + std::to_string(int(tint[2] * 100)));
    }
    void UpdateComputeResources(const ComputeResourceBindings& r) override
    {
        // Entry 0 is read whatever the count, so the dispatched kernel must bind a random-write
        // texture. The unsigned cast prints a word with only its top bit set as 2147483648 rather
        // than as a negative number.
        calls.push_back("random writes " + std::to_string(r.randomWriteCount) + " texture " + std::to_string(r.randomWriteTextureIDs[0]) + " word " +
                        std::to_string(uint32_t(r.randomWriteBindings[0])));
    }
    void DispatchComputeProgram(GpuComputeProgram*, int x, int y, int z) override
    {
        calls.push_back("dispatch " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z));
    }
    std::vector<std::vector<uint8_t>> blobs;
    std::vector<std::string> calls;
    bool refuse = false;
    int programs[4] = {};
};

class BuiltinComputeShaders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        GraphicsCapsInstance().shaderCaps |= kShaderCapsCompute;
        GraphicsCapsInstance().gles.featureLevel = 4;
        ShaderPropertyNames::Initialize();
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // Releasing calls back into the device to destroy programs and buffers, so it has to
        // happen while this device is still current.
        ReleaseBuiltinComputeShaders();
        SetGfxDevice(nullptr);
        ShaderPropertyNames::Cleanup();
        ResetGraphicsCaps();
    }
    KernelDevice device;
};

TEST_F(BuiltinComputeShaders, EachRendererGetsItsProgramAndTheCommandsReachTheKernelsBindings)
{
    for (const int renderer : {int(kRendererOpenGLES3), int(kRendererMetal)})
    {
        SCOPED_TRACE(renderer);
        device.SetRenderer(renderer);
        // The previous renderer's blob and release calls would otherwise count towards this pass.
        device.blobs.clear();
        device.calls.clear();
        ComputeShader* shader = FindBuiltinComputeShader("Gradient");
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(FindBuiltinComputeShader("Gradient"), shader) << "one shader a name";
        // Checked after both lookups, so it also proves that the second one made no new program.
        ASSERT_EQ(device.blobs.size(), 1u);
        const std::string blob(device.blobs[0].begin(), device.blobs[0].end());
        if (renderer == kRendererMetal)
        {
            // The Metal text (its kernel "computeMain"), then 8, 8, 1 as little-endian int32; the text's SPIR-V is in
            // the layer's table.
            ASSERT_GT(blob.size(), 12u);
            // The length is passed because the literal contains zero bytes; without it the string
            // would end after the first 8.
            EXPECT_EQ(blob.substr(blob.size() - 12), std::string("\x08\0\0\0\x08\0\0\0\x01\0\0\0", 12));
            const std::string text = blob.substr(0, blob.size() - 12);
            EXPECT_NE(text.find("kernel void computeMain"), std::string::npos) << text;
            std::vector<MTKShaderFunctionCode> functions;
            ASSERT_TRUE(MTKShaderTable::Find(text.data(), text.size(), functions));
            ASSERT_EQ(functions.size(), 1u);
            EXPECT_EQ(functions[0].type, kMTKFunctionTypeKernel);
            EXPECT_EQ(functions[0].name, "computeMain");
        }
        else
            EXPECT_EQ(blob.rfind("#version 310 es\n", 0), 0u) << blob;
        const float tint[4] = {1, 1, 0.25f, 1};
        EXPECT_TRUE(shader->SetValueParam(ShaderPropertyIdForName("_Tint"), 16, tint));
        EXPECT_TRUE(shader->SetTextureParam(0, ShaderPropertyIdForName("_Result"), 41, 2));
        EXPECT_TRUE(shader->Dispatch(0, 4, 4, 1));
        // The buffer is made during the lookup and the rest comes from the dispatch. Setting the
        // tint gives dirty mask 1, and the group counts arrive unscaled: 4,4,1 groups of 8,8,1
        // cover 32 by 32 invocations.
        const std::vector<std::string> expected = {"constant buffer 16", "constants 1 id 700 dirty 1 size 16 at 0 tint 25",
                                                   "random writes 1 texture 41 word 2147483648", "dispatch 4,4,1"};
        EXPECT_EQ(device.calls, expected);
        device.calls.clear();
        // Lookups return the shader already made for a name, so without this release the next
        // renderer would get this one's program.
        ReleaseBuiltinComputeShaders();
        EXPECT_EQ(device.calls, (std::vector<std::string>{"destroy program", "destroy constant buffer 700"}));
    }
}

TEST_F(BuiltinComputeShaders, AnUnknownNameADeviceWithoutComputeOrARefusedProgramGiveNullAndAnError)
{
    device.SetRenderer(kRendererOpenGLES3);
    {
        LogRecorder log;
        EXPECT_EQ(FindBuiltinComputeShader("Gradients"), nullptr);
        EXPECT_TRUE(log.Contains("No built-in compute shader is named \"Gradients\"")) << log.text();
        EXPECT_EQ(FindBuiltinComputeShader(nullptr), nullptr);
    }
    {
        LogRecorder log;
        device.refuse = true;
        EXPECT_EQ(FindBuiltinComputeShader("Gradient"), nullptr);
        EXPECT_TRUE(log.Contains("Built-in compute shader \"Gradient\": the device could not make its program")) << log.text();
        // Accepting programs again leaves the missing capability as the only reason for the next
        // failure.
        device.refuse = false;
    }
    {
        LogRecorder log;
        GraphicsCapsInstance().shaderCaps &= ~uint32_t(kShaderCapsCompute);
        EXPECT_EQ(FindBuiltinComputeShader("Gradient"), nullptr);
        EXPECT_TRUE(log.Contains("Built-in compute shader \"Gradient\": Platform does not support compute shaders")) << log.text();
    }
    EXPECT_TRUE(device.calls.empty()) << "nothing made, nothing to release";
}
}  // namespace
