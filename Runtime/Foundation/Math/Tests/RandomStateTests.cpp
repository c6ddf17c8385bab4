/*
 * Pins the exact output of a four-word xorshift generator and the rules of its float and integer
 * ranges. Seeding fills the words and each draw steps them, so the same seed and the same order of
 * calls replay the same values. The last test covers the registered entry points, which share one
 * global state.
 */
#include "Runtime/Foundation/Math/RandomInternalCalls.h"
#include "Runtime/Foundation/Math/RandomState.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
TEST(RandomState, SeedsWithTheMultiplierChain)
{
    RandomState s;
    // Each word is the previous one times 0x6C078965, plus 1, kept to 32 bits. From x = 0 this
    // gives y = 1 and z = 0x6C078966.
    SeedRandomState(s, 0);
    EXPECT_EQ(s.x, 0u);
    EXPECT_EQ(s.y, 1u);
    EXPECT_EQ(s.z, 0x6C078966u);
    EXPECT_EQ(s.w, 0x714ACB3Fu);
}

TEST(RandomState, StepsAsXorshift128)
{
    RandomState s = {1, 2, 3, 4};
    // t = 1 ^ (1 << 11) = 0x801; w = 4 ^ 0 ^ 0x801 ^ 0x8 = 0x80D.
    EXPECT_EQ(NextRandomWord(s), 0x80Du);
    // The old y, z and w move down one place, and the new word becomes w.
    EXPECT_EQ(s.x, 2u);
    EXPECT_EQ(s.y, 3u);
    EXPECT_EQ(s.z, 4u);
}

TEST(RandomState, UnitValueReachesBothEnds)
{
    RandomState zero = {0, 0, 0, 0};
    EXPECT_EQ(RandomUnitValue(zero), 0.0f);
    // x is 0, so the next word is w ^ (w >> 19) = 0x7FFFF0 ^ 0xF = 0x7FFFFF.
    RandomState top = {0, 0, 0, 0x7FFFF0};  // next word 0x7FFFFF: all 23 low bits set
    EXPECT_EQ(RandomUnitValue(top), 1.0f);

    RandomState a = {0, 0, 0, 0x7FFFF0};
    EXPECT_EQ(RandomRangeFloat(a, 2.0f, 5.0f), 2.0f);  // v = 1 gives min
    RandomState b = {0, 0, 0, 0};
    EXPECT_EQ(RandomRangeFloat(b, 2.0f, 5.0f), 5.0f);  // v = 0 gives max
}

TEST(RandomState, IntegerRangesKeepTheirBounds)
{
    RandomState s;
    SeedRandomState(s, 1234);
    for (int i = 0; i < 2000; ++i)
    {
        const int32_t up = RandomRangeInt(s, -3, 4);
        EXPECT_GE(up, -3);
        EXPECT_LT(up, 4);
        // With the bounds reversed, the first argument is still the included one: 4 can come up,
        // -3 cannot.
        const int32_t down = RandomRangeInt(s, 4, -3);
        EXPECT_GT(down, -3);
        EXPECT_LE(down, 4);
    }
    // The full int32 span must not overflow the distance.
    const int32_t wide = RandomRangeInt(s, INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);

    const RandomState before = s;
    EXPECT_EQ(RandomRangeInt(s, 7, 7), 7);
    EXPECT_EQ(memcmp(&before, &s, sizeof(s)), 0);  // equal bounds do not step
}

std::vector<std::string> gRegisteredNames;
void RecordInternalCall(const char* name, const void* function)
{
    EXPECT_NE(function, nullptr);
    gRegisteredNames.push_back(name);
}

TEST(RandomInternalCalls, RegisterByShortNameAndDriveTheGlobalState)
{
    gRegisteredNames.clear();
    RegisterRandomInternalCalls(&RecordInternalCall);
    // Fatal on a mismatch, because the lines below index the list.
    ASSERT_EQ(gRegisteredNames.size(), 4u);
    EXPECT_EQ(gRegisteredNames[0], "VelmoEngine.Random::InitState");
    EXPECT_EQ(gRegisteredNames[1], "VelmoEngine.Random::Range");
    EXPECT_EQ(gRegisteredNames[2], "VelmoEngine.Random::RandomRangeInt");
    EXPECT_EQ(gRegisteredNames[3], "VelmoEngine.Random::get_value");

    // Both draws step the same state, so the replay must repeat them in this order.
    Random_InitState(42);
    const float first = Random_get_value();
    const int32_t second = Random_RandomRangeInt(0, 100);
    Random_InitState(42);
    EXPECT_EQ(Random_get_value(), first);
    EXPECT_EQ(Random_RandomRangeInt(0, 100), second);
}
} // namespace
