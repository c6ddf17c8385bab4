#include "Runtime/Animation/Playables/AnimationClipPlayable.h"

AnimationClipPlayable::AnimationClipPlayable()
{
    SetKindTag(kKindClipPlayable);
}

void AnimationClipPlayable::SetTime(double time)
{
    m_PreviousTime = float(GetTime());
    Playable::SetTime(time);
}

void AnimationClipPlayable::AdvanceTime(double dt)
{
    if (!HasFlag(kPlayableTimeSet))
    {
        m_PreviousTime = float(GetTime());
        m_EventMode = kClipEventModeNone;
        // The first advance with time enters the state (mask 1); the one after it moves the state on.
        if (m_EventState == 1)
            m_EventState = 2;
        else if (dt != 0.0 && m_EventState == 0)
        {
            m_EventMode = 1;
            m_EventState = 1;
        }
    }
    Playable::AdvanceTime(dt);
}

void AnimationClipPlayable::Unbind()
{
    AnimationPlayable::Unbind();
}

void AnimationClipPlayable::CollectClipPlayables(dynamic_array<AnimationClipPlayable*>& out)
{
    out.push_back(this);
    AnimationPlayable::CollectClipPlayables(out);
}

void AnimationClipPlayable::SetClip(const AnimationClipObject* clip)
{
    if (clip == m_Clip)
        return;
    m_Clip = clip;
    MarkNeedsRebinding();
}

void AnimationClipPlayable::Prepare(const movrel::ClipPlayableFrame& frame)
{
    m_ApplyFootIK = frame.applyFootIK;
    SetTime(frame.localTime);
    m_PreviousTime = float(frame.previousTime);
    m_EventContext = frame.eventMemory;
    m_EventState = frame.eventState;
    m_UseDefaults = frame.rootTransformSuppressed;
    const movrel::ClipStateInfo ids = m_StateInfo;
    m_StateInfo = frame.info;
    // The identifiers are the blend-tree step's; the frame brings the times.
    m_StateInfo.fullNameID = ids.fullNameID;
    m_StateInfo.pathID = ids.pathID;
    m_StateInfo.localNameID = ids.localNameID;
    m_StateInfo.tagNameID = ids.tagNameID;
    m_StateInfo.infoFlag = ids.infoFlag;
}

void AnimationClipPlayable::SetLeaf(const movrel::ClipPlayableLeaf& leaf)
{
    // The state machine has combined the state's and the leaf's speed, mirror and cycle offset already.
    m_ClipSpeed = leaf.eventTimeScale;
    m_Mirror = leaf.mirror;
    m_CycleOffset = leaf.cycleOffset;
    m_StateInfo.fullNameID = leaf.ids.fullNameID;
    m_StateInfo.pathID = leaf.ids.pathID;
    m_StateInfo.localNameID = leaf.ids.localNameID;
    m_StateInfo.tagNameID = leaf.ids.tagNameID;
    m_StateInfo.infoFlag = leaf.ids.infoFlag;
}
