/*
 * Seeds a four-word generator state and maps its draws onto unit floats, float ranges and integer
 * ranges. A static object seeds the shared state from the clock at load; seeding it again with a
 * fixed value makes the sequence repeatable.
 */
#include "Runtime/Foundation/Math/RandomState.h"
#include <cstring>
#include <ctime>

namespace
{
const uint32_t kSeedMultiplier = 1812433253u;

RandomState gGlobalRandomState;

struct GlobalRandomSeeder
{
    GlobalRandomSeeder() { SeedGlobalRandomFromTime(); }
};
GlobalRandomSeeder gGlobalRandomSeeder;
} // namespace

void SeedRandomState(RandomState& state, uint32_t seed)
{
    state.x = seed;
    // The + 1 keeps seed 0 from producing an all-zero state, which xorshift could never leave: y
    // becomes 1.
    state.y = state.x * kSeedMultiplier + 1;
    state.z = state.y * kSeedMultiplier + 1;
    state.w = state.z * kSeedMultiplier + 1;
}

float RandomUnitValue(RandomState& state)
{
    const uint32_t bits = 0x34000001u;  // the float nearest 1/8388607
    float scale;
    memcpy(&scale, &bits, sizeof(scale));
    return static_cast<float>(NextRandomWord(state) & 0x7FFFFFu) * scale;
}

float RandomRangeFloat(RandomState& state, float min, float max)
{
    const float v = RandomUnitValue(state);
    // The weights run backwards: v = 0 gives max and v = 1 gives min.
    return min * v + max * (1.0f - v);
}

int32_t RandomRangeInt(RandomState& state, int32_t min, int32_t max)
{
    if (min == max)
        return min;
    if (min < max)
    {
        // Unsigned subtraction holds even the full int32_t span. For -2 and 3, d = 5 and the
        // results are -2 to 2.
        const uint32_t d = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
        return static_cast<int32_t>(static_cast<uint32_t>(min) + NextRandomWord(state) % d);
    }
    const uint32_t d = static_cast<uint32_t>(min) - static_cast<uint32_t>(max);
    return static_cast<int32_t>(static_cast<uint32_t>(min) - NextRandomWord(state) % d);
}

RandomState& GlobalRandomState()
{
    return gGlobalRandomState;
}

void SeedGlobalRandomFromTime()
{
    SeedRandomState(gGlobalRandomState, static_cast<uint32_t>(time(nullptr)));
}
