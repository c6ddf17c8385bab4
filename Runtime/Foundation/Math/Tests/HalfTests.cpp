#include "Runtime/Foundation/Math/Half.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace
{
// Runs first: the table is filled by the initialize pass alone.
TEST(HalfConversionTable, IsFilledByTheInitializePass)
{
    RegisterRuntimeInitializeAndCleanup::InitializeAll();
    EXPECT_EQ(FloatToHalf(1.0f), 0x3C00);
}

class HalfConversion : public testing::Test
{
protected:
    void SetUp() override { InitializeHalfConversionTable(); }
};

TEST_F(HalfConversion, ConvertsRepresentativeValues)
{
    struct Case
    {
        float value;
        Half expected;
    };
    const Case cases[] = {
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {0.5f, 0x3800},
        {65504.0f, 0x7BFF},           // largest half
        {65519.0f, 0x7BFF},           // just below the rounding point stays finite
        {65520.0f, 0x7C00},           // rounds half up to infinity
        {1.0e6f, 0x7C00},
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {-std::numeric_limits<float>::infinity(), 0xFC00},
        {6.103515625e-05f, 0x0400},   // smallest normal half, 2^-14
        {3.0517578125e-05f, 0x0200},  // 2^-15, a subnormal
        {5.9604645e-08f, 0x0001},     // 2^-24, smallest subnormal
        {1.0e-10f, 0x0000},           // below every subnormal
        {1.00048828125f, 0x3C01},     // 1 + 2^-11 lies halfway and rounds up
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalf(c.value), c.expected) << c.value;
}

TEST_F(HalfConversion, NaNKeepsANonZeroMantissaWithBit0x100)
{
    const float nans[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};
    for (float nan : nans)
    {
        const Half h = FloatToHalf(nan);
        EXPECT_EQ(h & 0x7C00, 0x7C00);
        EXPECT_NE(h & 0x03FF, 0);
        EXPECT_EQ(h & 0x0100, 0x0100);
    }
    // A signalling NaN whose payload sits only in the low bits would turn into infinity without the extra bit.
    uint32_t bits = 0x7F800001u;
    float lowNan;
    memcpy(&lowNan, &bits, sizeof(lowNan));
    EXPECT_EQ(FloatToHalf(lowNan), 0x7D00);
}

TEST_F(HalfConversion, TableFollowsExponentBands)
{
    EXPECT_EQ(gHalfConversionTable[0], 24u << 16);                        // e = -127
    EXPECT_EQ(gHalfConversionTable[127 - 25], 1u | (23u << 16));          // e = -25
    EXPECT_EQ(gHalfConversionTable[127 - 15], 0x400u | (13u << 16));      // e = -15
    EXPECT_EQ(gHalfConversionTable[127 - 14], (1u << 11) | (12u << 16));  // e = -14
    EXPECT_EQ(gHalfConversionTable[127 + 16], 0xF800u | (24u << 16));
    EXPECT_EQ(gHalfConversionTable[255], 0xF800u | (12u << 16));
}
} // namespace
