// End to end on Mesa: a Texture2D uploads its pixels through the OpenGL ES device and a draw samples
// them; the read-back equals the texels the texture was given, texel for texel, for each sampler setting
// that keeps texel-aligned samples exact.
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"

namespace
{
class Texture2DDrawGLTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        EnsureNativeClassesRegistered();
        TextureObjectMap::Create();
    }

    // The fixture's 4 x 4 texels put into a Texture2D through its pixel access and uploaded by Apply.
    Texture2D* MakeTexture2D(int filter, int wrap)
    {
        MakeTexture();
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1, 0));
        ColorRGBA32 colors[16];
        for (int i = 0; i < 16; ++i)
            colors[i] = ColorRGBA32(texels[4 * i], texels[4 * i + 1], texels[4 * i + 2], texels[4 * i + 3]);
        texture->SetPixels32(0, colors, 16);
        GLTextureSettings& settings = texture->GetSettingsForWrite();
        settings.m_FilterMode = filter;
        settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = wrap;
        texture->Apply(false, false);
        EXPECT_TRUE(texture->IsUploaded());
        return texture;
    }

    // The quad program's quad over the viewport with texture coordinates 0..uvMax.
    void DrawQuad(GlslGpuProgramGLES* program, const GlslProgramCreateInfo& info, int32_t textureID, float uvMax)
    {
        Bind(program, Stream(program->GetParams(), textureID));
        const float vertices[4][5] = {{-1, -1, 0, 0, 0}, {1, -1, uvMax, 0, 0}, {1, 1, uvMax, uvMax, 0}, {-1, 1, 0, uvMax, 0}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        GfxBuffer* vb = MakeBuffer(kGfxBufferTargetVertex, vertices, sizeof(vertices));
        GfxBuffer* ib = MakeBuffer(kGfxBufferTargetIndex, indices, sizeof(indices));
        VertexChannelLayout layout;
        layout.channels[kVertexChannelPosition] = ChannelInfo{0, 0, kChannelFormatFloat, 2};
        layout.channels[kVertexChannelTexCoord0] = ChannelInfo{0, 8, kChannelFormatFloat, 3};
        VertexStreamSource stream;
        stream.buffer = vb;
        stream.stride = sizeof(vertices[0]);
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        device->DrawBuffers(ib, &stream, 1, &range, 1, device->GetVertexDeclaration(layout), info.channelMask);
        device->DeleteBuffer(vb);
        device->DeleteBuffer(ib);
    }
};

TEST_F(Texture2DDrawGLTest, UploadedTextureIsSampledTexelExact)
{
    // Point sampling with clamping or repeating (coordinates 0..2 repeat the texture twice per axis)
    // over texels of 8 and 4 pixels; bilinear sampling with one pixel per texel, where every sample
    // falls on a texel centre.
    struct Case
    {
        const char* name;
        int filter, wrap, repeat, texelPixels;
    };
    const Case cases[] = {{"point clamp", 0, 1, 1, 8}, {"point repeat", 0, 0, 2, 4}, {"bilinear clamp", 1, 1, 1, 1}};
    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program = MakeProgram(info);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    MakeTargetAndStates();
    for (const Case& c : cases)
    {
        Texture2D* texture = MakeTexture2D(c.filter, c.wrap);
        ClearTarget();
        const RectInt viewport = {kViewport.x, kViewport.y, 4 * c.repeat * c.texelPixels, 4 * c.repeat * c.texelPixels};
        device->SetViewport(viewport);
        DrawQuad(program, info, texture->GetTextureID(), float(c.repeat));
        ExpectTarget(c.name, [&](int x, int y, uint8_t* want) {
            const int vx = x - viewport.x, vy = y - viewport.y;
            if (vx < 0 || vy < 0 || vx >= viewport.width || vy >= viewport.height)
                return;
            std::memcpy(want, texels + 4 * (((vy / c.texelPixels) % 4) * 4 + (vx / c.texelPixels) % 4), 4);
        });
        DestroyObjectChecked(texture, false);
    }
    device->DestroyGpuProgram(program);
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}
}  // namespace
