/*
 * Fills the exponent table that FloatToHalf reads and registers the fill with the runtime
 * registry; conversions need it filled first.
 */
#include "Runtime/Foundation/Math/Half.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"

uint32_t gHalfConversionTable[256];

void InitializeHalfConversionTable(void*)
{
    for (int index = 0; index < 256; ++index)
    {
        const int e = index - 127;
        uint32_t base;
        uint32_t shift;
        if (e < -25)
        {
            base = 0;
            shift = 24;
        }
        else if (e <= -15)
        {
            // Subnormal halves: the implicit leading 1 becomes an explicit bit that moves right as
            // e falls.
            base = 0x400u >> (-15 - e);
            shift = static_cast<uint32_t>(-2 - e);
        }
        else if (e <= 15)
        {
            // For 1.0f, e = 0 gives 0x7800, which FloatToHalf rounds to 0x3C00.
            base = static_cast<uint32_t>(e + 15) << 11;
            shift = 12;
        }
        else if (e <= 127)
        {
            base = 0xF800;
            shift = 24;
        }
        else
        {
            base = 0xF800;  // infinity and NaN
            shift = 12;
        }
        gHalfConversionTable[index] = base | (shift << 16);
    }
}

static RegisterRuntimeInitializeAndCleanup sHalfConversionTableRegistration(&InitializeHalfConversionTable, nullptr, 0);
