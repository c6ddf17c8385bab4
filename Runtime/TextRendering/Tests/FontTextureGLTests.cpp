// A dynamic font's texture on Mesa: glyphs requested at size 60 grow it to 512 x 512 in one request, which rebuilds
// it once, and the texture the OpenGL ES device holds then samples as (0, 0, 0, coverage), texel for texel the
// coverage written into its CPU copy (odd glyph widths and all: rows are uploaded tightly packed).
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Foundation/Utilities/Tests/FileBytes.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/TextRendering/Font.h"
#include "Tools/metagen/Tests/TestPaths.h"

namespace
{
std::vector<uint8_t> ReadDejaVuSans()
{
    return ReadFileBytes(std::string(velmo_test_paths::TestPath("VELMO_DEJAVU_FONTS")) + "/DejaVuSans.ttf");
}

int s_ManagedRebuilt = 0;
int s_Rebuilt = 0;

class FontTextureGLTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        EnsureNativeClassesRegistered();
        TextureObjectMap::Create();
        Font::InitializeClass();
        s_ManagedRebuilt = s_Rebuilt = 0;
        SetFontManagedRebuiltHook([](Font&) { ++s_ManagedRebuilt; });
        SetFontTextureRebuiltHook([] { ++s_Rebuilt; });
    }
    void TearDown() override
    {
        SetFontManagedRebuiltHook(nullptr);
        SetFontTextureRebuiltHook(nullptr);
        for (size_t i = objects.size(); i-- > 0;)
            DestroyObjectChecked(objects[i], false);
        Font::CleanupClass();
        GfxDeviceGLESTest::TearDown();
    }
    template<class T>
    T* Produce()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemFont, ObjectCreationMode::Register));
        objects.push_back(object);
        return object;
    }
    // The texels of the square window of the texture at (left, bottom), point sampled onto the 32 x 32 viewport.
    void DrawWindow(GlslGpuProgramGLES* program, uint32_t channelMask, Texture2D& texture, int left, int bottom)
    {
        const float w = float(texture.GetDataWidth()), h = float(texture.GetDataHeight());
        const float u0 = float(left) / w, v0 = float(bottom) / h, u1 = float(left + kViewport.width) / w, v1 = float(bottom + kViewport.height) / h;
        const float vertices[4][5] = {{-1, -1, u0, v0, 0}, {1, -1, u1, v0, 0}, {1, 1, u1, v1, 0}, {-1, 1, u0, v1, 0}};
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
        Bind(program, Stream(program->GetParams(), texture.GetTextureID()));
        device->DrawBuffers(ib, &stream, 1, &range, 1, device->GetVertexDeclaration(layout), channelMask);
        device->DeleteBuffer(vb);
        device->DeleteBuffer(ib);
    }

    std::vector<Object*> objects;
};
}  // namespace

TEST_F(FontTextureGLTest, GlyphsAtSixtyGrowTheTextureOnceAndTheDeviceSamplesTheirCoverage)
{
    const std::vector<uint8_t> bytes = ReadDejaVuSans();
    ASSERT_FALSE(bytes.empty());
    Font* font = Produce<Font>();
    font->RestoreDefaults();
    font->SetObjectName("Label Font");
    font->SetFontSize(16);
    font->Impl().m_ConvertCase = FontImpl::kDynamicFont;
    font->SetFontData(bytes.data(), bytes.size());
    Texture2D* texture = Produce<Texture2D>();
    font->SetTextureID(texture->GetInstanceID());
    font->PostLoad(0);
    ASSERT_EQ(texture->GetDataWidth(), 256);
    ASSERT_EQ(texture->GetDataHeight(), 256);
    s_ManagedRebuilt = s_Rebuilt = 0;

    // The capitals and the small letters at 60 pixels do not fit 256 x 256 nor 256 x 512: one request grows the
    // texture twice, and tells of the rebuild once.
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const std::vector<uint16_t> text(letters.begin(), letters.end());
    ASSERT_TRUE(font->Impl().RequestCharacters(text.data(), int32_t(text.size()), 60, 0, 1.0f));
    EXPECT_EQ(texture->GetDataWidth(), 512);
    EXPECT_EQ(texture->GetDataHeight(), 512);
    EXPECT_EQ(s_ManagedRebuilt, 1);
    EXPECT_EQ(s_Rebuilt, 1);
    for (uint16_t c : text)
        EXPECT_TRUE(font->Impl().HasCharacterInTexture(c, 60, 0, nullptr, 1.0f)) << char(c);
    EXPECT_TRUE(texture->IsUploaded());

    ImageReference image;
    ASSERT_TRUE(texture->GetWritableImage(image, 0, 0) && image.HasPixels());
    ASSERT_EQ(image.format, kTexFormatAlpha8);
    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program = MakeProgram(info);
    ASSERT_NE(program, nullptr);
    MakeTargetAndStates();
    // Window by window over the whole texture: the target's viewport holds (0, 0, 0, coverage) of each texel (no
    // blending), the clear colour around it.
    int inked = 0;
    for (int bottom = 0; bottom < texture->GetDataHeight(); bottom += kViewport.height)
        for (int left = 0; left < texture->GetDataWidth(); left += kViewport.width)
        {
            ClearTarget();
            DrawWindow(program, info.channelMask, *texture, left, bottom);
            const std::string window = "window at " + std::to_string(left) + ", " + std::to_string(bottom);
            ExpectTarget(window.c_str(), [&](int x, int y, uint8_t* want) {
                const int vx = x - kViewport.x, vy = y - kViewport.y;
                if (vx < 0 || vy < 0 || vx >= kViewport.width || vy >= kViewport.height)
                    return;
                const uint8_t a = image.RowPointer(bottom + vy)[left + vx];
                inked += a == 255 ? 1 : 0;
                want[0] = want[1] = want[2] = 0;
                want[3] = a;
            });
            if (HasFailure())
                break;
        }
    // The 52 glyphs' full-coverage texels.
    EXPECT_GT(inked, 52 * 100);
    device->DestroyGpuProgram(program);
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}
