// Bodies of Game.DayStamp: a calendar day as year * 1000 + day of the year, so consecutive days of one year count up
// by one and a new year starts above every day of the one before (2019-12-31 is 2019365, 2020-01-01 is 2020001).
#include "Managed/Game/Menus/PromptSupport.h"

#include <ctime>

#include "Runtime/Foundation/Utilities/WallClock.h"

namespace
{
bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
} // namespace

// A month or day out of the calendar is clamped into it (a stamp is always a real day).
int32_t Game_DayStamp_Of(int32_t year, int32_t month, int32_t day, const VmMethodRecord*)
{
    static constexpr int32_t kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    static constexpr int32_t kDaysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    month = month < 1 ? 1 : (month > 12 ? 12 : month);
    const int32_t leap = (IsLeapYear(year) && month > 2) ? 1 : 0;
    const int32_t monthLength = kDaysIn[month - 1] + ((IsLeapYear(year) && month == 2) ? 1 : 0);
    day = day < 1 ? 1 : (day > monthLength ? monthLength : day);
    return year * 1000 + kDaysBefore[month - 1] + leap + day;
}

// The local calendar day of the wall clock (a run's fixed clock when it has one).
int32_t Game_DayStamp_Today(const VmMethodRecord*)
{
    const std::time_t now = static_cast<std::time_t>(WallClockNow());
    std::tm local{};
    localtime_r(&now, &local);
    return (local.tm_year + 1900) * 1000 + local.tm_yday + 1;
}
