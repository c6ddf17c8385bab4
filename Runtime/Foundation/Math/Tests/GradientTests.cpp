/*
 * Checks how a Gradient stores and orders its keys. Colour and alpha keys sit in separate lists,
 * and GetKey(i) joins colour i with alpha i by index, even where their times differ. Times go in
 * as floats and are read back as 16-bit values, with 0..1 mapped to 0..65535 by QuantizeKeyTime.
 */
#include "Runtime/Foundation/Math/Gradient.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
TEST(Gradient, StartsWithTwoWhiteKeysAtTheEnds)
{
    Gradient g;
    EXPECT_EQ(g.GetNumColorKeys(), 2);
    EXPECT_EQ(g.GetNumAlphaKeys(), 2);
    EXPECT_EQ(g.GetKey(0), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(g.GetKey(1), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(g.GetKey(2), ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(g.GetColorTime(1), 65535);
    EXPECT_EQ(g.GetAlphaTime(1), 65535);
    EXPECT_EQ(g.GetMode(), 0);
}

TEST(Gradient, QuantisesKeyTimes)
{
    // Out-of-range times clamp to the ends and the rest round to nearest: 0.5 * 65535 = 32767.5
    // becomes 32768. NaN must come out as 0.
    const struct { float time; uint16_t expected; } cases[] = {
        {0.5f, 32768}, {0.0f, 0}, {1.0f, 65535}, {-3.0f, 0}, {7.0f, 65535}, {NAN, 0}, {1.0f / 65535.0f, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Gradient::QuantizeKeyTime(c.time), c.expected) << c.time;
}

TEST(Gradient, SortsColorKeysAndLeavesAlphaInPlace)
{
    Gradient g;
    GradientAlphaKey alphas[3] = {{0.1f, 0.0f}, {0.2f, 0.5f}, {0.3f, 1.0f}};
    g.SetAlphaKeys(alphas, 3);

    // The alpha of 9 must not reach GetKey, which reads alpha from the other list.
    GradientColorKey keys[3] = {{ColorRGBAf(1, 0, 0, 9), 0.75f}, {ColorRGBAf(0, 1, 0, 9), 0.25f}, {ColorRGBAf(0, 0, 1, 9), 0.25f}};
    g.SetColorKeys(keys, 3);
    ASSERT_EQ(g.GetNumColorKeys(), 3);
    // Equal times keep their order: green before blue.
    EXPECT_EQ(g.GetColorTime(0), Gradient::QuantizeKeyTime(0.25f));
    EXPECT_EQ(g.GetKey(0), ColorRGBAf(0, 1, 0, 0.1f));
    EXPECT_EQ(g.GetKey(1), ColorRGBAf(0, 0, 1, 0.2f));
    EXPECT_EQ(g.GetKey(2), ColorRGBAf(1, 0, 0, 0.3f));
    EXPECT_EQ(g.GetColorTime(2), Gradient::QuantizeKeyTime(0.75f));
}

TEST(Gradient, SingleKeyBecomesTwoKeysSpanningTheRamp)
{
    Gradient g;
    GradientColorKey one = {ColorRGBAf(0.2f, 0.4f, 0.6f, 1), 0.3f};
    g.SetColorKeys(&one, 1);
    EXPECT_EQ(g.GetNumColorKeys(), 2);
    EXPECT_EQ(g.GetColorTime(0), 0);
    EXPECT_EQ(g.GetColorTime(1), 65535);
    EXPECT_EQ(g.GetKey(1).r, 0.2f);
    EXPECT_EQ(g.GetKey(1).b, 0.6f);

    // Alpha comes first here, then time: 0.25 is kept, while 0.9 gives way to the two end times.
    GradientAlphaKey alpha = {0.25f, 0.9f};
    g.SetAlphaKeys(&alpha, 1);
    EXPECT_EQ(g.GetNumAlphaKeys(), 2);
    EXPECT_EQ(g.GetKey(1).a, 0.25f);
    EXPECT_EQ(g.GetAlphaTime(0), 0);
    EXPECT_EQ(g.GetAlphaTime(1), 65535);

    // No keys (or bad arguments) keep a valid two-key ramp of the existing first key.
    g.SetColorKeys(nullptr, 5);
    EXPECT_EQ(g.GetNumColorKeys(), 2);
    g.SetAlphaKeys(&alpha, -1);
    EXPECT_EQ(g.GetNumAlphaKeys(), 2);
}

TEST(Gradient, UsesOnlyTheFirstEightKeys)
{
    GradientColorKey keys[10];
    // Times fall as i grows, so keys 8 and 9 (times 1/9 and 0) would sort to the front if the cut
    // to eight came after the sort.
    for (int i = 0; i < 10; ++i)
        keys[i] = {ColorRGBAf(static_cast<float>(i), 0, 0, 1), (9 - i) / 9.0f};
    Gradient g;
    g.SetColorKeys(keys, 10);
    ASSERT_EQ(g.GetNumColorKeys(), 8);
    // Keys 0..7 sorted ascending by time: key 7 (time 2/9) first, key 0 (time 1) last.
    EXPECT_EQ(g.GetKey(0).r, 7.0f);
    EXPECT_EQ(g.GetKey(7).r, 0.0f);
    for (int i = 0; i + 1 < 8; ++i)
        EXPECT_LE(g.GetColorTime(i), g.GetColorTime(i + 1));
}
} // namespace
