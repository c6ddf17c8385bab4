// The culture and region tables as the build writes them: order, indexes, pool integrity and the values the class
// library's callers rely on by name.
#include "Libraries/libcorvan/icalls/mscorlib/System.Globalization/CultureTableSearch.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Globalization/CultureTables.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace corvan::icalls
{
namespace
{
using namespace mscorlib::System::Globalization;

std::string Text(TextOffset offset)
{
    return CulturePoolText(offset);
}

const CultureEntry& Culture(const char* name)
{
    for (const CultureEntry& entry : CultureTables::s_Cultures)
        if (Text(entry.texts[kCultureName]) == name)
            return entry;
    ADD_FAILURE() << "no culture " << name;
    return CultureTables::s_Cultures[0];
}

std::vector<std::string> Texts(const TextOffset* offsets, size_t count)
{
    std::vector<std::string> texts;
    for (size_t i = 0; i < count; ++i)
        texts.push_back(Text(offsets[i]));
    return texts;
}

std::vector<std::string> Words(const char* list)
{
    std::vector<std::string> words;
    std::istringstream stream(list);
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

TEST(CultureTablesTest, CulturesStandInTheirTableOrderSortedByIdentifier)
{
    const std::vector<std::string> expected = Words(
        "ar bg ca zh-CHS cs da de el en es fi fr he hu is it ja ko nl no pl pt ro ru hr sk sq sv th tr id uk be sl et "
        "lv lt fa vi hy eu mk af ka fo hi sw gu ta te kn mr gl kok ar-SA bg-BG ca-ES zh-TW cs-CZ da-DK de-DE el-GR "
        "en-US fi-FI fr-FR he-IL hu-HU is-IS it-IT ja-JP ko-KR nl-NL nb-NO pl-PL pt-BR ro-RO ru-RU hr-HR sk-SK sq-AL "
        "sv-SE th-TH tr-TR id-ID uk-UA be-BY sl-SI et-EE lv-LV lt-LT fa-IR vi-VN hy-AM eu-ES mk-MK af-ZA ka-GE fo-FO "
        "hi-IN sw-KE gu-IN ta-IN te-IN kn-IN mr-IN gl-ES kok-IN ar-IQ zh-CN de-CH en-GB es-MX fr-BE it-CH nl-BE nn-NO "
        "pt-PT sv-FI ar-EG zh-HK de-AT en-AU es-ES fr-CA ar-LY zh-SG de-LU en-CA es-GT fr-CH ar-DZ zh-MO en-NZ es-CR "
        "fr-LU ar-MA en-IE es-PA ar-TN en-ZA es-DO ar-OM es-VE ar-YE es-CO ar-SY es-PE ar-JO en-TT es-AR ar-LB en-ZW "
        "es-EC ar-KW en-PH es-CL ar-AE es-UY ar-BH es-PY ar-QA es-BO es-SV es-HN es-NI es-PR zh-CHT");
    ASSERT_EQ(expected.size(), CultureTables::kCultureCount);
    for (uint32_t i = 0; i < CultureTables::kCultureCount; ++i)
    {
        const CultureEntry& entry = CultureTables::s_Cultures[i];
        EXPECT_EQ(Text(entry.texts[kCultureName]), expected[i]) << i;
        EXPECT_EQ(entry.date_time_index, static_cast<int16_t>(i));
        EXPECT_EQ(entry.number_index, static_cast<int16_t>(i));
        if (i > 0)
        {
            EXPECT_LT(CultureTables::s_Cultures[i - 1].identifier, entry.identifier) << expected[i];
        }
        // The first 54 and the last are neutral: no region, the invariant culture as parent.
        const bool neutral = i < 54 || i == CultureTables::kCultureCount - 1;
        EXPECT_EQ(IsNeutralCulture(entry), neutral) << expected[i];
        EXPECT_EQ(entry.region_index < 0, neutral) << expected[i];
        EXPECT_EQ(entry.parent == 127, neutral) << expected[i];
        EXPECT_EQ(Text(entry.texts[kCultureRegionCode]).empty(), neutral) << expected[i];
        if (!neutral)
        {
            EXPECT_EQ(entry.specific, entry.identifier) << expected[i];
            EXPECT_EQ(RegionPoolText(CultureTables::s_Regions[entry.region_index].texts[kRegionIsoCode]),
                      Text(entry.texts[kCultureRegionCode]))
                << expected[i];
            EXPECT_NE(FindCultureByIdentifier(entry.parent), nullptr) << expected[i];
        }
    }
}

TEST(CultureTablesTest, NameIndexesAreSortedAndLeadToTheirEntries)
{
    for (uint32_t i = 0; i < CultureTables::kCultureCount; ++i)
    {
        const NameIndexEntry& name = CultureTables::s_CultureNames[i];
        if (i > 0)
        {
            EXPECT_LT(strcmp(Text(CultureTables::s_CultureNames[i - 1].name).c_str(), Text(name.name).c_str()), 0);
        }
        std::string lower = Text(CultureTables::s_Cultures[name.index].texts[kCultureName]);
        for (char& c : lower)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(Text(name.name), lower);
    }
    EXPECT_EQ(Text(CultureTables::s_CultureNames[0].name), "af");
    EXPECT_EQ(Text(CultureTables::s_CultureNames[1].name), "af-za");
    EXPECT_EQ(Text(CultureTables::s_CultureNames[2].name), "ar");
    EXPECT_EQ(Text(CultureTables::s_CultureNames[3].name), "ar-ae");

    for (uint32_t i = 0; i < CultureTables::kRegionCount; ++i)
    {
        const RegionEntry& region = CultureTables::s_Regions[i];
        EXPECT_EQ(region.reserved, 0u);
        EXPECT_EQ(region.identifier, static_cast<int16_t>(i));
        EXPECT_EQ(CultureTables::s_RegionNames[i].index, i);
        EXPECT_EQ(CultureTables::s_RegionNames[i].name, region.texts[kRegionIsoCode]);
        if (i > 0)
        {
            EXPECT_LT(strcmp(RegionPoolText(CultureTables::s_Regions[i - 1].texts[kRegionIsoCode]),
                             RegionPoolText(region.texts[kRegionIsoCode])),
                      0);
        }
        EXPECT_EQ(strlen(RegionPoolText(region.texts[kRegionIsoCode])), 2u);
        for (RegionText empty : {kRegionThreeLetterIsoName, kRegionThreeLetterWindowsName, kRegionCurrencySymbol})
            EXPECT_EQ(region.texts[empty], 0) << i;
    }
    EXPECT_STREQ(RegionPoolText(CultureTables::s_Regions[0].texts[kRegionIsoCode]), "AE");
    EXPECT_STREQ(RegionPoolText(CultureTables::s_Regions[CultureTables::kRegionCount - 1].texts[kRegionIsoCode]), "ZW");
}

// Every offset names a text inside its pool, and an offset list that ends early stays ended.
TEST(CultureTablesTest, OffsetsStayInsideTheirPools)
{
    ASSERT_GT(CultureTables::s_TextsSize, 1u);
    EXPECT_EQ(CultureTables::s_Texts[0], '\0');
    EXPECT_EQ(CultureTables::s_Texts[CultureTables::s_TextsSize - 1], '\0');
    EXPECT_EQ(CultureTables::s_RegionTexts[CultureTables::s_RegionTextsSize - 1], '\0');
    auto inPool = [](const TextOffset* offsets, size_t count, uint32_t size) {
        for (size_t i = 0; i < count; ++i)
            if (offsets[i] >= size)
                return false;
        return true;
    };
    auto endsOnce = [](const TextOffset* offsets, size_t count) {
        size_t i = 0;
        while (i < count && offsets[i] != 0)
            ++i;
        for (; i < count; ++i)
            if (offsets[i] != 0)
                return false;
        return true;
    };
    const uint32_t size = CultureTables::s_TextsSize;
    for (uint32_t i = 0; i < CultureTables::kCultureCount; ++i)
    {
        const CultureEntry& culture = CultureTables::s_Cultures[i];
        const DateTimeFormatEntry& dates = CultureTables::s_DateTimeFormats[i];
        const NumberFormatEntry& numbers = CultureTables::s_NumberFormats[i];
        EXPECT_TRUE(inPool(culture.texts, kCultureTextCount, size));
        EXPECT_TRUE(inPool(dates.texts, kDateTimeTextCount, size));
        EXPECT_TRUE(inPool(dates.day_names, DateTimeFormatEntry::kDayCount, size));
        EXPECT_TRUE(inPool(dates.month_names, DateTimeFormatEntry::kMonthCount, size));
        EXPECT_TRUE(inPool(&dates.date_separator, 1, size) && inPool(&dates.time_separator, 1, size));
        EXPECT_TRUE(inPool(numbers.texts, kNumberTextCount, size));
        for (const auto& [offsets, count] : {std::pair{dates.short_date_patterns, DateTimeFormatEntry::kShortDatePatternCapacity},
                                             std::pair{dates.long_date_patterns, DateTimeFormatEntry::kLongDatePatternCapacity},
                                             std::pair{dates.short_time_patterns, DateTimeFormatEntry::kShortTimePatternCapacity},
                                             std::pair{dates.long_time_patterns, DateTimeFormatEntry::kLongTimePatternCapacity}})
        {
            EXPECT_TRUE(inPool(offsets, count, size)) << i;
            EXPECT_TRUE(endsOnce(offsets, count)) << i;
            EXPECT_NE(offsets[0], 0) << i;
        }
        // Seven named days, twelve named months and an empty thirteenth.
        for (uint32_t day = 0; day < DateTimeFormatEntry::kDayCount; ++day)
            EXPECT_NE(dates.day_names[day], 0) << i;
        for (uint32_t month = 0; month < 12; ++month)
            EXPECT_NE(dates.month_names[month], 0) << i;
        EXPECT_EQ(dates.month_names[12], 0) << i;
        EXPECT_EQ(dates.abbreviated_month_names[12], 0) << i;
        EXPECT_LE(dates.first_day_of_week, 6);
        EXPECT_LE(dates.calendar_week_rule, 2);
    }
    for (const RegionEntry& region : CultureTables::s_Regions)
        EXPECT_TRUE(inPool(region.texts, kRegionTextCount, CultureTables::s_RegionTextsSize));
}

TEST(CultureTablesTest, UnitedStatesEnglish)
{
    const CultureEntry& entry = Culture("en-US");
    EXPECT_EQ(entry.identifier, 1033);
    EXPECT_EQ(entry.parent, 9);
    EXPECT_EQ(entry.specific, 1033);
    EXPECT_EQ(Texts(entry.texts, kCultureTextCount),
              (std::vector<std::string>{"en-US", "English (United States)", "English (United States)",
                                        "English (United States)", "English (United States)", "ENU", "eng", "en",
                                        "US"}));
    const RegionEntry& region = CultureTables::s_Regions[entry.region_index];
    EXPECT_STREQ(RegionPoolText(region.texts[kRegionIsoCode]), "US");
    EXPECT_STREQ(RegionPoolText(region.texts[kRegionEnglishName]), "United States");
    EXPECT_STREQ(RegionPoolText(region.texts[kRegionIsoCurrencySymbol]), "USD");
    EXPECT_STREQ(RegionPoolText(region.texts[kRegionCurrencyEnglishName]), "US Dollar");
    EXPECT_EQ(FindCultureByIdentifier(9)->specific, 1033);

    const DateTimeFormatEntry& dates = CultureTables::s_DateTimeFormats[entry.date_time_index];
    EXPECT_EQ(Texts(dates.texts, kDateTimeTextCount),
              (std::vector<std::string>{"dddd, MMMM dd, yyyy h:mm:ss tt", "dddd, MMMM dd, yyyy", "M/d/yyyy",
                                        "h:mm:ss tt", "h:mm tt", "MMMM, yyyy", "MMMM d", "AM", "PM"}));
    EXPECT_EQ(Texts(dates.day_names, 7),
              Words("Sunday Monday Tuesday Wednesday Thursday Friday Saturday"));
    EXPECT_EQ(Texts(dates.abbreviated_month_names, 12), Words("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec"));
    EXPECT_EQ(Text(dates.month_names[0]), "January");
    EXPECT_EQ(dates.first_day_of_week, 0);
    EXPECT_EQ(dates.calendar_week_rule, 0);
    EXPECT_EQ(Text(dates.date_separator), "/");
    EXPECT_EQ(Text(dates.time_separator), ":");
    EXPECT_EQ(Text(dates.short_date_patterns[0]), "M/d/yyyy");
    EXPECT_EQ(Text(dates.long_time_patterns[0]), "h:mm:ss tt");

    const NumberFormatEntry& numbers = CultureTables::s_NumberFormats[entry.number_index];
    EXPECT_EQ(Texts(numbers.texts, kNumberTextCount),
              (std::vector<std::string>{".", ",", ".", ",", ".", ",", "$", "%", "NaN", "\xE2\x80\xB0", "-Infinity",
                                        "Infinity", "-", "+"}));
    EXPECT_EQ(std::vector<int>(numbers.settings, numbers.settings + kNumberSettingCount),
              (std::vector<int>{0, 0, 0, 0, 1, 2, 2, 2}));
    for (const int32_t* sizes : {numbers.currency_group_sizes, numbers.number_group_sizes, numbers.percent_group_sizes})
        EXPECT_EQ(std::vector<int32_t>(sizes, sizes + NumberFormatEntry::kGroupSizeCapacity),
                  (std::vector<int32_t>{3, -1, -1, -1, -1}));
}

// Number symbols and patterns of cultures the values file once typed by hand: each is the build's ICU's own (its
// no-break spaces, its Arabic percent sign, its infinity sign and its negative currency form).
TEST(CultureTablesTest, NumberTextsOfRussianAndSaudiArabicAreTheLocaleDatas)
{
    struct TextCase
    {
        const char* culture;
        NumberText text;
        const char* expected;
    };
    const TextCase texts[] = {
        {"ru-RU", kNanSymbol, "\xD0\xBD\xD0\xB5\xC2\xA0\xD1\x87\xD0\xB8\xD1\x81\xD0\xBB\xD0\xBE"},
        {"ru-RU", kPositiveInfinitySymbol, "\xE2\x88\x9E"},
        {"ru-RU", kNegativeInfinitySymbol, "-\xE2\x88\x9E"},
        {"ar-SA", kNanSymbol, "\xD9\x84\xD9\x8A\xD8\xB3\xC2\xA0\xD8\xB1\xD9\x82\xD9\x85\xD9\x8B\xD8\xA7"},
        {"ar-SA", kPercentSymbol, "\xD9\xAA"},
    };
    for (const TextCase& c : texts)
    {
        const NumberFormatEntry& numbers = CultureTables::s_NumberFormats[Culture(c.culture).number_index];
        EXPECT_EQ(Text(numbers.texts[c.text]), c.expected) << c.culture << " text " << int(c.text);
    }
    // ICU's "\u200F#,##0.00 \u00A4;\u200F-#,##0.00 \u00A4": the symbol after the number in both forms.
    const NumberFormatEntry& saudi = CultureTables::s_NumberFormats[Culture("ar-SA").number_index];
    EXPECT_EQ(saudi.settings[kCurrencyPositivePattern], 3);  // "n $"
    EXPECT_EQ(saudi.settings[kCurrencyNegativePattern], 8);  // "-n $"
}

TEST(CultureTablesTest, ArabicCodePagesAndDataBlocks)
{
    const CultureEntry& saudi = Culture("ar-SA");
    EXPECT_EQ(std::vector<int32_t>(saudi.text_data, saudi.text_data + CultureEntry::kTextDataCount),
              (std::vector<int32_t>{1256, 20420, 10004, 720, ';'}));

    int arabic = 0;
    for (const CultureEntry& entry : CultureTables::s_Cultures)
    {
        const std::string name = Text(entry.texts[kCultureName]);
        uint8_t expected[CultureEntry::kDataBlockSize] = {};
        if (name == "ar-IQ")
        {
            const int32_t values[2] = {2, 1};
            memcpy(expected, values, sizeof(values));
        }
        else if (name == "ar" || name.rfind("ar-", 0) == 0)
        {
            expected[3] = 1;
        }
        arabic += name == "ar" || name.rfind("ar-", 0) == 0;
        EXPECT_EQ(memcmp(entry.data_block, expected, sizeof(expected)), 0) << name;
    }
    EXPECT_EQ(arabic, 17);
}

TEST(CultureTablesTest, ChineseScriptsHaveNoSpecificCulture)
{
    const CultureEntry& traditional = Culture("zh-CHT");
    EXPECT_EQ(traditional.identifier, 0x7C04);
    EXPECT_EQ(traditional.specific, 0);
    EXPECT_EQ(Texts(traditional.texts + kCultureDisplayName, 3),
              (std::vector<std::string>{"Chinese (Taiwan)", "Chinese", "Chinese"}));
    EXPECT_EQ(Culture("zh-CHS").specific, 0);
    EXPECT_EQ(Culture("zh-TW").parent, 0x7C04);
    EXPECT_EQ(Culture("zh-CN").parent, 4);
}

TEST(CultureTablesTest, SearchesFindEveryEntryAndNothingElse)
{
    for (const CultureEntry& entry : CultureTables::s_Cultures)
        EXPECT_EQ(FindCultureByIdentifier(entry.identifier), &entry);
    for (int32_t missing : {0, 127, 0x0400, 0x040A, 0x7FFF, -1})
        EXPECT_EQ(FindCultureByIdentifier(missing), nullptr) << missing;
    EXPECT_EQ(FindCultureByName("en-us"), &Culture("en-US"));
    EXPECT_EQ(FindCultureByName("kok"), &Culture("kok"));
    for (const char* missing : {"EN-US", "en_us", "en-u", "en-usa", "", "zz"})
        EXPECT_EQ(FindCultureByName(missing), nullptr) << missing;
    EXPECT_EQ(FindRegionByName("US"), &CultureTables::s_Regions[Culture("en-US").region_index]);
    EXPECT_EQ(FindRegionByName("us"), nullptr);
    EXPECT_EQ(FindRegionByName(""), nullptr);
}
} // namespace
} // namespace corvan::icalls
