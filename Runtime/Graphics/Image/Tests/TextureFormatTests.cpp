/*
 * Sizes, mip chains, format predicates, block copies and slice conversion are checked against
 * numbers worked out by hand. Formats are mostly written as plain numbers, so a renumbered
 * constant shows up as a failure. The predicate test walks a whole range of values, which catches
 * a format wrongly added as well as one left out.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "Runtime/Graphics/GfxFormat.h"
#include "Runtime/Graphics/Image/GfxImageConversion.h"
#include "Runtime/Graphics/Image/TextureFormat.h"

TEST(TextureFormat, ImageSizesFollowTheBlockRules)
{
    struct Case { int32_t w, h; TextureFormat f; uint64_t bytes; };
    // Small PVRTC images are raised to a minimum size: format 30 counts 1x1 as 16x8 at 2 bits, or
    // 32 bytes. Format 55 has blocks of 5, so 13x13 takes 3 * 3 blocks of 16 bytes, or 144. Format
    // 28 has neither a block rule nor a pixel size and yields 0.
    const Case cases[] = {
        {1, 1, 30, 32}, {1, 1, 32, 32}, {1, 1, 34, 8}, {1, 1, 47, 16}, {13, 13, 55, 144}, {5, 3, 21, 30}, {0, 4, 4, 0},
        {2, 2, 28, 0},  {5, 5, 10, 32}, {5, 5, 12, 64}, {3, 2, 3, 18}, {2, 2, 1000, 16}, {4, 4, 48, 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeTextureImageSize(c.w, c.h, c.f), c.bytes) << c.w << "x" << c.h << " format " << c.f;
}

TEST(TextureFormat, MipCountsAndChains)
{
    // 65536 is 2^16 and takes 16 halvings to reach 1, plus the base level. Odd sides round down,
    // so 3 goes straight to 1 and gives two levels.
    EXPECT_EQ(CalcMipCount(65536, 1, 1), 17);
    EXPECT_EQ(CalcMipCount(3, 3, 1), 2);
    EXPECT_EQ(CalcMipCount(0, 0, 0), 0);
    // 4x4 RGBA32: 64 + 16 + 4; a DXT1 chain of 8x8: 32 + 8 + 8 + 8.
    EXPECT_EQ(ComputeFullMipChainSize(4, 4, kTexFormatRGBA32), 84u);
    EXPECT_EQ(ComputeFullMipChainSize(8, 8, kTexFormatDXT1), 56u);
    // A zero side gives an empty chain, although single levels never have a side below 1.
    EXPECT_EQ(ComputeMipChainSize(0, 8, kTexFormatRGBA32, 3), 0u);
}

TEST(TextureFormat, LevelsPastTheChainAreOneTexel)
{
    // Levels at and past 32 would shift an int by its width: they are 1 x 1 like every level past the chain.
    for (const int32_t level : {3, 4, 30, 31, 32, 33, 63, 64, 200, 1 << 30})
        EXPECT_EQ(ComputeMipLevelSize(8, 8, kTexFormatRGBA32, level), 4u) << level;
    EXPECT_EQ(ComputeMipLevelSize(0x7FFFFFFF, 1, kTexFormatAlpha8, 32), 1u);
    // The real chain of 8x8 has four levels, 256 + 64 + 16 + 4 = 340 bytes. The remaining 251 of
    // the 255 levels are one 4-byte texel each.
    EXPECT_EQ(ComputeMipChainSize(8, 8, kTexFormatRGBA32, 255), 340u + 251u * 4u);
    // A level count this large finishes quickly because the tail is added with one multiplication;
    // a plain loop would run about two billion times.
    EXPECT_EQ(ComputeMipChainSize(8, 8, kTexFormatRGBA32, 0x7FFFFFFF), 340u + uint64_t(0x7FFFFFFF - 4) * 4u);
}

TEST(TextureFormat, FormatSets)
{
    EXPECT_TRUE(IsCompressedTextureFormat(12));
    EXPECT_FALSE(IsCompressedTextureFormat(13));
    EXPECT_TRUE(HasAlphaTextureFormat(kTexFormatARGB32));
    EXPECT_FALSE(HasAlphaTextureFormat(kTexFormatRGB24));
    EXPECT_TRUE(IsHighRangeTextureFormat(22));
    // The values cover both ends of the range and the gaps inside it: 28 and 29, and 37 to 40.
    for (TextureFormat bad : {0, 28, 29, 37, 40, 66, 1000, -3})
        EXPECT_FALSE(IsValidStoredTextureFormat(bad)) << bad;
    EXPECT_TRUE(IsValidStoredTextureFormat(kTexFormatDXT5));
    // 1001 is refused although its neighbours 1000 and 1002 are accepted, so this set cannot be
    // reduced to a range.
    EXPECT_FALSE(IsValidImageFormat(1001));
    EXPECT_TRUE(IsValidImageFormat(1002));
}

TEST(TextureFormat, CompressedBlockRowsCopyIntoALargerImageAndZeroTheRest)
{
    // A 4x8 DXT1 image (one block per row, two rows) into 8x12 (two blocks, three rows).
    uint8_t source[16];
    for (int i = 0; i < 16; ++i)
        source[i] = static_cast<uint8_t>(i + 1);
    uint8_t destination[48];
    // The 0xEE fill tells bytes that were zeroed from bytes that were never touched.
    std::fill(destination, destination + 48, 0xEE);
    // A source row is 8 bytes and a destination row 16. Source row 1 therefore moves from offset 8
    // to 16, bytes 8 to 15 and 24 to 31 are cleared, and the third row, 32 to 47, is all zero.
    CopyCompressedBlockRows(kTexFormatDXT1, source, 4, 8, destination, 8, 12, true);
    EXPECT_EQ(destination[0], 1);
    EXPECT_EQ(destination[8], 0);
    EXPECT_EQ(destination[16], 9);
    EXPECT_EQ(destination[40], 0);
}

TEST(GfxImageConversion, EverySliceIsConverted)
{
    // Two 2x1 slices of RGBA8 UNorm (8) into BGRA8 UNorm (66).
    const uint8_t source[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    uint8_t destination[16 + 16] = {};
    EXPECT_TRUE(ConvertGfxImage(8, source, 66, destination, 2, 1, 2));
    // Red and blue trade places while green and alpha stay. A slice is 8 bytes, so offsets 8 and
    // up prove that the second slice was converted.
    EXPECT_EQ(destination[0], 3);
    EXPECT_EQ(destination[8], 11);
    EXPECT_EQ(destination[12], 15);
    EXPECT_EQ(destination[15], 16);
    // A compressed source has no decoder yet: the conversion reports it.
    uint8_t blocks[32] = {};
    EXPECT_FALSE(ConvertGfxImage(94, blocks, 8, destination, 4, 4, 2));
}

TEST(TextureFormat, EveryPredicateHoldsForExactlyItsTable)
{
    struct Table
    {
        const char* name;
        // A plain function pointer holds both the render-target predicates and the lambdas, which
        // capture nothing and cast the number to TextureFormat.
        bool (*holds)(int32_t);
        std::vector<int32_t> members;
        int32_t last;  // values 0..last are checked
    };
    const Table tables[] = {
        {"HalfFloat", [](int32_t f) { return IsHalfTextureFormat(TextureFormat(f)); }, {15, 16, 17}, 70},
        {"Float", [](int32_t f) { return IsFloatTextureFormat(TextureFormat(f)); }, {6, 18, 19, 20, 23}, 70},
        {"HDR", [](int32_t f) { return IsHighRangeTextureFormat(TextureFormat(f)); }, {6, 15, 16, 17, 18, 19, 20, 22, 23, 24}, 70},
        {"HasAlpha", [](int32_t f) { return HasAlphaTextureFormat(TextureFormat(f)); },
         {1, 2, 4, 5, 6, 9, 11, 12, 13, 14, 17, 20, 25, 31, 33, 36, 46, 47, 54, 55, 56, 57, 58, 59, 61}, 70},
        {"DepthOnlyRT", &IsDepthOnlyRTFormat, {1, 3}, 30},
        {"HalfRT", &IsHalfRTFormat, {2, 13, 15}, 30},
        {"FloatRT", &IsFloatRTFormat, {11, 12, 14}, 30},
        {"HDRRT", &IsHDRRTFormat, {2, 11, 12, 13, 14, 15, 22}, 30},
    };
    for (const Table& t : tables)
        for (int32_t f = 0; f <= t.last; ++f)
        {
            // Membership is computed for each value, so a predicate must be false for the numbers
            // its list omits.
            const bool member = std::find(t.members.begin(), t.members.end(), f) != t.members.end();
            EXPECT_EQ(t.holds(f), member) << t.name << " of " << f;
        }
}
