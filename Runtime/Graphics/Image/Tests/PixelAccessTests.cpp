/*
 * Colours are packed into raw bytes and read back, which checks channel order, rounding and the
 * shared exponent, followed by coordinate addressing and HDR decode factors. Where a format is not
 * supported, a LogRecorder captures the message and the test also checks the value left behind.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Foundation/Math/Half.h"
#include "Runtime/Graphics/Image/PixelAccess.h"
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"

TEST(PixelAccess, PackAndUnpackAcrossFormats)
{
    uint8_t p[16] = {};
    // Alpha is one bit at the top of the 16-bit pixel, in the second byte on a little-endian
    // machine. The threshold lies between 127 and 128.
    PackPixelColor32(p, ColorRGBA32(255, 0, 0, 128), 1002);
    EXPECT_EQ(p[1] & 0x80, 0x80);
    PackPixelColor32(p, ColorRGBA32(255, 0, 0, 127), 1002);
    EXPECT_EQ(p[1] & 0x80, 0);

    PackPixelColorF(p, ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f), kTexFormatARGBFloat);
    float f[4];
    std::memcpy(f, p, 16);
    // Alpha is the first float in this format, ahead of red.
    EXPECT_EQ(f[0], 0.4f);
    EXPECT_EQ(f[1], 0.1f);
    ColorRGBAf back;
    UnpackPixelColorF(p, kTexFormatARGBFloat, back);
    EXPECT_EQ(back, ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));

    // The exponent sits in the top five bits and the red mantissa is 1. The exponent bias is 15
    // and the mantissa has 9 bits, so red is 1 * 2^(31 - 15 - 9) = 128.
    const uint32_t shared = (31u << 27) | 1u;
    std::memcpy(p, &shared, 4);
    UnpackPixelColorF(p, kTexFormatRGB9e5Float, back);
    EXPECT_EQ(back.r, 128.0f);
    EXPECT_EQ(back.g, 0.0f);
    // 128 round-trips through the shared exponent.
    const uint32_t packed = PackRGB9E5(128.0f, 0.0f, 0.0f);
    std::memcpy(p, &packed, 4);
    UnpackPixelColorF(p, kTexFormatRGB9e5Float, back);
    EXPECT_EQ(back.r, 128.0f);

    InitializeHalfConversionTable();
    PackPixelColor32(p, ColorRGBA32(255, 0, 51, 255), kTexFormatRGBAHalf);
    ColorRGBA32 c;
    UnpackPixelColor32(p, kTexFormatRGBAHalf, c);
    EXPECT_EQ(c, ColorRGBA32(255, 0, 51, 255));
    PackPixelColor32(p, ColorRGBA32(200, 100, 50, 7), kTexFormatARGB4444);
    UnpackPixelColor32(p, kTexFormatARGB4444, c);
    // Four-bit channels round to the nearest of 16 steps of 17: 200 becomes 12 * 17 = 204, 100
    // becomes 6 * 17 = 102, 50 becomes 51, and 7 rounds to 0.
    EXPECT_EQ(c, ColorRGBA32(204, 102, 51, 0));
}

TEST(PixelAccess, UnsupportedFormatsLogAndLeaveTheOutput)
{
    LogRecorder log;
    uint8_t p[4] = {1, 2, 3, 4};
    PackPixelColor32(p, ColorRGBA32(9, 9, 9, 9), kTexFormatDXT1);
    EXPECT_EQ(p[0], 1);
    EXPECT_TRUE(log.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats"));
    ColorRGBA32 c(5, 5, 5, 5);
    UnpackPixelColor32(p, 62, c);
    EXPECT_EQ(c, ColorRGBA32(5, 5, 5, 5));
    EXPECT_TRUE(log.Contains("or one of supported compressed formats."));
}

TEST(PixelAccess, AddressingWrapsOrClamps)
{
    EXPECT_EQ(WrapPixelCoordinate(-1, 4, false), 3);
    EXPECT_EQ(WrapPixelCoordinate(-1, 4, true), 0);
    EXPECT_EQ(WrapPixelCoordinate(9, 4, false), 1);
    // The C++ remainder of -9 by 4 is -1, so wrapping has to bring negative results back into
    // range.
    EXPECT_EQ(WrapPixelCoordinate(-9, 4, false), 3);
    // A size of 0 yields coordinate 0 rather than a division by zero.
    EXPECT_EQ(WrapPixelCoordinate(5, 0, false), 0);
    uint8_t pixels[4 + 16] = {};
    ImageReference image(4, 1, 4, kTexFormatAlpha8, pixels);
    SetImagePixel(image, -1, 0, false, false, ColorRGBAf(0, 0, 0, 1));
    EXPECT_EQ(pixels[3], 255);
    SetImagePixel(image, -1, 0, true, false, ColorRGBAf(0, 0, 0, 1));
    EXPECT_EQ(pixels[0], 255);

    LogRecorder log;
    uint8_t dxt[16] = {};
    // Reading an unsupported format returns opaque white besides logging.
    EXPECT_EQ(GetTexturePixel(dxt, 4, 4, kTexFormatDXT5, false, false, 0, 0), ColorRGBAf(1, 1, 1, 1));
    EXPECT_TRUE(log.Contains("Unsupported texture format"));
}

TEST(PixelAccess, DecodeValues)
{
    EXPECT_FLOAT_EQ(HDRDecodeValuesWithIntensity(2, false, 0, 2.0f).x, 10.0f);
    EXPECT_FLOAT_EQ(HDRDecodeValuesWithIntensity(0, false, 1, 1.0f).x, 1.0f);
}
