// The tables the class library formats numbers with, written at build time (Tools/UnicodeTables).
#pragma once

#include <cstdint>

namespace corvan::icalls::mscorlib::System
{
struct NumberTables
{
    static constexpr uint32_t kExponentCount = 2048;  // biased exponents of a double
    static constexpr uint32_t kDigitCount = 16;
    static constexpr uint32_t kPowerOfTenCount = 19;
    static constexpr uint32_t kTwoDigitCodeCount = 100;

    // For biased exponent e: floor(2^(e-1075) / 10^t × 2^64) with t = s_DecimalExponents[e], the quotient in
    // [0.1, 1), or just below 0.1 at the exponents whose power of two lies just below a power of ten.
    static const uint64_t s_Mantissas[kExponentCount];
    static const int32_t s_DecimalExponents[kExponentCount];
    static const char16_t s_LowerCaseDigits[kDigitCount];  // "0123456789abcdef"
    static const char16_t s_UpperCaseDigits[kDigitCount];  // "0123456789ABCDEF"
    static const int64_t s_PowersOfTen[kPowerOfTenCount];  // 10^0 to 10^18
    // Entry i holds the decimal digits of i as nibbles: (i / 10) × 16 + i % 10.
    static const int32_t s_TwoDigitCodes[kTwoDigitCodeCount];
};

class NumberText
{
public:
    // Stores the table addresses in the order of the parameters; a null slot is skipped.
    static void GetTables(const uint64_t** mantissas, const int32_t** decimalExponents,
                          const char16_t** lowerCaseDigits, const char16_t** upperCaseDigits,
                          const int64_t** powersOfTen, const int32_t** twoDigitCodes);
};
} // namespace corvan::icalls::mscorlib::System
