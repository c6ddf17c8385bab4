#include <gtest/gtest.h>
#include "Classes/VideoLoader/VideoRateMultiplier.h"

TEST(VideoRateMultiplierTest, ANewMultiplierIsThePowerOfTwoNearestTheRateAndIsKeptWithinAFactorOfTwo)
{
    struct Case
    {
        int32_t current;
        float rate;
        int32_t chosen;
    };
    Case cases[] = {
        // Chosen afresh (before the item is ready, and far outside the kept band).
        {0, 0.0f, 1}, {0, 1.0f, 1}, {0, 1.41f, 1}, {0, 1.42f, 2}, {0, 2.82f, 2}, {0, 2.83f, 4}, {0, -4.0f, 4},
        // From M = 1: kept up to 2; 2.5 gives 2, 3 gives 4.
        {1, 2.0f, 1}, {1, 2.5f, 2}, {1, 3.0f, 4}, {1, -4.0f, 4}, {1, 0.25f, 1},
        // From M = 4: kept while 2 < |r| <= 8; 2 gives 2, 1 gives 1, 9 gives 8.
        {4, 2.5f, 4}, {4, 8.0f, 4}, {4, 2.0f, 2}, {4, 1.0f, 1}, {4, 9.0f, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseCompositionRateMultiplier(c.current, c.rate, false), c.chosen) << c.current << " " << c.rate;
    EXPECT_FLOAT_EQ(3.0f / ChooseCompositionRateMultiplier(1, 3.0f, false), 0.75f);
}

TEST(VideoRateMultiplierTest, AChangeInProgressKeepsTheMultiplierAndHugeRatesStayBounded)
{
    EXPECT_EQ(ChooseCompositionRateMultiplier(4, 1.0f, true), 4);
    EXPECT_EQ(ChooseCompositionRateMultiplier(1, 1e30f, false), 1 << 30);
    EXPECT_GE(ChooseCompositionRateMultiplier(1, 1e30f, false), 1);
}
