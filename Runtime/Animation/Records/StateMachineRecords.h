// The compiled records of a controller's state machines (states, transitions, conditions, junctions), the state
// machine memory kept between frames with its stored form, and the per-call input, output and workspace of the
// state machine evaluation.
#pragma once

#include "Runtime/Animation/Records/BlendTreeEvaluation.h"

#include <cstdint>
#include <initializer_list>

namespace movrel
{
// Defines the read-only records of a state machine and the memory that changes as it runs. A graph
// owns lists of states, any-state transitions and junctions; states and junctions lead to
// transitions, and these to conditions. States and junctions refer to one another by index, not by
// pointer, so reordering a list changes what stored numbers mean. Each Transfer template hands the
// fields over in declaration order to whichever transfer type it is given, and that sequence is
// the stored form. Adding, moving or retyping a field therefore has to be done in the struct and
// in its Transfer together.
struct TransitionTestConstant
{
    uint32_t m_Mode = 0;
    uint32_t m_ParameterID = 0;
    float m_Threshold = 0.0f;

    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferValue(m_Mode);
        transfer.TransferValue(m_ParameterID);
        transfer.TransferValue(m_Threshold);
    }
};
using ConditionList = OffsetArray<RecordPointer<TransitionTestConstant>>;

// Destinations from this value on name junction (value - kJunctionBase).
constexpr uint32_t kJunctionBase = 30000;

struct TransitionRuleConstant
{
    ConditionList m_Conditions;
    // Numbers below 30000 are left for state indices and the rest name junctions: 5 is state 5,
    // 30005 is junction 5. A state at index 30000 or beyond could not be addressed.
    uint32_t m_Destination = 0;
    uint32_t m_TransitionFullNameID = 0;
    uint32_t m_TransitionNameID = 0;
    uint32_t m_TransitionUserID = 0;
    float m_Duration = 0.0f;
    float m_Offset = 0.0f;
    float m_ExitPoint = 0.0f;
    // A flag of its own lets an exit point of 0 be told apart from having none.
    uint8_t m_UseExitPoint = 0;
    uint8_t m_DurationIsFixed = 0;
    // Two single bytes come before this 4-byte field, so the struct has two bytes of padding here.
    // Transfer goes field by field and doesn't name that gap.
    int32_t m_InterruptSource = 0;
    uint8_t m_InterruptOrdered = 0;
    uint8_t m_SelfAllowed = 0;

    template <class T>
    void Transfer(T& transfer)
    {
        TransferCountedArray(transfer, m_Conditions, 8);
        // The list holds pointers, not values, so that a transfer that reads can fill the fields
        // themselves. The order in the braces is the stored order.
        for (uint32_t* v : {&m_Destination, &m_TransitionFullNameID, &m_TransitionNameID, &m_TransitionUserID})
            transfer.TransferValue(*v);
        transfer.TransferValue(m_Duration);
        transfer.TransferValue(m_Offset);
        transfer.TransferValue(m_ExitPoint);
        transfer.TransferValue(m_UseExitPoint);
        transfer.TransferValue(m_DurationIsFixed);
        transfer.TransferValue(m_InterruptSource);
        transfer.TransferValue(m_InterruptOrdered);
        transfer.TransferValue(m_SelfAllowed);
    }
};
using TransitionList = OffsetArray<RecordPointer<TransitionRuleConstant>>;

struct JunctionTransitionConstant
{
    // Comes before the conditions, the reverse of TransitionRuleConstant, so the two layouts can't
    // stand in for each other. It uses the same numbering, so a junction can lead on to another
    // junction.
    uint32_t m_Destination = 0;
    ConditionList m_Conditions;

    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferValue(m_Destination);
        TransferCountedArray(transfer, m_Conditions, 8);
    }
};

struct JunctionConstant
{
    OffsetArray<RecordPointer<JunctionTransitionConstant>> m_Transitions;
    // Identifies the junction in the sender's sub-machine messages; m_IsEntry tells an entry from
    // an exit.
    uint32_t m_JunctionFullNameID = 0;
    uint8_t m_IsEntry = 0;

    template <class T>
    void Transfer(T& transfer)
    {
        TransferCountedArray(transfer, m_Transitions, 8);
        transfer.TransferValue(m_JunctionFullNameID);
        transfer.TransferValue(m_IsEntry);
    }
};

struct StateConstant
{
    TransitionList m_Transitions;
    // Indexed by motion set, each entry giving a position in m_BlendTrees or -1 for no tree.
    // MachineBuilder turns clips 4, kNoClip, 7 into indices 0, -1, 1 with just two trees, so
    // indexing m_BlendTrees by motion set directly would give set 1 the tree of set 2.
    OffsetArray<int32_t> m_MotionSetBlendTreeIndices;
    OffsetArray<RecordPointer<BlendTreeConstant>> m_BlendTrees;
    uint32_t m_LocalNameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullNameID = 0;
    uint32_t m_TagNameID = 0;
    // MachineBuilder fills this one from its source, with 0 when none is given, and leaves the
    // mirror and cycle offset parameter ids at 0.
    uint32_t m_SpeedParameterID = 0;
    uint32_t m_MirrorParameterID = 0;
    uint32_t m_CycleOffsetParameterID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    uint8_t m_FootIKFlag = 0;
    uint8_t m_ResetUnanimated = 0;
    uint8_t m_InfoFlag = 0;
    uint8_t m_Mirror = 0;

    template <class T>
    void Transfer(T& transfer)
    {
        TransferCountedArray(transfer, m_Transitions, 8);
        // Passes 4 where the lists of record pointers pass 8, as the elements here are 4-byte
        // integers.
        TransferCountedArray(transfer, m_MotionSetBlendTreeIndices, 4);
        TransferCountedArray(transfer, m_BlendTrees, 8);
        for (uint32_t* v : {&m_LocalNameID, &m_PathID, &m_FullNameID, &m_TagNameID, &m_SpeedParameterID,
                            &m_MirrorParameterID, &m_CycleOffsetParameterID})
            transfer.TransferValue(*v);
        transfer.TransferValue(m_Speed);
        transfer.TransferValue(m_CycleOffset);
        for (uint8_t* v : {&m_FootIKFlag, &m_ResetUnanimated, &m_InfoFlag, &m_Mirror})
            transfer.TransferValue(*v);
    }
};

struct StateGraphConstant
{
    OffsetArray<RecordPointer<StateConstant>> m_States;
    TransitionList m_AnyStateTransitions;
    OffsetArray<RecordPointer<JunctionConstant>> m_Junctions;
    uint32_t m_DefaultStateIndex = 0;
    uint32_t m_MotionSetCount = 0;

    template <class T>
    void Transfer(T& transfer)
    {
        TransferCountedArray(transfer, m_States, 8);
        TransferCountedArray(transfer, m_AnyStateTransitions, 8);
        TransferCountedArray(transfer, m_Junctions, 8);
        transfer.TransferValue(m_DefaultStateIndex);
        transfer.TransferValue(m_MotionSetCount);
    }
};

struct StateMachineMemory
{
    // Length of the weight array below, whose OffsetPtr carries no count of its own; the two must
    // change together.
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    uint32_t m_CurrentStateIndex = 0;
    // Unsigned and 0 at rest, which is also the index of a real state. A 0 here therefore doesn't
    // mean "no next state"; whether a transition runs has to be read from the flags.
    uint32_t m_NextStateIndex = 0;
    uint32_t m_ExitStateIndex = 0;
    uint32_t m_InterruptedStateIndex = 0;
    // Counts within one transition list, so index 2 alone doesn't identify a rule: the list it
    // belongs to must be known too. -1 stands for none because 0 is a valid position.
    int32_t m_TransitionIndex = -1;
    int32_t m_TransitionSourceStateIndex = -1;
    uint32_t m_TransitionType = 1;
    float m_CurrentStatePreviousTime = 0.0f;
    float m_NextStatePreviousTime = 0.0f;
    float m_InterruptedStatePreviousTime = 0.0f;
    float m_ExitStatePreviousTime = 0.0f;
    float m_CurrentStateDuration = 0.0f;
    float m_NextStateDuration = 0.0f;
    // The next state alone has a base duration, so code copying one state's set of fields to
    // another finds no partner for this one.
    float m_NextStateBaseDuration = 0.0f;
    float m_ExitStateDuration = 0.0f;
    float m_InterruptedStateDuration = 0.0f;
    float m_CurrentStateSpeedModifier = 0.0f;
    float m_NextStateSpeedModifier = 0.0f;
    float m_ExitStateSpeedModifier = 0.0f;
    float m_InterruptedStateSpeedModifier = 0.0f;
    float m_TransitionStartTime = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    uint8_t m_InInterruptedTransition = 0;
    uint8_t m_InTransition = 0;
    uint8_t m_InDynamicTransition = 0;
    uint8_t m_ActiveGotoState = 0;
    uint8_t m_FixedTransition = 0;
    uint8_t m_CleanAfterTransition = 0;
    uint8_t m_ResetPlayableGraph = 0;

    template <class T>
    void Transfer(T& transfer)
    {
        transfer.TransferValue(m_MotionSetCount);
        // The count takes 4 bytes and the pointer after it starts at offset 8, so the stream has
        // to skip the same 4 bytes. The count goes first because the array transfer below needs
        // it.
        transfer.AlignTo(8);
        transfer.TransferArray(m_MotionSetCount, m_MotionSetAutoWeightArray, 4);
        for (uint32_t* v : {&m_CurrentStateIndex, &m_NextStateIndex, &m_ExitStateIndex, &m_InterruptedStateIndex})
            transfer.TransferValue(*v);
        transfer.TransferValue(m_TransitionIndex);
        transfer.TransferValue(m_TransitionSourceStateIndex);
        transfer.TransferValue(m_TransitionType);
        // Previous times run current, next, interrupted, exit, but durations and speed modifiers
        // put exit before interrupted. All are floats, so a swapped pair would compile and quietly
        // exchange stored values.
        for (float* v : {&m_CurrentStatePreviousTime, &m_NextStatePreviousTime, &m_InterruptedStatePreviousTime,
                         &m_ExitStatePreviousTime, &m_CurrentStateDuration, &m_NextStateDuration,
                         &m_NextStateBaseDuration, &m_ExitStateDuration, &m_InterruptedStateDuration,
                         &m_CurrentStateSpeedModifier, &m_NextStateSpeedModifier, &m_ExitStateSpeedModifier,
                         &m_InterruptedStateSpeedModifier, &m_TransitionStartTime, &m_TransitionTime,
                         &m_TransitionDuration, &m_TransitionOffset})
            transfer.TransferValue(*v);
        for (uint8_t* v : {&m_InInterruptedTransition, &m_InTransition, &m_InDynamicTransition, &m_ActiveGotoState,
                           &m_FixedTransition, &m_CleanAfterTransition, &m_ResetPlayableGraph})
            transfer.TransferValue(*v);
    }
};
// Adds up as 8 for the count and its gap, 8 for the pointer, 28 for seven integers, 68 for
// seventeen floats and 7 flag bytes: 119, padded to 120. One more uint8_t would fill that last
// byte and pass this check, though the stored form would have changed.
static_assert(sizeof(StateMachineMemory) == 120);

// Checks a stored or restored memory against its machine: every state index inside the machine (a bad one becomes
// state 0), the transition indices inside their lists (-1 otherwise, which also ends the transition).
void RepairStateMachineMemory(const StateGraphConstant& graph, StateMachineMemory& memory);

// Whether the machine's records can be walked: states, transitions, conditions and junctions all there, and the
// blend trees sound.
bool StateGraphIsSound(const StateGraphConstant& graph);
} // namespace movrel
