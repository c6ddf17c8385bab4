/*
 * Checks a lighting record of 27 coefficients, nine each for red, green and blue, stored one
 * channel after another. Lights are added into the record, and the result is then repacked into
 * seven shader vectors. Most expected values are worked out from the basis constants or from slot
 * numbers, so a mix-up of channel or order shows directly.
 */
#include "Runtime/Foundation/Math/SphericalHarmonicsL2.h"
#include <gtest/gtest.h>

namespace
{
SphericalHarmonicsL2 Zero()
{
    SphericalHarmonicsL2 s;
    s.SetZero();
    return s;
}

TEST(SphericalHarmonicsL2, AmbientTouchesOnlyTheConstantCoefficients)
{
    SphericalHarmonicsL2 s = Zero();
    s.AddAmbient(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(s.sh[i], i == 0 ? 1.0f : 0.0f) << i;
    s.AddAmbient(ColorRGBAf(0.0f, 2.0f, 3.0f, 1.0f));
    // The constant terms are nine apart: 0 for red, 9 for green, 18 for blue.
    EXPECT_EQ(s.sh[9], 2.0f);
    EXPECT_EQ(s.sh[18], 3.0f);
}

TEST(SphericalHarmonicsL2, ZeroRecordGivesSixZeroVectorsAndAUnitLast)
{
    Vector4f out[7];
    Zero().GetShaderConstants(out);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], Vector4f::zero) << i;
    // The final 1 is a constant and comes from no coefficient, so it appears even for an empty
    // record.
    EXPECT_EQ(out[6], Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST(SphericalHarmonicsL2, ShaderConstantsPickChannelCoefficients)
{
    SphericalHarmonicsL2 s;
    // Each slot holds its index plus 1, so a value in the output names its source: a 4 was read
    // from sh[3].
    for (int i = 0; i < 27; ++i)
        s.sh[i] = static_cast<float>(i + 1);
    Vector4f out[7];
    s.GetShaderConstants(out);
    // The last component combines two slots, sh[0] - sh[6] = 1 - 7 = -6.
    EXPECT_EQ(out[0], Vector4f(4, 2, 3, 1 - 7));        // A_red
    EXPECT_EQ(out[1], Vector4f(13, 11, 12, 10 - 16));   // A_green
    // The third component is sh[24] tripled, 3 * 25 = 75.
    EXPECT_EQ(out[5], Vector4f(23, 24, 3 * 25, 26));    // B_blue
    EXPECT_EQ(out[6], Vector4f(9, 18, 27, 1));
}

TEST(SphericalHarmonicsL2, DirectionalLightFollowsTheBasisPerChannel)
{
    SphericalHarmonicsL2 s = Zero();
    s.AddDirectionalLight(Vector3f(0.0f, 0.0f, 1.0f), ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    const float k = 2.956793f;
    EXPECT_NEAR(s.sh[0], k * 0.2820948f * 0.28209478f, 1e-6f);
    EXPECT_NEAR(s.sh[2], k * 0.48860252f * 0.32573497f, 1e-6f);
    // The basis term varies as z * z - 1/3, which leaves 2/3 at z = 1.
    EXPECT_NEAR(s.sh[6], k * 0.9461747f * (2.0f / 3.0f) * 0.07884789f, 1e-6f);
    EXPECT_EQ(s.sh[1], 0.0f);  // the y and x terms vanish for a light along z
    EXPECT_EQ(s.sh[3], 0.0f);
    // Green is lit at half the strength of red, so its coefficient is half of red's.
    EXPECT_NEAR(s.sh[9 + 2], 0.5f * s.sh[2], 1e-6f);
    for (int i = 18; i < 27; ++i)
        EXPECT_EQ(s.sh[i], 0.0f);

    // The x and y terms keep their sign: -Y1 * -F1 is positive for +y.
    SphericalHarmonicsL2 up = Zero();
    up.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_NEAR(up.sh[1], k * 0.48860252f * 0.32573497f, 1e-6f);
    // This term follows x * x - y * y, which is -1 for a light along +y, hence the negative value.
    EXPECT_NEAR(up.sh[8], k * -0.54627424f * 0.13656855f, 1e-6f);
}

TEST(SphericalHarmonicsL2, AddAndAddWeightedSumElementWise)
{
    SphericalHarmonicsL2 a, b;
    for (int i = 0; i < 27; ++i)
    {
        a.sh[i] = static_cast<float>(i);
        b.sh[i] = 1.0f;
    }
    a.Add(b);
    a.AddWeighted(b, 0.5f);
    // i + 1 + 0.5 is exact in float for these small numbers, so no tolerance is needed.
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(a.sh[i], static_cast<float>(i) + 1.5f);
}
} // namespace
