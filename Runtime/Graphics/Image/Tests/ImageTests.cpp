/*
 * These tests pin the behaviour of image views, owned images, mip building, edge padding, resizing
 * and blitting. Small images are filled with values whose results can be worked out by hand and
 * are then compared byte by byte. An Image here owns a block that the test releases with
 * FreePixels, while an ImageReference or the result of SubRect points into memory held elsewhere.
 * Such views must therefore not be used after the block behind them is released.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Graphics/Image/ImageBlitter.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/ImageResize.h"

TEST(Image, ExternalViewsKeepPixelsOnlyWhenValid)
{
    // Sixteen bytes are exactly a 2x2 RGBA32 image with 8-byte rows, the one combination below
    // that keeps its pointer.
    uint8_t data[16] = {};
    ImageReference lum(2, 2, 2, 1001, data);
    // A rejected view still reports the size and format it was given; just the pixel pointer is
    // dropped, so callers have to test the pointer and not the width.
    EXPECT_EQ(lum.width, 2);
    EXPECT_EQ(lum.format, 1001);
    EXPECT_EQ(lum.pixels, nullptr);
    ImageReference empty(0, 2, 8, kTexFormatRGBA32, data);
    EXPECT_EQ(empty.pixels, nullptr);
    ImageReference ok(2, 2, 8, kTexFormatRGBA32, data);
    EXPECT_EQ(ok.pixels, data);
}

TEST(Image, OwnedBlockHasSixteenZeroedBytesAfterTheLastRow)
{
    Image image(3, 2, kTexFormatRGB24);
    ASSERT_TRUE(image.HasPixels());
    EXPECT_EQ(image.rowBytes, 9);
    // Two rows of 9 bytes end at offset 18, so the 16 bytes after the last row are 18 to 33.
    for (int i = 18; i < 34; ++i)
        EXPECT_EQ(image.pixels[i], 0) << i;
    uint8_t* block = image.pixels;
    // 2x3 in RGB24 also needs 18 bytes, so the block fits the new shape and the pointer must not
    // change.
    image.Reformat(2, 3, kTexFormatRGB24, false);
    EXPECT_EQ(image.pixels, block);
    image.FreePixels();

    Image rgba(4, 4, kTexFormatRGBA32);
    block = rgba.pixels;
    // Shrinking from 64 to 16 bytes with false as the last argument keeps the larger block, which
    // lets the image grow back to 4x4 later.
    rgba.Reformat(2, 2, kTexFormatRGBA32, false);
    EXPECT_EQ(rgba.pixels, block);
    rgba.Reformat(4, 4, kTexFormatRGBA32, false);
    // With true as the last argument the pointer is not compared, just the new row size of 2 * 4
    // bytes.
    rgba.Reformat(2, 2, kTexFormatRGBA32, true);
    EXPECT_EQ(rgba.rowBytes, 8);
    rgba.FreePixels();
}

TEST(Image, SubRectClipsToTheImage)
{
    Image image(8, 8, kTexFormatRGBA32);
    ImageReference a = image.SubRect(6, 6, 4, 4);
    EXPECT_EQ(a.width, 2);
    EXPECT_EQ(a.height, 2);
    // Rows are 32 bytes, so the view starts 6 * 32 + 6 * 4 = 216 bytes into the parent and shares
    // its pixels.
    EXPECT_EQ(a.pixels, image.pixels + 6 * 32 + 6 * 4);
    // A negative start moves to column 0 but the width stays 4; it is not reduced by the two
    // columns that lay outside.
    ImageReference b = image.SubRect(-2, 0, 4, 4);
    EXPECT_EQ(b.width, 4);
    EXPECT_EQ(b.pixels, image.pixels);
    // Column 9 lies past the last column, 7, so the view is empty and has no pointer.
    ImageReference c = image.SubRect(9, 0, 4, 4);
    EXPECT_EQ(c.width, 0);
    EXPECT_EQ(c.pixels, nullptr);
    image.FreePixels();
}

TEST(Image, MipChainOfSlicesAveragesPairsAndIgnoresTheOddOne)
{
    // 2x2x3 RGBA32: slices filled with 10, 30 and 200; level 1 is one 1x1 slice of (10+30)/2.
    std::vector<uint8_t> data(2 * 2 * 3 * 4 + 4 + 16, 0);
    std::fill(data.begin(), data.begin() + 16, 10);
    std::fill(data.begin() + 16, data.begin() + 32, 30);
    std::fill(data.begin() + 32, data.begin() + 48, 200);
    // Level 1 begins right after the 48 bytes of level 0. Three slices halve to one, so the third
    // slice has no partner and its 200 must not leak into the average.
    BuildMipChain(data.data(), 2, 2, 3, kTexFormatRGBA32);
    for (int i = 48; i < 52; ++i)
        EXPECT_EQ(data[i], 20) << i;

    std::vector<uint8_t> row(4 * 4 + 2 * 4 + 4 + 16, 0);
    const uint8_t values[4] = {0, 100, 200, 40};
    for (int x = 0; x < 4; ++x)
        std::memset(&row[x * 4], values[x], 4);
    // Levels lie back to back: 16 bytes for four texels, 8 for two and 4 for one, hence offsets 16
    // and 24. With a height of 1 the averaging runs across the row alone.
    BuildMipChain(row.data(), 4, 1, 1, kTexFormatRGBA32);
    EXPECT_EQ(row[16], 50);   // (0 + 100) / 2
    EXPECT_EQ(row[20], 120);  // (200 + 40) / 2
    EXPECT_EQ(row[24], 85);   // the 1x1 level from (50, 120)
}

TEST(Image, NormalMapUnpacking)
{
    // Both pixels carry data in green and alpha, with red and blue at 0. In the first, both are
    // near the middle of the range, so the vector is almost flat and blue comes out near full. In
    // the second, both are 255, which makes x and y together longer than a unit vector, and blue
    // is expected to be 0.
    uint8_t pixels[8] = {0, 128, 0, 128, 0, 255, 0, 255};
    UnpackNormalMapPixels(pixels, 2);
    EXPECT_EQ(pixels[0], 128);
    EXPECT_EQ(pixels[1], 128);
    EXPECT_EQ(pixels[2], 254);
    EXPECT_EQ(pixels[3], 255);
    EXPECT_EQ(pixels[6], 0);
}

TEST(Image, PadEdgesRepeatsTheLastValidColumnAndRow)
{
    Image image(3, 3, kTexFormatAlpha8);
    std::memset(image.pixels, 0, 9);
    image.pixels[0] = 1;
    image.pixels[1] = 2;
    image.pixels[3] = 3;
    image.pixels[4] = 4;
    // The valid area is the top-left 2x2 with rows 1 2 and 3 4. Column 2 repeats column 1, and row
    // 2 repeats row 1 with its padded end, so the corner becomes 4.
    PadImageEdges(image, 2, 2);
    const uint8_t expected[9] = {1, 2, 2, 3, 4, 4, 3, 4, 4};
    EXPECT_EQ(std::memcmp(image.pixels, expected, 9), 0);
    image.FreePixels();
}

TEST(ImageResize, FiltersPerAxisAndTheNonNegativeFilter)
{
    EXPECT_EQ(ChooseResizeFilter(kTexFormatRGBA32, 4, 2), kResizeFilterMitchell);
    EXPECT_EQ(ChooseResizeFilter(kTexFormatRGBA32, 4, 8), kResizeFilterCubicBSpline);
    // 4x4 to 8x2: cubic across, Mitchell down.
    EXPECT_EQ(ChooseResizeFilter(kTexFormatRGBA32, 4, 8), 3);
    // The literals tie the filter constants to their numbers: 3 for the growing axis, 5 for the
    // shrinking one.
    EXPECT_EQ(ChooseResizeFilter(kTexFormatRGBA32, 4, 2), 5);
    EXPECT_EQ(ChooseResizeFilter(kTexFormatRGBAFloat, 4, 2), kResizeFilterMitchellNonNegative);
    // The step 0.0625 is exact in binary, so the loop reaches 2.5 itself, and the range extends
    // beyond the usual Mitchell support of 2 on both sides.
    for (float x = -2.5f; x <= 2.5f; x += 0.0625f)
        EXPECT_GE(NonNegativeMitchellKernel(x), 0.0f) << x;

    // A non-negative float image with a hard edge stays non-negative when halved.
    Image source(8, 8, kTexFormatRGBAFloat), destination(4, 4, kTexFormatRGBAFloat);
    float* f = reinterpret_cast<float*>(source.pixels);
    // i / 4 is the pixel and % 8 its column, so columns 0 to 3 are 0 and 4 to 7 are 100 in all
    // four channels. A filter with negative lobes would undershoot beside this step.
    for (int i = 0; i < 8 * 8 * 4; ++i)
        f[i] = ((i / 4) % 8) < 4 ? 0.0f : 100.0f;
    ResizeImage(source, destination, 0);
    const float* out = reinterpret_cast<const float*>(destination.pixels);
    for (int i = 0; i < 4 * 4 * 4; ++i)
        EXPECT_GE(out[i], 0.0f) << i;
    source.FreePixels();
    destination.FreePixels();

    Image a(4, 4, kTexFormatARGB4444), b(2, 2, kTexFormatARGB4444);
    std::memset(a.pixels, 0x33, 32);
    std::memset(b.pixels, 0x77, 8);
    // ARGB4444 is not resized directly: the destination must keep its 0x77 fill.
    ResizeImage(a, b, 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(b.pixels[i], 0x77);
    a.FreePixels();
    b.FreePixels();
}

TEST(ImageResize, ResampleModeGoesThroughAWorkingFormat)
{
    // Format 2 to format 7 of another size resamples through ARGB32: a flat colour stays flat.
    Image source(4, 4, kTexFormatARGB4444), destination(2, 2, kTexFormatRGB565);
    // All bits set is full scale in both 4-bit and 5/6-bit channels, so any loss in the conversion
    // there and back would show as a value other than 0xFFFF.
    for (int i = 0; i < 16; ++i)
        reinterpret_cast<uint16_t*>(source.pixels)[i] = 0xFFFF;
    BlitImage(destination, 0, 0, source, 0, kImageBlitResample, false);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(reinterpret_cast<uint16_t*>(destination.pixels)[i], 0xFFFF);
    source.FreePixels();
    destination.FreePixels();
}
