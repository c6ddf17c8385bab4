#include "Platform/Host/HostDefaultsNumber.h"
#include <charconv>
#include <cfloat>
#include <cmath>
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

bool HostDefaultsIntegerValue(char typeCode, double value, int64_t& out)
{
    if ((typeCode != 'c' && typeCode != 'i' && typeCode != 'q') || !HostDefaultsNumberFitsType(typeCode, value))
        return false;
    out = static_cast<int64_t>(value);
    return true;
}
