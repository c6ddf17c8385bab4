// The GI debug overlay on Mesa's OpenGL ES: the texture in its frame at the layout's pixels, unscaled and scaled, the
// device's viewport and matrices put back, and the overlay's kept materials through a restart and after their
// identifiers came to name other objects.
#include <algorithm>
#include <vector>
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Tests/CameraGLTestWorld.h"
#include "Runtime/GI/Enlighten/GIDebugDrawing.h"
#include "Runtime/GI/Enlighten/GIDebugTextures.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Material.h"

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

    // The materials the first draw of this test makes (the shaders are this test's, so none earlier fits).
    std::vector<int32_t> MaterialsOfAFirstDraw()
    {
        dynamic_array<int32_t> before(kMemTempAlloc), after(kMemTempAlloc);
        CollectInstanceIDsOfType(Material::GetTypeRecordStatic(), before, true);
        EXPECT_TRUE(DrawGIDebugTexture(*texture, 1, nullptr, 1, 0.0f));
        CollectInstanceIDsOfType(Material::GetTypeRecordStatic(), after, true);
        std::vector<int32_t> made;
        for (int32_t id : after)
            if (std::find(before.begin(), before.end(), id) == before.end())
                made.push_back(id);
        return made;
    }
    // An object of the type registered under the identifier, as an object loaded in a later run of the runtime is.
    template<class T>
    T* ProduceUnder(int32_t id)
    {
        T* object = static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), id, kMemBaseObject, ObjectCreationMode::Register));
        made.push_back(object);
        return object;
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

// The runtime's clean-up drops the identifiers: the next run's materials that take them, even ones of the same shader,
// are neither used nor deleted by the overlay, which makes its own again.
TEST_F(GIDebugDrawingGLTest, ARestartedRuntimeKeepsNoMaterialOfTheLastRun)
{
    const std::vector<int32_t> lastRun = MaterialsOfAFirstDraw();
    ASSERT_EQ(2u, lastRun.size());
    for (int32_t id : lastRun)
        DeleteObjectNow(ResolveInstanceID(id, false));
    ForgetGIDebugMaterials();

    Shader* colourShader = ScriptMapper::FindShaderNamed(ScriptMapperInstance(), core::string("Unlit/Color"));
    ASSERT_NE(nullptr, colourShader);
    const int32_t colourId = ShaderPropertyIdForName("_Color");
    std::vector<Material*> nextRun;
    for (int32_t id : lastRun)
    {
        Material* material = ProduceUnder<Material>(id);
        material->RestoreDefaults();
        material->PostLoad(4);
        material->SetShader(colourShader);
        material->AssignColor(colourId, ColorRGBAf(0, 1, 0, 1));
        nextRun.push_back(material);
    }
    ASSERT_TRUE(DrawGIDebugTexture(*texture, 1, nullptr, 1, 0.0f));
    ExpectPixel(4, 4, 242, 184, 68, "frame corner");
    ExpectPixel(5, 5, 200, 40, 20, "texture's first texel");
    for (size_t i = 0; i < lastRun.size(); ++i)
    {
        ASSERT_EQ(nextRun[i], ResolveInstanceID(lastRun[i], false));
        const ColorRGBAf colour = nextRun[i]->GetColor(colourId);
        EXPECT_EQ(0.0f, colour.r);
        EXPECT_EQ(1.0f, colour.g);
    }
}

// An identifier that names an object of another type is not taken for a material: the object stays, the overlay
// makes a material of its own and draws.
TEST_F(GIDebugDrawingGLTest, AnIdentifierThatNamesAnotherTypeIsLeftAlone)
{
    const std::vector<int32_t> kept = MaterialsOfAFirstDraw();
    ASSERT_EQ(2u, kept.size());
    for (int32_t id : kept)
        DeleteObjectNow(ResolveInstanceID(id, false));
    std::vector<Texture2D*> others;
    for (int32_t id : kept)
        others.push_back(ProduceUnder<Texture2D>(id));

    ASSERT_TRUE(DrawGIDebugTexture(*texture, 1, nullptr, 1, 0.0f));
    ExpectPixel(4, 4, 242, 184, 68, "frame corner");
    ExpectPixel(5, 5, 200, 40, 20, "texture's first texel");
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(others[i], ResolveInstanceID(kept[i], false));

    // The same for a material asked for directly under an identifier of another type.
    int32_t id = kept[0];
    Material* material = GIDebugMaterial(id, "Unlit/Color");
    ASSERT_NE(nullptr, material);
    EXPECT_NE(kept[0], id);
    EXPECT_EQ(material, ResolveInstanceID(id, false));
    EXPECT_EQ(others[0], ResolveInstanceID(kept[0], false));
    DeleteObjectNow(material);
}
}  // namespace
