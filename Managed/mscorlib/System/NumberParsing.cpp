// Number parsing: one scanner for the styles (white space, signs, parentheses, currency symbol, group and decimal
// separators, exponent) collects the decimal digits; integers are accumulated with overflow checks, floating point
// is rounded once by std::from_chars from the collected digits.
#include "Managed/mscorlib/System/NumberParsing.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace corvan::classlib
{
namespace
{
enum NumberStyle : int32_t
{
    kLeadingWhite = 1,
    kTrailingWhite = 2,
    kLeadingSign = 4,
    kTrailingSign = 8,
    kParentheses = 16,
    kDecimalPoint = 32,
    kThousands = 64,
    kExponent = 128,
    kCurrencySymbol = 256,
    kHexSpecifier = 512,
};

// Digits kept for floating point: more than any double needs to round correctly in practice; the rest only count.
constexpr int32_t kMaxKeptDigits = 800;

// Around a number only tab, line feed, vertical tab, form feed, carriage return and space count as white space,
// not the rest of Unicode's white space (a no-break space before a number is a format error).
inline bool IsNumberWhite(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool StartsWithAt(TextView text, int32_t at, TextView prefix)
{
    if (prefix.count == 0 || prefix.count > text.count - at || text.units[at] != prefix.units[0])
        return false;
    if (prefix.count == 1)
        return true;
    return std::memcmp(text.units + at, prefix.units, sizeof(char16_t) * static_cast<size_t>(prefix.count)) == 0;
}

// The trailing NULs the class library accepts after a number.
int32_t EndWithoutNuls(TextView text)
{
    int32_t end = text.count;
    while (end > 0 && text[end - 1] == 0)
        --end;
    return end;
}

struct Scanned
{
    char digits[kMaxKeptDigits + 1];
    int32_t kept = 0;         // significant digits kept (leading zeros dropped)
    int32_t scale = 0;        // value = 0.digits × 10^scale
    bool nonZeroDropped = false;  // a non-zero digit past the kept ones
    bool negative = false;
    bool anyDigit = false;
    int32_t fractionDigits = 0;  // digits written after the point, zeros included
    int32_t exponent = 0;
};

bool Scan(TextView text, int32_t styles, const NumberSymbols& s, Scanned* n)
{
    const int32_t end = EndWithoutNuls(text);
    int32_t i = 0;
    bool signSeen = false;
    bool parenthesis = false;
    bool currencySeen = false;
    auto skipWhite = [&] {
        while (i < end && IsNumberWhite(text[i]))
            ++i;
    };
    auto takeSign = [&]() -> bool {
        if (StartsWithAt(text, i, s.negativeSign))
        {
            n->negative = true;
            i += s.negativeSign.count;
            return true;
        }
        if (StartsWithAt(text, i, s.positiveSign))
        {
            i += s.positiveSign.count;
            return true;
        }
        return false;
    };
    auto takeCurrency = [&] {
        if ((styles & kCurrencySymbol) != 0 && !currencySeen && StartsWithAt(text, i, s.currencySymbol))
        {
            i += s.currencySymbol.count;
            currencySeen = true;
            return true;
        }
        return false;
    };
    // Leading part: white space, sign or '(', currency symbol, in any order the styles allow.
    for (;;)
    {
        if ((styles & kLeadingWhite) != 0 && i < end && IsNumberWhite(text[i]) && !signSeen)
        {
            skipWhite();
            continue;
        }
        if ((styles & kLeadingSign) != 0 && !signSeen && takeSign())
        {
            signSeen = true;
            continue;
        }
        if ((styles & kParentheses) != 0 && !signSeen && i < end && text[i] == '(')
        {
            ++i;
            signSeen = parenthesis = true;
            n->negative = true;
            continue;
        }
        if (takeCurrency())
            continue;
        break;
    }
    // Digits with group separators and the decimal point, counted in locals: the digit stores would otherwise make
    // the compiler reload every field of `n` after each one.
    bool afterPoint = false;
    const TextView decimal = currencySeen && s.currencyDecimal.count > 0 ? s.currencyDecimal : s.numberDecimal;
    const TextView group = currencySeen && s.currencyGroup.count > 0 ? s.currencyGroup : s.numberGroup;
    const bool allowPoint = (styles & kDecimalPoint) != 0;
    const bool allowGroups = (styles & kThousands) != 0;
    int32_t kept = 0;
    int32_t scale = 0;
    bool anyDigit = false;
    bool nonZeroDropped = false;
    int32_t fractionDigits = 0;
    char* digits = n->digits;
    while (i < end)
    {
        const char16_t c = text[i];
        if (IsAsciiDigit(c))
        {
            anyDigit = true;
            fractionDigits += afterPoint ? 1 : 0;
            if (kept == 0 && c == '0')
            {
                scale -= afterPoint ? 1 : 0;
            }
            else if (kept < kMaxKeptDigits)
            {
                digits[kept++] = static_cast<char>(c);
                scale += afterPoint ? 0 : 1;
            }
            else
            {
                nonZeroDropped |= c != '0';
                scale += afterPoint ? 0 : 1;
            }
            ++i;
            continue;
        }
        if (allowPoint && !afterPoint && StartsWithAt(text, i, decimal))
        {
            afterPoint = true;
            i += decimal.count;
            continue;
        }
        if (allowGroups && !afterPoint && anyDigit && StartsWithAt(text, i, group))
        {
            i += group.count;
            continue;
        }
        // Where the culture groups with a no-break space, a plain space typed in its place groups too.
        if (allowGroups && !afterPoint && anyDigit && c == u' ' && group.count == 1 && group.units[0] == u'\u00A0')
        {
            ++i;
            continue;
        }
        break;
    }
    n->kept = kept;
    n->scale = scale;
    n->anyDigit = anyDigit;
    n->nonZeroDropped = nonZeroDropped;
    n->fractionDigits = fractionDigits;
    if (!n->anyDigit)
        return false;
    // The exponent.
    if ((styles & kExponent) != 0 && i < end && (text[i] == 'e' || text[i] == 'E'))
    {
        int32_t j = i + 1;
        bool negativeExponent = false;
        if (StartsWithAt(text, j, s.negativeSign))
        {
            negativeExponent = true;
            j += s.negativeSign.count;
        }
        else if (StartsWithAt(text, j, s.positiveSign))
        {
            j += s.positiveSign.count;
        }
        if (j < end && IsAsciiDigit(text[j]))
        {
            int64_t exponent = 0;
            while (j < end && IsAsciiDigit(text[j]))
            {
                if (exponent < 100000)
                    exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            n->exponent = static_cast<int32_t>(negativeExponent ? -exponent : exponent);
            n->scale += n->exponent;
            i = j;
        }
        else
        {
            return false;
        }
    }
    // Trailing part.
    for (;;)
    {
        if ((styles & kTrailingWhite) != 0 && i < end && IsNumberWhite(text[i]))
        {
            skipWhite();
            continue;
        }
        if ((styles & kTrailingSign) != 0 && !signSeen && takeSign())
        {
            signSeen = true;
            continue;
        }
        if (parenthesis && i < end && text[i] == ')')
        {
            ++i;
            parenthesis = false;
            continue;
        }
        if (takeCurrency())
            continue;
        break;
    }
    if (n->kept == 0)
        n->scale = 0;
    return i == end && !parenthesis;
}

int32_t HexValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

ParseStatus ParseHex(TextView text, int32_t styles, int32_t bits, uint64_t* magnitude)
{
    const int32_t end = EndWithoutNuls(text);
    int32_t i = 0;
    if ((styles & kLeadingWhite) != 0)
        while (i < end && IsNumberWhite(text[i]))
            ++i;
    const int32_t first = i;
    uint64_t value = 0;
    bool overflow = false;
    while (i < end && HexValue(text[i]) >= 0)
    {
        if ((value >> (bits - 4)) != 0)
            overflow = true;
        value = (value << 4) | static_cast<uint64_t>(HexValue(text[i]));
        ++i;
    }
    if (i == first)
        return ParseStatus::kFormat;
    if ((styles & kTrailingWhite) != 0)
        while (i < end && IsNumberWhite(text[i]))
            ++i;
    if (i != end)
        return ParseStatus::kFormat;
    if (overflow)
        return ParseStatus::kOverflow;
    *magnitude = value;
    return ParseStatus::kOk;
}

bool EqualsSymbol(TextView text, TextView symbol)
{
    return symbol.count > 0 && text.count == symbol.count &&
           std::memcmp(text.units, symbol.units, sizeof(char16_t) * static_cast<size_t>(symbol.count)) == 0;
}
} // namespace

void CheckNumberStyles(int32_t styles, bool floatingPoint)
{
    if ((styles & ~0x3FF) != 0)
        RaiseArgument("style", "An undefined NumberStyles value is being used.");
    if ((styles & kHexSpecifier) != 0)
    {
        if (floatingPoint)
            RaiseArgument("style", "The number style AllowHexSpecifier is not supported on floating point data types.");
        if ((styles & ~(kHexSpecifier | kLeadingWhite | kTrailingWhite)) != 0)
            RaiseArgument("style", "With the AllowHexSpecifier bit set in the enum bit field, the only other valid bits "
                                   "that can be combined into the enum value must be a subset of those in HexNumber.");
    }
}

ParseStatus ParseInteger(TextView text, int32_t styles, const NumberSymbols& symbols, uint64_t positiveLimit,
                         uint64_t negativeLimit, int32_t bits, uint64_t* magnitude, bool* negative)
{
    *magnitude = 0;
    *negative = false;
    if ((styles & kHexSpecifier) != 0)
        return ParseHex(text, styles, bits, magnitude);
    Scanned n;
    if (!Scan(text, styles, symbols, &n))
        return ParseStatus::kFormat;
    while (n.kept > 0 && n.digits[n.kept - 1] == '0')
        --n.kept;
    // Digits after the integer part must all be zero.
    if (n.kept > n.scale || n.nonZeroDropped)
        return ParseStatus::kOverflow;
    if (n.scale > 20)
        return ParseStatus::kOverflow;
    uint64_t value = 0;
    const uint64_t limit = n.negative ? negativeLimit : positiveLimit;
    for (int32_t d = 0; d < n.scale; ++d)
    {
        const uint64_t digit = d < n.kept ? static_cast<uint64_t>(n.digits[d] - '0') : 0;
        if (value > limit / 10 || (value == limit / 10 && digit > limit % 10))
            return ParseStatus::kOverflow;
        value = value * 10 + digit;
    }
    *magnitude = value;
    *negative = n.negative && value != 0;
    return ParseStatus::kOk;
}

namespace
{
// The common text ("-1.25E-07" under a culture that writes '.', '-' and '+'): ASCII digits, point, exponent and
// signs only, read by std::from_chars directly. False when the text needs the full scanner.
bool ParsePlainFloatingPoint(TextView text, int32_t styles, const NumberSymbols& symbols, bool single, double* value,
                             ParseStatus* status)
{
    constexpr int32_t kPlainLimit = 64;
    auto isUnit = [](TextView symbol, char16_t unit) { return symbol.count == 1 && symbol[0] == unit; };
    if (text.count == 0 || text.count > kPlainLimit || !isUnit(symbols.numberDecimal, '.') ||
        !isUnit(symbols.negativeSign, '-') || !isUnit(symbols.positiveSign, '+'))
        return false;
    // The styles the plain form may use; any other set takes the full scanner.
    constexpr int32_t kPlainStyles = kLeadingSign | kDecimalPoint | kExponent;
    if ((styles & kPlainStyles) != kPlainStyles)
        return false;
    char narrow[kPlainLimit];
    for (int32_t i = 0; i < text.count; ++i)
    {
        if (text[i] >= 128)
            return false;
        narrow[i] = static_cast<char>(text[i]);
    }
    // std::from_chars reads [-]digits[.digits][(e|E)[+|-]digits] and the words "inf" and "nan": a text that starts
    // with a digit or the point after its sign and is consumed whole is a plain number.
    const int32_t start = narrow[0] == '+' ? 1 : 0;
    const int32_t firstDigit = start < text.count && narrow[start] == '-' ? start + 1 : start;
    if (start == 1 && firstDigit == 2)
        return false;
    if (firstDigit >= text.count || !(IsAsciiDigit(narrow[firstDigit]) || narrow[firstDigit] == '.'))
        return false;
    const char* first = narrow + start;
    const char* last = narrow + text.count;
    if (first < last && *first == '-' && first + 1 < last && first[1] == '+')
        return false;
    std::from_chars_result result{};
    double parsed = 0.0;
    if (single)
    {
        float narrowValue = 0.0f;
        result = std::from_chars(first, last, narrowValue, std::chars_format::general);
        parsed = narrowValue;
    }
    else
    {
        result = std::from_chars(first, last, parsed, std::chars_format::general);
    }
    if (result.ptr != last || result.ec == std::errc::invalid_argument)
        return false;
    if (result.ec == std::errc::result_out_of_range || std::isinf(parsed))
        return false;  // the full path decides between overflow and zero
    *value = parsed;
    *status = ParseStatus::kOk;
    return true;
}
} // namespace

ParseStatus ParseFloatingPoint(TextView text, int32_t styles, const NumberSymbols& symbols, bool single, double* value)
{
    *value = 0.0;
    ParseStatus plain = ParseStatus::kFormat;
    if (ParsePlainFloatingPoint(text, styles, symbols, single, value, &plain))
        return plain;
    Scanned n;
    if (!Scan(text, styles, symbols, &n))
    {
        // The culture's symbols, after white space.
        int32_t start = 0;
        int32_t end = EndWithoutNuls(text);
        while (start < end && IsNumberWhite(text[start]))
            ++start;
        while (end > start && IsNumberWhite(text[end - 1]))
            --end;
        const TextView trimmed{text.units + start, end - start};
        if (EqualsSymbol(trimmed, symbols.nanSymbol))
            *value = std::numeric_limits<double>::quiet_NaN();
        else if (EqualsSymbol(trimmed, symbols.positiveInfinity))
            *value = std::numeric_limits<double>::infinity();
        else if (EqualsSymbol(trimmed, symbols.negativeInfinity))
            *value = -std::numeric_limits<double>::infinity();
        else
            return ParseStatus::kFormat;
        return ParseStatus::kOk;
    }
    if (n.kept == 0)
    {
        *value = n.negative ? -0.0 : 0.0;
        return ParseStatus::kOk;
    }
    if (n.scale > 400)
        return ParseStatus::kOverflow;
    if (n.scale < -400)
    {
        *value = n.negative ? -0.0 : 0.0;
        return ParseStatus::kOk;
    }
    // "0.<digits>e<scale>" for std::from_chars; a dropped non-zero digit keeps its weight as a final 1.
    char buffer[kMaxKeptDigits + 24];
    int32_t length = 0;
    buffer[length++] = '0';
    buffer[length++] = '.';
    std::memcpy(buffer + length, n.digits, static_cast<size_t>(n.kept));
    length += n.kept;
    if (n.nonZeroDropped)
        buffer[length++] = '1';
    buffer[length++] = 'e';
    const auto written = std::to_chars(buffer + length, buffer + sizeof(buffer), n.scale);
    length = static_cast<int32_t>(written.ptr - buffer);
    double result = 0.0;
    std::errc error{};
    if (single)
    {
        // Rounded once, to float, so that a float's shortest text reads back to the same float.
        float narrow = 0.0f;
        error = std::from_chars(buffer, buffer + length, narrow).ec;
        result = narrow;
    }
    else
    {
        error = std::from_chars(buffer, buffer + length, result).ec;
    }
    if (error == std::errc::result_out_of_range)
    {
        if (n.scale > 0)
            return ParseStatus::kOverflow;
        result = 0.0;
    }
    if (std::isinf(result))
        return ParseStatus::kOverflow;
    *value = n.negative ? -result : result;
    return ParseStatus::kOk;
}
ParseStatus ParseDecimalText(TextView text, int32_t styles, const NumberSymbols& symbols, DecimalText* result)
{
    Scanned n;
    if (!Scan(text, styles, symbols, &n))
        return ParseStatus::kFormat;
    result->negative = n.negative;
    // The scale the text writes: its digits after the point, less the exponent.
    const int32_t textScale = n.fractionDigits - n.exponent > 0 ? n.fractionDigits - n.exponent : 0;
    result->scale = textScale;
    if (n.kept == 0)
        return ParseStatus::kOk;
    if (n.scale > 29)
        return ParseStatus::kOverflow;
    // Far below the smallest decimal: zero.
    if (n.scale < -40)
        return ParseStatus::kOk;
    if (n.scale < 0)
        result->digits.Append(u'0', -n.scale);
    for (int32_t i = 0; i < n.kept; ++i)
        result->digits.Append(static_cast<char16_t>(n.digits[i]));
    if (n.nonZeroDropped)
        result->digits.Append(u'1');
    const int32_t zeros = n.scale + textScale - n.kept;
    result->digits.Append(u'0', zeros > 40 ? 40 : zeros);
    result->integerDigits = n.scale > 0 ? n.scale : 0;
    return ParseStatus::kOk;
}
} // namespace corvan::classlib
