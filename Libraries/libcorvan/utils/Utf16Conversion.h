// UTF-8 <-> UTF-16 conversion of the runtime. Invalid UTF-8 converts to empty text; never fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvan::utils
{
using Utf16String = std::u16string;

// Strict: the whole input is validated first (shortest form, at most U+10FFFF, no surrogates).
Utf16String Utf8ToUtf16(const char* bytes, size_t byteCount);
inline Utf16String Utf8ToUtf16(const std::string& text)
{
    return Utf8ToUtf16(text.data(), text.size());
}
// Stops at the first zero unit. A surrogate without its partner is written as its own value.
std::string Utf16ToUtf8(const char16_t* units);
// count -1 reads up to the first zero unit; otherwise exactly count units, zero units included (a managed string
// may hold U+0000 anywhere).
std::string Utf16ToUtf8Counted(const char16_t* units, int64_t count);

// Decodes one code point leniently: an invalid or cut byte yields 0xDC00 + that byte and advances by one.
// Returns the number of bytes consumed (0 at end).
size_t DecodeUtf8Lenient(const unsigned char* bytes, size_t available, uint32_t* codePoint);
} // namespace corvan::utils
