/*
 * Sorts one local scale into a class by testing in turn for mirroring, uneven components and
 * distance from 1; the first match decides.
 */
#include "Runtime/BaseClasses/Transform/TransformType.h"
#include <cmath>

uint32_t ComputeTransformType(const Vector3f& s)
{
    const float kTolerance = 1e-4f;
    // The product of the component signs is negative: no zero component and an odd count of negatives.
    const bool anyZero = s.x == 0.0f || s.y == 0.0f || s.z == 0.0f;
    const int negatives = (s.x < 0.0f ? 1 : 0) + (s.y < 0.0f ? 1 : 0) + (s.z < 0.0f ? 1 : 0);
    // Tested before evenness, so (-1, -1, -1) gives 6 although its components are equal, while
    // (-1, -1, 1) has two negatives and falls through to 2.
    if (!anyZero && (negatives & 1) != 0)
        return kNonUniformScaleTransform | kOddNegativeScaleTransform;

    const bool uneven = std::fabs(s.x - s.y) > kTolerance || std::fabs(s.y - s.z) > kTolerance ||
                        std::fabs(s.z - s.x) > kTolerance;
    if (uneven)
        return kNonUniformScaleTransform;

    const bool awayFromOne = std::fabs(s.x - 1.0f) > kTolerance && std::fabs(s.y - 1.0f) > kTolerance &&
                             std::fabs(s.z - 1.0f) > kTolerance;
    return awayFromOne ? kUniformScaleTransform : kNoScaleTransform;
}
