// Daylight-saving transitions of a year, found by scanning the local zone day by day.
#include "Libraries/libcorvan/os/OsTime.h"

#include <ctime>

namespace corvan::os
{
namespace
{
constexpr int64_t kTicksPerSecond = 10000000LL;

int64_t TicksFromUnixSeconds(time_t seconds)
{
    return static_cast<int64_t>(seconds) * kTicksPerSecond + kTicksAtUnixEpoch;
}

// Seconds east of UTC at instant x.
long UtcOffsetAt(time_t x)
{
    tm local;
    tm universal;
    localtime_r(&x, &local);
    gmtime_r(&x, &universal);
    universal.tm_isdst = local.tm_isdst;
    return static_cast<long>(difftime(x, mktime(&universal)));
}

std::string ZoneAbbreviation(time_t x)
{
    tm local;
    localtime_r(&x, &local);
    char buffer[64];
    const size_t length = strftime(buffer, sizeof(buffer), "%Z", &local);
    return std::string(buffer, length);
}
} // namespace

int OsTime::GetTimeZoneData(int32_t year, int64_t data[4], std::string names[2])
{
    tzset();
    // Only these years are scanned; for the others the tm year could overflow.
    const bool scanned = year >= 1970 && year <= 2037;
    tm start = {};
    start.tm_year = scanned ? year - 1900 : 70;
    start.tm_mday = 1;
    start.tm_isdst = -1;
    time_t t = mktime(&start);
    if (!scanned || t == static_cast<time_t>(-1))
    {
        names[0] = names[1] = ZoneAbbreviation(time(nullptr));
        return 1;
    }

    long offset = UtcOffsetAt(t);
    bool found = false;
    for (int day = 0; day < 365; ++day)
    {
        t += 86400;
        const long offsetNow = UtcOffsetAt(t);
        if (offsetNow == offset)
            continue;

        // A transition lies in the last day: step back by hours, then forward by minutes to find it.
        time_t x = t;
        while (UtcOffsetAt(x) != offset)
            x -= 3600;
        while (UtcOffsetAt(x) == offset)
            x += 60;
        x += offset;
        const std::string name = ZoneAbbreviation(t);
        if (!found)
        {
            names[1] = name;
            data[kDaylightStart] = TicksFromUnixSeconds(x);
            data[kStandardOffset] = static_cast<int64_t>(offset) * kTicksPerSecond;
            data[kDaylightDelta] = static_cast<int64_t>(offsetNow - offset) * kTicksPerSecond;
            offset = offsetNow;
            found = true;
        }
        else
        {
            names[0] = name;
            data[kDaylightEnd] = TicksFromUnixSeconds(x);
            return 1;
        }
    }

    if (!found)
    {
        names[0] = names[1] = ZoneAbbreviation(t);
        data[kDaylightStart] = 0;
        data[kDaylightEnd] = 0;
        data[kStandardOffset] = static_cast<int64_t>(offset) * kTicksPerSecond;
        data[kDaylightDelta] = 0;
    }
    return 1;
}
} // namespace corvan::os
