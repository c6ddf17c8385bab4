/*
 * Checks the Decimal calls in two ways: tables of decimal text with fixed codes and results, and
 * seeded random operands compared with exact integer arithmetic. Table tests build operands with
 * Dec, make the call, and turn the result back into text with DecimalText, so a wrong scale or
 * sign shows as well as a wrong value. The random test draws operands from DecimalSource, forms
 * the true result as a fraction of two BigUInt numbers, rounds it with RoundToFit, and hands that
 * and the call's output to ExpectMatches. A Leeway passed along says which small deviations an
 * operation may show. The tests share no mutable state; those that need random operands create
 * their own source.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System/Decimal.h"

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using corvan::icalls::mscorlib::System::Decimal;
using corvan::icalls::mscorlib::System::DecimalValue;
using corvan::icalls::mscorlib::System::kDecimalDivideByZero;
using corvan::icalls::mscorlib::System::kDecimalOverflow;
using corvan::icalls::mscorlib::System::kDecimalSuccess;

namespace
{
using UInt128 = unsigned __int128;
// The largest magnitude three 32-bit words can hold, 79228162514264337593543950335, which has 29
// digits.
constexpr UInt128 kMax96 = (static_cast<UInt128>(1) << 96) - 1;

// ---- Decimal text, read and written independently of the calls under test ----

DecimalValue Make(UInt128 magnitude, int scale, bool negative)
{
    // Neither argument is checked: magnitude bits above 96 are dropped, and a scale above 28 is
    // stored as given, which the malformed-scale test relies on.
    DecimalValue value;
    value.lo = static_cast<uint32_t>(magnitude);
    value.mid = static_cast<uint32_t>(magnitude >> 32);
    value.hi = static_cast<uint32_t>(magnitude >> 64);
    // The scale sits in bits 16 to 23 and the sign in bit 31, so scale 3 with a negative sign
    // gives 0x80030000. The sign is set even for a zero magnitude, which is how negative zero is
    // made.
    value.flags = (static_cast<uint32_t>(scale) << 16) | (negative ? 0x80000000u : 0u);
    return value;
}

// Inverse of the word split in Make. The high words are widened before shifting, because a 32-bit
// value cannot be shifted by 32 or 64.
UInt128 MagnitudeOf(const DecimalValue& value)
{
    return (static_cast<UInt128>(value.hi) << 64) | (static_cast<UInt128>(value.mid) << 32) | value.lo;
}
// Reads the full eight bits, so an out-of-range scale such as 255 comes back unchanged instead of
// being folded into 0 to 28.
int ScaleOf(const DecimalValue& value) { return static_cast<int>((value.flags >> 16) & 0xFF); }
bool NegativeOf(const DecimalValue& value) { return (value.flags & 0x80000000u) != 0; }

// "-12.340" keeps its scale of 3.
DecimalValue Dec(const std::string& text)
{
    // Nothing is validated: the text must be digits with an optional leading minus and at most one
    // point. The point itself adds nothing to the magnitude; digits after it each raise the scale
    // by one, so "-12.340" becomes magnitude 12340, scale 3, negative. "-0" gives a zero with its
    // sign bit set.
    UInt128 magnitude = 0;
    int scale = 0;
    bool fraction = false;
    for (char c : text.substr(text[0] == '-' ? 1 : 0))
    {
        if (c == '.')
        {
            fraction = true;
            continue;
        }
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
        scale += fraction ? 1 : 0;
    }
    return Make(magnitude, scale, text[0] == '-');
}

std::string DigitsOf(UInt128 value)
{
    // Digits come out lowest first and are inserted at the front. The loop body runs once before
    // the test so that zero yields "0" and not an empty string.
    std::string digits;
    do
    {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}

// Negative zero keeps its sign, so the text shows it.
std::string DecimalText(const DecimalValue& value)
{
    std::string digits = DigitsOf(MagnitudeOf(value));
    const size_t scale = static_cast<size_t>(ScaleOf(value));
    // Pads with leading zeros until one digit stands before the point. Magnitude 5 at scale 3 is
    // first "5", then "0005", and becomes "0.005" once the point goes in three places from the
    // end.
    if (digits.size() <= scale)
        digits.insert(0, scale + 1 - digits.size(), '0');
    if (scale != 0)
        digits.insert(digits.size() - scale, ".");
    return (NegativeOf(value) ? "-" : "") + digits;
}

// A managed string made by hand: the calls only read its length and units.
class DigitString
{
public:
    // The storage is an array of uint64_t so that the header placed over it is aligned to eight
    // bytes; the byte size is rounded up to whole elements, and the trailing parentheses zero
    // them. Only the length and the characters are filled in afterwards. Each char is widened to
    // one UTF-16 unit, so the text is expected to be ASCII.
    explicit DigitString(const std::string& text)
        : m_Storage(new uint64_t[(corvan::vm::StringAllocationSize(static_cast<int64_t>(text.size())) + 7) / 8]())
    {
        ManagedStringHeader* string = get();
        string->length = static_cast<int32_t>(text.size());
        for (size_t i = 0; i < text.size(); ++i)
            string->chars[i] = static_cast<char16_t>(text[i]);
    }
    // The pointer is into m_Storage and stays valid only as long as this object lives.
    ManagedStringHeader* get() { return reinterpret_cast<ManagedStringHeader*>(m_Storage.get()); }

private:
    std::unique_ptr<uint64_t[]> m_Storage;
};

// The managed string exists only for the duration of the call; the caller gets the code back and
// reads the value from `out`.
int32_t FromDigits(const std::string& digits, int32_t integerDigits, bool negative, DecimalValue& out)
{
    DigitString string(digits);
    return Decimal::FromDigitText(&out, string.get(), integerDigits, negative ? 1 : 0);
}

// ---- An exact reference: unsigned integers of any size ----

class BigUInt
{
public:
    // Limbs are 32 bits each, lowest first, with no zero limb at the top; zero is the empty
    // vector. BitLength and Compare depend on this form, so an operation that may leave high zero
    // limbs has to call Trim before it finishes.
    BigUInt() = default;
    // Not explicit, so a plain integer can stand where a BigUInt is expected. A value of zero
    // skips the loop and leaves the vector empty, as the representation of zero requires.
    BigUInt(UInt128 value)
    {
        for (; value != 0; value >>= 32)
            m_Limbs.push_back(static_cast<uint32_t>(value));
    }

    bool IsZero() const { return m_Limbs.empty(); }
    size_t BitLength() const
    {
        // __builtin_clz is undefined for 0, so this needs both the empty check and a non-zero top
        // limb. Limbs {0, 1} hold 2^32: 32 * 1 + (32 - 31) = 33 bits.
        return m_Limbs.empty() ? 0 : 32 * (m_Limbs.size() - 1) + (32 - __builtin_clz(m_Limbs.back()));
    }
    bool Bit(size_t index) const
    {
        return index / 32 < m_Limbs.size() && ((m_Limbs[index / 32] >> (index % 32)) & 1) != 0;
    }
    bool FitsIn96() const { return BitLength() <= 96; }
    // Bits past 128 are shifted out without notice, so callers establish a bound on the value
    // first, as RoundToFit does with FitsIn96.
    UInt128 ToUInt128() const
    {
        UInt128 value = 0;
        for (size_t i = m_Limbs.size(); i-- > 0;)
            value = (value << 32) | m_Limbs[i];
        return value;
    }

    BigUInt& MultiplySmall(uint32_t factor)
    {
        uint64_t carry = 0;
        for (uint32_t& limb : m_Limbs)
        {
            // The largest possible value, (2^32 - 1)^2 + (2^32 - 1) = 2^64 - 2^32, still fits in
            // 64 bits, so the carry is never lost.
            const uint64_t product = static_cast<uint64_t>(limb) * factor + carry;
            limb = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0)
            m_Limbs.push_back(static_cast<uint32_t>(carry));
        // Needed for a factor of 0, which would otherwise leave a row of zero limbs in place of
        // the empty vector.
        Trim();
        return *this;
    }
    // Changes the object and returns a reference to it. An exponent of zero or less leaves the
    // value as it is.
    BigUInt& MultiplyPowerOfTen(int exponent)
    {
        for (; exponent > 0; --exponent)
            MultiplySmall(10);
        return *this;
    }

    friend BigUInt operator*(const BigUInt& a, const BigUInt& b)
    {
        BigUInt product;
        product.m_Limbs.assign(a.m_Limbs.size() + b.m_Limbs.size(), 0);
        for (size_t i = 0; i < a.m_Limbs.size(); ++i)
        {
            uint64_t carry = 0;
            for (size_t j = 0; j < b.m_Limbs.size(); ++j)
            {
                // One partial product plus the old limb plus the carry is at most (2^32 - 1)^2 + 2
                // * (2^32 - 1) = 2^64 - 1, which just fits.
                const uint64_t sum = static_cast<uint64_t>(a.m_Limbs[i]) * b.m_Limbs[j] + product.m_Limbs[i + j] + carry;
                product.m_Limbs[i + j] = static_cast<uint32_t>(sum);
                carry = sum >> 32;
            }
            // Plain assignment is enough here: earlier rows reached only as far as the limb below,
            // so this one is still zero.
            product.m_Limbs[i + b.m_Limbs.size()] = static_cast<uint32_t>(carry);
        }
        product.Trim();
        return product;
    }
    friend BigUInt operator+(const BigUInt& a, const BigUInt& b)
    {
        BigUInt sum;
        uint64_t carry = 0;
        for (size_t i = 0; i < std::max(a.m_Limbs.size(), b.m_Limbs.size()); ++i)
        {
            // The carry variable also holds the running sum: its low 32 bits become the limb and
            // the shift leaves 0 or 1 for the next. Limb returns 0 past the end, so operands of
            // different lengths need no special case.
            carry += static_cast<uint64_t>(a.Limb(i)) + b.Limb(i);
            sum.m_Limbs.push_back(static_cast<uint32_t>(carry));
            carry >>= 32;
        }
        if (carry != 0)
            sum.m_Limbs.push_back(static_cast<uint32_t>(carry));
        sum.Trim();
        return sum;
    }
    // a - b for a >= b.
    friend BigUInt operator-(const BigUInt& a, const BigUInt& b)
    {
        BigUInt difference;
        int64_t borrow = 0;
        for (size_t i = 0; i < a.m_Limbs.size(); ++i)
        {
            // A negative difference borrows 2^32 from the next limb. For 2^32 - 1, limbs {0, 1}
            // minus {1}: the low limb gives -1, is stored as 0xFFFFFFFF and sets the borrow, and
            // the high limb becomes 0 and is trimmed. If a were smaller than b, the last borrow
            // would be dropped and the result would be wrong.
            int64_t value = static_cast<int64_t>(a.Limb(i)) - b.Limb(i) - borrow;
            borrow = value < 0 ? 1 : 0;
            difference.m_Limbs.push_back(static_cast<uint32_t>(value + (borrow << 32)));
        }
        difference.Trim();
        return difference;
    }
    friend int Compare(const BigUInt& a, const BigUInt& b)
    {
        // A longer number is the larger one only because high zero limbs are trimmed. With equal
        // lengths the highest limb that differs decides. The result is exactly -1, 0 or 1, so
        // callers may negate it.
        if (a.m_Limbs.size() != b.m_Limbs.size())
            return a.m_Limbs.size() < b.m_Limbs.size() ? -1 : 1;
        for (size_t i = a.m_Limbs.size(); i-- > 0;)
        {
            if (a.m_Limbs[i] != b.m_Limbs[i])
                return a.m_Limbs[i] < b.m_Limbs[i] ? -1 : 1;
        }
        return 0;
    }
    // Binary long division: slow and plainly right.
    static void DivideWithRemainder(const BigUInt& dividend, const BigUInt& divisor, BigUInt& quotient, BigUInt& remainder)
    {
        // The outputs are cleared before the inputs are read, so they must be different objects
        // from the dividend and divisor. The divisor must not be zero.
        quotient = BigUInt();
        remainder = BigUInt();
        quotient.m_Limbs.assign(dividend.m_Limbs.size(), 0);
        for (size_t bit = dividend.BitLength(); bit-- > 0;)
        {
            // Brings down the next dividend bit, highest first. The remainder is below the divisor
            // before this step, so afterwards it is at most 2 * divisor - 1 and a single
            // subtraction restores the bound. For 7 / 2 the remainders are 1, 3 - 2 = 1 and 3 - 2
            // = 1, giving quotient binary 011 = 3 and remainder 1.
            remainder.MultiplySmall(2);
            if (dividend.Bit(bit))
                remainder = remainder + BigUInt(1);
            if (Compare(remainder, divisor) >= 0)
            {
                remainder = remainder - divisor;
                quotient.m_Limbs[bit / 32] |= 1u << (bit % 32);
            }
        }
        // The quotient was given as many limbs as the dividend so that bits could be set by index;
        // the unused high ones must go before it is compared or measured.
        quotient.Trim();
    }

private:
    uint32_t Limb(size_t i) const { return i < m_Limbs.size() ? m_Limbs[i] : 0; }
    void Trim()
    {
        while (!m_Limbs.empty() && m_Limbs.back() == 0)
            m_Limbs.pop_back();
    }

    std::vector<uint32_t> m_Limbs;
};

// The decimal nearest numerator / denominator at the largest scale of at most `maxScale` whose rounded magnitude
// fits 96 bits, an exact half rounded away from zero; `alternative` is the other neighbour when the exact value
// lies within a sixteenth of a unit of a half without being one.
struct Expected
{
    // When this is set the other fields keep their defaults and mean nothing. `alternative`
    // likewise counts only together with `nearHalf`, although it is filled in for any value that
    // is not an exact half.
    bool overflow = false;
    UInt128 magnitude = 0;
    int scale = 0;
    bool nearHalf = false;
    UInt128 alternative = 0;
};

Expected RoundToFit(const BigUInt& numerator, const BigUInt& denominator, int maxScale)
{
    for (int scale = maxScale; scale >= 0; --scale)
    {
        // Starts again from the exact numerator at each scale, so the value is rounded once.
        // Rounding an already rounded quotient could push it the wrong way: 0.45 to 0.5 and then
        // to 1, where the exact value rounds to 0.
        BigUInt scaled = numerator;
        scaled.MultiplyPowerOfTen(scale);
        BigUInt quotient, remainder;
        BigUInt::DivideWithRemainder(scaled, denominator, quotient, remainder);
        BigUInt twice = remainder;
        twice.MultiplySmall(2);
        // Comparing twice the remainder with the denominator tests for a half without fractions:
        // positive means above a half, zero exactly a half, negative below.
        const int half = Compare(twice, denominator);
        if (half >= 0)
            quotient = quotient + BigUInt(1);
        // The fit is tested after rounding because rounding up can turn 2^96 - 1 into 2^96. For
        // 79228162514264337593543950334.5, scale 1 needs 30 digits and is skipped; at scale 0 the
        // exact half rounds up to ...335, which still fits.
        if (!quotient.FitsIn96())
            continue;
        Expected expected;
        expected.magnitude = quotient.ToUInt128();
        expected.scale = scale;
        if (half != 0)
        {
            // The gap is the distance between twice the remainder and the denominator. With
            // denominator 1000, remainder 480 gives a gap of 40 and 640 < 1000, so it counts as
            // near a half; remainder 460 gives 80 and 1280, so it does not.
            const BigUInt gap = half > 0 ? twice - denominator : denominator - twice;
            BigUInt gapScaled = gap;
            gapScaled.MultiplySmall(16);
            expected.nearHalf = Compare(gapScaled, denominator) < 0;
            // The neighbour on the other side of the half: one less when the value was rounded up,
            // one more when it was rounded down.
            expected.alternative = half > 0 ? expected.magnitude - 1 : expected.magnitude + 1;
        }
        return expected;
    }
    // Reached only when the rounded integer at scale 0 is already too wide for 96 bits.
    Expected overflow;
    overflow.overflow = true;
    return overflow;
}

BigUInt PowerOfTen(int exponent)
{
    BigUInt value(1);
    return value.MultiplyPowerOfTen(exponent);
}

// Euclid's algorithm. When a is smaller than b the first round merely swaps them, and a zero b
// returns a.
UInt128 Gcd(UInt128 a, UInt128 b)
{
    while (b != 0)
    {
        const UInt128 rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

// ---- Random operands: full-width ones and small ones that meet exact halves and short quotients ----

class DecimalSource
{
public:
    // Half the draws take the full-width branch. Adding, removing or reordering draws changes the
    // operands that follow, and so which cases the random tests meet.
    DecimalValue Next()
    {
        const bool negative = (m_Random() & 1) != 0;
        if (m_Random() % 2 == 0)
        {
            // Picks the bit length first, from 0 to 96, so short magnitudes come up as often as
            // long ones; uniform 96-bit numbers would nearly all have 28 or 29 digits. Zero bits
            // is handled apart because shifting a 128-bit value by 128 is undefined.
            const int bits = static_cast<int>(m_Random() % 97);
            UInt128 magnitude = (static_cast<UInt128>(m_Random()) << 64) | m_Random();
            magnitude = bits == 0 ? 0 : magnitude >> (128 - bits);
            return Make(magnitude, static_cast<int>(m_Random() % 29), negative);
        }
        // Magnitudes below 2000000 at scales 0 to 7 often share factors and signs of equal values,
        // which wide random numbers almost never do.
        return Make(m_Random() % 2000000, static_cast<int>(m_Random() % 8), negative);
    }

private:
    // The fixed seed gives every new source the same starting state, so a failing case can be met
    // again by running the test again.
    std::mt19937_64 m_Random{20240611};
};

// How far a result may stand from the exact one: the other neighbour of a near half, and fewer digits when the
// ones left out are zeros.
struct Leeway
{
    // Both default to false, so an empty Leeway demands the exact magnitude and scale.
    bool nearHalf = false;
    bool trailingZeros = false;
};

void ExpectMatches(const Expected& expected, int32_t code, const DecimalValue& result, bool negative, Leeway leeway,
                   const std::string& what)
{
    // On overflow only the code is checked; the content of the result is not looked at.
    if (expected.overflow)
    {
        EXPECT_EQ(code, kDecimalOverflow) << what;
        return;
    }
    // ASSERT returns from this helper only. The calling test goes on with its next check.
    ASSERT_EQ(code, kDecimalSuccess) << what;
    UInt128 magnitude = MagnitudeOf(result);
    int scale = ScaleOf(result);
    // Brings a shorter result up to the expected scale: 2.5 against 2.500 goes from 25 at scale 1
    // to 2500 at scale 3 and matches. Only zeros are appended, so a missing non-zero digit still
    // shows as a different magnitude. The bound on the magnitude keeps the multiplication well
    // inside 128 bits.
    for (; leeway.trailingZeros && scale < expected.scale && magnitude <= kMax96; ++scale)
        magnitude *= 10;
    EXPECT_EQ(scale, expected.scale) << what << " = " << DecimalText(result);
    const bool sameValue =
        magnitude == expected.magnitude || (leeway.nearHalf && expected.nearHalf && magnitude == expected.alternative);
    EXPECT_TRUE(sameValue) << what << " = " << DecimalText(result) << ", expected magnitude " << DigitsOf(expected.magnitude);
    // The sign of a zero result is left open, since rounding or cancellation can produce a zero of
    // either sign.
    if (magnitude != 0)
    {
        EXPECT_EQ(NegativeOf(result), negative) << what;
    }
}

std::string Describe(const DecimalValue& a, const char* operation, const DecimalValue& b)
{
    return DecimalText(a) + " " + operation + " " + DecimalText(b);
}
} // namespace

TEST(DecimalCallsTest, ArithmeticOnKnownValues)
{
    enum class Operation
    {
        Add,
        Multiply,
        Divide
    };
    // Expected results are text, so scale counts: 6.0 / 3 must be "2.0" but 4 / 0.2 must be "20".
    // A null result marks a call that has to fail. Results too small for scale 28 round and still
    // succeed: 0.00000000000005 * 0.000000000000001 is 5e-29, half of the last place, and becomes
    // 1e-28, while 1e-32 becomes zero. 1 / 536870912 ends in ...03125 at 29 places, so its last 5
    // rounds up to ...0313.
    const struct
    {
        Operation operation;
        const char* a;
        const char* b;
        int32_t code;
        const char* result;
    } cases[] = {
        {Operation::Add, "0.1", "0.2", kDecimalSuccess, "0.3"},
        {Operation::Add, "1", "0.5", kDecimalSuccess, "1.5"},
        {Operation::Add, "79228162514264337593543950335", "1", kDecimalOverflow, nullptr},
        {Operation::Add, "-79228162514264337593543950335", "-1", kDecimalOverflow, nullptr},
        {Operation::Add, "79228162514264337593543950335", "-1", kDecimalSuccess, "79228162514264337593543950334"},
        // A sum of 30 digits keeps 29, rounding the dropped half away from zero.
        {Operation::Add, "79228162514264337593543950334", "0.5", kDecimalSuccess, "79228162514264337593543950335"},
        {Operation::Add, "7922816251426433759354395032.5", "0.05", kDecimalSuccess, "7922816251426433759354395032.6"},
        {Operation::Add, "7922816251426433759354395033.5", "0.05", kDecimalSuccess, "7922816251426433759354395034"},
        {Operation::Add, "-0.1", "0.1", kDecimalSuccess, "-0.0"},
        {Operation::Add, "0.25", "-1", kDecimalSuccess, "-0.75"},
        // 24 integer digits against 13 fractional ones: aligned on fewer fractional digits, then rounded.
        {Operation::Add, "123456789012345678901234", "0.0000000001234", kDecimalSuccess,
         "123456789012345678901234.00000"},
        {Operation::Multiply, "1.5", "-2", kDecimalSuccess, "-3.0"},
        {Operation::Multiply, "1.00000000000000000007", "0.99999999999999999993", kDecimalSuccess,
         "1.0000000000000000000000000000"},
        {Operation::Multiply, "1.23456789012345678901", "1.00000000000000000001", kDecimalSuccess,
         "1.2345678901234567890223456789"},
        {Operation::Multiply, "79228162514264337593543950335", "2", kDecimalOverflow, nullptr},
        {Operation::Multiply, "0.0000000000000001", "0.0000000000000001", kDecimalSuccess,
         "0.0000000000000000000000000000"},
        {Operation::Multiply, "0.00000000000005", "0.000000000000001", kDecimalSuccess,
         "0.0000000000000000000000000001"},
        {Operation::Divide, "1", "3", kDecimalSuccess, "0.3333333333333333333333333333"},
        {Operation::Divide, "2", "3", kDecimalSuccess, "0.6666666666666666666666666667"},
        {Operation::Divide, "-2", "3", kDecimalSuccess, "-0.6666666666666666666666666667"},
        {Operation::Divide, "1", "4", kDecimalSuccess, "0.25"},
        {Operation::Divide, "10", "4", kDecimalSuccess, "2.5"},
        {Operation::Divide, "6.0", "3", kDecimalSuccess, "2.0"},
        {Operation::Divide, "4", "0.2", kDecimalSuccess, "20"},
        {Operation::Divide, "1", "536870912", kDecimalSuccess, "0.0000000018626451492309570313"},
        {Operation::Divide, "79228162514264337593543950335", "0.1", kDecimalOverflow, nullptr},
        {Operation::Divide, "3.5", "3.5", kDecimalSuccess, "1"},
        {Operation::Divide, "-3.5", "3.5", kDecimalSuccess, "-1"},
        {Operation::Divide, "0", "7", kDecimalSuccess, "0"},
        {Operation::Divide, "7", "0", kDecimalDivideByZero, nullptr},
        {Operation::Divide, "0", "0", kDecimalDivideByZero, nullptr},
        {Operation::Divide, "-0", "0", kDecimalDivideByZero, nullptr},
    };
    for (const auto& c : cases)
    {
        DecimalValue a = Dec(c.a);
        // Add and multiply overwrite their first operand, so a copy is kept to show that a failing
        // call changed nothing.
        const DecimalValue before = a;
        const DecimalValue b = Dec(c.b);
        int32_t code = 0;
        DecimalValue result{};
        switch (c.operation)
        {
        case Operation::Add:
            code = Decimal::AddInPlace(&a, &b);
            result = a;
            break;
        case Operation::Multiply:
            code = Decimal::MultiplyInPlace(&a, &b);
            result = a;
            break;
        case Operation::Divide:
            result = Make(123, 4, true); // a result the call must overwrite
            code = Decimal::DivideInto(&result, &a, &b);
            break;
        }
        const std::string what = std::string(c.a) + " op " + c.b;
        EXPECT_EQ(code, c.code) << what;
        if (c.result != nullptr)
        {
            EXPECT_EQ(DecimalText(result), c.result) << what;
        }
        // Division is left out because it writes to a separate result and takes its operands as
        // inputs.
        if (code != kDecimalSuccess && c.operation != Operation::Divide)
        {
            EXPECT_EQ(DecimalText(a), DecimalText(before)) << what << ": a failing call leaves its decimal alone";
        }
    }
}

TEST(DecimalCallsTest, ComparisonOrdersValuesAndEqualsBothZeros)
{
    // Scale must not affect order: 79228162514264337593543950335 and
    // 7922816251426433759354395033.5 have the same 96-bit magnitude and differ only in scale, and
    // bringing them to a common scale needs more than 96 bits.
    const struct
    {
        const char* a;
        const char* b;
        int32_t order;
    } cases[] = {
        {"0", "-0", 0},
        {"-0.000", "0", 0},
        {"1", "1.0000000000000000000000000000", 0},
        {"1", "1.0000000000000000000000000001", -1},
        {"-1", "-1.0000000000000000000000000001", 1},
        {"0", "0.0000000000000000000000000001", -1},
        {"-5", "3", -1},
        {"2.5", "2.49999", 1},
        {"79228162514264337593543950335", "7922816251426433759354395033.5", 1},
        {"-79228162514264337593543950335", "-79228162514264337593543950334", -1},
    };
    for (const auto& c : cases)
    {
        const DecimalValue a = Dec(c.a);
        const DecimalValue b = Dec(c.b);
        EXPECT_EQ(Decimal::CompareValues(&a, &b), c.order) << c.a << " vs " << c.b;
        // Swapping the operands must give the exact opposite, which also pins the result to -1, 0
        // or 1 and not just its sign.
        EXPECT_EQ(Decimal::CompareValues(&b, &a), -c.order) << c.b << " vs " << c.a;
    }
}

TEST(DecimalCallsTest, TruncationAndFloorKeepTheSign)
{
    // Both modes drop the scale to 0 and keep the sign bit, so -0.5 truncates to "-0". They part
    // only for negative values with a non-zero fraction: -2.5 floors to -3, while -2.000 stays -2.
    const struct
    {
        const char* value;
        const char* truncated;
        const char* floored;
    } cases[] = {
        {"-2.5", "-2", "-3"},
        {"2.5", "2", "2"},
        {"-2.000", "-2", "-2"},
        {"-0.5", "-0", "-1"},
        {"12345", "12345", "12345"},
        {"-7.9228162514264337593543950335", "-7", "-8"},
        {"0.0000000000000000000000000001", "0", "0"},
    };
    for (const auto& c : cases)
    {
        DecimalValue truncated = Dec(c.value);
        DecimalValue floored = Dec(c.value);
        // The second argument selects the mode: 0 truncates toward zero, 1 floors.
        Decimal::TruncateOrFloor(&truncated, 0);
        Decimal::TruncateOrFloor(&floored, 1);
        EXPECT_EQ(DecimalText(truncated), c.truncated) << c.value;
        EXPECT_EQ(DecimalText(floored), c.floored) << c.value;
    }
}

TEST(DecimalCallsTest, IntegerConversionsRoundAndRefuseWhatDoesNotFit)
{
    // The range applies to the rounded value, not to the input: 18446744073709551615.5 rounds to
    // 2^64 and is refused, while -0.4 rounds to zero and is accepted even as unsigned. Halves go
    // away from zero, so -2.5 gives -3. The zeros beside an overflow code are fillers and are not
    // compared.
    const struct
    {
        const char* value;
        int32_t signedCode;
        int64_t signedValue;
        int32_t unsignedCode;
        uint64_t unsignedValue;
    } cases[] = {
        {"123", kDecimalSuccess, 123, kDecimalSuccess, 123},
        {"2.5", kDecimalSuccess, 3, kDecimalSuccess, 3},
        {"2.4999999999", kDecimalSuccess, 2, kDecimalSuccess, 2},
        {"-2.5", kDecimalSuccess, -3, kDecimalOverflow, 0},
        {"-0.4", kDecimalSuccess, 0, kDecimalSuccess, 0},
        {"-0", kDecimalSuccess, 0, kDecimalSuccess, 0},
        {"9223372036854775807", kDecimalSuccess, INT64_MAX, kDecimalSuccess, 9223372036854775807u},
        {"9223372036854775808", kDecimalOverflow, 0, kDecimalSuccess, 9223372036854775808u},
        {"-9223372036854775808", kDecimalSuccess, INT64_MIN, kDecimalOverflow, 0},
        {"-9223372036854775809", kDecimalOverflow, 0, kDecimalOverflow, 0},
        {"18446744073709551615", kDecimalOverflow, 0, kDecimalSuccess, UINT64_MAX},
        {"18446744073709551615.5", kDecimalOverflow, 0, kDecimalOverflow, 0},
        {"18446744073709551616", kDecimalOverflow, 0, kDecimalOverflow, 0},
        {"79228162514264337593543950335", kDecimalOverflow, 0, kDecimalOverflow, 0},
    };
    for (const auto& c : cases)
    {
        const DecimalValue value = Dec(c.value);
        // 77 is the expected value of no row, so a call that reports success without writing its
        // output is noticed.
        int64_t signedResult = 77;
        uint64_t unsignedResult = 77;
        EXPECT_EQ(Decimal::ToInt64Rounded(&value, &signedResult), c.signedCode) << c.value;
        EXPECT_EQ(Decimal::ToUInt64Rounded(&value, &unsignedResult), c.unsignedCode) << c.value;
        if (c.signedCode == kDecimalSuccess)
        {
            EXPECT_EQ(signedResult, c.signedValue) << c.value;
        }
        if (c.unsignedCode == kDecimalSuccess)
        {
            EXPECT_EQ(unsignedResult, c.unsignedValue) << c.value;
        }
    }
}

TEST(DecimalCallsTest, DoubleConversionGivesTheNearestDouble)
{
    // These values must agree with strtod bit for bit; the looser bound further down is for random
    // operands only.
    const char* cases[] = {"1",   "-2.5", "0.1",  "0.5", "123456789.123456789", "79228162514264337593543950335",
                           "0.0000000000000000000000000001", "-7.9228162514264337593543950335", "3.14159265358979"};
    for (const char* text : cases)
    {
        const DecimalValue value = Dec(text);
        EXPECT_EQ(Decimal::NearestDouble(&value), std::strtod(text, nullptr)) << text;
    }
    const DecimalValue negativeZero = Dec("-0.00");
    const double zero = Decimal::NearestDouble(&negativeZero);
    EXPECT_EQ(zero, 0.0);
    // The sign needs its own check because -0.0 == 0.0 is true.
    EXPECT_FALSE(std::signbit(zero)) << "zero converts to positive zero";

    // The mantissa comes from 64 truncated bits, so the last bit may differ from the nearest double.
    DecimalSource source;
    for (int i = 0; i < 5000; ++i)
    {
        const DecimalValue value = source.Next();
        const double expected = std::strtod(DecimalText(value).c_str(), nullptr);
        const double converted = Decimal::NearestDouble(&value);
        if (expected == 0.0)
        {
            EXPECT_EQ(converted, 0.0) << DecimalText(value);
        }
        else
        {
            // Allows one step between neighbouring doubles, measured toward zero. Just below a
            // power of two the steps are half as wide as above it, so there the bound is the
            // stricter of the two.
            EXPECT_LE(std::fabs(converted - expected), std::fabs(std::nextafter(expected, 0.0) - expected))
                << DecimalText(value);
        }
    }
}

TEST(DecimalCallsTest, ScaleShiftMovesTheDecimalPoint)
{
    // A positive exponent first uses up the scale and then multiplies: 1.5 with exponent 3 becomes
    // 15 at scale 0 and then 1500. A negative one raises the scale to at most 28 and rounds off
    // the rest, so 5 with exponent -29 gives 1e-28. Zero never overflows, whatever the exponent.
    // The INT32_MIN rows matter because that value has no positive counterpart in 32 bits.
    const struct
    {
        const char* value;
        int32_t exponent;
        int32_t code;
        const char* result;
    } cases[] = {
        {"1.5", -1, kDecimalSuccess, "0.15"},
        {"1.50", 1, kDecimalSuccess, "15.0"},
        {"1.5", 3, kDecimalSuccess, "1500"},
        {"-1.5", 3, kDecimalSuccess, "-1500"},
        {"1", -28, kDecimalSuccess, "0.0000000000000000000000000001"},
        {"1", -30, kDecimalSuccess, "0.0000000000000000000000000000"},
        {"5", -29, kDecimalSuccess, "0.0000000000000000000000000001"},
        {"79228162514264337593543950335", 1, kDecimalOverflow, nullptr},
        {"7922816251426433759354395033", 1, kDecimalSuccess, "79228162514264337593543950330"},
        {"1", 29, kDecimalOverflow, nullptr},
        {"1", INT32_MAX, kDecimalOverflow, nullptr},
        {"1", INT32_MIN, kDecimalSuccess, "0.0000000000000000000000000000"},
        {"0", INT32_MAX, kDecimalSuccess, "0"},
        {"0.000", INT32_MIN, kDecimalSuccess, "0.0000000000000000000000000000"},
    };
    for (const auto& c : cases)
    {
        DecimalValue value = Dec(c.value);
        const DecimalValue before = value;
        EXPECT_EQ(Decimal::ShiftScale(&value, c.exponent), c.code) << c.value << " e" << c.exponent;
        // A null result stands for overflow, after which the value must be what it was before the
        // call.
        EXPECT_EQ(DecimalText(value), c.result != nullptr ? c.result : DecimalText(before)) << c.value << " e" << c.exponent;
    }
}

TEST(DecimalCallsTest, DigitTextKeepsTwentyNineDigitsAndRoundsTheRest)
{
    const std::string zeros20(20, '0');
    // The second column counts the digits before the point, so "12345" with 3 is 123.45 and "5"
    // with 2 is 50. Ties go to the even neighbour here, unlike the arithmetic calls, which round
    // them away from zero. The long literals are split after the 29th digit to show where rounding
    // starts. A zero result carries no sign, even when a negative one is asked for.
    const struct
    {
        std::string digits;
        int32_t integerDigits;
        bool negative;
        int32_t code;
        const char* result;
    } cases[] = {
        {"", 0, false, kDecimalSuccess, "0"},
        {"000", 1, true, kDecimalSuccess, "0"},
        {"12345", 3, true, kDecimalSuccess, "-123.45"},
        {"0003", 1, false, kDecimalSuccess, "0.003"},
        {"79228162514264337593543950335", 29, false, kDecimalSuccess, "79228162514264337593543950335"},
        {"79228162514264337593543950336", 29, false, kDecimalOverflow, nullptr},
        {std::string(30, '9'), 30, false, kDecimalOverflow, nullptr},
        {std::string(30, '9'), 1, false, kDecimalSuccess, "10.000000000000000000000000000"},
        // A 30th digit of 5 with nothing after it goes to the even neighbour; anything after it rounds up.
        {"12345678901234567890123456785" "5" + zeros20, 1, false, kDecimalSuccess, "1.2345678901234567890123456786"},
        {"12345678901234567890123456784" "5" + zeros20, 1, false, kDecimalSuccess, "1.2345678901234567890123456784"},
        {"12345678901234567890123456784" "5" + zeros20 + "1", 1, false, kDecimalSuccess,
         "1.2345678901234567890123456785"},
        {"12345678901234567890123456784" "49999", 1, false, kDecimalSuccess, "1.2345678901234567890123456784"},
        {"1" + std::string(29, '0') + "1", 1, false, kDecimalSuccess, "1.0000000000000000000000000000"},
        {"1", 0, false, kDecimalSuccess, "0.1"},
        {"5", 2, false, kDecimalSuccess, "50"},
        {"5", 3, false, kDecimalOverflow, nullptr},
        {"1", 0, true, kDecimalSuccess, "-0.1"},
        {"0000000000000000000000000000001", 1, false, kDecimalOverflow, nullptr},
        {"12a4", 2, false, kDecimalOverflow, nullptr},
        {"1.5", 1, false, kDecimalOverflow, nullptr},
        {"15", -1, false, kDecimalOverflow, nullptr},
    };
    for (const auto& c : cases)
    {
        // Starts at -0.099, so both a call that writes nothing and a failure that does not reset
        // the output to zero are caught.
        DecimalValue result = Make(99, 3, true);
        EXPECT_EQ(FromDigits(c.digits, c.integerDigits, c.negative, result), c.code) << c.digits;
        EXPECT_EQ(DecimalText(result), c.result != nullptr ? c.result : "0") << c.digits << ": a failure leaves zero";
    }
    // A null string is refused, whereas the empty string in the table succeeds and gives zero.
    DecimalValue fromNull = Make(99, 3, true);
    EXPECT_EQ(Decimal::FromDigitText(&fromNull, nullptr, 0, 0), kDecimalOverflow);
    EXPECT_EQ(DecimalText(fromNull), "0");
}

TEST(DecimalCallsTest, RandomResultsMatchExactArithmetic)
{
    // DECIMAL_CASES sets the number of rounds for longer or shorter runs. atoi turns text that is
    // not a number into 0, which runs no rounds.
    const int kRandomCases = std::getenv("DECIMAL_CASES") ? std::atoi(std::getenv("DECIMAL_CASES")) : 4000;
    DecimalSource source;
    for (int i = 0; i < kRandomCases; ++i)
    {
        const DecimalValue a = source.Next();
        const DecimalValue b = source.Next();
        const UInt128 ma = MagnitudeOf(a);
        const UInt128 mb = MagnitudeOf(b);
        const int sa = ScaleOf(a);
        const int sb = ScaleOf(b);
        const int larger = std::max(sa, sb);

        // Sum: exact at the larger scale. Aligning very different operands truncates the finer one below the
        // rounding digit, which can only move a near half.
        {
            // MultiplyPowerOfTen returns a reference to the temporary, so x must be a copy;
            // binding a reference here would leave it dangling after this statement.
            BigUInt x = BigUInt(ma).MultiplyPowerOfTen(larger - sa);
            BigUInt y = BigUInt(mb).MultiplyPowerOfTen(larger - sb);
            // The sum takes the sign of a, and flips it only when the signs differ and b has the
            // larger magnitude. This also keeps the subtraction's operands in the order it
            // requires.
            bool negative = NegativeOf(a);
            BigUInt sum;
            if (NegativeOf(a) == NegativeOf(b))
                sum = x + y;
            else if (Compare(x, y) >= 0)
                sum = x - y;
            else
            {
                sum = y - x;
                negative = !negative;
            }
            DecimalValue result = a;
            const int32_t code = Decimal::AddInPlace(&result, &b);
            ExpectMatches(RoundToFit(sum, PowerOfTen(larger), larger), code, result, negative, {.nearHalf = true},
                          Describe(a, "+", b));
        }

        // Product: exact, then rounded once.
        {
            DecimalValue result = a;
            const int32_t code = Decimal::MultiplyInPlace(&result, &b);
            // Magnitudes multiply and scales add, so the exact product lies over 10^(sa + sb), a
            // scale of up to 56. No leeway is given: the call has to round exactly, halves
            // included.
            ExpectMatches(RoundToFit(BigUInt(ma) * BigUInt(mb), PowerOfTen(sa + sb), std::min(28, sa + sb)), code,
                          result, NegativeOf(a) != NegativeOf(b), {}, Describe(a, "*", b));
        }

        // Quotient: one that ends within the binary fraction keeps its own scale and rounds exactly; any other
        // goes to scale 28 through a binary fraction kept to about 105 bits, which can only move a near half, and
        // may stop a digit or so early where the digits left out are zeros.
        if (mb != 0 && ma != 0)
        {
            // Cancelling the common factor shows whether the quotient ends in binary: a power of
            // two has a single set bit, so ANDing it with itself minus one gives 0.
            UInt128 reducedDivisor = mb / Gcd(ma, mb);
            const bool binary = (reducedDivisor & (reducedDivisor - 1)) == 0;
            int ownScale = 28;
            if (binary)
            {
                int bits = 0;
                for (; reducedDivisor > 1; reducedDivisor >>= 1)
                    ++bits;
                // Each halving adds one decimal digit, since 1 / 2^k = 5^k / 10^k. For 10 / 4 the
                // reduced divisor is 2, one bit, so the scale is 1 and the result 2.5. For 4 / 0.2
                // it is 1 and 0 - 1 + 0 = -1 is raised to 0, giving 20.
                ownScale = std::clamp(sa - sb + bits, 0, 28);
            }
            DecimalValue result{};
            const int32_t code = Decimal::DivideInto(&result, &a, &b);
            // Operands that match bit for bit, or in all but the sign bit, have the same scale, so
            // the quotient must read exactly "1" or "-1" with no fractional digits.
            const bool bitwiseEqual = std::memcmp(&a, &b, sizeof(a)) == 0;
            DecimalValue negated = a;
            negated.flags ^= 0x80000000u;
            if (bitwiseEqual || std::memcmp(&negated, &b, sizeof(a)) == 0)
            {
                EXPECT_EQ(code, kDecimalSuccess);
                EXPECT_EQ(DecimalText(result), bitwiseEqual ? "1" : "-1") << Describe(a, "/", b);
            }
            else
            {
                // (ma / 10^sa) / (mb / 10^sb) is rewritten as ma * 10^sb over mb * 10^sa, which
                // keeps both sides whole numbers.
                ExpectMatches(RoundToFit(BigUInt(ma).MultiplyPowerOfTen(sb), BigUInt(mb).MultiplyPowerOfTen(sa),
                                         ownScale),
                              code, result, NegativeOf(a) != NegativeOf(b),
                              {.nearHalf = !binary, .trailingZeros = !binary}, Describe(a, "/", b));
            }
        }

        // Order: cross-multiplied exactly.
        {
            const BigUInt x = BigUInt(ma).MultiplyPowerOfTen(sb);
            const BigUInt y = BigUInt(mb).MultiplyPowerOfTen(sa);
            int order = 0;
            // Two zeros are equal whatever their signs and scales, so they must be caught before
            // the signs are compared.
            if (!(x.IsZero() && y.IsZero()))
            {
                if (NegativeOf(a) != NegativeOf(b))
                    order = NegativeOf(a) ? -1 : 1;
                else
                    order = NegativeOf(a) ? -Compare(x, y) : Compare(x, y);
            }
            EXPECT_EQ(Decimal::CompareValues(&a, &b), order) << Describe(a, "<=>", b);
        }

        // Digit text: every decimal reads back from its own digits.
        {
            // The text has at most 29 digits, because the magnitude is below 2^96 and the scale at
            // most 28, so nothing is rounded on the way back. Leading zeros are passed on too:
            // 0.005 becomes "0005" with one integer digit.
            const std::string text = DecimalText(a);
            std::string digits;
            int32_t integerDigits = 0;
            bool point = false;
            for (char c : text)
            {
                if (c == '-')
                    continue;
                if (c == '.')
                {
                    point = true;
                    continue;
                }
                digits += c;
                integerDigits += point ? 0 : 1;
            }
            DecimalValue parsed{};
            ASSERT_EQ(FromDigits(digits, integerDigits, NegativeOf(a), parsed), kDecimalSuccess) << text;
            // Zero comes back as a plain "0", having lost both its scale and its sign.
            EXPECT_EQ(DecimalText(parsed), ma == 0 ? "0" : text);
        }

        // Integers: the exact value rounded half up, refused outside the type.
        {
            BigUInt quotient, remainder;
            BigUInt::DivideWithRemainder(BigUInt(ma), PowerOfTen(sa), quotient, remainder);
            remainder.MultiplySmall(2);
            // Adds one when the fraction is at least a half. The magnitude is rounded without its
            // sign, so negative halves also go away from zero.
            if (Compare(remainder, PowerOfTen(sa)) >= 0)
                quotient = quotient + BigUInt(1);
            const bool fits64 = quotient.BitLength() <= 64;
            const uint64_t integer = static_cast<uint64_t>(quotient.ToUInt128());
            uint64_t unsignedResult = 0;
            const int32_t unsignedCode = Decimal::ToUInt64Rounded(&a, &unsignedResult);
            // A negative value is accepted only if it rounds to zero. `integer` holds just the low
            // 64 bits, so it means something only once fits64 is known to be true.
            if (fits64 && (integer == 0 || !NegativeOf(a)))
            {
                EXPECT_EQ(unsignedCode, kDecimalSuccess) << DecimalText(a);
                EXPECT_EQ(unsignedResult, integer) << DecimalText(a);
            }
            else
            {
                EXPECT_EQ(unsignedCode, kDecimalOverflow) << DecimalText(a);
            }
        }
    }
}

TEST(DecimalCallsTest, MalformedScalesGiveCodesNotCrashes)
{
    // Scale bits past 28 never come from the class library, but nothing may read past a table because of them.
    const DecimalValue malformed = Make(kMax96, 255, true);
    const DecimalValue one = Dec("1");
    DecimalValue value = malformed;
    // Only failure is required here, not a particular code.
    EXPECT_NE(Decimal::AddInPlace(&value, &one), kDecimalSuccess);
    value = malformed;
    // The product is far below 1e-28, so it rounds to zero at scale 28 and keeps the sign.
    EXPECT_EQ(Decimal::MultiplyInPlace(&value, &one), kDecimalSuccess);
    EXPECT_EQ(DecimalText(value), "-0.0000000000000000000000000000");
    DecimalValue quotient{};
    // The true quotient is about -1.3e226, far beyond 96 bits at scale 0.
    EXPECT_EQ(Decimal::DivideInto(&quotient, &one, &malformed), kDecimalOverflow);
    // The value is tiny but within the range of a double, so the result must be negative and not
    // zero.
    EXPECT_LT(Decimal::NearestDouble(&malformed), 0.0);
    value = malformed;
    Decimal::TruncateOrFloor(&value, 1);
    // Flooring a negative value with any non-zero fraction gives -1, however small the fraction
    // is.
    EXPECT_EQ(DecimalText(value), "-1");
    EXPECT_EQ(Decimal::CompareValues(&malformed, &one), -1);
}
