// The complete record of every culture, with its date-time and number formats, as the tables hold them: the culture
// list's own columns, what the locale definitions give, and the values file over both.
#pragma once

#include "Tools/CultureTables/CultureSources.h"
#include "Tools/CultureTables/LocaleDefinitions.h"
#include "Tools/metagen/Diagnostics.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace culturetables
{
// Capacities of the tables' arrays.
constexpr size_t kDayCount = 7;
constexpr size_t kMonthCount = 13;  // the 13th month of lunisolar calendars; empty here
constexpr size_t kShortDatePatternCapacity = 14;
constexpr size_t kLongDatePatternCapacity = 8;
constexpr size_t kShortTimePatternCapacity = 11;
constexpr size_t kLongTimePatternCapacity = 10;
constexpr size_t kGroupSizeCapacity = 5;
constexpr size_t kDataBlockSize = 20;

struct DateTimeRecord
{
    std::string fullDateTimePattern;
    std::string longDatePattern;
    std::string shortDatePattern;
    std::string longTimePattern;
    std::string shortTimePattern;
    std::string yearMonthPattern;
    std::string monthDayPattern;
    std::string amDesignator;
    std::string pmDesignator;
    std::vector<std::string> dayNames;  // Sunday first
    std::vector<std::string> abbreviatedDayNames;
    std::vector<std::string> monthNames;  // kMonthCount, the last empty
    std::vector<std::string> abbreviatedMonthNames;
    int32_t firstDayOfWeek = 0;    // 0 = Sunday
    int32_t calendarWeekRule = 0;  // 0 first day, 1 first full week, 2 first four-day week
    std::string dateSeparator;
    std::string timeSeparator;
    std::vector<std::string> shortDatePatterns;
    std::vector<std::string> longDatePatterns;
    std::vector<std::string> shortTimePatterns;
    std::vector<std::string> longTimePatterns;
};

struct NumberRecord
{
    // Every culture uses the same separator pair for currency, numbers and percentages.
    std::string decimalSeparator;
    std::string groupSeparator;
    std::string currencySymbol;
    std::string percentSymbol;
    std::string nanSymbol;
    std::string perMilleSymbol;
    std::string negativeInfinitySymbol;
    std::string positiveInfinitySymbol;
    std::string negativeSign;
    std::string positiveSign;
    int32_t currencyNegativePattern = 0;
    int32_t currencyPositivePattern = 0;
    int32_t percentNegativePattern = 0;
    int32_t percentPositivePattern = 0;
    int32_t numberNegativePattern = 1;
    int32_t currencyDecimalDigits = 2;
    int32_t numberDecimalDigits = 2;
    int32_t percentDecimalDigits = 2;
    std::vector<int32_t> currencyGroupSizes;
    std::vector<int32_t> numberGroupSizes;
    std::vector<int32_t> percentGroupSizes;
};

struct CultureRecord
{
    CultureSource source;
    bool neutral = false;
    std::array<std::string, 3> englishNames;  // display name, English name, descriptive name
    std::string nativeName;
    std::string iso6392;
    std::string iso6391;
    std::string regionCode;
    int32_t regionIndex = -1;
    std::array<uint8_t, kDataBlockSize> dataBlock{};
    int32_t listSeparator = 0;  // the separator character
    DateTimeRecord dateTime;
    NumberRecord number;
};

// One record per culture source, in the same order. Checks the lists (order, references between cultures, region
// codes, every value line used and well formed); false with the reasons in `diagnostics`.
bool BuildCultureRecords(const std::vector<CultureSource>& cultures, const std::vector<RegionSource>& regions,
                         const std::vector<ValueSource>& values, LocaleDefinitions* locales,
                         std::vector<CultureRecord>* records, metagen::Diagnostics* diagnostics);
} // namespace culturetables
