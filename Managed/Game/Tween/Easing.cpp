// Bodies of Game.Easing: the game's easing curves in single precision. The exponential and elastic curves use the
// single-precision power-of-two, power and sine functions, so their end values carry those functions' rounding.
#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <cmath>

namespace
{
// These are single-precision roundings, so curves that go through sine or cosine can miss exact
// end values by a rounding error.
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// One sine swing of the elastic curves lasts 0.4 of the run, and the phase of 0.1 is a quarter of
// it, so at zero offset the sine stands at an extreme: 0.1 * 2π / 0.4 = π/2.
constexpr float kElasticPeriod = 0.4f;
constexpr float kElasticPhase = 0.1f;
// 7.5625 is (11/4) squared, so the first parabola reaches 1 exactly where its piece ends, at 4/11.
// Changing it alone would open gaps between the pieces of BounceOut.
constexpr float kBounce = 7.5625f;

Game_Easing_Back_StaticFields* BackSettings(VmClassRecord* back)
{
    return corvan::vm::StaticFieldsOf<Game_Easing_Back_StaticFields>(back);
}

// Four parabolas of the same steepness meet at height 1 at 4/11, 8/11 and 10/11. Each later one is
// centred on its piece and lifted so that its edges touch 1: for the second, 7.5625 * (2/11)² +
// 0.75 = 1. The tests must stay in rising order, since each relies on the earlier ones having
// failed.
float BounceOut(float t)
{
    if (t < 0.36363637f)
        return kBounce * t * t;
    if (t < 0.72727275f)
    {
        const float u = t - 0.54545456f;
        return kBounce * u * u + 0.75f;
    }
    if (t < 0.90909094f)
    {
        const float u = t - 0.8181818f;
        return kBounce * u * u + 0.9375f;
    }
    const float u = t - 0.95454544f;
    return kBounce * u * u + 0.984375f;
}
} // namespace

float Game_Easing_Linear_None(float t, const VmMethodRecord*)
{
    return t;
}

// Fills the overshoots that the three Back curves read. The tween layer does not use them: its
// back eases take the overshoot held by each tween.
void Game_Easing_Back_cctor(const VmMethodRecord*)
{
    auto* statics = static_cast<Game_Easing_Back_StaticFields*>(Game_Easing_Back_cctor_Uses().Back->static_data);
    statics->overshoot = 1.70158f;
    // 1.70158 * 1.525. InOut halves each half of its curve, so it needs the larger value to keep a
    // dip of about 0.1.
    statics->overshootInOut = 2.5949095f;
}

float Game_Easing_Back_In(float t, const VmMethodRecord*)
{
    // With s = 1.70158 the curve dips to about -0.1 near t = 0.42 before it rises to 1, so callers
    // must accept values outside [0, 1].
    const float s = BackSettings(Game_Easing_Back_In_Uses().Back)->overshoot;
    return t * t * ((s + 1.0f) * t - s);
}

float Game_Easing_Back_Out(float t, const VmMethodRecord*)
{
    const float s = BackSettings(Game_Easing_Back_Out_Uses().Back)->overshoot;
    const float u = t - 1.0f;
    return u * u * ((s + 1.0f) * u + s) + 1.0f;
}

float Game_Easing_Back_InOut(float t, const VmMethodRecord*)
{
    const float s = BackSettings(Game_Easing_Back_InOut_Uses().Back)->overshootInOut;
    const float x = 2.0f * t;
    if (x < 1.0f)
        return 0.5f * (x * x * ((s + 1.0f) * x - s));
    const float u = x - 2.0f;
    return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
}

float Game_Easing_Bounce_In(float t, const VmMethodRecord*)
{
    // The In form is the Out form turned about the centre: time and value are both mirrored.
    return 1.0f - BounceOut(1.0f - t);
}

float Game_Easing_Bounce_Out(float t, const VmMethodRecord*)
{
    return BounceOut(t);
}

float Game_Easing_Bounce_InOut(float t, const VmMethodRecord*)
{
    // Each half runs a whole bounce at double speed and half height. At t = 0.25, BounceOut(0.5)
    // is 0.765625, which gives 0.5 * 0.234375 = 0.1171875.
    if (t < 0.5f)
        return 0.5f * (1.0f - BounceOut(1.0f - 2.0f * t));
    return 0.5f * BounceOut(2.0f * t - 1.0f) + 0.5f;
}

float Game_Easing_Circular_In(float t, const VmMethodRecord*)
{
    // Needs t within [-1, 1]; beyond that the root is taken of a negative number and the result is
    // NaN.
    return 1.0f - std::sqrt(1.0f - t * t);
}

float Game_Easing_Circular_Out(float t, const VmMethodRecord*)
{
    const float u = t - 1.0f;
    return std::sqrt(1.0f - u * u);
}

float Game_Easing_Circular_InOut(float t, const VmMethodRecord*)
{
    const float x = 2.0f * t;
    if (x < 1.0f)
        return -0.5f * (std::sqrt(1.0f - x * x) - 1.0f);
    const float u = x - 2.0f;
    return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
}

float Game_Easing_Cubic_In(float t, const VmMethodRecord*)
{
    return t * t * t;
}

float Game_Easing_Cubic_Out(float t, const VmMethodRecord*)
{
    // u runs from -1 to 0 and an odd power keeps its sign, so adding 1 lifts the curve to 0..1.
    const float u = t - 1.0f;
    return u * u * u + 1.0f;
}

float Game_Easing_Cubic_InOut(float t, const VmMethodRecord*)
{
    const float x = 2.0f * t;
    if (x < 1.0f)
        return 0.5f * x * x * x;
    const float u = x - 2.0f;
    return 0.5f * (u * u * u + 2.0f);
}

float Game_Easing_Elastic_In(float t, const VmMethodRecord*)
{
    // The formula gives about -0.001 at 0, so the start is returned exactly.
    if (t == 0.0f)
        return 0.0f;
    if (t == 1.0f)
        return 1.0f;
    const float u = t - 1.0f;
    return std::exp2(10.0f * u) * std::sin((u - kElasticPhase) * -kTwoPi / kElasticPeriod);
}

float Game_Easing_Elastic_Out(float t, const VmMethodRecord*)
{
    if (t == 0.0f)
        return 0.0f;
    // Here the formula would end at about 1.001, 2^-10 too high.
    if (t == 1.0f)
        return 1.0f;
    return std::exp2(-10.0f * t) * std::sin((t - kElasticPhase) * kTwoPi / kElasticPeriod) + 1.0f;
}

// No special case at either end, so the curve starts a little below 0 and ends a little above 1.
float Game_Easing_Elastic_InOut(float t, const VmMethodRecord*)
{
    const float u = 2.0f * t - 1.0f;
    if (2.0f * t < 1.0f)
        return -0.5f * std::exp2(10.0f * u) * std::sin((u - kElasticPhase) * kTwoPi / kElasticPeriod);
    return 0.5f * std::exp2(-10.0f * u) * std::sin((u - kElasticPhase) * kTwoPi / kElasticPeriod) + 1.0f;
}

float Game_Easing_Exponential_In(float t, const VmMethodRecord*)
{
    // Without the test the curve would start at 1/1024 instead of 0.
    return t == 0.0f ? 0.0f : std::pow(1024.0f, t - 1.0f);
}

float Game_Easing_Exponential_Out(float t, const VmMethodRecord*)
{
    // 1 - 2^-10 is about 0.999, so the end has to be set by hand.
    return t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
}

float Game_Easing_Exponential_InOut(float t, const VmMethodRecord*)
{
    if (t == 0.0f)
        return 0.0f;
    if (t == 1.0f)
        return 1.0f;
    if (2.0f * t < 1.0f)
        return 0.5f * std::pow(1024.0f, 2.0f * t - 1.0f);
    return 0.5f * (2.0f - std::exp2(-10.0f * (2.0f * t - 1.0f)));
}

float Game_Easing_Quadratic_In(float t, const VmMethodRecord*)
{
    return t * t;
}

float Game_Easing_Quadratic_Out(float t, const VmMethodRecord*)
{
    return t * (2.0f - t);
}

float Game_Easing_Quadratic_InOut(float t, const VmMethodRecord*)
{
    const float x = 2.0f * t;
    if (x < 1.0f)
        return 0.5f * x * x;
    // This half shifts by 1, not by 2 as the higher powers do. At t = 0.75, u = 0.5 and the result
    // is -0.5 * (0.5 * -1.5 - 1) = 0.875.
    const float u = x - 1.0f;
    return -0.5f * (u * (u - 2.0f) - 1.0f);
}

float Game_Easing_Quartic_In(float t, const VmMethodRecord*)
{
    return t * t * t * t;
}

float Game_Easing_Quartic_Out(float t, const VmMethodRecord*)
{
    const float u = t - 1.0f;
    // An even power loses the sign of u, so it is subtracted from 1 where the cubic and quintic
    // curves add.
    return 1.0f - u * u * u * u;
}

float Game_Easing_Quartic_InOut(float t, const VmMethodRecord*)
{
    const float x = 2.0f * t;
    if (x < 1.0f)
        return 0.5f * x * x * x * x;
    const float u = x - 2.0f;
    return -0.5f * (u * u * u * u - 2.0f);
}

float Game_Easing_Quintic_In(float t, const VmMethodRecord*)
{
    return t * t * t * t * t;
}

float Game_Easing_Quintic_Out(float t, const VmMethodRecord*)
{
    const float u = t - 1.0f;
    return u * u * u * u * u + 1.0f;
}

float Game_Easing_Quintic_InOut(float t, const VmMethodRecord*)
{
    const float x = 2.0f * t;
    if (x < 1.0f)
        return 0.5f * x * x * x * x * x;
    const float u = x - 2.0f;
    return 0.5f * (u * u * u * u * u + 2.0f);
}

float Game_Easing_Sinusoidal_In(float t, const VmMethodRecord*)
{
    return 1.0f - std::cos(t * kPi / 2.0f);
}

float Game_Easing_Sinusoidal_Out(float t, const VmMethodRecord*)
{
    return std::sin(t * kPi / 2.0f);
}

float Game_Easing_Sinusoidal_InOut(float t, const VmMethodRecord*)
{
    return 0.5f * (1.0f - std::cos(kPi * t));
}
