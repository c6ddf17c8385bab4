// Small text helpers of the culture tables tool: ASCII classes, UTF-8 encoding, trimming and splitting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace culturetables
{
inline bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
inline bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline int HexDigitValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}
inline bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void AppendUtf8(std::string* out, uint32_t codePoint);
std::string Trimmed(const std::string& text);
std::string AsciiLower(std::string text);
std::string AsciiUpper(std::string text);
// Words separated by blanks.
std::vector<std::string> SplitWords(const std::string& text);
// Fields separated by `separator`, each trimmed.
std::vector<std::string> SplitFields(const std::string& text, const std::string& separator);
// A hexadecimal or decimal integer that fills the whole text; false otherwise.
bool ParseInteger(const std::string& text, int base, long* value);
} // namespace culturetables
