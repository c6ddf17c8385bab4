// Method bodies of System.Math: the functions through the runtime's libm calls, the class library's own rules
// (rounding digits and modes, Log to a base, the integer Abs, Sign, Min and Max with NaN) here.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/Math.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
using Libm = corvan::icalls::mscorlib::System::Math;

// The smallest value of a two's complement type has no positive counterpart: for int8_t, -5 gives
// 5, but -128 raises because 128 does not fit.
template <typename V>
V AbsOfSigned(V value)
{
    if (value == std::numeric_limits<V>::min())
        corvan::vm::RaiseManagedException(corvan::vm::MakeOverflowException(
            "Negating the minimum value of a twos complement number is invalid."));
    // Negating a type narrower than int yields an int, so the result is cast back to V.
    return value < 0 ? static_cast<V>(-value) : value;
}

// NaN is neither below nor above zero, so without the test it would be answered as 0. Integer
// instantiations do not contain the test at all.
template <typename V>
int32_t SignOf(V value)
{
    if constexpr (std::is_floating_point_v<V>)
        if (std::isnan(value))
            corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException(
                "System", "ArithmeticException", "Function does not accept floating point Not-a-Number values."));
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Min and Max answer NaN when either argument is NaN.
template <typename V>
V MinOf(V a, V b)
{
    // Comparisons with NaN are false, so the plain expression would return b, and MinOf(NaN, 1)
    // would be 1. When both are NaN the first one is returned.
    if constexpr (std::is_floating_point_v<V>)
        if (std::isnan(a) || std::isnan(b))
            return std::isnan(a) ? a : b;
    return a < b ? a : b;
}

template <typename V>
V MaxOf(V a, V b)
{
    // The same NaN rule as in MinOf, needed because a > b is also false for NaN.
    if constexpr (std::is_floating_point_v<V>)
        if (std::isnan(a) || std::isnan(b))
            return std::isnan(a) ? a : b;
    return a > b ? a : b;
}

// These bounds match the sixteen entries of kPowers in RoundToDigits, so a change to one needs a
// change to the other.
void CheckDigits(int32_t digits)
{
    if (digits < 0 || digits > 15)
        corvan::classlib::RaiseArgumentOutOfRange("digits", "Rounding digits must be between 0 and 15, inclusive.");
}

// Only the two named modes are accepted. Any other number cast to the enum raises an
// ArgumentException that quotes it, and since that call does not return, no value is needed at the
// end.
double RoundIn(double value, System_MidpointRounding mode)
{
    if (mode == System_MidpointRounding_ToEven)
        return Libm::RoundToEven(value);
    if (mode == System_MidpointRounding_AwayFromZero)
        return Libm::RoundAwayFromZero(value);
    const std::string text = "The value '" + std::to_string(static_cast<int32_t>(mode)) +
                             "' is not valid for this usage of the type MidpointRounding.";
    corvan::classlib::RaiseArgument("mode", text.c_str());
}

// Scaled by 10^digits and rounded, for values whose scaled form still has a fraction to round.
double RoundToDigits(double value, int32_t digits, System_MidpointRounding mode)
{
    // Must precede the table lookup below. Being first, it also reports bad digits for values that
    // take the shortcut for large numbers.
    CheckDigits(digits);
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Doubles from 2^53, about 9.007e15, upwards are whole numbers. The shortcut also avoids
    // scaling infinities and huge values, which could overflow, and it still goes through RoundIn
    // so that an invalid mode raises here too.
    if (std::fabs(value) >= 1e16)
        return RoundIn(value, mode);  // no fraction left at this size: the value itself
    const double power = kPowers[digits];
    // For 0.125 and two digits the scaled value is 12.5: ToEven makes it 12 and the result 0.12,
    // AwayFromZero makes it 13 and the result 0.13.
    return RoundIn(value * power, mode) / power;
}
} // namespace

double System_Math_Sin(double d, const VmMethodRecord*) { return Libm::Sin(d); }
double System_Math_Cos(double d, const VmMethodRecord*) { return Libm::Cos(d); }
double System_Math_Tan(double d, const VmMethodRecord*) { return Libm::Tan(d); }
double System_Math_Asin(double d, const VmMethodRecord*) { return Libm::Asin(d); }
double System_Math_Acos(double d, const VmMethodRecord*) { return Libm::Acos(d); }
double System_Math_Atan(double d, const VmMethodRecord*) { return Libm::Atan(d); }
// The ordinate comes first, as in the C library's atan2.
double System_Math_Atan2(double y, double x, const VmMethodRecord*) { return Libm::Atan2(y, x); }
double System_Math_Sinh(double d, const VmMethodRecord*) { return Libm::Sinh(d); }
double System_Math_Cosh(double d, const VmMethodRecord*) { return Libm::Cosh(d); }
double System_Math_Tanh(double d, const VmMethodRecord*) { return Libm::Tanh(d); }
double System_Math_Sqrt(double d, const VmMethodRecord*) { return Libm::Sqrt(d); }
double System_Math_Pow(double x, double y, const VmMethodRecord*) { return Libm::Pow(x, y); }
double System_Math_Exp(double d, const VmMethodRecord*) { return Libm::Exp(d); }
double System_Math_Log(double d, const VmMethodRecord*) { return Libm::Log(d); }
double System_Math_Log10(double d, const VmMethodRecord*) { return Libm::Log10(d); }
double System_Math_Floor(double d, const VmMethodRecord*) { return Libm::Floor(d); }
double System_Math_Ceiling(double d, const VmMethodRecord*) { return Libm::Ceiling(d); }
double System_Math_Truncate(double d, const VmMethodRecord*) { return Libm::Truncate(d); }
double System_Math_IEEERemainder(double x, double y, const VmMethodRecord*) { return Libm::IEEERemainder(x, y); }

// Log(a, newBase): NaN for base 1, for bases 0 and +infinity unless a is 1, and for NaN arguments.
double System_Math_LogBase(double a, double newBase, const VmMethodRecord*)
{
    // The NaN tests come before all others, so a NaN argument is itself returned, and a takes
    // precedence over newBase.
    if (std::isnan(a))
        return a;
    if (std::isnan(newBase))
        return newBase;
    // The logarithm of 1 is 0, so the division below would give an infinity for most values of a,
    // for example with a = 8.
    if (newBase == 1.0)
        return std::numeric_limits<double>::quiet_NaN();
    // Without this, a finite logarithm divided by an infinite one would give a zero. For a = 1 the
    // quotient is let through, and 0 divided by an infinity is the zero wanted.
    if (a != 1.0 && (newBase == 0.0 || newBase == std::numeric_limits<double>::infinity()))
        return std::numeric_limits<double>::quiet_NaN();
    // For a = 8 and base 2 this is about 2.079 / 0.693, that is 3 up to rounding error.
    return Libm::Log(a) / Libm::Log(newBase);
}

// Midpoints go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
double System_Math_Round(double a, const VmMethodRecord*)
{
    return Libm::RoundToEven(a);
}

double System_Math_RoundDigits(double value, int32_t digits, const VmMethodRecord*)
{
    return RoundToDigits(value, digits, System_MidpointRounding_ToEven);
}

// Rounds to a whole number; the mode is validated inside RoundIn.
double System_Math_RoundMode(double value, System_MidpointRounding mode, const VmMethodRecord*)
{
    return RoundIn(value, mode);
}

double System_Math_RoundDigitsMode(double value, int32_t digits, System_MidpointRounding mode, const VmMethodRecord*)
{
    return RoundToDigits(value, digits, mode);
}

int32_t System_Math_AbsInt32(int32_t value, const VmMethodRecord*) { return AbsOfSigned(value); }
int64_t System_Math_AbsInt64(int64_t value, const VmMethodRecord*) { return AbsOfSigned(value); }
int16_t System_Math_AbsInt16(int16_t value, const VmMethodRecord*) { return AbsOfSigned(value); }
int8_t System_Math_AbsSByte(int8_t value, const VmMethodRecord*) { return AbsOfSigned(value); }
// Clearing the sign of a floating-point number always has a representable result, so the two
// floating-point forms have no overflow case, and NaN passes through without an error.
float System_Math_AbsSingle(float value, const VmMethodRecord*) { return std::fabs(value); }
double System_Math_AbsDouble(double value, const VmMethodRecord*) { return std::fabs(value); }

// The argument type picks the template instance, so the integer forms reduce to a single
// comparison and only the float and double forms carry the NaN rule.
int32_t System_Math_MinInt32(int32_t val1, int32_t val2, const VmMethodRecord*) { return MinOf(val1, val2); }
int32_t System_Math_MaxInt32(int32_t val1, int32_t val2, const VmMethodRecord*) { return MaxOf(val1, val2); }
int64_t System_Math_MinInt64(int64_t val1, int64_t val2, const VmMethodRecord*) { return MinOf(val1, val2); }
int64_t System_Math_MaxInt64(int64_t val1, int64_t val2, const VmMethodRecord*) { return MaxOf(val1, val2); }
uint32_t System_Math_MinUInt32(uint32_t val1, uint32_t val2, const VmMethodRecord*) { return MinOf(val1, val2); }
uint32_t System_Math_MaxUInt32(uint32_t val1, uint32_t val2, const VmMethodRecord*) { return MaxOf(val1, val2); }
uint8_t System_Math_MinByte(uint8_t val1, uint8_t val2, const VmMethodRecord*) { return MinOf(val1, val2); }
uint8_t System_Math_MaxByte(uint8_t val1, uint8_t val2, const VmMethodRecord*) { return MaxOf(val1, val2); }
float System_Math_MinSingle(float val1, float val2, const VmMethodRecord*) { return MinOf(val1, val2); }
float System_Math_MaxSingle(float val1, float val2, const VmMethodRecord*) { return MaxOf(val1, val2); }
double System_Math_MinDouble(double val1, double val2, const VmMethodRecord*) { return MinOf(val1, val2); }
double System_Math_MaxDouble(double val1, double val2, const VmMethodRecord*) { return MaxOf(val1, val2); }

// The result is -1, 0 or 1 as an int32_t whatever the argument's type; only the float and double
// forms can raise.
int32_t System_Math_SignInt32(int32_t value, const VmMethodRecord*) { return SignOf(value); }
int32_t System_Math_SignInt64(int64_t value, const VmMethodRecord*) { return SignOf(value); }
int32_t System_Math_SignSingle(float value, const VmMethodRecord*) { return SignOf(value); }
int32_t System_Math_SignDouble(double value, const VmMethodRecord*) { return SignOf(value); }
