// Float to half-float conversion through a 256-entry table indexed by the float's exponent.
// Each entry: a 16-bit base (one bit wider than a half) in bits 0-15 and a mantissa shift in bits 16-23.
#pragma once
#include <cstdint>
#include <cstring>

typedef uint16_t Half;

extern uint32_t gHalfConversionTable[256];

// Fills the table; registered with the runtime initialize-and-cleanup registry (order 0). Safe to repeat.
void InitializeHalfConversionTable(void* userData = nullptr);

inline Half FloatToHalf(float value)
{
    uint32_t u;
    memcpy(&u, &value, sizeof(u));
    const uint32_t entry = gHalfConversionTable[(u >> 23) & 0xFF];
    const uint32_t b = (entry & 0xFFFF) | ((u & 0x7FFFFF) >> ((entry >> 16) & 0xFF));
    const uint32_t sign = (u >> 16) & 0x8000;
    uint32_t h;
    if ((u & 0x7FFFFFFF) > 0x7F800000)
        h = ((b >> 1) & 0x7FFF) | 0x0100;  // NaN: keep a mantissa bit set so it stays a NaN
    else
        h = ((b & 0xFFFF) + 1) >> 1;      // round half up from the one-bit-wider value
    return static_cast<Half>(h | sign);
}
