#include "Runtime/Animation/Playables/AnimationClipPlayable.h"

#include "Runtime/Animation/Records/ClipCurveSampling.h"
#include "Runtime/Animation/Records/ClipMotionEvaluation.h"
#include "Runtime/Animation/Records/ClipValueBindings.h"
#include "Runtime/Animation/Records/RecordMath.h"
#include "Runtime/Animation/Records/StateMachineRecords.h"

#include <cmath>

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

AnimationClipPlayable::~AnimationClipPlayable()
{
    Unbind();
}

void AnimationClipPlayable::Bind(const AnimatorBindingSnapshot* snapshot)
{
    if (IsBound())
    {
        FinishBind();
        return;
    }
    m_BindSerial = snapshot != nullptr ? snapshot->serial : 0;
    if (m_Clip == nullptr)
    {
        FinishBind();
        return;
    }
    const movrel::ClipBindingEntry* entry = snapshot != nullptr && snapshot->set != nullptr ? FindClipEntry(*snapshot->set, m_Clip) : nullptr;
    const movrel::ClipConstant* constant = entry != nullptr ? m_Clip->GetClipConstant() : nullptr;
    if (constant != nullptr && !constant->curves.IsNull())
    {
        const uint32_t curves = entry->field != 0 ? entry->field : movrel::GetClipCurveCount(*constant);
        m_ClipMemory = movrel::CreateClipMemory(*constant->curves, curves, m_Allocator);
        m_ClipOutput = movrel::CreateClipOutput(*constant->curves, m_Allocator);
        if (m_ClipMemory != nullptr && m_ClipOutput != nullptr)
        {
            m_Constant = constant;
            m_Binding = &entry->table;
        }
        else
            Unbind();
    }
    FinishBind();
}

void AnimationClipPlayable::Unbind()
{
    movrel::DestroyClipMemory(m_ClipMemory, m_Allocator);
    movrel::DestroyClipOutput(m_ClipOutput, m_Allocator);
    m_ClipMemory = nullptr;
    m_ClipOutput = nullptr;
    m_Constant = nullptr;
    m_Binding = nullptr;
    m_BindSerial = 0;
    AnimationPlayable::Unbind();
}

void AnimationClipPlayable::CollectClips(dynamic_array<const AnimationClipObject*>& out)
{
    if (m_Clip != nullptr)
        out.push_back(m_Clip);
    AnimationPlayable::CollectClips(out);
}

void AnimationClipPlayable::EvaluateAnimation(const AnimatorBindingSnapshot& snapshot, const AnimationPassInput& input,
                                              movrel::AnimationNodeOutput& output)
{
    if (output.values == nullptr || output.mask == nullptr)
        return;
    // Shared by another Animator's tree, the clip may have been bound against its values last: its table would be
    // read past its end for these.
    if (m_BindSerial != snapshot.serial)
    {
        Unbind();
        Bind(&snapshot);
    }
    if (m_Constant == nullptr)
    {
        // Nothing of the clip is bound: either the defaults stand (nothing driven here) or the current values stay.
        if (m_UseDefaults != 0 || input.current == nullptr)
        {
            movrel::SetMask(*output.mask, 0);
            return;
        }
        movrel::SetMask(*output.mask, 1);
        movrel::ClearTransformMask(snapshot.root, *output.mask);
        movrel::CopyValuesMasked(*input.current, *output.values, *output.mask);
        return;
    }
    const double length = GetClipLength();
    movrel::ClipSampleInput sample;
    sample.time = length != 0.0 ? float(GetTime() / length) : 0.0f;
    sample.previousTime = length != 0.0 ? float(double(m_PreviousTime) / length) : 0.0f;
    sample.speed = m_ClipSpeed;
    sample.mirror = m_Mirror != 0;
    sample.cycleOffset = m_CycleOffset;
    sample.accumulateCycles = snapshot.allReady;
    sample.keepMotionFrame = m_RemoveStartOffset != 0;
    m_SampleResult = movrel::SampleClipAtTime(*m_Constant, sample, *m_ClipMemory, *m_ClipOutput, sample.time);
    if (output.motion != nullptr)
    {
        EvaluateClipMotion(sample, *output.motion);
        // Blends add what each clip moves in its own step unless velocities blend linearly; the Animator turns the
        // blended displacement back into velocities over the frame's step.
        if (!BlendsVelocitiesLinearly(input))
        {
            using movrel::math::operator*;
            output.motion->velocity = output.motion->velocity * output.motion->timeStep;
            output.motion->angularVelocity = output.motion->angularVelocity * output.motion->timeStep;
        }
    }

    const movrel::ValueArray* defaults = m_UseDefaults == 0 && !input.additive && input.current != nullptr ? input.current : snapshot.defaults;
    if (defaults == nullptr)
        defaults = output.values;
    // An additive input drives only what the clip animates: nothing of the defaults is added.
    const uint8_t defaultsDriven = m_UseDefaults != 0 && !input.additive ? 1 : 0;
    movrel::CopyClipOutputToValues(*defaults, *m_ClipOutput, *m_Binding, 4, *output.values, *output.mask, defaultsDriven,
                                   input.evaluated);
    if (input.additive)
        SubtractClipReference(snapshot, output);
    if (snapshot.human && output.humanPose != nullptr && movrel::HasHumanCurves(*m_Constant))
        SampleClipHumanPose(sample, output);
}

void AnimationClipPlayable::SampleClipHumanPose(const movrel::ClipSampleInput& sample,
                                                movrel::AnimationNodeOutput& output) const
{
    // The body is placed by the clip's root motion; without a motion output it stands at the motion frame's origin.
    movrel::MotionOutput still;
    if (output.motion == nullptr)
        movrel::InitMotionOutput(still);
    movrel::SampleHumanPose(*m_Constant, sample, *m_ClipOutput, output.motion != nullptr ? *output.motion : still,
                            *output.humanPose);
    if (output.secondHumanPose != nullptr)
        movrel::CopyHumanPose(*output.secondHumanPose, *output.humanPose, 0);
    output.humanState |= 1;
    output.footIK |= m_ApplyFootIK;
}

void AnimationClipPlayable::EvaluateClipMotion(const movrel::ClipSampleInput& sample, movrel::MotionOutput& motion)
{
    // Only a clip with root or motion curves moves the root; the others hand on no motion.
    if (!movrel::HasRootCurves(*m_Constant) && !movrel::HasMotionCurves(*m_Constant))
    {
        movrel::InitMotionOutput(motion);
        return;
    }
    movrel::ClipOutput* previous = movrel::CreateClipOutput(*m_Constant->curves, m_Allocator);
    if (previous == nullptr)
    {
        movrel::InitMotionOutput(motion);
        return;
    }
    movrel::SampleClipAtTime(*m_Constant, sample, *m_ClipMemory, *previous, sample.previousTime);
    movrel::ComputeClipMotion(*m_Constant, sample, m_ClipOutput->values, previous->values, motion, false);
    movrel::DestroyClipOutput(previous, m_Allocator);
}

void AnimationClipPlayable::SubtractClipReference(const AnimatorBindingSnapshot& snapshot, movrel::AnimationNodeOutput& output) const
{
    // An additive input hands on what the clip changes against its reference pose (its start when it has none).
    if (snapshot.constant == nullptr || snapshot.scratch == nullptr)
        return;
    movrel::memory::Allocator& scratch = *snapshot.scratch;
    movrel::ValueArray* start = movrel::CreateValueArray(*snapshot.constant, scratch);
    movrel::ValueArray* stop = movrel::CreateValueArray(*snapshot.constant, scratch);
    movrel::ValueArray* reference = movrel::CreateValueArray(*snapshot.constant, scratch);
    if (start != nullptr && stop != nullptr && reference != nullptr)
    {
        movrel::ComputeClipStartStopValues(*m_Constant, *m_Binding, output.mask, *start, *stop, *reference);
        movrel::SubtractReference(*reference, *output.mask, *output.values);
    }
    for (movrel::ValueArray* values : {start, stop, reference})
        movrel::DestroyValueArray(values, scratch);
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

void AnimationClipPlayable::CollectAnimationEvents(dynamic_array<AnimationEventRange>& out, float weight)
{
    int32_t count = 0;
    const AnimationEvent* events = m_Clip != nullptr ? m_Clip->GetEvents(count) : nullptr;
    // A clip that is entered or left this frame fires its events even at weight 0.
    if (m_EventState != 0 && IsBound() && events != nullptr && count > 0 && (weight > 0.0f || (m_EventMode & 3) != 0))
        out.push_back(EventRange(events, count, weight));
    AnimationPlayable::CollectAnimationEvents(out, weight);
}

AnimationEventRange AnimationClipPlayable::EventRange(const AnimationEvent* events, int32_t count, float weight) const
{
    const float length = float(GetClipLength());
    const float divisor = length != 0.0f ? length : 1.0f;
    const bool loops = m_Clip->IsLooping();
    AnimationEventRange range;
    range.clip = AnimationEventClip{events, count, length, loops};
    range.stateInfo = m_StateInfo;
    range.clipInfo = AnimationEventClipInfo{m_Clip->GetClipInstanceID(), weight};
    range.direction = m_ClipSpeed * (m_EventContext != nullptr ? m_StateInfo.speedModifier : 1.0f);
    range.loopedStart = true;

    // No clip constant exists here: the clip's own span (0 to its length) and loop answer stand in for it.
    const double time = GetTime();
    const movrel::ClipTime now = movrel::ComputeClipTime(loops, float(time) / divisor, 0.0f, length, m_CycleOffset,
                                                         m_ClipSpeed, time < 0.0);
    const movrel::ClipTime before = movrel::ComputeClipTime(loops, m_PreviousTime / divisor, 0.0f, length, m_CycleOffset,
                                                            m_ClipSpeed, m_PreviousTime < 0.0f);
    range.time = now.time;
    range.previousTime = before.time;
    const bool forward = range.direction > 0.0f;
    const int32_t passed = now.cycles - before.cycles;
    if (passed > 0 && forward)
        range.time += length * float(passed);
    else if (passed < 0 && range.direction < 0.0f)
        range.time += length * float(passed);

    if ((m_EventMode & 1) != 0)
    {
        // Entering: an event exactly at the start time is inside the range.
        range.previousTime += forward ? -1e-6f : 1e-6f;
    }
    else if ((m_EventMode & 2) != 0 && loops && m_EventContext != nullptr)
    {
        // Leaving: the range ends where the transition out of the state ends.
        const movrel::StateMachineMemory& context = *m_EventContext;
        const movrel::ClipTime start = movrel::ComputeClipTime(true, context.m_TransitionStartTime, 0.0f, length,
                                                               m_CycleOffset, m_ClipSpeed, false);
        float end = start.time;
        if (end == 0.0f && start.cycles >= 1)
            end += length;
        end += context.m_FixedTransition != 0 ? context.m_TransitionDuration : context.m_TransitionDuration * length;
        if (range.time >= end)
        {
            range.time = end;
            if (length != 0.0f && std::floor(end / length) == end / length)
                range.loopedStart = false;
            if (range.previousTime > range.time)
                range.previousTime = range.time;
        }
    }
    return range;
}
