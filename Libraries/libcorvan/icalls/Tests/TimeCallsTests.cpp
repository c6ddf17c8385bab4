// The clock of System.DateTime and the local time zone's rules of a year, read from the system's zone database.
#include "Libraries/libcorvan/icalls/mscorlib/System/DateTime.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/TimeZoneRules.h"

#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace corvan::icalls::mscorlib::System
{
namespace
{
using vm::testing::ClassNameOf;
using vm::testing::RaisedBy;
using vm::testing::Units;

// A tick is 100 nanoseconds, the unit of every time value compared here.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerHour = 3600 * kTicksPerSecond;

// Moves a count of Unix seconds to ticks since the year 1: 1711850400 becomes 17118504000000000 +
// 621355968000000000 = 638474472000000000.
constexpr int64_t TicksOfUnixSeconds(int64_t seconds)
{
    return seconds * kTicksPerSecond + 621355968000000000LL;
}

TEST(DateTimeClockTest, UtcAndUnixTicksFollowTheSystemClock)
{
    // time() reads the kernel's coarse clock, which trails the precise one by up to a scheduler tick: near a
    // second's edge it can still name the previous second. One second of slack on each side absorbs that.
    const int64_t before = static_cast<int64_t>(time(nullptr)) - 1;
    const int64_t utc = DateTime::GetUtcNowTicks();
    // Must be read after the UTC ticks: the last two checks need a difference from zero up to one
    // second, and the reverse order could make it negative.
    const int64_t unixTicks = DateTime::GetUnixTimeTicks();
    const int64_t after = static_cast<int64_t>(time(nullptr)) + 1;

    EXPECT_GE(utc, TicksOfUnixSeconds(before));
    // time() drops the fraction, so the bound is the start of the following second, exclusive.
    EXPECT_LT(utc, TicksOfUnixSeconds(after + 1));
    EXPECT_GE(unixTicks, before * kTicksPerSecond);
    EXPECT_LT(unixTicks, (after + 1) * kTicksPerSecond);
    // One clock, two epochs: read one after the other, the difference is the epoch offset plus a moment.
    EXPECT_GE(unixTicks - (utc - 621355968000000000LL), 0);
    EXPECT_LT(unixTicks - (utc - 621355968000000000LL), kTicksPerSecond);
}

// Sets TZ for the test's life and restores it afterwards.
class ZoneScope
{
public:
    explicit ZoneScope(const char* zone)
    {
        // Copied into a string before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* old = getenv("TZ"))
            m_Previous = old;
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; changing the variable alone need not change the zone
        // in use.
        tzset();
    }
    ~ZoneScope()
    {
        if (m_Previous)
            setenv("TZ", m_Previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set, which the destructor must tell apart from TZ set to an empty
    // text.
    std::optional<std::string> m_Previous;
};

class TimeZoneRulesTest : public vm::testing::ObjectRuntimeTest
{
protected:
    struct Rules
    {
        // In order: start of daylight time, its end, the standard offset, and what daylight time
        // adds to it, all in ticks.
        int64_t values[4];
        std::u16string standardName;
        std::u16string daylightName;
    };

    // Calls GetYearRules, checks the shape of both arrays and copies their content out, so that
    // the tests compare plain values.
    Rules YearRules(int32_t year)
    {
        ManagedArrayHeader* data = nullptr;
        ManagedArrayHeader* names = nullptr;
        EXPECT_TRUE(TimeZoneRules::GetYearRules(year, &data, &names));
        Rules rules{};
        // ASSERT macros work only in functions returning void, so the failure is recorded by hand
        // and zeroed rules are returned before a null array is read.
        if (data == nullptr || names == nullptr)
        {
            ADD_FAILURE() << "no arrays";
            return rules;
        }
        EXPECT_EQ(data->object.klass->element_class, Core().int64_class);
        EXPECT_EQ(data->max_length, 4u);
        EXPECT_EQ(names->object.klass->element_class, Core().string_class);
        EXPECT_EQ(names->max_length, 2u);
        const auto* values = static_cast<const int64_t*>(vm::ArrayFirstElement(data));
        std::copy(values, values + 4, rules.values);
        auto* const* strings = static_cast<ManagedStringHeader* const*>(vm::ArrayFirstElement(names));
        rules.standardName = Units(strings[0]);
        rules.daylightName = Units(strings[1]);
        return rules;
    }

    // A failed assertion leaves only this helper; the calling test goes on, already marked as
    // failed.
    static void RequireZone(const char* zone)
    {
        ASSERT_EQ(access((std::string("/usr/share/zoneinfo/") + zone).c_str(), R_OK), 0)
            << zone << ": the system's time-zone data (tzdata) is not installed";
    }
};

TEST_F(TimeZoneRulesTest, ZoneWithDaylightTimeGivesBothTransitionsAndOffsets)
{
    RequireZone("Europe/Berlin");
    ZoneScope zone("Europe/Berlin");
    const Rules rules = YearRules(2024);
    // Daylight time starts at 02:00 standard time and ends at 03:00 daylight time (01:00 UTC both).
    EXPECT_EQ(rules.values[0], TicksOfUnixSeconds(1711850400)) << "2024-03-31 02:00";
    // Transitions are local wall-clock readings converted as if they were UTC: 1729998000 is 03:00
    // on that day, though the change happens at 01:00 UTC.
    EXPECT_EQ(rules.values[1], TicksOfUnixSeconds(1729998000)) << "2024-10-27 03:00";
    EXPECT_EQ(rules.values[2], 36000000000LL) << "standard offset: one hour";
    EXPECT_EQ(rules.values[3], 36000000000LL) << "daylight time adds one hour";
    EXPECT_EQ(rules.standardName, u"CET");
    EXPECT_EQ(rules.daylightName, u"CEST");
}

TEST_F(TimeZoneRulesTest, ZoneWithoutDaylightTimeHasNoTransitions)
{
    RequireZone("UTC");
    ZoneScope zone("UTC");
    const Rules rules = YearRules(2024);
    for (int64_t value : rules.values)
        EXPECT_EQ(value, 0);
    EXPECT_EQ(rules.standardName, u"UTC");
    // Without daylight time the second name repeats the standard one.
    EXPECT_EQ(rules.daylightName, u"UTC");

    RequireZone("Asia/Tokyo");
    // Nested in the UTC scope: destructors run in reverse, so this one puts UTC back and the outer
    // one then restores the original setting.
    ZoneScope tokyo("Asia/Tokyo");
    EXPECT_EQ(YearRules(2024).values[2], 9 * kTicksPerHour);
    EXPECT_EQ(YearRules(2024).values[0], 0);
}

TEST_F(TimeZoneRulesTest, YearsTheZoneScanDoesNotCoverGiveNamesAndZeros)
{
    ZoneScope zone("Europe/Berlin");
    // The years next to the covered range on both sides, and the extremes of the parameter's type.
    for (int32_t year : {INT_MIN, -1, 0, 1969, 2038, 9999, INT_MAX})
    {
        const Rules rules = YearRules(year);
        for (int64_t value : rules.values)
            EXPECT_EQ(value, 0) << year;
        EXPECT_FALSE(rules.standardName.empty()) << year;
    }
}

TEST_F(TimeZoneRulesTest, NullOutPointersRaiseArgumentNullException)
{
    ManagedArrayHeader* slot = nullptr;
    struct Case
    {
        ManagedArrayHeader** data;
        ManagedArrayHeader** names;
        const char16_t* parameter;
    };
    // With both pointers missing, data is the one reported, so it is checked first.
    const Case cases[] = {{nullptr, &slot, u"data"}, {&slot, nullptr, u"names"}, {nullptr, nullptr, u"data"}};
    for (const Case& c : cases)
    {
        CorvanObject* raised = RaisedBy([&] { TimeZoneRules::GetYearRules(2024, c.data, c.names); });
        // Stops the test on another class, because the next line reads a field at an offset that
        // holds only for argument exceptions.
        ASSERT_EQ(ClassNameOf(raised), "System.ArgumentNullException");
        EXPECT_EQ(Units(vm::ExceptionField<ManagedStringHeader*>(raised, vm::kArgumentExceptionParamNameOffset)),
                  c.parameter);
    }
    EXPECT_EQ(slot, nullptr) << "nothing is stored when a pointer is missing";
}
} // namespace
} // namespace corvan::icalls::mscorlib::System
