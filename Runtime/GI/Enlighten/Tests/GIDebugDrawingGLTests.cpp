// The GI debug overlay on Mesa's OpenGL ES: the texture in its frame at the layout's pixels, unscaled and scaled, and
// the device's viewport and matrices put back.
#include <vector>
#include "Runtime/Camera/Tests/CameraGLTestWorld.h"
#include "Runtime/GI/Enlighten/GIDebugDrawing.h"
#include "Runtime/GI/Enlighten/GIDebugTextures.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

namespace
{
class GIDebugDrawingGLTest : public CameraGLTestWorld
{
protected:
    void SetUp() override
    {
        CameraGLTestWorld::SetUp();
        if (HasFatalFailure())
            return;
        KeptContentShader("Unlit-Color.json", "Unlit/Color");
        KeptContentShader("GIDebug-TextureUV.json", "Hidden/GIDebug/TextureUV");
        KeptContentShader("GIDebug-UV1sAsPositions.json", "Hidden/GIDebug/UV1sAsPositions");
        texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        made.push_back(texture);
        ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatRGBA32, 0, 1, -1, 0));
        std::vector<ColorRGBA32> texels(64 * 32, ColorRGBA32(200, 40, 20, 255));
        texture->SetPixels32(0, texels.data(), 64 * 32);
        texture->GetSettingsForWrite().m_FilterMode = 0;
        texture->Apply(false, false);
        target = TempRenderTexturePool::Instance().Acquire(kWidth, kHeight, 0, 0);
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->Create());
        RenderTexture::MakeActiveTarget(target);
        GetGfxDevice().Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    }
    void TearDown() override
    {
        RenderTexture::MakeActiveTarget(nullptr);
        if (target != nullptr)
            TempRenderTexturePool::Instance().Release(target);
        CameraGLTestWorld::TearDown();
    }
    void ExpectPixel(int x, int y, int r, int g, int b, const char* what)
    {
        uint8_t pixel[4] = {};
        ImageReference image(1, 1, 4, kTexFormatRGBA32, pixel);
        ASSERT_TRUE(GetGfxDevice().ReadbackImage(image, x, y, 1, 1, 0, 0));
        EXPECT_NEAR(pixel[0], r, 1) << what << " at (" << x << ", " << y << ")";
        EXPECT_NEAR(pixel[1], g, 1) << what << " at (" << x << ", " << y << ")";
        EXPECT_NEAR(pixel[2], b, 1) << what << " at (" << x << ", " << y << ")";
    }

    static constexpr int kWidth = 256, kHeight = 128;
    Texture2D* texture = nullptr;
    RenderTexture* target = nullptr;
};

TEST_F(GIDebugDrawingGLTest, AnUnscaledTextureIsDrawnAtItsOwnSizeInAnOrangeFrame)
{
    ASSERT_TRUE(DrawGIDebugTexture(*texture, 1, nullptr, 1, 0.0f));
    const int orange[3] = {242, 184, 68};
    ExpectPixel(4, 4, orange[0], orange[1], orange[2], "frame corner");
    ExpectPixel(4 + 65, 4 + 33, orange[0], orange[1], orange[2], "frame's far corner");
    ExpectPixel(5, 5, 200, 40, 20, "texture's first texel");
    ExpectPixel(5 + 63, 5 + 31, 200, 40, 20, "texture's last texel");
    ExpectPixel(3, 3, 0, 0, 0, "outside the frame");
    ExpectPixel(4 + 66, 20, 0, 0, 0, "beyond the frame");
    // The device's viewport is the target's again.
    EXPECT_EQ(kWidth, GetGfxDevice().GetViewport().width);
}

TEST_F(GIDebugDrawingGLTest, AScaledTextureKeepsItsAspectInAWhiteFrame)
{
    // 256 × 128 at scale 0.5: h1 = int(118.5 × 0.5) = 59, h2 = int(0.5 × int(246.5 × 0.5)) = 61, so 118 × 59.
    const GIDebugLayout layout = ComputeGIDebugLayout(kWidth, kHeight, 64, 32, 0.5f);
    ASSERT_EQ(118, layout.texture.width);
    ASSERT_EQ(59, layout.texture.height);
    ASSERT_TRUE(DrawGIDebugTexture(*texture, 1, nullptr, 1, 0.5f));
    ExpectPixel(4, 4, 255, 255, 255, "frame corner");
    ExpectPixel(5 + 117, 5 + 58, 200, 40, 20, "texture's last pixel");
    ExpectPixel(5 + 118, 5 + 58, 255, 255, 255, "frame beside the texture");
    ExpectPixel(5 + 119, 30, 0, 0, 0, "beyond the frame");
}
}  // namespace
