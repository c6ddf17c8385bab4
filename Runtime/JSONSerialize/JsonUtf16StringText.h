// A UTF-16 text (a managed string) printed straight as a JSON string value: one pass over its units instead of a
// UTF-8 copy that the printer then scans again. The result is the printer's own form of the text's UTF-8.
#pragma once
#include <cstddef>
#include <cstdint>

// Room the printed form of `count` units may take: the quotes and six bytes a unit ("\u001F").
constexpr size_t JsonUtf16StringCapacity(size_t count)
{
    return 2 + 6 * count;
}

// Writes the text up to its first NUL unit, quoted, into `output` (JsonUtf16StringCapacity(count) bytes) and returns
// the bytes written. '"', '\' and units below U+0020 are escaped as the printer escapes them ("\t", "\u0001"); '/'
// and U+007F stay; units from U+0080 become UTF-8, a surrogate without its partner U+FFFD.
size_t PrintJsonStringFromUtf16(const uint16_t* units, size_t count, char* output);
