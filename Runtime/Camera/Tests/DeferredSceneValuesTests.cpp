// The deferred loops' ambient colour: passed through in gamma colour space, turned from sRGB to linear in linear
// colour space by the piecewise curve (values above 1 by the power 2.2), alpha untouched.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Camera/RenderLoops/DeferredSceneValues.h"

TEST(DeferredAmbient, GammaPassesThroughAndLinearFollowsTheSRGBCurve)
{
    struct Case
    {
        float in;
        float linear;
    };
    const Case cases[] = {
        {0.0f, 0.0f},
        {0.04f, 0.04f / 12.92f},
        {0.5f, std::pow((0.5f + 0.055f) / 1.055f, 2.4f)},
        {1.0f, 1.0f},
        {2.0f, std::pow(2.0f, 2.2f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        const ColorRGBAf colour(c.in, c.in, c.in, 0.25f);
        const Vector4f gamma = DeferredAmbient(colour, false);
        const Vector4f linear = DeferredAmbient(colour, true);
        EXPECT_FLOAT_EQ(c.in, gamma.x);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(c.linear, linear[channel], 1e-5f);
        EXPECT_FLOAT_EQ(0.25f, linear.w);
    }
}
