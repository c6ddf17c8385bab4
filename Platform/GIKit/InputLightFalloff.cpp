/*
 * Samples the falloff curve into the caller's 16 floats, from 1 down to 0.
 */
#include "Platform/GIKit/InputLightFalloff.h"

void Enlighten::GetDefaultInputLightFalloffTable(float table[16])
{
    for (int i = 0; i < 16; ++i)
    {
        const float d = static_cast<float>(i) / 15.0f;
        // At entry 3, d is 0.2, giving 1 / (1 + 1) × 0.8 = 0.4.
        table[i] = (1.0f / (1.0f + 25.0f * d * d)) * (1.0f - d);
    }
}
