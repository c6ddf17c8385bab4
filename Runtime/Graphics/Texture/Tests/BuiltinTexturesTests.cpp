// The built-in textures: their exact procedural pixels, the default texture per dimension, the bindings of
// the built-in shader texture properties, and what is left unmade without device support.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/Graphics/Texture/BuiltinTexturePixels.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"

TEST(BuiltinTexturePixels, AttenuationHaloDitherAndRotationValues)
{
    struct Ramp
    {
        int x;
        uint32_t narrow, wide;
    };
    for (const Ramp& r : {Ramp{0, 255, 65535}, Ramp{1, 249, 63973}, Ramp{512, 19, 4854}, Ramp{1023, 0, 0}})
    {
        EXPECT_EQ(AttenuationTexel(r.x, 1024, false), r.narrow) << "texel " << r.x;
        EXPECT_EQ(AttenuationTexel(r.x, 1024, true), r.wide) << "texel " << r.x;
    }
    EXPECT_EQ(HaloAlpha(31, 31, 64, 64), 255);
    EXPECT_EQ(HaloAlpha(32, 32, 64, 64), 255);
    EXPECT_EQ(HaloAlpha(0, 0, 64, 64), 0);
    EXPECT_EQ(HaloAlpha(63, 32, 64, 64), 8);

    std::vector<int> set7;
    for (int j = 0; j < 16; ++j)
    {
        if (DitherPatternPixel(7, j) != 0)
            set7.push_back(j);
        EXPECT_EQ(DitherPatternPixel(8, j), 255 - DitherPatternPixel(7, j)) << "pattern 8 is the complement of 7";
    }
    EXPECT_EQ(set7, (std::vector<int>{0, 2, 5, 8, 10, 13, 15}));
    for (int k = 0; k < 16; ++k)
    {
        int count = 0;
        for (int j = 0; j < 16; ++j)
            count += DitherPatternPixel(k, j) != 0 ? 1 : 0;
        EXPECT_EQ(count, k < 8 ? k : k + 1) << "pattern " << k;
    }

    // One step from (0, 1, 0x6C078966, 0x714ACB3F): s3 becomes 0x714AC516.
    RandomRotationState state;
    uint8_t rotation[4];
    NextRandomRotation(state, rotation);
    EXPECT_EQ(state.s[3], 0x714AC516u);
    EXPECT_EQ(std::vector<uint8_t>(rotation, rotation + 4), (std::vector<uint8_t>{17, 192, 63, 17}));
}

TEST(BuiltinTextures, DefaultsPerDimensionAndPropertyBindingsWithoutVolumeSupport)
{
    // A device with 2D arrays but no volumes and no cube arrays: the optional textures of those kinds are not made.
    TextureCapsScope caps;
    GraphicsCaps& c = GraphicsCapsInstance();
    c.has3DTextures = false;
    c.has2DArrayAnd3DTextures = true;
    c.hasCubeArrayTextures = false;
    c.maxTextureArrayLayers = 16;
    ScopedTextureDevice scope;
    BuiltinTextures::Init();
    ASSERT_TRUE(BuiltinTextures::IsInitialized());
    // The textures are made once per process; a device made later gets them bound again.
    BuiltinTextures::BindBuiltinProperties();

    EXPECT_NE(BuiltinTextures::DefaultTextureId(2), 0);
    EXPECT_EQ(BuiltinTextures::DefaultTextureId(1), BuiltinTextures::DefaultTextureId(2));
    EXPECT_EQ(BuiltinTextures::DefaultTextureId(3), 0);
    EXPECT_NE(BuiltinTextures::DefaultTextureId(4), 0);
    EXPECT_NE(BuiltinTextures::DefaultTextureId(5), 0);
    EXPECT_EQ(BuiltinTextures::DefaultTextureId(6), 0);
    // An unassigned "any" property binds the 2D default, not nothing.
    EXPECT_EQ(BuiltinTextures::DefaultBinding(1)->textureID, BuiltinTextures::DefaultTextureId(2));
    EXPECT_EQ(BuiltinTextures::DefaultBinding(4)->dimension, 4);
    EXPECT_EQ(GfxDefaultTextureForDimension(4), BuiltinTextures::DefaultTextureId(4));

    // Properties 0..20 are bound (16, the volume dither mask, to nothing here); 21 and 22 are not.
    const BuiltinShaderValues& values = scope.device.GetBuiltinValues();
    for (int i = 0; i <= 20; ++i)
    {
        SCOPED_TRACE(testing::Message() << "property " << i);
        EXPECT_EQ(values.textures[i].textureID, BuiltinTextures::BuiltinPropertyTextureId(i));
        EXPECT_EQ(values.textures[i].textureID != 0, i != 16);
    }
    EXPECT_EQ(values.textures[0].textureID, BuiltinTextures::White()->GetTextureID());
    EXPECT_EQ(values.textures[8].textureID, BuiltinTextures::BlackCubeTextureId());
    EXPECT_EQ(values.textures[8].dimension, 4);
    EXPECT_EQ(values.textures[21].textureID, 0);

    // Contents: the halo's centre, the attenuation ramp's first texel, the grey default, the black cube.
    EXPECT_EQ(BuiltinTextures::Halo()->GetImageData()->pixels[32 * 64 + 32], 255);
    const TextureImageData* attenuation = BuiltinTextures::Attenuation()->GetImageData();
    EXPECT_EQ(attenuation->pixels[0], 255);
    const Cubemap* cube = BuiltinTextures::BlackCube();
    EXPECT_EQ(cube->GetImageData()->imageCount, 6);
    EXPECT_EQ(cube->GetSettings().m_WrapU, 1);
}
