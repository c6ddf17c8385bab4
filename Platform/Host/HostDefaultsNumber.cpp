#include "Platform/Host/HostDefaultsNumber.h"
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <system_error>

bool ReadHostDefaultsNumberText(const char* text, size_t length, double& value)
{
    // std::from_chars rounds correctly, where the reader's own conversion may miss by an ulp. It reads the
    // NaN and infinity words in any case, and JSON's numbers have no leading plus for it to refuse.
    const std::from_chars_result result = std::from_chars(text, text + length, value, std::chars_format::general);
    return result.ec == std::errc() && result.ptr == text + length;
}

bool HostDefaultsNumberFitsType(char typeCode, double value)
{
    // Bounds as doubles: -2^63 is one, and 2^63, the first value past int64, is another.
    switch (typeCode)
    {
        case 'c': return std::trunc(value) == value && value >= -128.0 && value <= 127.0;
        case 'i': return std::trunc(value) == value && value >= -2147483648.0 && value <= 2147483647.0;
        case 'q': return std::trunc(value) == value && value >= -0x1p63 && value < 0x1p63;
        case 'f': return !std::isfinite(value) || std::fabs(value) <= FLT_MAX;
        case 'd': return true;
        default: return false;
    }
}

bool HostDefaultsIntegerFitsType(char typeCode, int64_t value)
{
    switch (typeCode)
    {
        case 'c': return value >= INT8_MIN && value <= INT8_MAX;
        case 'i': return value >= INT32_MIN && value <= INT32_MAX;
        case 'q': return true;
        default: return false;
    }
}

bool ReadHostDefaultsIntegerText(char typeCode, const char* text, size_t length, int64_t& value)
{
    const std::from_chars_result whole = std::from_chars(text, text + length, value);
    if (whole.ec == std::errc() && whole.ptr == text + length)
        return HostDefaultsIntegerFitsType(typeCode, value);
    // Not a plain integer within int64: a number whose double is a whole value of the type still reads.
    double number = 0;
    if (whole.ec == std::errc::result_out_of_range || !ReadHostDefaultsNumberText(text, length, number) || !HostDefaultsNumberFitsType(typeCode, number))
        return false;
    value = static_cast<int64_t>(number);
    return HostDefaultsIntegerFitsType(typeCode, value);
}
