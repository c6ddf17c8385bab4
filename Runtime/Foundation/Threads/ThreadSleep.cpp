#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include <cerrno>
#include <cmath>
#include <sched.h>

timespec SleepDurationForSeconds(double seconds)
{
    timespec duration = {0, 0};
    if (!(seconds > 0.0))   // zero, negative and NaN durations: a zero sleep, which still yields
        return duration;
    const double whole = std::floor(static_cast<double>(static_cast<float>(seconds)));
    long microseconds = static_cast<long>((seconds - whole) * 1000000.0);
    time_t wholeSeconds = static_cast<time_t>(whole);
    // The float rounding can overshoot the value (large durations): borrow from the seconds
    // instead of handing nanosleep a negative nanosecond count it would reject.
    while (microseconds < 0 && wholeSeconds > 0)
    {
        microseconds += 1000000;
        --wholeSeconds;
    }
    if (microseconds < 0)
        microseconds = 0;
    duration.tv_sec = wholeSeconds;
    duration.tv_nsec = microseconds * 1000;
    return duration;
}

void SleepForSeconds(double seconds)
{
    timespec request = SleepDurationForSeconds(seconds);
    timespec remaining;
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}

void YieldThread()
{
    sched_yield();
}
