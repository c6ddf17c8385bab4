// The character tables the class library classifies characters and maps their case with: categories, numeric
// indexes into a fixed list of 58 numeric values, and the simple lower- and upper-case maps of the covered ranges.
#pragma once

#include "Tools/UnicodeTables/UnicodeCharacterData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace unicodetables
{
constexpr uint32_t kNumericIndexCount = 12944;  // units U+0000-U+328F
constexpr uint8_t kNoNumericValue = 57;
constexpr uint32_t kLowerCaseLowCount = 0x24D0;
constexpr uint32_t kUpperCaseLowCount = 0x24EA;
constexpr uint32_t kCaseHighFirst = 0xFF21;

// 0 to 20, the tens to 90, 100, 500, 1000, 5000, 10000, 0 to 8 again, fifteen zeros and -1 (no numeric value).
std::vector<double> NumericValueEntries();

// The first entry equal to the unit's numeric value; kNoNumericValue when it has none or the value is not listed.
uint8_t NumericIndexOf(const CodeUnitProperties& unit, const std::vector<double>& entries);

// The generated source that defines CharacterTables. `unlistedNumericUnits` receives how many units of the numeric
// index range have a numeric value that the 58 entries do not hold.
std::string CharacterTablesSource(const std::vector<CodeUnitProperties>& units, size_t* unlistedNumericUnits);
} // namespace unicodetables
