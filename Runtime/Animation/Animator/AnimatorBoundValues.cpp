/*
 * Builds, evaluates and frees the values that an Animator's playable trees write.
 * BuildAnimatorBoundValues gathers the clips of the bound outputs, makes one binding set from
 * them, resolves it to Transforms, properties or avatar nodes, reads the defaults and then binds
 * the trees to a shared snapshot. EvaluateAnimatorValues runs the trees and fills whatever they
 * did not drive from the defaults. EvaluateAnimatorRootValues does this for the root's transform
 * values alone, in a node of its own, and copies them into the main output. The snapshot points
 * into the values object, so release unbinds the recorded clips before it frees anything they
 * could read.
 */
#include "Runtime/Animation/Animator/AnimatorBoundValues.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorAvatar.h"
#include "Runtime/Animation/Animator/AnimatorPasses.h"
#include "Runtime/Animation/Animator/BindingCache.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Animation/Records/ClipValueBindings.h"
#include "Runtime/Animation/Records/SkeletonPoseChains.h"
#include "Runtime/Animation/Records/RecordMath.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

#include <new>

namespace
{
// Values are built on the main thread only.
uint64_t g_ValuesSerial = 0;

using movrel::math::F4;

// The defaults are the bound Transforms' local values as binding finds them; unbound values take the identity.
void ReadDefaults(const AnimatorBoundValues& values, movrel::ValueArray& defaults)
{
    for (movrel::float4& p : defaults.positions)
        p = F4(0, 0, 0, 0);
    for (movrel::float4& q : defaults.quaternions)
        q = F4(0, 0, 0, 1);
    for (movrel::float4& s : defaults.scales)
        s = F4(1, 1, 1, 1);
    // The bound list mixes the three kinds while each array holds one, so every kind has its own
    // counter. For position, rotation, position, the last entry reads into positions[1].
    uint32_t positions = 0, rotations = 0, scales = 0;
    for (const BoundTransform& bound : values.transforms.bound)
    {
        const Transform* t = bound.transform;
        if (bound.attribute == kBindPosition)
        {
            if (t != nullptr && positions < defaults.positions.size())
            {
                const Vector3f p = t->ReadLocalPosition();
                defaults.positions[positions] = F4(p.x, p.y, p.z, 0);
            }
            // Advances for a null Transform as well: that value keeps the identity, and later
            // bindings still land on their own index.
            ++positions;
        }
        else if (bound.attribute == kBindScale)
        {
            if (t != nullptr && scales < defaults.scales.size())
            {
                const Vector3f s = t->ReadLocalScale();
                defaults.scales[scales] = F4(s.x, s.y, s.z, 1);
            }
            ++scales;
        }
        else
        {
            if (t != nullptr && rotations < defaults.quaternions.size())
            {
                const Quaternionf q = t->ReadLocalRotation();
                defaults.quaternions[rotations] = F4(q.x, q.y, q.z, q.w);
            }
            ++rotations;
        }
    }
}

// Each float binding goes to the first node below the root with its path; without the hierarchy (`skeleton` given)
// only to a node of the avatar's skeleton: the others are not the Animator's to drive.
void BindFloatProperties(AnimatorBoundValues& values, Transform& root, const movrel::Skeleton* skeleton)
{
    dynamic_array<VisitedTransform> visited(kMemTempAlloc);
    VisitHierarchy(root, visited);
    const auto nodeOf = [&visited, skeleton](uint32_t pathHash) -> GameObject* {
        if (skeleton != nullptr && movrel::FindNodeByID(*skeleton, pathHash) < 0)
            return nullptr;
        for (const VisitedTransform& node : visited)
            if (node.pathHash == pathHash)
                return node.transform->GetGameObject();
        return nullptr;
    };
    // Sized before the early returns so that slot i belongs to binding i in every outcome,
    // including the one where nothing is bound.
    values.floats.resize_initialized(values.set->floatBindings.size(), BoundProperty());
    values.references.resize_initialized(values.set->referenceBindings.size(), BoundProperty());
    // Leaves before the cache is asked for, so a set without animated properties logs no error
    // while the module is stopped.
    if (values.floats.empty() && values.references.empty())
        return;
    BindingCache* cache = GetBindingCache();
    if (cache == nullptr)
    {
        // The tables live with the animation module: without it every curve stays unbound, and says why.
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__,
                               "%s: animated properties cannot be bound while the animation module is stopped.",
                               root.GetGameObject() != nullptr ? root.GetGameObject()->GetObjectName() : "Animator");
        return;
    }
    // A path without a matching node leaves its slot as initialised; the other bindings are
    // unaffected.
    for (size_t i = 0; i < values.set->floatBindings.size(); ++i)
        if (GameObject* go = nodeOf(values.set->floatBindings[i].pathHash))
            values.floats[i] = cache->BindProperty(values.set->floatBindings[i], *go);
    for (size_t i = 0; i < values.set->referenceBindings.size(); ++i)
        if (GameObject* go = nodeOf(values.set->referenceBindings[i].pathHash))
            values.references[i] = cache->BindReferenceProperty(values.set->referenceBindings[i], *go);
}

// Without the hierarchy the transform values start as the avatar's default pose gives its nodes.
void ReadSkeletonDefaults(const AnimatorAvatarRecords& avatar, movrel::ValueArray& defaults)
{
    const movrel::AvatarConstant& constant = *avatar.constant;
    // The default pose is preferred, then the avatar's skeleton pose. With neither, the values
    // stay at the identity ReadDefaults gave them, as no Transform is bound in this mode.
    const movrel::SkeletonPose* pose = !constant.defaultPose.IsNull()          ? constant.defaultPose.Get()
                                       : !constant.avatarSkeletonPose.IsNull() ? constant.avatarSkeletonPose.Get()
                                                                               : nullptr;
    const uint32_t nodes = constant.avatarSkeleton->NodeCount();
    // The copy reads a pose transform and a table entry per node, so both must cover the node
    // count. The table has that size once BindAvatarNodeValues has run.
    if (pose != nullptr && pose->transforms.size() >= nodes && avatar.nodeValues.size() == nodes)
        movrel::CopySkeletonPoseToValues(nodes, *pose, avatar.nodeValues.begin(), defaults);
}

void ReadFloatDefaults(const AnimatorBoundValues& values, movrel::ValueArray& defaults)
{
    // Bounded by both sizes, since properties and values are separate arrays matched by index.
    // Object references are read into the int values; an unbound property leaves its value
    // untouched.
    for (size_t i = 0; i < values.floats.size() && i < defaults.floats.size(); ++i)
        if (values.floats[i].kind != kBoundNone)
            defaults.floats[uint32_t(i)] = ReadBoundFloat(values.floats[i]);
    for (size_t i = 0; i < values.references.size() && i < defaults.ints.size(); ++i)
        if (values.references[i].kind != kBoundNone)
            defaults.ints[uint32_t(i)] = ReadBoundReference(values.references[i]);
}

void UnbindClips(AnimatorBoundValues& values)
{
    // Clips are kept as handles because a playable may be destroyed between binding and release;
    // such a one is passed over instead of being unbound.
    for (const PlayableHandle& handle : values.boundClips)
        if (Playable* p = static_cast<Playable*>(handle.Target()); p != nullptr && !p->IsDestroyed())
            if (auto* clip = dynamic_cast<AnimationClipPlayable*>(p))
                clip->Unbind();
    values.boundClips.clear_elements();
}

// A bound Transform destroyed during play is forgotten, so the writes skip it.
void ForgetDestroyedTransform(void* userData, Object* object, int event)
{
    if (event != kObjectEventWillDestroy)
        return;
    auto& values = *static_cast<AnimatorBoundValues*>(userData);
    // The entry stays in the list without its Transform, since ReadDefaults numbers values by
    // position. One Transform can hold several entries, so the loop does not stop at the first
    // match.
    for (BoundTransform& bound : values.transforms.bound)
        if (bound.transform == object)
            bound.transform = nullptr;
    // The root is checked separately because it need not be among the bound Transforms.
    if (values.root == object)
        values.root = nullptr;
}

void ListenForDestruction(AnimatorBoundValues& values, Transform* t, bool listen)
{
    if (t == nullptr)
        return;
    // A Transform with position, rotation and scale bindings comes through here three times. The
    // check makes the first pass add or remove the listener and the other two do nothing.
    const bool listening = Object::HasEvent(t, &ForgetDestroyedTransform, &values);
    if (listen && !listening)
        Object::AddEvent(t, &ForgetDestroyedTransform, &values);
    else if (!listen && listening)
        Object::RemoveEvent(t, &ForgetDestroyedTransform, &values);
}

void ListenForDestruction(AnimatorBoundValues& values, bool listen)
{
    ListenForDestruction(values, values.root, listen);
    for (const BoundTransform& bound : values.transforms.bound)
        ListenForDestruction(values, bound.transform, listen);
}

void CopyUndrivenDefaults(const movrel::ValueArray& defaults, movrel::AnimationNodeOutput& output)
{
    // The mask marks driven values, so it is inverted to select the rest and inverted back for
    // later readers. A mask of 1, 0, 1 becomes 0, 1, 0, the second value takes its default, and
    // the mask ends as 1, 0, 1 again.
    movrel::InvertMask(*output.mask);
    movrel::CopyValuesMasked(defaults, *output.values, *output.mask);
    movrel::InvertMask(*output.mask);
}
}  // namespace

// Returns null without a root, without a value constant for the clips, or when a record cannot be
// created; in the last two cases whatever was built is released first.
AnimatorBoundValues* BuildAnimatorBoundValues(Animator& animator)
{
    Transform* root = AnimatorBindingRoot(animator);
    if (root == nullptr)
        return nullptr;
    // Clips of all bound outputs go into one set, so the trees share a single value layout. An
    // output whose root is not an animation playable adds none.
    dynamic_array<const AnimationClipObject*> clips(kMemTempAlloc);
    for (const BoundOutputEntry& entry : animator.GetBoundOutputs())
        if (auto* tree = AsAnimationPlayable(Animator::RootPlayableOf(entry)))
            tree->CollectClips(clips);

    auto* values = VELMO_NEW(AnimatorBoundValues, kMemAnimation)();
    values->root = root;
    values->set = BuildAnimationSetBindings(clips, values->allocator);
    const movrel::ValueArrayConstant* constant = values->set != nullptr && values->set->clipSet != nullptr ? values->set->clipSet->constant : nullptr;
    if (constant == nullptr)
    {
        ReleaseAnimatorBoundValues(values);
        return nullptr;
    }
    // This order numbers the values, and both BindTransforms and BindAvatarNodeValues work from
    // it. The list must be complete before the view below takes its pointer and size.
    for (const SetTransformBinding& binding : values->set->transformBindings)
        values->transformList.push_back(TransformBinding{binding.pathHash, binding.attribute});
    const TransformBindingList list{values->transformList.begin(), int32_t(values->transformList.size()),
                                    values->set->constantStart, values->set->constantValues.begin()};
    // Without the hierarchy no Transform takes a value: the avatar's skeleton pose is built from them and shown by
    // the exposed Transforms, each skeleton node finding its values through the avatar's node table.
    AnimatorAvatarRecords* avatar = animator.GetAvatarRecords();
    // True only with avatar records present, so the later uses of avatar under this flag need no
    // null check. Without the hierarchy and without records, Transforms are bound directly.
    const bool exposed = !animator.GetHasTransformHierarchy() && avatar != nullptr;
    if (exposed)
        BindAvatarNodeValues(*avatar, values->transformList.begin(), int32_t(values->transformList.size()));
    else
        BindTransforms(list, *root, animator.GetAllowConstantClipSamplingOptimization(), values->transforms);
    // Comes before the listeners are added. Release finds listeners through the bound Transforms,
    // so one added first and then unbound here would keep a listener pointing at freed values.
    if (animator.HasHumanAvatar() && !exposed)
        UnbindHumanBones(*avatar, values->transforms);
    ListenForDestruction(*values, true);
    BindFloatProperties(*values, *root, exposed ? avatar->constant->avatarSkeleton.Get() : nullptr);

    values->defaults = movrel::CreateValueArray(*constant, values->allocator);
    // With a motion output: clips with root or motion curves hand the prepare pass their root motion through it.
    // A human avatar's node also carries the human pose its clips sample (the avatar keeps the second pose).
    const bool human = animator.HasHumanAvatar();
    // Two nodes of the same layout: the main one and one for the root-only evaluation, which
    // therefore does not disturb the main node's mask, motion or human poses.
    values->output = movrel::CreateAnimationNodeOutput(*constant, true, human, true, values->allocator);
    values->rootOutput = movrel::CreateAnimationNodeOutput(*constant, true, false, true, values->allocator);
    values->rootMask = movrel::CreateValueArrayMask(*constant, values->allocator);
    if (values->defaults == nullptr || values->output == nullptr || values->rootOutput == nullptr || values->rootMask == nullptr)
    {
        ReleaseAnimatorBoundValues(values);
        return nullptr;
    }
    // The order matters: ReadDefaults writes every transform value, so the skeleton's pose has to
    // follow it or be overwritten by the identity.
    ReadDefaults(*values, *values->defaults);
    if (exposed)
        ReadSkeletonDefaults(*avatar, *values->defaults);
    ReadFloatDefaults(*values, *values->defaults);
    // The output starts from the defaults, so it holds usable values before the first evaluation.
    movrel::CopyValues(*values->defaults, *values->output->values);

    AnimatorBindingSnapshot& snapshot = values->snapshot;
    snapshot.set = values->set;
    snapshot.constant = constant;
    snapshot.defaults = values->defaults;
    snapshot.scratch = &values->allocator;
    snapshot.human = human;
    // Root motion counts as generic only for an avatar that is not human, and only if the output
    // was created with a motion part.
    snapshot.genericRootMotion = !human && values->output->motion != nullptr;
    snapshot.avatar = animator.GetAvatarRecords() != nullptr ? animator.GetAvatarRecords()->constant : nullptr;
    // Incremented before use, so the first build gets 1 and each later one a different number,
    // which tells one build's snapshot from another's.
    snapshot.serial = ++g_ValuesSerial;
    const BoundTransforms& t = values->transforms;
    // A negative index means the root has no binding of that kind; it is turned into kNoIndex, the
    // marker the records use for a missing value.
    snapshot.root.position = t.rootPosition >= 0 ? uint32_t(t.rootPosition) : movrel::kNoIndex;
    snapshot.root.quaternion = t.rootRotation >= 0 ? uint32_t(t.rootRotation) : movrel::kNoIndex;
    snapshot.root.scale = t.rootScale >= 0 ? uint32_t(t.rootScale) : movrel::kNoIndex;
    // Cleared first, then set for the root's own values alone. EvaluateAnimatorRootValues uses it
    // to limit what the trees evaluate and which defaults are filled in.
    movrel::SetMask(*values->rootMask, 0);
    movrel::SetTransformMask(snapshot.root, *values->rootMask, 1);
    movrel::CopyValues(*values->defaults, *values->rootOutput->values);

    // Binding comes last because the trees receive a pointer to the snapshot, which has to be
    // filled in by then.
    for (const BoundOutputEntry& entry : animator.GetBoundOutputs())
        if (auto* tree = AsAnimationPlayable(Animator::RootPlayableOf(entry)))
            BindTreeWithValues(*tree, *values);
    return values;
}

// Accepts null and partly built values, as BuildAnimatorBoundValues ends here on failure.
// Listeners and clips are detached while the pointers they rely on still exist, and the object
// itself goes last because the allocator that frees its records is a member of it.
void ReleaseAnimatorBoundValues(AnimatorBoundValues* values)
{
    if (values == nullptr)
        return;
    ListenForDestruction(*values, false);
    UnbindClips(*values);
    movrel::DestroyAnimationNodeOutput(values->output, values->allocator);
    movrel::DestroyAnimationNodeOutput(values->rootOutput, values->allocator);
    movrel::DestroyValueArrayMask(values->rootMask, values->allocator);
    movrel::DestroyValueArray(values->defaults, values->allocator);
    ReleaseAnimationSetBindings(values->set, values->allocator);
    VELMO_DELETE(values, kMemAnimation);
}

// Binds a playable and then, recursively, its inputs. Any earlier binding is undone first, and the
// rebinding and connection flags are cleared because this visit answers them.
void BindTreeWithValues(AnimationPlayable& root, AnimatorBoundValues& values)
{
    root.Unbind();
    root.Bind(&values.snapshot);
    root.SetSubtreeNeedsRebinding(false);
    root.ClearConnectionsChanged();
    // Clips that got no constant are not recorded, so UnbindClips later deals only with those that
    // did.
    if (auto* clip = dynamic_cast<AnimationClipPlayable*>(&root); clip != nullptr && clip->GetBoundConstant() != nullptr)
        values.boundClips.push_back(clip->GetHandle());
    for (int32_t i = 0; i < root.GetInputCount(); ++i)
        if (AnimationPlayable* input = root.AnimationInput(i))
            BindTreeWithValues(*input, values);
}

namespace
{
// The job's root playables into the node: one input of weight 1 straight into it, several layered by weight.
void EvaluateTrees(const AnimatorJob& job, AnimatorBoundValues& values, const AnimationPassInput& input,
                   movrel::AnimationNodeOutput& output)
{
    const AnimatorBindingSnapshot& snapshot = values.snapshot;
    // Resets what marks values as driven, along with motion and poses, so that nothing from the
    // previous evaluation passes for this one's result. The values themselves are left; the
    // callers replace undriven ones by defaults.
    movrel::SetMask(*output.mask, 0);
    if (output.motion != nullptr)
        movrel::InitMotionOutput(*output.motion);
    movrel::ResetNodeHumanPoses(output);
    // A single input takes the direct route only at a weight of exactly 1. At 0.5 it goes through
    // the layered branch, where it is blended over the defaults.
    if (job.inputs.size() == 1 && job.inputs[0].weight == 1.0f)
    {
        if (auto* tree = AsAnimationPlayable(static_cast<Playable*>(job.inputs[0].playable.Target())))
            tree->EvaluateAnimation(snapshot, input, output);
    }
    else if (movrel::AnimationNodeOutput* layer = CreateScratchNodeOutputLike(snapshot, output))
    {
        // Each input is layered over what the ones before it made, over the defaults where they made nothing.
        movrel::CopyValues(*values.defaults, *output.values);
        for (const AnimatorJobInput& in : job.inputs)
            if (auto* tree = AsAnimationPlayable(static_cast<Playable*>(in.playable.Target())))
            {
                // Cleared for each input, or values driven by the one before would be blended in a
                // second time with this input's weight.
                movrel::SetMask(*layer->mask, 0);
                if (layer->motion != nullptr)
                    movrel::InitMotionOutput(*layer->motion);
                movrel::ResetNodeHumanPoses(*layer);
                tree->EvaluateAnimation(snapshot, input, *layer);
                // The output is both the base and the target, so the order of the job's inputs
                // matters: later ones are laid over the result of earlier ones.
                movrel::BlendLayer(*output.values, *layer->values, *layer->mask, false, *output.values, *output.mask, in.weight);
                if (NodesCarryHumanPoses(snapshot, output, *layer))
                    BlendNodeHumanPoses(output, *layer, movrel::GetFullHumanPoseMask(), false, in.weight);
                if (layer->motion != nullptr)
                    movrel::LerpMotionOutput(*output.motion, *layer->motion, RootMotionFlags(), in.weight);
            }
        // Goes back only after the last input, since the loop reuses it throughout.
        DestroyScratchNodeOutput(snapshot, layer);
    }
}
}  // namespace

void EvaluateAnimatorValues(const AnimatorJob& job, AnimatorBoundValues& values)
{
    AnimationPassInput input;
    input.avatar = &job.animator->GetAvatarInput();
    EvaluateTrees(job, values, input, *values.output);
    CopyUndrivenDefaults(*values.defaults, *values.output);
}

void EvaluateAnimatorRootValues(const AnimatorJob& job, AnimatorBoundValues& values)
{
    AnimationPassInput input;
    // Tells the trees which values are wanted, namely the root's.
    input.evaluated = values.rootMask;
    input.avatar = &job.animator->GetAvatarInput();
    movrel::AnimationNodeOutput& node = *values.rootOutput;
    EvaluateTrees(job, values, input, node);
    // Root values no tree drove take their defaults; then only the root's values reach the output.
    movrel::InvertMask(*node.mask);
    // After the inversion the mask selects undriven values, and this keeps those of the root. A
    // driven mask of 1, 0, 0 inverts to 0, 1, 1; with a root mask of 1, 1, 0 the result is 0, 1,
    // 0, so only the second value takes its default.
    movrel::AndMask(*values.rootMask, *node.mask);
    movrel::CopyValuesMasked(*values.defaults, *node.values, *node.mask);
    // Copies just the root's position, rotation and scale; the other values of the main output
    // remain as they were.
    movrel::CopyTransformValues(values.snapshot.root, *node.values, *values.output->values);
}
