// The game's easing curves: their ends, the elastic in-out's overshoot at both ends, the back curves' dip and
// overshoot, and the bounce thresholds.
#include "Managed/Game/Tests/GameTestRuntime.h"

#include <cmath>

namespace
{
using Curve = float (*)(float, const VmMethodRecord*);
// Ties a curve to the name that a failed expectation prints, since a function pointer alone would
// not tell which curve failed.
struct Named
{
    const char* name;
    Curve curve;
};

// Elastic.InOut is not in the table: it starts near -0.00049 and ends near 1.00049, outside the
// 1e-6 the loop allows, and has its own test. A curve added here must meet both ends within that
// tolerance.
const Named kCurves[] = {
    {"Linear.None", Game_Easing_Linear_None},         {"Back.In", Game_Easing_Back_In},
    {"Back.Out", Game_Easing_Back_Out},               {"Back.InOut", Game_Easing_Back_InOut},
    {"Bounce.In", Game_Easing_Bounce_In},             {"Bounce.Out", Game_Easing_Bounce_Out},
    {"Bounce.InOut", Game_Easing_Bounce_InOut},       {"Circular.In", Game_Easing_Circular_In},
    {"Circular.Out", Game_Easing_Circular_Out},       {"Circular.InOut", Game_Easing_Circular_InOut},
    {"Cubic.In", Game_Easing_Cubic_In},               {"Cubic.Out", Game_Easing_Cubic_Out},
    {"Cubic.InOut", Game_Easing_Cubic_InOut},         {"Elastic.In", Game_Easing_Elastic_In},
    {"Elastic.Out", Game_Easing_Elastic_Out},         {"Exponential.In", Game_Easing_Exponential_In},
    {"Exponential.Out", Game_Easing_Exponential_Out}, {"Exponential.InOut", Game_Easing_Exponential_InOut},
    {"Quadratic.In", Game_Easing_Quadratic_In},       {"Quadratic.Out", Game_Easing_Quadratic_Out},
    {"Quadratic.InOut", Game_Easing_Quadratic_InOut}, {"Quartic.In", Game_Easing_Quartic_In},
    {"Quartic.Out", Game_Easing_Quartic_Out},         {"Quartic.InOut", Game_Easing_Quartic_InOut},
    {"Quintic.In", Game_Easing_Quintic_In},           {"Quintic.Out", Game_Easing_Quintic_Out},
    {"Quintic.InOut", Game_Easing_Quintic_InOut},     {"Sinusoidal.In", Game_Easing_Sinusoidal_In},
    {"Sinusoidal.Out", Game_Easing_Sinusoidal_Out},   {"Sinusoidal.InOut", Game_Easing_Sinusoidal_InOut},
};

class EasingTest : public game_tests::GameTest
{
};
} // namespace

TEST_F(EasingTest, EveryCurveStartsAtZeroAndEndsAtOne)
{
    for (const Named& c : kCurves)
    {
        // The exponential curves can meet this only by treating one end apart: the bare 2^(10(t -
        // 1)) gives 2^-10, about 0.00098, at t = 0, far more than 1e-6.
        EXPECT_NEAR(c.curve(0.0f, nullptr), 0.0f, 1e-6f) << c.name;
        EXPECT_NEAR(c.curve(1.0f, nullptr), 1.0f, 1e-6f) << c.name;
    }
    // By their formulas these two ends are exact.
    EXPECT_EQ(Game_Easing_Exponential_In(1.0f, nullptr), 1.0f);
    EXPECT_EQ(Game_Easing_Exponential_Out(0.0f, nullptr), 0.0f);
}

TEST_F(EasingTest, ElasticInOutOvershootsBothEndsSlightly)
{
    const float start = Game_Easing_Elastic_InOut(0.0f, nullptr);
    const float end = Game_Easing_Elastic_InOut(1.0f, nullptr);
    // The accepted band is -0.0005 to -0.00048, so a curve that started at exactly 0 would fail
    // here.
    EXPECT_NEAR(start, -0.00049f, 0.00001f);
    EXPECT_NEAR(end, 1.00049f, 0.00001f);
    EXPECT_NEAR(Game_Easing_Elastic_InOut(0.5f, nullptr), 0.5f, 1e-6f);
}

TEST_F(EasingTest, BackInDipsAboutATenthNearZeroPointFortyTwoAndBackOutOvershootsAsMuch)
{
    // Starts above the curve's first value of 0, so the sample at t = 0 already replaces it and
    // lowestAt belongs to a real sample.
    float lowest = 1.0f;
    float lowestAt = 0.0f;
    float highest = 0.0f;
    for (int32_t i = 0; i <= 1000; ++i)
    {
        const float t = float(i) / 1000.0f;
        const float in = Game_Easing_Back_In(t, nullptr);
        if (in < lowest)
        {
            lowest = in;
            lowestAt = t;
        }
        highest = std::max(highest, Game_Easing_Back_Out(t, nullptr));
    }
    EXPECT_NEAR(lowest, -0.1f, 0.001f);
    EXPECT_NEAR(lowestAt, 0.42f, 0.01f);
    EXPECT_NEAR(highest, 1.1f, 0.001f);
    // Traced: 2.70158 * 0.5 - 1.70158 is -0.35079, and a quarter of that is about -0.0877, so the
    // curve is still below zero halfway.
    EXPECT_NEAR(Game_Easing_Back_In(0.5f, nullptr), 0.25f * (2.70158f * 0.5f - 1.70158f), 1e-6f);
}

TEST_F(EasingTest, BounceOutMeetsItsArcsAtTheSinglePrecisionThresholds)
{
    // Each arc ends where the next begins, so the curve is continuous across 1/2.75, 2/2.75 and 2.5/2.75.
    EXPECT_NEAR(Game_Easing_Bounce_Out(0.36363637f, nullptr), 1.0f, 1e-5f);
    // At a threshold the rounding of t decides which of the two arcs is used; both must give about
    // 1, within a wider tolerance than elsewhere.
    EXPECT_NEAR(Game_Easing_Bounce_Out(0.72727275f, nullptr), 1.0f, 1e-5f);
    EXPECT_NEAR(Game_Easing_Bounce_Out(0.90909094f, nullptr), 1.0f, 1e-5f);
    // This is 1.5/2.75, midway between the first two thresholds, where the second arc is at its
    // lowest.
    EXPECT_NEAR(Game_Easing_Bounce_Out(0.54545456f, nullptr), 0.75f, 1e-6f);
    EXPECT_NEAR(Game_Easing_Bounce_InOut(0.5f, nullptr), 0.5f, 1e-6f);
}

TEST_F(EasingTest, MidpointsFollowTheirFormulas)
{
    struct Case
    {
        Curve curve;
        float t, expected;
    };
    // Worked by hand: Quintic.InOut at 0.25 is 16 * 0.25^5 = 0.015625, Circular.In at 0.6 is 1 -
    // sqrt(1 - 0.36) = 0.2, and Exponential.In at 0.5 is 2^-5 = 0.03125. Quadratic.InOut has a row
    // on each side of the middle because each half has its own formula.
    const Case cases[] = {
        {Game_Easing_Cubic_In, 0.5f, 0.125f},           {Game_Easing_Cubic_Out, 0.5f, 0.875f},
        {Game_Easing_Quadratic_InOut, 0.25f, 0.125f},   {Game_Easing_Quadratic_InOut, 0.75f, 0.875f},
        {Game_Easing_Quartic_Out, 0.5f, 0.9375f},       {Game_Easing_Quintic_InOut, 0.25f, 0.015625f},
        {Game_Easing_Sinusoidal_InOut, 0.5f, 0.5f},     {Game_Easing_Circular_In, 0.6f, 0.2f},
        {Game_Easing_Exponential_In, 0.5f, 0.03125f},   {Game_Easing_Exponential_Out, 0.5f, 0.96875f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve(c.t, nullptr), c.expected, 1e-6f) << c.t;
}
