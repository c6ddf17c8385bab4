/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Utf8ToUtf16 runs DecodeStrict over
 * the whole input to check and count, then again to write, so bad input leaves no partial text.
 * The two UTF-16 entry points share ConvertUtf16, where a negative count means zero-terminated.
 * The lenient decoder also starts from DecodeStrict and only replaces its failure result.
 */
#include "Libraries/libcorvan/utils/Utf16Conversion.h"

namespace corvan::utils
{
namespace
{
// Length of the valid sequence at bytes and its value; 0 when the sequence is invalid or cut off.
size_t DecodeStrict(const unsigned char* bytes, size_t available, uint32_t* codePoint)
{
    // Read before any length check, so available must be at least 1; both callers see to that.
    const unsigned char lead = bytes[0];
    size_t length;
    uint32_t value;
    uint32_t minimum;
    if (lead < 0x80)
    {
        *codePoint = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        value = lead & 0x1F;
        // The smallest value that needs this length. C0 80 would give 0, which is below it and is
        // refused as overlong.
        minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    }
    else
        return 0;
    // Tested before the continuation bytes are read, so a cut sequence is not read past its end.
    if (length > available)
        return 0;
    for (size_t i = 1; i < length; ++i)
    {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *codePoint = value;
    return length;
}

// Surrogate values are not refused but written as three bytes, which ConvertUtf16 relies on for
// lone ones: 0xD83D gives ED A0 BD.
void AppendUtf8(std::string& out, uint32_t value)
{
    if (value < 0x80)
        out.push_back(static_cast<char>(value));
    else if (value < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (value >> 6)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
    else if (value < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (value >> 12)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (value >> 18)));
        out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
}

bool IsHighSurrogate(char16_t unit)
{
    return (unit & 0xFC00) == 0xD800;
}

bool IsLowSurrogate(char16_t unit)
{
    return (unit & 0xFC00) == 0xDC00;
}

std::string ConvertUtf16(const char16_t* units, int64_t count)
{
    std::string out;
    if (units == nullptr)
        return out;
    const bool bounded = count >= 0;
    int64_t i = 0;
    // A counted text is the managed string's own units, zeros included; only a C string ends at its first zero.
    while (bounded ? i < count : units[i] != 0)
    {
        // From here i names the next unit. Without a count that is at worst the terminator, which
        // is no low surrogate, so the read stays inside the text. D83D DE00 gives 0x3D * 0x400 +
        // 0x200 + 0x10000 = 0x1F600.
        uint32_t value = units[i++];
        // A high surrogate pairs only with a following low one; otherwise it keeps its own value,
        // and the next unit is not swallowed.
        if (IsHighSurrogate(static_cast<char16_t>(value)) && (!bounded || i < count) && IsLowSurrogate(units[i]))
            value = (value - 0xD800) * 0x400 + (units[i++] - 0xDC00) + 0x10000;
        AppendUtf8(out, value);
    }
    return out;
}
} // namespace

Utf16String Utf8ToUtf16(const char* text, size_t byteCount)
{
    Utf16String out;
    if (text == nullptr || byteCount == 0)
        return out;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t unitCount = 0;
    for (size_t i = 0; i < byteCount;)
    {
        uint32_t value;
        const size_t length = DecodeStrict(bytes + i, byteCount - i, &value);
        // Nothing has been written yet, so out is still empty.
        if (length == 0)
            return out;
        unitCount += value > 0xFFFF ? 2 : 1;
        i += length;
    }
    out.reserve(unitCount);
    for (size_t i = 0; i < byteCount;)
    {
        uint32_t value;
        // Cannot be 0, as the first pass accepted the same bytes; a 0 would keep this loop from
        // advancing.
        i += DecodeStrict(bytes + i, byteCount - i, &value);
        if (value <= 0xFFFF)
            out.push_back(static_cast<char16_t>(value));
        else
        {
            // 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 offset in the same step:
            // 0x1F600 gives 0x7D + 0xD7C0 = 0xD83D, then 0xDE00.
            out.push_back(static_cast<char16_t>((value >> 10) + 0xD7C0));
            out.push_back(static_cast<char16_t>((value & 0x3FF) | 0xDC00));
        }
    }
    return out;
}

std::string Utf16ToUtf8(const char16_t* units)
{
    return ConvertUtf16(units, -1);
}

std::string Utf16ToUtf8Counted(const char16_t* units, int64_t count)
{
    return ConvertUtf16(units, count < 0 ? -1 : count);
}

size_t DecodeUtf8Lenient(const unsigned char* bytes, size_t available, uint32_t* codePoint)
{
    if (available == 0)
        return 0;
    const size_t length = DecodeStrict(bytes, available, codePoint);
    if (length != 0)
        return length;
    *codePoint = 0xDC00 + bytes[0];
    // Skipping just one byte lets a valid sequence right after it still be found. Failing bytes
    // are 0x80 or more, so the result lies in 0xDC80-0xDCFF, which DecodeStrict never yields; FF
    // gives 0xDCFF.
    return 1;
}
} // namespace corvan::utils
