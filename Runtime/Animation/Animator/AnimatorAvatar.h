// The avatar an Animator plays and the records it binds to it. No avatar class is registered in this system: the
// engine (or a test) hands an Animator an avatar object (`Animator::SetAvatarObject`); without one the Animator binds
// the default avatar and none of this exists. An avatar with a skeleton gets its input, workspace and output records,
// the Transforms its skeleton nodes drive, and, without the hierarchy kept, the exposed Transforms and a global pose.
#pragma once
#include "Runtime/Animation/Records/AvatarRecords.h"
#include "Runtime/Animation/Records/ValueArrayBlending.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Transform;

class AnimatorAvatarObject
{
public:
    // The compiled constant; null plays as no avatar.
    virtual const movrel::AvatarConstant* GetConstant() const = 0;

protected:
    ~AnimatorAvatarObject() = default;
};

// A direct child of the root that shows a skeleton node while the hierarchy is not kept.
struct ExposedTransform
{
    Transform* transform = nullptr;
    int32_t node = -1;
    // Its scale is written too: the node or an ancestor has a scale binding.
    bool scale = false;
};

struct AnimatorAvatarRecords
{
    const movrel::AvatarConstant* constant = nullptr;
    movrel::AvatarInput* input = nullptr;  // the Animator's, not owned
    movrel::AvatarWorkspace* workspace = nullptr;
    movrel::AvatarOutput* output = nullptr;
    // With the hierarchy: per avatar skeleton node the Transform it drives (null for nodes nobody needs).
    dynamic_array<Transform*> skeletonTransforms{kMemAnimation};
    // Without it: the exposed Transforms, the global pose the skeleton pose gives, and per skeleton node the values
    // that drive it (built with the Animator's values).
    dynamic_array<ExposedTransform> exposed{kMemAnimation};
    movrel::SkeletonPose* globalPose = nullptr;
    dynamic_array<movrel::TransformIndices> nodeValues{kMemAnimation};
};

// The avatar's workspace bytes the write pass keeps.
constexpr int kWorkspaceIKFirstPass = 0;
constexpr int kWorkspaceIKNeeded = 1;
constexpr int kWorkspaceWriteNeeded = 2;

// The human's scale for an Animator whose avatar has a human description, else 1: root motion is in its units.
class Animator;
float AvatarHumanScale(const Animator& animator);

// The Transform the avatar binds below: the Animator's own, unless the constant has a skeleton; then, of the
// Animator's hierarchy (depth first), the first with the most matches: with the hierarchy, skeleton nodes whose
// identifiers are paths below it; without it, pairs of a direct child and a human identifier equal to its name hash.
// None above 0 keeps the Animator's Transform.
Transform& FindAvatarRoot(const movrel::AvatarConstant* constant, Transform& animatorTransform, bool hierarchy);
// The root the Animator binds its avatar and its values below (null without a Transform).
Transform* AnimatorBindingRoot(const Animator& animator);

// Null for a constant without a skeleton (the Animator then plays as with the default avatar) or out of memory. The
// records' input is the Animator's own AvatarInput (its time step and flags), which outlives them.
AnimatorAvatarRecords* CreateAnimatorAvatarRecords(const movrel::AvatarConstant& constant, Transform& root,
                                                   bool hierarchy, movrel::AvatarInput& input,
                                                   movrel::memory::Allocator& allocator);
void DestroyAnimatorAvatarRecords(AnimatorAvatarRecords* records, movrel::memory::Allocator& allocator);
// Whether the avatar node is one of its human's bones (the human pose drives it).
bool IsHumanBone(const movrel::AvatarConstant& constant, int32_t node);
// With a human avatar the transform bindings on its bones' Transforms are left unbound: the skeleton pose writes them.
struct BoundTransforms;
void UnbindHumanBones(const AnimatorAvatarRecords& records, BoundTransforms& bound);
// Per skeleton node the position, rotation and scale values that drive it, from the transform bindings' path hashes
// (the node whose identifier is the path hash); kNoIndex where none does.
struct TransformBinding;
void BindAvatarNodeValues(AnimatorAvatarRecords& records, const TransformBinding* bindings, int32_t count);
