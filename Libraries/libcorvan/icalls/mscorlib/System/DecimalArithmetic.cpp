/*
 * Carries the wide-integer work of the decimal calls. Unpack and Pack are the way in and out; in
 * between, products are narrowed from 192 to 128 bits and quotients arrive as binary fractions.
 * Both then pass through RescaleBinaryFraction, which trades powers of two for decimal digits,
 * fixes the scale and ends in ReduceTo96Bits. A round bit travels along these steps and is added
 * once at the end, so that a value is not rounded twice. The functions share only constant tables.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System/DecimalArithmetic.h"

#include <algorithm>

namespace corvan::icalls::mscorlib::System::DecimalArithmetic
{
namespace
{
constexpr uint32_t kPowersOfTen32[10] = {1u,      10u,      100u,      1000u,      10000u,
                                         100000u, 1000000u, 10000000u, 100000000u, 1000000000u};
// The largest entry, 5^9, stays below 2^21; the bit limits in RescaleBinaryFraction depend on
// that.
constexpr uint32_t kPowersOfFive32[10] = {1u, 5u, 25u, 125u, 625u, 3125u, 15625u, 78125u, 390625u, 1953125u};

struct PowerOfTenTable
{
    UInt128 values[kMaxScale + 1];
};

// Evaluated at compile time, so the table is ready before any code runs. The last turn computes
// 10^29, which still fits 128 bits.
constexpr PowerOfTenTable MakePowerOfTenTable()
{
    PowerOfTenTable table{};
    UInt128 value = 1;
    for (int32_t i = 0; i <= kMaxScale; ++i)
    {
        table.values[i] = value;
        value *= 10;
    }
    return table;
}

constexpr PowerOfTenTable kPowersOfTen128 = MakePowerOfTenTable();

constexpr UInt128 kAllOnes128 = ~static_cast<UInt128>(0);

// Digits of a non-zero 32-bit value, at most 9 so that one division step stays within the 32-bit table.
int32_t DigitsForOneStep(uint32_t value)
{
    int32_t digits = 1;
    // Applied to the bits above 96, the count is the least number of digits that must go: for 429
    // the excess is a factor between 429 and 430, so three digits suffice and two do not.
    // Ten-digit values are capped and need a second step.
    while (digits < 9 && value >= kPowersOfTen32[digits])
        ++digits;
    return digits;
}

int32_t CountLeadingZeros(UInt128 value)
{
    // The builtin is undefined for zero, so each half is tested first; a zero value counts 128.
    const uint64_t high = High64(value);
    if (high != 0)
        return __builtin_clzll(high);
    const uint64_t low = static_cast<uint64_t>(value);
    return low != 0 ? 64 + __builtin_clzll(low) : 128;
}

// Drops `digits` decimal digits, setting `roundBit` when they were half a unit or more.
bool DropDigits(UInt128& magnitude, int32_t& scale, int32_t digits, bool& roundBit)
{
    // Refuses before changing anything when too few fractional digits are left.
    if (scale - digits < 0)
        return false;
    scale -= digits;
    const uint32_t divisor = kPowersOfTen32[digits];
    const uint32_t remainder = DivideInPlace(magnitude, divisor);
    // Overwrites an earlier round bit, because the digits dropped now are the more significant
    // ones: 35 less one digit is 3 with the bit set.
    roundBit = 2ull * remainder >= divisor;
    return true;
}

// Shifts right by `bits` (any count), answering the last bit shifted out.
bool ShiftOut(UInt128& value, int32_t bits)
{
    if (bits <= 0)
        return false;
    // Shifting a 128-bit value by 128 or more is undefined, hence the tests on both lines.
    // Shifting 5 by 1 leaves 2 and answers true.
    const bool last = bits <= 128 && ((value >> (bits - 1)) & 1) != 0;
    value = bits < 128 ? value >> bits : 0;
    return last;
}
} // namespace

UnpackedDecimal Unpack(const DecimalValue& value)
{
    UnpackedDecimal unpacked;
    unpacked.magnitude = (static_cast<UInt128>(value.hi) << 64) | (static_cast<UInt128>(value.mid) << 32) | value.lo;
    unpacked.scale = static_cast<int32_t>((value.flags >> 16) & 0xFFu);
    unpacked.negative = (value.flags & kSignBit) != 0;
    return unpacked;
}

int32_t Pack(DecimalValue& value, UInt128 magnitude, int32_t scale, bool negative)
{
    // Checked before the first write. The sign is stored for a zero magnitude too, so a negative
    // zero can result.
    if (magnitude > kMax96 || scale < 0 || scale > kMaxScale)
        return kDecimalOverflow;
    value.lo = static_cast<uint32_t>(magnitude);
    value.mid = static_cast<uint32_t>(magnitude >> 32);
    value.hi = static_cast<uint32_t>(magnitude >> 64);
    value.flags = (static_cast<uint32_t>(scale) << 16) | (negative ? kSignBit : 0u);
    return kDecimalSuccess;
}

uint32_t PowerOfTen32(int32_t exponent)
{
    return kPowersOfTen32[exponent];
}

uint32_t PowerOfFive32(int32_t exponent)
{
    return kPowersOfFive32[exponent];
}

UInt128 PowerOfTen128(int32_t exponent)
{
    return kPowersOfTen128.values[exponent];
}

int32_t BitLength(UInt128 value)
{
    return 128 - CountLeadingZeros(value);
}

int32_t BitEstimate(UInt128 magnitude, int32_t scale)
{
    // The magnitude 100 at scale 2 gives 7 - 6 = 1, the same as 1 at scale 0.
    return BitLength(magnitude) - scale * 33219 / 10000;
}

uint32_t DivideInPlace(UInt128& value, uint32_t divisor)
{
    const uint32_t remainder = static_cast<uint32_t>(value % divisor);
    value /= divisor;
    return remainder;
}

int32_t ReduceTo96Bits(UInt128& magnitude, int32_t& scale, bool& roundBit)
{
    for (;;)
    {
        while (Top32(magnitude) != 0)
        {
            if (!DropDigits(magnitude, scale, DigitsForOneStep(Top32(magnitude)), roundBit))
                return kDecimalOverflow;
        }
        // Rounding 2^96 - 1 up would leave 96 bits: drop one digit more first.
        if (!roundBit || magnitude != kMax96)
            break;
        // 79228162514264337593543950335 with the round bit set drops its last 5, which sets the
        // bit again, and ends as 7922816251426433759354395034.
        if (!DropDigits(magnitude, scale, 1, roundBit))
            return kDecimalOverflow;
    }
    if (roundBit)
        magnitude += 1;
    // Cleared so that the caller cannot add it a second time.
    roundBit = false;
    return kDecimalSuccess;
}

int32_t ScaleByPowerOfTen(UInt128& magnitude, int32_t exponent)
{
    // The range test also makes negating the exponent below harmless. Work goes on in a copy, so a
    // failure leaves the magnitude unchanged.
    if (exponent < -kMaxScale || exponent > kMaxScale)
        return kDecimalScaleOutOfRange;
    UInt128 value = magnitude;
    for (int32_t left = exponent; left > 0;)
    {
        const int32_t step = std::min(left, 9);
        const uint32_t factor = kPowersOfTen32[step];
        // Tested before multiplying, since a wrapped product could not be recognised reliably
        // afterwards.
        if (value > kAllOnes128 / factor)
            return kDecimalOverflow;
        value *= factor;
        left -= step;
    }
    for (int32_t left = -exponent; left > 0;)
    {
        const int32_t step = std::min(left, 9);
        value /= kPowersOfTen32[step];
        left -= step;
    }
    magnitude = value;
    return kDecimalSuccess;
}

int32_t RescaleBinaryFraction(UInt128& magnitude, int32_t& scale, int32_t binaryExponent)
{
    UInt128 m = magnitude;
    int32_t s = scale;
    int32_t t = binaryExponent;
    bool roundBit = false;

    // Trade binary exponent for decimal digits: value / 2^k = value * 5^k / 10^k. Bits are dropped first so that
    // the product by 5^9 cannot pass 128 bits.
    while (t > 0 && s <= kMaxScale)
    {
        if (Top32(m) != 0)
        {
            const int32_t highestBit = 31 - __builtin_clz(Top32(m));
            // Brings the top bit down to bit 11 of the upper word in one go, but leaves at least
            // one bit of t, so that the loop below sees the last dropped bit.
            const int32_t shift = std::min(highestBit - 11, t - 1);
            if (shift > 0)
            {
                m >>= shift;
                t -= shift;
            }
        }
        // Even values lose factors of two without loss; large ones give up bits until the upper
        // word is at most 1024. Then 1025 * 5^9 is about 2.0e9, below 2^32, and the product fits.
        // The bit dropped as t reaches 0 is worth one half.
        while (t > 0 && ((m & 1) == 0 || Top32(m) > 1024))
        {
            const bool bit = (m & 1) != 0;
            m >>= 1;
            if (--t == 0)
                roundBit = bit;
        }
        // For 1 / 2^3 the step is 3: m becomes 125, the scale 3 and t 0. A step of 0 means that t
        // is used up or the scale has reached 28.
        const int32_t step = std::min({t, 9, kMaxScale - s});
        if (step <= 0)
            break;
        m *= kPowersOfFive32[step];
        s += step;
        t -= step;
    }
    // No decimal digits are left to trade, so the remaining power of two is divided out directly.
    if (t > 0)
        roundBit = ShiftOut(m, t);

    while (s > kMaxScale)
    {
        if (m == 0)
        {
            // Whatever digits are left to drop, nothing of them can round up any more.
            roundBit = false;
            s = kMaxScale;
            break;
        }
        // The scale stays at 28 or more here, so this drop cannot be refused.
        DropDigits(m, s, std::min(s - kMaxScale, 9), roundBit);
    }

    while (s < 0)
    {
        if (m == 0 && !roundBit)
        {
            s = 0;
            break;
        }
        // A magnitude of 96 bits or more at a negative scale cannot fit at scale 0.
        if (Top32(m) != 0)
            return kDecimalOverflow;
        const int32_t step = std::min(-s, 9);
        const uint32_t factor = kPowersOfTen32[step];
        // A pending round bit is half a unit, which becomes factor / 2 after scaling: 3 with the
        // bit set at scale -1 gives 3 * 10 + 5 = 35. With m below 2^96 and the factor below 2^30
        // nothing wraps.
        m = m * factor + (roundBit ? factor / 2 : 0u);
        roundBit = false;
        s += step;
    }

    const int32_t result = ReduceTo96Bits(m, s, roundBit);
    if (result != kDecimalSuccess)
        return result;
    // Written only on success, so a failing call leaves both arguments as they were.
    magnitude = m;
    scale = s;
    return kDecimalSuccess;
}

Product192 Multiply96(UInt128 a, UInt128 b)
{
    const uint64_t aLow = static_cast<uint64_t>(a);
    const uint64_t aHigh = High64(a);
    const uint64_t bLow = static_cast<uint64_t>(b);
    const uint64_t bHigh = High64(b);

    const UInt128 low = static_cast<UInt128>(aLow) * bLow;
    // The high halves are below 2^32, so each cross product is below 2^96 and their sum fits. The
    // carry out of the middle word reaches the top word through High64(middle).
    const UInt128 cross = static_cast<UInt128>(aHigh) * bLow + static_cast<UInt128>(aLow) * bHigh;
    const UInt128 middle = static_cast<UInt128>(High64(low)) + static_cast<uint64_t>(cross);

    Product192 product;
    product.words[0] = static_cast<uint64_t>(low);
    product.words[1] = static_cast<uint64_t>(middle);
    product.words[2] = aHigh * bHigh + High64(cross) + High64(middle);
    return product;
}

UInt128 NarrowProduct(Product192 product, int32_t& scale)
{
    uint64_t* words = product.words;
    while (words[2] != 0 || (words[1] >> 32) >= kPowersOfTen32[9])
    {
        // The smaller step avoids losing too much: the quotient stays above 2^96 either way, so a
        // later rounding drop still follows and the digits truncated here cannot change its
        // outcome.
        const int32_t digits = words[2] <= 99 ? 6 : 9;
        const uint32_t divisor = kPowersOfTen32[digits];
        UInt128 remainder = 0;
        for (int32_t i = 2; i >= 0; --i)
        {
            // The remainder is below 2^30, so each partial quotient fits its 64-bit word.
            const UInt128 current = (remainder << 64) | words[i];
            words[i] = static_cast<uint64_t>(current / divisor);
            remainder = current % divisor;
        }
        scale -= digits;
    }
    return (static_cast<UInt128>(words[1]) << 64) | words[0];
}

UInt128 BinaryQuotient(UInt128 dividend, UInt128 divisor, int32_t& binaryExponent)
{
    UInt128 remaining = dividend << 32;
    const int32_t dividendShift = CountLeadingZeros(remaining);
    remaining <<= dividendShift;
    const int32_t divisorShift = 96 - BitLength(divisor);
    const UInt128 normalisedDivisor = divisor << divisorShift;

    // Both now have their top bit at the top of their width: the quotient has 128 or 129 bits.
    const UInt128 alignedDivisor = normalisedDivisor << 32;
    // Both top bits are aligned, so the divisor goes in at most once, and after this subtraction
    // the remainder is below it.
    const bool leadingBit = remaining >= alignedDivisor;
    if (leadingBit)
        remaining -= alignedDivisor;

    // floor(remaining * 2^96 / divisor), one 32-bit digit at a time; the partial remainder stays below the divisor.
    UInt128 partial = remaining >> 32;
    const uint32_t nextDigits[4] = {static_cast<uint32_t>(remaining), 0u, 0u, 0u};
    UInt128 quotient = 0;
    for (uint32_t digit : nextDigits)
    {
        partial = (partial << 32) | digit;
        const UInt128 quotientDigit = partial / normalisedDivisor;
        partial -= quotientDigit * normalisedDivisor;
        quotient = (quotient << 32) | quotientDigit;
    }

    // The dividend was scaled by 2^(32 + dividendShift + 96) and the divisor by 2^divisorShift;
    // the difference is the quotient's binary exponent.
    int32_t t = dividendShift + 128 - divisorShift;
    if (leadingBit)
    {
        // The 129th bit is put back on top by giving up the lowest bit.
        quotient = (quotient >> 1) | (static_cast<UInt128>(1) << 127);
        --t;
    }
    // Stripping zeros reduces exact quotients: 1 / 8 ends as 1 with t = 3, and 6 / 3 stops at 2
    // with t = 0.
    while (t > 0 && (quotient & 1) == 0)
    {
        quotient >>= 1;
        --t;
    }
    binaryExponent = t;
    return quotient;
}
} // namespace corvan::icalls::mscorlib::System::DecimalArithmetic
