/*
 * Evaluates a piecewise ratio of quadratics per channel on a temperature limited to 1000..40000
 * kelvin, clamping the fitted channels to 0..1.
 */
#include "Runtime/Foundation/Math/ColorTemperature.h"
#include <algorithm>

namespace
{
float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
} // namespace

ColorRGBAf ColorFromTemperature(float kelvin)
{
    // The fit works in thousands of kelvin over 1..40.
    const float t = kelvin < 1000.0f ? 1.0f : std::min(kelvin, 40000.0f) / 1000.0f;
    const float t2 = t * t;
    ColorRGBAf c(0.0f, 0.0f, 0.0f, 1.0f);

    if (t < 6.57f)
    {
        c.r = 1.0f;
        c.g = Clamp01((414.271f * t - 399.809f + 111.543f * t2) / (164.143f * t + 2779.24f + 84.7356f * t2));
    }
    else
    {
        c.r = Clamp01((0.216422f * t + 1.35651f + 0.000633715f * t2) / (0.918711f * t - 3.24223f));
        c.g = Clamp01((734.616f * t + 1370.38f + 0.689955f * t2) / (1699.87f * t - 4625.69f));
    }

    // The clamp matters for blue: at 1400 K the numerator is about -24, so the channel becomes 0.
    // At exactly 6.57 blue still comes from the fit.
    if (t > 6.57f)
        c.b = 1.0f;
    else
        c.b = Clamp01((348.963f - 523.53f * t + 183.62f * t2) / (2848.82f - 214.52f * t + 78.8614f * t2));
    return c;
}
