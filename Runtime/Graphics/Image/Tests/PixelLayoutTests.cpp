/*
 * A hand-written table of channel positions is compared with the records GetPixelLayout returns.
 * The table stores just bits and shifts; the test derives the masks, so a record whose mask
 * disagrees with its own bits and shift fails too. Format numbers are spelled out, which also pins
 * the numbering.
 */
#include <gtest/gtest.h>
#include "Runtime/Graphics/Image/PixelLayout.h"

namespace
{
// Kind: 'i' integer, 'f' float, 'h' half; channels as {bits, shift} (float and half: {1, component}),
// {0, 0} for an absent one. Masks follow from them.
struct Row
{
    int format;
    char kind;
    uint32_t bytes;
    // The order alpha, red, green, blue must match the channels array in the test, which is
    // indexed by the same column.
    uint32_t channels[4][2];   // alpha, red, green, blue
};

// For integer formats the shift counts from the lowest bit of the pixel, so in format 3 red, at
// shift 0, is the first byte in little-endian memory, while format 8 has blue there. For float and
// half formats it is the component's index: format 6 starts with alpha, format 20 ends with it.
const Row kRows[] = {
    {1, 'i', 1, {{8, 0}, {0, 0}, {0, 0}, {0, 0}}},
    {2, 'i', 2, {{4, 12}, {4, 8}, {4, 4}, {4, 0}}},
    {3, 'i', 3, {{0, 0}, {8, 0}, {8, 8}, {8, 16}}},
    {5, 'i', 4, {{8, 0}, {8, 8}, {8, 16}, {8, 24}}},
    {6, 'f', 16, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
    {7, 'i', 2, {{0, 0}, {5, 11}, {6, 5}, {5, 0}}},
    {8, 'i', 3, {{0, 0}, {8, 16}, {8, 8}, {8, 0}}},
    {13, 'i', 2, {{4, 0}, {4, 12}, {4, 8}, {4, 4}}},
    {14, 'i', 4, {{8, 24}, {8, 16}, {8, 8}, {8, 0}}},
    {15, 'h', 2, {{0, 0}, {1, 0}, {0, 0}, {0, 0}}},
    {16, 'h', 4, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}},
    {17, 'h', 8, {{1, 3}, {1, 0}, {1, 1}, {1, 2}}},
    {18, 'f', 4, {{0, 0}, {1, 0}, {0, 0}, {0, 0}}},
    {19, 'f', 8, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}},
    {20, 'f', 16, {{1, 3}, {1, 0}, {1, 1}, {1, 2}}},
    {21, 'i', 2, {{0, 0}, {8, 8}, {8, 0}, {0, 0}}},
    {62, 'i', 2, {{0, 0}, {8, 8}, {8, 0}, {0, 0}}},
    {23, 'f', 12, {{0, 0}, {1, 0}, {1, 1}, {1, 2}}},
    {63, 'i', 1, {{0, 0}, {8, 0}, {0, 0}, {0, 0}}},
    {1000, 'i', 4, {{8, 0}, {8, 24}, {8, 16}, {8, 8}}},
    {1002, 'i', 2, {{1, 15}, {5, 10}, {5, 5}, {5, 0}}},
    // Every other number: red in the lowest byte, alpha in the highest.
    {0, 'i', 4, {{8, 24}, {8, 0}, {8, 8}, {8, 16}}},
    {4, 'i', 4, {{8, 24}, {8, 0}, {8, 8}, {8, 16}}},
    {9, 'i', 4, {{8, 24}, {8, 0}, {8, 8}, {8, 16}}},
    {12, 'i', 4, {{8, 24}, {8, 0}, {8, 8}, {8, 16}}},
    {22, 'i', 4, {{8, 24}, {8, 0}, {8, 8}, {8, 16}}},
    {500, 'i', 4, {{8, 24}, {8, 0}, {8, 8}, {8, 16}}},
};
}  // namespace

TEST(PixelLayoutTest, EveryFormatHasTheLayoutOfItsRow)
{
    for (const Row& row : kRows)
    {
        const PixelLayout& layout = GetPixelLayout(TextureFormat(row.format));
        EXPECT_EQ(layout.isInteger != 0, row.kind == 'i') << row.format;
        EXPECT_EQ(layout.isFloat != 0, row.kind == 'f') << row.format;
        EXPECT_EQ(layout.isHalf != 0, row.kind == 'h') << row.format;
        EXPECT_EQ(layout.bytesPerPixel, row.bytes) << row.format;
        // No row has a luminance channel, including the single-channel formats 1 and 63.
        EXPECT_EQ(layout.luminance.bits, 0u) << row.format;
        const PixelChannel* channels[4] = {&layout.alpha, &layout.red, &layout.green, &layout.blue};
        for (int c = 0; c < 4; ++c)
        {
            const uint32_t bits = row.channels[c][0], shift = row.channels[c][1];
            // Format 2 red has 4 bits at shift 8: (16 - 1) << 8 = 0xF00. For float and half the
            // mask is one bit per component, so alpha as component 3 gives 8. The 64-bit shift
            // would stay defined even for a 32-bit channel.
            const uint32_t mask = bits == 0 ? 0u : (row.kind == 'i' ? uint32_t((uint64_t(1) << bits) - 1u) << shift : 1u << shift);
            EXPECT_EQ(channels[c]->bits, bits) << row.format << " channel " << c;
            EXPECT_EQ(channels[c]->shift, shift) << row.format << " channel " << c;
            EXPECT_EQ(channels[c]->mask, mask) << row.format << " channel " << c;
        }
    }
    // Formats 21 and 62 share one record, as do the numbers without a row.
    EXPECT_EQ(&GetPixelLayout(TextureFormat(21)), &GetPixelLayout(TextureFormat(62)));
    EXPECT_EQ(&GetPixelLayout(TextureFormat(0)), &GetPixelLayout(TextureFormat(4)));
}
