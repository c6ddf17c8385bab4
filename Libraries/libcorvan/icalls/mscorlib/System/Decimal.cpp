/*
 * Computes on managed decimals in one pattern: operands are unpacked into a 128-bit magnitude, a
 * scale and a sign, the work runs on those copies, and the outcome is brought back to 96 bits and
 * packed. Since operands are read in full before the final write, the result of an arithmetic call
 * may be the same object as an operand. Comparison reuses addition with a flipped sign, while
 * sums, products, quotients and out-of-range scale shifts share RescaleBinaryFraction for their
 * rounding. The integer and double conversions round on their own.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System/Decimal.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/DecimalArithmetic.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <algorithm>
#include <bit>

namespace corvan::icalls::mscorlib::System
{
using namespace DecimalArithmetic;

namespace
{
// A scale shift past these bounds gives what the bound gives: overflow for any non-zero magnitude below, zero
// above.
constexpr int64_t kLowestUsefulScale = -64;
// A magnitude has at most 29 digits, so dropping the 100 digits between scale 128 and 28 leaves
// nothing; at the other end 10^64 alone passes 96 bits.
constexpr int64_t kHighestUsefulScale = 128;

// Compares the stored words only: 1.0 and 1.00 hold 10 and 100 and so differ here.
bool SameMagnitude(const DecimalValue& a, const DecimalValue& b)
{
    return a.hi == b.hi && a.mid == b.mid && a.lo == b.lo;
}

void StoreZero(DecimalValue* value)
{
    *value = DecimalValue{};
}

// The struct declares lo before mid, so the third initialiser is the lowest word.
void StoreOne(DecimalValue* value, bool negative)
{
    *value = DecimalValue{negative ? kSignBit : 0u, 0u, 1u, 0u};
}

// The integer nearest to magnitude / 10^scale, an exact half rounded up.
UInt128 RoundedInteger(UInt128 magnitude, int32_t scale)
{
    bool roundUp = false;
    for (int32_t left = scale; left > 0;)
    {
        const int32_t step = std::min(left, 9);
        const uint32_t divisor = PowerOfTen32(step);
        // Only the last division decides the rounding, because it removes the digits right after
        // the point: 25 at scale 1 leaves remainder 5, 2 * 5 >= 10, and 2 becomes 3.
        roundUp = 2ull * DivideInPlace(magnitude, divisor) >= divisor;
        left -= step;
    }
    return roundUp ? magnitude + 1 : magnitude;
}

int32_t CompareEstimate(const UnpackedDecimal& value)
{
    // A zero must rank below every other value. The lowest estimate of a non-zero one is 1 - 847 =
    // -846, at the largest scale the flags can hold, 255.
    return value.magnitude == 0 ? -1000 : BitEstimate(value.magnitude, value.scale);
}

// The first digit after the kept ones decides: above 5 up, below 5 down; an exact 5 goes up when anything
// non-zero follows it and otherwise to the even neighbour.
bool DroppedDigitsRoundUp(const char16_t* units, int32_t count, int32_t end)
{
    if (end >= count)
        return false;
    const char16_t first = units[end];
    if (first != u'5')
        return first > u'5';
    for (int32_t i = end + 1; i < count; ++i)
    {
        if (units[i] != u'0')
            return true;
    }
    // The caller's end lies past the first non-zero digit, so end - 1 is a valid index. A lone 5
    // after a kept 4 is dropped; after a kept 3 it rounds up to 4.
    return ((units[end - 1] - u'0') & 1) != 0;
}
} // namespace

int32_t Decimal::AddInPlace(DecimalValue* a, const DecimalValue* b)
{
    const UnpackedDecimal x = Unpack(*a);
    const UnpackedDecimal y = Unpack(*b);
    const bool sameSign = x.negative == y.negative;
    UInt128 mx = x.magnitude;
    UInt128 my = y.magnitude;
    int32_t scale = x.scale;

    if (x.scale != y.scale)
    {
        // Align both on the larger scale unless that would need more than 34 digits: then on fewer fractional
        // digits, truncating the finer operand, since the sum will be rounded to 29 digits anyway.
        const int32_t estimate =
            std::max(BitEstimate(mx, x.scale), BitEstimate(my, y.scale)) + (sameSign ? 1 : 0);
        // Bits become digits at 3.322 bits each. Adding 10^-28 to 2^96 - 1 estimates 97 bits, or
        // 29 digits; 29 + 28 passes 34, so both operands move to scale 5, where the small one
        // truncates to 0.
        const int32_t integerDigits = estimate * 1000 / 3322;
        scale = std::max(x.scale, y.scale);
        if (integerDigits + scale >= 35)
            scale = 34 - integerDigits;
        int32_t result = ScaleByPowerOfTen(mx, scale - x.scale);
        if (result == kDecimalSuccess)
            result = ScaleByPowerOfTen(my, scale - y.scale);
        if (result != kDecimalSuccess)
            return result;
    }

    bool negative = x.negative;
    UInt128 sum;
    if (sameSign)
    {
        sum = mx + my;
        // An unsigned sum that wrapped past 128 bits is smaller than either addend.
        if (sum < mx)
            return kDecimalOverflow;
    }
    else if (mx >= my)
    {
        sum = mx - my;
    }
    else
    {
        // The smaller magnitude is taken from the larger so that the unsigned difference cannot
        // wrap, and the sign follows the larger: 2 + (-5) gives 3 with the sign turned negative.
        sum = my - mx;
        negative = !negative;
    }

    const int32_t result = RescaleBinaryFraction(sum, scale, 0);
    if (result != kDecimalSuccess)
        return result;
    return Pack(*a, sum, scale, negative);
}

int32_t Decimal::CompareValues(const DecimalValue* a, const DecimalValue* b)
{
    const UnpackedDecimal x = Unpack(*a);
    const UnpackedDecimal y = Unpack(*b);
    if (x.negative != y.negative)
    {
        if (x.magnitude == 0 && y.magnitude == 0)
            return 0;
        return x.negative ? -1 : 1;
    }

    // Magnitudes more than a factor of two apart by the estimate need no subtraction.
    const int32_t estimateGap = CompareEstimate(x) - CompareEstimate(y);
    // For scales 0 to 28 an estimate lies above the true log2 by more than 0 and less than 2, so a
    // gap of 2 or more settles the order. The signs are equal by now, and a negative pair orders
    // the other way round.
    if (estimateGap < -1)
        return x.negative ? 1 : -1;
    if (estimateGap > 1)
        return x.negative ? -1 : 1;

    // Flipping the sign of a copy of a makes the sum b - a, so a negative outcome means that a is
    // the greater.
    DecimalValue difference = *a;
    difference.flags ^= kSignBit;
    if (AddInPlace(&difference, b) != kDecimalSuccess)
    {
        // Only a malformed scale gets here; order such values by magnitude alone rather than guess.
        const int32_t order = x.magnitude < y.magnitude ? -1 : (x.magnitude > y.magnitude ? 1 : 0);
        return x.negative ? -order : order;
    }
    // Zero has to be tested before the sign: 1.0 against 1.00 sums -100 and 100 to a zero that
    // keeps the sign bit, which would otherwise read as greater.
    if (Unpack(difference).magnitude == 0)
        return 0;
    return (difference.flags & kSignBit) != 0 ? 1 : -1;
}

int32_t Decimal::MultiplyInPlace(DecimalValue* a, const DecimalValue* b)
{
    const UnpackedDecimal x = Unpack(*a);
    const UnpackedDecimal y = Unpack(*b);
    // Two legal scales can add up to 56. NarrowProduct may lower the sum, even below 0, and
    // RescaleBinaryFraction then brings it into 0 to 28 or reports overflow.
    int32_t scale = x.scale + y.scale;
    UInt128 product = NarrowProduct(Multiply96(x.magnitude, y.magnitude), scale);
    const int32_t result = RescaleBinaryFraction(product, scale, 0);
    if (result != kDecimalSuccess)
        return result;
    return Pack(*a, product, scale, x.negative != y.negative);
}

int32_t Decimal::DivideInto(DecimalValue* result, const DecimalValue* a, const DecimalValue* b)
{
    const UnpackedDecimal x = Unpack(*a);
    const UnpackedDecimal y = Unpack(*b);
    // Before the shortcuts below, which would otherwise make 0 / 0 one.
    if (y.magnitude == 0)
        return kDecimalDivideByZero;
    // Identical operands give exactly 1 at scale 0, so 2.50 / 2.50 is 1 and not 1.00.
    if (a->flags == b->flags && SameMagnitude(*a, *b))
    {
        StoreOne(result, false);
        return kDecimalSuccess;
    }
    if ((a->flags ^ kSignBit) == b->flags && SameMagnitude(*a, *b))
    {
        StoreOne(result, true);
        return kDecimalSuccess;
    }
    // BinaryQuotient needs a non-zero dividend, as its normalising shift would be 128 for zero.
    // The answer is a plain zero without sign or scale, also for 0 / -3.
    if (x.magnitude == 0)
    {
        StoreZero(result);
        return kDecimalSuccess;
    }

    int32_t binaryExponent = 0;
    UInt128 quotient = BinaryQuotient(x.magnitude, y.magnitude, binaryExponent);
    int32_t scale = x.scale - y.scale;
    // The quotient stands for Q / 2^binaryExponent / 10^scale. For 1 / 8 that is Q = 1 with
    // exponent 3, which turns into 125 at scale 3.
    const int32_t code = RescaleBinaryFraction(quotient, scale, binaryExponent);
    if (code != kDecimalSuccess)
        return code;
    return Pack(*result, quotient, scale, x.negative != y.negative);
}

void Decimal::TruncateOrFloor(DecimalValue* a, int32_t floorFlag)
{
    const UnpackedDecimal x = Unpack(*a);
    if (x.scale == 0)
        return;
    UInt128 magnitude = x.magnitude;
    bool droppedAnything = false;
    for (int32_t left = x.scale; left > 0;)
    {
        const int32_t step = std::min(left, 9);
        if (DivideInPlace(magnitude, PowerOfTen32(step)) != 0)
            droppedAnything = true;
        left -= step;
    }
    // Flooring moves a negative value away from zero only if a non-zero digit went: -1.5 becomes
    // -2, but -1.0 stays -1. At least one digit was divided off, so the increment still fits and
    // Pack cannot fail.
    if (x.negative && floorFlag != 0 && droppedAnything)
        magnitude += 1;
    Pack(*a, magnitude, 0, x.negative);
}

int32_t Decimal::ToUInt64Rounded(const DecimalValue* a, uint64_t* result)
{
    const UnpackedDecimal x = Unpack(*a);
    const UInt128 integer = RoundedInteger(x.magnitude, x.scale);
    // The sign matters only after rounding: -0.4 rounds to 0 and is accepted, -0.5 rounds to 1 and
    // overflows.
    if (High64(integer) != 0 || (integer != 0 && x.negative))
        return kDecimalOverflow;
    *result = static_cast<uint64_t>(integer);
    return kDecimalSuccess;
}

int32_t Decimal::ToInt64Rounded(const DecimalValue* a, int64_t* result)
{
    const UnpackedDecimal x = Unpack(*a);
    const UInt128 integer = RoundedInteger(x.magnitude, x.scale);
    if (High64(integer) != 0)
        return kDecimalOverflow;
    const uint64_t value = static_cast<uint64_t>(integer);
    constexpr uint64_t kInt64Bound = 1ull << 63;
    if (x.negative)
    {
        // The negative side reaches one further, to exactly 2^63. Negating as unsigned avoids
        // signed overflow for that value.
        if (value > kInt64Bound)
            return kDecimalOverflow;
        *result = static_cast<int64_t>(0 - value);
    }
    else
    {
        if (value >= kInt64Bound)
            return kDecimalOverflow;
        *result = static_cast<int64_t>(value);
    }
    return kDecimalSuccess;
}

double Decimal::NearestDouble(const DecimalValue* a)
{
    const UnpackedDecimal x = Unpack(*a);
    if (x.magnitude == 0)
        return 0.0;

    // value = m / 2^(32 + c); dividing m by 5^k while c grows by k divides the value by 10^k.
    UInt128 m = x.magnitude << 32;
    int32_t c = 0;
    // Moves the top bit of m to bit 127 without changing the value. m must not be zero, since the
    // shift would then be 128, which is undefined.
    const auto normalise = [&m, &c] {
        const int32_t shift = 128 - BitLength(m);
        m <<= shift;
        c += shift;
    };
    for (int32_t left = x.scale; left > 0;)
    {
        // Normalising before each division keeps precision: dividing by 5^9, which is below 2^21,
        // still leaves at least 106 significant bits.
        normalise();
        const int32_t step = std::min(left, 9);
        m /= PowerOfFive32(step);
        left -= step;
        c += step;
    }
    normalise();

    uint64_t top = High64(m);
    // A double keeps 53 of these 64 bits, so half of the 11 dropped bits is 2^10. If the addition
    // wraps, the mantissa became 2^64: it is halved and c lowered to match.
    const uint64_t rounded = top + (1ull << 10);
    if (rounded < top)
    {
        top = (rounded >> 1) | (1ull << 63);
        --c;
    }
    else
    {
        top = rounded;
    }
    const uint64_t mantissa = (top >> 11) & ((1ull << 52) - 1);
    // With the top bit at 127 the value is at least 2^(95 - c), and the exponent bias of 1023
    // makes that 1118 - c. For the value 1, c is 95 and the field is 1023.
    const uint64_t exponent = static_cast<uint64_t>(1118 - c);
    const uint64_t sign = x.negative ? 1ull << 63 : 0;
    return std::bit_cast<double>(sign | (exponent << 52) | mantissa);
}

int32_t Decimal::ShiftScale(DecimalValue* a, int32_t exponent)
{
    const UnpackedDecimal x = Unpack(*a);
    // Widened to 64 bits so that an extreme exponent cannot overflow the subtraction.
    const int64_t wanted = static_cast<int64_t>(x.scale) - exponent;
    if (wanted >= 0 && wanted <= kMaxScale)
    {
        // In range only the scale bits change and the digits stay: 1.5 shifted by 1 is 15 at scale
        // 0.
        a->flags = (a->flags & ~kScaleMask) | (static_cast<uint32_t>(wanted) << 16);
        return kDecimalSuccess;
    }
    UInt128 magnitude = x.magnitude;
    int32_t scale = static_cast<int32_t>(std::clamp(wanted, kLowestUsefulScale, kHighestUsefulScale));
    const int32_t result = RescaleBinaryFraction(magnitude, scale, 0);
    if (result != kDecimalSuccess)
        return result;
    return Pack(*a, magnitude, scale, x.negative);
}

int32_t Decimal::FromDigitText(DecimalValue* result, ManagedStringHeader* digits, int32_t integerDigits,
                               int32_t negative)
{
    StoreZero(result);
    if (digits == nullptr || integerDigits < 0)
        return kDecimalOverflow;
    const int32_t count = digits->length;
    const char16_t* units = digits->chars;

    int32_t first = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        if (units[i] < u'0' || units[i] > u'9')
            return kDecimalOverflow;
        if (first < 0 && units[i] != u'0')
            first = i;
    }
    // An empty or all-zero text keeps the plain zero stored above, even when negative is set.
    if (first < 0)
        return kDecimalSuccess;

    // At most 29 significant digits are kept; more integer digits than that cannot fit.
    const int32_t end = count - first > 29 ? first + 29 : count;
    // The sum is widened because end may be as large as an int32_t allows.
    if (static_cast<int64_t>(end) + 1 < integerDigits)
        return kDecimalOverflow;
    UInt128 magnitude = 0;
    // At most 29 digits are taken, so the exponent stays within 0 to 28, the range of the power
    // table. "12345" with three integer digits gives 12345 at scale 2.
    for (int32_t i = first; i < end; ++i)
        magnitude += static_cast<UInt128>(units[i] - u'0') * PowerOfTen128(end - 1 - i);
    int32_t scale = end - integerDigits;

    bool roundBit = DroppedDigitsRoundUp(units, count, end);
    // Twenty-nine digits can still exceed 96 bits. If another digit is dropped, its own remainder
    // replaces the round bit taken from the text.
    const int32_t reduced = ReduceTo96Bits(magnitude, scale, roundBit);
    if (reduced != kDecimalSuccess)
        return reduced;
    // One integer digit past the kept ones (a count that ends in a zero not written out) scales up.
    if (scale < 0 && (ScaleByPowerOfTen(magnitude, -scale) != kDecimalSuccess || magnitude > kMax96))
        return kDecimalOverflow;
    // A negative scale was multiplied out just before, as "12" with three integer digits becomes
    // 120, so it is stored as 0.
    return Pack(*result, magnitude, std::max(scale, 0), negative != 0);
}
} // namespace corvan::icalls::mscorlib::System
