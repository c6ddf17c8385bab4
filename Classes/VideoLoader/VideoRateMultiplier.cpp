#include "Classes/VideoLoader/VideoRateMultiplier.h"
#include <algorithm>
#include <cmath>

int32_t ChooseCompositionRateMultiplier(int32_t current, float rate, bool changeInProgress)
{
    float a = std::fabs(rate);
    if (changeInProgress && current >= 1)
        return current;
    bool outside = current < 1 || (current >= 2 && a <= static_cast<float>(current / 2)) || a > 2.0f * current;
    if (!outside)
        return current;
    // Rates beyond 2^30 would overflow the multiplier; they are held at the largest one.
    float exponent = std::floor(std::max(std::log2(a), 0.0f) + 0.5f);
    exponent = std::min(exponent, 30.0f);
    return static_cast<int32_t>(std::exp2(exponent));
}
