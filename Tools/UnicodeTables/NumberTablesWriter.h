// The tables the class library formats numbers with: for every biased exponent e of a double, 2^(e-1075) scaled by a
// power of ten into a 64-bit fraction (exact big-integer arithmetic), and the digit, power-of-ten and two-digit
// tables.
#pragma once

#include "Tools/metagen/Diagnostics.h"

#include <cstdint>
#include <string>

namespace unicodetables
{
constexpr int32_t kExponentCount = 2048;
// 2^(e - 1075) is the unit in the last place of a double whose biased exponent is e.
constexpr int32_t kUnitExponentBias = 1075;

struct ScaledPowerOfTwo
{
    // floor(2^(e-1075) / 10^decimalExponent × 2^64)
    uint64_t mantissa;
    int32_t decimalExponent;
};

// decimalExponent is floor(log10(2^(e-1075))) + 1, so the quotient lies in [0.1, 1), except at the exponents just
// below a power of ten where the class library's formatter expects the next scale (quotient just below 0.1).
bool ScaledPowerOfTwoFor(int32_t biasedExponent, ScaledPowerOfTwo* scaled);

// The generated source that defines NumberTables; empty with the reason in `diagnostics` on failure.
std::string NumberTablesSource(metagen::Diagnostics* diagnostics);
} // namespace unicodetables
