/*
 * Turns JSON number text into typed values, prints doubles, and rewrites in place the numbers the
 * parser would reject for their length or exponent. MayHoldNumbersTheParserRefuses is a rough scan
 * that may answer true needlessly, while RewriteNumbersTheParserRefuses walks the text outside
 * strings and passes well-formed refused tokens through ReadJsonNumberText and ShortestDoubleText.
 * ReadJsonNumberText tries 64-bit integers first and falls back to a double, whose range errors
 * IsOverflow sorts into too big and too small. No state is kept between calls.
 */
#include "Runtime/JSONSerialize/JsonNumberText.h"

#include <rapidjson/internal/dtoa.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace
{
// The parser's own limits, with a little room: numbers within them it reads without refusing.
constexpr size_t kLongestAcceptedDigitRun = 300;
constexpr size_t kLongestAcceptedExponentDigits = 2;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether a result out of the double's range is an overflow (else it is below the smallest denormal): the decimal
// order of the first non-zero significant digit, plus the exponent, is positive only for huge values.
bool IsOverflow(const char* text, const char* end)
{
    const char* p = text;
    if (p < end && *p == '-')
        ++p;
    // `1e400` has order 1 and exponent 400, so 401 > 0 is an overflow; `0.001e-400` has order -2,
    // and -402 means it is too small.
    long order = 0;
    bool seenNonZero = false;
    bool inFraction = false;
    for (; p < end && (IsDigit(*p) || *p == '.'); ++p)
    {
        if (*p == '.')
        {
            inFraction = true;
            continue;
        }
        if (!seenNonZero && *p != '0')
            seenNonZero = true;
        if (seenNonZero && !inFraction)
            ++order;
        else if (!seenNonZero && inFraction)
            --order;
    }
    // With no non-zero digit the value is zero whatever the exponent says, as in `0e400`.
    if (!seenNonZero)
        return false;
    long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E'))
    {
        ++p;
        const bool negative = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        // The exponent stops growing once it reaches 100000, so it stays below a million and a
        // very long run of digits cannot overflow the long.
        for (; p < end && IsDigit(*p); ++p)
            exponent = exponent < 100000 ? exponent * 10 + (*p - '0') : exponent;
        if (negative)
            exponent = -exponent;
    }
    return order + exponent > 0;
}

JsonNumberValue WordValue(const char* text, const char* end)
{
    JsonNumberValue number;
    number.kind = JsonNumberValue::kDouble;
    const bool negative = text < end && *text == '-';
    const char first = negative ? text[1] : text[0];
    // The first letter after the sign decides: N gives NaN, with or without a minus, and anything
    // else an infinity of the text's sign.
    if (first == 'N')
        number.doubleValue = std::numeric_limits<double>::quiet_NaN();
    else
        number.doubleValue = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return number;
}

JsonNumberValue DoubleValue(const char* text, const char* end)
{
    JsonNumberValue number;
    number.kind = JsonNumberValue::kDouble;
    const std::from_chars_result result = std::from_chars(text, end, number.doubleValue);
    // from_chars leaves the value unset when it is out of range, so it is settled here: `1e400`
    // becomes kTooBig and `-1e-400` becomes -0.0.
    if (result.ec == std::errc::result_out_of_range)
    {
        if (IsOverflow(text, end))
            number.kind = JsonNumberValue::kTooBig;
        else
            number.doubleValue = *text == '-' ? -0.0 : 0.0;
    }
    return number;
}
} // namespace

JsonNumberValue ReadJsonNumberText(const char* text, size_t length)
{
    const char* end = text + length;
    const char* digits = text < end && *text == '-' ? text + 1 : text;
    if (digits < end && !IsDigit(*digits))
        return WordValue(text, end);
    const bool isInteger = std::find_if(digits, end, [](char c) { return !IsDigit(c); }) == end;
    if (isInteger)
    {
        JsonNumberValue number;
        if (digits != text)
        {
            int64_t value = 0;
            if (std::from_chars(text, end, value).ec == std::errc())
            {
                number.signedValue = value;
                // The text has a minus sign, so the lower bound is the one to test: -2147483648 is
                // kInt and -2147483649 is kInt64. `-0` comes out as the integer 0.
                number.kind = value >= std::numeric_limits<int32_t>::min() ? JsonNumberValue::kInt : JsonNumberValue::kInt64;
                return number;
            }
        }
        else
        {
            uint64_t value = 0;
            if (std::from_chars(text, end, value).ec == std::errc())
            {
                number.unsignedValue = value;
                // A number without a sign is kUint even when it would fit an int32, and
                // signedValue stays 0, so callers must pick the member by kind. 4294967296 is the
                // first kUint64.
                number.kind = value <= std::numeric_limits<uint32_t>::max() ? JsonNumberValue::kUint : JsonNumberValue::kUint64;
                return number;
            }
        }
    }
    // Integers that do not fit 64 bits end up here too: 18446744073709551616 becomes a double.
    return DoubleValue(text, end);
}

bool MayHoldNumbersTheParserRefuses(const char* text)
{
    size_t digitRun = 0;
    size_t exponentDigits = 0;
    bool afterExponent = false;
    for (const char* p = text; *p != '\0'; ++p)
    {
        const char c = *p;
        if (IsDigit(c))
        {
            if (++digitRun > kLongestAcceptedDigitRun)
                return true;
            if (afterExponent && ++exponentDigits > kLongestAcceptedExponentDigits)
                return true;
            continue;
        }
        // Any other byte ends the run, so the digits before and after a point are counted apart. A
        // long fraction can still give true here, although ParserRefuses counts the integer part
        // alone.
        digitRun = 0;
        if (c == 'e' || c == 'E')
        {
            afterExponent = true;
            // A sign belongs to the exponent only directly after the e: `e-400` counts three
            // digits, while the minus in `1e5-400` ends the exponent.
            exponentDigits = 0;
        }
        else if (!(afterExponent && exponentDigits == 0 && (c == '-' || c == '+')))
            afterExponent = false;
    }
    return false;
}

namespace
{
bool IsNumberByte(char c)
{
    return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Whether [begin, end) is one number of JSON's grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsNumberGrammar(const char* begin, const char* end)
{
    const char* p = begin;
    auto digitsFrom = [&]() {
        const char* start = p;
        while (p < end && IsDigit(*p))
            ++p;
        return p - start;
    };
    if (p < end && *p == '-')
        ++p;
    // A leading zero has to stand alone: for `01`, p stops at the 1 and the final comparison with
    // `end` fails.
    if (p < end && *p == '0')
        ++p;
    else if (digitsFrom() == 0)
        return false;
    if (p < end && *p == '.')
    {
        ++p;
        if (digitsFrom() == 0)
            return false;
    }
    if (p < end && (*p == 'e' || *p == 'E'))
    {
        ++p;
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        if (digitsFrom() == 0)
            return false;
    }
    return p == end;
}

// Whether the parser would refuse the number token [begin, end) before looking at its value.
bool ParserRefuses(const char* begin, const char* end)
{
    const char* p = begin;
    if (p < end && *p == '-')
        ++p;
    const char* integerEnd = p;
    while (integerEnd < end && IsDigit(*integerEnd))
        ++integerEnd;
    if (static_cast<size_t>(integerEnd - p) > kLongestAcceptedDigitRun)
        return true;
    const char* exponent = std::find_if(integerEnd, end, [](char c) { return c == 'e' || c == 'E'; });
    if (exponent == end)
        return false;
    ++exponent;
    if (exponent < end && (*exponent == '-' || *exponent == '+'))
        ++exponent;
    // Digits are counted, not valued, so `1e100` and `1e007` are also reported although their
    // values are small enough.
    return end - exponent > static_cast<ptrdiff_t>(kLongestAcceptedExponentDigits);
}

// The shortest text of a finite double that the parser reads back as a double (with a point or an exponent).
size_t ShortestDoubleText(double value, char* out, size_t room)
{
    if (value == 0.0)
    {
        const char* zero = std::signbit(value) ? "-0.0" : "0.0";
        const size_t length = strlen(zero);
        if (length > room)
            return 0;
        memcpy(out, zero, length);
        return length;
    }
    const std::to_chars_result result = std::to_chars(out, out + room, value, std::chars_format::scientific);
    return result.ec == std::errc() ? static_cast<size_t>(result.ptr - out) : 0;
}
} // namespace

bool RewriteNumbersTheParserRefuses(char* text)
{
    bool rewrote = false;
    bool inString = false;
    for (char* p = text; *p != '\0'; ++p)
    {
        if (inString)
        {
            // Stepping over the escaped byte keeps `\"` from closing the string; the NUL test
            // keeps a trailing backslash from carrying p past the terminator.
            if (*p == '\\' && p[1] != '\0')
                ++p;
            else if (*p == '"')
                inString = false;
            continue;
        }
        if (*p == '"')
        {
            inString = true;
            continue;
        }
        if (!(IsDigit(*p) || *p == '-'))
            continue;
        char* end = p;
        while (IsNumberByte(*end))
            ++end;
        const size_t length = static_cast<size_t>(end - p);
        // Malformed tokens are left as they are, for the parser to judge.
        if (ParserRefuses(p, end) && IsNumberGrammar(p, end))
        {
            const JsonNumberValue number = ReadJsonNumberText(p, length);
            char shortest[32];
            const size_t written = number.kind == JsonNumberValue::kDouble ? ShortestDoubleText(number.doubleValue, shortest, sizeof(shortest)) : 0;
            // Nothing is written for a kTooBig number or when the new text is longer: `1e100`
            // would become `1e+100`, six bytes for five, and stays.
            if (written != 0 && written <= length)
            {
                memcpy(p, shortest, written);
                // JSON allows spaces after a number, so padding keeps the rest of the text in
                // place: `1e-400` becomes `0.0` and three spaces.
                memset(p + written, ' ', length - written);
                rewrote = true;
            }
        }
        // The loop's own increment then lands on `end`, the first byte after the token.
        p = end - 1;
    }
    return rewrote;
}

size_t PrintJsonDouble(double value, char* out)
{
    char* p = out;
    if (value == 0.0)
    {
        memcpy(p, "0.0", 3);
        return 3;
    }
    if (value < 0.0)
    {
        *p++ = '-';
        value = -value;
    }
    // The shortest digits from the standard library, laid out by the printer's own rule: "d.ddde-X" becomes the
    // digits ddd.. with the power of ten of their last one.
    char scientific[kJsonDoubleTextRoom];
    const std::to_chars_result result = std::to_chars(scientific, scientific + sizeof(scientific), value, std::chars_format::scientific);
    const char* exponent = std::find(scientific, result.ptr, 'e');
    int digitCount = 0;
    for (const char* s = scientific; s < exponent; ++s)
        if (*s != '.')
            p[digitCount++] = *s;
    int power = 0;
    const char* exponentDigits = exponent + 1;
    // to_chars writes a plus before a positive exponent, but from_chars does not accept one.
    if (*exponentDigits == '+')
        ++exponentDigits;
    std::from_chars(exponentDigits, result.ptr, power);
    // Prettify takes the digits as a whole number with the power of its last digit: 1.234e+03
    // gives 1234 and 3 - 3 = 0, printed as 1234.0; 1.234e-03 gives -3 - 3 = -6, printed as
    // 0.001234. Subtracting `out` rather than p counts the minus sign.
    return static_cast<size_t>(rapidjson::internal::Prettify(p, digitCount, power - (digitCount - 1), 324) - out);
}
