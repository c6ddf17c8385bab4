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
