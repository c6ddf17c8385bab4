#include "Libraries/libcorvan/os/OsTime.h"

#include <sys/time.h>
#include <ctime>

namespace corvan::os
{
uint32_t OsTime::GetTickCountMilliseconds()
{
    // The boot-time clock counts from system start and, unlike the wall clock, never jumps when the
    // time is set; waits compare differences of this value.
    timespec now;
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t milliseconds = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(milliseconds);
}

int64_t OsTime::GetUnixTicks()
{
    timeval now;
    if (gettimeofday(&now, nullptr) != 0)
        return 0;
    return static_cast<int64_t>(now.tv_sec) * 10000000LL + static_cast<int64_t>(now.tv_usec) * 10;
}

int64_t OsTime::GetUtcTicks()
{
    timeval now;
    if (gettimeofday(&now, nullptr) != 0)
        return 0;
    return static_cast<int64_t>(now.tv_sec) * 10000000LL + static_cast<int64_t>(now.tv_usec) * 10 + kTicksAtUnixEpoch;
}
} // namespace corvan::os
