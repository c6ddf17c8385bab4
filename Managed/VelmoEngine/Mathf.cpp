// Method bodies of VelmoEngine.Mathf: scalar functions in single precision, the transcendental ones through the
// double-precision library functions narrowed back to float.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace
{
// NaN fails both comparisons and comes out as 1, so LerpClamped with a NaN t lands on the b end.
float ClampUnit(float v)
{
    if (v < 0.0f)
        return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

// Ties to even, on the float widened to double.
double RoundTiesToEven(float x)
{
    // The widening matters: 0.49999997f + 0.5f rounds to 1 in single precision, while in double
    // the sum stays below 1 and floor gives 0.
    const double value = x;
    double integer = 0.0;
    const double fraction = std::modf(value, &integer);
    // fmod keeps the sign of its first operand, so an odd negative gives -1; testing against 0
    // works for both signs.
    const bool even = std::fmod(integer, 2.0) == 0.0;
    // Only an exact half looks at parity: 2.5 splits into 2 and 0.5 and stays 2, while 3.5 has the
    // odd part 3 and goes to 4.
    if (value >= 0.0)
        return fraction == 0.5 ? (even ? integer : integer + 1.0) : std::floor(value + 0.5);
    // Mirror image for negatives: -2.5 gives -2 and -3.5 gives -4. NaN also ends up here, since it
    // fails the test above, and passes through ceil as NaN.
    return fraction == -0.5 ? (even ? integer : integer - 1.0) : std::ceil(value - 0.5);
}

// Saturating: above the int range 2147483647, below it -2147483648, NaN 0.
int32_t SaturatingInt(double value)
{
    // NaN needs its own test because it would fail both range tests below and reach the cast.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    // Converting an out-of-range double to int is undefined in C++, so this cast must stay behind
    // the tests above. It truncates, so callers round first.
    return static_cast<int32_t>(value);
}
} // namespace

float VelmoEngine_Mathf_SinFloat(float a, const VmMethodRecord*) { return static_cast<float>(std::sin(static_cast<double>(a))); }
float VelmoEngine_Mathf_CosFloat(float a, const VmMethodRecord*) { return static_cast<float>(std::cos(static_cast<double>(a))); }
// An x outside -1..1 gives NaN; the input is not clamped.
float VelmoEngine_Mathf_AcosFloat(float x, const VmMethodRecord*) { return static_cast<float>(std::acos(static_cast<double>(x))); }
// y comes first. The signs of both arguments pick the quadrant and x may be 0: (1, 0) gives half
// pi.
float VelmoEngine_Mathf_Atan2Float(float y, float x, const VmMethodRecord*)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
// A negative x with a fractional p gives NaN.
float VelmoEngine_Mathf_PowFloat(float x, float p, const VmMethodRecord*)
{
    return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(p)));
}
float VelmoEngine_Mathf_SqrtFloat(float x, const VmMethodRecord*) { return std::sqrt(x); }
float VelmoEngine_Mathf_AbsFloat(float x, const VmMethodRecord*) { return std::fabs(x); }
float VelmoEngine_Mathf_CeilFloat(float x, const VmMethodRecord*) { return std::ceil(x); }
float VelmoEngine_Mathf_FloorFloat(float x, const VmMethodRecord*) { return std::floor(x); }

// A quotient of zero is +0 whatever its sign.
float VelmoEngine_Mathf_LogBaseFloat(float f, float p, const VmMethodRecord*)
{
    // Change of base: for f = 8 and p = 2 this is 2.0794 / 0.6931 = 3.
    const float quotient = static_cast<float>(std::log(static_cast<double>(f)) / std::log(static_cast<double>(p)));
    // For f = 1 and p = 0.5 the division is 0 / -0.693 = -0, which this turns into +0. NaN is not
    // equal to 0 and passes through.
    return quotient == 0.0f ? 0.0f : quotient;
}

// When either argument is NaN the comparison fails and b is returned, so the argument order
// matters: (NaN, 1) gives 1 but (1, NaN) gives NaN. MaxFloat does the same.
float VelmoEngine_Mathf_MinFloat(float a, float b, const VmMethodRecord*) { return a < b ? a : b; }
float VelmoEngine_Mathf_MaxFloat(float a, float b, const VmMethodRecord*) { return a > b ? a : b; }
int32_t VelmoEngine_Mathf_MinInt(int32_t a, int32_t b, const VmMethodRecord*) { return a < b ? a : b; }
int32_t VelmoEngine_Mathf_MaxInt(int32_t a, int32_t b, const VmMethodRecord*) { return a > b ? a : b; }

// A NaN value fails both tests and is returned as NaN, unlike in ClampUnit. The lower bound is
// tested first, so with min above max a value below min gives min.
float VelmoEngine_Mathf_ClampFloat(float value, float min, float max, const VmMethodRecord*)
{
    if (value < min)
        return min;
    return value > max ? max : value;
}

int32_t VelmoEngine_Mathf_ClampInt(int32_t value, int32_t min, int32_t max, const VmMethodRecord*)
{
    if (value < min)
        return min;
    return value > max ? max : value;
}

float VelmoEngine_Mathf_ClampUnit(float v, const VmMethodRecord*) { return ClampUnit(v); }

float VelmoEngine_Mathf_LerpClamped(float a, float b, float t, const VmMethodRecord*)
{
    // With a = 10, b = 20 and t = 0.25 this is 10 * 0.25 + 10 = 12.5; a t of 3 counts as 1.
    return (b - a) * ClampUnit(t) + a;
}

float VelmoEngine_Mathf_UnlerpClamped(float a, float b, float value, const VmMethodRecord*)
{
    // The equality test keeps an empty range from dividing by zero. A reversed range works: a =
    // 10, b = 0, value = 2.5 gives -7.5 / -10 = 0.75.
    return a == b ? 0.0f : ClampUnit((value - a) / (b - a));
}

float VelmoEngine_Mathf_WrapFloat(float t, float length, const VmMethodRecord*)
{
    // floor rather than truncation keeps negative t in range: t = -1, length = 3 gives -1 - (-1 *
    // 3) = 2. The clamp catches rounding that would push the result just outside 0..length.
    return VelmoEngine_Mathf_ClampFloat(t - std::floor(t / length) * length, 0.0f, length, nullptr);
}

// -1 for negatives and NaN, 1 otherwise (-0 included).
float VelmoEngine_Mathf_SignFloat(float x, const VmMethodRecord*) { return x < 0.0f || std::isnan(x) ? -1.0f : 1.0f; }

float VelmoEngine_Mathf_RoundFloat(float x, const VmMethodRecord*) { return static_cast<float>(RoundTiesToEven(x)); }
int32_t VelmoEngine_Mathf_RoundInt(float x, const VmMethodRecord*) { return SaturatingInt(RoundTiesToEven(x)); }
int32_t VelmoEngine_Mathf_CeilInt(float x, const VmMethodRecord*) { return SaturatingInt(std::ceil(static_cast<double>(x))); }
// floor has to run before the cast, which truncates towards zero: -1.5 must give -2, not -1.
int32_t VelmoEngine_Mathf_FloorInt(float x, const VmMethodRecord*) { return SaturatingInt(std::floor(static_cast<double>(x))); }

// static FloatLimits() { FloatMinNormal = 1.17549435E-38f; FloatMinDenormal = float.Epsilon; IsFlushToZeroEnabled = true; }
void VelmoEngine_FloatLimits_cctor(const VmMethodRecord*)
{
    auto* statics = static_cast<VelmoEngine_FloatLimits_StaticFields*>(VelmoEngine_FloatLimits_cctor_Uses().FloatLimits->static_data);
    // Bit patterns fix the two floats exactly: the first is the smallest normal value, the second
    // the smallest denormal.
    statics->FloatMinNormal = std::bit_cast<float>(0x00800000u);
    statics->FloatMinDenormal = std::bit_cast<float>(0x00000001u);
    statics->IsFlushToZeroEnabled = true;
}

// static Mathf() { SmallestPositive = FloatLimits.IsFlushToZeroEnabled ? FloatLimits.FloatMinNormal : FloatLimits.FloatMinDenormal; }
void VelmoEngine_Mathf_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Mathf_cctor_Uses();
    const auto* limits = corvan::vm::StaticFieldsOf<VelmoEngine_FloatLimits_StaticFields>(uses.FloatLimits);
    // Depends on the FloatLimits fields being set already. With the flag true, as its constructor
    // leaves it, the result is FloatMinNormal.
    static_cast<VelmoEngine_Mathf_StaticFields*>(uses.Mathf->static_data)->SmallestPositive =
        limits->IsFlushToZeroEnabled ? limits->FloatMinNormal : limits->FloatMinDenormal;
}

// |b - a| below the larger of a relative 1e-6 and eight smallest positive floats; NaN anywhere is never equal.
bool VelmoEngine_Mathf_NearlyEqual(float a, float b, const VmMethodRecord*)
{
    const float smallest = corvan::vm::StaticFieldsOf<VelmoEngine_Mathf_StaticFields>(VelmoEngine_Mathf_NearlyEqual_Uses().Mathf)->SmallestPositive;
    const float larger = VelmoEngine_Mathf_MaxFloat(std::fabs(a), std::fabs(b), nullptr);
    // The relative part scales with the inputs: around 1000 the tolerance is 0.001. The absolute
    // part is what makes 0 equal 0, since the comparison is strict and 0 < 0 would fail.
    return std::fabs(b - a) < VelmoEngine_Mathf_MaxFloat(1e-6f * larger, smallest * 8.0f, nullptr);
}

// One step of the critically damped follow; an overshoot of the target lands on it with no velocity left.
float VelmoEngine_Mathf_SpringTowards(float current, float target, float* velocity, float smoothTime, float maxSpeed,
                                      float deltaTime, const VmMethodRecord*)
{
    // The floor of 0.0001 keeps the division on the next line away from zero and from negative
    // times.
    smoothTime = VelmoEngine_Mathf_MaxFloat(0.0001f, smoothTime, nullptr);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A rational approximation of exp(-x): at x = 1 it gives 1 / 2.715 = 0.368.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    // Limits how far ahead the step aims. With current 0, target 100, maxSpeed 10 and smoothTime
    // 1, change goes from -100 to -10, so current - change aims at 10.
    change = change < -maxChange ? -maxChange : (change < maxChange ? change : maxChange);
    // Uses the velocity from the previous step, so the caller must keep the same variable between
    // calls.
    const float temp = (*velocity + omega * change) * deltaTime;
    float result = (current - change) + (change + temp) * k;
    // Compares with the real target, not the limited one: moving up and ending above it, or moving
    // down and not ending above it, counts as overshoot.
    if ((target - current > 0.0f) == (result > target))
    {
        result = target;
        *velocity = (result - target) / deltaTime;
    }
    else
    {
        *velocity = (*velocity - omega * temp) * k;
    }
    return result;
}
