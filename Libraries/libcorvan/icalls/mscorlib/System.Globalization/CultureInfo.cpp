/*
 * Fills managed culture and format objects from the static culture tables and lists the cultures.
 * FromCurrentLocale, FromIdentifier and FromName each find an entry and pass it to FillCulture,
 * which also stores the two format indexes in the object. FillDateTimeFormat and FillNumberFormat
 * read those indexes back, so the culture must be filled before they run, and a format object to
 * be filled must already be attached, since nothing here creates one. Table texts become new
 * managed strings through the shared text pool.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System.Globalization/CultureInfo.h"

#include "Libraries/libcorvan/icalls/mscorlib/System.Globalization/CultureTableSearch.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Globalization/GlobalizationObjects.h"
#include "Libraries/libcorvan/os/OsLocale.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <string>

namespace corvan::icalls::mscorlib::System::Globalization
{
namespace
{
// Only null is rejected; the cast checks no type, so callers must pass an object with the
// CultureInfoObject layout.
CultureInfoObject* CultureObjectOf(CorvanObject* culture)
{
    if (culture == nullptr)
        vm::RaiseNullReferenceException();
    return reinterpret_cast<CultureInfoObject*>(culture);
}

void FillCulture(CultureInfoObject* culture, const CultureEntry& entry)
{
    culture->culture_id = entry.identifier;
    culture->parent_id = entry.parent;
    culture->specific_id = entry.specific;
    for (uint32_t i = 0; i < kCultureTextCount; ++i)
        culture->texts[i] = vm::NewStringFromUtf8(CulturePoolText(entry.texts[i]));
    culture->date_time_index = entry.date_time_index;
    culture->number_index = entry.number_index;
    // These two fields point into the entry instead of copying it, so the entry must outlive the
    // culture object; the static table's entries do, a local copy would not.
    culture->data_block = entry.data_block;
    culture->text_data = entry.text_data;
}

// "en_US.UTF-8@euro" as the name index spells it: the code set and the modifier dropped, the first "_" made "-",
// lower case.
std::string IndexNameOfLocale(const std::string& locale)
{
    std::string name = locale;
    const size_t dot = name.find('.');
    if (dot != std::string::npos)
    {
        name.erase(dot);
        const size_t at = name.find('@');
        if (at != std::string::npos)
            name.erase(at);
    }
    else if (const size_t at = name.rfind('@'); at != std::string::npos)
    {
        name.erase(at);
    }
    // Only the first underscore changes: "zh_Hant_TW" ends up as "zh-hant_tw".
    if (const size_t underscore = name.find('_'); underscore != std::string::npos)
        name[underscore] = '-';
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    return name;
}

ManagedStringHeader* NewText(TextOffset offset)
{
    return vm::NewStringFromUtf8(CulturePoolText(offset));
}

// A string[] of `count` texts; with `untilEmpty` the array ends at the first empty text.
ManagedArrayHeader* NewTextArray(const TextOffset* offsets, uint32_t count, bool untilEmpty)
{
    uint32_t length = 0;
    // Offset 0 is the empty text. Without untilEmpty the length is always count, so the empty 13th
    // month keeps its slot; with it, offsets 12, 40, 0 out of a capacity of 14 give 2 elements.
    while (length < count && (!untilEmpty || offsets[length] != 0))
        ++length;
    ManagedArrayHeader* array = vm::NewVectorOf(vm::CoreClasses().string_class, length);
    auto** slots = static_cast<ManagedStringHeader**>(vm::ArrayFirstElement(array));
    for (uint32_t i = 0; i < length; ++i)
        slots[i] = NewText(offsets[i]);
    return array;
}

// An int[] of the group sizes up to the first -1.
ManagedArrayHeader* NewGroupSizeArray(const int32_t* sizes)
{
    uint32_t length = 0;
    // The capacity test comes first, so a list with no -1 stops after 5 sizes and is not read past
    // its end. Sizes 3, 2, -1 give an array of 2.
    while (length < NumberFormatEntry::kGroupSizeCapacity && sizes[length] != -1)
        ++length;
    ManagedArrayHeader* array = vm::NewVectorOf(vm::CoreClasses().int32_class, length);
    auto* slots = static_cast<int32_t*>(vm::ArrayFirstElement(array));
    for (uint32_t i = 0; i < length; ++i)
        slots[i] = sizes[i];
    return array;
}

[[noreturn]] void RaiseIndexOutsideTable(const char* what)
{
    vm::RaiseManagedException(vm::MakeArgumentException("culture", what));
}
} // namespace

bool CultureInfo::FromCurrentLocale(CorvanObject* culture)
{
    CultureInfoObject* object = CultureObjectOf(culture);
    const std::string locale = os::OsLocale::GetCurrentLocaleName();
    if (locale.empty())
        return false;
    const CultureEntry* entry = FindCultureByName(IndexNameOfLocale(locale));
    // A neutral entry is swapped for the culture its specific field names. That second lookup can
    // fail too and leave entry null, which is why it is tested again before filling.
    if (entry != nullptr && entry->specific != entry->identifier)
        entry = FindCultureByIdentifier(entry->specific);
    if (entry != nullptr)
        FillCulture(object, *entry);
    object->is_read_only = 1;
    object->use_user_override = 1;
    return entry != nullptr;
}

bool CultureInfo::FromIdentifier(CorvanObject* culture, int32_t identifier)
{
    CultureInfoObject* object = CultureObjectOf(culture);
    const CultureEntry* entry = FindCultureByIdentifier(identifier);
    if (entry == nullptr)
        return false;
    FillCulture(object, *entry);
    return true;
}

bool CultureInfo::FromName(CorvanObject* culture, ManagedStringHeader* name)
{
    CultureInfoObject* object = CultureObjectOf(culture);
    if (name == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("name"));
    std::string key;
    // NameKeyOf must run first because it fills key; a name it refuses skips the search and counts
    // as not found.
    const CultureEntry* entry = NameKeyOf(name, &key) ? FindCultureByName(key) : nullptr;
    if (entry == nullptr)
        return false;
    FillCulture(object, *entry);
    return true;
}

void CultureInfo::FillDateTimeFormat(CorvanObject* culture)
{
    CultureInfoObject* object = CultureObjectOf(culture);
    DateTimeFormatObject* format = object->date_time_format;
    if (format == nullptr)
        vm::RaiseNullReferenceException();
    // The index comes from the managed object, not straight from a table entry, so it is checked
    // before it is used on the table.
    const int32_t index = object->date_time_index;
    if (index < 0 || static_cast<uint32_t>(index) >= CultureTables::kCultureCount)
        RaiseIndexOutsideTable("The culture's date-time format index lies outside the date-time format table.");
    const DateTimeFormatEntry& entry = CultureTables::s_DateTimeFormats[index];
    for (uint32_t i = 0; i < kDateTimeTextCount; ++i)
        format->texts[i] = NewText(entry.texts[i]);
    format->day_names = NewTextArray(entry.day_names, DateTimeFormatEntry::kDayCount, false);
    format->abbreviated_day_names = NewTextArray(entry.abbreviated_day_names, DateTimeFormatEntry::kDayCount, false);
    format->month_names = NewTextArray(entry.month_names, DateTimeFormatEntry::kMonthCount, false);
    format->abbreviated_month_names =
        NewTextArray(entry.abbreviated_month_names, DateTimeFormatEntry::kMonthCount, false);
    format->first_day_of_week = entry.first_day_of_week;
    format->calendar_week_rule = entry.calendar_week_rule;
    format->date_separator = NewText(entry.date_separator);
    format->time_separator = NewText(entry.time_separator);
    // The pattern lists have fixed capacities, so their unused tail is cut at the first offset 0.
    format->short_date_patterns =
        NewTextArray(entry.short_date_patterns, DateTimeFormatEntry::kShortDatePatternCapacity, true);
    format->long_date_patterns =
        NewTextArray(entry.long_date_patterns, DateTimeFormatEntry::kLongDatePatternCapacity, true);
    format->short_time_patterns =
        NewTextArray(entry.short_time_patterns, DateTimeFormatEntry::kShortTimePatternCapacity, true);
    format->long_time_patterns =
        NewTextArray(entry.long_time_patterns, DateTimeFormatEntry::kLongTimePatternCapacity, true);
}

void CultureInfo::FillNumberFormat(CorvanObject* culture)
{
    CultureInfoObject* object = CultureObjectOf(culture);
    const int32_t index = object->number_index;
    // This test precedes the one for a missing format object, so a negative index returns quietly
    // even when number_format is null.
    if (index < 0)
        return;
    if (static_cast<uint32_t>(index) >= CultureTables::kCultureCount)
        RaiseIndexOutsideTable("The culture's number format index lies outside the number format table.");
    NumberFormatObject* format = object->number_format;
    if (format == nullptr)
        vm::RaiseNullReferenceException();
    const NumberFormatEntry& entry = CultureTables::s_NumberFormats[index];
    for (uint32_t i = 0; i < kNumberTextCount; ++i)
        format->texts[i] = NewText(entry.texts[i]);
    for (uint32_t i = 0; i < kNumberSettingCount; ++i)
        format->settings[i] = entry.settings[i];
    format->currency_group_sizes = NewGroupSizeArray(entry.currency_group_sizes);
    format->number_group_sizes = NewGroupSizeArray(entry.number_group_sizes);
    format->percent_group_sizes = NewGroupSizeArray(entry.percent_group_sizes);
}

ManagedArrayHeader* CultureInfo::ListCultures(bool neutral, bool specific, bool installed)
{
    (void)installed;
    VmClassRecord* cultureClass = vm::CoreClasses().culture_info_class;
    if (cultureClass == nullptr)
        vm::RaiseManagedException(
            vm::MakeExecutionEngineException("The core library has no System.Globalization.CultureInfo."));
    // Each entry is tested against exactly one flag. The counting loop and the filling loop both
    // use this test, so the array length and the number of filled slots agree; changing it in only
    // one would leave holes or write past the end.
    auto selected = [&](const CultureEntry& entry) { return IsNeutralCulture(entry) ? neutral : specific; };
    int64_t length = neutral ? 1 : 0;
    for (const CultureEntry& entry : CultureTables::s_Cultures)
        length += selected(entry) ? 1 : 0;
    ManagedArrayHeader* array = vm::NewVectorOf(cultureClass, length);
    auto** slots = static_cast<CorvanObject**>(vm::ArrayFirstElement(array));
    // With neutral cultures the extra slot 0 was counted above and is skipped here, so it stays
    // null.
    uint32_t next = neutral ? 1 : 0;
    for (const CultureEntry& entry : CultureTables::s_Cultures)
    {
        if (!selected(entry))
            continue;
        // A failed allocation raises rather than leaving a hole the class library would stumble over later.
        CorvanObject* culture = vm::AllocateManagedObject(cultureClass);
        // The object goes into the array before FillCulture allocates its strings, so it is
        // already reachable through the array by then.
        slots[next++] = culture;
        FillCulture(reinterpret_cast<CultureInfoObject*>(culture), entry);
    }
    return array;
}
} // namespace corvan::icalls::mscorlib::System::Globalization
