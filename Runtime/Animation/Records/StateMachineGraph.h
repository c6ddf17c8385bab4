// What the state machine evaluation writes into the playable graph, as one small interface: per motion set a
// state-machine mixer (input 0 the current state's mixer, 1 the next state's, 2 the interrupted pose) and two state
// mixers (their clip inputs, then the fallback pose as the last input). The playables implement it; tests record it.
#pragma once

#include <cstdint>

namespace movrel
{
struct StateMachineMemory;

// Which state mixer of a motion set: the current state's or the next state's.
enum StateSlot : uint32_t
{
    kCurrentSlot = 0,
    kNextSlot = 1,
};

// The state information a clip playable carries for events and behaviours.
struct ClipStateInfo
{
    float normalizedTime = 0.0f;
    float duration = 0.0f;
    float speed = 0.0f;
    float speedModifier = 0.0f;
    uint32_t fullNameID = 0;
    uint32_t pathID = 0;
    uint32_t localNameID = 0;
    uint32_t tagNameID = 0;
    uint8_t infoFlag = 0;
};

// What a weighted clip of a state is prepared with each frame.
struct ClipPlayableFrame
{
    uint8_t applyFootIK = 0;
    double localTime = 0.0;
    double previousTime = 0.0;
    const StateMachineMemory* eventMemory = nullptr;
    ClipStateInfo info;
    int32_t eventState = 0;
    uint8_t rootTransformSuppressed = 0;
};

// A blend tree leaf's settings on its clip playable.
struct ClipPlayableLeaf
{
    float eventTimeScale = 1.0f;
    uint8_t mirror = 0;
    float cycleOffset = 0.0f;
    ClipStateInfo ids;
};

class StateMachineGraph
{
public:
    // The state mixer's inputs, the fallback pose last.
    virtual uint32_t StateInputCount(uint32_t motionSet, StateSlot slot) const = 0;
    virtual float StateInputWeight(uint32_t motionSet, StateSlot slot, uint32_t input) const = 0;
    virtual void SetStateInputWeight(uint32_t motionSet, StateSlot slot, uint32_t input, float weight) = 0;
    // Null binds no clip.
    virtual void BindClip(uint32_t motionSet, StateSlot slot, uint32_t input, const void* clip) = 0;
    // Whether the input's clip playable holds an animation clip, and that clip's length in seconds.
    virtual bool HoldsAnimationClip(uint32_t motionSet, StateSlot slot, uint32_t input) const = 0;
    virtual double ClipLength(uint32_t motionSet, StateSlot slot, uint32_t input) const = 0;
    virtual int32_t PendingMessages(uint32_t motionSet, StateSlot slot, uint32_t input) const = 0;
    virtual void SetPendingMessages(uint32_t motionSet, StateSlot slot, uint32_t input, int32_t mask) = 0;
    virtual void PrepareClip(uint32_t motionSet, StateSlot slot, uint32_t input, const ClipPlayableFrame& frame) = 0;
    virtual void SetClipLeaf(uint32_t motionSet, StateSlot slot, uint32_t input, const ClipPlayableLeaf& leaf) = 0;
    // The fallback pose of a state mixer captures the values current now.
    virtual void CaptureFallbackPose(uint32_t motionSet, StateSlot slot) = 0;

    // The state-machine mixer.
    virtual int32_t MachineTransitionState(uint32_t motionSet) const = 0;
    virtual void SetMachineInputWeight(uint32_t motionSet, uint32_t input, float weight) = 0;
    virtual void RewireForInterruption(uint32_t motionSet, uint8_t footIK) = 0;
    virtual void CaptureInterruptedPose(uint32_t motionSet) = 0;
    virtual void RewireAfterTransition(uint32_t motionSet) = 0;

protected:
    ~StateMachineGraph() = default;
};

// The controller playable's behaviour sender.
class StateMachineSender
{
public:
    // Evaluation must stop (its owner went away in a callback).
    virtual bool Stopped() const = 0;
    virtual bool HasBehaviours() const = 0;
    // Sub-machine messages: entry (true) or exit, with the junction's full name and the layer.
    virtual void SendStateMachineMessage(bool enter, uint32_t junctionFullNameID, int32_t layerIndex) = 0;

protected:
    ~StateMachineSender() = default;
};
} // namespace movrel
