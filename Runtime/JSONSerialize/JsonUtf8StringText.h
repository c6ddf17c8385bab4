// A UTF-8 string value printed as the printer prints it, except that a surrogate's three bytes (ED A0..BF xx: what a
// lone "\uDC00" in a parsed text becomes) are printed as its "\uXXXX" escape: the printed text stays valid UTF-8.
#pragma once
#include <cstddef>

// Whether the bytes hold a surrogate's three-byte form.
bool HoldsEncodedSurrogate(const char* text, size_t length);

// Room the printed form of `length` bytes may take: the quotes and six bytes a byte ("\u001F").
constexpr size_t JsonUtf8StringCapacity(size_t length)
{
    return 2 + 6 * length;
}

// Writes the bytes quoted and escaped into `output` (JsonUtf8StringCapacity(length) bytes); returns the bytes written.
size_t PrintJsonStringEscapingSurrogates(const char* text, size_t length, char* output);
