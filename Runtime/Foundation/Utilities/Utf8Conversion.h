// Lenient UTF-8 to UTF-16 conversion: at most one code unit per input byte.
#pragma once
#include <cstddef>
#include <cstdint>

// Characters outside the basic multilingual plane, surrogate code points and code points above
// U+10FFFF become U+FFFD; a sequence cut off by the end of the input ends the conversion with what
// was converted. An invalid byte sequence answers false with lengthOut 0.
// output must hold byteLength code units.
bool ConvertUtf8ToUtf16(const char* text, size_t byteLength, uint16_t* output, size_t& lengthOut);

// UTF-16 to UTF-8, surrogate pairs combined; a surrogate without its partner is written as U+FFFD. output must hold
// 4 bytes per input unit; bytesOut is the number written (no terminator).
void ConvertUtf16ToUtf8(const uint16_t* units, size_t count, char* output, size_t& bytesOut);

// The number of leading units below U+0080 other than NUL: the part of a UTF-16 text whose UTF-8 form is one byte
// per unit. Reads four units at a time, so long texts cost a fraction of a unit-by-unit scan.
size_t Utf16AsciiPrefixLength(const uint16_t* units, size_t count);

// Writes count units that are all below U+0080 as one byte each (no terminator).
void NarrowAsciiUtf16(const uint16_t* units, size_t count, char* output);
