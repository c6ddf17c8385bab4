// Block decoding into a caller's buffer: decoders write whole blocks, so sizes that are not whole blocks
// go through a rounded temporary image and never past the caller's width x height pixels.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Graphics/Image/TextureDecompression.h"

namespace
{
int32_t s_DecodedWidth = 0, s_DecodedHeight = 0;

// Writes every texel of the (whole-block) image it is asked for: (x, y, 7, 255).
bool FillWholeBlocks(TextureFormat, int32_t width, int32_t height, const uint8_t*, size_t, int32_t destinationWidth, int32_t, uint8_t* destination)
{
    const int32_t rowBytes = destinationWidth * 4;
    s_DecodedWidth = width;
    s_DecodedHeight = height;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            uint8_t* texel = destination + y * rowBytes + x * 4;
            texel[0] = uint8_t(x);
            texel[1] = uint8_t(y);
            texel[2] = 7;
            texel[3] = 255;
        }
    return true;
}

bool Refuse(TextureFormat, int32_t, int32_t, const uint8_t*, size_t, int32_t, int32_t, uint8_t*) { return false; }
}  // namespace

TEST(TextureDecompression, SizesOfPartBlocksDecodeThroughARoundedImageIntoTheCallersPixelsOnly)
{
    struct Case
    {
        int32_t blockSize, width, height, decodedWidth, decodedHeight;
    };
    const Case cases[] = {{4, 8, 4, 8, 4}, {4, 6, 6, 8, 8}, {4, 5, 8, 8, 8}, {8, 8, 3, 8, 8}, {16, 16, 16, 16, 16}, {1, 3, 5, 3, 5}};
    const uint8_t blocks[1024] = {};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " in blocks of " << c.blockSize);
        const size_t pixels = size_t(c.width) * size_t(c.height);
        // The caller's pixels, then a guard the decoder must not reach.
        std::vector<uint8_t> buffer((pixels + 64) * 4, 0xAB);
        ASSERT_TRUE(DecompressTextureImageToRGBA32(TextureFormat(34), c.blockSize, c.width, c.height, blocks, sizeof(blocks), buffer.data(), &FillWholeBlocks));
        EXPECT_EQ(s_DecodedWidth, c.decodedWidth);
        EXPECT_EQ(s_DecodedHeight, c.decodedHeight);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
            {
                const uint8_t* texel = &buffer[(size_t(y) * size_t(c.width) + size_t(x)) * 4];
                ASSERT_EQ(texel[0], x);
                ASSERT_EQ(texel[1], y);
                ASSERT_EQ(texel[2], 7);
            }
        for (size_t i = pixels * 4; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0xAB) << "byte " << i << " past the caller's pixels";
    }
    std::vector<uint8_t> untouched(36 * 4, 0xAB);
    EXPECT_FALSE(DecompressTextureImageToRGBA32(TextureFormat(34), 4, 6, 6, blocks, sizeof(blocks), untouched.data(), &Refuse));
    EXPECT_EQ(untouched, std::vector<uint8_t>(36 * 4, 0xAB));
}
