// The controller playable's transition and parameter queries.
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"

#include "Runtime/Animation/Records/StateMachineEvaluation.h"

using namespace movrel;

// Writes out only when it returns true. For a bad layer, a missing machine or a layer at rest, the
// caller's record keeps what it held.
bool AnimatorControllerPlayable::GetTransitionInfo(int32_t layer, AnimatorTransitionInfo& out) const
{
    if (!IsLayerIndexValid(layer))
        return false;
    const LayerConstant& target = *m_Constant->m_LayerArray[size_t(layer)].record;
    if (target.stateMachineIndex >= m_Constant->m_StateMachineArray.size())
        return false;
    // One index picks both the machine's constant and its memory, so the two arrays must list the
    // machines in the same order.
    const StateGraphConstant& machine = *m_Constant->m_StateMachineArray[target.stateMachineIndex].record;
    const StateMachineMemory& memory = *m_Memory->m_StateMachineMemory[target.stateMachineIndex].record;
    if (memory.m_InTransition == 0)
        return false;
    AnimatorTransitionInfo info;
    if (const TransitionRuleConstant* transition = GetActiveTransition(machine, memory))
    {
        info.fullPathHash = int32_t(transition->m_TransitionFullNameID);
        info.userNameHash = int32_t(transition->m_TransitionUserID);
        info.nameHash = int32_t(transition->m_TransitionNameID);
        info.anyState = IsAnyStateTransition(memory) ? 1 : 0;
        info.transitionType = int32_t(memory.m_TransitionType);
    }
    else
    {
        // A transition a state change asked for has no record: no names, counted as leaving the any-state.
        info.anyState = 1;
    }
    // Read for both kinds of transition, since the time lives in the machine's memory and needs no
    // transition record.
    info.normalizedTime = memory.m_TransitionTime;
    // Filled as a fresh local first, so values from an earlier call cannot linger in fields this
    // transition leaves at 0.
    out = info;
    return true;
}

// The list is cleared before the checks, so an uninitialised controller gives an empty list and
// not the previous one.
void AnimatorControllerPlayable::GetParameters(std::vector<ControllerParameter>& out) const
{
    out.clear();
    if (!IsInitialised())
        return;
    const ValueArrayConstant* values = m_Constant->m_Values.Get();
    const ValueArray* defaults = m_Constant->m_DefaultValues.Get();
    if (values == nullptr)
        return;
    out.reserve(values->values.size());
    for (const ValueConstant& element : values->values)
    {
        ControllerParameter parameter;
        parameter.name = ResolveHash(element.id);
        parameter.type = int32_t(element.type);
        // Each type's default sits in its own array at the element's index; a constant without one leaves 0.
        if (defaults != nullptr)
        {
            // The index counts within the type's own array, not over the whole parameter list: a
            // bool with index 2 reads bools[2], wherever it stands in the list. A type with no
            // branch here, such as a trigger, keeps its defaults at 0.
            if (element.type == kFloatType && element.index < defaults->floats.size())
                parameter.defaultFloat = defaults->floats[element.index];
            else if (element.type == kIntType && element.index < defaults->ints.size())
                parameter.defaultInt = defaults->ints[element.index];
            else if (element.type == kBoolType && element.index < defaults->bools.size())
                parameter.defaultBool = defaults->bools[element.index] != 0 ? 1 : 0;
        }
        out.push_back(std::move(parameter));
    }
}
