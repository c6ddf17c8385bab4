// The gusts' random source: one process-wide xorshift128 generator, its four words starting as the
// multiplier initialisation of seed 0 gives them.
#pragma once
#include <cstdint>

struct TreeWindRandom
{
    uint32_t x = 0, y = 1, z = 0x6C078966u, w = 0x714ACB3Fu;

    // A float in [0, 1) from the low 23 bits of the next word.
    float Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return float(w & 0x7FFFFFu) * 1.192093e-7f;
    }
    static TreeWindRandom& Shared();
};
