// The text of a response body: the charset its content type names (a "charset" parameter, quotes and blanks
// trimmed), and the bytes decoded from that charset into UTF-8.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The charset parameter's value of a content type, or empty when it names none.
std::string CharsetOfContentType(const std::string& contentType);
// Decodes Latin-1, ASCII and UTF-8 (names in any case, with their common aliases) into UTF-8; false, with the bytes
// taken as UTF-8, for any other charset. An empty charset is UTF-8.
bool DecodeBodyText(const uint8_t* bytes, size_t length, const std::string& charset, std::string& utf8);
