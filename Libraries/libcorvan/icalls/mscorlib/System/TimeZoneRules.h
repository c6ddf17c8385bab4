// The local time zone's rules of a year for the class library's System.TimeZone.
#pragma once

#include <cstdint>

struct ManagedArrayHeader;

namespace corvan::icalls::mscorlib::System
{
class TimeZoneRules
{
public:
    // Stores a long[4] {daylight start, daylight end (local ticks since 0001-01-01), standard offset from UTC,
    // daylight offset (ticks)} in `data` and a string[2] {standard name, daylight name} in `names`; a value the zone
    // does not have stays 0. Always true. A null out pointer raises System.ArgumentNullException ("data", "names").
    static bool GetYearRules(int32_t year, ManagedArrayHeader** data, ManagedArrayHeader** names);
};
} // namespace corvan::icalls::mscorlib::System
