/*
 * Checks how a sleep time in seconds is split into a timespec, that a real sleep is not cut short,
 * and that clock ticks equal nanoseconds.
 */
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include "Runtime/Foundation/Threads/MonotonicClock.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
struct SleepCase
{
    double seconds;
    time_t wholeSeconds;
    long nanoseconds;
};

TEST(ThreadSleep, SplitsSecondsIntoWholeSecondsAndWholeMicroseconds)
{
    // For example 0.0000015 s is 1.5 microseconds, of which one whole microsecond, 1000 ns,
    // remains.
    const SleepCase cases[] = {
        {0.0015, 0, 1500000},
        {2.5, 2, 500000000},
        {1.0, 1, 0},
        {0.0000015, 0, 1000},        // below a microsecond is cut off
        {0.0, 0, 0},
        {-3.0, 0, 0},                // nothing to sleep, never an invalid request
        {NAN, 0, 0},
        {16777217.5, 16777217, 500000000},  // the float rounds up to ...218: borrow, do not go negative
    };
    for (const SleepCase& c : cases)
    {
        const timespec duration = SleepDurationForSeconds(c.seconds);
        EXPECT_EQ(duration.tv_sec, c.wholeSeconds) << c.seconds;
        EXPECT_EQ(duration.tv_nsec, c.nanoseconds) << c.seconds;
    }
}

TEST(ThreadSleep, SleepsAtLeastTheRequestedTime)
{
    const uint64_t start = GetAbsoluteTimeTicks();
    SleepForSeconds(0.0015);
    const uint64_t elapsed = MachTicksToNanoseconds(GetAbsoluteTimeTicks() - start);
    // Only a lower bound is checked, since the scheduler may wake the thread later.
    EXPECT_GE(elapsed, 1500000u);
}

TEST(MonotonicClock, TicksAreNanosecondsWithAUnitTimebase)
{
    const TicksTimebase timebase = GetTicksTimebase();
    EXPECT_EQ(timebase.numerator, 1u);
    EXPECT_EQ(timebase.denominator, 1u);
    EXPECT_EQ(MachTicksToNanoseconds(123456789ull), 123456789ull);
    const uint64_t a = GetAbsoluteTimeTicks();
    const uint64_t b = GetAbsoluteTimeTicks();
    // Two readings in a row may be equal, so the clock only must not run backwards.
    EXPECT_LE(a, b);
}
}
