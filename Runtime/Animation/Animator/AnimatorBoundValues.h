// What an Animator evaluates its playable trees into: the clips' common binding set, the Transforms its transform
// bindings drive (found by path hash below the Animator), the defaults read from them, the output node the passes
// write, and the snapshot the trees bind with. Built when the trees ask for it (new clips, new connections), released
// before the set it points into goes.
#pragma once
#include "Runtime/Animation/Animator/HierarchyBinding.h"
#include "Runtime/Animation/Animator/PropertyBinding.h"
#include "Runtime/Animation/Director/PlayableHandle.h"
#include "Runtime/Animation/Playables/AnimationEvaluation.h"

class Animator;
class AnimationPlayable;

struct AnimatorBoundValues
{
    movrel::memory::MovrelAllocator allocator{kMemAnimation};
    // The Transform the values were bound below (the Animator's own, or its avatar's root); its own values are the
    // root values. Null once destroyed.
    Transform* root = nullptr;
    AnimationSetBindings* set = nullptr;
    dynamic_array<TransformBinding> transformList{kMemAnimation};
    BoundTransforms transforms;
    // One per float binding of the set, in its order (kind 0 where nothing was found), bound through the process's
    // binding cache.
    dynamic_array<BoundProperty> floats{kMemAnimation};
    // One per object-reference binding of the set, in its order; their values are the int values (instance IDs).
    dynamic_array<BoundProperty> references{kMemAnimation};
    movrel::ValueArray* defaults = nullptr;
    movrel::AnimationNodeOutput* output = nullptr;
    // The prepare pass evaluates into a node of its own, only the root's values selected by the mask, so what the
    // write pass made of the other values stays in the output until it evaluates them.
    movrel::AnimationNodeOutput* rootOutput = nullptr;
    movrel::ValueArrayMask* rootMask = nullptr;
    AnimatorBindingSnapshot snapshot;
    // The clip playables bound against the set: unbound again before it is released, wherever they are by then.
    dynamic_array<PlayableHandle> boundClips{kMemAnimation};
};

// Builds the values of every clip below the Animator's bound outputs and binds their trees with them.
AnimatorBoundValues* BuildAnimatorBoundValues(Animator& animator);
void ReleaseAnimatorBoundValues(AnimatorBoundValues* values);
// Unbinds and binds again every node of the tree with the snapshot, recording its clip playables.
void BindTreeWithValues(AnimationPlayable& root, AnimatorBoundValues& values);
// The animation pass of the job's root playables into the output node: one input of weight 1 straight into it,
// several blended over each other by weight; values no tree drives keep their defaults.
struct AnimatorJob;
void EvaluateAnimatorValues(const AnimatorJob& job, AnimatorBoundValues& values);
// The prepare pass's evaluation: only the root's values (and the motion) into the root node, those values then copied
// into the output; the trees' other values are neither sampled into it nor changed in the output.
void EvaluateAnimatorRootValues(const AnimatorJob& job, AnimatorBoundValues& values);
// The float and reference values into their bound properties; an object whose values changed gets its PostLoad once
// its run of writes is over. Whether any value changed.
bool WriteFloatValues(const dynamic_array<BoundProperty>& floats, const movrel::ValueArray& values);
bool WriteReferenceValues(const dynamic_array<BoundProperty>& references, const movrel::ValueArray& values);
// The root's own values, silently: with root motion applied only its scale (the motion places and turns it), else its
// position, rotation and scale where the clips drive them; then the root's subtree commits its changes.
void WriteRootTransform(const AnimatorBoundValues& values, bool applyRootMotion);
// Whether the root's values or its motion come out of the trees: the prepare pass evaluates them only then.
bool RootNeedsPrepareEvaluation(const AnimatorBoundValues& values);
