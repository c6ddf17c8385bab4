// Absolute-time ticks of the platform and their conversion to nanoseconds.
// Here the ticks are CLOCK_MONOTONIC nanoseconds, so the time base is 1/1.
#pragma once
#include <cstdint>

struct TicksTimebase
{
    uint32_t numerator;
    uint32_t denominator;
};

// The current absolute time in ticks.
uint64_t GetAbsoluteTimeTicks();
// The time base, fetched once and cached.
TicksTimebase GetTicksTimebase();
// ticks x numerator / denominator of the time base.
uint64_t MachTicksToNanoseconds(uint64_t ticks);
