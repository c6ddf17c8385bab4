// The largest box a probe keeps from its stored values.
#pragma once
#include <cmath>
#include "Runtime/Foundation/Math/Vector3.h"

// A million units on each axis, far beyond any scene: larger sizes and offsets would overflow the sums built from
// them in single precision (a volume's grid cell counts, the box overlap volumes reflection blending divides by).
constexpr float kLargestProbeBoxValue = 1e6f;

// Every component within the bound; false for infinities and NaN as well.
inline bool WithinProbeBoxLimits(const Vector3f& v)
{
    return std::fabs(v.x) <= kLargestProbeBoxValue && std::fabs(v.y) <= kLargestProbeBoxValue &&
           std::fabs(v.z) <= kLargestProbeBoxValue;
}
