/*
 * Evaluates the playables that combine or alter others: a weighted blend of inputs, a captured
 * pose that is replayed, an offset on root motion, and a stack of masked layers. Blends evaluate
 * their inputs into a temporary or per-layer node output and then merge that into the node the
 * caller passed. The pose and layer playables keep outputs shaped by the values of their last
 * bind, so they check HoldsValuesOf before using them and unbind before binding again. Layer
 * settings live in records that have to match the input count, so the methods that change a
 * record's mask or additive byte call FollowInputCount first.
 */
#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"

#include "Runtime/Animation/Records/RecordMath.h"
#include "Runtime/Animation/Director/PlayableConnections.h"
#include <cmath>

namespace
{
// An input that passed the weight test, kept with its weight so that the blend loop need not look
// up either again.
struct WeightedInput
{
    AnimationPlayable* playable;
    float weight;
};
}  // namespace

// Gathers the inputs of positive weight and takes one of three ways: none leaves an empty mask, a
// single one at exactly 1 writes straight into the node, and otherwise each is evaluated into one
// scratch node and accumulated. The weights need not add up to 1, because their sum goes to the
// completion steps: 0.25 and 0.5 complete with 0.75.
void EvaluateWeightedBlend(AnimationPlayable& mixer, const AnimatorBindingSnapshot& snapshot,
                           const AnimationPassInput& input, movrel::AnimationNodeOutput& output)
{
    if (output.values == nullptr || output.mask == nullptr)
        return;
    // Few inputs are the rule; the list lives on the stack up to eight.
    WeightedInput local[8];
    dynamic_array<WeightedInput> more(kMemTempAlloc);
    int32_t count = 0;
    for (int32_t i = 0; i < mixer.GetInputCount(); ++i)
    {
        const float weight = mixer.GetInputWeight(i);
        // A weight that is zero, negative or NaN fails this test, so its input is neither looked
        // up nor evaluated.
        AnimationPlayable* playable = weight > 0.0f ? mixer.AnimationInput(i) : nullptr;
        if (playable == nullptr)
            continue;
        if (count < 8)
            local[count] = WeightedInput{playable, weight};
        else
            more.push_back(WeightedInput{playable, weight});
        ++count;
    }
    // Joins the two stores into one index: 7 reads local[7], 8 reads more[0] and 9 reads more[1].
    auto at = [&](int32_t i) -> const WeightedInput& { return i < 8 ? local[i] : more[size_t(i - 8)]; };
    if (count == 0)
    {
        // The values are left as they were; the empty mask is what says that none of them is
        // animated.
        movrel::SetMask(*output.mask, 0);
        movrel::ResetNodeHumanPoses(output);
        return;
    }
    // Saves the scratch memory. The test is exact: a single input at 0.5 takes the full blend
    // below, which completes it with the defaults.
    if (count == 1 && at(0).weight == 1.0f)
    {
        at(0).playable->EvaluateAnimation(snapshot, input, output);
        return;
    }
    movrel::AnimationNodeOutput* scratch = CreateScratchNodeOutputLike(snapshot, output);
    // A scratch node exists only if the snapshot has both a constant and a scratch allocator, so
    // testing it makes the two dereferences here valid.
    movrel::ValueArrayWeights* weights =
        scratch != nullptr ? movrel::CreateValueArrayWeights(*snapshot.constant, *snapshot.scratch) : nullptr;
    if (weights == nullptr)
    {
        // The scratch node may exist when only the weights failed, so it is released on this path
        // too.
        DestroyScratchNodeOutput(snapshot, scratch);
        movrel::SetMask(*output.mask, 0);
        return;
    }
    // The mask and the weights build up from one input to the next, so they are cleared once here
    // and not inside the loop.
    movrel::ClearMask(*output.mask);
    movrel::ClearValueArrayWeights(*weights);
    const bool motion = output.motion != nullptr && scratch->motion != nullptr;
    if (motion)
        movrel::ClearMotionOutputForBlend(*output.motion);
    const bool human = NodesCarryHumanPoses(snapshot, output, *scratch);
    if (human)
        ClearNodeHumanPosesForBlend(output);
    float weightSum = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const WeightedInput& in = at(i);
        // One scratch node serves the inputs in turn. An input may write nothing, as a pose
        // playable without a capture does, and without this reset the previous input's result
        // would be counted again under its weight.
        movrel::SetMask(*scratch->mask, 0);
        if (motion)
            movrel::InitMotionOutput(*scratch->motion);
        if (human)
            movrel::ResetNodeHumanPoses(*scratch);
        in.playable->EvaluateAnimation(snapshot, input, *scratch);
        movrel::AccumulateWeighted(*scratch->values, *scratch->mask, *output.values, *output.mask, *weights, in.weight);
        if (motion)
            movrel::AddMotionOutputWeighted(*output.motion, *scratch->motion, RootMotionFlags(), in.weight);
        if (human)
            AccumulateNodeHumanPoses(output, *scratch, in.weight);
        weightSum += in.weight;
    }
    if (motion)
        movrel::CompleteMotionOutputBlend(*output.motion, RootMotionFlags(), weightSum);
    if (human)
        CompleteNodeHumanPoses(output, weightSum);
    // Needs the weights of every input, so it runs after the loop and before they are destroyed.
    // For an additive pass BlendDefaults answers null.
    movrel::CompleteWithDefaults(BlendDefaults(snapshot, input), *output.mask, *weights, *output.values);
    movrel::DestroyValueArrayWeights(weights, *snapshot.scratch);
    DestroyScratchNodeOutput(snapshot, scratch);
}

AnimationPosePlayable::~AnimationPosePlayable()
{
    movrel::DestroyAnimationNodeOutput(m_Output, m_Allocator);
}

void AnimationPosePlayable::Bind(const AnimatorBindingSnapshot* snapshot)
{
    // An output already held is kept along with its capture, even if the snapshot's serial
    // differs. To change its shape, call Unbind first, as CapturePose does.
    if (snapshot != nullptr && snapshot->constant != nullptr && m_Output == nullptr)
    {
        m_Output = movrel::CreateAnimationNodeOutput(*snapshot->constant, snapshot->genericRootMotion, snapshot->human,
                                                     false, m_Allocator);
        if (m_Output != nullptr)
            movrel::SetMask(*m_Output->mask, 0);
        m_Serial = snapshot->serial;
        m_Captured = 0;
    }
    AnimationPlayable::Bind(snapshot);
}

// Drops the captured pose with its output: EvaluateAnimation then writes nothing until another
// capture is made.
void AnimationPosePlayable::Unbind()
{
    movrel::DestroyAnimationNodeOutput(m_Output, m_Allocator);
    m_Output = nullptr;
    m_Serial = 0;
    m_Captured = 0;
    AnimationPlayable::Unbind();
}

void AnimationPosePlayable::RequestCapture()
{
    // Only marks the request; the copy is made when CapturePose next runs.
    m_CaptureRequested = 1;
    // Every playable up the chain learns of it, so whichever an Animator evaluates as its root (a controller
    // playable an output plays ends the chain walk of rebinding) captures. The limit only guards a malformed cycle.
    Playable* p = this;
    for (int steps = 0; steps < 4096 && p != nullptr; ++steps)
    {
        // A playable of another kind has no mark to set, but the walk still goes on through it.
        if (AnimationPlayable* animation = AsAnimationPlayable(p))
            animation->SetCaptureRequestedBelow(true);
        // Follows the first output port only, and stops at a missing port, at kOutputMarker or at
        // an unconnected one.
        const PlayablePort* port = p->GetOutputCount() > 0 ? p->GetOutputPort(0) : nullptr;
        p = port != nullptr && port->playable != kOutputMarker ? port->playable : nullptr;
    }
}

void AnimationPosePlayable::CapturePose(const AnimatorBindingSnapshot* snapshot, const movrel::AnimationNodeOutput* current)
{
    if (m_CaptureRequested != 0)
    {
        if (snapshot != nullptr && current != nullptr && current->values != nullptr && current->mask != nullptr)
        {
            // Values built again since the bind (or another Animator's) give the output another shape.
            if (!HoldsValuesOf(*snapshot))
            {
                // Bind keeps an output that exists, so without the Unbind the old shape would stay
                // and the copy below would be made into it.
                Unbind();
                Bind(snapshot);
            }
            if (m_Output != nullptr)
            {
                movrel::CopyAnimationNodeOutput(*current, *m_Output, SnapshotMotionFlags(*snapshot));
                m_Captured = 1;
            }
        }
        // The request is spent even if there was nothing to copy from: a call with a null snapshot
        // still counts here and is not tried again on the next one.
        ++m_Captures;
        m_CaptureRequested = 0;
    }
    AnimationPlayable::CapturePose(snapshot, current);
}

void AnimationPosePlayable::EvaluateAnimation(const AnimatorBindingSnapshot& snapshot, const AnimationPassInput& input,
                                              movrel::AnimationNodeOutput& output)
{
    // Nothing captured with these values: the pose drives nothing.
    if (m_Captured == 0 || !HoldsValuesOf(snapshot) || output.values == nullptr || output.mask == nullptr)
        return;
    // The captured root motion is handed on as it was.
    movrel::CopyNodeMotion(*m_Output, output, SnapshotMotionFlags(snapshot));
    output.motionState = snapshot.genericRootMotion ? 1u : 0u;
    movrel::OrMask(*m_Output->mask, *output.mask);
    // The root's values are the prepare pass's (narrowed to them): it holds the captured root there, and the full
    // pass leaves the root to it.
    if (input.evaluated == nullptr)
        movrel::SetTransformMask(snapshot.root, *output.mask, 0);
    // Has to follow the mask steps above, so that in the full pass the root values cleared from
    // the mask are not copied.
    movrel::CopyValuesMasked(*m_Output->values, *output.values, *output.mask);
    if (snapshot.human && output.humanPose != nullptr && m_Output->humanPose != nullptr)
    {
        movrel::CopyHumanPose(*output.humanPose, *m_Output->humanPose);
        if (output.secondHumanPose != nullptr && m_Output->secondHumanPose != nullptr)
            movrel::CopyHumanPose(*output.secondHumanPose, *m_Output->secondHumanPose);
        output.humanState = 1;
        // Foot IK comes from the playable's own setting, not from the byte that was captured with
        // the pose.
        output.footIK = m_FootIK;
    }
}

AnimationOffsetPlayable::AnimationOffsetPlayable()
{
    // A time set on the offset reaches what it moves.
    SetFlag(kPlayablePropagateSetTime, true);
}

// Scales the stored rotation to unit length and falls back to identity when it is too short to
// have a direction. A stored (0, 0, 0, 2) has a squared length of 4 and an inverse of 0.5, which
// gives (0, 0, 0, 1).
AnimationOffsetPlayable::Rotation AnimationOffsetPlayable::GetRotation() const
{
    const Rotation& q = m_Rotation;
    // Summed in double because a float square can overflow: a component of 1e20 squares to 1e40,
    // beyond float's range but well within double's.
    const double squared = double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w;
    // Written as a negated comparison so that a NaN also ends in the identity.
    if (!(squared > 1e-30))
        return Rotation{0.0f, 0.0f, 0.0f, 1.0f};
    const float inverse = float(1.0 / std::sqrt(squared));
    return Rotation{q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse};
}

void AnimationOffsetPlayable::EvaluateAnimation(const AnimatorBindingSnapshot& snapshot, const AnimationPassInput& input,
                                                movrel::AnimationNodeOutput& output)
{
    AnimationPlayable::EvaluateAnimation(snapshot, input, output);
    // The offset is applied only in a pass narrowed by an evaluated mask, as the prepare pass is;
    // in a full pass the input's result goes through unchanged.
    if (input.evaluated == nullptr || output.motion == nullptr)
        return;
    using namespace movrel::math;
    // The normalised rotation: a stored one of another length would scale the motion's position too.
    const Rotation r = GetRotation();
    const movrel::float4 q = F4(r.x, r.y, r.z, r.w);
    movrel::xform& frame = output.motion->motion[1];
    // The offset acts from the outside: the frame's position is turned first and then shifted.
    // With position (1, 0, 0) and half a turn about y, a frame at (0, 0, 2) moves to (0, 0, -2)
    // and then to (1, 0, -2).
    frame.t = F4(m_Position.x, m_Position.y, m_Position.z, 0.0f) + QuatRotate(q, frame.t);
    frame.q = QuatMul(q, frame.q);
}

AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    ReleaseLayerRecords();
    // In a destructor this call reaches this class's own Unbind, which returns the layers' outputs
    // and masks while m_Allocator still exists.
    Unbind();
}

void AnimationLayerMixerPlayable::ReleaseLayerRecords()
{
    for (AnimationLayerRecord& layer : m_Layers)
    {
        movrel::DestroyMaskCopy(layer.skeletonMask, m_Allocator);
        // Both Destroy and the destructor come through here, so the pointer is cleared to keep a
        // copy from being released twice.
        layer.skeletonMask = nullptr;
    }
}

void AnimationLayerMixerPlayable::Destroy()
{
    ReleaseLayerRecords();
    AnimationPlayable::Destroy();
}

// Brings the records in line with the inputs. Going from 2 to 3 keeps records 0 and 1 and adds a
// default one; going from 3 to 1 releases the mask copies of 1 and 2. A changed count asks for
// rebinding because Bind makes one output, one value mask and one root-motion byte per layer.
void AnimationLayerMixerPlayable::FollowInputCount()
{
    const size_t count = size_t(GetInputCount());
    if (m_Layers.size() == count)
        return;
    // Dropped layers release their mask copies (they would be lost with the record).
    for (size_t i = count; i < m_Layers.size(); ++i)
        movrel::DestroyMaskCopy(m_Layers[i].skeletonMask, m_Allocator);
    m_Layers.resize_initialized(count, AnimationLayerRecord());
    MarkNeedsRebinding();
}

void AnimationLayerMixerPlayable::SetInputCount(int32_t count)
{
    AnimationPlayable::SetInputCount(count);
    FollowInputCount();
}

void AnimationLayerMixerPlayable::SetInputWeight(int32_t index, float weight)
{
    AnimationPlayable::SetInputWeight(index, weight);
    // A negative or NaN weight does not reach the record, which keeps its last one.
    // CollectAnimationEvents tests this stored weight.
    if (index >= 0 && size_t(index) < m_Layers.size() && weight >= 0.0f)
        m_Layers[size_t(index)].weight = weight;
}

bool AnimationLayerMixerPlayable::SetInputConnection(Playable* source, int32_t index)
{
    const bool result = AnimationPlayable::SetInputConnection(source, index);
    // A refused connection leaves the records as they are and asks for no rebinding.
    if (result)
        FollowInputCount();
    return result;
}

namespace
{
// A mask copy without entries counts as no mask: the layer then drives everything instead of
// nothing.
bool HasNonEmptyMask(const AnimationLayerRecord& layer)
{
    return layer.skeletonMask != nullptr && layer.skeletonMask->elements.size() != 0;
}

// Whether the mask lets the path's values through: an entry of weight above 0 for it (the root, path hash 0,
// through any entry of weight above 0).
bool MaskDrives(const movrel::MaskCopy& mask, uint32_t pathHash)
{
    // Looks past entries of weight 0: for a path listed first with 0 and then with 1 the answer is
    // yes, where FirstEntryDrives answers no. A path without an entry is not driven.
    for (uint64_t element : mask.elements)
    {
        const SkeletonMaskEntry entry = UnpackSkeletonMaskEntry(element);
        if (entry.weight > 0.0f && (entry.pathHash == pathHash || pathHash == 0))
            return true;
    }
    return false;
}

// The mask's first entry for the path decides; none: not driven.
bool FirstEntryDrives(const movrel::MaskCopy& mask, uint32_t pathHash)
{
    for (uint64_t element : mask.elements)
    {
        const SkeletonMaskEntry entry = UnpackSkeletonMaskEntry(element);
        if (entry.pathHash == pathHash)
            return entry.weight > 0.0f;
    }
    return false;
}

// Finds the mask byte that belongs to a value's type and index. Null means the type has no array
// here or the index lies past its end, and the caller skips the value.
uint8_t* MaskEntry(movrel::ValueArrayMask& mask, uint32_t type, uint32_t index)
{
    movrel::OffsetArray<uint8_t>* array = nullptr;
    switch (type)
    {
    case movrel::kFloatType: array = &mask.floats; break;
    case movrel::kIntType: array = &mask.ints; break;
    case movrel::kPositionType: array = &mask.positions; break;
    case movrel::kQuaternionType: array = &mask.quaternions; break;
    case movrel::kScaleType: array = &mask.scales; break;
    default: return nullptr;
    }
    return index < array->size() ? &(*array)[index] : nullptr;
}

// The values the layer drives: every one without a (non-empty) skeleton mask; else floats always, the others where
// the mask lets their path through.
void FillLayerValueMask(const AnimatorBindingSnapshot& snapshot, const AnimationLayerRecord& layer,
                        movrel::ValueArrayMask& mask)
{
    // Everything starts switched on and the loop only rewrites what the skeleton mask decides, so
    // the floats it skips stay driven.
    movrel::SetMask(mask, 1);
    if (!HasNonEmptyMask(layer))
        return;
    for (const movrel::ValueConstant& value : snapshot.constant->values)
    {
        uint8_t* entry = MaskEntry(mask, value.type, value.index);
        if (entry == nullptr || value.type == movrel::kFloatType)
            continue;
        // A transform value's id is its path hash; a reference's path is its binding's.
        uint32_t pathHash = value.id;
        if (value.type == movrel::kIntType)
        {
            // A reference without a known binding gets hash 0, which MaskDrives treats as the
            // root: it is driven as soon as any entry has a weight above 0.
            const bool known = snapshot.set != nullptr && value.index < snapshot.set->referenceBindings.size();
            pathHash = known ? snapshot.set->referenceBindings[value.index].pathHash : 0;
        }
        *entry = MaskDrives(*layer.skeletonMask, pathHash) ? 1 : 0;
    }
}

// Layer 0 and a layer without a (non-empty) mask hand on root motion; another only when the first entry of the
// avatar's root node lets it through.
uint8_t LayerRootMotionByte(const AnimatorBindingSnapshot& snapshot, const AnimationLayerRecord& layer, size_t index)
{
    if (index == 0 || !HasNonEmptyMask(layer))
        return 1;
    const movrel::AvatarConstant* avatar = snapshot.avatar;
    // If the root node cannot be named, a masked upper layer hands on no root motion. The order of
    // the tests matters: the index is known not to be negative before it is cast to unsigned, and
    // the skeleton not to be null before its count is read.
    if (avatar == nullptr || avatar->rootMotionBoneIndex < 0 || avatar->avatarSkeleton.IsNull() ||
        uint32_t(avatar->rootMotionBoneIndex) >= avatar->avatarSkeleton->NodeCount() || avatar->avatarSkeleton->ids.IsNull())
        return 0;
    return FirstEntryDrives(*layer.skeletonMask, avatar->avatarSkeleton->ids.Get()[avatar->rootMotionBoneIndex]) ? 1 : 0;
}
}  // namespace

// Builds an output, a value mask and a root-motion byte for each layer, in arrays that share the
// layer's index. It is all or nothing: if one allocation fails, Unbind drops what was made, and
// m_Serial is set only when the set is complete.
void AnimationLayerMixerPlayable::Bind(const AnimatorBindingSnapshot* snapshot)
{
    // The arrays are appended to below, so binding twice without an Unbind would add a second set
    // behind the first.
    if (IsBound())
        return;
    FollowInputCount();
    if (snapshot != nullptr && snapshot->constant != nullptr && snapshot->defaults != nullptr)
    {
        bool ok = true;
        for (size_t i = 0; ok && i < m_Layers.size(); ++i)
        {
            movrel::AnimationNodeOutput* output = movrel::CreateAnimationNodeOutput(
                *snapshot->constant, snapshot->genericRootMotion, snapshot->human, true, m_Allocator);
            movrel::ValueArrayMask* mask = movrel::CreateValueArrayMask(*snapshot->constant, m_Allocator);
            // Stored before they are tested, so that after a failure Unbind finds and frees
            // whichever of the two was made.
            m_Outputs.push_back(output);
            m_ValueMasks.push_back(mask);
            ok = output != nullptr && mask != nullptr;
            if (!ok)
                break;
            // Copies the defaults in so that the layer's values are defined from the start, while
            // the empty mask marks none of them as animated.
            movrel::CopyValues(*snapshot->defaults, *output->values);
            movrel::SetMask(*output->mask, 0);
            FillLayerValueMask(*snapshot, m_Layers[i], *mask);
            m_RootMotion.push_back(LayerRootMotionByte(*snapshot, m_Layers[i], i));
        }
        if (ok)
            m_Serial = snapshot->serial;
        else
            Unbind();
    }
    AnimationPlayable::Bind(snapshot);
}

// Also cleans up after a failed Bind, so it must cope with arrays that are only partly filled. The
// skeleton masks in the layer records are settings and not products of a bind, so they stay.
void AnimationLayerMixerPlayable::Unbind()
{
    for (movrel::AnimationNodeOutput* output : m_Outputs)
        movrel::DestroyAnimationNodeOutput(output, m_Allocator);
    for (movrel::ValueArrayMask* mask : m_ValueMasks)
        movrel::DestroyValueArrayMask(mask, m_Allocator);
    m_Outputs.clear();
    m_ValueMasks.clear();
    m_RootMotion.clear();
    m_Serial = 0;
    AnimationPlayable::Unbind();
}

movrel::AnimationNodeOutput* AnimationLayerMixerPlayable::LayerOutput(const AnimatorBindingSnapshot& snapshot,
                                                                      int32_t index) const
{
    // Refuses an output that was shaped by other values; writing this snapshot's values into it
    // would not fit its arrays.
    if (!HoldsValuesOf(snapshot) || index < 0 || size_t(index) >= m_Outputs.size())
        return nullptr;
    return m_Outputs[size_t(index)];
}

const movrel::ValueArrayMask* AnimationLayerMixerPlayable::LayerValueMask(int32_t index) const
{
    // Null while nothing is bound or the index is out of range; callers then skip the narrowing
    // and let every value through.
    return index >= 0 && size_t(index) < m_ValueMasks.size() ? m_ValueMasks[size_t(index)] : nullptr;
}

bool AnimationLayerMixerPlayable::LayerHandsOnRootMotion(int32_t index) const
{
    return index >= 0 && size_t(index) < m_RootMotion.size() && m_RootMotion[size_t(index)] != 0;
}

void AnimationLayerMixerPlayable::SetLayerMaskFromAvatarMask(int32_t index, const AvatarMaskRecord& mask)
{
    // Bind worked out the layer's value mask and root-motion byte from the old skeleton mask, so
    // they have to be built again.
    if (StoreLayerMasks(index, ConvertAvatarMaskToHumanMask(mask), &mask))
        MarkNeedsRebinding();
}

// Replaces both masks of a layer but leaves the request for rebinding to the caller, who learns
// from the result whether there was such a layer.
bool AnimationLayerMixerPlayable::StoreLayerMasks(int32_t index, const movrel::HumanPoseMask& human,
                                                  const AvatarMaskRecord* skeleton)
{
    FollowInputCount();
    if (index < 0 || size_t(index) >= m_Layers.size())
        return false;
    SetLayerHumanMask(index, human);
    AnimationLayerRecord& layer = m_Layers[size_t(index)];
    // The old copy is released before its pointer is overwritten. A null skeleton then leaves the
    // layer without a transform mask, so it drives every value.
    movrel::DestroyMaskCopy(layer.skeletonMask, m_Allocator);
    layer.skeletonMask = skeleton != nullptr ? ConvertAvatarMaskToTransformMask(*skeleton, m_Allocator) : nullptr;
    return true;
}

movrel::HumanPoseMask AnimationLayerMixerPlayable::LayerBlendHumanMask(const AnimatorBindingSnapshot& snapshot,
                                                                 int32_t index) const
{
    movrel::HumanPoseMask mask = LayerHumanMask(index);
    const movrel::HumanConstant* human =
        snapshot.avatar != nullptr && !snapshot.avatar->human.IsNull() ? snapshot.avatar->human.Get() : nullptr;
    // Finger bits count only when the avatar's human has that hand; without a human both hands are
    // dropped. The other bits stay as the record holds them.
    if (human == nullptr || human->hasLeftHand == 0)
        mask.Set(movrel::kMaskLeftHand, false);
    if (human == nullptr || human->hasRightHand == 0)
        mask.Set(movrel::kMaskRightHand, false);
    return mask;
}

void AnimationLayerMixerPlayable::CopyIntoLayerOutput(const AnimatorBindingSnapshot& snapshot,
                                                      const movrel::AnimationNodeOutput& output, int32_t index)
{
    movrel::AnimationNodeOutput* layer = LayerOutput(snapshot, index);
    if (layer == nullptr)
        return;
    movrel::CopyNodeMotion(output, *layer, SnapshotMotionFlags(snapshot, LayerHumanMask(index)));
    layer->motionState = output.motionState;
    movrel::CopyValuesMasked(*output.values, *layer->values, *output.mask);
    // Added to the layer's mask rather than assigned: an entry set by an earlier call stays set,
    // with the value last copied for it, until the mask is cleared.
    movrel::OrMask(*output.mask, *layer->mask);
    if (!snapshot.human)
        return;
    if (output.humanPose != nullptr && layer->humanPose != nullptr)
        movrel::CopyHumanPose(*layer->humanPose, *output.humanPose);
    if (output.secondHumanPose != nullptr && layer->secondHumanPose != nullptr)
        movrel::CopyHumanPose(*layer->secondHumanPose, *output.secondHumanPose);
    layer->humanState = output.humanState;
    layer->footIK = output.footIK;
}

// Works from the bottom layer up. Each layer is evaluated into its own output, with the result of
// the layers below as its defaults, then narrowed by its masks and blended into the node by its
// weight. A single overriding layer skips this and writes into the node directly.
void AnimationLayerMixerPlayable::EvaluateAnimation(const AnimatorBindingSnapshot& snapshot,
                                                    const AnimationPassInput& input, movrel::AnimationNodeOutput& output)
{
    if (output.values == nullptr || output.mask == nullptr)
        return;
    // Values built again since the bind (or another Animator's sharing the tree) shape the layers' outputs anew.
    if (!HoldsValuesOf(snapshot) && snapshot.constant != nullptr)
    {
        // Bind returns at once while the mixer is bound, so the old set has to go first.
        Unbind();
        Bind(&snapshot);
    }
    const int32_t count = GetInputCount();
    // This path does not read the layer's weight: a lone overriding layer counts in full even at
    // 0.5.
    if (count == 1 && !IsLayerAdditive(0))
    {
        if (AnimationPlayable* layer = AnimationInput(0))
        {
            AnimationPassInput layerInput = input;
            // The pass may be additive on behalf of a mixer further up; the input is told this
            // layer's own mode instead.
            layerInput.additive = false;
            layer->EvaluateAnimation(snapshot, layerInput, output);
            if (const movrel::ValueArrayMask* mask = LayerValueMask(0))
                movrel::AndMask(*mask, *output.mask);
            // The one layer's human pose mask still holds: what it leaves out stays at rest.
            if (snapshot.human)
                for (movrel::HumanPose* pose : {output.humanPose, output.secondHumanPose})
                    if (pose != nullptr)
                        movrel::ApplyHumanPoseMask(*pose, LayerHumanMask(0));
            // Kept for a later capture of the layer's pose.
            CopyIntoLayerOutput(snapshot, output, 0);
        }
        return;
    }
    movrel::SetMask(*output.mask, 0);
    movrel::ResetNodeHumanPoses(output);
    // Passes additive as false whatever the pass says, because BlendDefaults would answer null for
    // an additive one and the layers need real values to start from.
    const movrel::ValueArray* defaults = BlendDefaults(snapshot, AnimationPassInput{input.defaultsOverride, nullptr, false});
    movrel::ValueArray* below = snapshot.scratch != nullptr && snapshot.constant != nullptr
                                    ? movrel::CreateValueArray(*snapshot.constant, *snapshot.scratch)
                                    : nullptr;
    // Either one may be missing, and the node then keeps the empty mask and the reset poses set
    // above.
    if (below == nullptr || defaults == nullptr)
    {
        if (below != nullptr)
            movrel::DestroyValueArray(below, *snapshot.scratch);
        return;
    }
    // What the layers below have made, over the defaults where they made nothing: a layer's base and defaults.
    movrel::CopyValues(*defaults, *below);
    for (int32_t i = 0; i < count; ++i)
    {
        const float weight = GetInputWeight(i);
        AnimationPlayable* layer = weight > 0.0f ? AnimationInput(i) : nullptr;
        movrel::AnimationNodeOutput* layerOutput = layer != nullptr ? LayerOutput(snapshot, i) : nullptr;
        if (layerOutput == nullptr)
            continue;
        // Brings the base up to date with the layers already blended. If layer 0 animated value A
        // and layer 1 value B, layer 2 finds both blended results here and the defaults everywhere
        // else.
        movrel::CopyValuesMasked(*output.values, *below, *output.mask);
        AnimationPassInput layerInput = input;
        layerInput.additive = IsLayerAdditive(i);
        // Blends inside an overriding layer complete with what lies below it, not with the scene's
        // defaults. An additive layer does not use it that way, since BlendDefaults answers null
        // for it.
        layerInput.defaultsOverride = below;
        // The layer's output outlives the frame, so the last frame's mask, motion and poses are
        // wiped in case the input writes nothing this time.
        movrel::SetMask(*layerOutput->mask, 0);
        movrel::ResetNodeMotion(*layerOutput);
        movrel::ResetNodeHumanPoses(*layerOutput);
        // A node without human poses (the prepare pass's) asks its layers for none either.
        movrel::AnimationNodeOutput view = *layerOutput;
        // Clears the pointers in the view only; the layer's output keeps its poses for other
        // passes.
        if (output.humanPose == nullptr)
            view.humanPose = view.secondHumanPose = nullptr;
        layer->EvaluateAnimation(snapshot, layerInput, view);
        // The view shares the layer's arrays and poses through its pointers, but these three are
        // held by value and would be lost with the view if they were not copied back.
        layerOutput->motionState = view.motionState;
        layerOutput->humanState = view.humanState;
        layerOutput->footIK = view.footIK;
        // Has to come between the evaluation and the blend: the input may write any value, and
        // this removes those the layer does not drive.
        if (const movrel::ValueArrayMask* mask = LayerValueMask(i))
            movrel::AndMask(*mask, *layerOutput->mask);
        movrel::BlendLayer(*below, *layerOutput->values, *layerOutput->mask, layerInput.additive, *output.values,
                           *output.mask, weight);
        // Tests the node's own pose as well, so a pass without human poses does not blend the ones
        // the layer keeps.
        if (NodesCarryHumanPoses(snapshot, output, *layerOutput))
            BlendNodeHumanPoses(output, *layerOutput, LayerBlendHumanMask(snapshot, i), layerInput.additive, weight);
        // Each overriding layer moves the root toward its own motion by its weight (the generic root's only when
        // its mask lets the root through); an additive one adds none.
        if (output.motion != nullptr && layerOutput->motion != nullptr && !layerInput.additive)
        {
            movrel::MotionFlags flags = SnapshotMotionFlags(snapshot, LayerHumanMask(i));
            flags.motion = flags.motion && LayerHandsOnRootMotion(i);
            movrel::LerpMotionOutput(*output.motion, *layerOutput->motion, flags, weight);
        }
        output.motionState |= layerOutput->motionState;
    }
    movrel::DestroyValueArray(below, *snapshot.scratch);
}

void AnimationLayerMixerPlayable::CollectAnimationEvents(dynamic_array<AnimationEventRange>& out, float weight)
{
    // The record's weight decides whether a layer reports at all, while the input's weight scales
    // what it reports. Weights multiply on the way down: 0.5 passed in and an input at 0.4 hand
    // 0.2 to that input.
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (const AnimationLayerRecord* layer = GetLayer(i); layer != nullptr && layer->weight > 0.0f)
            if (AnimationPlayable* input = AnimationInput(i))
                input->CollectAnimationEvents(out, weight * GetInputWeight(i));
}

movrel::HumanPoseMask AnimationLayerMixerPlayable::LayerHumanMask(int32_t index) const
{
    // A layer without a record holds nothing back.
    if (index < 0 || size_t(index) >= m_Layers.size())
        return movrel::GetFullHumanPoseMask();
    const AnimationLayerRecord& layer = m_Layers[size_t(index)];
    movrel::HumanPoseMask mask;
    mask.words[0] = uint32_t(layer.humanMaskLow);
    mask.words[1] = uint32_t(layer.humanMaskLow >> 32);
    mask.words[2] = layer.humanMaskHigh;
    return mask;
}

void AnimationLayerMixerPlayable::SetLayerHumanMask(int32_t index, const movrel::HumanPoseMask& mask)
{
    FollowInputCount();
    if (index < 0 || size_t(index) >= m_Layers.size())
        return;
    AnimationLayerRecord& layer = m_Layers[size_t(index)];
    // The second word is widened before the shift, since shifting a 32-bit value by 32 is
    // undefined. Words 1, 2 and 3 are stored as 0x0000000200000001 and 3, and LayerHumanMask
    // splits them the same way. Evaluation reads the mask afresh each time, so no rebinding is
    // needed.
    layer.humanMaskLow = uint64_t(mask.words[0]) | uint64_t(mask.words[1]) << 32;
    layer.humanMaskHigh = mask.words[2];
}

bool AnimationLayerMixerPlayable::IsLayerAdditive(int32_t index) const
{
    // An index without a record counts as overriding.
    return index >= 0 && size_t(index) < m_Layers.size() && m_Layers[size_t(index)].additive != 0;
}

void AnimationLayerMixerPlayable::SetLayerAdditive(int32_t index, bool additive)
{
    // Gives a newly added input its record before the index is tested. The mode is read at each
    // evaluation, so changing it alone asks for no rebinding.
    FollowInputCount();
    if (index >= 0 && size_t(index) < m_Layers.size())
        m_Layers[size_t(index)].additive = additive ? 1 : 0;
}

const AnimationLayerRecord* AnimationLayerMixerPlayable::GetLayer(int32_t index) const
{
    // Points into m_Layers, so the result must not be kept across a change of the input count,
    // which can move or drop the record.
    return index >= 0 && size_t(index) < m_Layers.size() ? &m_Layers[size_t(index)] : nullptr;
}
