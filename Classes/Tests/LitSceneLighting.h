// The lit scenes' process tests' own copies of the lighting rules the player's shaders are given, so that the
// expected pixels are computed independently of the engine's code.
#pragma once
#include <cmath>

namespace lit_scene_lighting
{
// The decoding a light's colour goes through (intensity times colour, then decoded): sRGB up to 1, a power of 2.2
// above.
inline float Decode(float x)
{
    if (x > 1.0f)
        return std::pow(x, 2.2f);
    return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
}

// The point and spot lights' falloff over x, the squared distance over the squared range.
inline float Attenuation(float x)
{
    const float a = 1.0f / (1.0f + 25.0f * x);
    if (x < 0.64000005f)
        return a;
    if (x > 1.0f)
        return 0.0f;
    return a * (1.0f + (x - 0.64000005f) / -0.35999995f);
}
}  // namespace lit_scene_lighting
