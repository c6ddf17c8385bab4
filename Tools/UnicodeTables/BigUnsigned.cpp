#include "Tools/UnicodeTables/BigUnsigned.h"

#include <algorithm>
#include <cassert>

namespace unicodetables
{
BigUnsigned::BigUnsigned(uint64_t value)
{
    while (value != 0)
    {
        m_Limbs.push_back(static_cast<uint32_t>(value));
        value >>= 32;
    }
}

BigUnsigned BigUnsigned::PowerOfTwo(uint32_t exponent)
{
    BigUnsigned result(1);
    result.ShiftLeft(exponent);
    return result;
}

BigUnsigned BigUnsigned::PowerProduct(uint32_t twos, uint32_t tens)
{
    BigUnsigned result(1);
    for (uint32_t i = 0; i < tens; ++i)
        result.MultiplyBy(10);
    result.ShiftLeft(twos);
    return result;
}

void BigUnsigned::MultiplyBy(uint32_t factor)
{
    uint64_t carry = 0;
    for (uint32_t& limb : m_Limbs)
    {
        const uint64_t product = static_cast<uint64_t>(limb) * factor + carry;
        limb = static_cast<uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0)
        m_Limbs.push_back(static_cast<uint32_t>(carry));
    Trim();
}

void BigUnsigned::ShiftLeft(uint32_t bits)
{
    if (m_Limbs.empty())
        return;
    const uint32_t limbShift = bits / 32;
    const uint32_t bitShift = bits % 32;
    if (bitShift != 0)
    {
        uint32_t carry = 0;
        for (uint32_t& limb : m_Limbs)
        {
            const uint32_t next = limb >> (32 - bitShift);
            limb = (limb << bitShift) | carry;
            carry = next;
        }
        if (carry != 0)
            m_Limbs.push_back(carry);
    }
    m_Limbs.insert(m_Limbs.begin(), limbShift, 0u);
}

void BigUnsigned::Subtract(const BigUnsigned& other)
{
    assert(Compare(other) >= 0);
    int64_t borrow = 0;
    for (size_t i = 0; i < m_Limbs.size(); ++i)
    {
        int64_t difference = static_cast<int64_t>(m_Limbs[i]) - borrow -
                             (i < other.m_Limbs.size() ? static_cast<int64_t>(other.m_Limbs[i]) : 0);
        borrow = difference < 0 ? 1 : 0;
        if (difference < 0)
            difference += int64_t(1) << 32;
        m_Limbs[i] = static_cast<uint32_t>(difference);
    }
    Trim();
}

int BigUnsigned::Compare(const BigUnsigned& other) const
{
    if (m_Limbs.size() != other.m_Limbs.size())
        return m_Limbs.size() < other.m_Limbs.size() ? -1 : 1;
    for (size_t i = m_Limbs.size(); i-- > 0;)
        if (m_Limbs[i] != other.m_Limbs[i])
            return m_Limbs[i] < other.m_Limbs[i] ? -1 : 1;
    return 0;
}

bool BigUnsigned::Quotient64(const BigUnsigned& numerator, const BigUnsigned& denominator, uint64_t* quotient)
{
    BigUnsigned limit = denominator;
    limit.ShiftLeft(64);
    if (denominator.m_Limbs.empty() || numerator.Compare(limit) >= 0)
        return false;

    // Shift-and-subtract, one quotient bit at a time from the top.
    BigUnsigned remainder = numerator;
    *quotient = 0;
    for (int bit = 63; bit >= 0; --bit)
    {
        BigUnsigned shifted = denominator;
        shifted.ShiftLeft(static_cast<uint32_t>(bit));
        if (remainder.Compare(shifted) >= 0)
        {
            remainder.Subtract(shifted);
            *quotient |= uint64_t(1) << bit;
        }
    }
    return true;
}

void BigUnsigned::Trim()
{
    while (!m_Limbs.empty() && m_Limbs.back() == 0)
        m_Limbs.pop_back();
}

int ComparePowerOfTwoWithPowerOfTen(int32_t twoExponent, int32_t tenExponent)
{
    // Move negative exponents to the other side: 2^a < 10^b  <=>  2^max(a,0) 10^max(-b,0) < 2^max(-a,0) 10^max(b,0).
    const BigUnsigned left = BigUnsigned::PowerProduct(static_cast<uint32_t>(std::max(twoExponent, 0)),
                                                       static_cast<uint32_t>(std::max(-tenExponent, 0)));
    const BigUnsigned right = BigUnsigned::PowerProduct(static_cast<uint32_t>(std::max(-twoExponent, 0)),
                                                        static_cast<uint32_t>(std::max(tenExponent, 0)));
    return left.Compare(right);
}
} // namespace unicodetables
