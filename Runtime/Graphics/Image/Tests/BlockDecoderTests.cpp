// The software block decoders: hand-built blocks whose pixels are known, clipping to the destination,
// refusal of short data, and random or damaged blocks that must decode without reading or writing astray.
#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include <vector>
#include "Runtime/Foundation/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Graphics/Image/ASTCDecoder.h"
#include "Runtime/Graphics/Image/ETCBlockDecoder.h"
#include "Runtime/Graphics/Image/PVRTCDecoder.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"

namespace
{
const uint8_t kGuard = 0xAB;

// A destination of width x height RGBA32 pixels followed by guard bytes no decoder may touch.
struct Canvas
{
    int32_t width, height;
    std::vector<uint8_t> bytes;
    Canvas(int32_t w, int32_t h) : width(w), height(h), bytes(size_t(w) * size_t(h) * 4 + 64, kGuard) {}
    const uint8_t* Pixel(int32_t x, int32_t y) const { return &bytes[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    bool GuardIntact() const
    {
        for (size_t i = size_t(width) * size_t(height) * 4; i < bytes.size(); ++i)
            if (bytes[i] != kGuard)
                return false;
        return true;
    }
    bool Untouched() const
    {
        for (uint8_t b : bytes)
            if (b != kGuard)
                return false;
        return true;
    }
};

void PutBigEndian(uint8_t* to, uint64_t word)
{
    for (int i = 7; i >= 0; --i, word >>= 8)
        to[i] = uint8_t(word);
}

void PutLittleEndian32(uint8_t* to, uint32_t word)
{
    for (int i = 0; i < 4; ++i, word >>= 8)
        to[i] = uint8_t(word);
}

// An ASTC void-extent (constant colour) LDR block of 16-bit channels.
void PutASTCConstantBlock(uint8_t* to, uint16_t r, uint16_t g, uint16_t b, uint16_t a)
{
    const uint8_t head[8] = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::memcpy(to, head, 8);
    const uint16_t channels[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i)
    {
        to[8 + 2 * i] = uint8_t(channels[i]);
        to[9 + 2 * i] = uint8_t(channels[i] >> 8);
    }
}

void ExpectPixel(const uint8_t* p, int r, int g, int b, int a)
{
    EXPECT_EQ(p[0], r);
    EXPECT_EQ(p[1], g);
    EXPECT_EQ(p[2], b);
    EXPECT_EQ(p[3], a);
}
}  // namespace

TEST(PVRTCDecoder, FourByFourIsDecodedFromATwoByTwoBlockGridWithTheModulationWeights)
{
    // Colour A opaque red (with the mode flag in bit 0 where asked), colour B opaque blue.
    struct Case
    {
        uint32_t modulation;
        bool punchThroughMode;
        int r, g, b, a;
    };
    const Case cases[] = {
        {0x00000000u, false, 255, 0, 0, 255},   // weight 0: colour A
        {0xFFFFFFFFu, false, 0, 0, 255, 255},   // weight 8: colour B
        {0x55555555u, false, 159, 0, 95, 255},  // weight 3 of 8
        {0xAAAAAAAAu, true, 127, 0, 127, 0},    // punch-through: halfway, transparent
        {0x55555555u, true, 127, 0, 127, 255},  // mode 1 value 1: halfway, opaque
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.modulation << " mode " << c.punchThroughMode);
        const uint32_t colourA = 0x8000u | (31u << 10) | (c.punchThroughMode ? 1u : 0u), colourB = 0x8000u | 31u;
        uint8_t blocks[32];
        for (int i = 0; i < 4; ++i)
        {
            PutLittleEndian32(blocks + 8 * i, c.modulation);
            PutLittleEndian32(blocks + 8 * i + 4, (colourB << 16) | colourA);
        }
        ASSERT_EQ(PVRTCImageBytes(4, 4, false), sizeof(blocks));
        Canvas canvas(4, 4);
        ASSERT_TRUE(DecompressTextureImage(TextureFormat(33), 4, 4, blocks, sizeof(blocks), 4, 4, canvas.bytes.data()));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ExpectPixel(canvas.Pixel(x, y), c.r, c.g, c.b, c.a);
        EXPECT_TRUE(canvas.GuardIntact());
    }
}

TEST(PVRTCDecoder, BlocksAreFoundInMortonOrderAndEachBlockCentreTakesItsOwnColour)
{
    // 8 x 8 at 4 bpp: blocks (column, row) stored at index row bit 0 | column bit 0 << 1.
    const uint32_t colours[4][2] = {{0, 0x8000u | (31u << 10)}, {1, 0x8000u | (31u << 5)}, {2, 0x8000u | 30u}, {3, 0xFFFEu}};
    // colours[i][1] is colour A (bit 0 clear: modulation mode 0, weight 0 everywhere below).
    uint8_t blocks[32];
    for (const auto& entry : colours)
    {
        PutLittleEndian32(blocks + 8 * entry[0], 0);
        PutLittleEndian32(blocks + 8 * entry[0] + 4, entry[1]);
    }
    Canvas canvas(8, 8);
    ASSERT_TRUE(DecodePVRTC(blocks, sizeof(blocks), 8, 8, false, canvas.bytes.data(), 8, 8));
    // Index 0 is block (0, 0), index 1 block (0, 1), index 2 block (1, 0), index 3 block (1, 1).
    ExpectPixel(canvas.Pixel(2, 2), 255, 0, 0, 255);
    ExpectPixel(canvas.Pixel(2, 6), 0, 255, 0, 255);
    ExpectPixel(canvas.Pixel(6, 2), 0, 0, 255, 255);
    ExpectPixel(canvas.Pixel(6, 6), 255, 255, 255, 255);
}

TEST(ETCBlockDecoder, ASixBySixImageDecodesTwoByTwoBlocksIntoOnlyItsPixels)
{
    // Individual mode, base colours 0x88 and 0x44 grey-blue, every pixel index 0.
    uint8_t blocks[32];
    for (int i = 0; i < 4; ++i)
        PutBigEndian(blocks + 8 * i, (uint64_t(0x84) << 56) | (uint64_t(0x84) << 48) | (uint64_t(0x84) << 40));
    Canvas canvas(6, 6);
    ASSERT_TRUE(DecompressTextureImage(TextureFormat(45), 6, 6, blocks, sizeof(blocks), 6, 6, canvas.bytes.data()));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
        {
            // Sub-blocks side by side (flip 0): columns 0, 1 of each block take base 1, columns 2, 3 base 2;
            // table 0's first modifier is +2.
            const int base = (x % 4) < 2 ? 0x88 : 0x44;
            ExpectPixel(canvas.Pixel(x, y), base + 2, base + 2, base + 2, 255);
        }
    EXPECT_TRUE(canvas.GuardIntact());
}

// The whole-block walk of format 47 decodes each block from per-block tables; it must give the clipped walk's bytes
// for every colour mode and alpha table.
TEST(ETCBlockDecoder, WholeBlocksOfEtc2RgbaDecodeAsTheClippedWalkDoes)
{
    const int32_t side = 64;  // 256 random blocks
    std::vector<uint8_t> blocks(size_t(side / 4) * size_t(side / 4) * 16);
    std::mt19937 random(1047);
    for (uint8_t& b : blocks)
        b = uint8_t(random());
    // A planar, a T and an H colour block among them, whatever the random bits gave.
    PutBigEndian(blocks.data() + 8, (uint64_t(0x1F) << 59) | (uint64_t(7) << 40) | (uint64_t(1) << 33));
    PutBigEndian(blocks.data() + 24, (uint64_t(0x1F) << 59) | (uint64_t(3) << 56) | (uint64_t(1) << 33));
    PutBigEndian(blocks.data() + 40, (uint64_t(0x1F) << 51) | (uint64_t(3) << 48) | (uint64_t(1) << 33));
    std::vector<uint8_t> whole(size_t(side) * side * 4, 0), clipped(size_t(side) * side * 4, 1);
    ASSERT_TRUE(DecodeETC2RGBA(whole.data(), blocks.data(), blocks.size(), side, side, side, side));
    ASSERT_TRUE(DecodeETC2RGBAClipped(clipped.data(), blocks.data(), blocks.size(), side, side));
    EXPECT_EQ(whole, clipped);
}

TEST(ETCBlockDecoder, SpecialBlocksDecodeToTheirKnownPixels)
{
    // Punch-through, differential (no channel overflows), opaque flag clear, every index MSB 1 LSB 0.
    const uint64_t transparent = (uint64_t(16) << 59) | (uint64_t(16) << 51) | (uint64_t(16) << 43) | (uint64_t(0xFFFF) << 16);
    Canvas punched(4, 4);
    DecodeETC2PunchThroughBlock(transparent, punched.bytes.data(), 16, 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ExpectPixel(punched.Pixel(x, y), 0, 0, 0, 0);

    // Planar: every field set, bit 42 clear so blue overflows (31 + 3) and red and green do not.
    const uint64_t planarWhite = ~uint64_t(0) & ~(uint64_t(1) << 42);
    for (const bool punchThrough : {false, true})
    {
        Canvas white(4, 4);
        (punchThrough ? DecodeETC2PunchThroughBlock : DecodeETC2ColorBlock)(planarWhite, white.bytes.data(), 16, 4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ExpectPixel(white.Pixel(x, y), 255, 255, 255, 255);
    }

    // EAC alpha with multiplier 0: the base, whatever the table and indices.
    Canvas alpha(4, 4);
    DecodeEACAlphaBlock((uint64_t(0x5A) << 56) | (uint64_t(0) << 52) | (uint64_t(13) << 48) | 0x0000FEDCBA987654ull, alpha.bytes.data() + 3, 16, 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            EXPECT_EQ(alpha.Pixel(x, y)[3], 0x5A);
            EXPECT_EQ(alpha.Pixel(x, y)[0], kGuard) << "the alpha decoder writes alpha bytes only";
        }
}

// An EAC channel block: code word, multiplier, table and the 3-bit index of pixel (x, y) at entry 4x + y.
uint64_t EACBlock(uint32_t code, uint32_t multiplier, uint32_t table, const int (&indices)[16])
{
    uint64_t word = (uint64_t(code) << 56) | (uint64_t(multiplier) << 52) | (uint64_t(table) << 48);
    for (int i = 0; i < 16; ++i)
        word |= uint64_t(indices[i]) << (45 - 3 * i);
    return word;
}

TEST(ETCBlockDecoder, EACRAndRGBlocksDecodeTheirElevenBitValuesToEightBitsWithBlueZeroAndAlphaOpaque)
{
    // Pixel (0, 0) takes index 7 (table 0: +14), (1, 0) index 3 (-15), (0, 1) index 0 (-3), every other index 4 (+2).
    int indices[16];
    for (int& i : indices)
        i = 4;
    indices[0] = 7;
    indices[4] = 3;
    indices[1] = 0;
    struct Case
    {
        int format;
        uint32_t redCode, redMultiplier, greenCode, greenMultiplier;
        int red[3], green[3];  // at (0, 0), (1, 0), (0, 1); green 0 for one-channel formats
    };
    const Case cases[] = {
        // Unsigned: code * 8 + 4 + modifier * multiplier * 8 over 2047. 2044 + 1680 clamps to 2047; 2044 - 1800 = 244 is
        // 30; 2044 - 360 = 1684 is 210; multiplier 0 steps by the modifier itself: 804 + 14, 804 - 15, 804 - 3 (818,
        // 789, 801: 102, 98, 100).
        {41, 255, 15, 0, 0, {255, 30, 210}, {0, 0, 0}},
        {43, 100, 0, 255, 15, {102, 98, 100}, {255, 30, 210}},
        // Signed: code as -127..127 times 8 plus the step, over 1023, negatives read 0. 1016 + 112 clamps to 1023;
        // 1016 - 120 = 896 is 223; 1016 - 24 = 992 is 247. Code 0x80 is -127: -1016 + 14 stays negative.
        {42, 127, 1, 0, 0, {255, 223, 247}, {0, 0, 0}},
        {44, 0x80, 1, 127, 1, {0, 0, 0}, {255, 223, 247}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        const bool twoChannels = c.format >= 43;
        uint8_t blocks[16];
        PutBigEndian(blocks, EACBlock(c.redCode, c.redMultiplier, 0, indices));
        PutBigEndian(blocks + 8, EACBlock(c.greenCode, c.greenMultiplier, 0, indices));
        Canvas canvas(4, 4);
        ASSERT_TRUE(DecompressTextureImage(TextureFormat(c.format), 4, 4, blocks, twoChannels ? 16 : 8, 4, 4, canvas.bytes.data()));
        EXPECT_TRUE(canvas.GuardIntact());
        const int at[3][2] = {{0, 0}, {1, 0}, {0, 1}};
        for (int p = 0; p < 3; ++p)
        {
            SCOPED_TRACE(testing::Message() << "pixel " << at[p][0] << ", " << at[p][1]);
            ExpectPixel(canvas.Pixel(at[p][0], at[p][1]), c.red[p], c.green[p], 0, 255);
        }
    }
}

TEST(ASTCDecoder, SevenBySevenInFiveByFiveBlocksWritesSevenRowsOfTwentyEightBytes)
{
    uint8_t blocks[64];
    PutASTCConstantBlock(blocks, 0xFFFF, 0, 0, 0xFFFF);
    PutASTCConstantBlock(blocks + 16, 0, 0xFFFF, 0, 0xFFFF);
    PutASTCConstantBlock(blocks + 32, 0, 0, 0xFFFF, 0xFFFF);
    PutASTCConstantBlock(blocks + 48, 0xFFFF, 0xFFFF, 0xFFFF, 0);
    Canvas canvas(7, 7);
    ASSERT_TRUE(DecompressTextureImage(TextureFormat(55), 7, 7, blocks, sizeof(blocks), 7, 7, canvas.bytes.data()));
    EXPECT_TRUE(canvas.GuardIntact());
    ExpectPixel(canvas.Pixel(0, 0), 255, 0, 0, 255);
    ExpectPixel(canvas.Pixel(6, 0), 0, 255, 0, 255);
    ExpectPixel(canvas.Pixel(4, 6), 0, 0, 255, 255);
    ExpectPixel(canvas.Pixel(6, 6), 255, 255, 255, 0);
}

TEST(TextureDecompression, FormatsWithoutADecoderAndShortDataAreRefusedWithTheDestinationUntouched)
{
    struct Case
    {
        int format, width, height;
        size_t bytes;  // one block short of the image
    };
    const Case cases[] = {{12, 8, 8, 64},  {33, 8, 8, 31}, {31, 16, 8, 31}, {34, 8, 8, 31}, {46, 8, 4, 15},
                          {47, 8, 8, 63},  {48, 8, 8, 63}, {59, 24, 12, 31}, {32, 6, 8, 4096}, {41, 8, 8, 31}, {44, 8, 4, 31}};  // last: not a power of two
    const std::vector<uint8_t> source(4096, 0x5C);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        Canvas canvas(c.width, c.height);
        EXPECT_FALSE(DecompressTextureImage(TextureFormat(c.format), c.width, c.height, source.data(), c.bytes, c.width, c.height,
                                            canvas.bytes.data()));
        EXPECT_TRUE(canvas.Untouched());
    }
}

TEST(TextureDecompression, RandomAndDamagedBlocksDecodeWithinTheirBuffers)
{
    std::mt19937 random(93);
    const int formats[] = {30, 31, 32, 33, 34, 41, 42, 43, 44, 45, 46, 47, 48, 51, 53, 54, 57, 59};
    for (int format : formats)
        for (int round = 0; round < 6; ++round)
        {
            SCOPED_TRACE(testing::Message() << "format " << format << " round " << round);
            const int32_t width = 16 >> (round % 3), height = 16 >> (round % 2);
            // The exact block bytes of the image, on the heap so a sanitizer build sees any over-read.
            size_t bytes = 0;
            if (format <= 33)
                bytes = PVRTCImageBytes(width, height, format <= 31);
            else if (format <= 47)
                bytes = size_t((width + 3) / 4) * size_t((height + 3) / 4) * (format == 47 || format == 43 || format == 44 ? 16 : 8);
            else
            {
                static const int kEdges[6] = {4, 5, 6, 8, 10, 12};
                const int e = kEdges[(format - 48) % 6];
                bytes = size_t((width + e - 1) / e) * size_t((height + e - 1) / e) * 16;
            }
            std::vector<uint8_t> source(bytes);
            for (uint8_t& b : source)
                b = uint8_t(random());
            // Later rounds flip single bits of the first round's kind of data.
            if (round >= 3)
                source[random() % bytes] ^= uint8_t(1u << (random() % 8));
            // A destination smaller than the image on one axis: the decoder clips.
            Canvas canvas(width, height - 1);
            DecompressTextureImage(TextureFormat(format), width, height, source.data(), source.size(), width, height - 1, canvas.bytes.data());
            EXPECT_TRUE(canvas.GuardIntact());
        }
}

TEST(TextureDecompression, EachFamilyWarnsWithItsText)
{
    struct Case
    {
        int format;
        const char* text;
    };
    const Case cases[] = {
        {11, "WARNING: DXT texture format is not supported, decompressing texture\n"},
        {31, "WARNING: PVRTC texture format is not supported, decompressing texture\n"},
        {34, "WARNING: ETC texture format is not supported, decompressing texture\n"},
        {36, "WARNING: ATC texture format is not supported, decompressing texture\n"},
        {43, "WARNING: EAC texture format is not supported, decompressing texture\n"},
        {46, "WARNING: ETC2 texture format is not supported, decompressing texture\n"},
        {59, "WARNING: ASTC texture format is not supported, decompressing texture\n"},
        {24, "WARNING: BC6H/BC7 texture format is not supported, decompressing texture\n"},
        {27, "WARNING: BC4/BC5 texture format is not supported, decompressing texture\n"},
        {29, "WARNING: Crunch texture format is not supported, decompressing texture\n"},
        {37, "WARNING: Compressed texture format (37) is not supported, decompressing texture\n"},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture capture;
        WarnTextureFormatDecompressed(TextureFormat(c.format));
        ASSERT_EQ(ConsoleCapture::Lines().size(), 1u);
        EXPECT_EQ(ConsoleCapture::Lines()[0].text, c.text);
    }
}
