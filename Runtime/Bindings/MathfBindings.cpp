// VelmoEngine.Mathf: the colour-space transfer functions and the gradient noise, in single precision.
#include "Runtime/Foundation/Math/PerlinNoise.h"

#include <cmath>

// sRGB to linear; 1 stays exactly 1 and values above it follow the plain 2.2 power law.
extern "C" float Mathf_GammaToLinearSpace(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 2.2f);
}

// Linear to sRGB; anything at or below 0 is 0, 1 stays exactly 1, values above it follow the plain 1/2.2 law.
extern "C" float Mathf_LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    if (value < 1.0f)
        return std::pow(value, 0.41666669f) * 1.055f - 0.055f;
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 0.45454547f);
}

// The noise moved and scaled to lie roughly in 0..1; not clamped.
extern "C" float Mathf_PerlinNoise(float x, float y)
{
    return (PerlinNoise2D(x, y) + 0.69f) / 1.483f;
}
