#include "Runtime/JSONSerialize/JsonUtf16StringText.h"

#include "Runtime/Foundation/Utilities/Utf8Conversion.h"
#include "Runtime/JSONSerialize/JsonStringEscapes.h"

#include <cstring>

namespace
{
constexpr uint64_t kLaneOnes = 0x0001000100010001ull;
constexpr uint64_t kLaneHighBits = 0x8000800080008000ull;
constexpr uint64_t kAboveAscii = 0xFF80FF80FF80FF80ull;

// Whether any 16-bit lane is 0 (exact about whether one is, whatever the borrows do to the lanes above it).
constexpr bool HasZeroLane(uint64_t lanes)
{
    return ((lanes - kLaneOnes) & ~lanes & kLaneHighBits) != 0;
}

// Whether any of four units needs more than its low byte: from U+0080, below U+0020, '"' or '\'.
constexpr bool NeedsEscapeOrEncoding(uint64_t lanes)
{
    const uint64_t below = (lanes - 0x20 * kLaneOnes) & ~lanes & kLaneHighBits;
    return ((lanes & kAboveAscii) | below) != 0 || HasZeroLane(lanes ^ ('"' * kLaneOnes)) ||
           HasZeroLane(lanes ^ ('\\' * kLaneOnes));
}

} // namespace

size_t PrintJsonStringFromUtf16(const uint16_t* units, size_t count, char* output)
{
    char* out = output;
    *out++ = '"';
    size_t i = 0;
    while (i < count)
    {
        if (i + 4 <= count)
        {
            uint64_t lanes;
            memcpy(&lanes, units + i, sizeof(lanes));
            if (!NeedsEscapeOrEncoding(lanes))
            {
                // Every lane is printable ASCII: gather the low bytes of the four lanes into four bytes.
                lanes = (lanes | (lanes >> 8)) & 0x0000FFFF0000FFFFull;
                lanes = (lanes | (lanes >> 16)) & 0x00000000FFFFFFFFull;
                const uint32_t bytes = static_cast<uint32_t>(lanes);
                memcpy(out, &bytes, sizeof(bytes));
                out += 4;
                i += 4;
                continue;
            }
        }
        const uint16_t unit = units[i];
        if (unit == 0)
            break;
        if (unit < 0x80)
        {
            const char escape = kJsonEscapes.escape[unit];
            if (escape == 0)
                *out++ = static_cast<char>(unit);
            else
            {
                *out++ = '\\';
                *out++ = escape;
                if (escape == 'u')
                {
                    *out++ = '0';
                    *out++ = '0';
                    *out++ = kJsonHexDigits[unit >> 4];
                    *out++ = kJsonHexDigits[unit & 0xF];
                }
            }
            ++i;
            continue;
        }
        // A run of units from U+0080 holds both halves of every pair in it.
        size_t end = i + 1;
        while (end < count && units[end] >= 0x80)
            ++end;
        size_t bytes = 0;
        ConvertUtf16ToUtf8(units + i, end - i, out, bytes);
        out += bytes;
        i = end;
    }
    *out++ = '"';
    return static_cast<size_t>(out - output);
}
