// The locale tables the class library's cultures, regions, date-time and number formats are filled from. They are
// written at build time (Tools/CultureTables) from the culture and region lists and the system's locale
// definitions.
#pragma once

#include <cstdint>

namespace corvan::icalls::mscorlib::System::Globalization
{
// Texts are 16-bit offsets into a pool of NUL-terminated UTF-8 strings. Offset 0 is the empty string; it also ends
// an offset array that holds fewer entries than its capacity.
using TextOffset = uint16_t;

// The texts of a culture entry, in table order.
enum CultureText : uint8_t
{
    kCultureName,            // "en-US"
    kCultureDisplayName,     // the three English descriptive names, display name first
    kCultureEnglishName,
    kCultureDescriptiveName,
    kCultureNativeName,
    kCultureWindowsName,     // three-letter Windows abbreviation ("ENU")
    kCultureIso6392Name,     // "eng"
    kCultureIso6391Name,     // "en"
    kCultureRegionCode,      // "US"; empty for a neutral culture
    kCultureTextCount
};

struct CultureEntry
{
    static constexpr uint32_t kDataBlockSize = 20;
    static constexpr uint32_t kTextDataCount = 5;  // ANSI, EBCDIC, Mac and OEM code pages, list separator

    int16_t identifier;
    int16_t parent;        // 127, the invariant culture, for a neutral culture
    int16_t specific;      // the specific culture that stands for this one; 0 when none does
    int16_t region_index;  // -1 for a neutral culture
    TextOffset texts[kCultureTextCount];
    uint8_t data_block[kDataBlockSize];
    int16_t date_time_index;
    int16_t number_index;
    int32_t text_data[kTextDataCount];
};

// The single patterns and designators of a date-time format entry, in table order.
enum DateTimeText : uint8_t
{
    kFullDateTimePattern,
    kLongDatePattern,
    kShortDatePattern,
    kLongTimePattern,
    kShortTimePattern,
    kYearMonthPattern,
    kMonthDayPattern,
    kAmDesignator,
    kPmDesignator,
    kDateTimeTextCount
};

struct DateTimeFormatEntry
{
    static constexpr uint32_t kDayCount = 7;
    static constexpr uint32_t kMonthCount = 13;  // the 13th is empty
    static constexpr uint32_t kShortDatePatternCapacity = 14;
    static constexpr uint32_t kLongDatePatternCapacity = 8;
    static constexpr uint32_t kShortTimePatternCapacity = 11;
    static constexpr uint32_t kLongTimePatternCapacity = 10;

    TextOffset texts[kDateTimeTextCount];
    TextOffset day_names[kDayCount];  // Sunday first
    TextOffset abbreviated_day_names[kDayCount];
    TextOffset month_names[kMonthCount];
    TextOffset abbreviated_month_names[kMonthCount];
    uint8_t first_day_of_week;   // 0 = Sunday
    uint8_t calendar_week_rule;  // 0 first day, 1 first full week, 2 first four-day week
    TextOffset date_separator;
    TextOffset time_separator;
    TextOffset short_date_patterns[kShortDatePatternCapacity];
    TextOffset long_date_patterns[kLongDatePatternCapacity];
    TextOffset short_time_patterns[kShortTimePatternCapacity];
    TextOffset long_time_patterns[kLongTimePatternCapacity];
};

// The texts of a number format entry, in table order: the currency, number and percent separator pairs, then the
// symbols.
enum NumberText : uint8_t
{
    kCurrencyDecimalSeparator,
    kCurrencyGroupSeparator,
    kNumberDecimalSeparator,
    kNumberGroupSeparator,
    kPercentDecimalSeparator,
    kPercentGroupSeparator,
    kCurrencySymbol,
    kPercentSymbol,
    kNanSymbol,
    kPerMilleSymbol,
    kNegativeInfinitySymbol,
    kPositiveInfinitySymbol,
    kNegativeSign,
    kPositiveSign,
    kNumberTextCount
};

// The one-byte settings of a number format entry, in table order.
enum NumberSetting : uint8_t
{
    kCurrencyNegativePattern,
    kCurrencyPositivePattern,
    kPercentNegativePattern,
    kPercentPositivePattern,
    kNumberNegativePattern,
    kCurrencyDecimalDigits,
    kNumberDecimalDigits,
    kPercentDecimalDigits,
    kNumberSettingCount
};

struct NumberFormatEntry
{
    static constexpr uint32_t kGroupSizeCapacity = 5;  // sizes end at the first -1

    TextOffset texts[kNumberTextCount];
    int8_t settings[kNumberSettingCount];
    int32_t currency_group_sizes[kGroupSizeCapacity];
    int32_t number_group_sizes[kGroupSizeCapacity];
    int32_t percent_group_sizes[kGroupSizeCapacity];
};

// The texts of a region entry (offsets into the region pool), in table order.
enum RegionText : uint8_t
{
    kRegionIsoCode,           // two-letter ISO 3166 code
    kRegionThreeLetterIsoName,
    kRegionThreeLetterWindowsName,
    kRegionEnglishName,
    kRegionCurrencySymbol,
    kRegionIsoCurrencySymbol, // ISO 4217 code
    kRegionCurrencyEnglishName,
    kRegionTextCount
};

struct RegionEntry
{
    uint16_t reserved;   // always 0
    int16_t identifier;  // the entry's own index
    TextOffset texts[kRegionTextCount];
};

// A name index entry: the name's offset in its pool and the index of the entry it names.
struct NameIndexEntry
{
    TextOffset name;
    uint16_t index;
};

struct CultureTables
{
    static constexpr uint32_t kCultureCount = 167;
    static constexpr uint32_t kRegionCount = 230;

    static const char s_Texts[];
    static const uint32_t s_TextsSize;  // bytes, the last string's NUL included
    // Sorted by identifier; entry i's date-time and number formats are entries i of their tables.
    static const CultureEntry s_Cultures[kCultureCount];
    // Lower-case culture names in byte order.
    static const NameIndexEntry s_CultureNames[kCultureCount];
    static const DateTimeFormatEntry s_DateTimeFormats[kCultureCount];
    static const NumberFormatEntry s_NumberFormats[kCultureCount];

    static const char s_RegionTexts[];
    static const uint32_t s_RegionTextsSize;
    // Sorted by code, which the name index also is.
    static const RegionEntry s_Regions[kRegionCount];
    static const NameIndexEntry s_RegionNames[kRegionCount];
};
} // namespace corvan::icalls::mscorlib::System::Globalization
