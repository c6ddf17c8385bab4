/*
 * Checks how the EXR encoder's flags map to compression and pixel type. Small images are encoded
 * to memory and their headers parsed back with tinyexr. The pixel values themselves are not
 * compared.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <tinyexr.h>
#include "Runtime/Foundation/Math/Half.h"
#include "Runtime/Graphics/ImageConversion/ExrEncoding.h"

namespace
{
// The header is initialised before anything can fail, so the destructor may free it even when
// parsing stopped at the version. Tests must check ok before reading header.
struct ParsedExr
{
    EXRHeader header;
    bool ok = false;
    ParsedExr(const dynamic_array<uint8_t>& bytes)
    {
        InitEXRHeader(&header);
        EXRVersion version;
        const char* error = nullptr;
        ok = ParseEXRVersionFromMemory(&version, bytes.data(), bytes.size()) == TINYEXR_SUCCESS &&
             ParseEXRHeaderFromMemory(&header, &version, bytes.data(), bytes.size(), &error) == TINYEXR_SUCCESS;
        if (error != nullptr)
            FreeEXRErrorMessage(error);
    }
    ~ParsedExr() { FreeEXRHeader(&header); }
};
}  // namespace

TEST(ExrEncoding, FlagsChooseCompressionAndPixelType)
{
    // With 2, 4 and 8 all set ZIP wins, and without 2 the result is RLE, so 2 takes precedence
    // over 4.
    EXPECT_EQ(ExrCompressionForFlags(2 | 4 | 8), TINYEXR_COMPRESSIONTYPE_ZIP);
    EXPECT_EQ(ExrCompressionForFlags(4 | 8), TINYEXR_COMPRESSIONTYPE_RLE);
    EXPECT_EQ(ExrCompressionForFlags(0), TINYEXR_COMPRESSIONTYPE_NONE);

    InitializeHalfConversionTable();
    Image half(4, 2, kTexFormatRGBAHalf);
    for (int i = 0; i < 4 * 2 * 4; ++i)
        reinterpret_cast<uint16_t*>(half.pixels)[i] = FloatToHalf(0.5f);
    dynamic_array<uint8_t> zip(kMemTempAlloc), plain(kMemTempAlloc);
    ASSERT_TRUE(EncodeImageToEXR(half, zip, 2 | 4 | 8));
    ASSERT_TRUE(EncodeImageToEXR(half, plain, 0));
    ParsedExr a(zip), b(plain);
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(a.header.compression_type, TINYEXR_COMPRESSIONTYPE_ZIP);
    EXPECT_EQ(b.header.compression_type, TINYEXR_COMPRESSIONTYPE_NONE);
    ASSERT_EQ(b.header.num_channels, 4);
    // EXR keeps channels in alphabetical order, A, B, G, R, so alpha is index 0 and red index 3.
    EXPECT_EQ(b.header.channels[0].name[0], 'A');
    EXPECT_EQ(b.header.channels[3].name[0], 'R');
    EXPECT_EQ(b.header.pixel_types[0], TINYEXR_PIXELTYPE_HALF);
    half.FreePixels();

    Image rgb(2, 2, kTexFormatRGB24);
    std::memset(rgb.pixels, 200, 12);
    dynamic_array<uint8_t> three(kMemTempAlloc);
    // Flag 1 selects float output even though the source has 8-bit channels.
    ASSERT_TRUE(EncodeImageToEXR(rgb, three, 1));
    ParsedExr c(three);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.header.num_channels, 3);
    EXPECT_EQ(c.header.pixel_types[0], TINYEXR_PIXELTYPE_FLOAT);
    rgb.FreePixels();
}
