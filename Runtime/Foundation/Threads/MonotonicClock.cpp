/*
 * Joins seconds and nanoseconds into one 64-bit count and scales such counts by a ratio.
 */
#include "Runtime/Foundation/Threads/MonotonicClock.h"
#include <ctime>

uint64_t GetAbsoluteTimeTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

TicksTimebase GetTicksTimebase()
{
    static const TicksTimebase timebase = {1, 1};
    return timebase;
}

uint64_t MachTicksToNanoseconds(uint64_t ticks)
{
    const TicksTimebase timebase = GetTicksTimebase();
    if (timebase.numerator == timebase.denominator)
        return ticks;
    // Multiplies in 128 bits so the product cannot overflow, and divides last: 10 ticks at 125/3
    // give 416.
    return static_cast<uint64_t>(static_cast<unsigned __int128>(ticks) * timebase.numerator / timebase.denominator);
}
