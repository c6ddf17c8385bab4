// Method bodies of VelmoEngine.ContactFilter2D: validation leaves a filter whose depths are finite and ordered and
// whose normal angles lie in [0, 359.9999] and are ordered.
#include "VelmoEngine.gen.h"

#include <cmath>
#include <limits>
#include <utility>

namespace
{
constexpr float kLargestAngle = 359.9999f;

// NaN and both infinities count as missing here, so even a maximum depth of negative infinity
// turns into the largest float.
float FiniteOr(float value, float replacement)
{
    return std::isfinite(value) ? value : replacement;
}

float AngleOr(float value, float forNaN)
{
    // NaN is tested first because it compares false with any bound; infinities go on to the clamp.
    return std::isnan(value) ? forNaN : VelmoEngine_Mathf_ClampFloat(value, 0.0f, kLargestAngle, nullptr);
}
} // namespace

void VelmoEngine_ContactFilter2D_Validate(VelmoEngine_ContactFilter2D* receiver, const VmMethodRecord*)
{
    receiver->minDepth = FiniteOr(receiver->minDepth, std::numeric_limits<float>::lowest());
    receiver->maxDepth = FiniteOr(receiver->maxDepth, std::numeric_limits<float>::max());
    // Both depths are finite by now, so the comparison is meaningful: 5 and 2 become 2 and 5.
    if (receiver->maxDepth < receiver->minDepth)
        std::swap(receiver->minDepth, receiver->maxDepth);
    receiver->minNormalAngle = AngleOr(receiver->minNormalAngle, 0.0f);
    receiver->maxNormalAngle = AngleOr(receiver->maxNormalAngle, kLargestAngle);
    // Ordering follows clamping: 400 and 90 become 359.9999 and 90, then swap.
    if (receiver->minNormalAngle > receiver->maxNormalAngle)
        std::swap(receiver->minNormalAngle, receiver->maxNormalAngle);
}

void VelmoEngine_ContactFilter2D_SetFilterLayerMask(VelmoEngine_ContactFilter2D* receiver, VelmoEngine_LayerMask layerMask,
                                                    const VmMethodRecord*)
{
    receiver->layerMask = layerMask;
    receiver->useLayerMask = true;
}

void VelmoEngine_ContactFilter2D_SetDepth(VelmoEngine_ContactFilter2D* receiver, float minDepth, float maxDepth,
                                          const VmMethodRecord*)
{
    receiver->minDepth = minDepth;
    receiver->maxDepth = maxDepth;
    receiver->useDepth = true;
    // Validates the whole filter, so the stored normal angles may change too.
    VelmoEngine_ContactFilter2D_Validate(receiver, nullptr);
}
