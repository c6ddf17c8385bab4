/*
 * Works on the bits of IEEE single-precision floats to approximate base-2 powers and logarithms,
 * builds the decay coefficient and the dB conversion on those two, and keeps no state.
 */
#include "Runtime/Audio/mixer/AudioMixerMath.h"
#include <cmath>
#include <cstdint>
#include <cstring>

namespace AudioMixerMath
{
float FastPow2(float y)
{
    // The negated test also catches NaN, which becomes -127 and so gives 0.
    if (!(y >= -127.0f))
        y = -127.0f;
    // Above 2^127 a float has no exponent left; the result saturates rather than wrapping into the sign bit.
    if (y > 127.0f)
        y = 127.0f;
    const float whole = std::floor(y);
    const float f = y - whole;
    const int32_t exponent = static_cast<int32_t>(whole) + 127;
    float scale = 0.0f;
    // At -127 the exponent field is 0 and scale stays 0, so any y below -126 gives exactly 0.
    if (exponent > 0)
    {
        const uint32_t bits = static_cast<uint32_t>(exponent) << 23;
        std::memcpy(&scale, &bits, sizeof(scale));
    }
    return (1.0f + 0.6822701f * f + 0.31772992f * f * f) * scale;
}

float FastLog2(float x)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof(bits));
    const float e = static_cast<float>(static_cast<int32_t>((bits >> 23) & 0xFFu) - 127);
    const uint32_t mantissaBits = (bits & 0x007FFFFFu) | 0x3F800000u;
    float m = 0.0f;
    std::memcpy(&m, &mantissaBits, sizeof(m));
    m -= 1.0f;
    return e + 1.4379071f * m + m * m * (0.19438113f * m - 0.62838197f);
}

float Decay(float a, float n)
{
    if (n <= 0.0f)
        return 1.0f;
    // Each sample leaves the n-th root of 1 - a: for a = 0.75 and n = 2, log2 of 0.25 is -2,
    // halved is -1, so the result is 0.5, and two such steps cover 0.75.
    return 1.0f - FastPow2(FastLog2(1.0f - a) / n);
}

float DbToGain(float db)
{
    if (!(db > kSilenceDb))
        return 0.0f;
    return FastPow2(db * 0.05f * kLog2Of10);
}

float Interpolate(int kind, float a, float b, float p)
{
    if (a == b)
        return b;
    switch (kind)
    {
        case 0: return a + p * (b - a);
        case 1:
        {
            const float c = p < 0.0f ? 0.0f : p > 1.0f ? 1.0f : p;
            return a + (3.0f * c * c - 2.0f * c * c * c) * (b - a);
        }
        case 2: return a + p * p * (b - a);
        case 3: return a + std::sqrt(p < 0.0f ? 0.0f : p) * (b - a);
        case 4: return p > 1e-9f ? b : a;
        case 5: return p >= 1.0f ? b : a;
        default: return 0.0f;
    }
}
}  // namespace AudioMixerMath
