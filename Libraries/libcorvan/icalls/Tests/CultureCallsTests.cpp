// System.Globalization's culture and region calls over the core library's own classes: the field layout they write,
// filling cultures by identifier, name and process locale, the date-time and number formats, the culture lists and
// regions.
#include "Libraries/libcorvan/icalls/mscorlib/System.Globalization/CultureInfo.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Globalization/GlobalizationObjects.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Globalization/Region.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace corvan::icalls
{
namespace
{
using namespace mscorlib::System::Globalization;
using vm::testing::ClassNameOf;
using vm::testing::RaisedBy;

// Sets LC_ALL for one test and puts the previous value back.
class LocaleOverride
{
public:
    // Changes the environment of the whole process, so an instance should live no longer than the
    // calls that are to see the value.
    explicit LocaleOverride(const char* value)
    {
        // Copied into a string, because the pointer from getenv may stop being valid once setenv
        // changes the variable.
        if (const char* previous = getenv("LC_ALL"))
            m_Previous = previous;
        // The last argument makes setenv replace a value that is already there.
        setenv("LC_ALL", value, 1);
    }
    ~LocaleOverride()
    {
        if (m_Previous)
            setenv("LC_ALL", m_Previous->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

private:
    // Empty when LC_ALL was not set at all, which differs from being set to an empty text. The
    // destructor then removes the variable instead of leaving it blank.
    std::optional<std::string> m_Previous;
};

// The tests read and write managed objects through C++ structs laid over them. That works only
// while the structs match the declared classes, so a failure in the layout test makes the results
// of the others meaningless.
class CultureCallsTest : public vm::testing::ObjectRuntimeTest
{
protected:
    // The fields read as zero or null until a call fills them, which the tests use to tell that
    // nothing was written.
    CultureInfoObject* NewCulture()
    {
        return reinterpret_cast<CultureInfoObject*>(vm::AllocateManagedObject(Class("System.Globalization", "CultureInfo")));
    }

    // The struct and the class name have to belong together; nothing here checks that they do.
    template <typename Object>
    Object* New(const char* name)
    {
        return reinterpret_cast<Object*>(vm::AllocateManagedObject(Class("System.Globalization", name)));
    }

    // Takes void* so that each of the object structs can be passed without a cast at the call.
    static CorvanObject* AsObject(void* object) { return static_cast<CorvanObject*>(object); }
    static ManagedStringHeader* Text(const char* utf8) { return vm::NewStringFromUtf8(utf8); }
    // Null is shown as "<null>", so a missing text and an empty one do not compare equal.
    static std::string Utf8(const ManagedStringHeader* text) { return text == nullptr ? "<null>" : vm::StringToUtf8(text); }

    static std::vector<std::string> StringsOf(ManagedArrayHeader* array)
    {
        std::vector<std::string> strings;
        // The elements of a string array are pointers, stored one after another from the first
        // element.
        auto** slots = static_cast<ManagedStringHeader**>(vm::ArrayFirstElement(array));
        for (uint32_t i = 0; i < array->max_length; ++i)
            strings.push_back(Utf8(slots[i]));
        return strings;
    }

    static std::vector<int32_t> IntsOf(ManagedArrayHeader* array)
    {
        auto* slots = static_cast<int32_t*>(vm::ArrayFirstElement(array));
        // Copies the numbers out, so the vector does not depend on the managed array afterwards.
        return std::vector<int32_t>(slots, slots + array->max_length);
    }

    // Offsets the class declares for each of the named fields.
    void ExpectFieldOffsets(const char* className, const std::vector<std::pair<const char*, size_t>>& fields)
    {
        // The look-up goes by name to the class the core library really declares, so renaming a
        // field there fails as clearly as moving it.
        VmClassRecord* klass = Class("System.Globalization", className);
        ASSERT_NE(klass, nullptr);
        for (const auto& [name, offset] : fields)
        {
            const VmFieldRecord* field = vm::ClassFieldByName(klass, name);
            ASSERT_NE(field, nullptr) << className << "." << name;
            // The record keeps a signed 32-bit offset while offsetof yields an unsigned size; the
            // cast avoids a mixed comparison.
            EXPECT_EQ(field->offset, static_cast<int32_t>(offset)) << className << "." << name;
        }
    }
};

// Offset of one slot in a struct's texts array. With 8-byte pointers, slot 2 lies 16 bytes after
// the start of the array.
#define TEXT_FIELD(Type, index) offsetof(Type, texts) + (index) * sizeof(ManagedStringHeader*)

// The calls under test write through these structs, not by field name. A field inserted or
// reordered on one side would make them write into a neighbouring field, and this test is where
// that shows first.
TEST_F(CultureCallsTest, ObjectLayoutsMatchTheCoreLibraryClasses)
{
    ExpectFieldOffsets("CultureInfo", {{"m_cultureId", offsetof(CultureInfoObject, culture_id)},
                                       {"m_parentId", offsetof(CultureInfoObject, parent_id)},
                                       {"m_specificId", offsetof(CultureInfoObject, specific_id)},
                                       {"m_name", TEXT_FIELD(CultureInfoObject, kCultureName)},
                                       {"m_displayName", TEXT_FIELD(CultureInfoObject, kCultureDisplayName)},
                                       {"m_englishName", TEXT_FIELD(CultureInfoObject, kCultureEnglishName)},
                                       {"m_descriptiveName", TEXT_FIELD(CultureInfoObject, kCultureDescriptiveName)},
                                       {"m_nativeName", TEXT_FIELD(CultureInfoObject, kCultureNativeName)},
                                       {"m_windowsLanguageName", TEXT_FIELD(CultureInfoObject, kCultureWindowsName)},
                                       {"m_threeLetterIsoLanguageName", TEXT_FIELD(CultureInfoObject, kCultureIso6392Name)},
                                       {"m_twoLetterIsoLanguageName", TEXT_FIELD(CultureInfoObject, kCultureIso6391Name)},
                                       {"m_regionCode", TEXT_FIELD(CultureInfoObject, kCultureRegionCode)},
                                       {"m_dateTimeIndex", offsetof(CultureInfoObject, date_time_index)},
                                       {"m_numberIndex", offsetof(CultureInfoObject, number_index)},
                                       {"m_dataBlock", offsetof(CultureInfoObject, data_block)},
                                       {"m_textData", offsetof(CultureInfoObject, text_data)},
                                       {"m_isReadOnly", offsetof(CultureInfoObject, is_read_only)},
                                       {"m_useUserOverride", offsetof(CultureInfoObject, use_user_override)},
                                       {"m_numberFormat", offsetof(CultureInfoObject, number_format)},
                                       {"m_dateTimeFormat", offsetof(CultureInfoObject, date_time_format)}});
    ExpectFieldOffsets("DateTimeFormatInfo",
                       {{"m_fullDateTimePattern", TEXT_FIELD(DateTimeFormatObject, kFullDateTimePattern)},
                        {"m_pmDesignator", TEXT_FIELD(DateTimeFormatObject, kPmDesignator)},
                        {"m_dayNames", offsetof(DateTimeFormatObject, day_names)},
                        {"m_abbreviatedDayNames", offsetof(DateTimeFormatObject, abbreviated_day_names)},
                        {"m_monthNames", offsetof(DateTimeFormatObject, month_names)},
                        {"m_abbreviatedMonthNames", offsetof(DateTimeFormatObject, abbreviated_month_names)},
                        {"m_firstDayOfWeek", offsetof(DateTimeFormatObject, first_day_of_week)},
                        {"m_calendarWeekRule", offsetof(DateTimeFormatObject, calendar_week_rule)},
                        {"m_dateSeparator", offsetof(DateTimeFormatObject, date_separator)},
                        {"m_timeSeparator", offsetof(DateTimeFormatObject, time_separator)},
                        {"m_shortDatePatterns", offsetof(DateTimeFormatObject, short_date_patterns)},
                        {"m_longDatePatterns", offsetof(DateTimeFormatObject, long_date_patterns)},
                        {"m_shortTimePatterns", offsetof(DateTimeFormatObject, short_time_patterns)},
                        {"m_longTimePatterns", offsetof(DateTimeFormatObject, long_time_patterns)}});
    // Settings are 32-bit numbers in one array, so a setting's offset is the start of the array
    // plus 4 bytes for each setting before it.
    ExpectFieldOffsets("NumberFormatInfo",
                       {{"m_currencyDecimalSeparator", TEXT_FIELD(NumberFormatObject, kCurrencyDecimalSeparator)},
                        {"m_positiveSign", TEXT_FIELD(NumberFormatObject, kPositiveSign)},
                        {"m_currencyNegativePattern",
                         offsetof(NumberFormatObject, settings) + kCurrencyNegativePattern * sizeof(int32_t)},
                        {"m_percentDecimalDigits",
                         offsetof(NumberFormatObject, settings) + kPercentDecimalDigits * sizeof(int32_t)},
                        {"m_currencyGroupSizes", offsetof(NumberFormatObject, currency_group_sizes)},
                        {"m_numberGroupSizes", offsetof(NumberFormatObject, number_group_sizes)},
                        {"m_percentGroupSizes", offsetof(NumberFormatObject, percent_group_sizes)}});
    ExpectFieldOffsets("RegionInfo", {{"m_regionId", offsetof(RegionInfoObject, region_id)},
                                      {"m_twoLetterIsoName", TEXT_FIELD(RegionInfoObject, kRegionIsoCode)},
                                      {"m_englishName", TEXT_FIELD(RegionInfoObject, kRegionEnglishName)},
                                      {"m_currencyEnglishName", TEXT_FIELD(RegionInfoObject, kRegionCurrencyEnglishName)}});
    ExpectFieldOffsets("SortKey", {{"m_source", offsetof(SortKeyObject, source)},
                                   {"m_options", offsetof(SortKeyObject, options)},
                                   {"m_keyData", offsetof(SortKeyObject, key_data)}});
    // The classes cached for the runtime must be the very records that a look-up by name finds.
    EXPECT_EQ(Core().culture_info_class, Class("System.Globalization", "CultureInfo"));
    EXPECT_EQ(Core().sort_key_class, Class("System.Globalization", "SortKey"));
}

TEST_F(CultureCallsTest, FromIdentifierFillsTheWholeEntry)
{
    CultureInfoObject* culture = NewCulture();
    // 1033 is 0x0409. Its parent is the neutral culture 9, and being a specific culture it names
    // itself as its specific one.
    ASSERT_TRUE(CultureInfo::FromIdentifier(AsObject(culture), 1033));
    EXPECT_EQ(culture->culture_id, 1033);
    EXPECT_EQ(culture->parent_id, 9);
    EXPECT_EQ(culture->specific_id, 1033);
    EXPECT_EQ(Utf8(culture->texts[kCultureName]), "en-US");
    EXPECT_EQ(Utf8(culture->texts[kCultureDisplayName]), "English (United States)");
    EXPECT_EQ(Utf8(culture->texts[kCultureWindowsName]), "ENU");
    EXPECT_EQ(Utf8(culture->texts[kCultureIso6392Name]), "eng");
    EXPECT_EQ(Utf8(culture->texts[kCultureIso6391Name]), "en");
    EXPECT_EQ(Utf8(culture->texts[kCultureRegionCode]), "US");
    ASSERT_NE(culture->text_data, nullptr);
    // The fifth entry holds a character as a number: a comma here, a semicolon for ar-SA below.
    EXPECT_EQ(culture->text_data[4], ',');
    EXPECT_EQ(culture->is_read_only, 0);  // only the process locale's culture is marked

    // Fills the same object again, so values left from en-US would show up in the checks that
    // follow.
    ASSERT_TRUE(CultureInfo::FromIdentifier(AsObject(culture), 0x0401));
    EXPECT_EQ(Utf8(culture->texts[kCultureName]), "ar-SA");
    EXPECT_EQ(std::vector<int32_t>(culture->text_data, culture->text_data + 5),
              (std::vector<int32_t>{1256, 20420, 10004, 720, ';'}));
    EXPECT_EQ(culture->data_block[3], 1);

    // A neutral culture has no region code; an empty text is the empty string, not null.
    ASSERT_TRUE(CultureInfo::FromIdentifier(AsObject(culture), 0x7C04));
    EXPECT_EQ(Utf8(culture->texts[kCultureName]), "zh-CHT");
    // Checked first, because the length below is read through this pointer.
    ASSERT_NE(culture->texts[kCultureRegionCode], nullptr);
    EXPECT_EQ(vm::StringLength(culture->texts[kCultureRegionCode]), 0);

    // Unknown identifiers answer false and leave the object as it was.
    for (int32_t unknown : {0, 127, 0x0400, -1, 0x10000})
    {
        EXPECT_FALSE(CultureInfo::FromIdentifier(AsObject(culture), unknown)) << unknown;
        // Still the zh-CHT identifier from the last successful fill, so the failed call wrote
        // nothing to it.
        EXPECT_EQ(culture->culture_id, 0x7C04);
    }
    // A null culture raises a managed exception, even with an identifier that exists.
    EXPECT_EQ(ClassNameOf(RaisedBy([] { CultureInfo::FromIdentifier(nullptr, 1033); })),
              "System.NullReferenceException");
}

TEST_F(CultureCallsTest, FromNameComparesTheExactLowerCaseName)
{
    CultureInfoObject* culture = NewCulture();
    // The caller has to lower-case the name first. The match is made on "zh-tw", and the culture
    // then holds the name in its usual form, "zh-TW".
    ASSERT_TRUE(CultureInfo::FromName(AsObject(culture), Text("zh-tw")));
    EXPECT_EQ(culture->culture_id, 0x0404);
    EXPECT_EQ(Utf8(culture->texts[kCultureName]), "zh-TW");
    EXPECT_TRUE(CultureInfo::FromName(AsObject(culture), Text("kok-in")));
    EXPECT_EQ(culture->culture_id, 0x0457);

    // Seven units: the five of "en-us", a zero and an x. The length is passed explicitly, because
    // stopping at the zero would leave a name that matches.
    const char16_t embeddedZero[] = u"en-us\0x";
    // Near misses: wrong case, an underscore for the hyphen, a mere prefix, and a valid name with
    // more text after a zero.
    for (ManagedStringHeader* name : {Text("EN-US"), Text("en_us"), Text("en-u"), Text(""), Text("invariant"),
                                      vm::NewStringFromUtf16(embeddedZero, 7)})
        EXPECT_FALSE(CultureInfo::FromName(AsObject(culture), name)) << Utf8(name);
    // Keeps the identifier of kok-in, the last name that was found.
    EXPECT_EQ(culture->culture_id, 0x0457);

    CorvanObject* raised = RaisedBy([&] { CultureInfo::FromName(AsObject(culture), nullptr); });
    EXPECT_EQ(ClassNameOf(raised), "System.ArgumentNullException");
    EXPECT_EQ(vm::testing::ParameterNameOf(raised), "name");
}

TEST_F(CultureCallsTest, FromCurrentLocaleNormalisesTheProcessLocaleName)
{
    struct Case
    {
        const char* locale;
        // 0 serves for both checks: it means the call answers false, and it is what a new object
        // holds in culture_id.
        int32_t identifier;  // 0: none found
    };
    // The name is cut at the charset and the modifier, lower-cased, and its underscore becomes a
    // hyphen. "de_DE.ISO-8859-15@euro" is thus looked up as "de-de". "sr_RS" and "zh.UTF-8" are
    // well-formed too, but find no culture.
    const Case cases[] = {
        {"en_US.UTF-8", 1033},      {"zh_TW", 0x0404},       {"de_DE.ISO-8859-15@euro", 0x0407},
        {"de_DE@euro", 0x0407},     {"EN_gb", 0x0809},       {"en", 1033},  // a neutral name finds its specific one
        {"sv_FI.utf8", 0x081D},     {"sr_RS", 0},            {"zh.UTF-8", 0},
    };
    for (const Case& c : cases)
    {
        // Lives for one pass of the loop, so the old value is back before the next case saves it.
        LocaleOverride locale(c.locale);
        // A new object for each case, so an identifier from an earlier one cannot satisfy the
        // check.
        CultureInfoObject* culture = NewCulture();
        EXPECT_EQ(CultureInfo::FromCurrentLocale(AsObject(culture)), c.identifier != 0) << c.locale;
        EXPECT_EQ(culture->culture_id, c.identifier) << c.locale;
        // Both flags are set even when no culture is found, as for "sr_RS"; a well-formed name is
        // enough.
        EXPECT_EQ(culture->is_read_only, 1) << c.locale;
        EXPECT_EQ(culture->use_user_override, 1) << c.locale;
    }

    // No usable locale name: nothing is found and nothing changes.
    for (const char* unusable : {"C", "en US"})
    {
        // "C" names no language and "en US" contains a space. Both are refused before the flags
        // are touched, unlike a well-formed name that is merely unknown.
        LocaleOverride locale(unusable);
        CultureInfoObject* culture = NewCulture();
        EXPECT_FALSE(CultureInfo::FromCurrentLocale(AsObject(culture))) << unusable;
        EXPECT_EQ(culture->is_read_only, 0) << unusable;
        EXPECT_EQ(culture->use_user_override, 0) << unusable;
    }
}

TEST_F(CultureCallsTest, FillDateTimeFormatBuildsNamesAndPatternLists)
{
    CultureInfoObject* culture = NewCulture();
    ASSERT_TRUE(CultureInfo::FromIdentifier(AsObject(culture), 1033));
    // The call fills an object that the culture already refers to and does not create one, so it
    // has to be attached first.
    culture->date_time_format = New<DateTimeFormatObject>("DateTimeFormatInfo");
    CultureInfo::FillDateTimeFormat(AsObject(culture));
    // Kept for the whole test. The German fill further down writes into the same object, so this
    // pointer then shows the new values.
    const DateTimeFormatObject* format = culture->date_time_format;
    EXPECT_EQ(Utf8(format->texts[kFullDateTimePattern]), "dddd, MMMM dd, yyyy h:mm:ss tt");
    EXPECT_EQ(Utf8(format->texts[kShortDatePattern]), "M/d/yyyy");
    EXPECT_EQ(Utf8(format->texts[kLongTimePattern]), "h:mm:ss tt");
    EXPECT_EQ(Utf8(format->texts[kShortTimePattern]), "h:mm tt");
    EXPECT_EQ(Utf8(format->texts[kYearMonthPattern]), "MMMM, yyyy");
    EXPECT_EQ(Utf8(format->texts[kMonthDayPattern]), "MMMM d");
    EXPECT_EQ(Utf8(format->texts[kAmDesignator]), "AM");
    EXPECT_EQ(Utf8(format->texts[kPmDesignator]), "PM");
    EXPECT_EQ(StringsOf(format->day_names),
              (std::vector<std::string>{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}));
    EXPECT_EQ(StringsOf(format->abbreviated_day_names).size(), 7u);
    // Thirteen months, the last one empty.
    const std::vector<std::string> months = StringsOf(format->month_names);
    ASSERT_EQ(months.size(), 13u);
    EXPECT_EQ(months[0], "January");
    EXPECT_EQ(months[11], "December");
    EXPECT_EQ(months[12], "");
    EXPECT_EQ(StringsOf(format->abbreviated_month_names).size(), 13u);
    // Days are numbered from 0 for Sunday, in the same order as the day names.
    EXPECT_EQ(format->first_day_of_week, 0);
    EXPECT_EQ(format->calendar_week_rule, 0);
    EXPECT_EQ(Utf8(format->date_separator), "/");
    EXPECT_EQ(Utf8(format->time_separator), ":");
    // The pattern lists end at their first empty entry.
    EXPECT_EQ(StringsOf(format->short_date_patterns),
              (std::vector<std::string>{"M/d/yyyy", "M/d/yy", "MM/dd/yy", "MM/dd/yyyy", "yy/MM/dd", "yyyy-MM-dd",
                                        "dd-MMM-yy"}));
    EXPECT_EQ(StringsOf(format->long_date_patterns).size(), 4u);
    EXPECT_EQ(StringsOf(format->short_time_patterns),
              (std::vector<std::string>{"h:mm tt", "hh:mm tt", "H:mm", "HH:mm"}));
    EXPECT_EQ(StringsOf(format->long_time_patterns).size(), 4u);

    // German weeks start on Monday.
    ASSERT_TRUE(CultureInfo::FromIdentifier(AsObject(culture), 0x0407));
    // The culture's index now selects the German entry, and the fill replaces the English texts
    // and lists.
    CultureInfo::FillDateTimeFormat(AsObject(culture));
    EXPECT_EQ(format->first_day_of_week, 1);
    // The list of names still begins with Sunday. Only first_day_of_week moves, so code that uses
    // both must index the list with it.
    EXPECT_EQ(StringsOf(format->day_names)[0], "Sonntag");
}

TEST_F(CultureCallsTest, FormatFillsRejectIndexesOutsideTheirTables)
{
    CultureInfoObject* culture = NewCulture();
    ASSERT_TRUE(CultureInfo::FromIdentifier(AsObject(culture), 1033));

    // Without the format objects the fills raise instead of writing through null.
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { CultureInfo::FillDateTimeFormat(AsObject(culture)); })),
              "System.NullReferenceException");
    // The index is valid here, so it is the missing format object that raises. With a negative
    // index the same call does nothing, as checked at the end.
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { CultureInfo::FillNumberFormat(AsObject(culture)); })),
              "System.NullReferenceException");
    EXPECT_EQ(ClassNameOf(RaisedBy([] { CultureInfo::FillDateTimeFormat(nullptr); })),
              "System.NullReferenceException");

    // Both objects are attached now, so the index is the only thing left to refuse.
    culture->date_time_format = New<DateTimeFormatObject>("DateTimeFormatInfo");
    culture->number_format = New<NumberFormatObject>("NumberFormatInfo");
    // For the date-time format, negative indexes are refused just like those past the end of the
    // table.
    for (int32_t outside : {-1, -32768, 167, 0x7FFFFFFF})
    {
        culture->date_time_index = outside;
        CorvanObject* raised = RaisedBy([&] { CultureInfo::FillDateTimeFormat(AsObject(culture)); });
        EXPECT_EQ(ClassNameOf(raised), "System.ArgumentException") << outside;
        // Still null, so the index was checked before the names were written.
        EXPECT_EQ(culture->date_time_format->day_names, nullptr);
    }
    // Only indexes that are too large: for numbers a negative index is not an error but means that
    // there is nothing to fill.
    for (int32_t outside : {167, 0x7FFFFFFF})
    {
        culture->number_index = outside;
        CorvanObject* raised = RaisedBy([&] { CultureInfo::FillNumberFormat(AsObject(culture)); });
        EXPECT_EQ(ClassNameOf(raised), "System.ArgumentException") << outside;
    }
    // A negative number index leaves the number format alone, even without a format object.
    culture->number_index = -1;
    EXPECT_EQ(RaisedBy([&] { CultureInfo::FillNumberFormat(AsObject(culture)); }), nullptr);
    EXPECT_EQ(culture->number_format->texts[kCurrencySymbol], nullptr);
    // With the object removed the call still does not raise, so the test for a negative index
    // comes before the one for a missing object.
    culture->number_format = nullptr;
    EXPECT_EQ(RaisedBy([&] { CultureInfo::FillNumberFormat(AsObject(culture)); }), nullptr);
}

TEST_F(CultureCallsTest, FillNumberFormatCopiesTextsSettingsAndGroupSizes)
{
    CultureInfoObject* culture = NewCulture();
    ASSERT_TRUE(CultureInfo::FromIdentifier(AsObject(culture), 1033));
    culture->number_format = New<NumberFormatObject>("NumberFormatInfo");
    CultureInfo::FillNumberFormat(AsObject(culture));
    const NumberFormatObject* format = culture->number_format;
    std::vector<std::string> texts;
    // Reads the slots in index order, so the comparison fixes the position of each text as well as
    // its content.
    for (ManagedStringHeader* text : format->texts)
        texts.push_back(Utf8(text));
    EXPECT_EQ(texts, (std::vector<std::string>{".", ",", ".", ",", ".", ",", "$", "%", "NaN", "\xE2\x80\xB0",
                                               "-Infinity", "Infinity", "-", "+"}));
    EXPECT_EQ(std::vector<int32_t>(format->settings, format->settings + kNumberSettingCount),
              (std::vector<int32_t>{0, 0, 0, 0, 1, 2, 2, 2}));
    // A single size repeats for the whole number: 1234567 is grouped as 1,234,567.
    EXPECT_EQ(IntsOf(format->currency_group_sizes), std::vector<int32_t>{3});
    EXPECT_EQ(IntsOf(format->number_group_sizes), std::vector<int32_t>{3});
    EXPECT_EQ(IntsOf(format->percent_group_sizes), std::vector<int32_t>{3});
    // Managed code reads this field as an int array, so the array needs that exact class and not
    // just the right bytes.
    EXPECT_EQ(ClassNameOf(&format->number_group_sizes->object), "System.Int32[]");

    // Indian English groups currency by three, then by twos.
    ASSERT_TRUE(CultureInfo::FromName(AsObject(culture), Text("hi-in")));
    CultureInfo::FillNumberFormat(AsObject(culture));
    // The last size repeats, so 1234567 is grouped as 12,34,567.
    EXPECT_EQ(IntsOf(format->currency_group_sizes), (std::vector<int32_t>{3, 2}));
}

TEST_F(CultureCallsTest, ListCulturesSelectsNeutralAndSpecificCultures)
{
    struct Case
    {
        bool neutral;
        bool specific;
        uint32_t length;
        const char* first;  // the first culture in the list
    };
    // The neutral list has 55 cultures and an empty first slot, which makes 56. With the 112
    // specific ones, the combined list has 168.
    for (const Case& c : {Case{true, false, 56, "ar"}, Case{false, true, 112, "ar-SA"}, Case{true, true, 168, "ar"},
                          Case{false, false, 0, nullptr}})
    {
        ManagedArrayHeader* list = CultureInfo::ListCultures(c.neutral, c.specific, true);
        // Asking for neither kind gives an empty array, not null.
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->max_length, c.length) << c.neutral << c.specific;
        EXPECT_EQ(ClassNameOf(&list->object), "System.Globalization.CultureInfo[]");
        auto** cultures = static_cast<CultureInfoObject**>(vm::ArrayFirstElement(list));
        // Slot 0 stays null whenever neutral cultures are asked for, so the cultures themselves
        // begin at 1.
        const uint32_t start = c.neutral ? 1 : 0;
        if (c.neutral)
        {
            EXPECT_EQ(cultures[0], nullptr);
        }
        // The empty list has no first culture, and reading one would go past the end of the array.
        if (c.first == nullptr)
            continue;
        EXPECT_EQ(Utf8(cultures[start]->texts[kCultureName]), c.first);
        for (uint32_t i = start; i < list->max_length; ++i)
        {
            ASSERT_NE(cultures[i], nullptr) << i;
            // An identifier below 256 is neutral, such as 9 for English, while 1033 is not. zh-CHT
            // is 0x7C04 and fails that test, so it is recognised by having no specific culture.
            const bool neutral = cultures[i]->culture_id < 256 || cultures[i]->specific_id == 0;
            // Each culture must be of a kind that was asked for.
            EXPECT_TRUE(neutral ? c.neutral : c.specific) << Utf8(cultures[i]->texts[kCultureName]);
        }
        if (c.neutral)
        {
            // Also holds for the combined list, which ends with a neutral culture. The specific
            // cultures are therefore not simply appended after the neutral ones.
            EXPECT_EQ(Utf8(cultures[list->max_length - 1]->texts[kCultureName]), "zh-CHT");
        }
    }
}

TEST_F(CultureCallsTest, RegionFromNameFillsIdentifierAndTexts)
{
    auto* region = New<RegionInfoObject>("RegionInfo");
    ASSERT_TRUE(Region::FromName(AsObject(region), Text("US")));
    std::vector<std::string> texts;
    for (ManagedStringHeader* text : region->texts)
        texts.push_back(Utf8(text));
    // Texts that the region does not fill are empty strings; a null would read as "<null>".
    EXPECT_EQ(texts, (std::vector<std::string>{"US", "", "", "United States", "", "USD", "US Dollar"}));
    EXPECT_EQ(region->region_id, 212);  // its place among the 230 codes
    ASSERT_TRUE(Region::FromName(AsObject(region), Text("AE")));
    // 0 is a real identifier, held by AE, so success has to be read from the return value and not
    // from region_id.
    EXPECT_EQ(region->region_id, 0);

    // The code must match exactly, in upper case and with two letters: "us" and "USA" are both
    // refused.
    for (const char* unknown : {"us", "USA", "", "XX"})
        EXPECT_FALSE(Region::FromName(AsObject(region), Text(unknown))) << unknown;
    EXPECT_EQ(region->region_id, 0);
    CorvanObject* raised = RaisedBy([&] { Region::FromName(AsObject(region), nullptr); });
    EXPECT_EQ(ClassNameOf(raised), "System.ArgumentNullException");
    EXPECT_EQ(vm::testing::ParameterNameOf(raised), "name");
}
} // namespace
} // namespace corvan::icalls
