/*
 * Checks the pixel-format table and the functions that read it: descriptions, links between rows,
 * flags, image sizes and mip counts. Formats appear as plain numbers, so renumbering the table's
 * rows breaks these tests.
 */
#include <gtest/gtest.h>
#include "Runtime/Graphics/GfxFormat.h"

TEST(GfxFormat, DescriptionsFollowTheRows)
{
    const struct
    {
        GfxFormat format;
        const char* text;
    } cases[] = {
        {0, "None"},   {136, "YUV"},  {141, "YUV"},  {1, "R8 sRGB"},        {8, "RGBA8 UNorm"},
        {24, "RGBA16 UNorm"}, {44, "RGBA32 SInt"}, {45, "R16 SFloat"}, {47, "RGB16 SFloat"},
        {61, "Alpha8 UNorm"}, {62, "Alpha16 UNorm"}, {53, "R5G6B5 UNorm"}, {78, "BGR10A2XR sRGB"},
        {83, "D16 UInt"}, {85, "D24 UInt S8 UInt"}, {95, "R Compressed BC4 UNorm"}, {99, "RGB Compressed BC6H UFloat"},
        {116, "RGBA Compressed ETC2 punchthrough sRGB"}, {139, "RGBA4"}, {140, "RGBA4"}, {66, "BGRA8 UNorm"},
        {82, "ARGB32 SFloat"}, {59, "RGB9E5 UFloat"},
    };
    // The format number is added to the message because the loop would not otherwise show which
    // case failed.
    for (const auto& c : cases)
        EXPECT_STREQ(GfxFormatDescription(c.format).c_str(), c.text) << c.format;
}

TEST(GfxFormat, GroupRowsAndFallbackChains)
{
    EXPECT_EQ(GfxFormatBlockSize(8), 4u);
    EXPECT_EQ(GfxFormatBlockSize(52), 16u);
    EXPECT_EQ(GetGfxFormatInfo(5).fallbackFormat, 8u);
    EXPECT_EQ(GetGfxFormatInfo(8).fallbackFormat, 0u);
    EXPECT_EQ(GetGfxFormatInfo(37).fallbackFormat, 0u) << "32-bit integer rows have no fallback";
    EXPECT_EQ(GetGfxFormatInfo(48).fallbackFormat, 52u);
    EXPECT_EQ(GetGfxFormatInfo(6).alphaVariant, 8u);
    EXPECT_EQ(GfxFormatToTextureFormat(5), 63u);
    EXPECT_EQ(GetGfxFormatInfo(4).renderTextureFormat, 0u);
    EXPECT_EQ(GetGfxFormatInfo(9).renderTextureFormat, 26u);
    // A compressed format falls back through its chain to one with no fallback.
    GfxFormat f = 104;
    int steps = 0;
    // The step limit ends the loop even if the links formed a cycle.
    while (GetGfxFormatInfo(f).fallbackFormat != 0 && steps < kGfxFormatCount)
        f = GetGfxFormatInfo(f).fallbackFormat, ++steps;
    EXPECT_EQ(f, 8u);
    EXPECT_EQ(steps, 1);
    // Every chain ends, and every row's links name real formats.
    for (GfxFormat start = 0; start < kGfxFormatCount; ++start)
    {
        GfxFormat at = start;
        int hops = 0;
        // A cycle would stop at kGfxFormatCount + 1 hops and then fail the limit of 4 below,
        // rather than hang the test.
        while (GetGfxFormatInfo(at).fallbackFormat != 0 && hops <= kGfxFormatCount)
            at = GetGfxFormatInfo(at).fallbackFormat, ++hops;
        EXPECT_LE(hops, 4) << start;
        EXPECT_LT(GetGfxFormatInfo(start).alphaVariant, uint32_t(kGfxFormatCount));
    }
}

TEST(GfxFormat, FlagQueries)
{
    EXPECT_TRUE(IsHalfGfxFormat(48));
    EXPECT_TRUE(IsFloat32GfxFormat(52));
    EXPECT_TRUE(IsFloat32GfxFormat(82));
    EXPECT_TRUE(IsFloat32GfxFormat(86));
    // Format 59 (RGB9E5) shares one exponent between its channels, so it is a float format without
    // 32-bit channels.
    EXPECT_FALSE(IsFloat32GfxFormat(59));
    EXPECT_TRUE(IsAlphaOnlyGfxFormat(61));
    EXPECT_TRUE(IsDepthGfxFormat(85));
    EXPECT_TRUE(IsStencilGfxFormat(85));
    EXPECT_FALSE(IsStencilGfxFormat(84));
    EXPECT_TRUE(IsCompressedGfxFormat(90));
    EXPECT_TRUE(IsSRGBGfxFormat(89));
    EXPECT_TRUE(IsIntegerLikeGfxFormat(16));
    EXPECT_FALSE(IsIntegerLikeGfxFormat(8));
    EXPECT_EQ(GfxFormatMinimumDimension(103), 16u);
    EXPECT_EQ(GfxFormatMinimumDimension(105), 8u);
    EXPECT_EQ(GfxFormatMinimumDimension(120), 4u);
    EXPECT_EQ(GfxFormatMinimumDimension(89), 1u);
    // Usage 3 has the mask 1 << 3 = 8 but usage 4 has an empty one, so a mask cannot be had by
    // shifting alone.
    EXPECT_EQ(FormatUsageCapsBit(2).capabilityBit, 5u);
    EXPECT_EQ(FormatUsageCapsBit(3).usageMask, 8u);
    EXPECT_EQ(FormatUsageCapsBit(4).usageMask, 0u);
}

TEST(GfxFormat, ImageSizesAndMipCounts)
{
    EXPECT_EQ(ComputeGfxImageSize(1, 1, 104), 64u);
    // Compressed sizes are rounded up to whole blocks: a single texel of format 90 still takes 8
    // bytes.
    EXPECT_EQ(ComputeGfxImageSize(1, 1, 90), 8u);
    EXPECT_EQ(ComputeGfxImageSize(5, 5, 126), 16u);
    // 3 * 7 pixels of 4 bytes make 84, and a zero side makes the whole size 0. With depth, 4 * 4 *
    // 3 * 4 = 192.
    EXPECT_EQ(ComputeGfxImageSize(3, 7, 8), 84u);
    EXPECT_EQ(ComputeGfxImageSize(0, 7, 8), 0u);
    EXPECT_EQ(ComputeGfxImageSize3D(4, 4, 3, 8), 192u);
    EXPECT_EQ(CalcMipCount(1, 1, 1), 1);
    EXPECT_EQ(CalcMipCount(256, 256, 1), 9);
    // The largest side decides, and halving rounds down: 257, 128, 64, 32, 16, 8, 4, 2, 1 are 9
    // levels.
    EXPECT_EQ(CalcMipCount(257, 1, 1), 9);
    EXPECT_EQ(CalcMipCount(1024, 512, 1), 11);
    EXPECT_EQ(CalcMipCount(0, 0, 0), 0);
    EXPECT_EQ(CalcMipCount(65536, 1, 1), 17);
    EXPECT_EQ(CalcMipCount(3, 3, 1), 2);
}

TEST(GfxFormat, OutOfRangeFormatAnswersTheEmptyRow)
{
    // A number past the table must give an empty row and not read beyond it; 142 directly follows
    // the highest format described above.
    EXPECT_EQ(GetGfxFormatInfo(500).blockBytes, 0u);
    EXPECT_STREQ(GfxFormatDescription(142).c_str(), "None");
}
