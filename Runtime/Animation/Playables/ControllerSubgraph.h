// The private playables a controller builds below itself, and the state machine evaluation's writes into them
// (movrel::StateMachineGraph, indexed by layer; StateMachineView maps one machine's motion sets to its layers). One
// layer mixer; per layer a state-machine mixer whose inputs are the current state's mixer, the next state's mixer and
// a pose playable (weights 1, 0, 0; transition state 2); under each state mixer one clip playable per motion slot,
// then a fallback pose playable, all at weight 0.
#pragma once
#include <cstdint>
#include "Runtime/Animation/Director/PlayableHandle.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"
#include "Runtime/Animation/Records/StateMachineGraph.h"

class ControllerSubgraph final : public movrel::StateMachineGraph
{
public:
    ControllerSubgraph() = default;
    ~ControllerSubgraph() = default;
    ControllerSubgraph(const ControllerSubgraph&) = delete;
    ControllerSubgraph& operator=(const ControllerSubgraph&) = delete;

    // Builds the playables in the graph and connects the layer mixer to parent's input 0 (appended when it has none;
    // no parent: left free). motionSlots[i] is layer i's clip count, layerWeights[i] its weight (layer 0 takes 1).
    AnimationLayerMixerPlayable* Build(PlayableGraph& graph, Playable* parent, const uint32_t* motionSlots,
                                       const float* layerWeights, uint32_t motionSetCount);
    // Destroys the built playables (the layer mixer's subgraph).
    void Destroy(PlayableGraph& graph);

    AnimationLayerMixerPlayable* LayerMixer() const;
    AnimationStateMachineMixerPlayable* MachineMixer(uint32_t motionSet) const;
    // The state mixer that stands for a slot: inputs 0 and 1 normally; after an interruption (transition state 0) the
    // pose is input 0, the next state's mixer input 1, and the former current mixer waits on input 2.
    AnimationMixerPlayable* StateMixer(uint32_t motionSet, movrel::StateSlot slot) const;
    AnimationClipPlayable* ClipAt(uint32_t motionSet, movrel::StateSlot slot, uint32_t input) const;
    AnimationPosePlayable* MachinePose(uint32_t motionSet) const;
    uint32_t MotionSetCount() const { return m_MotionSetCount; }

    uint32_t StateInputCount(uint32_t motionSet, movrel::StateSlot slot) const override;
    float StateInputWeight(uint32_t motionSet, movrel::StateSlot slot, uint32_t input) const override;
    void SetStateInputWeight(uint32_t motionSet, movrel::StateSlot slot, uint32_t input, float weight) override;
    void BindClip(uint32_t motionSet, movrel::StateSlot slot, uint32_t input, const void* clip) override;
    bool HoldsAnimationClip(uint32_t motionSet, movrel::StateSlot slot, uint32_t input) const override;
    double ClipLength(uint32_t motionSet, movrel::StateSlot slot, uint32_t input) const override;
    int32_t PendingMessages(uint32_t motionSet, movrel::StateSlot slot, uint32_t input) const override;
    void SetPendingMessages(uint32_t motionSet, movrel::StateSlot slot, uint32_t input, int32_t mask) override;
    void PrepareClip(uint32_t motionSet, movrel::StateSlot slot, uint32_t input, const movrel::ClipPlayableFrame& frame) override;
    void SetClipLeaf(uint32_t motionSet, movrel::StateSlot slot, uint32_t input, const movrel::ClipPlayableLeaf& leaf) override;
    void CaptureFallbackPose(uint32_t motionSet, movrel::StateSlot slot) override;
    int32_t MachineTransitionState(uint32_t motionSet) const override;
    void SetMachineInputWeight(uint32_t motionSet, uint32_t input, float weight) override;
    void RewireForInterruption(uint32_t motionSet, uint8_t footIK) override;
    void CaptureInterruptedPose(uint32_t motionSet) override;
    void RewireAfterTransition(uint32_t motionSet) override;

    enum : uint32_t { kMaxMotionSets = 64 };

private:
    PlayableHandle m_LayerMixer;
    PlayableHandle m_Machines[kMaxMotionSets];
    uint32_t m_MotionSetCount = 0;
};

// One state machine's view of a controller subgraph: its motion sets are the machine mixers of the layers that run
// them (layerOfMotionSet[set]; -1 when no layer runs a set, whose writes then go nowhere).
class StateMachineView final : public movrel::StateMachineGraph
{
public:
    StateMachineView() = default;
    StateMachineView(ControllerSubgraph& subgraph, const int32_t* layerOfMotionSet, uint32_t motionSets);

    uint32_t StateInputCount(uint32_t set, movrel::StateSlot slot) const override { return m_Graph->StateInputCount(Layer(set), slot); }
    float StateInputWeight(uint32_t set, movrel::StateSlot slot, uint32_t input) const override { return m_Graph->StateInputWeight(Layer(set), slot, input); }
    void SetStateInputWeight(uint32_t set, movrel::StateSlot slot, uint32_t input, float weight) override { m_Graph->SetStateInputWeight(Layer(set), slot, input, weight); }
    void BindClip(uint32_t set, movrel::StateSlot slot, uint32_t input, const void* clip) override { m_Graph->BindClip(Layer(set), slot, input, clip); }
    bool HoldsAnimationClip(uint32_t set, movrel::StateSlot slot, uint32_t input) const override { return m_Graph->HoldsAnimationClip(Layer(set), slot, input); }
    double ClipLength(uint32_t set, movrel::StateSlot slot, uint32_t input) const override { return m_Graph->ClipLength(Layer(set), slot, input); }
    int32_t PendingMessages(uint32_t set, movrel::StateSlot slot, uint32_t input) const override { return m_Graph->PendingMessages(Layer(set), slot, input); }
    void SetPendingMessages(uint32_t set, movrel::StateSlot slot, uint32_t input, int32_t mask) override { m_Graph->SetPendingMessages(Layer(set), slot, input, mask); }
    void PrepareClip(uint32_t set, movrel::StateSlot slot, uint32_t input, const movrel::ClipPlayableFrame& frame) override { m_Graph->PrepareClip(Layer(set), slot, input, frame); }
    void SetClipLeaf(uint32_t set, movrel::StateSlot slot, uint32_t input, const movrel::ClipPlayableLeaf& leaf) override { m_Graph->SetClipLeaf(Layer(set), slot, input, leaf); }
    void CaptureFallbackPose(uint32_t set, movrel::StateSlot slot) override { m_Graph->CaptureFallbackPose(Layer(set), slot); }
    int32_t MachineTransitionState(uint32_t set) const override { return m_Graph->MachineTransitionState(Layer(set)); }
    void SetMachineInputWeight(uint32_t set, uint32_t input, float weight) override { m_Graph->SetMachineInputWeight(Layer(set), input, weight); }
    void RewireForInterruption(uint32_t set, uint8_t footIK) override { m_Graph->RewireForInterruption(Layer(set), footIK); }
    void CaptureInterruptedPose(uint32_t set) override { m_Graph->CaptureInterruptedPose(Layer(set)); }
    void RewireAfterTransition(uint32_t set) override { m_Graph->RewireAfterTransition(Layer(set)); }

private:
    // A set no layer runs maps past every machine, where the subgraph ignores writes and answers 0.
    uint32_t Layer(uint32_t set) const { return set < m_MotionSets && m_Layers[set] >= 0 ? uint32_t(m_Layers[set]) : ControllerSubgraph::kMaxMotionSets; }

    ControllerSubgraph* m_Graph = nullptr;
    int32_t m_Layers[ControllerSubgraph::kMaxMotionSets] = {};
    uint32_t m_MotionSets = 0;
};
