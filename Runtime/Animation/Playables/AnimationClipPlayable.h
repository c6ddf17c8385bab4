// The leaf that plays one animation clip: its time with the clip's event bookkeeping, the settings the state machine
// gives it each frame (speed, mirror, cycle offset, state information) and its foot IK and start-offset bytes. The
// clip object is reached through AnimationClipObject (the clip asset and the clip component answer one).
#pragma once
#include "Runtime/Animation/Playables/AnimationEvents.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Animation/Records/StateMachineGraph.h"

// What a clip playable needs of its clip: the length in seconds, whether it loops, its events (sorted by time), its
// instance ID while it resolves, and, when it holds compiled data, its clip constant with the curve bindings in curve
// order. Clip tables (ClipTableEntry::clip) point at one.
class AnimationClipObject
{
public:
    virtual double GetLength() const = 0;
    virtual bool IsLooping() const { return false; }
    virtual const AnimationEvent* GetEvents(int32_t& count) const
    {
        count = 0;
        return nullptr;
    }
    virtual int32_t GetClipInstanceID() const { return 0; }
    virtual const movrel::ClipConstant* GetClipConstant() const { return nullptr; }
    virtual const ClipCurveBinding* GetCurveBindings(int32_t& count) const
    {
        count = 0;
        return nullptr;
    }
    // The instance IDs an object-reference curve picks from (its sampled value is the index).
    virtual const int32_t* GetObjectReferences(uint32_t& count) const
    {
        count = 0;
        return nullptr;
    }

protected:
    ~AnimationClipObject() = default;
};

// The behaviour-message mask with no message pending.
enum : int32_t { kClipEventModeNone = 128 };

class AnimationClipPlayable final : public AnimationPlayable
{
public:
    AnimationClipPlayable();
    ~AnimationClipPlayable() override;

    void SetTime(double time) override;
    void AdvanceTime(double dt) override;
    void Bind(const AnimatorBindingSnapshot* snapshot = nullptr) override;
    void Unbind() override;
    void EvaluateAnimation(const AnimatorBindingSnapshot& snapshot, const AnimationPassInput& input,
                           movrel::AnimationNodeOutput& output) override;
    void CollectClips(dynamic_array<const AnimationClipObject*>& out) override;
    // The compiled clip the last bind found in the snapshot (null: the clip is not in it or holds no data).
    const movrel::ClipConstant* GetBoundConstant() const { return m_Constant; }
    const void* GetAnimationClip() const override { return m_Clip; }
    void SetEventMode(int32_t mode) override { m_EventMode = mode; }
    void CollectClipPlayables(dynamic_array<AnimationClipPlayable*>& out) override;
    void CollectAnimationEvents(dynamic_array<AnimationEventRange>& out, float weight) override;

    void SetClip(const AnimationClipObject* clip);
    const AnimationClipObject* GetClip() const { return m_Clip; }
    double GetClipLength() const { return m_Clip != nullptr ? m_Clip->GetLength() : 0.0; }

    int32_t GetEventMode() const { return m_EventMode; }
    int32_t GetEventState() const { return m_EventState; }
    void SetEventState(int32_t state) { m_EventState = state; }
    const movrel::StateMachineMemory* GetEventContext() const { return m_EventContext; }
    float GetClipPreviousTime() const { return m_PreviousTime; }
    bool GetApplyFootIK() const { return m_ApplyFootIK != 0; }
    void SetApplyFootIK(bool on) { m_ApplyFootIK = on ? 1 : 0; }
    bool GetRemoveStartOffset() const { return m_RemoveStartOffset != 0; }
    void SetRemoveStartOffset(bool on) { m_RemoveStartOffset = on ? 1 : 0; }
    float GetClipSpeed() const { return m_ClipSpeed; }
    bool GetMirror() const { return m_Mirror != 0; }
    float GetCycleOffset() const { return m_CycleOffset; }
    bool GetUseDefaults() const { return m_UseDefaults != 0; }
    const movrel::ClipStateInfo& GetStateInfo() const { return m_StateInfo; }

    // What the state machine writes: the frame's time and state, and a blend-tree leaf's settings.
    void Prepare(const movrel::ClipPlayableFrame& frame);
    void SetLeaf(const movrel::ClipPlayableLeaf& leaf);

    // The range of clip time this frame covered, as its events are fired over it.
    AnimationEventRange EventRange(const AnimationEvent* events, int32_t count, float weight) const;

private:
    // The clip's motion between its previous and current time (none without root or motion curves).
    void EvaluateClipMotion(const movrel::ClipSampleInput& sample, movrel::MotionOutput& motion);
    // The clip's human pose into the node's, its body placed by the node's root motion.
    void SampleClipHumanPose(const movrel::ClipSampleInput& sample, movrel::AnimationNodeOutput& output) const;
    void SubtractClipReference(const AnimatorBindingSnapshot& snapshot, movrel::AnimationNodeOutput& output) const;

    movrel::memory::MovrelAllocator m_Allocator{kMemAnimation};
    // The serial of the values the last bind was made against (0: unbound).
    uint64_t m_BindSerial = 0;
    const movrel::ClipConstant* m_Constant = nullptr;
    const movrel::ClipBindingTable* m_Binding = nullptr;
    movrel::ClipMemory* m_ClipMemory = nullptr;
    movrel::ClipOutput* m_ClipOutput = nullptr;
    float m_SampleResult = 0.0f;
    const AnimationClipObject* m_Clip = nullptr;
    float m_PreviousTime = 0.0f;
    float m_ClipSpeed = 1.0f;
    uint8_t m_Mirror = 0;
    float m_CycleOffset = 0.0f;
    uint8_t m_UseDefaults = 1;
    int32_t m_EventState = 0;
    int32_t m_EventMode = kClipEventModeNone;
    const movrel::StateMachineMemory* m_EventContext = nullptr;
    movrel::ClipStateInfo m_StateInfo;
    uint8_t m_ApplyFootIK = 1;
    uint8_t m_RemoveStartOffset = 0;
};
