/*
 * Finds the charset named in a content type and converts body bytes from a charset to UTF-8; names
 * are matched in lower case, and an unknown one still yields text.
 */
#include "Runtime/WebRequest/BodyText.h"
#include <cctype>

namespace
{
// The cast matters: tolower is undefined for negative char values.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text, const char* characters)
{
    const size_t first = text.find_first_not_of(characters);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}
} // namespace

std::string CharsetOfContentType(const std::string& contentType)
{
    // Lowering keeps the length, so the position found in the copy is valid in the original, whose
    // value keeps its case.
    const size_t name = Lower(contentType).find("charset");
    if (name == std::string::npos)
        return std::string();
    const size_t equals = contentType.find('=', name);
    if (equals == std::string::npos)
        return std::string();
    // Blanks are trimmed both outside and inside the quotes: " utf-8 " in quotes gives utf-8.
    std::string value = Trim(Trim(Trim(contentType.substr(equals + 1), " \t"), "\"'"), " \t");
    const size_t semicolon = value.find(';');
    if (semicolon != std::string::npos)
        value.resize(semicolon);
    return value;
}

bool DecodeBodyText(const uint8_t* bytes, size_t length, const std::string& charset, std::string& utf8)
{
    const std::string name = Lower(charset);
    const bool latin1 = name == "iso-8859-1" || name == "latin1" || name == "iso8859-1" || name == "iso_8859-1" ||
                        name == "l1" || name == "cp819";
    const bool known = latin1 || name.empty() || name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii";
    utf8.clear();
    // The bytes are copied without validation; for an unknown charset the text is still filled in
    // and only the result is false.
    if (!latin1)
    {
        utf8.assign(reinterpret_cast<const char*>(bytes), length);
        return known;
    }
    utf8.reserve(length * 2);
    for (size_t i = 0; i < length; ++i)
    {
        const uint8_t b = bytes[i];
        if (b < 0x80)
            utf8 += static_cast<char>(b);
        else
        {
            // Latin-1 values equal their code points, so two bytes suffice: 0xE9 becomes 0xC3
            // 0xA9.
            utf8 += static_cast<char>(0xC0 | (b >> 6));
            utf8 += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return true;
}
