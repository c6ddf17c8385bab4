/*
 * Decodes one 8-bit channel with the piecewise sRGB curve and rounds to the nearest byte: 128
 * becomes 55.
 */
#include "Runtime/Camera/SRGBBytes.h"
#include <cmath>

uint8_t SRGBToLinearByte(uint8_t value)
{
    const float x = float(value) / 255.0f;
    float linear;
    if (x <= 0.04045f)
        linear = x / 12.92f;
    else if (x < 1.0f)
        linear = std::pow((x + 0.055f) / 1.055f, 2.4f);
    else if (x == 1.0f)
        linear = 1.0f;
    else
        linear = std::pow(x, 2.2f);
    return uint8_t(std::lround(linear * 255.0f));
}
