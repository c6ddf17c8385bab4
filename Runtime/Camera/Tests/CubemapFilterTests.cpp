// The levels the final convolution of a cube's blurred mips reads them at.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Camera/CubemapFilters.h"

namespace
{
TEST(CubemapFilters, FinalConvolutionLevelsFollowTheBlurRadius)
{
    struct Case
    {
        int width;
        int mip;
        float level;
        // Zero asks for the exact value, as EXPECT_NEAR then passes only on equality.
        float tolerance;
    };
    // At width 128 the level climbs from 2.06 at mip 1 to 7 at mips 6 and 7; at width 8 it may be
    // negative, -1 at mip 1.
    const Case cases[] = {
        {128, 1, 2.06f, 0.005f}, {128, 2, 3.98f, 0.005f}, {128, 3, 5.07f, 0.005f}, {128, 4, 5.85f, 0.005f},
        {128, 5, 6.41f, 0.005f}, {128, 6, 7.0f, 0.005f},  {128, 7, 7.0f, 0.0f},     {256, 6, 8.0f, 0.0f},
        {256, 7, 8.68f, 0.01f},  {8, 1, -1.0f, 0.0f},     {8, 3, 7.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CubeConvolutionLevel(c.mip, c.width), c.level, c.tolerance) << c.width << " mip " << c.mip;
}
}  // namespace
