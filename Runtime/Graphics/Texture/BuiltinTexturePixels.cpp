/*
 * Computes the texels of the procedural textures from their coordinates alone, except for the
 * random rotations, whose state the caller keeps and which depend on the order of the calls.
 */
#include "Runtime/Graphics/Texture/BuiltinTexturePixels.h"
#include <algorithm>
#include <cmath>

namespace
{
// Clamping keeps the conversion in range, and the added 0.5 rounds to nearest: 0.5 becomes 128.
uint8_t UnitByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

float Attenuation(float d)
{
    const float edge = 0.64000005f;
    if (d < edge)
        return 1.0f / (1.0f + 25.0f * d);
    // Past the edge the curve is multiplied by a line that falls from 1 at 0.64 to 0 at 1; at d =
    // 0.82 the factor is 0.5.
    if (d <= 1.0f)
        return 1.0f / (1.0f + 25.0f * d) * ((d - edge) / -0.35999995f + 1.0f);
    return 0.0f;
}

const int kDitherThresholds[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
}  // namespace

void NextRandomRotation(RandomRotationState& state, uint8_t out[4])
{
    uint32_t* s = state.s;
    // Needs the old s[0], so it is taken before the words move down.
    const uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    // The low 23 bits over 2^23 give a fraction below 1, scaled to a full turn in radians.
    const float angle = float(s[3] & 0x7FFFFFu) * (1.0f / 8388608.0f) * 6.2831855f;
    const float sn = std::sin(angle), cs = std::cos(angle);
    out[0] = UnitByte(cs * 0.5f + 0.5f);
    out[1] = UnitByte(0.5f - sn * 0.5f);
    out[2] = UnitByte(sn * 0.5f + 0.5f);
    out[3] = UnitByte(cs * 0.5f + 0.5f);
}

uint8_t HaloAlpha(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int32_t hw = width / 2, hh = height / 2;
    // The half pixel centres the halo: for width 64, columns 31 and 32 lie at -0.5/32 and +0.5/32.
    const float dx = (float(x - hw) + 0.5f) / float(hw), dy = (float(y - hh) + 0.5f) / float(hh);
    return uint8_t((1.0f - std::min(dx * dx + dy * dy, 1.0f)) * 255.0f + 0.5f);
}

uint32_t AttenuationTexel(int32_t x, int32_t width, bool wide)
{
    // The ramp must end in exactly 0. At x = 1023 of 1024 the curve would still give 7 in the wide
    // format.
    if (x >= width - 1)
        return 0;
    return uint32_t(Attenuation(float(x) / float(width)) * (wide ? 65535.0f : 255.0f) + 0.5f);
}

uint32_t SpecularLookupTexel(int32_t x, int32_t y, int32_t width, int32_t height, bool wide)
{
    // Subtracting 0.5 from the height keeps r below 1. The logarithm's argument then stays between
    // 0.03 and 0.998, so s is never 0 and can be divided by.
    const float nh = float(x) / float(width - 1), r = float(y) / (float(height) - 0.5f);
    const float s = std::log2((1.0f - r) * 0.968f + 0.03f);
    const float p = (10.0f / s) * (10.0f / s) * 0.25f;
    float v = std::pow(std::pow(nh, 0.25f), p) * ((p + 2.0f) / 6.2831855f) / 445.72195f;
    v = std::clamp(v, 0.0f, 1.0f);
    if (v <= 0.0f)
        v = 0.0f;
    else if (v <= 0.0031308f)
        v = 12.92f * v;
    else if (v < 1.0f)
        v = 1.055f * std::pow(v, 0.4166667f) - 0.055f;
    if (x >= width - 1 && r <= 0.05f)
        v *= r / 0.05f;
    return uint32_t(v * (wide ? 65535.0f : 255.0f) + 0.5f);
}

uint8_t DitherPatternPixel(int32_t k, int32_t j)
{
    if (k < 8)
        return kDitherThresholds[j] < k ? 255 : 0;
    // The first half sets k pixels, this half k + 1: pattern 7 sets 7, pattern 8 sets 9 and
    // pattern 15 all 16.
    return kDitherThresholds[j] >= 15 - k ? 255 : 0;
}
