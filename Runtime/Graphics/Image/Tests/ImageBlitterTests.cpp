/*
 * Checks copying, converting, scaling, clearing, flipping and offset blits on small images whose
 * result bytes can be worked out by hand. The tests lay ImageReference views (width, height, row
 * bytes, format, data) over their own buffers, run the blitter and read the result straight from
 * those buffers. Convert wraps these steps for a single pixel. Where a refusal should be logged, a
 * LogRecorder is created before the call so that it catches the message.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Foundation/Math/Half.h"
#include "Runtime/Graphics/Image/ImageBlitter.h"
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"

namespace
{
// Blits one pixel between two 1x1 images and returns the destination bytes. Taking the pixel by
// const T& keeps an array's type, so sizeof(T) is the whole pixel and serves as the source row
// size. Both buffers have 16 spare bytes, cut off the output before it is compared. The output
// starts as zeros, so a blit that writes nothing returns zeros.
template<class T>
std::vector<uint8_t> Convert(TextureFormat from, TextureFormat to, const T& pixel, int outBytes)
{
    std::vector<uint8_t> in(sizeof(T) + 16, 0), out(outBytes + 16, 0);
    std::memcpy(in.data(), &pixel, sizeof(T));
    ImageReference source(1, 1, sizeof(T), from, in.data());
    ImageReference destination(1, 1, outBytes, to, out.data());
    BlitImagePixels(source, destination, kImageBlitCopy);
    out.resize(outBytes);
    return out;
}
}  // namespace

TEST(ImageBlitter, PixelConversions)
{
    const uint8_t white[4] = {255, 255, 255, 255};
    // Pins the integer luminance of full white at 254, one short of 255; changed weights or
    // rounding would show here.
    EXPECT_EQ(LuminanceOf(255, 255, 255), 254);
    const uint16_t white565 = 0xFFFF;
    // The 5- and 6-bit maxima must widen to 255, not to 248 or 252, and the alpha that 565 lacks
    // is filled in as opaque.
    EXPECT_EQ(Convert(kTexFormatRGB565, kTexFormatARGB32, white565, 4), std::vector<uint8_t>({255, 255, 255, 255}));
    std::vector<uint8_t> to4444 = Convert(kTexFormatRGB565, kTexFormatARGB4444, white565, 2);
    EXPECT_EQ(to4444[0] | (to4444[1] << 8), 0xFFFF);
    const float rgba[4] = {-0.5f, 0.25f, 2.0f, 1.0f};
    // ARGB32 puts alpha first. Then -0.5 clamps to 0, 0.25 * 255 = 63.75 rounds to 64, and 2.0
    // clamps to 255.
    EXPECT_EQ(Convert(kTexFormatRGBAFloat, kTexFormatARGB32, rgba, 4), std::vector<uint8_t>({255, 0, 64, 255}));
    const float half = 0.5f;
    // A one-channel source supplies red only; alpha comes out as 1. Component 0 of the result is
    // alpha and component 1 is red.
    std::vector<uint8_t> argbf = Convert(kTexFormatRFloat, kTexFormatARGBFloat, half, 16);
    float f[4];
    std::memcpy(f, argbf.data(), 16);
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[1], 0.5f);
    EXPECT_EQ(f[3], 1.0f);
    // 0.5 * 255 = 127.5 rounds up to 128; the absent green and blue read as full, not as zero.
    EXPECT_EQ(Convert(kTexFormatRFloat, kTexFormatARGB32, half, 4), std::vector<uint8_t>({255, 128, 255, 255}));
    // RGBA32 -> BGRA32 directly, RGB24 -> Alpha8 through ARGB32 (no alpha: 255).
    const uint8_t rgbaPixel[4] = {1, 2, 3, 4};
    EXPECT_EQ(Convert(kTexFormatRGBA32, kTexFormatBGRA32, rgbaPixel, 4), std::vector<uint8_t>({3, 2, 1, 4}));
    const uint8_t rgb[3] = {9, 8, 7};
    EXPECT_EQ(Convert(kTexFormatRGB24, kTexFormatAlpha8, rgb, 1), std::vector<uint8_t>({255}));
    EXPECT_EQ(Convert(kTexFormatRGB24, kTexFormatRGBA32, rgb, 4), std::vector<uint8_t>({9, 8, 7, 255}));
    (void)white;
}

// RGBA and BGRA swap red and blue over rows of every length (whole blocks of pixels and the rest), both ways, and
// write nothing past the row.
TEST(ImageBlitter, RedAndBlueSwapOverWholeRowsBothWays)
{
    // The lengths fall just below, on and just above a multiple of 8; 750 is 93 * 8 + 6, a long
    // row that still leaves a rest.
    for (int count : {1, 7, 8, 9, 17, 750})
        for (TextureFormat from : {kTexFormatRGBA32, kTexFormatBGRA32})
        {
            SCOPED_TRACE(testing::Message() << count << " pixels from format " << int(from));
            const TextureFormat to = from == kTexFormatRGBA32 ? kTexFormatBGRA32 : kTexFormatRGBA32;
            std::vector<uint8_t> in(size_t(count) * 4), out(size_t(count) * 4 + 4, 0xEE);
            // Neighbouring bytes differ by 7 modulo 256, so the four channels of a pixel are all
            // distinct and any wrong swap shows.
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = uint8_t(i * 7 + 3);
            BlitImagePixels(ImageReference(count, 1, count * 4, from, in.data()), ImageReference(count, 1, count * 4, to, out.data()), kImageBlitCopy);
            for (int p = 0; p < count; ++p)
            {
                const uint8_t* s = &in[size_t(p) * 4];
                const uint8_t* d = &out[size_t(p) * 4];
                ASSERT_EQ(std::vector<uint8_t>(d, d + 4), std::vector<uint8_t>({s[2], s[1], s[0], s[3]})) << "pixel " << p;
            }
            EXPECT_EQ(out[size_t(count) * 4], 0xEE) << "written past the row";
        }
}

TEST(ImageBlitter, FormatsWithoutAConversionLeaveTheDestination)
{
    const uint8_t pixel[2] = {1, 2};
    // The source bytes are not zero, so the four zeros expected below are the initial fill of
    // Convert's output.
    std::vector<uint8_t> out = Convert(kTexFormatRG16, kTexFormatARGB32, pixel, 4);
    EXPECT_EQ(out, std::vector<uint8_t>({0, 0, 0, 0}));
}

TEST(ImageBlitter, BilinearPositionsLandOnPixelCentresAndEnds)
{
    // 2x1 -> 4x1 samples 0, 1/3, 2/3, 1 of the way (Alpha8 0 and 255).
    uint8_t two[2 + 16] = {0, 255};
    uint8_t four[4 + 16] = {};
    BlitImagePixels(ImageReference(2, 1, 2, kTexFormatAlpha8, two), ImageReference(4, 1, 4, kTexFormatAlpha8, four), kImageBlitBilinear);
    // fx of 0x5555 is 0x55 = 85: (255 * 85) >> 8 = 84; 0xAAAA gives 0xAA = 170 -> 169; 0xFFFF -> 254.
    EXPECT_EQ(four[0], 0);
    EXPECT_EQ(four[1], 84);
    EXPECT_EQ(four[2], 169);
    // The largest weight is 255 out of 256, so (255 * 255) >> 8 = 254: the last pixel falls one
    // short of its source.
    EXPECT_EQ(four[3], 254);
    // 4x1 -> 2x1 samples 0.5 and 2.5.
    uint8_t wide[4 + 16] = {0, 100, 200, 40};
    uint8_t narrow[2 + 16] = {};
    // When shrinking, pixel centres are mapped: (0 + 0.5) * 2 - 0.5 = 0.5, halfway between 0 and
    // 100, and (1 + 0.5) * 2 - 0.5 = 2.5, halfway between 200 and 40.
    BlitImagePixels(ImageReference(4, 1, 4, kTexFormatAlpha8, wide), ImageReference(2, 1, 2, kTexFormatAlpha8, narrow), kImageBlitBilinear);
    EXPECT_EQ(narrow[0], 50);
    EXPECT_EQ(narrow[1], 120);
}

TEST(ImageBlitter, EqualSizesCopyAndModeZeroCopiesTheCommonRegion)
{
    std::vector<uint8_t> a(64 + 16), b(64 + 16, 0), small(16 + 16, 0);
    for (size_t i = 0; i < 64; ++i)
        a[i] = static_cast<uint8_t>(i);
    // With equal sizes and formats the bilinear mode must return the bytes exactly, with no loss
    // from filter weights.
    BlitImagePixels(ImageReference(4, 4, 16, kTexFormatRGBA32, a.data()), ImageReference(4, 4, 16, kTexFormatRGBA32, b.data()), kImageBlitBilinear);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), 64), 0);
    // Copy mode does not scale: the 2x2 destination gets the source's first two pixels of the
    // first two rows. Its second row therefore comes from source byte 16, one source row further
    // on, not from byte 8.
    BlitImagePixels(ImageReference(4, 4, 16, kTexFormatRGBA32, a.data()), ImageReference(2, 2, 8, kTexFormatRGBA32, small.data()), kImageBlitCopy);
    EXPECT_EQ(std::memcmp(small.data(), a.data(), 8), 0);
    EXPECT_EQ(std::memcmp(small.data() + 8, a.data() + 16, 8), 0);
}

TEST(ImageBlitter, FloatScalingFiltersAndRefusesMixedFormats)
{
    InitializeHalfConversionTable();
    std::vector<uint16_t> halves(2 * 4 + 8, 0), out(4 * 4 + 8, 0);
    // Entries 0 to 3 are the first pixel, all 0, and entries 4 to 7 the second, all 1.
    for (int c = 0; c < 4; ++c)
    {
        halves[c] = FloatToHalf(0.0f);
        halves[4 + c] = FloatToHalf(1.0f);
    }
    BlitImagePixels(ImageReference(2, 1, 8, kTexFormatRGBAHalf, halves.data()), ImageReference(4, 1, 8 * 4, kTexFormatRGBAHalf, out.data()),
                    kImageBlitPoint);
    // out[4] is the red of the second of four pixels, a third of the way from 0 to 1. Point mode
    // was asked for, yet the value is interpolated.
    EXPECT_NEAR(HalfToFloat(out[4]), 1.0f / 3.0f, 1e-3);

    LogRecorder log;
    // 7 lies outside the source's range of 0 to 1, so finding it afterwards shows that the refused
    // blit did not write the first float.
    std::vector<float> floats(4 * 4 + 4, 7.0f);
    BlitImagePixels(ImageReference(2, 1, 8, kTexFormatRGBAHalf, halves.data()), ImageReference(4, 1, 64, kTexFormatRGBAFloat, floats.data()),
                    kImageBlitBilinear);
    EXPECT_TRUE(log.Contains("Bilinear floating-point blitter is not supported for different pixel formats"));
    EXPECT_EQ(floats[0], 7.0f);
}

TEST(ImageBlitter, PackedFormatsScaleThroughTheirKernelsOrARGB)
{
    // 1002 has no kernel of its own: a flat image stays flat through ARGB32.
    std::vector<uint16_t> a(4 + 8, 0xFFFF), b(16 + 8, 0);
    // In a flat image the filter has nothing to blend, so this checks the trip through 8 bits: 31
    // must return as 31 and the single alpha bit must stay set.
    BlitImagePixels(ImageReference(2, 2, 4, kTexFormatARGB1555, a.data()), ImageReference(4, 4, 8, kTexFormatARGB1555, b.data()), kImageBlitBilinear);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(b[i], 0xFFFF) << i;
    // Pure red sets only the top five bits; a rounding loss in red or a spill into green would
    // change the value.
    std::vector<uint16_t> c(4 + 8, 0xF800), d(16 + 8, 0);
    BlitImagePixels(ImageReference(2, 2, 4, kTexFormatRGB565, c.data()), ImageReference(4, 4, 8, kTexFormatRGB565, d.data()), kImageBlitBilinear);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(d[i], 0xF800) << i;
}

TEST(ImageBlitter, ClearFlipAndOffsetBlit)
{
    uint16_t pixel[1 + 8] = {0x1234};
    ImageReference image(1, 1, 2, kTexFormatARGB4444, pixel);
    // Red 0x20, green 0x40, blue 0xFF and alpha 0x80, from the low byte up.
    const uint32_t color = 0x20 | (0x40 << 8) | (0xFF << 16) | (0x80u << 24);
    // Mode 3 writes all four channels, keeping the top four bits of each: alpha 8, red 2, green 4,
    // blue F.
    ClearImagePixels(image, color, 3);
    EXPECT_EQ(pixel[0], 0x824F);
    pixel[0] = 0x1234;
    // Mode 2 writes alpha alone: the top digit becomes 8 and the old 0x234 stays.
    ClearImagePixels(image, color, 2);
    EXPECT_EQ(pixel[0], 0x8234);

    LogRecorder log;
    float f[4] = {};
    ClearImagePixels(ImageReference(1, 1, 16, kTexFormatRGBAFloat, f), color, 3);
    EXPECT_TRUE(log.Contains("Clearing float images not supported in player"));

    uint8_t rows[3 + 16] = {1, 2, 3};
    // Rows are swapped in place; with an odd count the middle one keeps its position.
    FlipImageRows(ImageReference(1, 3, 1, kTexFormatAlpha8, rows));
    EXPECT_EQ(rows[0], 3);
    EXPECT_EQ(rows[1], 2);
    EXPECT_EQ(rows[2], 1);

    uint8_t source[16 + 16], destination[64 + 16] = {};
    // Values start at 1, so a copied pixel can't be mistaken for the zero background.
    for (int i = 0; i < 16; ++i)
        source[i] = static_cast<uint8_t>(i + 1);
    // At x = -2 the two left source columns are cut off, and at y = 3 the four rows land on rows 3
    // to 6.
    BlitImagePixelsAt(ImageReference(4, 4, 4, kTexFormatAlpha8, source), ImageReference(8, 8, 8, kTexFormatAlpha8, destination), -2, 3);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
        {
            const bool inside = row >= 3 && row <= 6 && col <= 1;
            // Row 3, column 0 expects source[0 * 4 + 0 + 2], the value 3. All 64 pixels are
            // compared, so a stray write outside the overlap is caught too.
            const int expected = inside ? source[(row - 3) * 4 + col + 2] : 0;
            EXPECT_EQ(destination[row * 8 + col], expected) << row << "," << col;
        }
}

TEST(ImageBlitter, WideRowsConvertLikeSinglePixels)
{
    // 7 pixels: the four-at-a-time path and the tail give the same bytes.
    std::vector<uint8_t> rgb(7 * 3 + 16), rgba(7 * 4 + 16, 0);
    // The 21 bytes are all different and none is zero, so a channel or pixel taken from the wrong
    // place, or never written, can't pass.
    for (size_t i = 0; i < 21; ++i)
        rgb[i] = static_cast<uint8_t>(i + 1);
    BlitImagePixels(ImageReference(7, 1, 21, kTexFormatRGB24, rgb.data()), ImageReference(7, 1, 28, kTexFormatRGBA32, rgba.data()), kImageBlitCopy);
    // Pixels 0 to 3 fill one group of four and pixels 4 to 6 are the tail; both must add an alpha
    // of 255.
    for (int x = 0; x < 7; ++x)
    {
        EXPECT_EQ(rgba[x * 4 + 0], rgb[x * 3 + 0]) << x;
        EXPECT_EQ(rgba[x * 4 + 1], rgb[x * 3 + 1]) << x;
        EXPECT_EQ(rgba[x * 4 + 2], rgb[x * 3 + 2]) << x;
        EXPECT_EQ(rgba[x * 4 + 3], 255) << x;
    }
}
