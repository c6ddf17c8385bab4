/*
 * Converts between numbers and text in both directions. Integer parsing relies on the C library,
 * while floats are parsed by hand so that the decimal point is a dot in every locale. The number
 * formatters share one bounded buffer, and byte counts pick a unit by size.
 */
#include "Runtime/Foundation/Utilities/StringConversion.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include <cstdio>
#include <cstdlib>

long StringToLong(const char* text)
{
    return atol(text);
}

uint64_t StringToUInt64(const char* text)
{
    // A value too large for 64 bits gives the largest uint64_t; text without digits gives 0.
    return strtoull(text, nullptr, 10);
}

float StringToFloat(const char* text, size_t* consumed)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    double value = 0.0;
    while (*p >= '0' && *p <= '9')
        value = value * 10.0 + (*p++ - '0');
    if (*p == '.')
    {
        ++p;
        // The factor is the weight of the next digit: "2.75" adds 7 x 0.1, then 5 x 0.01.
        double factor = 0.1;
        while (*p >= '0' && *p <= '9')
        {
            value += (*p++ - '0') * factor;
            factor *= 0.1;
        }
    }
    // The sign and the dot count too: "-3.5x" gives 4, and a lone "-" gives 1 with a value of
    // zero.
    if (consumed != nullptr)
        *consumed = static_cast<size_t>(p - text);
    return static_cast<float>(negative ? -value : value);
}

namespace
{
template<class T>
core::string NumberText(const char* format, T value)
{
    char buffer[255];
    int n = snprintf(buffer, sizeof(buffer), format, value);
    // snprintf returns the length it wanted to write, so the result is cut to the 254 characters
    // that fit, and a failure gives an empty string.
    size_t length = n < 0 ? 0 : (static_cast<size_t>(n) < sizeof(buffer) ? static_cast<size_t>(n) : sizeof(buffer) - 1);
    return core::string(buffer, length);
}

inline uint8_t HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    // Any other character counts as zero, so "g1" becomes the byte 1.
    return 0;
}
}  // namespace

core::string IntToString(int32_t value) { return NumberText("%i", value); }
core::string UIntToString(uint32_t value) { return NumberText("%u", value); }
core::string Int64ToString(int64_t value) { return NumberText("%lli", static_cast<long long>(value)); }
core::string UInt64ToString(uint64_t value) { return NumberText("%llu", static_cast<unsigned long long>(value)); }
core::string FloatToString(float value) { return NumberText("%f", static_cast<double>(value)); }

void HexToBytes(const char* text, size_t count, uint8_t* out)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<uint8_t>((HexDigitValue(text[2 * i]) << 4) | HexDigitValue(text[2 * i + 1]));
}

void BytesToHex(const uint8_t* data, size_t count, char* out)
{
    static const char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < count; ++i)
    {
        out[2 * i] = kDigits[data[i] >> 4];
        out[2 * i + 1] = kDigits[data[i] & 15];
    }
}

core::string ByteCountToText(int64_t byteCount)
{
    // A unit is used from half of it on: 512 bytes read 0.5 KB.
    if (byteCount < 0)
        return core::string("Unknown");
    long long count = static_cast<long long>(byteCount);
    if (count <= 511)
        return FormatStringTemp("%lld B", count);
    if (count < 524288)
        return FormatStringTemp("%01.1f KB", count / 1024.0);
    // The inner division is on integers and drops the odd bytes: 1572864 becomes 1536, then 1.5
    // MB.
    if (count <= 536870911)
        return FormatStringTemp("%01.1f MB", (count / 1024) / 1024.0);
    return FormatStringTemp("%01.2f GB", (count / 1048576) / 1024.0);
}
