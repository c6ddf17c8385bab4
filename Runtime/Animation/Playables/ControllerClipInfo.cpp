// The controller playable's clip queries: which clips a layer's current or next state plays and how much of each,
// read from the state mixers of the layer's machine mixer as the state machine left them this frame.
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"

using namespace movrel;

namespace
{
const AnimationClipObject* ClipOn(const Playable* input)
{
    const AnimationClipPlayable* playable = dynamic_cast<const AnimationClipPlayable*>(input);
    return playable != nullptr ? playable->GetClip() : nullptr;
}

// Counted and listed alike: a weighted input whose clip playable holds no clip plays nothing a script could name.
bool HoldsClip(const Playable* input)
{
    return ClipOn(input) != nullptr;
}
} // namespace

AnimationMixerPlayable* AnimatorControllerPlayable::ClipQueryMixer(int32_t layer, bool current, float& stateWeight) const
{
    const LayerConstant& target = *m_Constant->m_LayerArray[size_t(layer)].record;
    const StateMachineOutput* output = GetStateMachineOutput(target.stateMachineIndex);
    AnimationStateMachineMixerPlayable* machine = m_Subgraph.MachineMixer(uint32_t(layer));
    if (machine == nullptr)
        return nullptr;
    const float g = machine->GetInputWeight(0);
    const bool onInput0 = current && (output == nullptr || output->transitionEnded == 0);
    stateWeight = onInput0 ? g : 1.0f - g;
    return dynamic_cast<AnimationMixerPlayable*>(machine->GetInput(onInput0 ? 0 : 1));
}

bool AnimatorControllerPlayable::GetClipInfos(int32_t layer, bool current, dynamic_array<AnimationEventClipInfo>& out) const
{
    if (!IsLayerIndexValid(layer))
        return false;
    const LayerConstant& target = *m_Constant->m_LayerArray[size_t(layer)].record;
    if (current && target.stateMachineIndex < m_Constant->m_StateMachineArray.size() &&
        m_Memory->m_StateMachineMemory[target.stateMachineIndex].record->m_InInterruptedTransition != 0)
        return false;
    out.clear();
    float stateWeight = 0.0f;
    AnimationMixerPlayable* mixer = ClipQueryMixer(layer, current, stateWeight);
    if (mixer == nullptr)
        return true;
    // The last input is the state's fallback pose, never a clip.
    for (int32_t input = 0; input + 1 < mixer->GetInputCount(); ++input)
    {
        const float weight = mixer->GetInputWeight(input);
        if (weight != 0.0f && HoldsClip(mixer->GetInput(input)))
            out.push_back(AnimationEventClipInfo{ClipOn(mixer->GetInput(input))->GetClipInstanceID(), stateWeight * weight});
    }
    return true;
}

int32_t AnimatorControllerPlayable::GetClipInfoCount(int32_t layer, bool current) const
{
    if (!IsLayerIndexValid(layer))
        return 0;
    AnimationStateMachineMixerPlayable* machine = m_Subgraph.MachineMixer(uint32_t(layer));
    if (machine == nullptr || machine->GetTransitionState() == 0)
        return 0;
    float stateWeight = 0.0f;
    AnimationMixerPlayable* mixer = ClipQueryMixer(layer, current, stateWeight);
    int32_t count = 0;
    for (int32_t input = 0; mixer != nullptr && input + 1 < mixer->GetInputCount(); ++input)
        if (mixer->GetInputWeight(input) != 0.0f && HoldsClip(mixer->GetInput(input)))
            ++count;
    return count;
}
