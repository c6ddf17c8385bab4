// The lit shader's base pass on Mesa's OpenGL ES with a realtime lightmap bound: the surface takes the lightmap's
// irradiance in place of the flat ambient colour, in either output encoding.
#include <cstring>
#include <vector>
#include "Platform/GIKit/GpuTexture.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Camera/Tests/CameraGLTestWorld.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/SystemTextures.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Mesh/DrawOperations.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/BuiltinValueWrites.h"
#include "Runtime/Lighting/PerDrawLightingBindings.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Draws a quad with the lit shader's base pass and compares its centre pixel with albedo times
// irradiance worked out by hand. The test sets the RGB9e5 support flag, lets
// UpdateRealtimeLightmapFormat and PublishRealtimeLightmapEncoding follow it, and only then has
// IrradianceTexel build a texture, since texture, encoder and shader must agree on one encoding.
// DrawBase binds that texture by index, draws and reads back. The caps flag is shared state, so
// TearDown puts it back and works the format out again.
class GIRealtimeLightmapGLTest : public CameraGLTestWorld
{
protected:
    static constexpr int kSize = 4;

    void SetUp() override
    {
        CameraGLTestWorld::SetUp();
        if (HasFatalFailure())
            return;
        // Kept before a test overrides the flag, so TearDown can write it back.
        savedRGB9e5 = GraphicsCapsInstance().supportsTextureFormat[kTexFormatRGB9e5Float];
        material = Material::NewForShader(KeptContentShader("Lit-Simple.json"));
        made.push_back(material);
        material->AssignColor(ShaderPropertyIdForName("_Color"), ColorRGBAf(0.5f, 1.0f, 0.25f, 1.0f));
        // A quad over the 0..1 square facing the orthographic view, its second UV set over the same square.
        quad = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        made.push_back(quad);
        const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(1, 0, 0)};
        const Vector3f normals[4] = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1)};
        // The UVs list the corners in the order of the positions, so each vertex's UV equals its x
        // and y.
        const float uvs[8] = {0, 0, 0, 1, 1, 1, 1, 0};
        // Two triangles share the diagonal from vertex 0 to vertex 2.
        const uint16_t triangles[6] = {0, 1, 2, 2, 3, 0};
        quad->SetVertices(positions, 4);
        quad->SetNormals(normals, 4);
        quad->SetUv(2, uvs, 2, 4);
        quad->SetIndices(triangles, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
        quad->RecalculateBounds();
        target = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        made.push_back(target);
        target->AssignWidth(kSize);
        target->AssignHeight(kSize);
        target->AssignColorFormat(kRTFormatARGB32);
        target->AssignDepthFormat(0);
        target->PostLoad(0);
    }
    void TearDown() override
    {
        GraphicsCapsInstance().supportsTextureFormat[kTexFormatRGB9e5Float] = savedRGB9e5;
        // The chosen format follows from the flag, so it is worked out again after the flag is
        // back; otherwise later tests would keep this test's format.
        UpdateRealtimeLightmapFormat();
        CameraGLTestWorld::TearDown();
    }
    // One texel of the output format the caps choose, holding the irradiance.
    Texture2D* IrradianceTexel(float r, float g, float b)
    {
        Texture2D* texture = BuildSystemTexture(1, 1, 3);
        made.push_back(texture);
        ImageReference image;
        EXPECT_TRUE(texture->GetWritableImage(image, 0, 0));
        // The encoder has to match the format that BuildSystemTexture has just picked from the
        // same caps.
        if (IsRealtimeLightmapRGB9e5())
        {
            // RGB9E5 packs three 9-bit mantissas and one shared 5-bit exponent into 32 bits, so
            // the blue of 2.0 fits without clamping to 1. The word is copied bytewise into the
            // pixel memory.
            const uint32_t word = Enlighten::EncodeRGB9E5(r, g, b);
            std::memcpy(image.pixels, &word, 4);
        }
        else
            Enlighten::EncodeRGBM(r, g, b, image.pixels);
        // The texel was written on the CPU side; Apply hands it to the device texture.
        texture->Apply(false, false);
        return texture;
    }
    // The base pass over the whole target; the centre pixel.
    std::vector<uint8_t> DrawBase(const LightmapTextureSet& set, uint16_t dynamicIndex)
    {
        GfxDevice& gfx = GetGfxDevice();
        RenderTexture::MakeActiveTarget(target);
        gfx.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        SetupOrthoProjection(gfx, -1.0f, 1.0f);
        WriteBuiltinVector(gfx, "velmo_AmbientSky", Vector4f(0.2f, 0.2f, 0.2f, 1.0f));
        // With the direct light black, only the ambient colour or the lightmap can light the quad.
        WriteBuiltinVector(gfx, "_LightColor0", Vector4f(0, 0, 0, 0));
        // BindRealtimeLightmap changes the global keyword set. The copy is put back after the
        // draw, so a keyword from one draw cannot select the shader variant of the next.
        const ShaderKeywordSet saved = gPassShaderState->m_Keywords;
        // Scale 1 and offset 0 leave the second UV set as it is.
        BindRealtimeLightmap(gfx, set, dynamicIndex, Vector4f(1, 1, 0, 0), gPassShaderState->m_Keywords);
        // The result is the set of vertex channels the pass needs, or -1 when it cannot be used;
        // -1 must not reach the cast below.
        const int channels = material->PreparePass(0, *gPassShaderState);
        EXPECT_NE(channels, -1);
        if (channels != -1)
            DrawMeshNow(gfx, uint32_t(channels), *quad, 0, Matrix4x4f::identity);
        gPassShaderState->m_Keywords = saved;
        std::vector<uint8_t> pixel(4, 0);
        // The image wraps the vector's memory, so the readback fills pixel directly.
        ImageReference image(1, 1, 4, kTexFormatRGBA32, pixel.data());
        EXPECT_TRUE(gfx.ReadbackImage(image, kSize / 2, kSize / 2, 1, 1, 0, 0));
        // The target is released only after the readback, which reads from the active one.
        RenderTexture::MakeActiveTarget(nullptr);
        return pixel;
    }

    bool savedRGB9e5 = false;
    Material* material = nullptr;
    Mesh* quad = nullptr;
    RenderTexture* target = nullptr;
};

TEST_F(GIRealtimeLightmapGLTest, TheLightmapsIrradianceTakesThePlaceOfTheAmbientColour)
{
    for (const bool rgb9e5 : {true, false})
    {
        GraphicsCapsInstance().supportsTextureFormat[kTexFormatRGB9e5Float] = rgb9e5;
        UpdateRealtimeLightmapFormat();
        PublishRealtimeLightmapEncoding();
        LightmapTextureSet set;
        // The list holds one lightmap, so index 0 is the only one that finds a texture.
        set.realtime.push_back(LightmapTextureSet::Realtime{IrradianceTexel(0.8f, 0.4f, 2.0f)->GetTextureID(), 0});
        // albedo (0.5, 1, 0.25) × irradiance (0.8, 0.4, 2.0) = (0.4, 0.4, 0.5).
        const std::vector<uint8_t> lit = DrawBase(set, 0);
        // 0.4 × 255 = 102 and 0.5 × 255 = 127.5. If the ambient were added instead of replaced,
        // red would be 0.5 × (0.8 + 0.2) = 0.5, or 128, well outside the tolerance.
        EXPECT_NEAR(lit[0], 102, 3) << rgb9e5;
        EXPECT_NEAR(lit[1], 102, 3) << rgb9e5;
        EXPECT_NEAR(lit[2], 128, 3) << rgb9e5;
        // Without a realtime lightmap (none at the index, or none at all) the flat ambient 0.2 lights it.
        for (const uint16_t index : {uint16_t(1), uint16_t(0xFFFF)})
        {
            // Index 1 is past the one entry and 0xFFFF stands for none. These draws follow a lit
            // one, so a binding that lingered would show here.
            const std::vector<uint8_t> flat = DrawBase(set, index);
            // Albedo times 0.2 gives 0.1, 0.2 and 0.05, which are 25.5, 51 and 12.75 as bytes.
            EXPECT_NEAR(flat[0], 26, 2) << rgb9e5 << " " << index;
            EXPECT_NEAR(flat[1], 51, 2) << rgb9e5 << " " << index;
            EXPECT_NEAR(flat[2], 13, 2) << rgb9e5 << " " << index;
        }
    }
}
} // namespace
