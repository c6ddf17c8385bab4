/*
 * Binds small 2D textures to a property sheet through the store functions and reads back the
 * texture record and the vectors derived from it. One test follows a single property through a
 * real texture, a changed usage mode, no texture and the draw form, each step building on what the
 * last one left in the sheet. The other checks when a texture of the wrong dimension is logged.
 */
#include <gtest/gtest.h>
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Shaders/TexturePropertyStores.h"

namespace
{
class TexturePropertyStoresTest : public ::testing::Test
{
protected:
    // Property ids come from a shared name table, so it has to be ready before a test asks for its
    // first id, and it is emptied again after each test.
    void SetUp() override { ShaderPropertyNames::Initialize(); }
    void TearDown() override { ShaderPropertyNames::Cleanup(); }

    // A name missing from the sheet fails the test here and gives -9 in each component, a value no
    // expectation uses, instead of fetching from index -1.
    Vector4f Derived(const char* name) const
    {
        int index = sheet.FindProperty(ShaderPropertyIdForName(name), kShaderPropVector);
        EXPECT_GE(index, 0) << name;
        return index >= 0 ? sheet.FetchVector(index) : Vector4f(-9, -9, -9, -9);
    }
    // The property has to be in the sheet already, since the offset found goes straight into the
    // lookup.
    const TexturePropertyRecord& Record(const char* name) const
    {
        return sheet.GetTextureRecordAt(sheet.FindTextureOffset(ShaderPropertyIdForName(name)));
    }
    // Compares exactly: the expected numbers are either representable without rounding, such as
    // 0.125, or come from the same HDRDecodeValues function.
    static void ExpectVector(const Vector4f& expected, const Vector4f& actual, const char* what)
    {
        EXPECT_EQ(expected.x, actual.x) << what;
        EXPECT_EQ(expected.y, actual.y) << what;
        EXPECT_EQ(expected.z, actual.z) << what;
        EXPECT_EQ(expected.w, actual.w) << what;
    }

    TextureCapsScope caps;
    ScopedTextureDevice device;
    ShaderPropertySheet sheet{kMemShader};
};

TEST_F(TexturePropertyStoresTest, BindingATextureFillsTheRecordAndItsDerivedVectors)
{
    TexturePtr texture = MakeTexture2D();
    ASSERT_TRUE(texture->InitTexture(8, 4, kTexFormatRGBA32, 0, 1, 1, 0));
    const TexturePropertyNames names(ShaderPropertyIdForName("_MainTex"));

    // The sheet starts empty, so this store also has to add the texture property and its derived
    // vectors. For 8 by 4 pixels the texel size is 1/8 and 1/4.
    StoreTextureWithScaleOffset(sheet, names, texture.get(), Vector2f(2, 3), Vector2f(0.5f, 0.25f));
    EXPECT_EQ(int32_t(texture->GetBaseTextureID()), Record("_MainTex").textureID);
    EXPECT_EQ(2, Record("_MainTex").dimension);
    ExpectVector(Vector4f(0.125f, 0.25f, 8, 4), Derived("_MainTex_TexelSize"), "texel size");
    ExpectVector(Vector4f(2, 3, 0.5f, 0.25f), Derived("_MainTex_ST"), "scale and offset");
    ExpectVector(HDRDecodeValues(0, false), Derived("_MainTex_HDR"), "decode values");

    // The usage mode reaches the decode values; the plain store leaves the scale and offset alone.
    texture->AssignUsageMode(1);
    StoreTexture(sheet, names, texture.get());
    ExpectVector(HDRDecodeValues(1, false), Derived("_MainTex_HDR"), "decode values of an HDR usage");
    ExpectVector(Vector4f(2, 3, 0.5f, 0.25f), Derived("_MainTex_ST"), "scale and offset kept");

    // No texture: id and dimension 0, texel size (1, 1, 1, 1); the scale and offset stay.
    StoreTexture(sheet, names, nullptr);
    EXPECT_EQ(0, Record("_MainTex").textureID);
    EXPECT_EQ(0, Record("_MainTex").dimension);
    ExpectVector(Vector4f(1, 1, 1, 1), Derived("_MainTex_TexelSize"), "texel size without a texture");
    ExpectVector(HDRDecodeValues(0, false), Derived("_MainTex_HDR"), "decode values without a texture");
    ExpectVector(Vector4f(2, 3, 0.5f, 0.25f), Derived("_MainTex_ST"), "scale and offset without a texture");

    // The draw form binds the id renderers sample and the data's size.
    StoreDrawTextureWithScaleOffset(sheet, names, texture.get(), Vector2f(1.0000005f, 0.9999995f), Vector2f(0, 0));
    EXPECT_EQ(texture->GetTextureID(), Record("_MainTex").textureID);
    ExpectVector(Vector4f(0.125f, 0.25f, float(texture->GetDataWidth()), float(texture->GetDataHeight())), Derived("_MainTex_TexelSize"),
                 "texel size of the draw form");
    ExpectVector(Vector4f(1, 1, 0, 0), Derived("_MainTex_ST"), "scale snapped to one");
}

TEST_F(TexturePropertyStoresTest, ADimensionMismatchIsLoggedAndStillBound)
{
    TexturePtr texture = MakeTexture2D();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1, 0));
    const TexturePropertyNames cube(ShaderPropertyIdForName("_Cube"));
    const TexturePropertyNames any(ShaderPropertyIdForName("_Any"));
    // Declared dimension 4 is a cubemap and 1 accepts other dimensions, so neither the 2D texture
    // on _Any nor the null on _Cube logs anything.
    sheet.AddTexture(cube, 4);
    sheet.AddTexture(any, 1);
    RecordedLogEntries log;
    StoreTexture(sheet, any, texture.get());
    StoreTexture(sheet, cube, nullptr);
    EXPECT_EQ(0u, log.Count());
    StoreTexture(sheet, cube, texture.get());
    EXPECT_TRUE(log.Contains("Error assigning 2D texture to cubemap texture property '_Cube': Dimensions must match"));
    EXPECT_EQ(int32_t(texture->GetBaseTextureID()), Record("_Cube").textureID);
    // Binding a 2D texture changes the bound id but not what the property was declared as.
    EXPECT_EQ(4, Record("_Cube").declaredDimension);
}
}  // namespace
