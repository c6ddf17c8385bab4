// The managed Random class over the engine's global generator: seeding, the float and integer ranges and their ends.
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include "VelmoEngine.gen.h"

#include "Runtime/Foundation/Math/RandomState.h"

#include <cstring>
#include <set>

namespace
{
class RandomBindingsTest : public ScriptingRuntimeTest
{
};

TEST_F(RandomBindingsTest, SeedZeroGivesTheStateOfTheSeedingRule)
{
    VelmoEngine_Random_InitState(0, nullptr);
    const RandomState& state = GlobalRandomState();
    EXPECT_EQ(state.x, 0u);
    EXPECT_EQ(state.y, 1u);
    EXPECT_EQ(state.z, 1812433254u);
    EXPECT_EQ(state.w, 1900727103u);
}

TEST_F(RandomBindingsTest, ASeedRepeatsItsSequenceThroughEveryForm)
{
    auto draw = [] {
        VelmoEngine_Random_InitState(7, nullptr);
        return std::vector<float>{VelmoEngine_Random_Range(-2.0f, 3.0f, nullptr), VelmoEngine_Random_get_value(nullptr),
                                  float(VelmoEngine_Random_RangeOfInts(0, 1000, nullptr))};
    };
    EXPECT_EQ(draw(), draw());
}

TEST_F(RandomBindingsTest, EqualIntegerBoundsTakeNoStep)
{
    VelmoEngine_Random_InitState(3, nullptr);
    const RandomState before = GlobalRandomState();
    EXPECT_EQ(VelmoEngine_Random_RandomRangeInt(5, 5, nullptr), 5);
    EXPECT_EQ(VelmoEngine_Random_RangeOfInts(5, 5, nullptr), 5);
    EXPECT_EQ(std::memcmp(&before, &GlobalRandomState(), sizeof(before)), 0);
}

TEST_F(RandomBindingsTest, IntegerRangesLeaveOutTheirUpperOrLowerBound)
{
    struct Case
    {
        int32_t min, max, lowest, highest;
    };
    const Case cases[] = {{0, 10, 0, 9}, {10, 0, 1, 10}, {0, 1, 0, 0}, {-3, 3, -3, 2}};
    VelmoEngine_Random_InitState(11, nullptr);
    for (const Case& c : cases)
    {
        std::set<int32_t> seen;
        for (int i = 0; i < 2000; ++i)
            seen.insert(VelmoEngine_Random_RangeOfInts(c.min, c.max, nullptr));
        EXPECT_EQ(*seen.begin(), c.lowest) << c.min << ".." << c.max;
        EXPECT_EQ(*seen.rbegin(), c.highest) << c.min << ".." << c.max;
        EXPECT_EQ(int32_t(seen.size()), c.highest - c.lowest + 1) << c.min << ".." << c.max;
    }
}

// The unit value is 23 random bits scaled by the float nearest 1/8388607, and the range is min * v + max * (1 - v):
// a draw whose low bits are all ones gives min, all zeros gives max. With x = 0 the next word is w ^ (w >> 19), so the
// state is set to give those draws.
TEST_F(RandomBindingsTest, TheFloatRangeReachesBothEnds)
{
    auto rangeAfter = [](uint32_t nextWord) {
        GlobalRandomState() = RandomState{0, 0, 0, nextWord ^ (nextWord >> 19)};
        return VelmoEngine_Random_Range(0.0f, 1.0f, nullptr);
    };
    EXPECT_EQ(rangeAfter(0x007FFFFFu), 0.0f);
    EXPECT_EQ(rangeAfter(0xFF800000u), 1.0f);
    EXPECT_EQ(VelmoEngine_Random_Range(1.0f, 1.0f, nullptr), 1.0f);
    GlobalRandomState() = RandomState{0, 0, 0, 0x007FFFFFu ^ (0x007FFFFFu >> 19)};
    EXPECT_EQ(VelmoEngine_Random_get_value(nullptr), 1.0f);
}
} // namespace
