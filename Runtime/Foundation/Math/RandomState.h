// The engine's xorshift128 generator state and the global instance the managed random interface uses.
#pragma once
#include <cstdint>

struct RandomState
{
    uint32_t x, y, z, w;
};

// x = seed, y = x * 1812433253 + 1, z = y * 1812433253 + 1, w = z * 1812433253 + 1 (32-bit wrapping).
void SeedRandomState(RandomState& state, uint32_t seed);

// One xorshift128 step; the result is the new w.
inline uint32_t NextRandomWord(RandomState& state)
{
    const uint32_t t = state.x ^ (state.x << 11);
    state.x = state.y;
    state.y = state.z;
    state.z = state.w;
    state.w = state.w ^ (state.w >> 19) ^ t ^ (t >> 8);
    return state.w;
}

// The low 23 bits of one draw times the float nearest 1/8388607: [0, 1] with both ends reachable.
float RandomUnitValue(RandomState& state);
// min * v + max * (1 - v) for one unit value v: either end can come, swapped bounds need nothing special.
float RandomRangeFloat(RandomState& state, float min, float max);
// [min, max) when min < max; (max, min] when min > max; min without a step when they are equal.
int32_t RandomRangeInt(RandomState& state, int32_t min, int32_t max);

// The one process-wide state; seeded from the calendar time at load, not locked, not per-thread.
RandomState& GlobalRandomState();
void SeedGlobalRandomFromTime();
