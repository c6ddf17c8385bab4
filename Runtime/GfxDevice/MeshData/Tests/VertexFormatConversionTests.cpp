/*
 * Checks vertex format conversion by sending single vertices through VertexData layouts and
 * comparing the bytes that come out. The fixture's Convert builds a source and a destination
 * holding one channel, runs ConvertVertexData between them and returns the destination bytes, from
 * which At reads typed components. The rounding and zero-stride tests go below VertexData and call
 * the strided and channel-level routines on plain arrays. Several expected values sit exactly on
 * rounding ties, so a changed rounding rule fails here.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "Runtime/Foundation/Math/Half.h"
#include "Runtime/GfxDevice/MeshData/VertexData.h"
#include "Runtime/GfxDevice/MeshData/VertexFormatConversion.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace
{
class VertexFormatConversionTest : public ::testing::Test
{
protected:
    // Runs before each test on a new fixture object, so no test relies on an earlier one having
    // set up the half conversion.
    void SetUp() override { InitializeHalfConversionTable(); }

    // Converts one vertex of channel c from (fs, ds) holding the given bytes to (fd, dd); returns the
    // destination bytes.
    std::vector<uint8_t> Convert(int c, int fs, int ds, const void* value, int fd, int dd)
    {
        VertexChannelFormats from = {};
        from[c] = VertexChannelFormatDim{uint8_t(fs), uint8_t(ds)};
        VertexChannelFormats to = {};
        to[c] = VertexChannelFormatDim{uint8_t(fd), uint8_t(dd)};
        VertexData source;
        source.Resize(1, 1u << c, 0, kDefaultVertexStreamMasks, from);
        // Copies dimension times component size bytes, so value must point at that many or more:
        // three halves need 6 bytes, two floats 8.
        std::memcpy(source.ChannelAccess(c).pointer, value, source.GetChannel(c).Size());
        VertexData destination;
        destination.Resize(1, 1u << c, 0, kDefaultVertexStreamMasks, to);
        // Resize gives destination a zero-filled block, so bytes the conversion does not write
        // come back as 0; the unsupported-pair test relies on this.
        ConvertVertexData(1, 1u << c, source, destination);
        const uint8_t* out = destination.ChannelAccessConst(c).pointer;
        // Copied out because destination frees its block when this function returns.
        return std::vector<uint8_t>(out, out + destination.GetChannel(c).Size());
    }
    // T must have the destination's component size, because component counts in units of T.
    template<class T>
    T At(const std::vector<uint8_t>& bytes, int component)
    {
        T value;
        std::memcpy(&value, bytes.data() + sizeof(T) * component, sizeof(T));
        return value;
    }
};

// The expected fill depends on channel and formats: going from half to float, a missing fourth
// component becomes 1 for the position (channel 0) and 0 for the normal (channel 1). Same-format
// and integer conversions expect 0.
TEST_F(VertexFormatConversionTest, FillOfMissingComponents)
{
    const float xyz[3] = {1, 2, 3};
    EXPECT_EQ(0.0f, At<float>(Convert(0, kChannelFormatFloat, 3, xyz, kChannelFormatFloat, 4), 3));   // same format: zero
    const uint16_t half3[3] = {0x3C00, 0x4000, 0x4200};
    EXPECT_EQ(1.0f, At<float>(Convert(0, kChannelFormatFloat16, 3, half3, kChannelFormatFloat, 4), 3));
    EXPECT_EQ(0.0f, At<float>(Convert(1, kChannelFormatFloat16, 3, half3, kChannelFormatFloat, 4), 3));
    EXPECT_EQ(2.0f, At<float>(Convert(0, kChannelFormatFloat16, 3, half3, kChannelFormatFloat, 4), 1));
    // The position's fill of 1 is written in the destination format, where a signed normalised
    // byte holds 1 as 127.
    EXPECT_EQ(127, At<int8_t>(Convert(0, kChannelFormatFloat16, 3, half3, kChannelFormatSNorm8, 4), 3));
    const int16_t ints[2] = {-2, 5};
    EXPECT_EQ(0u, At<uint32_t>(Convert(0, kChannelFormatSInt16, 2, ints, kChannelFormatUInt32, 4), 3));
}

TEST_F(VertexFormatConversionTest, NormalisedAndIntegerComponents)
{
    // Out-of-range colours clamp: 1.2 gives 255 and -0.1 gives 0. The tie 0.5 * 255 = 127.5 rounds
    // up to 128.
    const float colour[4] = {1.2f, 0.5f, -0.1f, 1.0f};
    EXPECT_EQ((std::vector<uint8_t>{255, 128, 0, 255}), Convert(2, kChannelFormatFloat, 4, colour, kChannelFormatColor, 4));

    // Signed values scale by 127 and ties move away from zero: 63.5 becomes 64 and -63.5 becomes
    // -64. So -1 maps to -127, not -128.
    const float snorm[4] = {0.5f, -0.5f, 1.0f, -1.0f};
    std::vector<uint8_t> s = Convert(1, kChannelFormatFloat, 4, snorm, kChannelFormatSNorm8, 4);
    EXPECT_EQ(64, int8_t(s[0]));
    EXPECT_EQ(-64, int8_t(s[1]));
    EXPECT_EQ(127, int8_t(s[2]));
    EXPECT_EQ(-127, int8_t(s[3]));
    // Negative values round to nearest instead of truncating: -12.7 becomes -13, and -0.381
    // becomes 0.
    const float small[2] = {-0.1f, -0.003f};
    s = Convert(1, kChannelFormatFloat, 2, small, kChannelFormatSNorm8, 2);
    EXPECT_EQ(-13, int8_t(s[0]));
    EXPECT_EQ(0, int8_t(s[1]));

    // 128 / 255 is about 0.50196. Halves between 0.5 and 1 are 1/2048 apart, so the nearest one is
    // 1028 / 2048 = 0.501953125.
    const uint8_t byte128[1] = {128};
    EXPECT_FLOAT_EQ(0.5019608f, At<float>(Convert(3, kChannelFormatUNorm8, 1, byte128, kChannelFormatFloat, 1), 0));
    EXPECT_EQ(0.501953125f, HalfBitsToFloat(At<uint16_t>(Convert(3, kChannelFormatUNorm8, 1, byte128, kChannelFormatFloat16, 1), 0)));
    // -128 / 127 lies below -1 and is expected unclamped; as a half it is -1032 / 1024 =
    // -1.0078125.
    const uint8_t minus128[1] = {0x80};
    EXPECT_FLOAT_EQ(-1.0078740f, At<float>(Convert(3, kChannelFormatSNorm8, 1, minus128, kChannelFormatFloat, 1), 0));
    EXPECT_EQ(-1.0078125f, HalfBitsToFloat(At<uint16_t>(Convert(3, kChannelFormatSNorm8, 1, minus128, kChannelFormatFloat16, 1), 0)));

    // Integers convert by bit pattern without saturation: -2 sign-extends to 0xFFFFFFFE when
    // widened and keeps its low byte 0xFE when narrowed.
    const int16_t minusTwo[1] = {-2};
    EXPECT_EQ(0xFFFFFFFEu, At<uint32_t>(Convert(3, kChannelFormatSInt16, 1, minusTwo, kChannelFormatUInt32, 1), 0));
    EXPECT_EQ(0xFE, Convert(3, kChannelFormatSInt16, 1, minusTwo, kChannelFormatUInt8, 1)[0]);
    // The source's signedness decides the widening: 0xF0 is -16 as a signed byte and 240 as an
    // unsigned one.
    const uint8_t high[1] = {0xF0};
    EXPECT_EQ(-16, At<int16_t>(Convert(3, kChannelFormatSInt8, 1, high, kChannelFormatSInt16, 1), 0));
    EXPECT_EQ(0xF0, At<uint16_t>(Convert(3, kChannelFormatUInt8, 1, high, kChannelFormatUInt16, 1), 0));
}

// The messages contain the numeric VertexChannelFormat values, so renumbering that enum breaks
// these cases.
TEST_F(VertexFormatConversionTest, UnsupportedPairsAreReportedAndLeaveTheChannel)
{
    struct Case
    {
        int fs, ds, fd, dd;
        const char* message;
    };
    const Case cases[] = {
        {kChannelFormatColor, 4, kChannelFormatUNorm8, 4, "Unsupported conversion of vertex data (format 2 to 3, dimensions 4 to 4)"},
        {kChannelFormatUNorm16, 2, kChannelFormatFloat, 2, "Unsupported conversion of vertex data (format 5 to 0, dimensions 2 to 2)"},
        {kChannelFormatFloat, 2, kChannelFormatSNorm16, 2, "Unsupported conversion of vertex data (format 0 to 6, dimensions 2 to 2)"},
        {kChannelFormatFloat, 2, kChannelFormatSInt32, 3, "Unsupported conversion of vertex data (format 0 to 12, dimensions 2 to 3)"},
        {kChannelFormatUInt8, 4, kChannelFormatColor, 4, "Unsupported conversion of vertex data (format 7 to 2, dimensions 4 to 4)"},
    };
    // No byte is zero, so a value copied by mistake would differ from the expected zeros. The
    // widest source here, two floats, reads 8 of the 16 bytes.
    const uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (const Case& c : cases)
    {
        LogCapture log;
        std::vector<uint8_t> out = Convert(3, c.fs, c.ds, bytes, c.fd, c.dd);
        EXPECT_EQ(1u, log.Count(c.message)) << c.message;
        EXPECT_EQ(std::vector<uint8_t>(out.size(), 0), out) << c.message;
    }
}

TEST_F(VertexFormatConversionTest, FloatToHalfRoundingAndLimits)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    // Finite halves near the top are 32 apart, so 65520 is the tie between 65504 and 65536 and
    // becomes infinity. At the bottom, 2^-25 is half of the smallest subnormal 2^-24 and rounds up
    // to it, while 2^-26 drops to zero.
    const Case cases[] = {
        {65520.0f, 0x7C00},                  // rounds beyond the largest half
        {65504.0f, 0x7BFF},
        {std::ldexp(1.0f, -26), 0x0000},     // below the smallest subnormal's half
        {std::ldexp(1.0f, -25), 0x0001},     // ties away from zero
        {std::ldexp(1.0f, -24), 0x0001},
        {-2.0f, 0xC000},
        {1.0f + std::ldexp(1.0f, -11), 0x3C01},   // a tie rounds up in magnitude
        {INFINITY, 0x7C00},
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {0.1f, 0x2E66},
    };
    // Through the vector path (groups of vertices) and the scalar tail alike.
    for (const Case& c : cases)
    {
        float in[15];
        uint16_t out[15];
        // Five vertices of three components: index 7 is the middle component of vertex 2, and
        // index 14, checked below, is the last component of the last vertex.
        for (int i = 0; i < 15; ++i)
            in[i] = i == 7 ? c.value : 1.0f;
        ConvertFloatToHalfStrided(reinterpret_cast<uint8_t*>(in), 12, reinterpret_cast<uint8_t*>(out), 6, 5, 3);
        EXPECT_EQ(c.half, out[7]) << c.value;
        EXPECT_EQ(0x3C00, out[14]);
        ConvertFloatToHalfStrided(reinterpret_cast<uint8_t*>(in + 7), 4, reinterpret_cast<uint8_t*>(out), 2, 1, 1);
        EXPECT_EQ(c.half, out[0]) << c.value;
    }
    uint16_t nan;
    const float qnan = NAN;
    ConvertFloatToHalfStrided(reinterpret_cast<const uint8_t*>(&qnan), 4, reinterpret_cast<uint8_t*>(&nan), 2, 1, 1);
    EXPECT_EQ(0x7C00, nan & 0x7C00);
    EXPECT_NE(0, nan & 0x0100);

    // Decoding at the edges: 0xFBFF is the largest finite half with the sign bit set. With all
    // exponent bits set, a zero mantissa means infinity and a non-zero one NaN.
    EXPECT_EQ(std::ldexp(1.0f, -24), HalfBitsToFloat(0x0001));
    EXPECT_EQ(-65504.0f, HalfBitsToFloat(0xFBFF));
    EXPECT_TRUE(std::isinf(HalfBitsToFloat(0x7C00)));
    EXPECT_TRUE(std::isnan(HalfBitsToFloat(0x7E00)));
}

TEST_F(VertexFormatConversionTest, ZeroStrideSourceIsLeftAlone)
{
    StreamInfo sourceStreams[4] = {};
    ChannelInfo sourceChannels[8] = {};
    sourceChannels[0] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    uint8_t source[16] = {};
    StreamInfo destinationStreams[4] = {};
    destinationStreams[0].stride = 6;
    ChannelInfo destinationChannels[8] = {};
    destinationChannels[0] = ChannelInfo{0, 0, kChannelFormatFloat16, 3};
    // Filled with 9 because the source is all zeros: a conversion that ran anyway would write 0
    // and be noticed.
    uint8_t destination[6] = {9, 9, 9, 9, 9, 9};
    ConvertVertexChannels(1, 1, sourceStreams, sourceChannels, source, destinationStreams, destinationChannels, destination);
    EXPECT_EQ(9, destination[0]);
}
}  // namespace
