/*
 * Tests decoding of PNG and JPEG bytes into textures, and encoding of images back to those
 * formats. Most cases build a file with the fixture writers, decode it into a texture and compare
 * single pixels, addressed from the top row although the texture stores the bottom row first.
 * Others cover the placeholder for bad input, the release of the CPU copy at upload, and DXT5
 * output. The encoder cases read their result back through libpng's simplified API or the texture
 * decoder.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Graphics/ImageConversion/ImageEncoding.h"
#include "Runtime/Graphics/ImageConversion/TextureImageLoading.h"
#include "Runtime/Graphics/ImageConversion/Tests/ImageFixtures.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"

namespace
{
// The pixel at (x, y) counted from the top row, as the texture stores it (bottom row first).
const uint8_t* TopDownPixel(const Texture2D& t, int x, int y)
{
    const TextureImageData* cpu = t.GetImageData();
    const int bpp = GetBytesPerPixel(cpu->format);
    return cpu->pixels.data() + (static_cast<size_t>(cpu->height - 1 - y) * cpu->width + x) * bpp;
}

// All three properties are compared before the 192 bytes, so memcmp never reads past a smaller
// image.
bool IsQuestionMark(const Texture2D& t)
{
    const TextureImageData* cpu = t.GetImageData();
    return cpu != nullptr && cpu->width == 8 && cpu->height == 8 && cpu->format == kTexFormatRGB24 &&
           std::memcmp(cpu->pixels.data(), kMissingImagePixels, 192) == 0;
}
}  // namespace

TEST(ImageDecoding, PngColourTypesBitDepthsAndInterlacing)
{
    TextureCapsScope caps;
    // 16-bit RGB: 8-bit channels, alpha 255.
    PngFixture deep;
    deep.width = 1;
    deep.height = 1;
    deep.bitDepth = 16;
    // Three big-endian 16-bit samples: 0x1234, 0x5678 and 0x9ABC. The expected bytes are their
    // high halves, after the alpha that ARGB32 puts first.
    deep.rows = {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}};
    TexturePtr t = MakeTexture2D();
    std::vector<uint8_t> bytes = WritePngFixture(deep);
    ASSERT_TRUE(DecodeImageIntoTexture2D(*t, bytes.data(), bytes.size(), 0, false));
    EXPECT_EQ(t->GetQueryFormat(), kTexFormatARGB32);
    EXPECT_EQ(std::vector<uint8_t>(TopDownPixel(*t, 0, 0), TopDownPixel(*t, 0, 0) + 4), std::vector<uint8_t>({255, 0x12, 0x56, 0x9A}));

    // Grey with a transparent grey value: grey in R, G, B, the transparency in alpha.
    PngFixture grey;
    grey.width = 2;
    grey.height = 1;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    // Grey 40 is declared transparent, so the first pixel gets alpha 0 while keeping its grey, and
    // the second, 90, stays opaque.
    grey.transparency = {40};
    grey.rows = {{40, 90}};
    bytes = WritePngFixture(grey);
    ASSERT_TRUE(DecodeImageIntoTexture2D(*t, bytes.data(), bytes.size(), 0, false));
    EXPECT_EQ(std::vector<uint8_t>(TopDownPixel(*t, 0, 0), TopDownPixel(*t, 0, 0) + 4), std::vector<uint8_t>({0, 40, 40, 40}));
    EXPECT_EQ(std::vector<uint8_t>(TopDownPixel(*t, 1, 0), TopDownPixel(*t, 1, 0) + 4), std::vector<uint8_t>({255, 90, 90, 90}));

    // Palette with alpha, interlaced: the top row is the file's first row.
    PngFixture palette;
    palette.width = 3;
    palette.height = 2;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.interlaced = true;
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    palette.transparency = {255, 128, 0};
    // Samples are palette indices. Pixel (1, 0) is index 1, green with alpha 128; pixel (0, 1) is
    // index 2, blue with alpha 0, and its colour must survive although it is fully transparent.
    palette.rows = {{0, 1, 2}, {2, 2, 0}};
    bytes = WritePngFixture(palette);
    ASSERT_TRUE(DecodeImageIntoTexture2D(*t, bytes.data(), bytes.size(), 0, false));
    EXPECT_EQ(std::vector<uint8_t>(TopDownPixel(*t, 1, 0), TopDownPixel(*t, 1, 0) + 4), std::vector<uint8_t>({128, 0, 255, 0}));
    EXPECT_EQ(std::vector<uint8_t>(TopDownPixel(*t, 0, 1), TopDownPixel(*t, 0, 1) + 4), std::vector<uint8_t>({0, 0, 0, 255}));
}

TEST(ImageDecoding, PngGammaIsCorrectedTowardsTwo)
{
    TextureCapsScope caps;
    PngFixture f;
    f.width = 1;
    f.height = 1;
    f.gamma = 1.0 / 2.2;
    f.rows = {{128, 128, 128}};
    std::vector<uint8_t> bytes = WritePngFixture(f);
    TexturePtr t = MakeTexture2D();
    ASSERT_TRUE(DecodeImageIntoTexture2D(*t, bytes.data(), bytes.size(), 0, false));
    const uint8_t r = TopDownPixel(*t, 0, 0)[1];
    // An unchanged 128 would mean that the file's gamma was ignored. For a display gamma of 2 the
    // exponent is 2.2 / 2 = 1.1, which takes 128 to about 119, inside the tolerance of 12.
    EXPECT_NE(r, 128);
    EXPECT_NEAR(r, 128, 12);
}

TEST(ImageDecoding, SameSizeAndFormatKeepsTheTextureAndJpegRecreatesIt)
{
    TextureCapsScope caps;
    PngFixture f = GradientPng(PNG_COLOR_TYPE_RGBA);
    std::vector<uint8_t> png = WritePngFixture(f);
    TexturePtr t = MakeTexture2D();
    // Size and format match what the RGBA PNG decodes to, so the decoder has no reason to recreate
    // the image data, and the pointer comparison below proves that it did not.
    ASSERT_TRUE(t->InitTexture(5, 3, kTexFormatARGB32, 0, 1, -1, 0));
    t->GetSettingsForWrite().m_WrapU = 1;
    const TextureImageData* before = t->GetImageData();
    ASSERT_TRUE(DecodeImageIntoTexture2D(*t, png.data(), png.size(), 0, false));
    EXPECT_EQ(t->GetImageData(), before);
    // GradientPng sets alpha to 255 - 40 * x, so x = 1 gives 215.
    EXPECT_EQ(TopDownPixel(*t, 1, 0)[0], 215);  // alpha first

    std::vector<uint8_t> rgb(5 * 3 * 3, 100);
    std::vector<uint8_t> jpeg = WriteJpegFixture(5, 3, rgb, false);
    ASSERT_TRUE(DecodeImageIntoTexture2D(*t, jpeg.data(), jpeg.size(), 0, false));
    // The JPEG has the same size but decodes to RGB24, and the format difference alone forces a
    // new image.
    EXPECT_EQ(t->GetQueryFormat(), kTexFormatRGB24);
    EXPECT_NEAR(TopDownPixel(*t, 2, 1)[0], 100, 3);
}

TEST(ImageDecoding, ProgressiveAndBaselineJpegDecodeTopRowLast)
{
    TextureCapsScope caps;
    std::vector<uint8_t> rgb;
    // The upper eight rows are bright and the lower eight dark, so each half fills whole 8x8 JPEG
    // blocks and the edge causes no ringing. A decoder that forgot to flip the rows would swap the
    // two results below.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            rgb.push_back(y < 8 ? 250 : 10);
            rgb.push_back(y < 8 ? 250 : 10);
            rgb.push_back(y < 8 ? 250 : 10);
        }
    for (bool progressive : {false, true})
    {
        std::vector<uint8_t> jpeg = WriteJpegFixture(16, 16, rgb, progressive);
        TexturePtr t = MakeTexture2D();
        ASSERT_TRUE(DecodeImageIntoTexture2D(*t, jpeg.data(), jpeg.size(), 0, false));
        EXPECT_GT(TopDownPixel(*t, 3, 2)[0], 200) << progressive;
        EXPECT_LT(TopDownPixel(*t, 3, 13)[0], 60) << progressive;
    }
}

TEST(ImageDecoding, BadDataGetsTheQuestionMarkAndAnError)
{
    TextureCapsScope caps;
    std::vector<uint8_t> png = WritePngFixture(GradientPng());
    std::vector<uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
    // 0x42 matches neither decoder's first byte, so no decoder runs and no error text is expected.
    const uint8_t junk[4] = {0x42, 1, 2, 3};
    struct Case { const char* what; const uint8_t* data; size_t size; bool logs; };
    const Case cases[] = {
        {"truncated PNG", truncated.data(), truncated.size(), true},
        {"unknown first byte", junk, 4, false},
        {"empty", junk, 0, false},
        {"null", nullptr, 10, false},
    };
    for (const Case& c : cases)
    {
        LogRecorder log;
        // A new texture for each case ensures that the question mark was not left by the previous
        // one.
        TexturePtr t = MakeTexture2D();
        EXPECT_FALSE(DecodeImageIntoTexture2D(*t, c.data, c.size, 0, false)) << c.what;
        EXPECT_TRUE(IsQuestionMark(*t)) << c.what;
        if (c.logs)
        {
            EXPECT_TRUE(log.Contains("Read Error")) << c.what << ": " << log.text();
        }
    }
}

TEST(ImageDecoding, MarkNonReadableDropsTheCopyAtUpload)
{
    TextureCapsScope caps;
    ScopedTextureDevice scope;
    std::vector<uint8_t> png = WritePngFixture(GradientPng());
    TexturePtr t = MakeTexture2D();
    // Goes through LoadImageIntoTexture2D rather than the decode function, because the CPU copy is
    // released at the upload.
    ASSERT_TRUE(LoadImageIntoTexture2D(*t, png.data(), png.size(), 0, true));
    EXPECT_FALSE(t->IsReadable());
    EXPECT_EQ(t->GetImageData(), nullptr);
    EXPECT_EQ(scope.device.uploads.size(), 1u);
}

TEST(ImageDecoding, KeepCompressedRequestsBecomeDXT5WithEveryBlockWritten)
{
    TextureCapsScope caps;
    PngFixture f;
    // 6x5 is no multiple of four, so the blocks at the right and bottom edges are only partly
    // covered: 2 x 2 blocks of 16 bytes make the 64 bytes expected below.
    f.width = 6;
    f.height = 5;
    for (int y = 0; y < 5; ++y)
        f.rows.push_back(std::vector<uint8_t>(18, 77));
    std::vector<uint8_t> png = WritePngFixture(f);
    TexturePtr t = MakeTexture2D();
    ASSERT_TRUE(DecodeImageIntoTexture2D(*t, png.data(), png.size(), 2, false));
    ASSERT_EQ(t->GetQueryFormat(), kTexFormatDXT5);
    const TextureImageData* cpu = t->GetImageData();
    ASSERT_GE(cpu->pixels.size(), 64u);
    // A flat picture compresses to four equal blocks.
    for (int b = 1; b < 4; ++b)
        EXPECT_EQ(std::memcmp(cpu->pixels.data(), cpu->pixels.data() + b * 16, 16), 0) << b;
}

TEST(ImageDecoding, PngEncodeWritesTopRowFirstInRgbaOrRgb)
{
    Image argb(2, 2, kTexFormatARGB32);
    // The first eight bytes are the bottom row. The file has to begin with the ninth, so ARGB
    // {128, 7, 8, 9} comes back as RGBA {7, 8, 9, 128}.
    const uint8_t pixels[16] = {255, 1, 2, 3, 255, 4, 5, 6, 128, 7, 8, 9, 64, 10, 11, 12};
    std::memcpy(argb.pixels, pixels, 16);
    dynamic_array<uint8_t> out(kMemTempAlloc);
    ASSERT_TRUE(EncodeImageToPNG(argb, out));
    png_image read;
    std::memset(&read, 0, sizeof(read));
    read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&read, out.data(), out.size()));
    EXPECT_EQ(read.format & PNG_FORMAT_FLAG_ALPHA, static_cast<png_uint_32>(PNG_FORMAT_FLAG_ALPHA));
    // The format reported by the file has been checked above; overwriting it now chooses the
    // layout that libpng decodes into.
    read.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> decoded(16);
    ASSERT_TRUE(png_image_finish_read(&read, nullptr, decoded.data(), 0, nullptr));
    EXPECT_EQ(std::vector<uint8_t>(decoded.begin(), decoded.begin() + 4), std::vector<uint8_t>({7, 8, 9, 128}));
    argb.FreePixels();

    Image rgb(2, 1, kTexFormatRGB24);
    std::memset(rgb.pixels, 9, 6);
    dynamic_array<uint8_t> out2(kMemTempAlloc);
    ASSERT_TRUE(EncodeImageToPNG(rgb, out2));
    png_image read2;
    std::memset(&read2, 0, sizeof(read2));
    read2.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&read2, out2.data(), out2.size()));
    EXPECT_EQ(read2.format & PNG_FORMAT_FLAG_ALPHA, 0u);
    // This image is never finished, so the read state has to be freed by hand;
    // png_image_finish_read released the first one.
    png_image_free(&read2);
    rgb.FreePixels();
}

TEST(ImageDecoding, JpegEncodeRoundTripsAndRefusesEmptyImages)
{
    TextureCapsScope caps;
    Image rgb(16, 8, kTexFormatRGB24);
    std::memset(rgb.pixels, 180, 16 * 8 * 3);
    dynamic_array<uint8_t> out(kMemTempAlloc);
    ASSERT_TRUE(EncodeImageToJPG(rgb, out, 90));
    TexturePtr t = MakeTexture2D();
    ASSERT_TRUE(DecodeImageIntoTexture2D(*t, out.data(), out.size(), 0, false));
    EXPECT_EQ(t->GetDataWidth(), 16);
    // JPEG is lossy, so even a flat colour is compared with a small tolerance.
    EXPECT_NEAR(TopDownPixel(*t, 5, 5)[1], 180, 3);
    rgb.FreePixels();
    Image none;
    // out still holds the earlier JPEG, so the refusal must come from the image having no pixels,
    // not from an empty output.
    EXPECT_FALSE(EncodeImageToJPG(none, out, 90));
    EXPECT_FALSE(EncodeImageToPNG(none, out));
}
