#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"
#include "Runtime/Animation/Director/PlayableConnections.h"
#include <cmath>

namespace
{
struct WeightedInput
{
    AnimationPlayable* playable;
    float weight;
};
}  // namespace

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
        AnimationPlayable* playable = weight > 0.0f ? mixer.AnimationInput(i) : nullptr;
        if (playable == nullptr)
            continue;
        if (count < 8)
            local[count] = WeightedInput{playable, weight};
        else
            more.push_back(WeightedInput{playable, weight});
        ++count;
    }
    auto at = [&](int32_t i) -> const WeightedInput& { return i < 8 ? local[i] : more[size_t(i - 8)]; };
    if (count == 0)
    {
        movrel::SetMask(*output.mask, 0);
        movrel::ResetNodeHumanPoses(output);
        return;
    }
    if (count == 1 && at(0).weight == 1.0f)
    {
        at(0).playable->EvaluateAnimation(snapshot, input, output);
        return;
    }
    movrel::AnimationNodeOutput* scratch = CreateScratchNodeOutputLike(snapshot, output);
    movrel::ValueArrayWeights* weights =
        scratch != nullptr ? movrel::CreateValueArrayWeights(*snapshot.constant, *snapshot.scratch) : nullptr;
    if (weights == nullptr)
    {
        DestroyScratchNodeOutput(snapshot, scratch);
        movrel::SetMask(*output.mask, 0);
        return;
    }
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
    if (snapshot != nullptr && snapshot->constant != nullptr && m_Output == nullptr)
    {
        m_Output = movrel::CreateAnimationNodeOutput(*snapshot->constant, false, snapshot->human, false, m_Allocator);
        if (m_Output != nullptr)
            movrel::SetMask(*m_Output->mask, 0);
        m_Serial = snapshot->serial;
        m_Captured = 0;
    }
    AnimationPlayable::Bind(snapshot);
}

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
    m_CaptureRequested = 1;
    // Every playable up the chain learns of it, so whichever an Animator evaluates as its root (a controller
    // playable an output plays ends the chain walk of rebinding) captures. The limit only guards a malformed cycle.
    Playable* p = this;
    for (int steps = 0; steps < 4096 && p != nullptr; ++steps)
    {
        if (AnimationPlayable* animation = AsAnimationPlayable(p))
            animation->SetCaptureRequestedBelow(true);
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
                Unbind();
                Bind(snapshot);
            }
            if (m_Output != nullptr)
            {
                movrel::MotionFlags flags;
                flags.human = snapshot->human;
                flags.mask = movrel::GetFullHumanPoseMask();
                movrel::CopyAnimationNodeOutput(*current, *m_Output, flags);
                m_Captured = 1;
            }
        }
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
    movrel::OrMask(*m_Output->mask, *output.mask);
    // The root's values are the prepare pass's (narrowed to them): it holds the captured root there, and the full
    // pass leaves the root to it.
    if (input.evaluated == nullptr)
        movrel::SetTransformMask(snapshot.root, *output.mask, 0);
    movrel::CopyValuesMasked(*m_Output->values, *output.values, *output.mask);
    if (snapshot.human && output.humanPose != nullptr && m_Output->humanPose != nullptr)
    {
        movrel::CopyHumanPose(*output.humanPose, *m_Output->humanPose);
        if (output.secondHumanPose != nullptr && m_Output->secondHumanPose != nullptr)
            movrel::CopyHumanPose(*output.secondHumanPose, *m_Output->secondHumanPose);
        output.humanState = 1;
        output.footIK = m_FootIK;
    }
}

AnimationOffsetPlayable::AnimationOffsetPlayable()
{
    // A time set on the offset reaches what it moves.
    SetFlag(kPlayablePropagateSetTime, true);
}

AnimationOffsetPlayable::Rotation AnimationOffsetPlayable::GetRotation() const
{
    const Rotation& q = m_Rotation;
    const double squared = double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w;
    if (!(squared > 1e-30))
        return Rotation{0.0f, 0.0f, 0.0f, 1.0f};
    const float inverse = float(1.0 / std::sqrt(squared));
    return Rotation{q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse};
}

void AnimationLayerMixerPlayable::FollowInputCount()
{
    if (m_Layers.size() == size_t(GetInputCount()))
        return;
    m_Layers.resize_initialized(size_t(GetInputCount()), AnimationLayerRecord());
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
    if (index >= 0 && size_t(index) < m_Layers.size() && weight >= 0.0f)
        m_Layers[size_t(index)].weight = weight;
}

bool AnimationLayerMixerPlayable::SetInputConnection(Playable* source, int32_t index)
{
    const bool result = AnimationPlayable::SetInputConnection(source, index);
    if (result)
        FollowInputCount();
    return result;
}

void AnimationLayerMixerPlayable::EvaluateAnimation(const AnimatorBindingSnapshot& snapshot,
                                                    const AnimationPassInput& input, movrel::AnimationNodeOutput& output)
{
    if (output.values == nullptr || output.mask == nullptr)
        return;
    const int32_t count = GetInputCount();
    if (count == 1 && !IsLayerAdditive(0))
    {
        if (AnimationPlayable* layer = AnimationInput(0))
        {
            AnimationPassInput layerInput = input;
            layerInput.additive = false;
            layer->EvaluateAnimation(snapshot, layerInput, output);
            // The one layer's human pose mask still holds: what it leaves out stays at rest.
            if (snapshot.human)
                for (movrel::HumanPose* pose : {output.humanPose, output.secondHumanPose})
                    if (pose != nullptr)
                        movrel::ApplyHumanPoseMask(*pose, LayerHumanMask(0));
        }
        return;
    }
    movrel::SetMask(*output.mask, 0);
    movrel::ResetNodeHumanPoses(output);
    const movrel::ValueArray* defaults = BlendDefaults(snapshot, AnimationPassInput{input.defaultsOverride, nullptr, false});
    movrel::AnimationNodeOutput* layerOutput = CreateScratchNodeOutputLike(snapshot, output);
    movrel::ValueArray* below = layerOutput != nullptr ? movrel::CreateValueArray(*snapshot.constant, *snapshot.scratch) : nullptr;
    if (below == nullptr || defaults == nullptr)
    {
        if (below != nullptr)
            movrel::DestroyValueArray(below, *snapshot.scratch);
        DestroyScratchNodeOutput(snapshot, layerOutput);
        return;
    }
    // What the layers below have made, over the defaults where they made nothing: a layer's base and defaults.
    movrel::CopyValues(*defaults, *below);
    for (int32_t i = 0; i < count; ++i)
    {
        const float weight = GetInputWeight(i);
        AnimationPlayable* layer = weight > 0.0f ? AnimationInput(i) : nullptr;
        if (layer == nullptr)
            continue;
        movrel::CopyValuesMasked(*output.values, *below, *output.mask);
        AnimationPassInput layerInput = input;
        layerInput.additive = IsLayerAdditive(i);
        layerInput.defaultsOverride = below;
        movrel::SetMask(*layerOutput->mask, 0);
        if (layerOutput->motion != nullptr)
            movrel::InitMotionOutput(*layerOutput->motion);
        movrel::ResetNodeHumanPoses(*layerOutput);
        layer->EvaluateAnimation(snapshot, layerInput, *layerOutput);
        movrel::BlendLayer(*below, *layerOutput->values, *layerOutput->mask, layerInput.additive, *output.values,
                           *output.mask, weight);
        if (NodesCarryHumanPoses(snapshot, output, *layerOutput))
            BlendNodeHumanPoses(output, *layerOutput, LayerHumanMask(i), layerInput.additive, weight);
        // Each overriding layer moves the root toward its own motion by its weight; an additive one adds none.
        if (output.motion != nullptr && layerOutput->motion != nullptr && !layerInput.additive)
            movrel::LerpMotionOutput(*output.motion, *layerOutput->motion, RootMotionFlags(), weight);
    }
    movrel::DestroyValueArray(below, *snapshot.scratch);
    DestroyScratchNodeOutput(snapshot, layerOutput);
}

movrel::HumanPoseMask AnimationLayerMixerPlayable::LayerHumanMask(int32_t index) const
{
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
    layer.humanMaskLow = uint64_t(mask.words[0]) | uint64_t(mask.words[1]) << 32;
    layer.humanMaskHigh = mask.words[2];
}

bool AnimationLayerMixerPlayable::IsLayerAdditive(int32_t index) const
{
    return index >= 0 && size_t(index) < m_Layers.size() && m_Layers[size_t(index)].additive != 0;
}

void AnimationLayerMixerPlayable::SetLayerAdditive(int32_t index, bool additive)
{
    FollowInputCount();
    if (index >= 0 && size_t(index) < m_Layers.size())
        m_Layers[size_t(index)].additive = additive ? 1 : 0;
}

const AnimationLayerRecord* AnimationLayerMixerPlayable::GetLayer(int32_t index) const
{
    return index >= 0 && size_t(index) < m_Layers.size() ? &m_Layers[size_t(index)] : nullptr;
}
