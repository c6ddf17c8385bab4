/*
 * Checks 2D gradient noise against hand-worked values and against its symmetries. The noise is 0
 * at whole-number coordinates, even in both x and y, and repeats every 256 units. NaN and infinite
 * coordinates yield NaN, while finite ones beyond the int range still give a value.
 */
#include "Runtime/Foundation/Math/PerlinNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST(PerlinNoise2D, IsZeroOnTheLatticeAndMatchesWorkedValues)
{
    for (float x : {0.0f, 1.0f, 7.0f, 255.0f, 256.0f, 1e9f})
        EXPECT_EQ(PerlinNoise2D(x, 3.0f), 0.0f) << x;
    // Worked by hand from the permutation, the gradients and the fade.
    EXPECT_FLOAT_EQ(PerlinNoise2D(0.5f, 0.5f), -0.25f);
    EXPECT_NEAR(PerlinNoise2D(1.25f, 3.75f), -0.20895767f, 1e-6f);
    EXPECT_NEAR(PerlinNoise2D(0.1f, 0.9f), -0.007704f, 1e-6f);
}

TEST(PerlinNoise2D, MirrorsAboutBothAxesAndRepeatsEvery256)
{
    const float points[][2] = {{0.3f, 0.7f}, {12.25f, 3.5f}, {100.1f, 41.9f}, {3.75f, 250.5f}};
    for (const auto& point : points)
    {
        const float x = point[0];
        const float y = point[1];
        const float value = PerlinNoise2D(x, y);
        EXPECT_EQ(PerlinNoise2D(-x, y), value);
        EXPECT_EQ(PerlinNoise2D(x, -y), value);
        // Adding 256 rounds away low bits of x: floats near 256 are about 3e-5 apart, so the
        // period can only be checked with a tolerance, unlike the exact mirror above.
        EXPECT_NEAR(PerlinNoise2D(x + 256.0f, y), value, 1e-4f);
        EXPECT_NEAR(PerlinNoise2D(x, y + 512.0f), value, 1e-4f);
        EXPECT_GT(value, -1.0f);
        EXPECT_LT(value, 1.0f);
    }
}

TEST(PerlinNoise2D, NonFiniteCoordinatesGiveNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(std::isnan(PerlinNoise2D(nan, 1.5f)));
    EXPECT_TRUE(std::isnan(PerlinNoise2D(0.5f, -infinity)));
    // Beyond the int range the cell is still taken modulo 256.
    EXPECT_EQ(PerlinNoise2D(3e10f, 0.5f), PerlinNoise2D(std::fmod(3e10f, 256.0f), 0.5f));
}
} // namespace
