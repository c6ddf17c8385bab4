// The solver's output textures: the kit format each output is written in, and their release.
#include <gtest/gtest.h>
#include "Runtime/GI/Enlighten/VelmoGPUTexture.h"

namespace
{
// Output 0 changes its kit format with the lightmap format, while output 1 stays at 3 in both
// cases. The updater must then accept that one format and refuse the others.
TEST(VelmoGPUTexture, AnOutputTakesOnlyTheKitFormatOfTheLightmapFormat)
{
    struct Case
    {
        int32_t output, lightmapFormat, kitFormat;
    };
    const Case cases[] = {{0, 4, 3}, {0, 22, 11}, {1, 22, 3}, {1, 4, 3}};
    for (const Case& c : cases)
    {
        VelmoGPUTextureUpdater::Description description;
        description.kitFormat = KitTextureFormatOfOutput(c.output, c.lightmapFormat);
        EXPECT_EQ(c.kitFormat, description.kitFormat) << c.output << " " << c.lightmapFormat;
        VelmoGPUTextureUpdater* updater = VelmoGPUTextureUpdater::Create(description);
        ASSERT_NE(nullptr, updater);
        // The list mixes kit and lightmap numbers on purpose: for lightmap format 22 the updater
        // accepts 11 and refuses 22 itself.
        for (int32_t format : {0, 3, 5, 11, 22})
            EXPECT_EQ(format == c.kitFormat, updater->IsFormatCompatible(format)) << format;
        EXPECT_EQ(0, updater->GetFirstValue());
        EXPECT_EQ(1, updater->GetSecondValue());
        // From here the texture owns the updater. Only the texture is released below; releasing
        // the updater as well would free it twice.
        VelmoGPUTexture* texture = VelmoGPUTexture::Create(updater);
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(updater, texture->GetTextureUpdater());
        texture->Release();
    }
    // A texture without an updater only frees itself.
    VelmoGPUTexture* empty = VelmoGPUTexture::Create(nullptr);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(nullptr, empty->GetTextureUpdater());
    empty->Release();
}
} // namespace
