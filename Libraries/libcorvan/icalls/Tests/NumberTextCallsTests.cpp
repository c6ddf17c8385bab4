// The number-formatting tables handed to the class library, and parsing a double from text.
#include "Libraries/libcorvan/icalls/mscorlib/System/Double.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace corvan::icalls::mscorlib::System
{
namespace
{
// floor(2^64 / 10): the smallest mantissa of a quotient of at least 0.1 (e = 1075 has exactly 0.1).
constexpr uint64_t kTenthMantissa = 1844674407370955161ULL;
// For these e the table scales by one more power of ten than floor((e - 1075) * log10(2)) + 1
// gives. With e = 2, 2^-1073 is about 9.88e-324: the formula gives -323 and a quotient of 0.988,
// while the table holds -322 and 0.0988.
constexpr int32_t kNextScaleExponents[] = {2,    198,  291,  394,  487,  683,  776,  879,
                                           972,  1168, 1364, 1457, 1560, 1653, 1849, 2045};

bool TakesTheNextScale(int32_t e)
{
    return std::find(std::begin(kNextScaleExponents), std::end(kNextScaleExponents), e) != std::end(kNextScaleExponents);
}

TEST(NumberTablesTest, HandsOutTheTablesInParameterOrder)
{
    // The two digit tables share a type, and so do the exponents and the two-digit codes, so the
    // compiler would accept them swapped. Comparing addresses rather than contents catches that.
    const uint64_t* mantissas = nullptr;
    const int32_t* exponents = nullptr;
    const char16_t* lower = nullptr;
    const char16_t* upper = nullptr;
    const int64_t* powers = nullptr;
    const int32_t* codes = nullptr;
    NumberText::GetTables(&mantissas, &exponents, &lower, &upper, &powers, &codes);
    EXPECT_EQ(mantissas, NumberTables::s_Mantissas);
    EXPECT_EQ(exponents, NumberTables::s_DecimalExponents);
    EXPECT_EQ(lower, NumberTables::s_LowerCaseDigits);
    EXPECT_EQ(upper, NumberTables::s_UpperCaseDigits);
    EXPECT_EQ(powers, NumberTables::s_PowersOfTen);
    EXPECT_EQ(codes, NumberTables::s_TwoDigitCodes);

    // All slots but the last are null here, so the call has to skip the missing ones and still
    // fill the one that is given.
    NumberText::GetTables(nullptr, nullptr, nullptr, nullptr, nullptr, &codes);
    EXPECT_EQ(codes, NumberTables::s_TwoDigitCodes);
}

TEST(NumberTablesTest, NamedRowsHoldTheirExactValues)
{
    struct Row
    {
        int32_t e;
        uint64_t mantissa;
        int32_t exponent;
    };
    // Row e stands for 2^(e - 1075) = (mantissa / 2^64) * 10^exponent. For e = 1074 that is 0.5,
    // so the mantissa is 2^63 with exponent 0; for e = 1075 it is 1 = 0.1 * 10^1, so the mantissa
    // is 2^64 / 10 rounded down.
    const Row rows[] = {
        {0, 4556951262222748432ULL, -323},
        {1074, 1ULL << 63, 0},
        {1075, 1844674407370955161ULL, 1},
        {2047, 7363351080396045958ULL, 293},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(NumberTables::s_Mantissas[row.e], row.mantissa) << "e = " << row.e;
        EXPECT_EQ(NumberTables::s_DecimalExponents[row.e], row.exponent) << "e = " << row.e;
    }
}

TEST(NumberTablesTest, ExponentsJustBelowAPowerOfTenTakeTheNextScale)
{
    struct Row
    {
        int32_t e;
        int32_t exponent;
    };
    // Each power of two here is slightly less than a power of ten. For e = 1168, 2^93 is about
    // 9.904e27, which the table writes as 0.09904 * 10^29 instead of 0.9904 * 10^28.
    const Row rows[] = {
        {2, -322},   {198, -263}, {291, -235}, {394, -204}, {487, -176}, {683, -117}, {776, -89},  {879, -58},
        {972, -30},  {1168, 29},  {1364, 88},  {1457, 116}, {1560, 147}, {1653, 175}, {1849, 234}, {2045, 293},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(NumberTables::s_DecimalExponents[row.e], row.exponent) << "e = " << row.e;
        // The quotient lies just below 0.1.
        EXPECT_LT(NumberTables::s_Mantissas[row.e], kTenthMantissa) << "e = " << row.e;
        // This bound is about 0.09 * 2^64, so with the check above the quotient is held between
        // 0.09 and 0.1.
        EXPECT_GT(NumberTables::s_Mantissas[row.e], kTenthMantissa / 10 * 9) << "e = " << row.e;
    }
}

TEST(NumberTablesTest, EveryMantissaIsTheScaledPowerOfTwo)
{
    // Checked against extended-precision arithmetic, independent of the exact integers the tables come from.
    static_assert(std::numeric_limits<long double>::digits >= 64, "needs the 64-bit extended format");
    // The assertions in this loop are fatal, so the first wrong row ends the test and its message
    // names the e at fault.
    for (int32_t e = 0; e < static_cast<int32_t>(NumberTables::kExponentCount); ++e)
    {
        const int32_t t = NumberTables::s_DecimalExponents[e];
        // This is the exponent that puts the quotient in [0.1, 1). For e = 1078 the power is 2^3 =
        // 8: 3 * 0.30103 is 0.903, the floor is 0, and adding one gives 0.8 * 10^1.
        const int32_t expected = static_cast<int32_t>(std::floor((e - 1075) * std::log10(2.0L))) + 1;
        ASSERT_EQ(t, TakesTheNextScale(e) ? expected + 1 : expected) << "e = " << e;

        const uint64_t m = NumberTables::s_Mantissas[e];
        // The wider type is needed for range as well as precision: at e = 0 the power is 2^-1075,
        // below the smallest subnormal double, 2^-1074.
        const long double quotient = std::ldexp(1.0L, e - 1075) / std::pow(10.0L, t);
        const long double exact = std::ldexp(quotient, 64);
        // The comparison is relative because the mantissas differ in size. Dropping the fraction
        // of a mantissa above 1.6e18 changes the ratio by less than 1e-18, well inside the
        // tolerance.
        ASSERT_NEAR(static_cast<long double>(m) / exact, 1.0L, 1e-15L) << "e = " << e;
        if (!TakesTheNextScale(e))
        {
            ASSERT_GE(m, kTenthMantissa) << "e = " << e << ": the quotient is in [0.1, 1)";
        }
    }
}

TEST(NumberTablesTest, DigitsPowersOfTenAndTwoDigitCodes)
{
    // The length is given explicitly, so this check does not depend on a terminator after the
    // sixteen digits.
    EXPECT_EQ(std::u16string(NumberTables::s_LowerCaseDigits, 16), u"0123456789abcdef");
    EXPECT_EQ(std::u16string(NumberTables::s_UpperCaseDigits, 16), u"0123456789ABCDEF");
    // The entries run from 10^0 to 10^18. The next power, 10^19, would not fit in an int64_t.
    ASSERT_EQ(NumberTables::kPowerOfTenCount, 19u);
    EXPECT_EQ(NumberTables::s_PowersOfTen[0], 1);
    for (uint32_t i = 1; i < NumberTables::kPowerOfTenCount; ++i)
        EXPECT_EQ(NumberTables::s_PowersOfTen[i], NumberTables::s_PowersOfTen[i - 1] * 10) << "10^" << i;
    EXPECT_EQ(NumberTables::s_PowersOfTen[18], 1000000000000000000LL);
    // Each code holds the two decimal digits of its index in separate hex digits: index 57 gives 5
    // * 16 + 7 = 87, which is 0x57.
    EXPECT_EQ(NumberTables::s_TwoDigitCodes[0], 0x00);
    EXPECT_EQ(NumberTables::s_TwoDigitCodes[9], 0x09);
    EXPECT_EQ(NumberTables::s_TwoDigitCodes[10], 0x10);
    EXPECT_EQ(NumberTables::s_TwoDigitCodes[57], 0x57);
    EXPECT_EQ(NumberTables::s_TwoDigitCodes[99], 0x99);
}

TEST(DoubleParseTest, AcceptsOnlyTextThatIsAllNumber)
{
    struct Case
    {
        const char* text;
        bool parsed;
        double value;
    };
    const Case cases[] = {
        {"1.5", true, 1.5},      {"-0.25", true, -0.25}, {"1e3", true, 1000.0},
        {"12abc", false, 12.0},  // the value read so far stays; the call reports the failure
        {"abc", false, 0.0},     {"", false, 0.0},       {nullptr, false, 0.0},
    };
    for (const Case& c : cases)
    {
        // The slot starts at a value that no case expects, so the failing cases that expect 0.0
        // also prove that the call wrote to it.
        double value = 7.0;
        EXPECT_EQ(Double::ParseText(c.text, &value), c.parsed) << (c.text ? c.text : "<null>");
        EXPECT_EQ(value, c.value) << (c.text ? c.text : "<null>");
    }
    EXPECT_TRUE(Double::ParseText("1", nullptr)) << "a missing out slot is not written through";
}
} // namespace
} // namespace corvan::icalls::mscorlib::System
