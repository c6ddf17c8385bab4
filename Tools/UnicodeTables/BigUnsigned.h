// Exact unsigned integers of any size, as far as the number tables need them: powers of two and ten, comparison,
// and the 64-bit quotient of two of them.
#pragma once

#include <cstdint>
#include <vector>

namespace unicodetables
{
class BigUnsigned
{
public:
    explicit BigUnsigned(uint64_t value = 0);

    static BigUnsigned PowerOfTwo(uint32_t exponent);
    // 2^twos × 10^tens.
    static BigUnsigned PowerProduct(uint32_t twos, uint32_t tens);

    void MultiplyBy(uint32_t factor);
    void ShiftLeft(uint32_t bits);
    // The value must not be below `other`.
    void Subtract(const BigUnsigned& other);
    // -1, 0 or 1.
    int Compare(const BigUnsigned& other) const;

    // floor(numerator / denominator); false when the denominator is zero or the quotient is not below 2^64.
    static bool Quotient64(const BigUnsigned& numerator, const BigUnsigned& denominator, uint64_t* quotient);

private:
    void Trim();

    std::vector<uint32_t> m_Limbs;  // least significant first, no leading zero limbs
};

// -1, 0 or 1 as 2^twoExponent is below, equal to or above 10^tenExponent; either exponent may be negative.
int ComparePowerOfTwoWithPowerOfTen(int32_t twoExponent, int32_t tenExponent);
} // namespace unicodetables
