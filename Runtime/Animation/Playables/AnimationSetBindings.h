// One description of everything the clips an Animator plays animate: their distinct curve bindings sorted into
// transform, float and object-reference bindings, the value-array constant of the values they produce, and per clip
// the table from each value to the clip's curve. Transform bindings whose curves are the same constant in every clip
// are marked, so binding to the hierarchy can drop those that already match the scene.
#pragma once
#include <cstdint>
#include "Runtime/Animation/Records/ClipValueBindings.h"
#include "Runtime/Animation/RecordMemory/RecordAllocator.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class AnimationClipObject;

// The Transform class's binding attributes (the property hash of other classes' bindings).
enum : uint32_t { kCurvePosition = 1, kCurveRotation = 2, kCurveScale = 3, kCurveEuler = 4 };
constexpr int32_t kTransformCurveClassID = 4;

// One curve binding of a clip, in the clip's curve order.
struct ClipCurveBinding
{
    uint32_t pathHash = 0;
    uint32_t attribute = 0;
    int32_t script = 0;
    int32_t classID = kTransformCurveClassID;
    // For an Euler binding the rotation order plus 10.
    uint8_t customType = 0;
    uint8_t isReference = 0;
};

// 4 curves for a Transform rotation, 3 for its position, scale or Euler angles, 1 otherwise.
uint32_t CurveCountOf(const ClipCurveBinding& binding);

// The Animator's class: a float curve of its own object (path hash 0) drives the controller parameter its attribute
// hash names. It keeps a float value like any float curve (no property takes it: the controller reads it back).
constexpr int32_t kAnimatorCurveClassID = 95;
inline bool IsAnimatorParameterBinding(const ClipCurveBinding& binding)
{
    return binding.classID == kAnimatorCurveClassID && binding.pathHash == 0 && binding.isReference == 0;
}

struct SetTransformBinding
{
    uint32_t pathHash = 0;
    uint32_t attribute = 0;
};

struct AnimationSetBindings
{
    dynamic_array<ClipCurveBinding> floatBindings{kMemAnimation};
    // Some float binding drives an Animator parameter: the prepare pass evaluates the trees for it.
    bool animatesParameters = false;
    dynamic_array<ClipCurveBinding> referenceBindings{kMemAnimation};
    // Transform bindings up to and including the last that varies; the rest are constant in every clip.
    int32_t constantStart = 0;
    dynamic_array<SetTransformBinding> transformBindings{kMemAnimation};
    // The constant bindings' values, 3 or 4 each, in binding order.
    dynamic_array<float> constantValues{kMemAnimation};
    movrel::ClipBindingSet* clipSet = nullptr;
};

// Clips without compiled data keep an entry with an empty table. Null when the allocator fails.
AnimationSetBindings* BuildAnimationSetBindings(const dynamic_array<const AnimationClipObject*>& clips,
                                                movrel::memory::Allocator& allocator);
void ReleaseAnimationSetBindings(AnimationSetBindings* set, movrel::memory::Allocator& allocator);
// The entry of a clip in the set, or null.
const movrel::ClipBindingEntry* FindClipEntry(const AnimationSetBindings& set, const AnimationClipObject* clip);
