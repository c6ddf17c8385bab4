// How an Animator's transform bindings find their Transforms: every object below the Animator's root is named by the
// CRC-32 of its path of names ("Arm/Hand"), the root by 0; a binding takes the first Transform in depth-first order
// with its path hash. Bindings in the trailing constant run that already match the scene are dropped. The write
// puts the evaluated values into the bound Transforms.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Transform;
namespace movrel
{
struct ValueArray;
}

// Attributes of a transform binding.
enum TransformBindingAttribute : uint32_t
{
    kBindPosition = 1,
    kBindRotation = 2,
    kBindScale = 3,
    kBindEulerRotation = 4,
};

struct VisitedTransform
{
    uint32_t pathHash = 0;
    Transform* transform = nullptr;
};

// Each node before its children, children in order.
void VisitHierarchy(Transform& root, dynamic_array<VisitedTransform>& out);
// The path hash of a name path below the root ("" for the root itself).
uint32_t TransformPathHash(const char* path);

struct TransformBinding
{
    uint32_t pathHash = 0;
    uint32_t attribute = 0;
};

// The transform part of an Animator's binding set: positions, then rotations, then scales; the bindings from
// constantStart on are constant, their 3 (4 for a quaternion) values one after another in constantValues.
struct TransformBindingList
{
    const TransformBinding* bindings = nullptr;
    int32_t count = 0;
    int32_t constantStart = 0;
    const float* constantValues = nullptr;
};

struct BoundTransform
{
    uint32_t attribute = 0;
    // Null when nothing below the root has the binding's path.
    Transform* transform = nullptr;
};

struct BoundTransforms
{
    dynamic_array<BoundTransform> bound{kMemAnimation};
    // The value indices that drive the root itself (-1 none).
    int32_t rootPosition = -1;
    int32_t rootRotation = -1;
    int32_t rootScale = -1;
    // 3 per bound binding, 11 for a scale.
    uint32_t changeBits = 0;
    // The constant optimisation is allowed and no binding past the constant start was kept.
    bool constantsTrimmed = false;
};

// The number of bindings to keep (at least the constant start): one past the last constant binding whose values
// differ by more than 1e-5 from its Transform's local value (an unbound one never differs).
int32_t TrimConstantBindings(const TransformBindingList& list, const dynamic_array<BoundTransform>& matches);
void BindTransforms(const TransformBindingList& list, Transform& root, bool allowConstantOptimization, BoundTransforms& out);
// Writes the values silently to the bound Transforms other than the root (left to root motion); the value indices
// count per kind (positions, rotations for both rotation forms, scales) over the kept bindings.
void WriteTransformValues(const BoundTransforms& bound, const movrel::ValueArray& values, const Transform& root);
