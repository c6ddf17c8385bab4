// GfxDeviceGLES on Mesa: creation and its failure, state interning, and a textured quad drawn through
// the device into an offscreen surface, read back and compared pixel by pixel with a reference the
// test computes, once through DrawBuffers and once through immediate mode.
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"

namespace
{
typedef GfxDeviceGLESTest GfxDeviceGLESGLTest;

TEST_F(GfxDeviceGLESGLTest, TexturedQuadThroughDrawBuffersReadsBackExactly)
{
    const int32_t texture = MakeTexture();
    MakeTargetAndStates();
    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program = MakeProgram(info);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    EXPECT_EQ(info.channelMask, 0x9u);
    ASSERT_EQ(program->GetParams().GetTextureParams().size(), 1u);
    Bind(program, Stream(program->GetParams(), texture));

    // Bottom-left, bottom-right, top-right, top-left; position (x, y) then texture coordinates.
    const float vertices[4][5] = {{-1, -1, 0, 0, 0}, {1, -1, 1, 0, 0}, {1, 1, 1, 1, 0}, {-1, 1, 0, 1, 0}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    GfxBufferDesc vdesc;
    vdesc.size = sizeof(vertices);
    vdesc.target = kGfxBufferTargetVertex;
    GfxBufferDesc idesc;
    idesc.size = sizeof(indices);
    idesc.target = kGfxBufferTargetIndex;
    GfxBuffer* vb = device->CreateBuffer(vdesc, vertices, 0);
    GfxBuffer* ib = device->CreateBuffer(idesc, indices, 0);
    VertexChannelLayout layout;
    layout.channels[kVertexChannelPosition] = ChannelInfo{0, 0, kChannelFormatFloat, 2};
    layout.channels[kVertexChannelTexCoord0] = ChannelInfo{0, 8, kChannelFormatFloat, 3};
    VertexStreamSource stream;
    stream.buffer = vb;
    stream.stride = sizeof(vertices[0]);
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    const int drawsBefore = device->GetFrameStats().counters.drawCalls;
    device->DrawBuffers(ib, &stream, 1, &range, 1, device->GetVertexDeclaration(layout), info.channelMask);
    EXPECT_EQ(device->GetFrameStats().counters.drawCalls, drawsBefore + 1);
    ExpectPicture();

    device->DeleteBuffer(vb);
    device->DeleteBuffer(ib);
    device->DestroyGpuProgram(program);
    EXPECT_FALSE(device->IsShaderActive(kShaderStageVertex));
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
    device->DeleteTexture(texture);
}

TEST_F(GfxDeviceGLESGLTest, TexturedQuadThroughImmediateModeReadsBackExactly)
{
    const int32_t texture = MakeTexture();
    MakeTargetAndStates();
    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program = MakeProgram(info);
    ASSERT_NE(program, nullptr);
    Bind(program, Stream(program->GetParams(), texture));

    device->ImmediateBegin(kPrimitiveQuads, int(info.channelMask));
    const float corners[4][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1}};
    for (const auto& c : corners)
    {
        device->ImmediateTexCoordAll(c[2], c[3], 0.0f);
        device->ImmediateVertex(c[0], c[1], 0.0f);
    }
    device->ImmediateEnd();
    ExpectPicture();

    device->DestroyGpuProgram(program);
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
    device->DeleteTexture(texture);
}

TEST_F(GfxDeviceGLESGLTest, EqualDescriptionsGiveOneObjectAndMaskZeroIsTheNoColourObject)
{
    GfxBlendState blend;
    EXPECT_EQ(device->CreateBlendState(blend), device->CreateBlendState(blend));
    GfxStencilState badStencil;
    badStencil.funcFront = 200;  // outside the compare table: the default state, with an error
    EXPECT_EQ(device->CreateStencilState(badStencil), device->CreateStencilState(GfxStencilState()));
    GfxBlendState noColor;
    noColor.renderTargetWriteMask[0] = 0;
    device->SetBlendState(device->CreateBlendState(noColor));
    EXPECT_EQ(device->State().blend, device->State().noColorState);
}

TEST_F(GfxDeviceGLESGLTest, GlobalBiasAddsToObjectBiasAndForcedCullOverrides)
{
    device->SetGlobalDepthBias(1.5f, 0.0f);
    GfxRasterState raster;
    raster.depthBias = 2.0f;
    device->SetRasterState(device->CreateRasterState(raster));
    EXPECT_EQ(device->State().raster->key.depthBias, 3);
    device->SetGlobalDepthBias(0.0f, 0.0f);
    device->SetForceCullMode(1);
    device->SetRasterState(device->CreateRasterState(GfxRasterState()));
    EXPECT_EQ(device->State().raster->key.cullMode, 1);
}

TEST_F(GfxDeviceGLESGLTest, SameTargetTwiceTouchesNothingAndPendingSurfaceIsAnswered)
{
    RenderSurfaceHandle c = device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 1, 2, 0, 0);
    RenderTargetSetup setup;
    setup.color[0] = c;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device->SetRenderTargets(setup);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), c);
    const int changes = device->GetFrameStats().counters.renderTargetChanges;
    device->SetRenderTargets(setup);
    EXPECT_EQ(device->GetFrameStats().counters.renderTargetChanges, changes);
    LogCapture::Log().clear();
    device->DestroyRenderSurface(c);
    ASSERT_FALSE(LogCapture::Log().empty());
    EXPECT_EQ(LogCapture::Log().back(), "RenderTexture warning: Destroying active render texture. Switching to main context.");
}

TEST_F(GfxDeviceGLESGLTest, LevelFollowsThePlatformApi)
{
    GfxDevice* other = nullptr;
    SetGLESApiVersion(3);
    other = CreateGfxDeviceGLES(kRendererOpenGLES3);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(static_cast<GfxDeviceGLES*>(other)->GL().Level(), kGLES30);
    DestroyDevice(other);
    SetGLESApiVersion(0);
    EXPECT_STREQ(GLFeatureLevelName(2, true), " <OpenGL ES 3.0 (no extensions)>");
}

TEST(GfxDeviceGLESCreation, FailsWithoutAContext)
{
    ResetGraphicsCaps();
    EaglContext::SetCurrentContext(nullptr);
    EXPECT_EQ(CreateGfxDeviceGLES(kRendererOpenGLES3), nullptr);
}
}
