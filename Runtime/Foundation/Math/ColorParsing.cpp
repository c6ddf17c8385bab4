/*
 * Turns colour text into four bytes, choosing between two paths by the first character. Text
 * starting with '#' is read as hex digits, which are widened to two per channel and then joined
 * into bytes; anything else is looked up in a fixed name table. Both paths work on a pointer and a
 * length, so the text needs no terminator. The result is opaque white until a parse succeeds, and
 * a failure leaves it so.
 */
#include "Runtime/Foundation/Math/ColorParsing.h"
#include <cstring>

namespace
{
struct NamedColor
{
    const char* name;
    uint8_t r, g, b, a;
};

// Names must be lower case, because the comparison folds only the input text. The scan is linear
// and the first match wins.
const NamedColor kNamedColors[] = {
    {"red", 0xff, 0x00, 0x00, 0xff},       {"cyan", 0x00, 0xff, 0xff, 0xff},    {"blue", 0x00, 0x00, 0xff, 0xff},
    {"darkblue", 0x00, 0x00, 0xa0, 0xff},  {"lightblue", 0xad, 0xd8, 0xe6, 0xff}, {"purple", 0x80, 0x00, 0x80, 0xff},
    {"yellow", 0xff, 0xff, 0x00, 0xff},    {"lime", 0x00, 0xff, 0x00, 0xff},    {"fuchsia", 0xff, 0x00, 0xff, 0xff},
    {"white", 0xff, 0xff, 0xff, 0xff},     {"silver", 0xc0, 0xc0, 0xc0, 0xff},  {"grey", 0x80, 0x80, 0x80, 0xff},
    {"black", 0x00, 0x00, 0x00, 0xff},     {"orange", 0xff, 0xa5, 0x00, 0xff},  {"brown", 0xa5, 0x2a, 0x2a, 0xff},
    {"maroon", 0x80, 0x00, 0x00, 0xff},    {"green", 0x00, 0x80, 0x00, 0xff},   {"olive", 0x80, 0x80, 0x00, 0xff},
    {"navy", 0x00, 0x00, 0x80, 0xff},      {"teal", 0x00, 0x80, 0x80, 0xff},    {"aqua", 0x00, 0xff, 0xff, 0xff},
    {"magenta", 0xff, 0x00, 0xff, 0xff},
};

char ToLowerAscii(char c)
{
    // Independent of the locale; bytes outside A to Z pass unchanged.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringAsciiCase(const char* text, size_t length, const char* lowerName)
{
    size_t nameLength = strlen(lowerName);
    // Comparing lengths first rejects prefixes such as "redd" against "red" and keeps the loop
    // inside both strings.
    if (nameLength != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (ToLowerAscii(text[i]) != lowerName[i])
            return false;
    return true;
}

// Returns 0 to 15, or -1 for a character that is not a hex digit.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool ParseColorText(const char* text, size_t length, ColorRGBA32* out)
{
    *out = ColorRGBA32(0xff, 0xff, 0xff, 0xff);
    if (text == nullptr)
        return false;

    // Testing the length first keeps text[0] from being read when the text is empty; empty text
    // then matches no name and fails.
    if (length == 0 || text[0] != '#')
    {
        for (const NamedColor& named : kNamedColors)
        {
            if (EqualsIgnoringAsciiCase(text, length, named.name))
            {
                *out = ColorRGBA32(named.r, named.g, named.b, named.a);
                return true;
            }
        }
        return false;
    }

    // '#' plus eight digits is the longest form. This bound also keeps the loop below inside
    // digits[8].
    if (length > 9)
        return false;
    int digits[8];
    size_t digitCount = length - 1;
    for (size_t i = 0; i < digitCount; ++i)
    {
        digits[i] = HexDigitValue(text[i + 1]);
        if (digits[i] < 0)
            return false;
    }

    // Short forms write every digit twice: #RGB -> #RRGGBB.
    int wide[8];
    size_t wideCount;
    if (digitCount == 3 || digitCount == 4)
    {
        // "#F80" gives the digits 15, 8, 0, widened to 15, 15, 8, 8, 0, 0, which become the bytes
        // FF, 88, 00.
        for (size_t i = 0; i < digitCount; ++i)
            wide[2 * i] = wide[2 * i + 1] = digits[i];
        wideCount = digitCount * 2;
    }
    else if (digitCount == 6 || digitCount == 8)
    {
        memcpy(wide, digits, digitCount * sizeof(int));
        wideCount = digitCount;
    }
    else
    {
        // Reached with 0, 1, 2, 5 or 7 digits.
        return false;
    }

    // Forms without alpha fill three bytes only, so the fourth stays 0xff, fully opaque.
    uint8_t bytes[4] = {0xff, 0xff, 0xff, 0xff};
    for (size_t i = 0; i < wideCount / 2; ++i)
        bytes[i] = static_cast<uint8_t>(wide[2 * i] * 16 + wide[2 * i + 1]);
    *out = ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

bool ParseColorText(const char* text, ColorRGBA32* out)
{
    // A null pointer must not reach strlen; the other overload rejects it after setting the
    // output.
    return ParseColorText(text, text != nullptr ? strlen(text) : 0, out);
}
