// Number patterns in the locale data's form ("#,##0.00 ¤;(#,##0.00 ¤)") reduced to what the class library's number
// format records hold: the shapes of the positive and negative forms as pattern indices, group sizes and fraction
// digits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace culturetables
{
struct NumberPattern
{
    // Each form as a shape: "n" for the number, "-" for the minus sign, "%" for the percent sign, "$" for the
    // currency symbol, " " for any space, "(" and ")"; bidirectional marks dropped. A pattern without its own
    // negative form gets the minus sign before the positive form, as the locale data's rule has it.
    std::string positive;
    std::string negative;
    std::vector<int32_t> groupSizes;  // the innermost group first; {3} without grouping marks
    int32_t maximumFractionDigits = 0;
};

// False, with the reason in `error`, for a pattern with no digits or a character no shape knows.
bool ParseNumberPattern(const std::string& pattern, NumberPattern* out, std::string* error);

// The class library's pattern index of a shape; -1 for a shape its table has not.
int32_t NumberNegativePatternIndex(const std::string& shape);
int32_t PercentPositivePatternIndex(const std::string& shape);
int32_t PercentNegativePatternIndex(const std::string& shape);
int32_t CurrencyPositivePatternIndex(const std::string& shape);
int32_t CurrencyNegativePatternIndex(const std::string& shape);
} // namespace culturetables
