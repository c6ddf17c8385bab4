// Clocks of the runtime: the wrapping millisecond tick count, UTC and Unix ticks, time-zone data.
#pragma once

#include <cstdint>
#include <string>

namespace corvan::os
{
// 100-ns ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t kTicksAtUnixEpoch = 621355968000000000LL;

class OsTime
{
public:
    // Milliseconds since the system started, wrapping at 32 bits.
    static uint32_t GetTickCountMilliseconds();
    // 100-ns ticks since 0001-01-01; 0 when the clock cannot be read.
    static int64_t GetUtcTicks();
    // 100-ns units since 1970-01-01; 0 when the clock cannot be read.
    static int64_t GetUnixTicks();

    enum TimeZoneField
    {
        kDaylightStart = 0,
        kDaylightEnd = 1,
        kStandardOffset = 2,
        kDaylightDelta = 3,
    };
    // names[0] is the standard name, names[1] the daylight name. Always 1.
    static int GetTimeZoneData(int32_t year, int64_t data[4], std::string names[2]);
};
} // namespace corvan::os
