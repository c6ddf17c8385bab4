// Compute shaders made in code on the recording device: value parameters by size rule and bounded
// by their constant buffer, texture and buffer parameters, the variant a renderer and level pick,
// dispatches with their dirty bits and errors, and the counter copy.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Shaders/ComputeShader.h"

namespace
{
class ComputeDevice : public RecordingGfxDevice
{
public:
    ComputeDevice() { SetRenderer(kRendererOpenGLES3); }
    void SetComputeProgram(GpuComputeProgram* program) override { calls.push_back(program != nullptr ? "program" : "no program"); }
    void UpdateComputeConstantBuffers(int count, const int32_t*, uint32_t dirtyMask, const uint8_t*, const uint32_t*, const uint32_t*,
                                      const int32_t*) override
    {
        calls.push_back("constants " + std::to_string(count) + " dirty " + std::to_string(dirtyMask));
    }
    void UpdateComputeResources(const ComputeResourceBindings& r) override
    {
        calls.push_back("resources " + std::to_string(r.textureCount) + " " + std::to_string(r.bufferCount) + " " + std::to_string(r.randomWriteCount) +
                        (r.bufferCount > 0 ? " buffer " + std::to_string(r.bufferIDs[0]) : ""));
    }
    void DispatchComputeProgram(GpuComputeProgram*, int x, int y, int z) override
    {
        calls.push_back("dispatch " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z));
    }
    void CopyComputeBufferCount(int32_t source, int32_t destination, uint32_t offset) override
    {
        calls.push_back("copy " + std::to_string(source) + ">" + std::to_string(destination) + "+" + std::to_string(offset));
    }
    std::vector<std::string> calls;
};

class ComputeShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        GraphicsCapsInstance().shaderCaps |= kShaderCapsCompute;
        GraphicsCapsInstance().gles.featureLevel = 3;
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        ResetGraphicsCaps();
    }
    // One variant for the device: two constant buffers (the first 256 bytes, the second 16), both
    // holding "f"; one kernel binding buffer "data" and constant buffer 1 only.
    void Fill(ComputeShader& shader, size_t kernelStates = 1)
    {
        ComputeShaderVariant& variant = shader.FindVariant(kRendererOpenGLES3, 3);
        variant.constantBuffers.resize_initialized(2, ComputeShaderCB());
        variant.constantBuffers[0].byteSize = 256;
        const ComputeShaderParam params[] = {
            {kFloat, 0, 0, 0, 1, 1}, {kArray, 0, 16, 3, 1, 1}, {kMatrix, 0, 64, 0, 4, 4}, {kMatrices, 0, 128, 2, 4, 4}, {kLate, 0, 250, 0, 1, 4},
        };
        for (const ComputeShaderParam& p : params)
            variant.constantBuffers[0].params.push_back(p);
        variant.constantBuffers[1].byteSize = 16;
        variant.constantBuffers[1].params.push_back(ComputeShaderParam{kFloat, 0, 0, 0, 1, 1});
        variant.kernels.resize_initialized(1, ComputeShaderKernel());
        variant.kernels[0].buffers.push_back(kData);
        shader.LayOutConstantBuffers();
        shader.GetKernels().resize_initialized(kernelStates, ComputeKernelState());
        shader.GetKernels()[0].program = reinterpret_cast<GpuComputeProgram*>(&m_Program);
        shader.GetKernels()[0].constantBufferBindings[1] = 0;
    }
    enum : int32_t { kFloat = 8001, kArray, kMatrix, kMatrices, kLate, kData };
    ComputeDevice device;
    int m_Program = 0;
};

size_t WrittenBytes(const ComputeShader& shader, size_t from, size_t to)
{
    size_t written = 0;
    for (size_t i = from; i < to; ++i)
        written += shader.GetStorage()[i] != 0 ? 1 : 0;
    return written;
}
}  // namespace

TEST_F(ComputeShaderTest, ValueParametersCopyWhatTheirSizeAndTheirBufferAllow)
{
    const std::vector<uint8_t> ones(300, 0xFF);
    struct Case
    {
        int32_t name;
        int32_t bytes;
        size_t from, to, written;
    };
    const Case cases[] = {
        {kFloat, 16, 0, 16, 4},             // a float takes 4 whatever is given
        {kArray, 12, 16, 64, 12},           // 3 elements take 48: 12 bytes fill the first element's first 12
        {kArray, 64, 16, 80, 48},
        {kMatrix, 100, 64, 140, 64},        // a 4x4 matrix at most 64
        {kMatrices, 200, 128, 256, 128},    // two of them 128
        {kLate, 16, 240, 272, 6},           // past the buffer's end nothing is written: 6 bytes are left
        {kFloat, -5, 0, 16, 0},
    };
    for (const Case& c : cases)
    {
        ComputeShader shader;
        Fill(shader);
        EXPECT_TRUE(shader.SetValueParam(c.name, c.bytes, ones.data()));
        EXPECT_EQ(WrittenBytes(shader, c.from, c.to), c.written) << c.name << " " << c.bytes;
        EXPECT_EQ(WrittenBytes(shader, 0, shader.GetStorage().size()), c.written) << c.name;
        // The first buffer that holds the name is the one written.
        EXPECT_EQ(shader.GetDirtyMask(), 1u);
    }
    ComputeShader shader;
    Fill(shader);
    EXPECT_TRUE(shader.SetValueParam(9999, 4, ones.data()));
    EXPECT_EQ(shader.GetDirtyMask(), 0u);
}

TEST_F(ComputeShaderTest, DispatchSendsTheKernelsResourcesAndClearsOnlyTheBitsItBinds)
{
    ComputeShader shader(77);
    Fill(shader);
    EXPECT_TRUE(shader.SetBufferParam(0, kData, 12));
    shader.SetDirtyMask(3);
    ASSERT_TRUE(shader.Dispatch(0, 2, 3, 4));
    const std::vector<std::string> expected = {"program", "constants 2 dirty 3", "resources 0 1 0 buffer 12", "dispatch 2,3,4"};
    EXPECT_EQ(device.calls, expected);
    // Kernel 0 binds constant buffer 1 only: buffer 0 stays dirty for the next kernel that binds it.
    EXPECT_EQ(shader.GetDirtyMask(), 1u);
}

TEST_F(ComputeShaderTest, KernelErrorsAndAVariantWithFewerKernels)
{
    LogRecorder log;
    ComputeShader shader(77);
    Fill(shader, 2);
    EXPECT_FALSE(shader.SetTextureParam(2, kData, 5, 2));
    EXPECT_EQ(log.text(), "");
    EXPECT_FALSE(shader.SetBufferParam(2, kData, 5));
    EXPECT_TRUE(log.Contains("Kernel index (2) out of range"));
    EXPECT_FALSE(shader.Dispatch(3, 1, 1, 1));
    EXPECT_TRUE(log.Contains("Kernel index (3) out of range"));
    // Kernel 1 has no description in the variant: its lists are empty, and it has no program.
    EXPECT_TRUE(shader.SetBufferParam(1, kData, 5));
    EXPECT_FALSE(shader.Dispatch(1, 1, 1, 1));
    EXPECT_TRUE(log.Contains("Kernel at index (1) is invalid"));
    shader.GetKernels()[1].program = reinterpret_cast<GpuComputeProgram*>(&m_Program);
    device.calls.clear();
    EXPECT_TRUE(shader.Dispatch(1, 1, 1, 1));
    ASSERT_GE(device.calls.size(), 3u);
    EXPECT_EQ(device.calls[2], "resources 0 0 0");
    GraphicsCapsInstance().shaderCaps &= ~uint32_t(kShaderCapsCompute);
    EXPECT_FALSE(shader.Dispatch(0, 1, 1, 1));
    EXPECT_TRUE(log.Contains("Platform does not support compute shaders"));
}

TEST_F(ComputeShaderTest, TheVariantIsTheHighestLevelBelowTheDevicesInItsFamily)
{
    auto levelFor = [](std::vector<int32_t> levels) {
        ComputeShader shader;
        for (int32_t level : levels)
            shader.FindVariant(kRendererOpenGLES3, level);
        const size_t before = shader.GetVariants().size();
        const int32_t picked = shader.FindVariant(kComputeCurrentRenderer, 0).level;
        return std::make_pair(picked, shader.GetVariants().size() - before);
    };
    EXPECT_EQ(levelFor({1, 2}), std::make_pair(2, size_t(0)));
    EXPECT_EQ(levelFor({1, 2, 3}), std::make_pair(3, size_t(0)));
    // A desktop level is of another family: a new empty variant for level 3.
    EXPECT_EQ(levelFor({6}), std::make_pair(3, size_t(1)));
    // Asked for by its own value, an OpenGL renderer takes exact matches only.
    ComputeShader exact;
    exact.FindVariant(kRendererOpenGLES3, 2);
    EXPECT_EQ(exact.FindVariant(kRendererOpenGLES3, 3).kernels.size(), 0u);
    EXPECT_EQ(exact.GetVariants().size(), 2u);
}

TEST_F(ComputeShaderTest, CopyCountWarnsOfAnOddOffsetAndCopiesOnlyFromCounterKinds)
{
    LogRecorder log;
    const ComputeBuffer counter{1u << 2, 5}, plain{0, 6}, destination{0, 7}, unmade{1u << 4, 0};
    ComputeBuffer::CopyCount(&counter, &destination, 6);
    EXPECT_TRUE(log.Contains("dstOffsetBytes must be a multiple of 4"));
    ComputeBuffer::CopyCount(&plain, &destination, 4);
    ComputeBuffer::CopyCount(&unmade, &destination, 4);
    ComputeBuffer::CopyCount(&counter, nullptr, 4);
    const std::vector<std::string> expected = {"copy 5>7+6"};
    EXPECT_EQ(device.calls, expected);
}
