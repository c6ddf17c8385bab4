// GfxDeviceGLES on Mesa: creation and its failure, state interning, and a textured quad drawn through
// the device into an offscreen surface, read back and compared pixel by pixel with a reference the
// test computes, once through DrawBuffers and once through immediate mode.
#include "Runtime/Foundation/Math/Half.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/GfxDevice/OpenGLES/TextureRecordGLES.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

namespace
{
class GfxDeviceGLESGLTest : public GfxDeviceGLESTest
{
protected:
    // The textured quad through immediate mode on the current device, checked and its objects destroyed again.
    void DrawAndCheckImmediateQuad()
    {
        const int32_t texture = MakeTexture();
        MakeTargetAndStates();
        GlslProgramCreateInfo info;
        GlslGpuProgramGLES* program = MakeProgram(info);
        ASSERT_NE(program, nullptr);
        Bind(program, Stream(program->GetParams(), texture));

        DrawImmediateQuad(info.channelMask);
        ExpectPicture();

        device->DestroyGpuProgram(program);
        device->DestroyRenderSurface(color);
        device->DestroyRenderSurface(depth);
        device->DeleteTexture(texture);
    }
};

TEST_F(GfxDeviceGLESGLTest, TexturedQuadThroughDrawBuffersReadsBackExactly)
{
    int32_t texture = 0;
    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program = SetUpTexturedQuad(texture, info);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    EXPECT_EQ(info.channelMask, 0x9u);
    ASSERT_EQ(program->GetParams().GetTextureParams().size(), 1u);
    Bind(program, Stream(program->GetParams(), texture));

    const int drawsBefore = device->GetFrameStats().counters.drawCalls;
    DrawTexturedQuad(info.channelMask);
    EXPECT_EQ(device->GetFrameStats().counters.drawCalls, drawsBefore + 1);
    ExpectPicture();

    device->DestroyGpuProgram(program);
    EXPECT_FALSE(device->IsShaderActive(kShaderStageVertex));
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
    device->DeleteTexture(texture);
}

// A property sheet given to the bound program (through the shared form, which forwards to the copied
// one) changes only the values it holds: the tint turns the quad red, the texture stays bound.
TEST_F(GfxDeviceGLESGLTest, PropertySheetValuesReachTheBoundProgram)
{
    int32_t texture = 0;
    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program = SetUpTexturedQuad(texture, info);
    ASSERT_NE(program, nullptr);
    Bind(program, Stream(program->GetParams(), texture));
    ShaderPropertySheet sheet(kMemShader);
    sheet.StoreVector(ShaderPropertyIdForName("_Tint"), Vector4f(1, 0, 0, 1), 0);
    device->SetShaderPropertiesShared(sheet);
    DrawTexturedQuad(info.channelMask);
    ExpectTarget("tinted quad", [&](int x, int y, uint8_t* want) {
        const int vx = x - kViewport.x, vy = y - kViewport.y;
        if (vx < 0 || vy < 0 || vx >= kViewport.width || vy >= kViewport.height)
            return;
        const uint8_t* texel = texels + 4 * ((vy / 8) * 4 + vx / 8);
        const uint8_t red[4] = {texel[0], 0, 0, texel[3]};
        std::memcpy(want, red, 4);
    });
    device->DestroyGpuProgram(program);
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
    device->DeleteTexture(texture);
}

TEST_F(GfxDeviceGLESGLTest, TexturedQuadThroughImmediateModeReadsBackExactly)
{
    DrawAndCheckImmediateQuad();
}

// The shared vertex formats outlive a device: a device destroyed and made again in the same block draws the quad
// through declarations of its own, not through the ones the first device deleted.
TEST_F(GfxDeviceGLESGLTest, ADeviceMadeAgainInTheSameBlockDrawsThroughItsOwnDeclarations)
{
    {
        SCOPED_TRACE("the first device");
        DrawAndCheckImmediateQuad();
    }
    const GfxDevice* firstAddress = device;
    keepDeviceBlock = true;
    keepVertexFormats = true;
    TearDown();
    SetUp();
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(static_cast<const GfxDevice*>(device), firstAddress);
    SCOPED_TRACE("the device made again");
    DrawAndCheckImmediateQuad();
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
    SetGLESApiVersion(7);
    other = CreateGfxDeviceGLES(kRendererOpenGLES3);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(static_cast<GfxDeviceGLES*>(other)->GL().Level(), kGLES31AEP);
    DestroyDevice(other);

    // Clamped to what the level guarantees, the set-up line names it.
    static const char* const argv[] = {"player", "-force-clamped"};
    CommandLine::Initialize(2, argv);
    SetGLESApiVersion(3);
    LogCapture::Console().clear();
    other = CreateGfxDeviceGLES(kRendererOpenGLES3);
    CommandLine::Initialize(0, nullptr);
    SetGLESApiVersion(0);
    ASSERT_NE(other, nullptr);
    bool named = false;
    for (const std::string& line : LogCapture::Console())
        named |= line.find("Context level  <OpenGL ES 3.0 (no extensions)>") != std::string::npos;
    EXPECT_TRUE(named);
    DestroyDevice(other);
}

TEST_F(GfxDeviceGLESGLTest, ReadBackIntoAHalfImageConvertsFromRGBA8)
{
    // The player fills the half-float table at start-up; this test does not run that pass.
    InitializeHalfConversionTable();
    MakeTargetAndStates();
    std::vector<uint16_t> half(size_t(4) * 4 * 4, 0);
    ImageReference image(4, 4, 4 * 8, kTexFormatRGBAHalf, half.data());
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 4, 4, 0, 0));
    // 51 / 255 = 0.2 as a half is 0x3266; 1.0 is 0x3C00.
    EXPECT_EQ(half[0], 0x3266);
    EXPECT_EQ(half[3], 0x3C00);
    image.format = kTexFormatDXT5;  // not a format read-backs convert to
    EXPECT_FALSE(device->ReadbackImage(image, 0, 0, 4, 4, 0, 0));
    EXPECT_FALSE(device->ReadbackImage(image, 0, 0, 8, 8, 0, 0));
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}

TEST_F(GfxDeviceGLESGLTest, FramebufferKeysAndDepthStencilAttachments)
{
    RenderSurfaceGLES noStorage = {};
    noStorage.flags = kSurfaceNoStorage;
    noStorage.colorSurface = true;
    RenderTargetSetup setup;
    setup.color[0] = &noStorage;
    setup.colorCount = 1;
    EXPECT_EQ(MakeFramebufferKey(setup).colorCount, 0u);

    // A depth texture with stencil and no stencil renderbuffer is attached as both.
    RenderSurfaceHandle c = device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 1, 2, 0, 0);
    const int32_t depthID = device->CreateTextureID();
    RenderSurfaceHandle d = device->CreateRenderDepthSurface(depthID, 16, 16, 1, 1, 2, 2, 0);
    RenderTargetSetup both;
    both.color[0] = c;
    both.colorCount = 1;
    both.depth = d;
    both.cubemapFace = -1;
    const FramebufferHandleGLES fb = device->GetCurrentFramebufferManager().GetOrCreateFramebuffer(both);
    GLInterfaceGLES& gl = device->GL();
    const GLAttachmentInfo stencil = gl.GetAttachmentInfo(fb, GL_STENCIL_ATTACHMENT);
    EXPECT_EQ(stencil.objectType, GLint(GL_TEXTURE));
    EXPECT_EQ(uint32_t(stencil.objectName), device->FindTextureRecord(depthID)->glName);
    device->DestroyRenderSurface(c);
    device->DestroyRenderSurface(d);

    // A depth renderbuffer with a separate stencil renderbuffer attaches that one as stencil.
    RenderSurfaceHandle c2 = device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 1, 2, 0, 0);
    RenderSurfaceHandle d2 = device->CreateRenderDepthSurface(0, 16, 16, 1, 1, 2, 2, 0);
    AsGLES(d2)->stencilRenderbuffer = gl.CreateRenderbuffer(1, 88, 16, 16);
    both.color[0] = c2;
    both.depth = d2;
    const FramebufferHandleGLES fb2 = device->GetCurrentFramebufferManager().GetOrCreateFramebuffer(both);
    EXPECT_EQ(uint32_t(gl.GetAttachmentInfo(fb2, GL_STENCIL_ATTACHMENT).objectName), AsGLES(d2)->stencilRenderbuffer);
    device->DestroyRenderSurface(c2);
    device->DestroyRenderSurface(d2);
}

TEST_F(GfxDeviceGLESGLTest, ASurfaceDestroyedElsewhereLeavesAnotherContextsFramebufferUntilThatContextReturns)
{
    EaglContext* second = EaglContext::Create(kEaglAPIOpenGLES3, m_Context);
    ASSERT_NE(second, nullptr);
    RenderSurfaceHandle c = device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 1, 2, 0, 0);
    ASSERT_TRUE(EaglContext::SetCurrentContext(second));
    device->SetActiveContext(second->NativeContext());
    RenderTargetSetup setup;
    setup.color[0] = c;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device->SetRenderTargets(setup);
    ContextRecordGLES* other = device->ContextTable().current;
    const size_t withSurface = other->framebuffers.FramebufferCount();

    ASSERT_TRUE(EaglContext::SetCurrentContext(m_Context));
    device->SetActiveContext(m_Context->NativeContext());
    device->DestroyRenderSurface(c);
    EXPECT_EQ(other->framebuffers.FramebufferCount(), withSurface);
    EXPECT_EQ(other->framebuffers.PendingSetup().colorCount, 0);

    ASSERT_TRUE(EaglContext::SetCurrentContext(second));
    device->SetActiveContext(second->NativeContext());
    EXPECT_EQ(other->framebuffers.FramebufferCount(), withSurface - 1);
    ASSERT_TRUE(EaglContext::SetCurrentContext(m_Context));
    device->SetActiveContext(m_Context->NativeContext());
    EaglContext::Destroy(second);
}

// A 4-sample 64 x 64 target made current through setup and cleared to the fixture's colour.
RenderSurfaceHandle ClearedMultisampledTarget(RenderTargetSetup& setup)
{
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle msaa = device.CreateRenderColorSurface(0, kTarget, kTarget, 4, 1, 2, 0, 0);
    setup.color[0] = msaa;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device.SetRenderTargets(setup);
    device.Clear(kGfxClearColor, ColorRGBAf(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f), 1.0f, 0);
    return msaa;
}

// A full-size grab of a multisampled target of the same format resolves straight into the texture.
TEST_F(GfxDeviceGLESGLTest, MultisampledGrabResolvesIntoTheTexture)
{
    RenderSurfaceHandle grabbed = device->CreateRenderColorSurface(device->CreateTextureID(), kTarget, kTarget, 1, 1, 2, 0, 0);
    RenderTargetSetup setup;
    RenderSurfaceHandle msaa = ClearedMultisampledTarget(setup);
    ASSERT_GT(msaa->samples, 1);
    const size_t texturesBefore = TextureIdMap::Count();
    device->GrabIntoRenderTexture(grabbed, nullptr, 0, 0, kTarget, kTarget);
    EXPECT_EQ(TextureIdMap::Count(), texturesBefore);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), msaa);

    setup.color[0] = grabbed;
    device->SetRenderTargets(setup);
    uint8_t pixel[4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(kTarget / 2, kTarget / 2, 1, 1, pixel));
    EXPECT_EQ(0, std::memcmp(pixel, kClear, 4));
    EXPECT_TRUE(device->GL().CheckGLError("grab", __FILE__, __LINE__));
    device->DestroyRenderSurface(msaa);
    device->DestroyRenderSurface(grabbed);
}

// A multisampled target is read back and grabbed into another format through a resolved temporary,
// which is gone afterwards.
TEST_F(GfxDeviceGLESGLTest, MultisampledTargetsAreReadAndCopiedThroughAResolvedTemporary)
{
    RenderTargetSetup setup;
    RenderSurfaceHandle msaa = ClearedMultisampledTarget(setup);
    ASSERT_GT(msaa->samples, 1);
    const size_t texturesBefore = TextureIdMap::Count();
    std::vector<uint8_t> pixels(kTarget * kTarget * 4, 0);
    ImageReference image(kTarget, kTarget, kTarget * 4, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, kTarget, kTarget, 0, 0));
    EXPECT_TRUE(device->GL().CheckGLError("multisampled read-back", __FILE__, __LINE__));
    for (int i : {0, kTarget * kTarget / 2 + 7, kTarget * kTarget - 1})
        EXPECT_EQ(0, std::memcmp(&pixels[size_t(4 * i)], kClear, 4)) << i;

    // An sRGB texture of the same texel layout: the bytes are copied as they are.
    RenderSurfaceHandle grabbed = device->CreateRenderColorSurface(device->CreateTextureID(), kTarget, kTarget, 1, 1, 2, 0, kSurfaceSRGB);
    ASSERT_NE(grabbed->format, msaa->format);
    device->GrabIntoRenderTexture(grabbed, nullptr, 8, 8, 16, 16);
    EXPECT_TRUE(device->GL().CheckGLError("multisampled grab", __FILE__, __LINE__));
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), msaa);
    EXPECT_EQ(TextureIdMap::Count(), texturesBefore + 1);   // the grabbed texture, no temporary left
    setup.color[0] = grabbed;
    device->SetRenderTargets(setup);
    uint8_t pixel[4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(4, 4, 1, 1, pixel));
    EXPECT_EQ(0, std::memcmp(pixel, kClear, 4));
    device->DestroyRenderSurface(msaa);
    device->DestroyRenderSurface(grabbed);
}

TEST(GfxDeviceGLESCreation, FailsWithoutAContext)
{
    ResetGraphicsCaps();
    EaglContext::SetCurrentContext(nullptr);
    EXPECT_EQ(CreateGfxDeviceGLES(kRendererOpenGLES3), nullptr);
}
}
