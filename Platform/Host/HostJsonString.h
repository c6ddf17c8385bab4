// One JSON string literal writer for the host layers' records and documents (leaderboards, events, alerts, the
// ubiquity container's listings): header only, since it serves libraries that link nothing of each other.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace host_json
{
// The length of the well-formed UTF-8 sequence starting at `i` (shortest form, no surrogate, at most U+10FFFF), or
// 0 when the bytes there are not one.
inline size_t Utf8SequenceLength(const std::string& text, size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    if (length == 1)
        return 1;
    uint32_t code = lead & (0xFFu >> (length + 1));
    for (size_t k = 1; k < length; ++k)
    {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next >> 6) != 0x2)
            return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// Whether the whole text is well-formed UTF-8 (each sequence as Utf8SequenceLength accepts it).
inline bool IsWellFormedUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();)
    {
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// A JSON string literal of the text: quotes and backslashes escaped, control characters as \u00XX, and every byte
// that does not begin a well-formed UTF-8 sequence as \ufffd, so the literal is valid whatever the bytes were.
inline std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (size_t i = 0; i < text.size();)
    {
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0)
        {
            out += "\\ufffd";
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\')
            out += {'\\', static_cast<char>(c)};
        else if (c < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
            out += escaped;
        }
        else
            out.append(text, i, length);
        i += length;
    }
    return out + "\"";
}
} // namespace host_json
