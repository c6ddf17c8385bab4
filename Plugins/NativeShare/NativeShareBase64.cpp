// The Base64 test and decoding of share entries.
#include "Plugins/NativeShare/NativeShare.h"

namespace native_share
{
namespace
{
int AlphabetValue(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

// The pattern ^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$ read by hand: whole groups of four,
// padding only in the last group, two or one "=" at its end.
bool IsValidBase64(const std::string& text)
{
    if (text.size() % 4 != 0)
        return false;
    size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    for (size_t i = 0; i + padding < text.size(); ++i)
        if (AlphabetValue(text[i]) < 0)
            return false;
    return true;
}

std::string DecodeBase64(const std::string& text)
{
    std::string bytes;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text)
    {
        const int value = AlphabetValue(c);
        if (value < 0)
            break;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        count += 6;
        if (count >= 8)
        {
            count -= 8;
            bytes.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return bytes;
}
} // namespace native_share
