/*
 * Forwards each call to its C library counterpart, adding no argument checks and keeping no state.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System/Math.h"

#include <cmath>

namespace corvan::icalls::mscorlib::System
{
double Math::Sin(double x) { return std::sin(x); }
double Math::Cos(double x) { return std::cos(x); }
double Math::Tan(double x) { return std::tan(x); }
double Math::Asin(double x) { return std::asin(x); }
double Math::Acos(double x) { return std::acos(x); }
double Math::Atan(double x) { return std::atan(x); }
// The y coordinate comes first, as in the C function: Atan2(1, 0) is pi/2 and Atan2(0, 1) is 0.
double Math::Atan2(double y, double x) { return std::atan2(y, x); }
double Math::Sinh(double x) { return std::sinh(x); }
double Math::Cosh(double x) { return std::cosh(x); }
double Math::Tanh(double x) { return std::tanh(x); }
double Math::Sqrt(double x) { return std::sqrt(x); }
double Math::Pow(double x, double y) { return std::pow(x, y); }
double Math::Exp(double x) { return std::exp(x); }
double Math::Log(double x) { return std::log(x); }
double Math::Log10(double x) { return std::log10(x); }
double Math::Floor(double x) { return std::floor(x); }
double Math::Ceiling(double x) { return std::ceil(x); }
// Drops the fraction toward zero: -2.7 gives -2, where Floor gives -3.
double Math::Truncate(double x) { return std::trunc(x); }
// The process never leaves the default rounding mode (to nearest, ties to even), which nearbyint follows.
double Math::RoundToEven(double x) { return std::nearbyint(x); }
// Ignores the rounding mode: 2.5 gives 3, where RoundToEven gives 2.
double Math::RoundAwayFromZero(double x) { return std::round(x); }
// Subtracts the multiple of y nearest to x, so the result can be negative: 5 and 3 give -1, where
// fmod gives 2.
double Math::IEEERemainder(double x, double y) { return std::remainder(x, y); }
} // namespace corvan::icalls::mscorlib::System
