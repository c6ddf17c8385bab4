// The tables the class library's System.Char classifies characters and maps their case with, written at build time
// from the Unicode character database (Tools/UnicodeTables).
#pragma once

#include <cstdint>

namespace corvan::icalls::mscorlib::System
{
struct CharacterTables
{
    static constexpr uint32_t kCategoryCount = 0x10000;      // every UTF-16 unit
    static constexpr uint32_t kNumericIndexCount = 12944;    // units U+0000-U+328F
    static constexpr uint32_t kNumericValueCount = 58;
    static constexpr uint8_t kNoNumericValue = 57;           // the entry -1.0
    static constexpr uint32_t kLowerCaseLowCount = 0x24D0;   // units U+0000-U+24CF
    static constexpr uint32_t kUpperCaseLowCount = 0x24EA;   // units U+0000-U+24E9
    static constexpr uint32_t kCaseHighFirst = 0xFF21;       // the full-width range U+FF21-U+FFFF
    static constexpr uint32_t kCaseHighCount = 0x10000 - kCaseHighFirst;

    // System.Globalization.UnicodeCategory numbers; unassigned units are 29 (OtherNotAssigned).
    static const uint8_t s_Categories[kCategoryCount];
    // Indexes into s_NumericValues; kNoNumericValue for a unit without a value among the entries.
    static const uint8_t s_NumericIndexes[kNumericIndexCount];
    static const double s_NumericValues[kNumericValueCount];
    // Simple case mappings; a unit without one maps to itself.
    static const uint16_t s_LowerCaseLow[kLowerCaseLowCount];
    static const uint16_t s_LowerCaseHigh[kCaseHighCount];
    static const uint16_t s_UpperCaseLow[kUpperCaseLowCount];
    static const uint16_t s_UpperCaseHigh[kCaseHighCount];
};

class Char
{
public:
    // Stores the table addresses in the order of the parameters; a null slot is skipped.
    static void GetDataTables(const uint8_t** categories, const uint8_t** numericIndexes, const double** numericValues,
                              const uint16_t** lowerCaseLow, const uint16_t** lowerCaseHigh,
                              const uint16_t** upperCaseLow, const uint16_t** upperCaseHigh);
};
} // namespace corvan::icalls::mscorlib::System
