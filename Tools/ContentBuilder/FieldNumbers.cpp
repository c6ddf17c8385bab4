/*
 * Checks that a parsed text field holds numbers of the expected count and range, and words the
 * problem when it does not. Both readers name the field in their message, and BoundText prints the
 * limits in it.
 */
#include "Tools/ContentBuilder/FieldNumbers.h"
#include <cmath>
#include <cstdio>

namespace
{
constexpr double kLargest = 1e6;

// A bound as the text would write it: whole numbers without a fraction, others in their shortest form.
std::string BoundText(double v)
{
    // The size limit keeps the cast within int64_t and sends infinities to the other form: 10.0
    // gives "10", while 0.5 gives "0.5" below.
    if (std::floor(v) == v && std::fabs(v) < 1e15)
        return std::to_string(int64_t(v));
    char text[32];
    std::snprintf(text, sizeof(text), "%g", v);
    return text;
}
}  // namespace

bool ReadFieldNumbers(const TextField& field, size_t count, float* out, std::string& problem)
{
    if (field.value.kind != TextValue::kTuple || field.value.numbers.size() != count)
    {
        problem = field.name + " needs a tuple of " + std::to_string(count) + " numbers";
        return false;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const double v = field.value.numbers[i];
        // Written as a negated comparison so that NaN, which fails every comparison, is refused
        // too.
        if (!(std::fabs(v) <= kLargest))
        {
            problem = field.name + " needs numbers at most 1000000 from 0";
            return false;
        }
        // Numbers before a refused one have already been stored, so out may be partly written when
        // the result is false.
        out[i] = float(v);
    }
    return true;
}

bool ReadFieldNumber(const TextField& field, double low, double high, double& out, std::string& problem, bool whole)
{
    // Set before the checks, so out changes even when the result is false. The range test below is
    // negated to refuse NaN as well.
    out = field.value.number;
    if (field.value.kind != TextValue::kNumber || !(out >= low && out <= high) || (whole && out != std::floor(out)))
    {
        problem = field.name + (whole ? " needs a whole number from " : " needs a number from ") + BoundText(low) + " to " + BoundText(high);
        return false;
    }
    return true;
}
