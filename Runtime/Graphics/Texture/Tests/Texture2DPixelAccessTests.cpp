/*
 * Drives the CPU-side pixel paths of a texture: reading, writing, bilinear sampling, reading back
 * from the device and visiting each pixel. Some tests call the image functions on raw buffers,
 * while others go through a texture whose storage InitTexture has set up. A LogRecorder catches
 * the messages, because a refused call is told apart by its text as well as by its result. Where a
 * device is needed, a recording one takes the calls and the tests inspect what reached it.
 */
#include <gtest/gtest.h>
#include <set>
#include <vector>
#include "Runtime/Foundation/Math/Half.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Graphics/Image/ImagePixelRegions.h"
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"

TEST(Texture2DPixelAccess, AccessMessagesAreLoggedOncePerTexture)
{
    RegisterRuntimeInitializeAndCleanup::InitializeAll();  // the once-only message registry
    TextureCapsScope caps;
    ScopedTextureDevice scope;
    TexturePtr t = MakeTexture2D();
    ASSERT_TRUE(t->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    t->SetObjectName("locked");
    // The second argument makes the texture unreadable and drops its CPU copy, which is what the
    // reads below run into.
    t->Apply(false, true);
    LogRecorder log;
    ColorRGBAf out[4];
    EXPECT_FALSE(t->GetPixels(0, 0, 2, 2, 0, out, 0));
    EXPECT_FALSE(t->GetPixels(0, 0, 2, 2, 0, out, 0));
    EXPECT_EQ(log.Count("Texture 'locked' is not readable"), 1u);
    // Without pixels to sample, the result is opaque white.
    EXPECT_EQ(t->GetPixelBilinear(0, 0.5f, 0.5f), ColorRGBAf(1, 1, 1, 1));
}

TEST(Texture2DPixelAccess, RegionChecksAndFormatSets)
{
    // 16 bytes for each of the 4 x 4 texels, enough room for formats of up to four 32-bit
    // channels.
    std::vector<uint8_t> pixels(4 * 4 * 16, 0);
    ColorRGBAf colors[16];
    {
        LogRecorder log;
        // Both edges are wrong here: the left is -1 and the right is -1 + 8 = 7, past 4. The right
        // edge is reported and the left one is not, so one bad rectangle gives one message.
        EXPECT_FALSE(GetImagePixels(pixels.data(), 4, 4, kTexFormatRGBA32, -1, 0, 8, 1, colors));
        EXPECT_TRUE(log.Contains("Texture rectangle is out of bounds (-1 + 8 > 4)"));
        EXPECT_FALSE(log.Contains("(-1 < 0)"));
        EXPECT_FALSE(GetImagePixels(pixels.data(), 4, 4, kTexFormatRGBA32, 0, 0, 0, 1, colors));
        EXPECT_TRUE(log.Contains("Width and height must be positive"));
    }
    InitializeHalfConversionTable();
    // These formats can be written but not read through these functions: the write stays silent
    // and the read returns false. BGRA32 below is the reverse case.
    for (TextureFormat f : {15, 16, 18, 19})
    {
        LogRecorder log;
        SetImagePixels(pixels.data(), 4, 4, f, 0, 0, 2, 2, 16, colors);
        EXPECT_TRUE(log.text().empty()) << f;
        EXPECT_FALSE(GetImagePixels(pixels.data(), 4, 4, f, 0, 0, 2, 2, colors)) << f;
    }
    LogRecorder log;
    SetImagePixels(pixels.data(), 4, 4, kTexFormatBGRA32, 0, 0, 2, 2, 16, colors);
    EXPECT_TRUE(log.Contains("Unsupported texture format"));
    EXPECT_TRUE(GetImagePixels(pixels.data(), 4, 4, kTexFormatBGRA32, 0, 0, 2, 2, colors));
    // Columns 3 and 4 are asked for, but the last column is 3.
    SetImagePixels(pixels.data(), 4, 4, kTexFormatRGBA32, 3, 0, 2, 2, 16, colors);
    EXPECT_TRUE(log.Contains("Texture rectangle is out of bounds"));
}

// Texel i covers [i, i + 1) in texel units with no half-texel offset: u = 0 is texel 0 alone and u = 0.5 / W
// already weighs texels 0 and 1 equally.
TEST(Texture2DPixelAccess, BilinearRepeatsOrClamps)
{
    // The initializer sets the first four bytes, and the 16 after them are zero. They keep a fetch
    // wider than one byte inside the array.
    const uint8_t square[4 + 16] = {0, 40, 80, 120};
    // 0.25 * 2 = 0.5 on both axes, so the four texels weigh the same: (0 + 40 + 80 + 120) / 4 =
    // 60.
    EXPECT_FLOAT_EQ(SampleImageBilinear(square, 2, 2, kTexFormatAlpha8, 1, 1, 0.25f, 0.25f).a, 60.0f / 255.0f);
    EXPECT_FLOAT_EQ(SampleImageBilinear(square, 2, 2, kTexFormatAlpha8, 1, 1, 0.0f, 0.5f).a, 80.0f / 255.0f);
    const uint8_t pixels[2 + 16] = {0, 200};
    // 0.75 * 2 = 1.5 lies halfway between texel 1 and texel 2. Repeating turns texel 2 into texel
    // 0, giving (200 + 0) / 2 = 100; clamping in the next check keeps it at texel 1, giving 200.
    EXPECT_FLOAT_EQ(SampleImageBilinear(pixels, 2, 1, kTexFormatAlpha8, 0, 0, 0.75f, 0.0f).a, 100.0f / 255.0f);
    EXPECT_FLOAT_EQ(SampleImageBilinear(pixels, 2, 1, kTexFormatAlpha8, 1, 1, 0.75f, 0.0f).a, 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(SampleImageBilinear(pixels, 2, 1, kTexFormatAlpha8, 1, 1, 0.0f, 0.0f).a, 0.0f);
    EXPECT_FLOAT_EQ(SampleImageBilinear(pixels, 2, 1, kTexFormatAlpha8, 1, 1, 0.25f, 0.0f).a, 100.0f / 255.0f);
}

TEST(Texture2DPixelAccess, BuffersMustHoldTheLevel)
{
    TextureCapsScope caps;
    TexturePtr t = MakeTexture2D();
    // An 8 x 8 level in this format decodes to at least 16 x 16 colours, so the 64 that would
    // match the nominal size are refused below.
    ASSERT_TRUE(t->InitTexture(8, 8, 30, 0, 1, -1, 0));
    std::vector<ColorRGBA32> buffer(256);
    LogRecorder log;
    EXPECT_FALSE(t->GetPixels32ToBuffer(0, buffer.data(), 64));
    EXPECT_TRUE(log.Contains("GetPixels32 failed: insufficent pixel buffer size (64), must be at least 16 x 16"));
    TexturePtr plain = MakeTexture2D();
    ASSERT_TRUE(plain->InitTexture(4, 2, kTexFormatRGB24, 0, 1, -1, 0));
    EXPECT_FALSE(plain->GetPixels32ToBuffer(0, buffer.data(), 7));
    EXPECT_TRUE(plain->GetPixels32ToBuffer(0, buffer.data(), 8));
}

TEST(Texture2DPixelAccess, ReadPixelsClipsAndChecks)
{
    TextureCapsScope caps;
    ScopedTextureDevice scope;
    scope.device.BeginFrame();
    TexturePtr t = MakeTexture2D();
    ASSERT_TRUE(t->InitTexture(128, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    LogRecorder log;
    // Destination column 128 is the first one past the 128-wide texture. Nothing reaches the
    // device, as the single recorded read below belongs to the next call.
    t->ReadPixels(0, 0, 0, 4, 4, 128, 0, false, false);
    EXPECT_TRUE(log.Contains("Trying to read pixels out of bounds"));
    // The source starts 10 pixels left of the target, so those are cut off: left becomes 0 and
    // width 100 - 10 = 90.
    t->ReadPixels(0, -10, 0, 100, 4, 0, 0, false, false);
    ASSERT_EQ(scope.device.readPixels.size(), 1u);
    EXPECT_EQ(scope.device.readPixels[0].left, 0);
    EXPECT_EQ(scope.device.readPixels[0].width, 90);
    TexturePtr dxt = MakeTexture2D();
    ASSERT_TRUE(dxt->InitTexture(4, 4, kTexFormatDXT5, 0, 1, -1, 0));
    dxt->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
    EXPECT_TRUE(log.Contains("Unsupported texture format for ReadPixels"));
}

TEST(Texture2DPixelAccess, SetPixels32NeedsAWholeLevelAndIsSilentOnBlockFormats)
{
    TextureCapsScope caps;
    TexturePtr dxt = MakeTexture2D();
    ASSERT_TRUE(dxt->InitTexture(4, 4, kTexFormatDXT5, 0, 1, -1, 0));
    std::vector<ColorRGBA32> colors(16, ColorRGBA32(1, 2, 3, 4));
    LogRecorder log;
    // A full set of colours for a block format is ignored without a message, unlike the wrong
    // count further down.
    dxt->SetPixels32(0, colors.data(), 16);
    EXPECT_TRUE(log.text().empty());
    TexturePtr t = MakeTexture2D();
    ASSERT_TRUE(t->InitTexture(4, 4, kTexFormatARGB32, 0, 1, -1, 0));
    t->SetPixels32(0, colors.data(), 15);
    EXPECT_TRUE(log.Contains("SetPixels32 called with invalid number of pixels in the array"));
    t->SetPixels32(0, colors.data(), 16);
    // The texels are stored in ARGB order and come back as RGBA, so equality shows that both
    // conversions agree on the channels.
    ColorRGBA32 back[16];
    ASSERT_TRUE(t->GetPixels32(0, 0, 4, 4, 0, back, 0));
    EXPECT_EQ(back[5], ColorRGBA32(1, 2, 3, 4));
}

TEST(Texture2DPixelAccess, ForEachPixelWalksTheDataSize)
{
    // Restricted non-power-of-two support plus mipmaps pads the device width to 1024, while the
    // CPU data keeps its 1000 pixels.
    TextureCapsScope caps(1);
    TexturePtr t = MakeTexture2D();
    ASSERT_TRUE(t->InitTexture(1000, 1, kTexFormatAlpha8, kTextureCreateMipMaps, 1, 1, 0));
    EXPECT_EQ(t->GetGPUWidth(), 1024);
    // A lambda without captures can use a static local but not an automatic one. Being static, the
    // set outlives the test body and is cleared before use.
    static std::set<const uint8_t*> visited;
    visited.clear();
    EXPECT_TRUE(t->ForEachPixel([](Texture2D&, uint8_t* pixel, int32_t, int32_t, int32_t, int32_t) { visited.insert(pixel); }));
    EXPECT_EQ(visited.size(), 1000u);
    const uint8_t* first = t->GetImageData()->pixels.data();
    EXPECT_EQ(*visited.begin(), first);
    // The set is ordered by address, so 1000 distinct entries from first to first + 999 mean that
    // each pixel of the top level was visited and no padding or smaller level was.
    EXPECT_EQ(*visited.rbegin(), first + 999);

    ScopedTextureDevice scope;
    TexturePtr locked = MakeTexture2D();
    ASSERT_TRUE(locked->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    locked->Apply(false, true);
    LogRecorder log;
    EXPECT_FALSE(locked->ForEachPixel([](Texture2D&, uint8_t*, int32_t, int32_t, int32_t, int32_t) {}));
    EXPECT_FALSE(log.text().empty());
}
