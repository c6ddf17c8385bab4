/*
 * Packs float colours into the two 32-bit texel forms the solver's output textures use, and
 * unpacks the shared-exponent one. Both encoders turn NaN, infinity and negative input into 0
 * before they choose a common scale from the largest channel.
 */
#include <algorithm>
#include <cmath>
#include "Platform/GIKit/GpuTexture.h"

uint32_t Enlighten::EncodeRGB9E5(float r, float g, float b)
{
    // 9 mantissa bits, exponent bias 15, 5 exponent bits: the largest value is (511/512) × 2^16.
    const float kMax = 65408.0f;
    r = std::clamp(std::isfinite(r) ? r : 0.0f, 0.0f, kMax);
    g = std::clamp(std::isfinite(g) ? g : 0.0f, 0.0f, kMax);
    b = std::clamp(std::isfinite(b) ? b : 0.0f, 0.0f, kMax);
    const float maxChannel = std::max(r, std::max(g, b));
    // A largest channel of 100 has floor(log2) 6, giving exponent 22 and scale 2^-2. The 1e-30
    // keeps log2 away from zero, and -16 makes the lowest exponent 0.
    int exponent = std::max(-16, static_cast<int>(std::floor(std::log2(std::max(maxChannel, 1e-30f))))) + 1 + 15;
    exponent = std::clamp(exponent, 0, 31);
    float scale = std::ldexp(1.0f, exponent - 15 - 9);
    // Rounding can reach 512, which needs a tenth bit: 255.9 at scale 0.5 gives 512, so the scale
    // doubles and it is stored as 256.
    if (static_cast<int>(std::floor(maxChannel / scale + 0.5f)) == 512 && exponent < 31)
    {
        ++exponent;
        scale *= 2.0f;
    }
    const auto mantissa = [scale](float v) { return std::min(511u, static_cast<uint32_t>(std::floor(v / scale + 0.5f))); };
    return mantissa(r) | (mantissa(g) << 9) | (mantissa(b) << 18) | (static_cast<uint32_t>(exponent) << 27);
}

void Enlighten::DecodeRGB9E5(uint32_t packed, float& r, float& g, float& b)
{
    const float scale = std::ldexp(1.0f, static_cast<int>(packed >> 27) - 15 - 9);
    r = static_cast<float>(packed & 511u) * scale;
    g = static_cast<float>((packed >> 9) & 511u) * scale;
    b = static_cast<float>((packed >> 18) & 511u) * scale;
}

void Enlighten::EncodeRGBM(float r, float g, float b, uint8_t out[4])
{
    const float kRange = 5.0f;
    r = std::max(std::isfinite(r) ? r : 0.0f, 0.0f) / kRange;
    g = std::max(std::isfinite(g) ? g : 0.0f, 0.0f) / kRange;
    b = std::max(std::isfinite(b) ? b : 0.0f, 0.0f) / kRange;
    float m = std::clamp(std::max(r, std::max(g, b)), 1e-6f, 1.0f);
    // Rounded up, so that no channel within range exceeds the multiplier: 0.03 / 5 × 255 = 1.53
    // becomes 2. Black still gets 1, so the division below has a non-zero divisor.
    m = std::ceil(m * 255.0f) / 255.0f;
    const auto channel = [m](float v) { return static_cast<uint8_t>(std::clamp(v / m, 0.0f, 1.0f) * 255.0f + 0.5f); };
    out[0] = channel(r);
    out[1] = channel(g);
    out[2] = channel(b);
    out[3] = static_cast<uint8_t>(m * 255.0f + 0.5f);
}
