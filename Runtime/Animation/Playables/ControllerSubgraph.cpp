/*
 * Builds the playable tree below a controller and carries the state machine evaluation's reads and
 * writes to the right node in it. A call names a motion set, a slot and an input, and is resolved
 * from machine mixer to state mixer to clip playable; where a step finds nothing, a query answers
 * 0, false or null and a write does nothing. The machine mixer's transition state steers this
 * lookup: 2 is the normal wiring, 0 the wiring after an interruption, and the number is also the
 * port the machine's pose sits on. RewireForInterruption and RewireAfterTransition therefore
 * change ports and state together. Build has to run before the other calls have a tree to reach.
 */
#include "Runtime/Animation/Playables/ControllerSubgraph.h"
#include <algorithm>
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
// The subgraph's playables are all made through here, so each carries the controller-internal tag.
template<class T>
T* MakeInternal(PlayableGraph& graph)
{
    T* playable = CreateAnimationPlayable<T>(graph);
    playable->SetKindTag(kKindControllerInternal);
    return playable;
}

// Connects source to destination's port (-1 appends) with that weight; the internal wiring is not a rebinding cause.
void Wire(Playable* source, AnimationPlayable* destination, int32_t port, float weight)
{
    PlayableGraph::Connect(source, 0, destination, port);
    // The weight is set after connecting because an appended input exists only then; its port is
    // the last one, count - 1.
    destination->SetInputWeight(port >= 0 ? port : destination->GetInputCount() - 1, weight);
    // Cleared on both ends, or the next check would take this wiring for a change made from
    // outside. Rewiring in the middle of playback relies on this too.
    destination->ClearConnectionsChanged();
    if (source != nullptr && source->GetDataType() == kPlayableDataAnimation)
        static_cast<AnimationPlayable*>(source)->ClearConnectionsChanged();
}

// Three clips give inputs 0 to 2 for the clip playables and input 3 for the fallback pose. Other
// methods find the pose as the last input, so nothing may be appended after it.
AnimationMixerPlayable* BuildStateMixer(PlayableGraph& graph, uint32_t clips)
{
    AnimationMixerPlayable* mixer = MakeInternal<AnimationMixerPlayable>(graph);
    for (uint32_t i = 0; i < clips; ++i)
        Wire(MakeInternal<AnimationClipPlayable>(graph), mixer, -1, 0.0f);
    Wire(MakeInternal<AnimationPosePlayable>(graph), mixer, -1, 0.0f);
    return mixer;
}
}  // namespace

AnimationLayerMixerPlayable* ControllerSubgraph::Build(PlayableGraph& graph, Playable* parent, const uint32_t* motionSlots,
                                                       const float* layerWeights, uint32_t motionSetCount)
{
    // An earlier tree goes first, even when the count is then refused, so a failed build leaves
    // the subgraph empty.
    Destroy(graph);
    if (motionSetCount > kMaxMotionSets)
    {
        VELMO_LOG_ERROR_FORMAT("A controller of %u motion sets is more than the %u a controller subgraph holds", motionSetCount,
                               unsigned(kMaxMotionSets));
        return nullptr;
    }
    AnimationLayerMixerPlayable* layers = MakeInternal<AnimationLayerMixerPlayable>(graph);
    // A parent without inputs gets one appended; otherwise the layer mixer goes to its existing
    // input 0.
    if (parent != nullptr)
        PlayableGraph::Connect(layers, 0, parent, parent->GetInputCount() == 0 ? -1 : 0);
    m_LayerMixer = layers->GetHandle();
    m_MotionSetCount = motionSetCount;
    for (uint32_t set = 0; set < motionSetCount; ++set)
    {
        AnimationStateMachineMixerPlayable* machine = MakeInternal<AnimationStateMachineMixerPlayable>(graph);
        // Layer 0 is the base at full weight, so layerWeights[0] is not read.
        Wire(machine, layers, -1, set == 0 ? 1.0f : layerWeights[set]);
        Wire(BuildStateMixer(graph, motionSlots[set]), machine, -1, 1.0f);
        Wire(BuildStateMixer(graph, motionSlots[set]), machine, -1, 0.0f);
        Wire(MakeInternal<AnimationPosePlayable>(graph), machine, -1, 0.0f);
        // The pose was just appended as input 2, and the state has to name that port.
        machine->SetTransitionState(2);
        m_Machines[set] = machine->GetHandle();
    }
    return layers;
}

void ControllerSubgraph::Destroy(PlayableGraph& graph)
{
    if (m_LayerMixer.IsValid())
        PlayableGraph::DestroySubgraph(graph, m_LayerMixer);
    m_LayerMixer = PlayableHandle();
    // Runs over the old count, so the count may be zeroed only after this loop.
    for (uint32_t set = 0; set < m_MotionSetCount; ++set)
        m_Machines[set] = PlayableHandle();
    m_MotionSetCount = 0;
}

// The handle may outlast its playable, so a destroyed one is answered as null. The unchecked cast
// holds because Build stores only a layer mixer here.
AnimationLayerMixerPlayable* ControllerSubgraph::LayerMixer() const
{
    Playable* p = static_cast<Playable*>(m_LayerMixer.Target());
    return p != nullptr && !p->IsDestroyed() ? static_cast<AnimationLayerMixerPlayable*>(p) : nullptr;
}

// The count never exceeds kMaxMotionSets, so the index a StateMachineView passes for an unmapped
// set (64) always ends in null here.
AnimationStateMachineMixerPlayable* ControllerSubgraph::MachineMixer(uint32_t motionSet) const
{
    if (motionSet >= m_MotionSetCount)
        return nullptr;
    Playable* p = static_cast<Playable*>(m_Machines[motionSet].Target());
    return p != nullptr && !p->IsDestroyed() ? static_cast<AnimationStateMachineMixerPlayable*>(p) : nullptr;
}

AnimationMixerPlayable* ControllerSubgraph::StateMixer(uint32_t motionSet, movrel::StateSlot slot) const
{
    AnimationStateMachineMixerPlayable* machine = MachineMixer(motionSet);
    if (machine == nullptr)
        return nullptr;
    int32_t port = slot == movrel::kCurrentSlot ? 0 : 1;
    // Only the current slot moves: after an interruption its mixer waits on port 2 while the pose
    // plays on port 0. The next slot is port 1 in both wirings.
    if (machine->GetTransitionState() == 0 && slot == movrel::kCurrentSlot)
        port = 2;
    Playable* p = machine->GetInput(port);
    return dynamic_cast<AnimationMixerPlayable*>(p);
}

AnimationClipPlayable* ControllerSubgraph::ClipAt(uint32_t motionSet, movrel::StateSlot slot, uint32_t input) const
{
    AnimationMixerPlayable* mixer = StateMixer(motionSet, slot);
    // The last input is the fallback pose and not a clip. With four inputs, input 2 passes (3 < 4)
    // and input 3 is refused.
    if (mixer == nullptr || int32_t(input) + 1 >= mixer->GetInputCount())
        return nullptr;
    return dynamic_cast<AnimationClipPlayable*>(mixer->GetInput(int32_t(input)));
}

// Follows the transition state to the pose, so it works before and after an interruption has been
// rewired.
AnimationPosePlayable* ControllerSubgraph::MachinePose(uint32_t motionSet) const
{
    AnimationStateMachineMixerPlayable* machine = MachineMixer(motionSet);
    return machine != nullptr ? dynamic_cast<AnimationPosePlayable*>(machine->GetInput(machine->GetTransitionState())) : nullptr;
}

// Counts the fallback pose as well: a state of three clips answers 4.
uint32_t ControllerSubgraph::StateInputCount(uint32_t motionSet, movrel::StateSlot slot) const
{
    AnimationMixerPlayable* mixer = StateMixer(motionSet, slot);
    return mixer != nullptr ? uint32_t(mixer->GetInputCount()) : 0;
}

float ControllerSubgraph::StateInputWeight(uint32_t motionSet, movrel::StateSlot slot, uint32_t input) const
{
    AnimationMixerPlayable* mixer = StateMixer(motionSet, slot);
    // A negative weight reads as 0, so sums over the inputs cannot be pulled down by it.
    return mixer != nullptr ? std::max(mixer->GetInputWeight(int32_t(input)), 0.0f) : 0.0f;
}

// Goes to the mixer and not through ClipAt, so it can weight the fallback pose's input too.
void ControllerSubgraph::SetStateInputWeight(uint32_t motionSet, movrel::StateSlot slot, uint32_t input, float weight)
{
    if (AnimationMixerPlayable* mixer = StateMixer(motionSet, slot))
        mixer->SetInputWeight(int32_t(input), weight);
}

// The pointer must be an AnimationClipObject, as the cast does not check it.
void ControllerSubgraph::BindClip(uint32_t motionSet, movrel::StateSlot slot, uint32_t input, const void* clip)
{
    if (AnimationClipPlayable* playable = ClipAt(motionSet, slot, input))
        playable->SetClip(static_cast<const AnimationClipObject*>(clip));
}

// False both for a missing playable and for one that has no clip bound.
bool ControllerSubgraph::HoldsAnimationClip(uint32_t motionSet, movrel::StateSlot slot, uint32_t input) const
{
    AnimationClipPlayable* playable = ClipAt(motionSet, slot, input);
    return playable != nullptr && playable->GetClip() != nullptr;
}

double ControllerSubgraph::ClipLength(uint32_t motionSet, movrel::StateSlot slot, uint32_t input) const
{
    AnimationClipPlayable* playable = ClipAt(motionSet, slot, input);
    return playable != nullptr ? playable->GetClipLength() : 0.0;
}

// The pending messages are kept as the clip playable's event mode; the setter below replaces the
// whole mask.
int32_t ControllerSubgraph::PendingMessages(uint32_t motionSet, movrel::StateSlot slot, uint32_t input) const
{
    AnimationClipPlayable* playable = ClipAt(motionSet, slot, input);
    return playable != nullptr ? playable->GetEventMode() : kClipEventModeNone;
}

void ControllerSubgraph::SetPendingMessages(uint32_t motionSet, movrel::StateSlot slot, uint32_t input, int32_t mask)
{
    if (AnimationClipPlayable* playable = ClipAt(motionSet, slot, input))
        playable->SetEventMode(mask);
}

void ControllerSubgraph::PrepareClip(uint32_t motionSet, movrel::StateSlot slot, uint32_t input, const movrel::ClipPlayableFrame& frame)
{
    if (AnimationClipPlayable* playable = ClipAt(motionSet, slot, input))
        playable->Prepare(frame);
}

void ControllerSubgraph::SetClipLeaf(uint32_t motionSet, movrel::StateSlot slot, uint32_t input, const movrel::ClipPlayableLeaf& leaf)
{
    if (AnimationClipPlayable* playable = ClipAt(motionSet, slot, input))
        playable->SetLeaf(leaf);
}

void ControllerSubgraph::CaptureFallbackPose(uint32_t motionSet, movrel::StateSlot slot)
{
    AnimationMixerPlayable* mixer = StateMixer(motionSet, slot);
    // Without inputs the index of the last one would be -1.
    if (mixer == nullptr || mixer->GetInputCount() == 0)
        return;
    if (auto* pose = dynamic_cast<AnimationPosePlayable*>(mixer->GetInput(mixer->GetInputCount() - 1)))
        pose->RequestCapture();
}

// A missing machine also answers 0, the value of the interrupted wiring; RewireAfterTransition
// returns at once for such a machine.
int32_t ControllerSubgraph::MachineTransitionState(uint32_t motionSet) const
{
    AnimationStateMachineMixerPlayable* machine = MachineMixer(motionSet);
    return machine != nullptr ? machine->GetTransitionState() : 0;
}

void ControllerSubgraph::SetMachineInputWeight(uint32_t motionSet, uint32_t input, float weight)
{
    if (AnimationStateMachineMixerPlayable* machine = MachineMixer(motionSet))
        machine->SetInputWeight(int32_t(input), weight);
}

void ControllerSubgraph::RewireForInterruption(uint32_t motionSet, uint8_t footIK)
{
    AnimationStateMachineMixerPlayable* machine = MachineMixer(motionSet);
    // State 0 means the pose is already on input 0, so a second call changes nothing.
    if (machine == nullptr || machine->GetTransitionState() == 0)
        return;
    const int32_t state = machine->GetTransitionState();
    AnimationPosePlayable* pose = dynamic_cast<AnimationPosePlayable*>(machine->GetInput(state));
    Playable* current = machine->GetInput(0);
    // Inputs and weight are read before the disconnects below empty the ports.
    const float currentWeight = machine->GetInputWeight(0);
    if (pose != nullptr)
        pose->SetFootIK(footIK != 0);
    PlayableGraph::Disconnect(machine, 0);
    PlayableGraph::Disconnect(machine, state);
    // The pose takes over the current state's place and weight. With A at 0.4, B at 0.6 and the
    // pose on input 2, the result is pose 0.4, B 0.6, and A parked on input 2 at weight 0.
    Wire(pose, machine, 0, currentWeight);
    Wire(current, machine, 2, 0.0f);
    machine->SetTransitionState(0);
}

void ControllerSubgraph::CaptureInterruptedPose(uint32_t motionSet)
{
    if (AnimationPosePlayable* pose = MachinePose(motionSet))
        pose->RequestCapture();
}

void ControllerSubgraph::RewireAfterTransition(uint32_t motionSet)
{
    AnimationStateMachineMixerPlayable* machine = MachineMixer(motionSet);
    if (machine == nullptr)
        return;
    // All three are taken before any port is freed, as both branches move them around.
    Playable* in0 = machine->GetInput(0);
    Playable* in1 = machine->GetInput(1);
    Playable* in2 = machine->GetInput(2);
    if (machine->GetTransitionState() != 0)
    {
        PlayableGraph::Disconnect(machine, 0);
        PlayableGraph::Disconnect(machine, 1);
        // A plain transition swaps the state mixers: A, B, pose becomes B, A, pose. The former
        // mixer stays connected as the next slot, ready for reuse.
        Wire(in1, machine, 0, 1.0f);
        Wire(in0, machine, 1, 0.0f);
        // The finished state's clips stop playing: weight 0 and no clip, the fallback pose kept.
        if (auto* former = dynamic_cast<AnimationMixerPlayable*>(in0))
            for (int32_t k = 0; k + 1 < former->GetInputCount(); ++k)
            {
                former->SetInputWeight(k, 0.0f);
                if (auto* clip = dynamic_cast<AnimationClipPlayable*>(former->GetInput(k)))
                    clip->SetClip(nullptr);
            }
    }
    else
    {
        // After an interruption the ports hold pose, B, A. They rotate to B, A, pose, which is the
        // normal order, so the state returns to 2.
        PlayableGraph::Disconnect(machine, 0);
        PlayableGraph::Disconnect(machine, 1);
        PlayableGraph::Disconnect(machine, 2);
        Wire(in1, machine, 0, 1.0f);
        Wire(in2, machine, 1, 0.0f);
        Wire(in0, machine, 2, 0.0f);
        machine->SetTransitionState(2);
        if (auto* pose = dynamic_cast<AnimationPosePlayable*>(in0))
            pose->SetFootIK(false);
    }
    // The plain swap does not rewire input 2, so its weight is cleared here; both branches end at
    // 1, 0, 0.
    machine->SetInputWeight(1, 0.0f);
    machine->SetInputWeight(2, 0.0f);
}

StateMachineView::StateMachineView(ControllerSubgraph& subgraph, const int32_t* layerOfMotionSet, uint32_t motionSets)
    : m_Graph(&subgraph), m_MotionSets(std::min(motionSets, uint32_t(ControllerSubgraph::kMaxMotionSets)))
{
    // The map is copied, so the caller's array may go away, but the subgraph is held by pointer
    // and must outlive the view. Sets from 64 on are cut off.
    for (uint32_t set = 0; set < m_MotionSets; ++set)
        m_Layers[set] = layerOfMotionSet[set];
}
