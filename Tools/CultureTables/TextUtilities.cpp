/*
 * Byte-wise helpers for reading text sources; none of them consults the C locale for character
 * classes, so UTF-8 sequences pass through trimming, case changes and splitting unchanged.
 */
#include "Tools/CultureTables/TextUtilities.h"

#include <cerrno>
#include <cstdlib>

namespace culturetables
{
// The lead byte carries the top bits and each further byte six more: U+5E74 becomes E5 B9 B4.
void AppendUtf8(std::string* out, uint32_t codePoint)
{
    if (codePoint < 0x80)
    {
        *out += static_cast<char>(codePoint);
    }
    else if (codePoint < 0x800)
    {
        *out += static_cast<char>(0xC0 | (codePoint >> 6));
        *out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        *out += static_cast<char>(0xE0 | (codePoint >> 12));
        *out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else
    {
        *out += static_cast<char>(0xF0 | (codePoint >> 18));
        *out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string Trimmed(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsSpace(text[first]))
        ++first;
    // The bound on `first` makes an all-blank text end as an empty range.
    while (last > first && IsSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::string AsciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    return text;
}

std::string AsciiUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - ('a' - 'A'));
    return text;
}

std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text)
    {
        if (IsSpace(c))
        {
            // A run of blanks yields no empty words.
            if (!word.empty())
                words.push_back(word);
            word.clear();
        }
        else
        {
            word += c;
        }
    }
    // The last word has no blank after it to push it.
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Unlike SplitWords this keeps empty fields: "a||b" split at "|" gives "a", "" and "b", and an
// empty text gives one empty field. The separator must not be empty, or the search would never
// move forward.
std::vector<std::string> SplitFields(const std::string& text, const std::string& separator)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(separator, start);
        fields.push_back(Trimmed(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos)
            return fields;
        start = end + separator.size();
    }
}

bool ParseInteger(const std::string& text, int base, long* value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol reports overflow only through errno and does not clear it on success, so an old value
    // would look like a failure.
    errno = 0;
    *value = strtol(text.c_str(), &end, base);
    // Trailing characters fail, but strtol skips leading blanks: " 12" passes and "12 " does not.
    // `value` may have been written even when the result is false.
    return errno == 0 && *end == '\0';
}
} // namespace culturetables
