// The properties of the UTF-16 code units U+0000-U+FFFF as the Unicode character database's UnicodeData.txt gives
// them: general category, numeric value and simple case mappings.
#pragma once

#include "Tools/metagen/Diagnostics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace unicodetables
{
constexpr uint32_t kCodeUnitCount = 0x10000;

// General categories numbered as System.Globalization.UnicodeCategory numbers them.
constexpr uint8_t kCategorySurrogate = 16;
constexpr uint8_t kCategoryPrivateUse = 17;
constexpr uint8_t kCategoryOtherNotAssigned = 29;

struct CodeUnitProperties
{
    uint8_t category = kCategoryOtherNotAssigned;
    bool hasNumericValue = false;
    // The numeric value is numerator / denominator, the denominator positive.
    int64_t numericNumerator = 0;
    int64_t numericDenominator = 1;
    // The unit itself when the database gives no simple mapping (or one outside the 16-bit range).
    uint16_t upperCase = 0;
    uint16_t lowerCase = 0;
};

// The UnicodeCategory number of a two-letter category abbreviation ("Lu", "Nd", ...); -1 for an unknown one.
int CategoryNumber(const std::string& abbreviation);

// Fills one entry per code unit: units inside a "<..., First>"/"<..., Last>" range get the range's category, units
// the file does not list stay unassigned. False, with the reasons in `diagnostics`, for an unreadable or malformed
// file.
bool ReadUnicodeData(const std::string& path, std::vector<CodeUnitProperties>* units, metagen::Diagnostics* diagnostics);
} // namespace unicodetables
