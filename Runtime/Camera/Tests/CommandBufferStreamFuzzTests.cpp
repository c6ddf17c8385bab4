// A stream with a record of every kind, cut at every length and with single bits flipped, runs without
// harm: what cannot be read ends the walk with a message, nothing reads past the stream, and the
// device and the pool are as they were once the frame is over.
#include <gtest/gtest.h>
#include <random>
#include "Runtime/Camera/Tests/CameraDrawTestSupport.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Shaders/Material.h"

namespace
{
int s_PluginCalls = 0;
void CountEvent(int)
{
    ++s_PluginCalls;
}
void CountEventAndData(int, void*)
{
    ++s_PluginCalls;
}

class CommandBufferStreamFuzzTest : public CameraDrawTest
{
protected:
    // One record of each kind, over the test's material, quad and a temporary.
    void RecordEveryKind(RenderingCommandBuffer& b, Renderer& renderer)
    {
        const int32_t temp = 7201, value = 7202;
        const int32_t mesh = quad->GetInstanceID(), flat = material->GetInstanceID();
        RenderTextureDesc desc;
        desc.width = desc.height = 16;
        const RenderTargetReference target = RenderTargetReference::Temporary(temp);
        b.GetTemporaryRT(temp, desc, 1);
        b.DrawRenderer(renderer.GetInstanceID(), flat);
        b.DrawMesh(mesh, Matrix4x4f::identity, flat, 0, 0);
        b.DrawProcedural(Matrix4x4f::identity, flat, 0, 0, 3);
        b.DrawProceduralIndirect(Matrix4x4f::identity, flat, 0, 0, 1, 0);
        b.DrawMeshInstanced(mesh, flat, 0, 0, 2);
        b.DrawMeshInstancedIndirect(mesh, flat, 0, 0, 1, 0);
        const float values[4] = {1, 2, 3, 4};
        b.SetComputeParam(&m_Shader, value, values, sizeof(values));
        b.SetComputeTextureParam(&m_Shader, 0, value, target);
        b.SetComputeBufferParam(&m_Shader, 0, value, 1);
        b.DispatchCompute(&m_Shader, 0, 1, 1, 1);
        b.CopyCounterValue(1, 2, 4);
        b.SetRenderTarget(target);
        const RenderTargetReference colors[2] = {target, target};
        b.SetRenderTargets(colors, 2, RenderTargetReference::Builtin(2));
        b.SetViewport(RectInt{0, 0, 8, 8});
        b.CopyTexture(target, target, kCopyRegion, CommandCopyRegion{0, 0, 0, 0, 4, 4, 0, 0, 2, 2});
        b.Blit(target, RenderTargetReference::Builtin(2), flat, 0);
        b.ClearRenderTarget(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        b.SetGlobalFloat(value, 1.0f);
        b.SetGlobalVector(value, Vector4f(1, 2, 3, 4));
        b.SetGlobalMatrix(value, Matrix4x4f::identity);
        b.SetGlobalTexture(value, target);
        b.SetGlobalBuffer(value, 1);
        b.SetGlobalFloatArray(value, values, 4);
        b.SetGlobalVectorArray(value, reinterpret_cast<const Vector4f*>(values), 1);
        b.SetGlobalMatrixArray(value, &Matrix4x4f::identity, 1);
        b.SetKeyword(3, true);
        b.SetViewProjectionMatrices(&Matrix4x4f::identity, &Matrix4x4f::identity);
        b.SetDepthBias(1.0f, 1.0f);
        b.SetShadowSamplingMode(target, 1);
        b.IssuePluginEvent(&CountEvent, 1);
        b.AppendRawRecord(kCommandReserved32);
        b.AppendRawRecord(0);
        b.IssuePluginEventAndData(&CountEventAndData, 2, nullptr);
        b.IssuePluginCustomBlit(&CountEventAndData, 1, target, target, 0, 0);
        b.ReleaseTemporaryRT(temp);
    }
    // Runs the stream as given and checks that the frame's end leaves nothing borrowed.
    void RunAndEndFrame(RenderingCommandBuffer& b)
    {
        b.Execute(*gPassShaderState);
        b.ReleaseFrameResources();
        EXPECT_EQ(TempRenderTexturePool::Instance().GetInUseCount(), 0u);
        EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface());
        EXPECT_FALSE(gPassShaderState->m_InsideCommandBuffer);
    }
    int m_Shader = 0;
};
}  // namespace

TEST_F(CommandBufferStreamFuzzTest, EveryTruncationAndBitFlipRunsWithoutHarm)
{
    LogRecorder log;
    MeshRenderer* renderer = NewRenderer(Vector3f(0, 0, 0), 0);
    RenderingCommandBuffer* whole = NewBuffer("whole");
    RecordEveryKind(*whole, *renderer);
    s_PluginCalls = 0;
    RunAndEndFrame(*whole);
    EXPECT_EQ(s_PluginCalls, 3);
    EXPECT_FALSE(log.Contains("Unknown RenderingCommandBuffer command")) << log.text();
    EXPECT_FALSE(log.Contains("cut short")) << log.text();
    const dynamic_array<uint8_t>& stream = whole->GetStreamForTest();

    // Every length short of the whole: the cut record is reported, the ones before it ran.
    RenderingCommandBuffer* cut = NewBuffer("cut");
    size_t reported = 0;
    for (size_t length = 1; length < stream.size(); ++length)
    {
        RecordEveryKind(*cut, *renderer);
        cut->GetStreamForTest().resize_uninitialized(length);
        log.Clear();
        RunAndEndFrame(*cut);
        reported += log.Contains("cut short") ? 1 : 0;
        cut->Clear();
    }
    // Only the lengths that end exactly between records are not reported.
    EXPECT_GT(reported, stream.size() / 2);

    // Single bit flips anywhere in the stream.
    std::mt19937 random(98);
    RenderingCommandBuffer* flipped = NewBuffer("flipped");
    for (int round = 0; round < 3000; ++round)
    {
        RecordEveryKind(*flipped, *renderer);
        dynamic_array<uint8_t>& bytes = flipped->GetStreamForTest();
        const size_t bit = random() % (bytes.size() * 8);
        bytes[bit / 8] ^= uint8_t(1u << (bit % 8));
        RunAndEndFrame(*flipped);
        flipped->Clear();
    }
    device.SetGlobalDepthBias(0.0f, 0.0f);
}
