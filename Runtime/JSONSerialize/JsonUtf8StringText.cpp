/*
 * Finds lone low surrogates in UTF-8 text and prints such text as a quoted JSON string with them
 * escaped. The query and the printer share one private test, so they agree on which bytes count as
 * a surrogate. Both work by length, so a NUL inside the text does not end it.
 */
#include "Runtime/JSONSerialize/JsonUtf8StringText.h"

#include "Runtime/JSONSerialize/JsonStringEscapes.h"

#include <cstring>

namespace
{
bool IsEncodedLowSurrogateAt(const unsigned char* bytes, size_t at, size_t length)
{
    // The length comes first, so a sequence cut off at the end of the text is never read past it.
    return at + 2 < length && bytes[at] == 0xED && bytes[at + 1] >= 0xB0 && bytes[at + 1] <= 0xBF &&
           (bytes[at + 2] & 0xC0) == 0x80;
}
} // namespace

bool HoldsEncodedLowSurrogate(const char* text, size_t length)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    const void* lead = length != 0 ? memchr(bytes, 0xED, length) : nullptr;
    while (lead != nullptr)
    {
        const size_t at = static_cast<size_t>(static_cast<const unsigned char*>(lead) - bytes);
        if (IsEncodedLowSurrogateAt(bytes, at, length))
            return true;
        // The search resumes one byte on, because an 0xED that fails the test may be followed
        // directly by one that passes.
        lead = memchr(bytes + at + 1, 0xED, length - at - 1);
    }
    return false;
}

size_t PrintJsonStringEscapingLowSurrogates(const char* text, size_t length, char* output)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    char* out = output;
    *out++ = '"';
    auto putUnicodeEscape = [&](unsigned code) {
        *out++ = '\\';
        *out++ = 'u';
        for (int shift = 12; shift >= 0; shift -= 4)
            *out++ = kJsonHexDigits[(code >> shift) & 0xF];
    };
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char byte = bytes[i];
        if (IsEncodedLowSurrogateAt(bytes, i, length))
        {
            // ED B0 80 gives 0xD000 | 0xC00 | 0 = 0xDC00. The step of 2 plus the loop's own step
            // passes all three bytes.
            putUnicodeEscape(((byte & 0x0Fu) << 12) | ((bytes[i + 1] & 0x3Fu) << 6) | (bytes[i + 2] & 0x3Fu));
            i += 2;
            continue;
        }
        const char escape = byte < 0x80 ? kJsonEscapes.escape[byte] : 0;
        if (escape == 0)
            *out++ = static_cast<char>(byte);
        else if (escape == 'u')
            putUnicodeEscape(byte);
        else
        {
            *out++ = '\\';
            *out++ = escape;
        }
    }
    *out++ = '"';
    return static_cast<size_t>(out - output);
}
