// The class library's culture, date-time format, number format, region and sort key objects as the runtime fills
// them. The fields follow the declarations of System.Globalization in the core library, in order; string fields that
// come from one table run are kept as arrays in that run's order.
#pragma once

#include "Libraries/libcorvan/icalls/mscorlib/System.Globalization/CultureTables.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstddef>
#include <cstdint>

namespace corvan::icalls::mscorlib::System::Globalization
{
struct DateTimeFormatObject
{
    CorvanObject object;
    ManagedStringHeader* texts[kDateTimeTextCount];  // by DateTimeText
    ManagedArrayHeader* day_names;                   // string[]
    ManagedArrayHeader* abbreviated_day_names;
    ManagedArrayHeader* month_names;
    ManagedArrayHeader* abbreviated_month_names;
    int32_t first_day_of_week;
    int32_t calendar_week_rule;
    ManagedStringHeader* date_separator;
    ManagedStringHeader* time_separator;
    ManagedArrayHeader* short_date_patterns;
    ManagedArrayHeader* long_date_patterns;
    ManagedArrayHeader* short_time_patterns;
    ManagedArrayHeader* long_time_patterns;
};

struct NumberFormatObject
{
    CorvanObject object;
    ManagedStringHeader* texts[kNumberTextCount];  // by NumberText
    int32_t settings[kNumberSettingCount];         // by NumberSetting
    ManagedArrayHeader* currency_group_sizes;      // int[]
    ManagedArrayHeader* number_group_sizes;
    ManagedArrayHeader* percent_group_sizes;
};

struct CultureInfoObject
{
    CorvanObject object;
    int32_t culture_id;
    int32_t parent_id;
    int32_t specific_id;
    ManagedStringHeader* texts[kCultureTextCount];  // by CultureText
    int32_t date_time_index;
    int32_t number_index;
    const uint8_t* data_block;  // into the culture table
    const int32_t* text_data;
    uint8_t is_read_only;
    uint8_t use_user_override;
    NumberFormatObject* number_format;
    DateTimeFormatObject* date_time_format;
};

struct RegionInfoObject
{
    CorvanObject object;
    int32_t region_id;
    ManagedStringHeader* texts[kRegionTextCount];  // by RegionText
};

struct SortKeyObject
{
    CorvanObject object;
    ManagedStringHeader* source;
    int32_t options;
    ManagedArrayHeader* key_data;  // byte[]
};

static_assert(offsetof(CultureInfoObject, texts) == 32 && offsetof(CultureInfoObject, number_format) == 136);
static_assert(offsetof(DateTimeFormatObject, first_day_of_week) == 120);
static_assert(offsetof(NumberFormatObject, currency_group_sizes) == 160);
static_assert(offsetof(RegionInfoObject, texts) == 24);
static_assert(offsetof(SortKeyObject, key_data) == 32);
} // namespace corvan::icalls::mscorlib::System::Globalization
