#include "Tools/CultureTables/CultureTablesWriter.h"

#include "Tools/CultureTables/TextPool.h"
#include "Tools/CultureTables/TextUtilities.h"
#include "Tools/UnicodeTables/GeneratedSource.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace culturetables
{
namespace
{
using unicodetables::AppendArrayDefinition;
using unicodetables::DecimalText;

constexpr const char* kHeader = "Libraries/libcorvan/icalls/mscorlib/System.Globalization/CultureTables.h";
constexpr const char* kNamespace = "corvan::icalls::mscorlib::System::Globalization";

std::string Braced(const std::vector<std::string>& values)
{
    std::string text = "{";
    for (size_t i = 0; i < values.size(); ++i)
        text += (i == 0 ? "" : ", ") + values[i];
    return text + "}";
}

// Offsets of `texts`, padded with 0 to `capacity`.
std::vector<std::string> Offsets(TextPool* pool, const std::vector<std::string>& texts, size_t capacity,
                                 metagen::Diagnostics* diagnostics)
{
    std::vector<std::string> offsets;
    for (const std::string& text : texts)
        offsets.push_back(DecimalText(pool->Add(text, diagnostics)));
    offsets.resize(std::max(capacity, offsets.size()), "0");
    return offsets;
}

template <typename Integer>
std::vector<std::string> Numbers(const std::vector<Integer>& values, size_t capacity, Integer padding)
{
    std::vector<std::string> texts;
    for (Integer value : values)
        texts.push_back(DecimalText(value));
    texts.resize(std::max(capacity, texts.size()), DecimalText(padding));
    return texts;
}

std::string CultureEntryText(const CultureRecord& culture, int32_t index, TextPool* pool,
                             metagen::Diagnostics* diagnostics)
{
    const CultureSource& source = culture.source;
    const std::vector<std::string> texts{source.name,         culture.englishNames[0], culture.englishNames[1],
                                         culture.englishNames[2], culture.nativeName,  source.windowsName,
                                         culture.iso6392,     culture.iso6391,         culture.regionCode};
    const std::vector<uint8_t> block(culture.dataBlock.begin(), culture.dataBlock.end());
    std::vector<int32_t> textData(source.codePages.begin(), source.codePages.end());
    textData.push_back(culture.listSeparator);
    return Braced({DecimalText(source.identifier), DecimalText(source.parent), DecimalText(source.specific),
                   DecimalText(culture.regionIndex), Braced(Offsets(pool, texts, texts.size(), diagnostics)),
                   Braced(Numbers<uint8_t>(block, block.size(), 0)), DecimalText(index), DecimalText(index),
                   Braced(Numbers<int32_t>(textData, textData.size(), 0))});
}

std::string DateTimeEntryText(const DateTimeRecord& format, TextPool* pool, metagen::Diagnostics* diagnostics)
{
    const std::vector<std::string> texts{format.fullDateTimePattern, format.longDatePattern, format.shortDatePattern,
                                         format.longTimePattern,     format.shortTimePattern, format.yearMonthPattern,
                                         format.monthDayPattern,     format.amDesignator,     format.pmDesignator};
    return Braced({Braced(Offsets(pool, texts, texts.size(), diagnostics)),
                   Braced(Offsets(pool, format.dayNames, kDayCount, diagnostics)),
                   Braced(Offsets(pool, format.abbreviatedDayNames, kDayCount, diagnostics)),
                   Braced(Offsets(pool, format.monthNames, kMonthCount, diagnostics)),
                   Braced(Offsets(pool, format.abbreviatedMonthNames, kMonthCount, diagnostics)),
                   DecimalText(format.firstDayOfWeek), DecimalText(format.calendarWeekRule),
                   DecimalText(pool->Add(format.dateSeparator, diagnostics)),
                   DecimalText(pool->Add(format.timeSeparator, diagnostics)),
                   Braced(Offsets(pool, format.shortDatePatterns, kShortDatePatternCapacity, diagnostics)),
                   Braced(Offsets(pool, format.longDatePatterns, kLongDatePatternCapacity, diagnostics)),
                   Braced(Offsets(pool, format.shortTimePatterns, kShortTimePatternCapacity, diagnostics)),
                   Braced(Offsets(pool, format.longTimePatterns, kLongTimePatternCapacity, diagnostics))});
}

std::string NumberEntryText(const NumberRecord& format, TextPool* pool, metagen::Diagnostics* diagnostics)
{
    const std::vector<std::string> texts{
        format.decimalSeparator,       format.groupSeparator,         format.decimalSeparator,
        format.groupSeparator,         format.decimalSeparator,       format.groupSeparator,
        format.currencySymbol,         format.percentSymbol,          format.nanSymbol,
        format.perMilleSymbol,         format.negativeInfinitySymbol, format.positiveInfinitySymbol,
        format.negativeSign,           format.positiveSign};
    const std::vector<int32_t> settings{format.currencyNegativePattern, format.currencyPositivePattern,
                                        format.percentNegativePattern,  format.percentPositivePattern,
                                        format.numberNegativePattern,   format.currencyDecimalDigits,
                                        format.numberDecimalDigits,     format.percentDecimalDigits};
    return Braced({Braced(Offsets(pool, texts, texts.size(), diagnostics)),
                   Braced(Numbers<int32_t>(settings, settings.size(), 0)),
                   Braced(Numbers<int32_t>(format.currencyGroupSizes, kGroupSizeCapacity, -1)),
                   Braced(Numbers<int32_t>(format.numberGroupSizes, kGroupSizeCapacity, -1)),
                   Braced(Numbers<int32_t>(format.percentGroupSizes, kGroupSizeCapacity, -1))});
}

// Byte-order sorted {name offset, index} pairs.
std::vector<std::string> NameIndex(std::vector<std::pair<std::string, size_t>> names, TextPool* pool,
                                   metagen::Diagnostics* diagnostics)
{
    std::sort(names.begin(), names.end());
    std::vector<std::string> entries;
    for (const auto& [name, index] : names)
        entries.push_back(Braced({DecimalText(pool->Add(name, diagnostics)), DecimalText(static_cast<int64_t>(index))}));
    return entries;
}

// One string literal per text, each ending in an explicit NUL; bytes outside printable ASCII as three-digit octal
// escapes, which never run into the next character.
void AppendPoolDefinition(std::string* text, const std::string& name, const std::string& sizeName,
                          const std::string& bytes)
{
    text->append("const char " + name + "[] =");
    std::string literal;
    for (char byte : bytes)
    {
        const auto value = static_cast<unsigned char>(byte);
        if (value == 0)
        {
            text->append("\n    \"" + literal + "\\0\"");
            literal.clear();
        }
        else if (value == '"' || value == '\\')
        {
            literal += '\\';
            literal += byte;
        }
        else if (value >= 0x20 && value < 0x7F)
        {
            literal += byte;
        }
        else
        {
            char escape[8];
            snprintf(escape, sizeof(escape), "\\%03o", value);
            literal += escape;
        }
    }
    text->append(";\nconst uint32_t " + sizeName + " = sizeof(" + name + ") - 1;\n\n");
}
} // namespace

std::string CultureTablesSource(const std::vector<CultureRecord>& cultures, const std::vector<RegionSource>& regions,
                                metagen::Diagnostics* diagnostics)
{
    TextPool pool("culture texts");
    std::vector<std::string> cultureEntries;
    std::vector<std::string> dateTimeEntries;
    std::vector<std::string> numberEntries;
    std::vector<std::pair<std::string, size_t>> cultureNames;
    for (size_t i = 0; i < cultures.size(); ++i)
    {
        cultureEntries.push_back(CultureEntryText(cultures[i], static_cast<int32_t>(i), &pool, diagnostics));
        dateTimeEntries.push_back(DateTimeEntryText(cultures[i].dateTime, &pool, diagnostics));
        numberEntries.push_back(NumberEntryText(cultures[i].number, &pool, diagnostics));
        cultureNames.emplace_back(AsciiLower(cultures[i].source.name), i);
    }
    const std::vector<std::string> cultureIndex = NameIndex(cultureNames, &pool, diagnostics);

    TextPool regionPool("region texts");
    std::vector<std::string> regionEntries;
    std::vector<std::pair<std::string, size_t>> regionNames;
    for (size_t i = 0; i < regions.size(); ++i)
    {
        const RegionSource& region = regions[i];
        const std::vector<std::string> texts{region.code, "", "", region.englishName, "", region.currencyCode,
                                             region.currencyName};
        regionEntries.push_back(Braced({"0", DecimalText(static_cast<int64_t>(i)),
                                        Braced(Offsets(&regionPool, texts, texts.size(), diagnostics))}));
        regionNames.emplace_back(region.code, i);
    }
    const std::vector<std::string> regionIndex = NameIndex(regionNames, &regionPool, diagnostics);
    if (diagnostics->HasErrors())
        return std::string();

    std::string text = "// The culture, date-time format, number format and region tables with their text pools.\n"
                       "// Written by Tools/CultureTables at build time; do not edit.\n#include \"" +
                       std::string(kHeader) + "\"\n\nnamespace " + kNamespace + "\n{\n";
    AppendPoolDefinition(&text, "CultureTables::s_Texts", "CultureTables::s_TextsSize", pool.Bytes());
    AppendArrayDefinition(&text, "CultureEntry", "CultureTables::s_Cultures", "CultureTables::kCultureCount",
                          cultureEntries, 1);
    AppendArrayDefinition(&text, "NameIndexEntry", "CultureTables::s_CultureNames", "CultureTables::kCultureCount",
                          cultureIndex, 6);
    AppendArrayDefinition(&text, "DateTimeFormatEntry", "CultureTables::s_DateTimeFormats",
                          "CultureTables::kCultureCount", dateTimeEntries, 1);
    AppendArrayDefinition(&text, "NumberFormatEntry", "CultureTables::s_NumberFormats", "CultureTables::kCultureCount",
                          numberEntries, 1);
    AppendPoolDefinition(&text, "CultureTables::s_RegionTexts", "CultureTables::s_RegionTextsSize",
                         regionPool.Bytes());
    AppendArrayDefinition(&text, "RegionEntry", "CultureTables::s_Regions", "CultureTables::kRegionCount",
                          regionEntries, 1);
    AppendArrayDefinition(&text, "NameIndexEntry", "CultureTables::s_RegionNames", "CultureTables::kRegionCount",
                          regionIndex, 6);
    return text + "} // namespace " + kNamespace + "\n";
}
} // namespace culturetables
