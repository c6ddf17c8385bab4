// Number text of integers and binary floating point. A number is first turned into its significant decimal digits
// and a decimal scale (value = 0.d1d2d3... × 10^scale); the standard and custom formats round and lay out those.
// Doubles carry 15 significant digits and floats 7 into every format but "R" (the shortest text that reads back to
// the same bits) and "G"/"E" with a larger precision (up to 17 and 9).
#include "Managed/mscorlib/System/NumberFormatting.h"

#include <charconv>
#include <cmath>

namespace corvan::classlib
{
namespace
{
constexpr const char* kBadSpecifier = "Format specifier was invalid.";

// Works like a small decimal float: 1200 is held as digits "12" with scale 4, and 0.05 as "5" with
// scale -1. Count 0 with scale 0 is the normal form of zero, and the sign is kept apart so that a
// layout can drop it after rounding.
struct Digits
{
    // Large enough for the longest source here, the 29 digits of a 96-bit integer; a 64-bit
    // magnitude has at most 20 digits and a double is read with at most 18.
    static constexpr int32_t kCapacity = 40;
    char digit[kCapacity + 1] = {};
    int32_t count = 0;  // significant digits, trailing zeros removed; 0 for the value zero
    // Number of digits before the decimal point; zero or negative when the value is below 1, and
    // -scale is then the count of zeros between the point and the first digit.
    int32_t scale = 0;
    bool negative = false;

    // Reads '0' outside the stored digits on both sides, so layouts can pad without bounds checks:
    // negative indexes give the zeros after the point of 0.05, indexes past the end give the
    // trailing zeros of 1200.
    char At(int32_t i) const { return i >= 0 && i < count ? digit[i] : '0'; }
    bool IsZero() const { return count == 0; }
};

void StripTrailingZeros(Digits& n)
{
    while (n.count > 0 && n.digit[n.count - 1] == '0')
        --n.count;
    // Digits that were all zeros become the normal form of zero. The sign stays, so callers test
    // IsZero as well before writing a minus.
    if (n.count == 0)
        n.scale = 0;
}

Digits FromMagnitude(uint64_t magnitude, bool negative)
{
    Digits n;
    n.negative = negative;
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), magnitude);
    const int32_t length = static_cast<int32_t>(result.ptr - buffer);
    if (magnitude == 0)
        return n;
    for (int32_t i = 0; i < length; ++i)
        n.digit[i] = buffer[i];
    n.count = length;
    // Taken before the zeros are stripped, because stripping shortens count but must not change
    // the value: 1200 has length 4, so scale stays 4 while count drops to 2.
    n.scale = length;
    StripTrailingZeros(n);
    return n;
}

// Digits of "d.ddde±x" as std::to_chars writes it in scientific form.
Digits FromScientificText(const char* text, const char* end, bool negative)
{
    Digits n;
    n.negative = negative;
    const char* p = text;
    for (; p < end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && n.count < Digits::kCapacity)
            n.digit[n.count++] = *p;
    int32_t exponent = 0;
    if (p < end)
    {
        // The sign is consumed by hand because std::from_chars accepts a minus but not the plus
        // that std::to_chars writes in "e+02".
        ++p;
        const bool negativeExponent = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        std::from_chars(p, end, exponent);
        if (negativeExponent)
            exponent = -exponent;
    }
    // Moves the point from after the first digit to before it: "1.25e+02" gives digits "125" and
    // scale 3, that is 0.125 × 10^3.
    n.scale = exponent + 1;
    StripTrailingZeros(n);
    return n;
}

Digits SignedZero(double value)
{
    Digits zero;
    // Reads the sign bit, since a comparison with 0 cannot tell -0.0 from 0.0.
    zero.negative = std::signbit(value);
    return zero;
}

void Round(Digits& n, int32_t position);

// Whether magnitude × 10^shift is exactly an odd number of halves: the digit kept last then sits on a decimal tie.
// With magnitude = m × 2^e (m odd), the product is m × 5^shift × 2^(e + shift) for shift >= 0 and
// (m / 5^-shift) × 2^(e + shift) otherwise; it is odd / 2 when the power of two is 2^-1 and, for a negative shift,
// 5^-shift divides m.
bool IsDecimalTie(double magnitude, int32_t shift)
{
    int binaryExponent = 0;
    // The fraction lies in [0.5, 1), so scaling it by 2^53 gives an exact integer. The magnitude
    // must be finite and not zero: __builtin_ctzll is undefined for 0, and FromDouble returns
    // early for that value.
    const double fraction = std::frexp(magnitude, &binaryExponent);
    uint64_t m = static_cast<uint64_t>(std::ldexp(fraction, 53));
    int32_t e = binaryExponent - 53;
    const int zeros = __builtin_ctzll(m);
    m >>= zeros;
    e += zeros;
    // Two cases that pass: 2.5 kept to one digit has shift 0 and is 5 × 2^-1; 250 kept to one
    // digit has shift -2 and is 125 × 2^1, so the powers add up to -1 and 125 % 25 == 0 confirms
    // the tie below.
    if (e + shift != -1)
        return false;
    // Multiplying by a power of five keeps m odd, so no divisibility test is needed here.
    if (shift >= 0)
        return true;
    // m < 2^53 < 5^23: no larger power of five divides it.
    if (-shift > 22)
        return false;
    uint64_t power = 1;
    for (int32_t k = 0; k < -shift; ++k)
        power *= 5;
    return m % power == 0;
}

// The value's digits rounded to `significant` digits. std::to_chars rounds an exact tie to even; the class library
// rounds the digit string half away from zero, so a tie is read one digit longer (exactly: its last digit is the 5)
// and rounded here.
Digits FromDouble(double value, int32_t significant)
{
    // Zero has no leading digit to scale from and would break the precondition of IsDecimalTie, so
    // it leaves here with its sign kept.
    if (value == 0.0)
        return SignedZero(value);
    char buffer[64];
    // The precision argument counts digits after the point, hence one less than the significant
    // digits; `significant` must be at least 1. The magnitude is formatted without its sign, which
    // travels separately in Digits.
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), std::fabs(value), std::chars_format::scientific,
                                significant - 1);
    Digits n = FromScientificText(buffer, result.ptr, value < 0);
    // A rounding that carried into a new leading digit went up, as away from zero would: its scale is one too high,
    // which the test below cannot take for a tie.
    if (IsDecimalTie(std::fabs(value), significant - n.scale))
    {
        // For 2.5 at one digit the first read gives "2" (tie to even); this one gives "25", and
        // Round turns it into "3". Reading one digit more is exact only because the tie test
        // passed, so this must not run for other values.
        result = std::to_chars(buffer, buffer + sizeof(buffer), std::fabs(value), std::chars_format::scientific,
                               significant);
        n = FromScientificText(buffer, result.ptr, value < 0);
        Round(n, significant);
    }
    return n;
}

// The digits of the round-trip format: the value's own precision (15 digits, 7 for single) when they read back to
// the same value, else 17 (9).
Digits RoundTripDigits(double value, bool single, int32_t& precision)
{
    // Also an output: the caller passes the precision finally used to AppendGeneral, where it
    // decides between plain and exponent notation.
    precision = single ? 7 : 15;
    Digits n = FromDouble(value, precision);
    char text[48];
    int32_t length = 0;
    // Spells the digits as "0.d1d2...e<scale>", which is the definition of Digits, so scale can be
    // written as the exponent unchanged. Zero gives "0.e0", which reads back as 0.
    text[length++] = '0';
    text[length++] = '.';
    for (int32_t i = 0; i < n.count; ++i)
        text[length++] = n.digit[i];
    text[length++] = 'e';
    const auto written = std::to_chars(text + length, text + sizeof(text), n.scale);
    length = static_cast<int32_t>(written.ptr - text);
    bool same = false;
    if (single)
    {
        float back = 0.0f;
        // Compared as float, because 7 digits need to identify the float and not its widened
        // double. The text holds no sign, so both sides are magnitudes.
        same = std::from_chars(text, text + length, back).ec == std::errc() && back == std::fabs(static_cast<float>(value));
    }
    else
    {
        double back = 0.0;
        // The error code matters near the top of the range: the largest double rounded to 15
        // digits lies above the range, reading it back fails, and the 17-digit form is used.
        same = std::from_chars(text, text + length, back).ec == std::errc() && back == std::fabs(value);
    }
    if (same)
        return n;
    precision = single ? 9 : 17;
    // 0.1 + 0.2 gets here: its 15 digits read back as 0.3, a different double, so it is written as
    // 0.30000000000000004.
    return FromDouble(value, precision);
}

// Keeps `position` digits from the decimal point's left end of the digit string, rounding half away from zero.
void Round(Digits& n, int32_t position)
{
    // The position may lie outside the digits. Below 0 the value is under a tenth of the last kept
    // unit and becomes zero; beyond count nothing is cut and the digits stay as they are.
    int32_t i = position < 0 ? 0 : (position < n.count ? position : n.count);
    if (i == position && i < n.count && n.digit[i] >= '5')
    {
        // A carry removes nines instead of turning them into zeros, so the result has no trailing
        // zeros. 9.96 at one decimal has digits "996" and position 2; both nines go and the branch
        // below makes it "1" with scale 2, which is 10.
        while (i > 0 && n.digit[i - 1] == '9')
            --i;
        if (i > 0)
        {
            ++n.digit[i - 1];
        }
        else
        {
            // Reached when the digits kept were all nines or when none were kept. The second case
            // rounds 0.006 to two decimals: digits "6", scale -2, position 0, giving "1" with
            // scale -1, that is 0.01.
            ++n.scale;
            n.digit[0] = '1';
            i = 1;
        }
    }
    else
    {
        while (i > 0 && n.digit[i - 1] == '0')
            --i;
    }
    n.count = i;
    // A value rounded away must return to the normal form of zero, which IsZero and the layouts
    // rely on for dropping the sign and writing a single "0".
    if (i == 0)
        n.scale = 0;
}

// --- group sizes ----------------------------------------------------------------------------------------------------

struct Groups
{
    const int32_t* sizes = nullptr;
    int32_t count = 0;
    TextView separator;
};

// Whether a separator follows the integer digit that has `position` digits after it (0: the last digit).
bool SeparatorAfter(const Groups& groups, int32_t position)
{
    // The last integer digit is never followed by a separator, so position 0 is ruled out before
    // the sizes are looked at.
    if (groups.count == 0 || position <= 0)
        return false;
    int32_t boundary = 0;
    for (int32_t g = 0;; ++g)
    {
        const int32_t size = groups.sizes[g < groups.count ? g : groups.count - 1];
        // A size of 0 ends grouping for the digits further left: with {3, 0} there is a separator
        // at position 3 and none at 6.
        if (size <= 0)
            return false;
        boundary += size;
        if (boundary == position)
            return true;
        if (boundary > position)
            return false;
        if (g >= groups.count - 1)
        {
            // The last size repeats.
            return (position - boundary) % size == 0;
        }
    }
}

// --- standard layouts -----------------------------------------------------------------------------------------------

void AppendIntegerPart(TextBuffer& out, const Digits& n, const Groups* groups)
{
    // Values below 1 still show one integer digit.
    if (n.scale <= 0)
    {
        out.Append(u'0');
        return;
    }
    for (int32_t i = 0; i < n.scale; ++i)
    {
        out.Append(static_cast<char16_t>(n.At(i)));
        // n.scale - 1 - i is the number of integer digits still to come. For 1200 the first digit
        // has three after it and is followed by a separator when the group size is 3.
        if (groups != nullptr && SeparatorAfter(*groups, n.scale - 1 - i))
            out.Append(groups->separator);
    }
}

// Callers round to `decimals` first; this function cuts or pads and does not round. It writes no
// sign, so it can serve as the number inside a pattern.
void AppendFixed(TextBuffer& out, const Digits& n, int32_t decimals, TextView decimalSeparator, const Groups* groups)
{
    AppendIntegerPart(out, n, groups);
    if (decimals <= 0)
        return;
    out.Append(decimalSeparator);
    // Decimal digits start at index scale, which may be negative: 0.05 has scale -1, so At(-1)
    // gives the zero and At(0) the 5.
    for (int32_t i = 0; i < decimals; ++i)
        out.Append(static_cast<char16_t>(n.At(n.scale + i)));
}

void AppendExponent(TextBuffer& out, int32_t exponent, char16_t letter, int32_t minDigits, bool plusAlways,
                    const NumberSymbols& symbols)
{
    out.Append(letter);
    if (exponent < 0)
        out.Append(symbols.negativeSign);
    else if (plusAlways)
        out.Append(symbols.positiveSign);
    char buffer[12];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), exponent < 0 ? -exponent : exponent);
    const int32_t length = static_cast<int32_t>(result.ptr - buffer);
    // minDigits is a minimum, so a longer exponent is written in full.
    out.Append(u'0', minDigits - length);
    out.AppendAscii(buffer, length);
}

void AppendScientific(TextBuffer& out, const Digits& n, int32_t decimals, char16_t letter, int32_t minExponentDigits,
                      const NumberSymbols& symbols)
{
    out.Append(static_cast<char16_t>(n.At(0)));
    if (decimals > 0)
    {
        out.Append(symbols.numberDecimal);
        for (int32_t i = 1; i <= decimals; ++i)
            out.Append(static_cast<char16_t>(n.At(i)));
    }
    // The layout puts the point after the first digit where Digits has it before, hence scale - 1.
    // Zero would come out as -1 by that rule and is given exponent 0.
    AppendExponent(out, n.IsZero() ? 0 : n.scale - 1, letter, minExponentDigits, true, symbols);
}

void AppendGeneral(TextBuffer& out, const Digits& n, int32_t precision, char16_t letter, const NumberSymbols& symbols)
{
    // Expects digits already rounded to `precision`, which is used here just for the choice of
    // notation. What is written has no padding zeros after the last significant decimal.
    int32_t position = n.scale;
    bool scientific = false;
    // With precision 15, 10^14 has scale 15 and is written out, while 10^15 has scale 16 and
    // becomes 1E+15. At the small end 0.0001 (scale -3) stays plain and 0.00001 (scale -4) becomes
    // 1E-05.
    if (!n.IsZero() && (position > precision || position < -3))
    {
        position = 1;
        scientific = true;
    }
    int32_t index = 0;
    if (position > 0)
    {
        for (int32_t i = 0; i < position; ++i)
            out.Append(static_cast<char16_t>(index < n.count ? n.digit[index++] : '0'));
    }
    else
    {
        out.Append(u'0');
    }
    // Position is below 0 here just for plain values under 0.1; each step of the loop writes one
    // zero between the point and the first digit.
    if (index < n.count || position < 0)
    {
        out.Append(symbols.numberDecimal);
        for (; position < 0; ++position)
            out.Append(u'0');
        while (index < n.count)
            out.Append(static_cast<char16_t>(n.digit[index++]));
    }
    if (scientific)
        AppendExponent(out, n.scale - 1, letter, 2, true, symbols);
}

// Writes `pattern` with 'n' as the number, '$' the currency symbol, '%' the percent symbol, '-' the negative sign.
template <typename Number>
void AppendPattern(TextBuffer& out, const char* pattern, const NumberSymbols& symbols, Number number)
{
    for (const char* p = pattern; *p != '\0'; ++p)
    {
        switch (*p)
        {
            case 'n': number(); break;
            case '$': out.Append(symbols.currencySymbol); break;
            case '%': out.Append(symbols.percentSymbol); break;
            case '-': out.Append(symbols.negativeSign); break;
            default: out.Append(static_cast<char16_t>(*p)); break;
        }
    }
}

const char* PatternOf(const char* const* patterns, int32_t count, int32_t index)
{
    // An index outside the table falls back to the first pattern instead of reading past the end.
    return patterns[index >= 0 && index < count ? index : 0];
}

// The pattern numbers in NumberSymbols index these tables, so the order of entries carries
// meaning. FormatStandard passes the table lengths as literals (5, 4, 16, 4, 12), which must
// change together with the tables.
constexpr const char* kNumberNegative[] = {"(n)", "-n", "- n", "n-", "n -"};
constexpr const char* kCurrencyPositive[] = {"$n", "n$", "$ n", "n $"};
constexpr const char* kCurrencyNegative[] = {"($n)", "-$n", "$-n", "$n-", "(n$)", "-n$", "n-$", "n$-",
                                             "-n $", "-$ n", "n $-", "$ n-", "$ -n", "n- $", "($ n)", "(n $)"};
constexpr const char* kPercentPositive[] = {"n %", "n%", "%n", "% n"};
constexpr const char* kPercentNegative[] = {"-n %", "-n%", "-%n", "%-n", "%n-", "n-%", "n%-", "-% n",
                                            "n %-", "% n-", "% -n", "n- %"};

struct Specifier
{
    char16_t letter = 0;  // 0: a custom format
    // -1 means that no precision was given, which differs from an explicit 0: "F0" asks for no
    // decimals, "F" for the symbols' default.
    int32_t precision = -1;
};

Specifier ParseSpecifier(TextView format)
{
    // An empty format means "G".
    if (format.count == 0)
        return {u'G', -1};
    const char16_t letter = format[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')))
        return {};
    // Tested before the length, so a longer text that starts with a letter but holds a non-digit,
    // such as "abc0", is a custom format and not an error.
    for (int32_t i = 1; i < format.count; ++i)
        if (!IsAsciiDigit(format[i]))
            return {};
    // A letter followed by digits alone may have at most two of them: "F99" is accepted and "F100"
    // raises.
    if (format.count > 3)
        RaiseFormat(kBadSpecifier);
    int32_t precision = -1;
    if (format.count > 1)
    {
        precision = 0;
        for (int32_t i = 1; i < format.count; ++i)
            precision = precision * 10 + (format[i] - '0');
    }
    return {letter, precision};
}

// --- custom formats -------------------------------------------------------------------------------------------------

// The sections of a custom format between unquoted ';'.
int32_t SplitSections(TextView format, TextView* sections, int32_t capacity)
{
    // The sections are views into `format` and hold no copy. There is at least one, even for a
    // format without ';'.
    int32_t count = 0;
    int32_t start = 0;
    for (int32_t i = 0; i < format.count; ++i)
    {
        const char16_t c = format[i];
        // Escaped and quoted characters are skipped the same way in ScanSection and AppendSection;
        // the three must agree on what is literal, or a quoted ';' or '0' would count in one and
        // not in another.
        if (c == '\\')
            ++i;
        else if (c == '\'' || c == '"')
        {
            ++i;
            while (i < format.count && format[i] != c)
                ++i;
        }
        else if (c == ';' && count < capacity - 1)
        {
            sections[count++] = {format.units + start, i - start};
            start = i + 1;
        }
    }
    sections[count++] = {format.units + start, format.count - start};
    return count;
}

// Positions in this layout count digit placeholders ('#' and '0'), not characters. For "#,##0.00"
// digitCount is 6, decimalPos 4, firstZero 3 and lastZero 6.
struct CustomLayout
{
    int32_t digitCount = 0;
    // Number of placeholders before the point; -1 while scanning means no point has been seen.
    int32_t decimalPos = -1;
    // Placeholders before the first '0'; the maximum stands for a section without one.
    int32_t firstZero = INT32_MAX;
    // Placeholders up to and including the last '0', so it is one past that placeholder's index.
    int32_t lastZero = 0;
    // Power of ten applied to the number before rounding: up for percent and per-mille signs, down
    // for scaling commas.
    int32_t scaleAdjust = 0;
    bool groups = false;
    bool scientific = false;
};

// An 'E' counts as an exponent when a '0' follows, directly or after a sign; otherwise it is plain
// text. The scan and the output both ask here so that they treat the same letter alike.
bool IsExponentAt(TextView s, int32_t i)
{
    if (i + 1 < s.count && s[i + 1] == '0')
        return true;
    return i + 2 < s.count && (s[i + 1] == '+' || s[i + 1] == '-') && s[i + 2] == '0';
}

CustomLayout ScanSection(TextView s)
{
    CustomLayout layout;
    int32_t thousandPos = -1;
    int32_t thousandCount = 0;
    for (int32_t i = 0; i < s.count; ++i)
    {
        const char16_t c = s[i];
        switch (c)
        {
            case '#': ++layout.digitCount; break;
            case '0':
                if (layout.firstZero == INT32_MAX)
                    layout.firstZero = layout.digitCount;
                ++layout.digitCount;
                layout.lastZero = layout.digitCount;
                break;
            case '.':
                if (layout.decimalPos < 0)
                    layout.decimalPos = layout.digitCount;
                break;
            case ',':
                // A comma before the first placeholder or after the point has no effect.
                if (layout.digitCount > 0 && layout.decimalPos < 0)
                {
                    if (thousandPos >= 0)
                    {
                        // Adjacent commas form one run and are counted. If a second run starts at
                        // another place, the earlier one stood between placeholders and therefore
                        // means grouping.
                        if (thousandPos == layout.digitCount)
                        {
                            ++thousandCount;
                            break;
                        }
                        layout.groups = true;
                    }
                    thousandPos = layout.digitCount;
                    thousandCount = 1;
                }
                break;
            case '%': layout.scaleAdjust += 2; break;
            case u'\u2030': layout.scaleAdjust += 3; break;
            case '\'':
            case '"':
                ++i;
                while (i < s.count && s[i] != c)
                    ++i;
                break;
            case '\\': ++i; break;
            case 'E':
            case 'e':
                if (!layout.scientific && IsExponentAt(s, i))
                {
                    layout.scientific = true;
                    // Steps over the sign and the zeros of the exponent, so that these zeros are
                    // not counted as digit placeholders.
                    ++i;
                    if (s[i] == '+' || s[i] == '-')
                        ++i;
                    while (i + 1 < s.count && s[i + 1] == '0')
                        ++i;
                }
                break;
            default: break;
        }
    }
    // Without a point, all placeholders are integer ones. This has to be settled before the comma
    // test below, which compares against decimalPos.
    if (layout.decimalPos < 0)
        layout.decimalPos = layout.digitCount;
    if (thousandPos >= 0)
    {
        // Commas directly before the point divide by 1000 each: "0,," has a run of two,
        // scaleAdjust becomes -6, and 12345678 is written as "12". In "#,##0" the comma sits
        // earlier and turns on grouping.
        if (thousandPos == layout.decimalPos)
            layout.scaleAdjust -= thousandCount * 3;
        else
            layout.groups = true;
    }
    return layout;
}

// Rounds `n` for the section; answers whether the rounded value is zero.
void RoundForSection(Digits& n, const CustomLayout& layout)
{
    if (n.IsZero())
        return;
    n.scale += layout.scaleAdjust;
    // Scientific sections keep as many significant digits as there are placeholders; others keep
    // the integer digits plus the decimal placeholders. 0.1234 with "0.0%" gets scale 2 and
    // position 2 + 2 - 1 = 3, keeping "123" for 12.3%.
    const int32_t position = layout.scientific ? layout.digitCount : n.scale + layout.digitCount - layout.decimalPos;
    Round(n, position);
}

void AppendSection(TextBuffer& out, TextView s, const CustomLayout& layout, const Digits& n, bool withSign,
                   const NumberSymbols& symbols)
{
    // Integer places, counted from the units, that show a zero when the number has no digit there:
    // 3 for "000", 1 for "#,##0".
    const int32_t firstDigit = layout.firstZero < layout.decimalPos ? layout.decimalPos - layout.firstZero : 0;
    // Zero or negative: minus the number of decimals that are always shown, so -2 for "0.00" and 0
    // for "0.##".
    const int32_t lastDigit = layout.lastZero > layout.decimalPos ? layout.decimalPos - layout.lastZero : 0;
    // Place of the next digit: 1 is the units, larger values lie to the left, 0 is the first
    // decimal and negative values follow it.
    int32_t digPos;
    // Integer digits of the number less integer placeholders. Positive means digits without a
    // placeholder, negative means placeholders to the left of the first significant digit.
    int32_t adjust;
    if (layout.scientific)
    {
        // Digits fill the placeholders from the first one on whatever the size of the number; the
        // exponent makes up for the difference.
        digPos = layout.decimalPos;
        adjust = 0;
    }
    else
    {
        digPos = n.scale > layout.decimalPos ? n.scale : layout.decimalPos;
        adjust = n.scale - layout.decimalPos;
    }
    Groups groups{symbols.numberGroupSizeValues, symbols.numberGroupSizeCount, symbols.numberGroup};
    // Uses the early return of SeparatorAfter for a count of 0, so digits can be emitted without a
    // separate test for grouping.
    if (!layout.groups)
        groups.count = 0;
    if (withSign)
        out.Append(symbols.negativeSign);
    int32_t index = 0;
    bool decimalWritten = false;
    bool integerStarted = false;
    // The digit at place digPos has digPos - 1 integer digits after it, which is the position
    // SeparatorAfter expects.
    auto emitIntegerDigit = [&](char16_t digit) {
        out.Append(digit);
        integerStarted = true;
        if (digPos > 1 && SeparatorAfter(groups, digPos - 1))
            out.Append(groups.separator);
    };
    for (int32_t i = 0; i < s.count; ++i)
    {
        const char16_t c = s[i];
        switch (c)
        {
            case '#':
            case '0':
            {
                if (adjust > 0)
                {
                    // The integer digits the placeholders have no room for come first.
                    for (; adjust > 0; --adjust, --digPos)
                        emitIntegerDigit(static_cast<char16_t>(index < n.count ? n.digit[index++] : '0'));
                }
                char16_t digit = 0;
                if (adjust < 0)
                {
                    ++adjust;
                    // No significant digit has been reached yet. Decimal places are at or below 0
                    // and so pass the test, which keeps the zero in 0.05; "#.##" writes it as
                    // ".05" because its units place is 1 and firstDigit is 0.
                    digit = digPos <= firstDigit ? u'0' : 0;
                }
                else
                {
                    // Once the digits have run out, integer places still get zeros (1200 keeps
                    // both), while decimals get them just as far as the last '0' placeholder.
                    digit = index < n.count ? static_cast<char16_t>(n.digit[index++]) : (digPos > lastDigit ? u'0' : 0);
                }
                if (digit != 0)
                {
                    if (digPos > 0)
                        emitIntegerDigit(digit);
                    else
                        out.Append(digit);
                }
                --digPos;
                break;
            }
            case '.':
                if (digPos != 0 || decimalWritten)
                    break;
                // The point is written when a decimal will follow it: a '0' placeholder demands
                // one, or digits remain for a '#'. So 5 with "0.##" gives "5" and not "5.".
                if (lastDigit < 0 || (layout.decimalPos < layout.digitCount && index < n.count))
                {
                    out.Append(symbols.numberDecimal);
                    decimalWritten = true;
                }
                break;
            case ',': break;
            case '%': out.Append(symbols.percentSymbol); break;
            case u'\u2030': out.Append(symbols.perMilleSymbol); break;
            case '\'':
            case '"':
                for (++i; i < s.count && s[i] != c; ++i)
                    out.Append(s[i]);
                break;
            case '\\':
                if (i + 1 < s.count)
                    out.Append(s[++i]);
                break;
            case 'E':
            case 'e':
            {
                if (!layout.scientific || !IsExponentAt(s, i))
                {
                    out.Append(c);
                    break;
                }
                bool plusAlways = false;
                int32_t j = i + 1;
                if (s[j] == '+' || s[j] == '-')
                {
                    plusAlways = s[j] == '+';
                    ++j;
                }
                int32_t zeros = 0;
                while (j < s.count && s[j] == '0')
                {
                    ++zeros;
                    ++j;
                }
                // The digits before the point took decimalPos places. 1234.5 with "0.00E+00" is
                // rounded to "123" with scale 4 and gives exponent 4 - 1 = 3, written 1.23E+03.
                const int32_t exponent = n.IsZero() ? 0 : n.scale - layout.decimalPos;
                AppendExponent(out, exponent, c, zeros, plusAlways, symbols);
                // Leaves i on the last character of the exponent, since the loop's own increment
                // moves past it.
                i = j - 1;
                break;
            }
            default: out.Append(c); break;
        }
    }
    (void)integerStarted;
}

void FormatCustom(TextBuffer& out, Digits n, TextView format, const NumberSymbols& symbols)
{
    TextView sections[3];
    const int32_t count = SplitSections(format, sections, 3);
    // Kept because rounding destroys digits and a second section may have to start again from the
    // full number.
    const Digits original = n;
    int32_t chosen = 0;
    // An empty second or third section counts as absent, and the first one is used in its place.
    if (n.negative && !n.IsZero() && count >= 2 && sections[1].count > 0)
        chosen = 1;
    else if (n.IsZero() && count >= 3 && sections[2].count > 0)
        chosen = 2;
    CustomLayout layout = ScanSection(sections[chosen]);
    RoundForSection(n, layout);
    // A number can become zero through rounding alone. 0.001 with "0.00;-0.00;none" starts in the
    // first section, rounds to zero there and is written with the third as "none".
    if (n.IsZero() && chosen != 2 && count >= 3 && sections[2].count > 0)
    {
        chosen = 2;
        n = original;
        layout = ScanSection(sections[2]);
        RoundForSection(n, layout);
    }
    // The second section supplies its own sign marks. In the first, the minus is dropped when
    // rounding left zero, so -0.001 with "0.00" gives "0.00".
    const bool withSign = chosen == 0 && original.negative && !n.IsZero();
    AppendSection(out, sections[chosen], layout, n, withSign, symbols);
}

// --- standard formats -----------------------------------------------------------------------------------------------

// C, E, F, G, N, P over digits; `defaultPrecision` is what "G" alone uses.
bool FormatStandard(TextBuffer& out, Digits n, Specifier spec, int32_t defaultPrecision, const NumberSymbols& symbols)
{
    const char16_t upper = spec.letter >= 'a' ? static_cast<char16_t>(spec.letter - 32) : spec.letter;
    const bool negativeInput = n.negative;
    // Captures n by reference and is called after Round, so the sign is judged on the rounded
    // value: -0.001 with "F2" is "0.00" without a minus. The N, P and C cases repeat the same test
    // to choose a pattern.
    auto signedOut = [&](const auto& number) {
        if (n.negative && !n.IsZero())
            out.Append(symbols.negativeSign);
        number();
    };
    switch (upper)
    {
        case 'G':
        {
            // A precision of 0 is treated like a missing one, because general notation needs at
            // least one digit.
            int32_t precision = spec.precision > 0 ? spec.precision : defaultPrecision;
            Round(n, precision);
            signedOut([&] { AppendGeneral(out, n, precision, spec.letter == 'g' ? u'e' : u'E', symbols); });
            return true;
        }
        case 'F':
        {
            const int32_t decimals = spec.precision >= 0 ? spec.precision : symbols.numberDecimalDigits;
            // Round counts from the first digit, and scale of those digits lie before the point.
            // 0.125 with "F2" has scale 0 and position 2, and its third digit 5 rounds it to 0.13.
            Round(n, n.scale + decimals);
            signedOut([&] { AppendFixed(out, n, decimals, symbols.numberDecimal, nullptr); });
            return true;
        }
        case 'N':
        {
            const int32_t decimals = spec.precision >= 0 ? spec.precision : symbols.numberDecimalDigits;
            Round(n, n.scale + decimals);
            const Groups groups{symbols.numberGroupSizeValues, symbols.numberGroupSizeCount, symbols.numberGroup};
            auto number = [&] { AppendFixed(out, n, decimals, symbols.numberDecimal, &groups); };
            if (n.negative && !n.IsZero())
                AppendPattern(out, PatternOf(kNumberNegative, 5, symbols.numberNegativePattern), symbols, number);
            else
                number();
            return true;
        }
        case 'E':
        {
            const int32_t decimals = spec.precision >= 0 ? spec.precision : 6;
            // One digit stands before the point in addition to the decimals.
            Round(n, decimals + 1);
            signedOut([&] { AppendScientific(out, n, decimals, spec.letter == 'e' ? u'e' : u'E', 3, symbols); });
            return true;
        }
        case 'P':
        case 'C':
        {
            const bool percent = upper == 'P';
            const int32_t decimals = spec.precision >= 0 ? spec.precision
                                     : percent          ? symbols.percentDecimalDigits
                                                        : symbols.currencyDecimalDigits;
            if (percent && !n.IsZero())
                n.scale += 2;
            Round(n, n.scale + decimals);
            const Groups groups = percent
                ? Groups{symbols.percentGroupSizeValues, symbols.percentGroupSizeCount, symbols.percentGroup}
                : Groups{symbols.currencyGroupSizeValues, symbols.currencyGroupSizeCount, symbols.currencyGroup};
            const TextView separator = percent ? symbols.percentDecimal : symbols.currencyDecimal;
            auto number = [&] { AppendFixed(out, n, decimals, separator, &groups); };
            const bool negative = n.negative && !n.IsZero();
            const char* pattern = percent
                ? (negative ? PatternOf(kPercentNegative, 12, symbols.percentNegativePattern)
                            : PatternOf(kPercentPositive, 4, symbols.percentPositivePattern))
                : (negative ? PatternOf(kCurrencyNegative, 16, symbols.currencyNegativePattern)
                            : PatternOf(kCurrencyPositive, 4, symbols.currencyPositivePattern));
            AppendPattern(out, pattern, symbols, number);
            return true;
        }
        // Nothing has been written at this stage; the callers turn the false into a format error.
        default: (void)negativeInput; return false;
    }
}

void AppendHex(TextBuffer& out, uint64_t bits, int32_t minDigits, bool upper)
{
    char buffer[17];
    int32_t length = 0;
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Collects the digits lowest first and writes them out in reverse. The body runs at least
    // once, so 0 gives "0".
    do
    {
        buffer[length++] = digits[bits & 0xF];
        bits >>= 4;
    } while (bits != 0);
    out.Append(u'0', minDigits - length);
    while (length > 0)
        out.Append(static_cast<char16_t>(buffer[--length]));
}

void FormatIntegerDigits(TextBuffer& out, uint64_t magnitude, bool negative, uint64_t twosComplement, int32_t bits,
                         TextView format, const NumberSymbols& symbols)
{
    const Specifier spec = ParseSpecifier(format);
    if (spec.letter == 0)
    {
        FormatCustom(out, FromMagnitude(magnitude, negative), format, symbols);
        return;
    }
    // The common case without a format: digits straight from the integer.
    if ((spec.letter == 'G' || spec.letter == 'g') && spec.precision <= 0)
    {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), magnitude);
        if (negative)
            out.Append(symbols.negativeSign);
        out.AppendAscii(buffer, static_cast<int32_t>(result.ptr - buffer));
        return;
    }
    switch (spec.letter)
    {
        case 'D':
        case 'd':
        {
            char buffer[24];
            const auto result = std::to_chars(buffer, buffer + sizeof(buffer), magnitude);
            const int32_t length = static_cast<int32_t>(result.ptr - buffer);
            if (negative)
                out.Append(symbols.negativeSign);
            // The precision pads the digits and does not count the sign: -5 with "D3" is "-005".
            out.Append(u'0', spec.precision - length);
            out.AppendAscii(buffer, length);
            return;
        }
        case 'X':
        case 'x':
        {
            // Cuts the sign extension back to the type's own width, so -1 in 8 bits prints "FF"
            // and not sixteen digits. Width 64 is handled apart because shifting a 64-bit value by
            // 64 is undefined.
            const uint64_t mask = bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
            AppendHex(out, twosComplement & mask, spec.precision, spec.letter == 'X');
            return;
        }
        default: break;
    }
    Digits n = FromMagnitude(magnitude, negative);
    const int32_t allDigits = n.IsZero() ? 1 : n.scale;
    if (!FormatStandard(out, n, spec, allDigits, symbols))
        RaiseFormat(kBadSpecifier);
}
} // namespace

void FormatInteger(TextBuffer& out, int64_t value, int32_t bits, TextView format, const NumberSymbols& symbols)
{
    const bool negative = value < 0;
    // Negated as unsigned, since the smallest int64_t has no positive counterpart; this yields its
    // magnitude 2^63 without overflow.
    const uint64_t magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    FormatIntegerDigits(out, magnitude, negative, static_cast<uint64_t>(value), bits, format, symbols);
}

void FormatUnsigned(TextBuffer& out, uint64_t value, int32_t bits, TextView format, const NumberSymbols& symbols)
{
    FormatIntegerDigits(out, value, false, value, bits, format, symbols);
}

void FormatFloatingPoint(TextBuffer& out, double value, bool single, TextView format, const NumberSymbols& symbols)
{
    // NaN and the infinities have no digits to extract, so they are answered before the format is
    // parsed; a malformed format raises nothing for them.
    if (std::isnan(value))
    {
        out.Append(symbols.nanSymbol);
        return;
    }
    if (std::isinf(value))
    {
        out.Append(value > 0 ? symbols.positiveInfinity : symbols.negativeInfinity);
        return;
    }
    const int32_t carried = single ? 7 : 15;
    const Specifier spec = ParseSpecifier(format);
    if (spec.letter == 0)
    {
        FormatCustom(out, FromDouble(value, carried), format, symbols);
        return;
    }
    const char16_t upper = spec.letter >= 'a' ? static_cast<char16_t>(spec.letter - 32) : spec.letter;
    if (upper == 'R')
    {
        // A zero is written "0" whatever its sign.
        int32_t precision = carried;
        // A precision written after the letter is ignored here; the call overwrites `precision`
        // with the one that was needed.
        Digits n = RoundTripDigits(value, single, precision);
        if (n.negative && n.count > 0)
            out.Append(symbols.negativeSign);
        AppendGeneral(out, n, precision, u'E', symbols);
        return;
    }
    const int32_t maximum = single ? 9 : 17;
    int32_t significant = carried;
    // "E" writes one digit more than its precision says, hence the + 1: "E15" needs 16 digits and
    // reads that many, while "G15" stays with the usual 15.
    if ((upper == 'G' && spec.precision > carried) || (upper == 'E' && spec.precision + 1 > carried))
    {
        significant = upper == 'G' ? spec.precision : spec.precision + 1;
        // Limits the digits read from the value, not the layout: "G20" reads 17 digits of a double
        // but still uses 20 as its limit for plain notation.
        significant = significant < maximum ? significant : maximum;
    }
    if (upper == 'D' || upper == 'X')
        RaiseFormat(kBadSpecifier);
    // Formats round the 15-digit string, not the binary value. The double nearest 1.005 lies
    // slightly below it, yet its 15 digits are 1.005 and "F2" gives 1.01.
    if (!FormatStandard(out, FromDouble(value, significant), spec, carried, symbols))
        RaiseFormat(kBadSpecifier);
}
void FormatDecimal(TextBuffer& out, const uint32_t magnitude[3], int32_t scale, bool negative, TextView format,
                   const NumberSymbols& symbols)
{
    // The decimal digits of the 96-bit integer, by repeated division by 10^9.
    uint32_t limbs[3] = {magnitude[2], magnitude[1], magnitude[0]};  // most significant first
    char reversed[36];  // nine digits per round of division: at most four rounds for 96 bits
    int32_t length = 0;
    while (limbs[0] != 0 || limbs[1] != 0 || limbs[2] != 0)
    {
        uint64_t remainder = 0;
        for (uint32_t& limb : limbs)
        {
            // The remainder is below 10^9, so the combined value fits in 64 bits and the quotient
            // in 32; the division runs from the most significant limb down and carries the
            // remainder along.
            const uint64_t current = (remainder << 32) | limb;
            limb = static_cast<uint32_t>(current / 1000000000u);
            remainder = current % 1000000000u;
        }
        // All nine digits are stored even when they are zeros, because they hold places inside the
        // number. The excess zeros of the last round end up at the front and are trimmed below.
        for (int32_t d = 0; d < 9; ++d)
        {
            reversed[length++] = static_cast<char>('0' + remainder % 10);
            remainder /= 10;
        }
    }
    while (length > 0 && reversed[length - 1] == '0')
        --length;
    Digits n;
    n.negative = negative;
    for (int32_t i = 0; i < length; ++i)
        n.digit[i] = reversed[length - 1 - i];
    n.count = length;
    // Here `scale` counts decimals, while Digits counts integer digits. 1.50 arrives as 150 with
    // scale 2 and becomes "150" with scale 1. Its trailing zeros stay for now, since plain "G"
    // must show them.
    n.scale = length - scale;
    const Specifier spec = ParseSpecifier(format);
    if (spec.letter == 0)
    {
        // Also needed for zero: 0.00 has length 0 and scale -2 at this point, and stripping resets
        // that to the normal form the layouts expect.
        StripTrailingZeros(n);
        FormatCustom(out, n, format, symbols);
        return;
    }
    const char16_t upper = spec.letter >= 'a' ? static_cast<char16_t>(spec.letter - 32) : spec.letter;
    if (upper == 'G' && spec.precision <= 0)
    {
        if (negative && length > 0)
            out.Append(symbols.negativeSign);
        // Negative for small values: 5 with scale 2 gives -1, and At supplies the missing zero for
        // 0.05. A zero with scale 2 is written "0.00", and without a minus.
        const int32_t integerDigits = length - scale;
        AppendIntegerPart(out, n, nullptr);
        if (scale > 0)
        {
            out.Append(symbols.numberDecimal);
            for (int32_t i = 0; i < scale; ++i)
                out.Append(static_cast<char16_t>(n.At(integerDigits + i)));
        }
        return;
    }
    if (upper == 'R' || upper == 'D' || upper == 'X')
        RaiseFormat(kBadSpecifier);
    StripTrailingZeros(n);
    if (!FormatStandard(out, n, spec, 29, symbols))
        RaiseFormat(kBadSpecifier);
}
} // namespace corvan::classlib
