#include "Tools/ContentBuilder/FieldNumbers.h"
#include <cmath>

namespace
{
constexpr double kLargest = 1e6;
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
        if (!(std::fabs(v) <= kLargest))
        {
            problem = field.name + " needs numbers at most 1000000 from 0";
            return false;
        }
        out[i] = float(v);
    }
    return true;
}

bool ReadFieldNumber(const TextField& field, double low, double high, double& out, std::string& problem, bool whole)
{
    out = field.value.number;
    if (field.value.kind != TextValue::kNumber || !(out >= low && out <= high) || (whole && out != std::floor(out)))
    {
        problem = field.name + (whole ? " needs a whole number from " : " needs a number from ") + std::to_string(low) + " to " + std::to_string(high);
        return false;
    }
    return true;
}
