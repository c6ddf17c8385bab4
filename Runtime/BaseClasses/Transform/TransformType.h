// Scale class of a transform node (a bit set), per node from its local scale and combined along
// the parent chain for world space.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Sphere.h"
#include "Runtime/Foundation/Math/Vector3.h"

enum TransformType : uint32_t
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
    kOddNegativeScaleTransform = 4,  // always together with kNonUniformScaleTransform
};

static_assert(int(kUniformScaleTransform) == int(kTransformUniformScale) &&
                  int(kNonUniformScaleTransform) == int(kTransformNonUniformScale),
              "the node scale class uses the foundation's scale flag values");

// The class of one local scale: 6 for an odd number of negative components, 2 for uneven
// components, 1 for a uniform scale away from 1, else 0 (tolerance 1e-4).
uint32_t ComputeTransformType(const Vector3f& scale);

// Folds an ancestor's class into a running world class: bits 1 and 2 accumulate, bit 4 toggles.
inline uint32_t CombineTransformType(uint32_t world, uint32_t ancestor)
{
    return (world | (ancestor & ~uint32_t(kOddNegativeScaleTransform))) ^ (ancestor & kOddNegativeScaleTransform);
}

// A world class ends without the uniform bit when it is non-uniform.
inline uint32_t FinishTransformType(uint32_t world)
{
    return (world & kNonUniformScaleTransform) ? (world & ~uint32_t(kUniformScaleTransform)) : world;
}
