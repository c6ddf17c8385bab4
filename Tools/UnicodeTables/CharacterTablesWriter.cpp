/*
 * Builds the C++ source text of the character tables from per-unit properties that have already
 * been read. CharacterTablesSource makes one pass over the units for the categories and a shorter
 * one for the numeric indexes, then appends the arrays to a single string. NumericValueEntries
 * supplies the list that NumericIndexOf searches and that is also written out as the value table,
 * so an index and the value it selects come from the same order. The units vector must hold
 * kCodeUnitCount entries, because it is indexed by code without a bounds check.
 */
#include "Tools/UnicodeTables/CharacterTablesWriter.h"

#include "Tools/UnicodeTables/GeneratedSource.h"

namespace unicodetables
{
namespace
{
constexpr const char* kHeader = "Libraries/libcorvan/icalls/mscorlib/System/Char.h";
constexpr const char* kNamespace = "corvan::icalls::mscorlib::System";
constexpr size_t kBytesPerLine = 32;
constexpr size_t kUnitsPerLine = 12;

// Covers the half-open range [first, end), so the value for a unit sits at position code - first.
// A table that starts at kCaseHighFirst therefore has to be read with that offset taken off.
std::vector<std::string> CaseMapValues(const std::vector<CodeUnitProperties>& units, uint32_t first, uint32_t end,
                                       bool upper)
{
    std::vector<std::string> values;
    for (uint32_t code = first; code < end; ++code)
        values.push_back(HexUnitText(upper ? units[code].upperCase : units[code].lowerCase));
    return values;
}
} // namespace

// The order is part of the table format, since the indexes written out are positions in this list.
// The groups hold 21 + 7 + 5 + 9 + 15 + 1 = 58 entries, which puts -1 at position 57, the value of
// kNoNumericValue.
std::vector<double> NumericValueEntries()
{
    std::vector<double> entries;
    for (int value = 0; value <= 20; ++value)
        entries.push_back(value);
    for (int value = 30; value <= 90; value += 10)
        entries.push_back(value);
    for (double value : {100.0, 500.0, 1000.0, 5000.0, 10000.0})
        entries.push_back(value);
    for (int value = 0; value <= 8; ++value)
        entries.push_back(value);
    entries.insert(entries.end(), 15, 0.0);
    entries.push_back(-1.0);
    return entries;
}

uint8_t NumericIndexOf(const CodeUnitProperties& unit, const std::vector<double>& entries)
{
    // A fraction that is not whole counts as having no value: 1/2 leaves the remainder 1 and
    // returns here, while 4/2 would go on as 2. The remainder needs a denominator other than zero.
    if (!unit.hasNumericValue || unit.numericNumerator % unit.numericDenominator != 0)
        return kNoNumericValue;
    const double value = static_cast<double>(unit.numericNumerator / unit.numericDenominator);
    // The first match wins, so 5 gives index 5 and not 38, where the repeated run holds it again.
    // The search stops before entry 57, which stays reserved for units without a value.
    for (size_t i = 0; i < kNoNumericValue && i < entries.size(); ++i)
        if (entries[i] == value)
            return static_cast<uint8_t>(i);
    return kNoNumericValue;
}

std::string CharacterTablesSource(const std::vector<CodeUnitProperties>& units, size_t* unlistedNumericUnits)
{
    const std::vector<double> entries = NumericValueEntries();

    std::vector<std::string> categories;
    for (uint32_t code = 0; code < kCodeUnitCount; ++code)
        categories.push_back(DecimalText(units[code].category));

    std::vector<std::string> numericIndexes;
    *unlistedNumericUnits = 0;
    for (uint32_t code = 0; code < kNumericIndexCount; ++code)
    {
        const uint8_t index = NumericIndexOf(units[code], entries);
        // NumericIndexOf gives the same result for a unit without a value and for one whose value
        // is not listed. Testing hasNumericValue as well counts just the second kind, fractions
        // such as 1/2 included.
        if (index == kNoNumericValue && units[code].hasNumericValue)
            ++*unlistedNumericUnits;
        numericIndexes.push_back(DecimalText(index));
    }

    std::vector<std::string> numericValues;
    for (double value : entries)
        numericValues.push_back(DoubleText(value));

    std::string text = GeneratedSourceBegin(
        "Character categories, numeric values and case maps of the UTF-16 code units, from UnicodeData.txt.", kHeader,
        kNamespace);
    text += "// " + std::to_string(*unlistedNumericUnits) +
            " units of the numeric index range have a numeric value that is not among the entries; they read as "
            "having none.\n";
    AppendArrayDefinition(&text, "uint8_t", "CharacterTables::s_Categories", "CharacterTables::kCategoryCount",
                          categories, kBytesPerLine);
    AppendArrayDefinition(&text, "uint8_t", "CharacterTables::s_NumericIndexes", "CharacterTables::kNumericIndexCount",
                          numericIndexes, kBytesPerLine);
    AppendArrayDefinition(&text, "double", "CharacterTables::s_NumericValues", "CharacterTables::kNumericValueCount",
                          numericValues, kUnitsPerLine);
    AppendArrayDefinition(&text, "uint16_t", "CharacterTables::s_LowerCaseLow", "CharacterTables::kLowerCaseLowCount",
                          CaseMapValues(units, 0, kLowerCaseLowCount, false), kUnitsPerLine);
    // The high maps run from 0xFF21 to 0xFFFF, which is 0x10000 - 0xFF21 = 223 values.
    AppendArrayDefinition(&text, "uint16_t", "CharacterTables::s_LowerCaseHigh", "CharacterTables::kCaseHighCount",
                          CaseMapValues(units, kCaseHighFirst, kCodeUnitCount, false), kUnitsPerLine);
    AppendArrayDefinition(&text, "uint16_t", "CharacterTables::s_UpperCaseLow", "CharacterTables::kUpperCaseLowCount",
                          CaseMapValues(units, 0, kUpperCaseLowCount, true), kUnitsPerLine);
    AppendArrayDefinition(&text, "uint16_t", "CharacterTables::s_UpperCaseHigh", "CharacterTables::kCaseHighCount",
                          CaseMapValues(units, kCaseHighFirst, kCodeUnitCount, true), kUnitsPerLine);
    return text + GeneratedSourceEnd(kNamespace);
}
} // namespace unicodetables
