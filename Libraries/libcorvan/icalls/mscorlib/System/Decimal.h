// The arithmetic of System.Decimal: the class library keeps parsing, sign checks and exceptions and hands the
// 96-bit scaled integer to these calls, which work in place and answer a result code instead of raising.
#pragma once

#include <cstddef>
#include <cstdint>

struct ManagedStringHeader;

namespace corvan::icalls::mscorlib::System
{
// The 16 bytes of a managed decimal: (-1)^sign * (hi * 2^64 + mid * 2^32 + lo) / 10^scale.
struct DecimalValue
{
    uint32_t flags; // bits 16 to 23 the scale (0 to 28), bit 31 the sign, every other bit 0
    uint32_t hi;
    uint32_t lo;
    uint32_t mid;
};

static_assert(sizeof(DecimalValue) == 16);
static_assert(offsetof(DecimalValue, flags) == 0);
static_assert(offsetof(DecimalValue, hi) == 4);
static_assert(offsetof(DecimalValue, lo) == 8);
static_assert(offsetof(DecimalValue, mid) == 12);

// Result codes the class library turns into its exceptions.
inline constexpr int32_t kDecimalSuccess = 0;
inline constexpr int32_t kDecimalOverflow = 2;        // does not fit 96 bits at a scale of 0 to 28
inline constexpr int32_t kDecimalScaleOutOfRange = 3; // a power-of-ten step outside -28 to 28
inline constexpr int32_t kDecimalDivideByZero = 5;

// A failing call leaves its decimal as it was (FromDigitText excepted: it zeroes its result first).
class Decimal
{
public:
    // a := a + b, rounded half away from zero where the sum needs more than 96 bits.
    static int32_t AddInPlace(DecimalValue* a, const DecimalValue* b);
    // -1, 0 or 1; positive and negative zero are equal.
    static int32_t CompareValues(const DecimalValue* a, const DecimalValue* b);
    // a := a * b at the largest scale (at most 28) that fits, rounded half away from zero.
    static int32_t MultiplyInPlace(DecimalValue* a, const DecimalValue* b);
    // result := a / b; a quotient that does not end early gets scale 28, or the largest that fits.
    static int32_t DivideInto(DecimalValue* result, const DecimalValue* a, const DecimalValue* b);
    // a := its integer part toward zero, or toward minus infinity when `floorFlag` is non-zero; scale 0, sign kept.
    static void TruncateOrFloor(DecimalValue* a, int32_t floorFlag);
    // The value rounded half up to an integer; overflow when it is outside the target type.
    static int32_t ToUInt64Rounded(const DecimalValue* a, uint64_t* result);
    static int32_t ToInt64Rounded(const DecimalValue* a, int64_t* result);
    static double NearestDouble(const DecimalValue* a);
    // a := a * 10^exponent.
    static int32_t ShiftScale(DecimalValue* a, int32_t exponent);
    // The value of a string of decimal digits with `integerDigits` of them before the decimal point, negative when
    // `negative` is non-zero; at most 29 significant digits are kept, the rest decide the rounding.
    static int32_t FromDigitText(DecimalValue* result, ManagedStringHeader* digits, int32_t integerDigits,
                                 int32_t negative);
};
} // namespace corvan::icalls::mscorlib::System
