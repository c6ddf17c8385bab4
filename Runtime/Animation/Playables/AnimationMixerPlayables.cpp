#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"
#include <cmath>

void AnimationPosePlayable::CapturePose()
{
    if (m_CaptureRequested != 0)
    {
        ++m_Captures;
        m_CaptureRequested = 0;
    }
    AnimationPlayable::CapturePose();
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
