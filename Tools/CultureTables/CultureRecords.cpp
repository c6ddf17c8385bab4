/*
 * Derives one culture record per listed culture from locale data, with lines of a values file able
 * to replace single fields. After the lists are checked, each culture gets a view of the value
 * lines that apply to it, and the builders ask that view for each field, passing the locale's
 * value as the fallback. Each lookup marks its line in a vector shared by all cultures, so lines
 * nobody asked for can be reported at the end. Problems are collected in the diagnostics and
 * building goes on where it can, so one run shows many errors.
 */
#include "Tools/CultureTables/CultureRecords.h"

#include "Tools/CultureTables/DatePatterns.h"
#include "Tools/CultureTables/LocaleNumberData.h"
#include "Tools/CultureTables/NumberPatterns.h"
#include "Tools/CultureTables/TextUtilities.h"

#include <algorithm>
#include <map>
#include <set>

namespace culturetables
{
namespace
{
using Kind = PatternToken::Kind;

// The value lines that apply to one culture, the last line of a key winning; every line read is marked used.
class CultureValues
{
public:
    // Keeps references to the value lines and to the flags, so both must outlive this object, and
    // the flags need one entry per line.
    CultureValues(const std::string& culture, const std::vector<ValueSource>& values, std::vector<bool>* used,
                  metagen::Diagnostics* diagnostics)
        : m_Culture(culture), m_Values(values), m_Used(used), m_Diagnostics(diagnostics)
    {
        // A later line overwrites the index of an earlier one with the same key. The earlier line
        // is then not marked for this culture, but it can still be marked by another culture it
        // applies to.
        for (size_t i = 0; i < values.size(); ++i)
            if (ValueAppliesTo(values[i], culture))
                m_Lines[values[i].key] = i;
    }

    // A value line wins even if its text comes out empty; the derived text is used only when there
    // is no line.
    std::string Text(const std::string& key, const std::string& derived)
    {
        const ValueSource* value = Find(key);
        return value != nullptr ? ValueText(value->value) : derived;
    }

    // The length limits hold for the derived list as well as for a given one. A wrong length is
    // reported but the list is returned as it is, so callers must cope with too few or too many
    // items.
    std::vector<std::string> List(const std::string& key, std::vector<std::string> derived, size_t minimum,
                                  size_t maximum)
    {
        if (const ValueSource* value = Find(key))
            derived = ValueItems(value->value);
        if (derived.size() < minimum || derived.size() > maximum)
            Error(key, "needs " + std::to_string(minimum) + " to " + std::to_string(maximum) + " items, has " +
                           std::to_string(derived.size()));
        return derived;
    }

    // The range check covers the derived number too. After an error the value is still returned,
    // and the failure shows only in the diagnostics.
    int32_t Integer(const std::string& key, int32_t derived, int32_t minimum, int32_t maximum)
    {
        if (const ValueSource* value = Find(key))
        {
            long parsed = 0;
            if (!ParseInteger(ValueText(value->value), 10, &parsed))
                Error(key, "is not a number: '" + value->value + "'");
            derived = static_cast<int32_t>(parsed);
        }
        if (derived < minimum || derived > maximum)
            Error(key, std::to_string(derived) + " lies outside " + std::to_string(minimum) + ".." +
                           std::to_string(maximum));
        return derived;
    }

    // A given line replaces the whole list, it does not extend it: "3 2" yields {3, 2}. A blank
    // line yields an empty list, which BuildNumber reports. Derived sizes are not checked for the
    // range 0 to 9 here.
    std::vector<int32_t> Integers(const std::string& key, std::vector<int32_t> derived)
    {
        if (const ValueSource* value = Find(key))
        {
            derived.clear();
            for (const std::string& item : SplitWords(ValueText(value->value)))
            {
                long parsed = 0;
                if (!ParseInteger(item, 10, &parsed) || parsed < 0 || parsed > 9)
                    Error(key, "needs digits 0 to 9 separated by blanks: '" + value->value + "'");
                derived.push_back(static_cast<int32_t>(parsed));
            }
        }
        return derived;
    }

    // Overwrites the front of the array only. Bytes past the given items keep their contents, and
    // without a line nothing changes: "1f 00" sets the first two bytes and leaves the rest.
    void Bytes(const std::string& key, uint8_t* bytes, size_t capacity)
    {
        const ValueSource* value = Find(key);
        if (value == nullptr)
            return;
        const std::vector<std::string> items = SplitWords(ValueText(value->value));
        if (items.size() > capacity)
            Error(key, "has more than " + std::to_string(capacity) + " bytes");
        for (size_t i = 0; i < items.size() && i < capacity; ++i)
        {
            long parsed = 0;
            if (!ParseInteger(items[i], 16, &parsed) || parsed < 0 || parsed > 255)
                Error(key, "needs hexadecimal bytes: '" + value->value + "'");
            bytes[i] = static_cast<uint8_t>(parsed);
        }
    }

    // Whether a value line gives the key (and so takes the place of what the locale data give).
    bool Has(const std::string& key) const { return m_Lines.count(key) != 0; }

    void Error(const std::string& key, const std::string& what)
    {
        m_Diagnostics->Error(m_Culture, key + " " + what);
    }

private:
    // The only place that marks a line as used. A key that no builder looks up is therefore
    // reported at the end as unknown, and a new setting has to be read through here to be
    // accepted.
    const ValueSource* Find(const std::string& key)
    {
        auto found = m_Lines.find(key);
        if (found == m_Lines.end())
            return nullptr;
        (*m_Used)[found->second] = true;
        return &m_Values[found->second];
    }

    std::string m_Culture;
    const std::vector<ValueSource>& m_Values;
    // Parallel to m_Values and shared by the views of all cultures, so a mark set for one culture
    // counts for the whole run.
    std::vector<bool>* m_Used;
    metagen::Diagnostics* m_Diagnostics;
    // From key to index in m_Values, holding just the lines that apply to this culture.
    std::map<std::string, size_t> m_Lines;
};

// 0 = Sunday for a date written yyyymmdd (proleptic Gregorian).
int32_t WeekdayOf(long date)
{
    int64_t year = date / 10000;
    const int64_t month = date / 100 % 100;
    const int64_t day = date % 100;
    // January and February count as the end of the previous year. The years then begin in March
    // and a leap day falls on the last day, where it shifts no month.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // With months counted from March as 0, the fraction gives the days before each month: 0, 31,
    // 61, 92 and so on. For November 30 that is 245 + 30 - 1 = 274.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const int64_t days = era * 146097 + dayOfEra - 719468;  // days since 1970-01-01, a Thursday
    // The remainder can be negative for dates before 1970, which adding 7 corrects; adding 4 makes
    // Thursday 4 and Sunday 0. 19971130 is day 10195, with remainder 3, and (3 + 7 + 4) % 7 = 0, a
    // Sunday.
    return static_cast<int32_t>(((days % 7) + 7 + 4) % 7);
}

// The `week` keyword's start date names the weekday the day lists begin with; `first_weekday` counts from it.
int32_t FirstDayOfWeek(const LocaleCategory& time)
{
    long start = 19971130;  // a Sunday, the default
    auto week = time.find("week");
    long parsed = 0;
    // A missing or unreadable start date leaves the default Sunday in place.
    if (week != time.end() && week->second.size() >= 2 && ParseInteger(week->second[1], 10, &parsed))
        start = parsed;
    const int32_t first = FirstInteger(time, "first_weekday", 1);
    // `first_weekday` counts from 1, hence the subtraction. The Sunday default with 2 gives 0 + 2
    // - 1 = 1, Monday; a start of 19971201, a Monday, with 1 gives 1 as well.
    return ((WeekdayOf(start) + first - 1) % 7 + 7) % 7;
}

// The days the first week of the year needs: 1 makes any week the first, 4 the first four-day week, 7 the first
// full week.
int32_t CalendarWeekRule(const LocaleCategory& time)
{
    auto week = time.find("week");
    long minimum = 1;
    long parsed = 0;
    if (week != time.end() && week->second.size() >= 3 && ParseInteger(week->second[2], 10, &parsed))
        minimum = parsed;
    // The class library's numbers do not rise with the minimum: 0 is the first day, 1 the first
    // full week and 2 the first four-day week. Minimums of 1 to 3 give 0, 4 to 6 give 2, and 7 or
    // more give 1.
    return minimum >= 7 ? 1 : minimum >= 4 ? 2 : 0;
}

// Falls back to the second keyword when the first is absent or has no values. With neither present
// the list is empty, which the length check in List then reports. Callers without an alternative
// pass the same keyword twice.
std::vector<std::string> Names(const LocaleCategory& time, const char* preferred, const char* keyword)
{
    auto found = time.find(preferred);
    if (found == time.end() || found->second.empty())
        found = time.find(keyword);
    std::vector<std::string> names;
    if (found != time.end())
        for (const std::string& name : found->second)
            names.push_back(Trimmed(name));  // some lists pad the names to one width
    return names;
}

// The order of the assignments matters, because later patterns are composed from earlier ones
// after their overrides. False means that one of the five main patterns is empty; the caller
// reports it.
bool BuildDateTime(const LocaleCategory& time, CultureValues* values, DateTimeRecord* record)
{
    const StrftimeFormats formats{FirstValue(time, "d_t_fmt"), FirstValue(time, "d_fmt"), FirstValue(time, "t_fmt"),
                                  FirstValue(time, "t_fmt_ampm")};
    const std::vector<PatternToken> shortDate = ConvertStrftime(formats.date, formats);
    const std::vector<PatternToken> longTime = ConvertStrftime(formats.time, formats);
    const std::vector<PatternToken> dateTime = ConvertStrftime(formats.dateTime, formats);

    record->shortDatePattern = values->Text("short-date-pattern", PatternText(shortDate));
    std::string longDate = PatternText(LongDateTokens(dateTime));
    // Where no long date can be derived, the short pattern stands in, including any override it
    // received.
    record->longDatePattern = values->Text("long-date-pattern", longDate.empty() ? record->shortDatePattern : longDate);
    record->longTimePattern = values->Text("long-time-pattern", PatternText(longTime));
    record->shortTimePattern = values->Text("short-time-pattern", PatternText(WithoutSeconds(longTime)));
    // Composed from the final long patterns, so a value line for either of them changes this one
    // too unless it has a line of its own.
    record->fullDateTimePattern =
        values->Text("full-date-time-pattern", record->longDatePattern + " " + record->longTimePattern);
    // Field order is read from the locale's own short date. Overriding "short-date-pattern" does
    // not change the order in the two patterns below.
    const bool yearFirst = FieldPrecedes(shortDate, 'y', 'M');
    const bool dayFirst = FieldPrecedes(shortDate, 'd', 'M');
    record->yearMonthPattern = values->Text("year-month-pattern", yearFirst ? "yyyy MMMM" : "MMMM yyyy");
    record->monthDayPattern = values->Text("month-day-pattern", dayFirst ? "d MMMM" : "MMMM d");

    // Both designators are taken or neither: a list of any other length gives empty ones.
    const std::vector<std::string> amPm = Names(time, "am_pm", "am_pm");
    record->amDesignator = values->Text("am-designator", amPm.size() == 2 ? amPm[0] : "");
    record->pmDesignator = values->Text("pm-designator", amPm.size() == 2 ? amPm[1] : "");

    record->dayNames = values->List("day-names", Names(time, "day", "day"), kDayCount, kDayCount);
    record->abbreviatedDayNames = values->List("abbreviated-day-names", Names(time, "abday", "abday"), kDayCount,
                                               kDayCount);
    // Month names in the nominative case (the alternative list, where a locale has one) stand on their own.
    record->monthNames = values->List("month-names", Names(time, "alt_mon", "mon"), 12, 12);
    record->abbreviatedMonthNames =
        values->List("abbreviated-month-names", Names(time, "ab_alt_mon", "abmon"), 12, 12);
    // The lists are checked for twelve names and then brought to the record's fixed length, with
    // empty names for added entries. This also settles the size after a length error.
    record->monthNames.resize(kMonthCount);
    record->abbreviatedMonthNames.resize(kMonthCount);

    record->firstDayOfWeek = values->Integer("first-day-of-week", FirstDayOfWeek(time), 0, 6);
    record->calendarWeekRule = values->Integer("calendar-week-rule", CalendarWeekRule(time), 0, 2);
    record->dateSeparator =
        values->Text("date-separator", SeparatorBetweenFields(shortDate, Kind::Date, {"/", "-", "."}, "/"));
    record->timeSeparator =
        values->Text("time-separator", SeparatorBetweenFields(longTime, Kind::Time, {":", "."}, ":"));

    // Without a value line each of these lists holds just the pattern chosen above, overrides
    // included.
    record->shortDatePatterns =
        values->List("short-date-patterns", {record->shortDatePattern}, 1, kShortDatePatternCapacity);
    record->longDatePatterns =
        values->List("long-date-patterns", {record->longDatePattern}, 1, kLongDatePatternCapacity);
    record->shortTimePatterns =
        values->List("short-time-patterns", {record->shortTimePattern}, 1, kShortTimePatternCapacity);
    record->longTimePatterns =
        values->List("long-time-patterns", {record->longTimePattern}, 1, kLongTimePatternCapacity);

    for (const std::string* pattern : {&record->fullDateTimePattern, &record->longDatePattern,
                                       &record->shortDatePattern, &record->longTimePattern, &record->shortTimePattern})
        if (pattern->empty())
            return false;
    return true;
}

// Directional marks the locale data puts around the signs of right-to-left locales for its own shaping: the class
// library matches signs as plain text, so "\u200E-" would refuse "-5".
std::string WithoutDirectionalMarks(std::string text)
{
    // Each mark takes three bytes in UTF-8, hence the erased length. The bytes E2 80 8E 2D become
    // 2D, a plain "-".
    for (const char* mark : {"\xE2\x80\x8E", "\xE2\x80\x8F"})  // U+200E, U+200F
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
            text.erase(at, 3);
    return text;
}

// A pattern setting: the values file's number, else the class library's index of the shape the locale's pattern has
// (an error naming the pattern for a shape without one).
int32_t PatternSetting(CultureValues* values, const std::string& key, int32_t (*index)(const std::string&),
                       const std::string& shape, const std::string& pattern, int32_t maximum)
{
    int32_t found = index(shape);
    // A negative index means the shape is unknown. That is an error only if no value line gives
    // the number; the 0 passed below is then replaced by that line. Has does not mark the line,
    // the call to Integer does.
    if (found < 0 && !values->Has(key))
        values->Error(key, "has no form for the shape '" + shape + "' of the locale's pattern '" + pattern + "'");
    return values->Integer(key, found < 0 ? 0 : found, 0, maximum);
}

// Returns nothing: each problem goes to the diagnostics and the record is filled in regardless.
// The signs must be set before the infinity symbols, which use the final negative sign.
void BuildNumber(const LocaleNumberData& data, CultureValues* values, NumberRecord* record)
{
    NumberPattern decimal;
    NumberPattern percent;
    NumberPattern currency;
    for (auto [text, pattern] : {std::pair{&data.decimalPattern, &decimal}, std::pair{&data.percentPattern, &percent},
                                 std::pair{&data.currencyPattern, &currency}})
    {
        std::string error;
        if (!ParseNumberPattern(*text, pattern, &error))
            values->Error("number-patterns", error);
    }

    record->decimalSeparator = values->Text("decimal-separator", data.decimalSeparator);
    record->groupSeparator = values->Text("group-separator", data.groupSeparator);
    record->currencySymbol = values->Text("currency-symbol", data.currencySymbol);
    record->percentSymbol = values->Text("percent-symbol", data.percentSymbol);
    record->nanSymbol = values->Text("nan-symbol", data.nanSymbol);
    record->perMilleSymbol = values->Text("per-mille-symbol", data.perMilleSymbol);
    // Only the locale's signs are stripped. A sign from a value line is taken as written.
    record->negativeSign = values->Text("negative-sign", WithoutDirectionalMarks(data.minusSign));
    record->positiveSign = values->Text("positive-sign", WithoutDirectionalMarks(data.plusSign));
    // The locale data's infinity is a sign; the class library writes a word unless the values file names the
    // culture's infinity "sign": then the locale data's sign, after the culture's minus sign for the negative one.
    const std::string infinity = values->Text("infinity", "word");
    if (infinity != "word" && infinity != "sign")
        values->Error("infinity", "is 'word' or 'sign', not '" + infinity + "'");
    const bool sign = infinity == "sign";
    record->negativeInfinitySymbol =
        values->Text("negative-infinity-symbol", sign ? record->negativeSign + data.infinitySymbol : "-Infinity");
    record->positiveInfinitySymbol =
        values->Text("positive-infinity-symbol", sign ? data.infinitySymbol : "Infinity");
    // Checked after the overrides, so a value line can supply a separator the locale leaves empty,
    // and a line that empties one is caught as well.
    for (const std::string* text : {&record->decimalSeparator, &record->groupSeparator, &record->negativeSign,
                                    &record->positiveSign})
        if (text->empty())
            values->Error("number-symbols", "leave a separator or sign empty");

    // The last argument is the highest pattern number the setting accepts, and it differs between
    // the settings. Each error names the locale pattern the shape was parsed from.
    record->currencyNegativePattern = PatternSetting(values, "currency-negative-pattern", CurrencyNegativePatternIndex,
                                                     currency.negative, data.currencyPattern, 15);
    record->currencyPositivePattern = PatternSetting(values, "currency-positive-pattern", CurrencyPositivePatternIndex,
                                                     currency.positive, data.currencyPattern, 3);
    record->percentNegativePattern = PatternSetting(values, "percent-negative-pattern", PercentNegativePatternIndex,
                                                    percent.negative, data.percentPattern, 11);
    record->percentPositivePattern = PatternSetting(values, "percent-positive-pattern", PercentPositivePatternIndex,
                                                    percent.positive, data.percentPattern, 3);
    record->numberNegativePattern = PatternSetting(values, "number-negative-pattern", NumberNegativePatternIndex,
                                                   decimal.negative, data.decimalPattern, 4);
    // The locale's decimal pattern shows up to three optional digits; the class library's "N" shows two.
    record->currencyDecimalDigits = values->Integer("currency-decimal-digits", currency.maximumFractionDigits, 0, 9);
    record->numberDecimalDigits = values->Integer("number-decimal-digits", 2, 0, 9);
    record->percentDecimalDigits = values->Integer("percent-decimal-digits", 2, 0, 9);

    // Sizes count from the decimal separator outwards and the last one repeats: {3} writes
    // 1,234,567 and {3, 2} writes 12,34,567.
    record->currencyGroupSizes = values->Integers("currency-group-sizes", currency.groupSizes);
    record->numberGroupSizes = values->Integers("number-group-sizes", decimal.groupSizes);
    record->percentGroupSizes = values->Integers("percent-group-sizes", percent.groupSizes);
    for (const std::vector<int32_t>* sizes :
         {&record->currencyGroupSizes, &record->numberGroupSizes, &record->percentGroupSizes})
        if (sizes->empty() || sizes->size() > kGroupSizeCapacity)
            values->Error("group-sizes", "need 1 to " + std::to_string(kGroupSizeCapacity) + " sizes");
}

bool CheckLists(const std::vector<CultureSource>& cultures, const std::vector<RegionSource>& regions,
                metagen::Diagnostics* diagnostics)
{
    // Comparing the count before and after makes the result depend on these checks alone, whatever
    // errors were already recorded.
    const size_t before = diagnostics->Errors().size();
    // Equal neighbours are refused too, so a list that passes has no duplicates. An empty list or
    // a single entry passes.
    for (size_t i = 1; i < cultures.size(); ++i)
        if (cultures[i].identifier <= cultures[i - 1].identifier)
            diagnostics->Error(cultures[i].where, "identifiers must rise through the list");
    for (size_t i = 1; i < regions.size(); ++i)
        if (regions[i].code <= regions[i - 1].code)
            diagnostics->Error("region " + regions[i].code, "codes must rise through the list");
    std::set<int32_t> identifiers;
    for (const CultureSource& culture : cultures)
        identifiers.insert(culture.identifier);
    for (const CultureSource& culture : cultures)
    {
        // The invariant culture may be a parent without being listed. For the specific culture, 0
        // stands for none and needs no entry.
        if (culture.parent != kInvariantCultureId && identifiers.count(culture.parent) == 0)
            diagnostics->Error(culture.where, "the parent is not in the list");
        if (culture.specific != 0 && identifiers.count(culture.specific) == 0)
            diagnostics->Error(culture.where, "the specific culture is not in the list");
    }
    return diagnostics->Errors().size() == before;
}

// Points into the given vector, so it is valid only while that is unchanged; null when no culture
// has the identifier.
const CultureSource* SourceById(const std::vector<CultureSource>& cultures, int32_t identifier)
{
    for (const CultureSource& culture : cultures)
        if (culture.identifier == identifier)
            return &culture;
    return nullptr;
}

// False means an essential part is missing, and the caller then drops the record. Problems in
// single settings are reported without stopping. The steps build on each other: neutrality decides
// whether a region is looked up, and the region supplies part of the English name.
bool BuildRecord(const CultureSource& source, const std::vector<CultureSource>& cultures,
                 const std::vector<RegionSource>& regions, LocaleDefinitions* locales, CultureValues* values,
                 CultureRecord* record, metagen::Diagnostics* diagnostics)
{
    record->source = source;
    // An identifier of 0x0009 is neutral whatever else it carries; 0x0409 is neutral only if it
    // names no specific culture.
    record->neutral = source.identifier < 0x100 || source.specific == 0;
    const size_t dash = source.name.find('-');
    // "pt-BR" gives "pt" here and "BR" as the region below. A name without a dash is taken whole.
    record->iso6391 = source.name.substr(0, dash);
    if (!record->neutral)
    {
        record->regionCode = AsciiUpper(source.name.substr(dash + 1));
        for (size_t i = 0; i < regions.size(); ++i)
            if (regions[i].code == record->regionCode)
                record->regionIndex = static_cast<int32_t>(i);
        // Relies on the index being negative in a fresh record, so a region that was not found can
        // be told from index 0.
        if (record->regionIndex < 0)
        {
            diagnostics->Error(source.where, "the region " + record->regionCode + " is not in the region list");
            return false;
        }
    }

    std::string englishName = source.englishName;
    if (englishName.empty())
    {
        const CultureSource* parent = SourceById(cultures, source.parent);
        if (record->neutral || parent == nullptr || parent->englishName.empty())
        {
            diagnostics->Error(source.where, "needs an English name");
            return false;
        }
        // The region index is valid here, because neutral cultures have already returned. A parent
        // named "English" and the region "United States" give "English (United States)".
        englishName = parent->englishName + " (" + regions[static_cast<size_t>(record->regionIndex)].englishName + ")";
    }
    // One name stands for all three.
    const std::vector<std::string> english = values->List("english-names", {englishName}, 1, 3);
    // Missing names repeat the first one: {"A", "B"} becomes A, B, A. An empty list, already
    // reported by List, falls back to the derived name.
    for (size_t i = 0; i < record->englishNames.size(); ++i)
        record->englishNames[i] = i < english.size() ? english[i] : english.empty() ? englishName : english[0];

    // Both categories are requested before either is tested, so problems with both can come up in
    // one run.
    const LocaleCategory* address = locales->Category(source.locale, "LC_ADDRESS", diagnostics);
    const LocaleCategory* time = locales->Category(source.locale, "LC_TIME", diagnostics);
    if (address == nullptr || time == nullptr)
        return false;
    LocaleNumberData numbers;
    std::string numbersError;
    if (!ReadLocaleNumberData(source.locale, &numbers, &numbersError))
    {
        diagnostics->Error(source.where, numbersError);
        return false;
    }

    const std::string language = FirstValue(*address, "lang_name");
    const std::string country = FirstValue(*address, "country_name");
    std::string nativeName = language;
    if (!record->neutral && !country.empty())
        nativeName += " (" + country + ")";
    record->nativeName = values->Text("native-name", nativeName);
    // The terminological code is preferred over the library code, as for German "deu" over "ger".
    // The length test below also catches a locale that gives neither.
    record->iso6392 = values->Text("iso-639-2", FirstValue(*address, "lang_term", FirstValue(*address, "lang_lib")));
    if (record->nativeName.empty() || record->iso6392.size() != 3)
    {
        diagnostics->Error(source.where, "the locale " + source.locale + " gives no native name or ISO 639-2 code");
        return false;
    }
    // No locale data feed this block: without a value line it keeps what the fresh record holds.
    values->Bytes("data-block", record->dataBlock.data(), record->dataBlock.size());
    // Only the first byte is kept, and the cast keeps a byte of 0x80 or more from turning
    // negative.
    record->listSeparator = static_cast<unsigned char>(source.listSeparator[0]);

    if (!BuildDateTime(*time, values, &record->dateTime))
    {
        diagnostics->Error(source.where, "the locale " + source.locale + " leaves a date or time pattern empty");
        return false;
    }
    BuildNumber(numbers, values, &record->number);
    return true;
}
} // namespace

// Returns true only if the diagnostics hold no errors at all, including those recorded before the
// call. If the lists are refused, the caller's records are left untouched; after later errors they
// hold the cultures that could be built.
bool BuildCultureRecords(const std::vector<CultureSource>& cultures, const std::vector<RegionSource>& regions,
                         const std::vector<ValueSource>& values, LocaleDefinitions* locales,
                         std::vector<CultureRecord>* records, metagen::Diagnostics* diagnostics)
{
    if (!CheckLists(cultures, regions, diagnostics))
        return false;
    // One flag per value line, created outside the loop because a line may apply to several
    // cultures and needs to be used by just one.
    std::vector<bool> used(values.size(), false);
    records->clear();
    for (const CultureSource& source : cultures)
    {
        CultureValues cultureValues(source.name, values, &used, diagnostics);
        CultureRecord record;
        // A culture that fails is skipped and the others are still built, so their errors appear
        // in the same run.
        if (BuildRecord(source, cultures, regions, locales, &cultureValues, &record, diagnostics))
            records->push_back(std::move(record));
    }
    // This has to wait until all cultures are done. A culture that failed early never asked for
    // its remaining keys, so its lines can be listed here as a consequence of the first error.
    for (size_t i = 0; i < values.size(); ++i)
        if (!used[i])
            diagnostics->Error(values[i].where, "applies to no culture, names an unknown key or is overridden");
    return !diagnostics->HasErrors();
}
} // namespace culturetables
