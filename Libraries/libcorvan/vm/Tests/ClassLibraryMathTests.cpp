// System.Math against libm over a table of edge values, and the class library's own rules: rounding halves to even,
// digits and modes, Abs of the smallest integer, Sign of NaN, Min and Max with NaN, Log to a base.
#include "Libraries/libcorvan/vm/Tests/ClassLibraryTestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using namespace corvan::classlib::testing;

class MathTest : public ClassLibraryTest
{
};

// Copying the bytes out lets a comparison tell -0.0 from 0.0, which == treats as equal, and avoids
// reading a double through an integer pointer.
uint64_t Bits(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Equal bit patterns, any NaN matching any NaN (libm's NaN payloads are its own business).
void ExpectSameDouble(double ours, double libm, const char* what, double x)
{
    // The branch goes by libm's result: if that is a number and ours is NaN, the bit comparison
    // fails as it should.
    if (std::isnan(libm))
        EXPECT_TRUE(std::isnan(ours)) << what << "(" << x << ")";
    else
        EXPECT_EQ(Bits(ours), Bits(libm)) << what << "(" << x << ") = " << ours << ", libm " << libm;
}

TEST_F(MathTest, FunctionsAreLibmsBitForBitOverEdgeValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Besides signed zeros, infinities and subnormals, the table leaves some functions' domains
    // (2.5 for Asin, -1.0 for Sqrt and Log). 710.0 overflows Exp but not Cosh, whose result is
    // about half as large, and 1e16 lies past 2^53, where doubles have no fraction left to round.
    const double values[] = {0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(), 4.9e-324, -2.2250738585072e-308,
                             1.0, -1.0, 0.5, -0.5, 2.5, 1e300, -1e-300, 3.141592653589793, 0.7853981633974483, 710.0, 1e16};
    struct Unary
    {
        const char* name;
        // The generated bodies take a trailing method record, which these tests pass as null.
        double (*ours)(double, const VmMethodRecord*);
        double (*libm)(double);
    };
    // The lambdas capture nothing, so they convert to plain function pointers, and their double
    // parameter selects the double overload of each libm function.
    const Unary unary[] = {
        {"Sin", System_Math_Sin, [](double x) { return std::sin(x); }},
        {"Cos", System_Math_Cos, [](double x) { return std::cos(x); }},
        {"Tan", System_Math_Tan, [](double x) { return std::tan(x); }},
        {"Asin", System_Math_Asin, [](double x) { return std::asin(x); }},
        {"Acos", System_Math_Acos, [](double x) { return std::acos(x); }},
        {"Atan", System_Math_Atan, [](double x) { return std::atan(x); }},
        {"Sinh", System_Math_Sinh, [](double x) { return std::sinh(x); }},
        {"Cosh", System_Math_Cosh, [](double x) { return std::cosh(x); }},
        {"Tanh", System_Math_Tanh, [](double x) { return std::tanh(x); }},
        {"Sqrt", System_Math_Sqrt, [](double x) { return std::sqrt(x); }},
        {"Exp", System_Math_Exp, [](double x) { return std::exp(x); }},
        {"Log", System_Math_Log, [](double x) { return std::log(x); }},
        {"Log10", System_Math_Log10, [](double x) { return std::log10(x); }},
        {"Floor", System_Math_Floor, [](double x) { return std::floor(x); }},
        {"Ceiling", System_Math_Ceiling, [](double x) { return std::ceil(x); }},
        {"Truncate", System_Math_Truncate, [](double x) { return std::trunc(x); }},
        {"Abs", System_Math_AbsDouble, [](double x) { return std::fabs(x); }},
    };
    for (const Unary& f : unary)
        for (double x : values)
            ExpectSameDouble(f.ours(x, nullptr), f.libm(x), f.name, x);
    // The second operands pick out the special cases: Atan2(0.0, -0.0) is pi while Atan2(0.0, 0.0)
    // is 0. A failure message shows x only, as ExpectSameDouble takes a single operand.
    for (double x : values)
        for (double y : {0.0, -0.0, 2.0, -3.0, 0.5, inf, -inf, std::numeric_limits<double>::quiet_NaN()})
        {
            ExpectSameDouble(System_Math_Atan2(x, y, nullptr), std::atan2(x, y), "Atan2", x);
            ExpectSameDouble(System_Math_Pow(x, y, nullptr), std::pow(x, y), "Pow", x);
            ExpectSameDouble(System_Math_IEEERemainder(x, y, nullptr), std::remainder(x, y), "IEEERemainder", x);
        }
}

TEST_F(MathTest, RoundHalvesToEvenUnlessAskedOtherwise)
{
    // 2.5 and 3.5 are exact ties; the even neighbours are 2 and 4, so one goes down and the other
    // up.
    EXPECT_EQ(System_Math_Round(2.5, nullptr), 2.0);
    EXPECT_EQ(System_Math_Round(3.5, nullptr), 4.0);
    EXPECT_EQ(System_Math_Round(-2.5, nullptr), -2.0);
    const double minusHalf = System_Math_Round(-0.5, nullptr);
    // This comparison also holds for -0.0, so the sign bit needs its own check.
    EXPECT_EQ(minusHalf, 0.0);
    EXPECT_TRUE(std::signbit(minusHalf)) << "Round(-0.5) is -0";
    EXPECT_EQ(System_Math_RoundMode(2.5, System_MidpointRounding_AwayFromZero, nullptr), 3.0);
    EXPECT_EQ(System_Math_RoundMode(-2.5, System_MidpointRounding_AwayFromZero, nullptr), -3.0);
    // 1.25 is exact in binary and thus a true tie at one digit: the even neighbour is 1.2, and
    // away from zero gives 1.3.
    EXPECT_EQ(System_Math_RoundDigits(1.25, 1, nullptr), 1.2);
    EXPECT_EQ(System_Math_RoundDigitsMode(1.25, 1, System_MidpointRounding_AwayFromZero, nullptr), 1.3);
    EXPECT_EQ(System_Math_RoundDigits(3.14159, 3, nullptr), 3.142);
    // At 1e17 neighbouring doubles are more than one apart, so there is no fraction to round and
    // the value must come back unchanged.
    EXPECT_EQ(System_Math_RoundDigits(1e17 + 0.0, 2, nullptr), 1e17);
    EXPECT_TRUE(std::isnan(System_Math_Round(std::numeric_limits<double>::quiet_NaN(), nullptr)));
    // The two values just outside the accepted range of 0 to 15.
    for (int32_t digits : {-1, 16})
        ExpectRaises([&] { System_Math_RoundDigits(1.0, digits, nullptr); }, "ArgumentOutOfRangeException",
                     "Rounding digits must be between 0 and 15, inclusive.\nParameter name: digits");
    ExpectRaises([&] { System_Math_RoundMode(1.0, static_cast<System_MidpointRounding>(5), nullptr); }, "ArgumentException",
                 "The value '5' is not valid for this usage of the type MidpointRounding.\nParameter name: mode");
}

TEST_F(MathTest, IntegerAbsSignMinMaxAndLogToABase)
{
    EXPECT_EQ(System_Math_AbsInt32(-5, nullptr), 5);
    // The largest value is its own absolute value, whereas the smallest has no positive
    // counterpart: 2147483648 does not fit in an Int32, so the next call must raise instead of
    // wrapping.
    EXPECT_EQ(System_Math_AbsInt32(INT32_MAX, nullptr), INT32_MAX);
    ExpectRaises([] { System_Math_AbsInt32(INT32_MIN, nullptr); }, "OverflowException",
                 "Negating the minimum value of a twos complement number is invalid.");
    ExpectRaises([] { System_Math_AbsInt64(INT64_MIN, nullptr); }, "OverflowException");
    ExpectRaises([] { System_Math_AbsSByte(INT8_MIN, nullptr); }, "OverflowException");
    // The sign bit of -0.0 does not count, while a tiny value such as -1e-300 is still negative.
    EXPECT_EQ(System_Math_SignDouble(-0.0, nullptr), 0);
    EXPECT_EQ(System_Math_SignDouble(-1e-300, nullptr), -1);
    EXPECT_EQ(System_Math_SignInt64(INT64_MAX, nullptr), 1);
    // NaN is neither below, equal to nor above zero, so no sign can be returned for it.
    ExpectRaises([] { System_Math_SignDouble(std::numeric_limits<double>::quiet_NaN(), nullptr); }, "ArithmeticException",
                 "Function does not accept floating point Not-a-Number values.");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is tried in both positions because a plain `a < b ? a : b` would return whichever
    // operand stands second: (NaN, 1.0) would give 1.0.
    EXPECT_TRUE(std::isnan(System_Math_MinDouble(nan, 1.0, nullptr)));
    EXPECT_TRUE(std::isnan(System_Math_MinDouble(1.0, nan, nullptr)));
    EXPECT_TRUE(std::isnan(System_Math_MaxDouble(1.0, nan, nullptr)));
    EXPECT_EQ(System_Math_MaxSingle(-1.0f, 2.0f, nullptr), 2.0f);
    EXPECT_EQ(System_Math_MinInt32(INT32_MIN, 0, nullptr), INT32_MIN);
    // Read as signed, 0xFFFFFFFF would be -1 and lose to 1, so this pins the unsigned comparison.
    EXPECT_EQ(System_Math_MaxUInt32(0xFFFFFFFFu, 1u, nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(System_Math_LogBase(8.0, 2.0, nullptr), std::log(8.0) / std::log(2.0));
    // The plain quotient would be infinity for base 1 (log 1 is 0) and -0 for base 0 (log 0 is
    // -infinity). Both bases must give NaN instead, except for the number 1, where the next line
    // accepts the quotient.
    EXPECT_TRUE(std::isnan(System_Math_LogBase(8.0, 1.0, nullptr)));
    EXPECT_TRUE(std::isnan(System_Math_LogBase(8.0, 0.0, nullptr)));
    EXPECT_EQ(System_Math_LogBase(1.0, 0.0, nullptr), std::log(1.0) / std::log(0.0));
}
// The local clock and its millisecond arithmetic, as the GUI's repeat timing reads them: whole ticks added (a fraction
// of a tick dropped), a result past the calendar's ends refused, and comparisons by ticks.
TEST_F(MathTest, DateTimeNowIsLocalAndMillisecondsAddWholeTicks)
{
    const System_DateTime before = System_DateTime_get_Now(nullptr);
    EXPECT_EQ(before.kind, System_DateTimeKind_Local);
    EXPECT_GT(before.ticks, 630000000000000000) << "after the year 1997";
    // 1000000 ticks are 100 ms, at 10000 ticks a millisecond. From here -100 ms lands exactly on
    // tick 0, the first valid one, and -101 ms falls before the calendar's start.
    System_DateTime start{1000000, System_DateTimeKind_Local};
    const struct
    {
        double milliseconds;
        // 250 ms adds 2500000 ticks, giving 3500000; 0.00005 ms is half a tick and adds nothing;
        // -0.5 ms takes away 5000 ticks, giving 995000.
        int64_t ticks;
    } cases[] = {{250, 3500000}, {30, 1300000}, {0.00005, 1000000}, {-0.5, 995000}, {-100, 0}};
    for (const auto& c : cases)
    {
        const System_DateTime later = System_DateTime_AddMilliseconds(&start, c.milliseconds, nullptr);
        EXPECT_EQ(later.ticks, c.ticks) << c.milliseconds;
        // The sum keeps the kind of the start value.
        EXPECT_EQ(later.kind, System_DateTimeKind_Local);
    }
    ExpectRaises([&] { System_DateTime_AddMilliseconds(&start, -101, nullptr); }, "ArgumentOutOfRangeException");
    // NaN gives no tick count at all and is refused with the same exception as a result out of
    // range.
    ExpectRaises([&] { System_DateTime_AddMilliseconds(&start, std::nan(""), nullptr); }, "ArgumentOutOfRangeException");
    const System_DateTime later = System_DateTime_AddMilliseconds(&start, 1, nullptr);
    EXPECT_TRUE(System_DateTime_op_LessThan(start, later, nullptr));
    EXPECT_FALSE(System_DateTime_op_LessThan(later, start, nullptr));
    // Equal ticks are the boundary of "greater than or equal", so a value is compared with itself
    // too.
    EXPECT_TRUE(System_DateTime_op_GreaterThanOrEqual(start, start, nullptr));
    EXPECT_FALSE(System_DateTime_op_GreaterThanOrEqual(start, later, nullptr));
    EXPECT_TRUE(System_DateTime_op_GreaterThanOrEqual(System_DateTime_get_Now(nullptr), before, nullptr));
}
} // namespace
