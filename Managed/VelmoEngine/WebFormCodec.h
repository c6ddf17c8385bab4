// The byte-level escaping of web forms and request texts: URL escaping ("%XX", blank as "+") and the Q form of
// quoted-printable used in encoded words ("=XX", blank as "_"). Printable ASCII outside a rule's forbidden set is
// copied, every other byte escaped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace webform
{
inline constexpr char kUrlDigits[] = "0123456789ABCDEF";
inline constexpr char kQuotedPrintableDigits[] = "0123456789ABCDEF";
// Bytes a form value or URL text must never carry as they are.
inline constexpr char kUrlForbidden[] = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
// RFC 2047's encoded-word separators and the Q form's own escape bytes.
inline constexpr char kQuotedPrintableForbidden[] = "=_?\"'()<>@,;:\\/[]";

struct EscapeRule
{
    char escape;
    char space;
    const char* forbidden;
    const char* digits;
};

inline constexpr EscapeRule kUrlRule{'%', '+', kUrlForbidden, kUrlDigits};
inline constexpr EscapeRule kQuotedPrintableRule{'=', '_', kQuotedPrintableForbidden, kQuotedPrintableDigits};

inline std::string Encode(const uint8_t* bytes, size_t length, const EscapeRule& rule)
{
    std::string out;
    out.reserve(length * 2);
    for (size_t i = 0; i < length; ++i)
    {
        const uint8_t b = bytes[i];
        if (b == ' ')
            out += rule.space;
        else if (b > 32 && b < 127 && std::strchr(rule.forbidden, static_cast<char>(b)) == nullptr)
            out += static_cast<char>(b);
        else
        {
            out += rule.escape;
            out += rule.digits[b >> 4];
            out += rule.digits[b & 0x0F];
        }
    }
    return out;
}

inline std::string Encode(const std::string& text, const EscapeRule& rule)
{
    return Encode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), rule);
}

inline bool IsSevenBitClean(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 32 || c > 126)
            return false;
    return true;
}
} // namespace webform
