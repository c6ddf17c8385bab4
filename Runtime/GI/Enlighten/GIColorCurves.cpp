/*
 * Converts channels and colours between gamma and linear with a straight segment near 0, an offset
 * power curve up to 1 and a plain power above.
 */
#include "Runtime/GI/Enlighten/GIColorCurves.h"
#include <cmath>

float GIGammaToLinear(float x)
{
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x < 1.0f)
        return std::pow((x + 0.055f) / 1.055f, 2.4f);
    if (x == 1.0f)
        return 1.0f;
    return std::pow(x, 2.2f);
}

float GILinearToGamma(float x)
{
    // Negative input becomes 0 here, whereas GIGammaToLinear divides it by 12.92.
    if (x <= 0.0f)
        return 0.0f;
    if (x <= 0.0031308f)
        return 12.92f * x;
    if (x < 1.0f)
        return 1.055f * std::pow(x, 1.0f / 2.4f) - 0.055f;
    if (x == 1.0f)
        return 1.0f;
    return std::pow(x, 0.45454547f);
}

ColorRGBAf GIGammaToLinear(const ColorRGBAf& colour)
{
    return ColorRGBAf(GIGammaToLinear(colour.r), GIGammaToLinear(colour.g), GIGammaToLinear(colour.b), colour.a);
}
