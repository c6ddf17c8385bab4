#include "Libraries/libcorvan/os/OsFile.h"
#include "Libraries/libcorvan/os/OsTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <unistd.h>

using namespace corvan::os;

namespace
{
uint64_t BootMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

int64_t TicksOfUtc(int year, int month, int day, int hour)
{
    tm date = {};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = hour;
    return static_cast<int64_t>(timegm(&date)) * 10000000LL + kTicksAtUnixEpoch;
}

class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        const char* old = getenv("TZ");
        m_Had = old != nullptr;
        if (m_Had)
            m_Old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_Had)
            setenv("TZ", m_Old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_Had = false;
    std::string m_Old;
};
} // namespace

TEST(OsTimeTest, TickCountIsUptimeInMillisecondsWrappingAt32Bits)
{
    // The low 32 bits of the full millisecond uptime: the wrap is plain truncation.
    const uint32_t expected = static_cast<uint32_t>(BootMilliseconds());
    const uint32_t tick = OsTime::GetTickCountMilliseconds();
    EXPECT_LT(static_cast<uint32_t>(tick - expected), 1000u);

    const uint32_t before = OsTime::GetTickCountMilliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(static_cast<uint32_t>(OsTime::GetTickCountMilliseconds() - before), 20u);
}

TEST(OsTimeTest, UtcAndUnixTicksShareOneClockWithDifferentEpochs)
{
    const int64_t unixTicks = OsTime::GetUnixTicks();
    const int64_t utcTicks = OsTime::GetUtcTicks();
    EXPECT_NEAR(static_cast<double>(utcTicks - unixTicks), static_cast<double>(kTicksAtUnixEpoch), 1e7);
    EXPECT_NEAR(static_cast<double>(unixTicks) / 1e7, static_cast<double>(time(nullptr)), 2.0);
}

TEST(OsTimeTest, FileTimesCountFrom1601)
{
    EXPECT_EQ(FileTimeFromUnixSeconds(0), 116444736000000000LL);
    EXPECT_EQ(FileTimeFromUnixSeconds(946684800), 125911584000000000LL); // 2000-01-01
    EXPECT_EQ(FileTimeFromUnixSeconds(-11644473600LL), 0) << "1601-01-01";
}

TEST(OsTimeTest, TimeZoneDataFindsBothDaylightTransitions)
{
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    int64_t data[4] = {-1, -1, -1, -1};
    std::string names[2];
    EXPECT_EQ(OsTime::GetTimeZoneData(2021, data, names), 1);
    // Transitions at 01:00 UTC, given in the zone's standard and daylight clock times respectively.
    EXPECT_EQ(data[OsTime::kDaylightStart], TicksOfUtc(2021, 3, 28, 2));
    EXPECT_EQ(data[OsTime::kDaylightEnd], TicksOfUtc(2021, 10, 31, 3));
    EXPECT_EQ(data[OsTime::kStandardOffset], 3600LL * 10000000);
    EXPECT_EQ(data[OsTime::kDaylightDelta], 3600LL * 10000000);
    EXPECT_EQ(names[0], "CET");
    EXPECT_EQ(names[1], "CEST");
}

TEST(OsTimeTest, TimeZoneWithoutDaylightTimeHasOnlyItsOffset)
{
    ScopedTimeZone zone("XYZ-5");
    int64_t data[4] = {-1, -1, -1, -1};
    std::string names[2];
    EXPECT_EQ(OsTime::GetTimeZoneData(2021, data, names), 1);
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(data[1], 0);
    EXPECT_EQ(data[2], 5 * 3600LL * 10000000);
    EXPECT_EQ(data[3], 0);
    EXPECT_EQ(names[0], "XYZ");
    EXPECT_EQ(names[1], "XYZ");
}

TEST(OsTimeTest, TimeZonesFromTheSystemZoneDatabase)
{
    constexpr int64_t kHour = 3600LL * 10000000;
    struct Case
    {
        const char* zone;
        int64_t daylightStart, daylightEnd, standardOffset, daylightDelta;
        const char* standardName;
        const char* daylightName;
    };
    const Case cases[] = {
        {"Europe/Berlin", TicksOfUtc(2021, 3, 28, 2), TicksOfUtc(2021, 10, 31, 3), kHour, kHour, "CET", "CEST"},
        // West of Greenwich: both transitions at 02:00 local clock time.
        {"America/New_York", TicksOfUtc(2021, 3, 14, 2), TicksOfUtc(2021, 11, 7, 2), -5 * kHour, kHour, "EST", "EDT"},
        {"Asia/Tokyo", 0, 0, 9 * kHour, 0, "JST", "JST"},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(access((std::string("/usr/share/zoneinfo/") + c.zone).c_str(), R_OK), 0)
            << c.zone << ": the system's time-zone data (tzdata) is not installed";
        ScopedTimeZone zone(c.zone);
        int64_t data[4] = {-1, -1, -1, -1};
        std::string names[2];
        EXPECT_EQ(OsTime::GetTimeZoneData(2021, data, names), 1) << c.zone;
        EXPECT_EQ(data[OsTime::kDaylightStart], c.daylightStart) << c.zone;
        EXPECT_EQ(data[OsTime::kDaylightEnd], c.daylightEnd) << c.zone;
        EXPECT_EQ(data[OsTime::kStandardOffset], c.standardOffset) << c.zone;
        EXPECT_EQ(data[OsTime::kDaylightDelta], c.daylightDelta) << c.zone;
        EXPECT_EQ(names[0], c.standardName) << c.zone;
        EXPECT_EQ(names[1], c.daylightName) << c.zone;
    }
}

TEST(OsTimeTest, YearsOutsideTheSupportedRangeFillOnlyTheNames)
{
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    for (int year : {1969, 2038})
    {
        int64_t data[4] = {-1, -2, -3, -4};
        std::string names[2];
        EXPECT_EQ(OsTime::GetTimeZoneData(year, data, names), 1);
        EXPECT_EQ(data[0], -1);
        EXPECT_EQ(data[3], -4);
        EXPECT_FALSE(names[0].empty());
        EXPECT_EQ(names[0], names[1]);
    }
}
