// A UTF-8 string value printed as the printer prints it, except that a low surrogate's three bytes (ED B0..BF xx: what
// a lone "\uDC00" in a parsed text becomes) are printed as its "\uXXXX" escape, so a parsed text prints back as valid
// UTF-8 and the escape reads back as the same three bytes. A high surrogate's bytes (ED A0..AF xx) have no escape the
// reader gives back as them (it joins "\uD8xx" with the escape after it or refuses it), so they stay as they are, like
// every other byte that is no UTF-8: the reader does not check UTF-8 and reads them back unchanged.
#pragma once
#include <cstddef>

// Whether the bytes hold a low surrogate's three-byte form.
bool HoldsEncodedLowSurrogate(const char* text, size_t length);

// Room the printed form of `length` bytes may take: the quotes and six bytes a byte ("\u001F").
constexpr size_t JsonUtf8StringCapacity(size_t length)
{
    return 2 + 6 * length;
}

// Writes the bytes quoted and escaped into `output` (JsonUtf8StringCapacity(length) bytes); returns the bytes written.
size_t PrintJsonStringEscapingLowSurrogates(const char* text, size_t length, char* output);
