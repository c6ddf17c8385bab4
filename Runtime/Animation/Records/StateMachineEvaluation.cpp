/*
 * Advances an animation state machine by one step, turning parameter values and a time delta into
 * clip weights, clip times and transition progress. EvaluateStateMachine is the per-step entry: it
 * runs the current state through EvaluateState, looks for a requested jump or a firing transition,
 * then runs the next state and sets the mix of the two. What must last between steps lives in
 * StateMachineMemory, the playables are reached through output.graph, and scratch space comes from
 * the workspace. StartStateMachine gives a new machine its first pose without testing transitions.
 * The evaluation dereferences records without testing them for null, so a graph has to pass
 * StateGraphIsSound beforehand, and a memory that may not fit its graph goes through
 * RepairStateMachineMemory.
 */
#include "Runtime/Animation/Records/StateMachineEvaluation.h"

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace movrel
{
namespace
{
// The duration of a state whose speed is zero. Dividing seconds by it gives 0, so such a state
// gains no normalised time, but multiplying a zero by it gives NaN, which is why the products
// below test for infinity first.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Where a parameter's value is stored: the type picks one of the arrays of ValueArray and the
// index is the place inside that array, not the place in the parameter list. Triggers share the
// bool array.
struct Parameter
{
    uint32_t type = 0;
    uint32_t index = 0;
};

// Leaves `found` untouched when the id is unknown. The index comes straight from the constant, so
// callers compare it with the size of the value array before reading.
bool FindParameter(const ValueArrayConstant* parameters, uint32_t id, Parameter& found)
{
    const int32_t i = FindValueIndex(parameters, id);
    if (i < 0)
        return false;
    found.type = parameters->values[i].type;
    found.index = parameters->values[i].index;
    return true;
}

// Writes `value` only on success, so a caller can load its default first and ignore the result, as
// EvaluateStateBlendTrees does with the cycle offset. Id 0 means that no parameter is attached.
bool FloatValue(const ValueArrayConstant* parameters, const ValueArray& values, uint32_t id, float& value)
{
    Parameter p;
    if (id == 0 || !FindParameter(parameters, id, p) || p.index >= values.floats.size())
        return false;
    value = values.floats[p.index];
    return true;
}

// Needs a graph with at least one state, since the substitute is state 0 itself; the two entry
// points return early for an empty graph.
const StateConstant& StateAt(const StateGraphConstant& graph, uint32_t index)
{
    // Indices are checked when a memory is made or restored; a state past the end reads as state 0.
    return *graph.m_States[index < graph.m_States.size() ? index : 0].record;
}

// The state indices of a slot.
struct Slot
{
    // Each pointer leads into the memory or the output, so a write through the slot is the state
    // update itself and lasts into the next step. It lets EvaluateState use one body for both the
    // current and the next state.
    uint32_t* index;
    float* previousTime;
    float* duration;
    float* speedModifier;
    int32_t* messages;
    StateSlot mixer;
};

Slot SlotOf(StateMachineMemory& m, StateMachineOutput& output, bool isCurrent)
{
    if (isCurrent)
        return {&m.m_CurrentStateIndex, &m.m_CurrentStatePreviousTime, &m.m_CurrentStateDuration,
                &m.m_CurrentStateSpeedModifier, &output.currentMessages, kCurrentSlot};
    return {&m.m_NextStateIndex, &m.m_NextStatePreviousTime, &m.m_NextStateDuration, &m.m_NextStateSpeedModifier,
            &output.nextMessages, kNextSlot};
}

// Messages run behaviours, and these may stop the sender in the middle of a step. The evaluation
// therefore asks again after every point where a message may have been sent, and gives up the step
// if so. Without a sender the answer is false.
bool SenderStopped(const StateMachineInput& input) { return input.sender != nullptr && input.sender->Stopped(); }

// Only marks the triggers; the values stay as they are, so later conditions in the same step still
// see them set. Just mode 1 (is set) consumes a trigger: a condition that wants it unset leaves it
// alone. The mask is indexed like the bool values and is optional.
void MarkConsumedTriggers(const ConditionList& conditions, const ValueArrayConstant* parameters,
                          StateMachineWorkspace& workspace)
{
    if (workspace.triggerResetMask == nullptr)
        return;
    for (const RecordPointer<TransitionTestConstant>& entry : conditions)
    {
        const TransitionTestConstant& c = *entry.record;
        Parameter p;
        if (c.m_Mode == 1 && FindParameter(parameters, c.m_ParameterID, p) && p.type == kTriggerType)
            workspace.triggerResetMask[p.index] = 1;
    }
}

// An empty list passes. Junction transitions rely on this for their unconditional way out, while
// EvaluateTransition has its own rule for a transition without conditions.
bool ConditionsPass(const ConditionList& conditions, const ValueArrayConstant* parameters, const ValueArray& values)
{
    for (const RecordPointer<TransitionTestConstant>& entry : conditions)
        if (!EvaluateCondition(*entry.record, parameters, values))
            return false;
    return true;
}

// Tells whether a slot contributes anything to a motion set; the callers compare the result with
// zero. The count includes the last input, the fallback pose, so a slot that shows only that pose
// still counts.
uint32_t CountWeightedStateInputs(const StateMachineOutput& output, const StateMachineMemory& memory,
                                  uint32_t motionSet, bool isCurrent)
{
    // During an interrupted transition the captured pose takes the place of the current state, so
    // the state inputs say nothing and the slot counts as filled.
    if (isCurrent && memory.m_InInterruptedTransition)
        return 1;
    const StateSlot slot = isCurrent ? kCurrentSlot : kNextSlot;
    const uint32_t n = output.graph->StateInputCount(motionSet, slot);
    uint32_t weighted = 0;
    for (uint32_t i = 0; i < n; ++i)
        if (output.graph->StateInputWeight(motionSet, slot, i) != 0.0f)
            ++weighted;
    return weighted;
}

// Sets the pending messages of the clips that are heard at the moment, those with a weight above
// zero. It has to run after the weights of the step are known when it is meant for a state that
// has just been entered.
void MarkStateClips(int32_t mask, const StateMachineMemory& memory, StateMachineOutput& output, bool isCurrent)
{
    const StateSlot slot = isCurrent ? kCurrentSlot : kNextSlot;
    for (uint32_t set = 0; set < memory.m_MotionSetCount; ++set)
    {
        if (output.graph->MachineTransitionState(set) == 0)
            continue;
        const uint32_t n = output.graph->StateInputCount(set, slot);
        for (uint32_t i = 0; i < n; ++i)
            if (output.graph->StateInputWeight(set, slot, i) > 0.0f)
                output.graph->SetPendingMessages(set, slot, i, mask);
    }
}

// Runs at the start of the step after a transition ended. The memory already names the former next
// state as current, while the graph still has it in the next slot, so the rewiring must come
// before anything reads or writes the current slot.
void CleanAfterTransition(StateMachineOutput& output, StateMachineMemory& memory)
{
    for (uint32_t set = 0; set < memory.m_MotionSetCount; ++set)
        output.graph->RewireAfterTransition(set);
    memory.m_CleanAfterTransition = 0;
    memory.m_InInterruptedTransition = 0;
}

// Hands the clips of a state's blend trees to the slot's inputs, numbered in the order in which
// clip nodes occur in the tree. The last input is kept out because it holds the fallback pose:
// with 4 inputs, at most 3 clips are bound.
void BindStateClips(const StateGraphConstant& graph, const StateMachineInput& input, StateMachineOutput& output,
                    const StateMachineMemory& memory, bool isCurrent)
{
    const StateSlot slot = isCurrent ? kCurrentSlot : kNextSlot;
    const StateConstant& state = StateAt(graph, isCurrent ? memory.m_CurrentStateIndex : memory.m_NextStateIndex);
    for (uint32_t set = 0; set < memory.m_MotionSetCount; ++set)
    {
        const BlendTreeConstant* tree = GetStateBlendTree(state, set);
        if (tree == nullptr)
            continue;
        const uint32_t inputs = output.graph->StateInputCount(set, slot);
        const uint32_t clipInputs = inputs > 0 ? inputs - 1 : 0;
        uint32_t next = 0;
        for (const RecordPointer<BlendTreeNodeConstant>& node : tree->nodes)
        {
            const uint32_t clip = node.record->clipIndex;
            if (clip == kNoClip || next >= clipInputs)
                continue;
            // A clip index past the table, or a missing table, binds null but still uses up its
            // input, so the clips after it keep their numbers.
            const void* object =
                clip < input.clipTable.count && input.clipTable.entries ? input.clipTable.entries[clip].clip : nullptr;
            output.graph->BindClip(set, slot, next++, object);
        }
        // A slot is reused by states with fewer clips, so the inputs left over are emptied;
        // otherwise clips of the previous state would stay bound there.
        for (; next < clipInputs; ++next)
            output.graph->BindClip(set, slot, next, nullptr);
    }
}

// Algorithm 3: the leaves' weights and settings, and the state's normalised duration.
float EvaluateStateBlendTrees(const StateGraphConstant& graph, const StateConstant& state,
                              const StateMachineInput& input, StateMachineOutput& output,
                              const StateMachineMemory& memory, StateMachineWorkspace& workspace, bool isCurrent)
{
    (void)graph;
    const ValueArrayConstant* parameters = workspace.parameterConstant;
    const ValueArray& values = *input.values;
    bool mirror = state.m_Mirror != 0;
    Parameter p;
    // A valid bool parameter replaces the state's own mirror flag; an unknown or out-of-range one
    // leaves the flag in force.
    if (state.m_MirrorParameterID != 0 && FindParameter(parameters, state.m_MirrorParameterID, p) &&
        p.index < values.bools.size())
        mirror = values.bools[p.index] != 0;
    float cycle = state.m_CycleOffset;
    FloatValue(parameters, values, state.m_CycleOffsetParameterID, cycle);
    const float c = std::clamp(cycle, 0.0f, 1.0f);
    // A mirrored state plays half a cycle later. The half is added after the clamp, so the sum
    // handed to a clip can exceed 1: an offset of 0.8 becomes 1.3.
    const float half = mirror ? 0.5f : 0.0f;
    const StateSlot slot = isCurrent ? kCurrentSlot : kNextSlot;
    const uint32_t sets = std::min<uint32_t>(static_cast<uint32_t>(state.m_MotionSetBlendTreeIndices.size()),
                                             memory.m_MotionSetCount);
    // The duration mix covers the first 64 motion sets. Later sets still have their trees
    // evaluated and their weights set, but don't influence the duration.
    float durations[64];
    bool hasTree[64];
    const uint32_t counted = std::min<uint32_t>(sets, 64);
    for (uint32_t set = 0; set < sets; ++set)
    {
        const uint32_t inputs = output.graph->StateInputCount(set, slot);
        // Starts from zero because the loop over the leaves writes only the inputs that have a
        // leaf this time; the others would keep the weight of the previous step.
        for (uint32_t i = 0; i < inputs; ++i)
            output.graph->SetStateInputWeight(set, slot, i, 0.0f);
        const BlendTreeConstant* tree = GetStateBlendTree(state, set);
        if (set < 64)
            hasTree[set] = tree != nullptr && workspace.motionSets != nullptr && set < workspace.motionSets->count;
        if (tree == nullptr || workspace.motionSets == nullptr || set >= workspace.motionSets->count)
            continue;
        BlendTreeInput& treeInput = *workspace.motionSets->inputs[set];
        BlendTreeOutput& treeOutput = *workspace.motionSets->outputs[set];
        treeInput.parameterConstant = parameters;
        treeInput.parameterValues = input.values;
        EvaluateBlendTree(*tree, treeInput, treeOutput, *workspace.motionSets->workspaces[set], input.clipTable);
        for (uint32_t k = 0; k < treeOutput.capacity; ++k)
        {
            const BlendTreeLeaf& leaf = treeOutput.leaves[k];
            // The leaves are packed at the front of the output, and the first one without a clip
            // ends them.
            if (leaf.clipIndex == kNoClip)
                break;
            if (leaf.leafNumber + 1 >= inputs)
                continue; // no clip input for it: the last input is the fallback pose
            output.graph->SetStateInputWeight(set, slot, leaf.leafNumber, leaf.weight);
            ClipPlayableLeaf settings;
            settings.eventTimeScale = state.m_Speed * leaf.speed;
            // Two mirrors cancel out: a mirrored leaf inside a mirrored state plays unmirrored.
            settings.mirror = static_cast<uint8_t>(mirror != (leaf.mirror != 0));
            settings.cycleOffset = c + leaf.cycleOffset + half;
            settings.ids.fullNameID = state.m_FullNameID;
            settings.ids.pathID = state.m_PathID;
            settings.ids.localNameID = state.m_LocalNameID;
            settings.ids.tagNameID = state.m_TagNameID;
            settings.ids.infoFlag = state.m_InfoFlag;
            output.graph->SetClipLeaf(set, slot, leaf.leafNumber, settings);
        }
        if (set < 64)
            durations[set] = treeOutput.duration;
    }
    float duration = 0.0f;
    for (uint32_t i = 0; i < counted; ++i)
    {
        if (!hasTree[i])
            continue;
        // The sets are stacked like layers, each hiding those below it by its own weight; sets
        // without a tree hide nothing. With set 0 at weight 1 and 2 s, and set 1 at weight 0.25
        // and 4 s, the result is 0.75 * 2 * 1 + 1 * 4 * 0.25 = 2.5 s.
        float v = 1.0f;
        for (uint32_t u = i + 1; u < counted; ++u)
            if (hasTree[u])
                v *= 1.0f - input.motionSetWeights[u];
        duration += v * durations[i] * input.motionSetWeights[i];
    }
    return duration;
}

// Algorithm 2.
void EvaluateState(const StateGraphConstant& graph, const StateConstant& state, const StateMachineInput& input,
                   StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace,
                   bool isCurrent, bool applyGotoOffset)
{
    const Slot slot = SlotOf(memory, output, isCurrent);
    // The tree evaluation comes first because it yields the duration and also writes the input
    // weights read further down. A duration of 0, as for a state without trees, is replaced by 1
    // to keep the divisions defined.
    float D = EvaluateStateBlendTrees(graph, state, input, output, memory, workspace, isCurrent);
    if (D == 0.0f)
        D = 1.0f;
    // Kept without the speed, so that the duration can be worked out again with a new speed while
    // an interrupted transition isn't evaluating its current state.
    if (!isCurrent)
        memory.m_NextStateBaseDuration = D;
    const float s = ComputeStateSpeed(workspace.parameterConstant, state, input, memory, isCurrent);
    *slot.duration = s == 0.0f ? kInfinity : D / std::fabs(s);
    // The step in normalised time, with its sign: a negative speed runs the state backwards, while
    // the stored duration stays positive. With D = 2, s = 0.5 and a delta of 0.1 s, the duration
    // is 4 s and the step 0.025.
    const float dn = s * input.deltaTime / D;
    GotoStateRequest* request = input.gotoRequest;
    float T;
    // A request with state id 0 sets the time of the state being evaluated instead of jumping to
    // another. TryTransitionList leaves such a request behind to place the destination at its
    // offset; the next slot is evaluated later in the same step and uses it up here.
    if (memory.m_ActiveGotoState && request != nullptr && request->stateID == 0)
    {
        // The offset is in seconds and is converted with this state's own duration. A start at 0.2
        // with 0.1 s left over in a 4 s state gives T = 0.225. The previous time is then set one
        // step back, so clips see an ordinary step and not a leap from the slot's old time.
        T = request->normalizedTime + request->timeOffset / *slot.duration;
        *slot.previousTime = T - dn;
        memory.m_ActiveGotoState = 0;
        request->timeOffset = 0.0f;
    }
    else if (applyGotoOffset && request != nullptr)
    {
        // The first evaluation of a state reached by a jump. EvaluateStateMachine has already
        // stored the requested start as the previous time, so only the seconds are added. Clearing
        // them afterwards keeps them from being added twice.
        T = memory.m_NextStatePreviousTime + request->timeOffset / *slot.duration;
        *slot.previousTime = T - dn;
        request->timeOffset = 0.0f;
    }
    else
    {
        T = *slot.previousTime + dn;
    }

    const uint32_t sets = std::min<uint32_t>(static_cast<uint32_t>(state.m_MotionSetBlendTreeIndices.size()),
                                             memory.m_MotionSetCount);
    for (uint32_t set = 0; set < sets; ++set)
    {
        const uint32_t inputs = output.graph->StateInputCount(set, slot.mixer);
        if (inputs == 0)
            continue;
        bool anyWeighted = false;
        if (GetStateBlendTree(state, set) != nullptr)
        {
            for (uint32_t i = 0; i + 1 < inputs; ++i)
            {
                const float weight = output.graph->StateInputWeight(set, slot.mixer, i);
                // Inputs of zero weight or without an animation clip get no new time, and a set in
                // which no clip has a positive weight is left to the fallback pose.
                if (weight == 0.0f || !output.graph->HoldsAnimationClip(set, slot.mixer, i))
                    continue;
                if (weight > 0.0f)
                {
                    anyWeighted = true;
                    // Fills in a message only while the clip still carries the none flag set at
                    // the start of the step, so a message chosen elsewhere isn't overwritten.
                    if (output.graph->PendingMessages(set, slot.mixer, i) & kMessageNone)
                        output.graph->SetPendingMessages(set, slot.mixer, i,
                                                         input.firstEvaluation == 1 ? kMessagesEnter : kMessagesUpdate);
                }
                const double length = output.graph->ClipLength(set, slot.mixer, i);
                ClipPlayableFrame frame;
                frame.applyFootIK = state.m_FootIKFlag;
                // Normalised time is shared by the whole state, so clips of different lengths stay
                // in phase: T = 0.5 is 0.5 s in a 1 s clip and 1 s in a 2 s clip. It isn't wrapped
                // here, and T = 2.25 passes on the completed loops too.
                frame.localTime = static_cast<double>(T) * length;
                frame.previousTime = static_cast<double>(*slot.previousTime) * length;
                frame.eventMemory = &memory;
                frame.info.normalizedTime = T;
                frame.info.duration = *slot.duration;
                frame.info.speed = state.m_Speed;
                frame.info.speedModifier = *slot.speedModifier;
                frame.eventState = input.firstEvaluation;
                frame.rootTransformSuppressed = state.m_ResetUnanimated;
                output.graph->PrepareClip(set, slot.mixer, i, frame);
            }
        }
        const uint32_t fallback = inputs - 1;
        // The fallback input carries a pose only if no clip does and the state doesn't reset what
        // it leaves unanimated. The weight is set to 0 or 1 outright, so clips and fallback are
        // never mixed.
        if (anyWeighted || state.m_ResetUnanimated)
        {
            output.graph->SetStateInputWeight(set, slot.mixer, fallback, 0.0f);
            output.fallbackUsed = 0;
        }
        else
        {
            output.graph->SetStateInputWeight(set, slot.mixer, fallback, 1.0f);
            output.graph->CaptureFallbackPose(set, slot.mixer);
            output.fallbackUsed = 1;
        }
    }
    // A message set before the evaluation wins: a transition that fires sets the enter message for
    // the next slot first, and this test keeps it.
    if (*slot.messages & kMessageNone)
        *slot.messages = input.firstEvaluation == 1 ? kMessagesEnter : kMessagesUpdate;
    *slot.previousTime = T;
    output.footIK |= state.m_FootIKFlag;
}

// Algorithm 5.
bool TryTransitionList(const StateGraphConstant& graph, const TransitionList& list, uint32_t count,
                       const TransitionTimes& times, TransitionResult& result, const StateMachineInput& input,
                       StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace,
                       int32_t sourceIndex)
{
    const uint32_t n = std::min(count, static_cast<uint32_t>(list.size()));
    for (uint32_t k = 0; k < n; ++k)
    {
        const TransitionRuleConstant& t = *list[k].record;
        EvaluateTransition(t, times, result, workspace.parameterConstant, *input.values);
        if (!result.fired)
            continue;
        // Holds back a transition to the state already playing, unless it is allowed. The test
        // compares the raw destination, so a way back through a junction isn't caught, and it
        // applies only outside a transition. The search goes on with the next entry.
        if (!t.m_SelfAllowed && !memory.m_InTransition && t.m_Destination == memory.m_CurrentStateIndex)
        {
            result.fired = 0;
            continue;
        }
        MarkConsumedTriggers(t.m_Conditions, workspace.parameterConstant, workspace);
        memory.m_InTransition = 1;
        // Set before the destination is resolved, because ResolveDestination adds a bit for each
        // kind of junction passed; assigning it afterwards would wipe them out.
        memory.m_TransitionType = 1;
        memory.m_NextStateIndex =
            ResolveDestination(graph, workspace.parameterConstant, t.m_Destination, input, memory, workspace);
        if (SenderStopped(input))
            return false;
        memory.m_TransitionIndex = static_cast<int32_t>(k);
        memory.m_TransitionSourceStateIndex = sourceIndex;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionDuration = t.m_Duration;
        memory.m_TransitionOffset = t.m_Offset;
        memory.m_TransitionStartTime = t.m_UseExitPoint ? t.m_ExitPoint : times.current;
        memory.m_ActiveGotoState = 1;
        memory.m_FixedTransition = t.m_DurationIsFixed;
        if (input.gotoRequest != nullptr)
        {
            input.gotoRequest->stateID = 0;
            input.gotoRequest->normalizedTime = t.m_Offset;
            // The part of the step beyond the exit point goes on in the destination. It is
            // converted to seconds since the two states differ in length: 0.05 past the exit of a
            // 2 s state is 0.1 s, which a 4 s destination counts as 0.025. A state at rest has an
            // infinite duration, and 0 times infinity would be NaN.
            const float duration = memory.m_CurrentStateDuration;
            input.gotoRequest->timeOffset = std::isinf(duration) ? 0.0f : result.exitOvershoot * duration;
        }
        output.nextMessages = kMessagesEnter;
        return true;
    }
    // The last transition tested may have passed its exit point and failed its conditions, so its
    // overshoot is cleared here.
    result.fired = 0;
    result.exitOvershoot = 0.0f;
    return false;
}

// The transition list of a step, its times and source.
struct ListChoice
{
    // The defaults describe the any-state list: source -1, timed by the current state. `next`
    // selects the clock of the next state instead.
    const TransitionList* list = nullptr;
    TransitionTimes times;
    int32_t source = -1;
    bool next = false;
};
} // namespace

// An unknown parameter, an unsuitable type or an unknown mode gives false, for the negative modes
// 2 and 7 as well: "not equal" to a missing parameter doesn't pass. Modes 3 and 4 take floats and
// ints, 6 and 7 ints only.
bool EvaluateCondition(const TransitionTestConstant& condition, const ValueArrayConstant* parameters,
                       const ValueArray& values)
{
    Parameter p;
    if (!FindParameter(parameters, condition.m_ParameterID, p))
        return false;
    auto number = [&](float& value) {
        if (p.type == kFloatType && p.index < values.floats.size())
            value = values.floats[p.index];
        else if (p.type == kIntType && p.index < values.ints.size())
            value = static_cast<float>(values.ints[p.index]);
        else
            return false;
        return true;
    };
    const bool isBool = (p.type == kBoolType || p.type == kTriggerType) && p.index < values.bools.size();
    float value = 0.0f;
    switch (condition.m_Mode)
    {
    case 1: return isBool && values.bools[p.index] != 0;
    case 2: return isBool && values.bools[p.index] == 0;
    case 3: return number(value) && value > condition.m_Threshold;
    case 4: return number(value) && value < condition.m_Threshold;
    case 6:
        return p.type == kIntType && p.index < values.ints.size() &&
               static_cast<float>(values.ints[p.index]) == condition.m_Threshold;
    case 7:
        return p.type == kIntType && p.index < values.ints.size() &&
               static_cast<float>(values.ints[p.index]) != condition.m_Threshold;
    default: return false;
    }
}

// Decides one transition without changing the memory. An exit point, if used, must be crossed in
// this step, and the conditions must hold as well. The overshoot is how far the time ran past the
// exit, in normalised time of the state that was timed.
void EvaluateTransition(const TransitionRuleConstant& t, const TransitionTimes& times, TransitionResult& result,
                        const ValueArrayConstant* parameters, const ValueArray& values)
{
    // A transition with neither conditions nor an exit point can't fire. With an exit point, the
    // crossing alone is enough when the condition list is empty.
    result.fired = t.m_Conditions.size() > 0 ? 1 : 0;
    result.exitOvershoot = 0.0f;
    if (t.m_UseExitPoint)
    {
        result.fired = 0;
        const float e = t.m_ExitPoint;
        const float p = times.previous;
        const float c = times.current;
        bool passed = false;
        // An exit point above 1 lies in one particular loop and is compared with the full time, so
        // it is crossed once. At 1 or below it recurs in every loop, and just the position inside
        // the loop counts.
        if (e > 1.0f)
        {
            passed = p < e && e <= c;
            result.exitOvershoot = c - e;
        }
        else
        {
            const float ip = std::trunc(p);
            const float ic = std::trunc(c);
            // Both times are measured from the loop of the previous time. For an exit at 0.75 and
            // a step from 1.7 to 1.8, 0.7 < 0.75 <= 0.8 passes with an overshoot of 0.05.
            if (p - ip < e && e <= c - ip)
            {
                passed = true;
                // The step may reach into a new loop, with the exit there. For an exit at 0.1 and
                // a step from 0.95 to 1.15, the first test fails because 0.95 is past it; measured
                // from loop 1, -0.05 < 0.1 <= 0.15 passes with an overshoot of 0.05.
                result.exitOvershoot = (c - ip) - e;
            }
            else if (ip != ic && p - ic < e && e <= c - ic)
            {
                passed = true;
                result.exitOvershoot = (c - ic) - e;
            }
        }
        if (!passed)
        {
            result.exitOvershoot = 0.0f;
            return;
        }
        result.fired = 1;
    }
    if (result.fired && !ConditionsPass(t.m_Conditions, parameters, values))
        result.fired = 0;
}

// Gives the step of the list search at which the active transition's own list comes up, or -1 if
// it doesn't come up at all. Step 0 is the any-state list. Owner kinds are 0 for any state, 1 for
// the current state and 2 for another. The order here must match the choice of lists in
// EvaluateStateMachine, or ordered interruption cuts the wrong list.
int32_t InterruptionListStep(int32_t source, int32_t ownerKind)
{
    if (ownerKind == 0)
        return 0;
    switch (source)
    {
    case 1: return ownerKind == 1 ? 1 : -1;
    case 2: return ownerKind == 2 ? 1 : -1;
    case 3: return ownerKind == 1 ? 1 : 2;
    case 4: return ownerKind == 2 ? 1 : 2;
    default: return -1;
    }
}

// Accepts any of three ids and returns the first state that matches one. A local name shared by
// several states therefore finds the earliest, and a full name or path id is needed to tell them
// apart.
int32_t FindStateByID(const StateGraphConstant& graph, uint32_t id)
{
    for (uint32_t i = 0; i < graph.m_States.size(); ++i)
    {
        const StateConstant& s = *graph.m_States[i].record;
        if (s.m_FullNameID == id || s.m_PathID == id || s.m_LocalNameID == id)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Looks the transition up again from the stored indices at each call, so the memory holds no
// pointer into the graph. Null comes back when nothing runs, during a jump (index -1), and for
// indices that don't fit the graph.
const TransitionRuleConstant* GetActiveTransition(const StateGraphConstant& graph, const StateMachineMemory& memory)
{
    if (memory.m_TransitionIndex < 0)
        return nullptr;
    const TransitionList* list = &graph.m_AnyStateTransitions;
    if (memory.m_TransitionSourceStateIndex >= 0)
    {
        if (static_cast<uint32_t>(memory.m_TransitionSourceStateIndex) >= graph.m_States.size())
            return nullptr;
        list = &graph.m_States[memory.m_TransitionSourceStateIndex].record->m_Transitions;
    }
    return static_cast<uint32_t>(memory.m_TransitionIndex) < list->size() ? list->begin()[memory.m_TransitionIndex].record.Get()
                                                                          : nullptr;
}

// Source -1 is also what the memory holds after a transition has ended and during a jump, so the
// answer has a meaning only while m_TransitionIndex is 0 or more.
bool IsAnyStateTransition(const StateMachineMemory& memory) { return memory.m_TransitionSourceStateIndex == -1; }

const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSet)
{
    if (motionSet >= state.m_MotionSetBlendTreeIndices.size())
        return nullptr;
    const int32_t index = state.m_MotionSetBlendTreeIndices[motionSet];
    // A negative index is a motion set without a tree in this state, an ordinary case that callers
    // handle by skipping the set.
    if (index < 0 || static_cast<uint32_t>(index) >= state.m_BlendTrees.size())
        return nullptr;
    return state.m_BlendTrees[index].record.Get();
}

// Besides returning the speed, this stores the parameter's factor in the slot's memory, where
// EvaluateState picks it up for the clips. The state's own speed enters without its sign, so only
// the machine's speed or the parameter can make the result negative: 1 * 2 * |-1.5| = 3.
float ComputeStateSpeed(const ValueArrayConstant* parameters, const StateConstant& state,
                        const StateMachineInput& input, StateMachineMemory& memory, bool isCurrent)
{
    float m = 1.0f;
    if (state.m_SpeedParameterID != 0 && input.values != nullptr)
    {
        Parameter p;
        if (FindParameter(parameters, state.m_SpeedParameterID, p) && p.index < input.values->floats.size())
            m = input.values->floats[p.index];
    }
    (isCurrent ? memory.m_CurrentStateSpeedModifier : memory.m_NextStateSpeedModifier) = m;
    return input.speed * m * std::fabs(state.m_Speed);
}

// Follows a destination through junctions until it names a state. Values below kJunctionBase are
// state indices, the others are junctions, and the first passing way out of each is taken.
// Whatever can't be resolved ends at state 0, and so does a stop; the caller tells the stop apart
// by asking the sender.
uint32_t ResolveDestination(const StateGraphConstant& graph, const ValueArrayConstant* parameters, uint32_t d,
                            const StateMachineInput& input, StateMachineMemory& memory,
                            StateMachineWorkspace& workspace)
{
    // A loop of junctions ends after as many steps as there are junctions.
    for (uint32_t steps = 0; steps <= graph.m_Junctions.size(); ++steps)
    {
        if (SenderStopped(input) || d == 0xFFFFFFFFu)
            return 0;
        if (d < kJunctionBase)
            return d < graph.m_States.size() ? d : 0;
        const uint32_t j = d - kJunctionBase;
        if (j >= graph.m_Junctions.size())
            return 0;
        const JunctionConstant& junction = *graph.m_Junctions[j].record;
        // The bits add up to a record of the way taken: a fired transition (1) through an entry
        // (2) and a non-entry junction (4) gives 7.
        memory.m_TransitionType |= junction.m_IsEntry ? 2u : 4u;
        if (input.sender != nullptr && input.sender->HasBehaviours())
        {
            input.sender->SendStateMachineMessage(junction.m_IsEntry != 0, junction.m_JunctionFullNameID,
                                                  input.layerIndex);
            if (SenderStopped(input))
                return 0;
        }
        bool passed = false;
        for (const RecordPointer<JunctionTransitionConstant>& entry : junction.m_Transitions)
        {
            const JunctionTransitionConstant& t = *entry.record;
            if (ConditionsPass(t.m_Conditions, parameters, *input.values))
            {
                // Triggers used along the way count as consumed too, but only those of the way out
                // that is taken.
                MarkConsumedTriggers(t.m_Conditions, parameters, workspace);
                d = t.m_Destination;
                passed = true;
                break;
            }
        }
        if (!passed)
            return 0;
    }
    return 0;
}

void EvaluateStateMachine(const StateGraphConstant& graph, const StateMachineInput& input, StateMachineOutput& output,
                          StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    output.interruptedThisFrame = 0;
    if (graph.m_States.size() == 0)
    {
        // With no state to play, the machine gives up its weight in every motion set.
        for (uint32_t i = 0; i < graph.m_MotionSetCount && i < memory.m_MotionSetCount; ++i)
            memory.m_MotionSetAutoWeightArray[i] = 0.0f;
        return;
    }
    StateMachineGraph& mixers = *output.graph;
    output.transitionEnded = 0;
    // The none flag means "not decided yet" for the rest of the step. It has to be set before any
    // state is evaluated, since EvaluateState fills in a message only where it finds the flag.
    output.currentMessages = output.nextMessages = output.interruptedMessages = kMessageNone;
    MarkStateClips(kMessageNone, memory, output, true);
    MarkStateClips(kMessageNone, memory, output, false);
    if (memory.m_CleanAfterTransition)
        CleanAfterTransition(output, memory);
    // An empty first motion set or a reset graph calls for the current clips to be bound, before
    // EvaluateState looks for them. During an interrupted transition a reset doesn't bind them, as
    // the current slot then stands for a captured pose.
    if (memory.m_MotionSetCount > 0 &&
        (CountWeightedStateInputs(output, memory, 0, true) == 0 ||
         (memory.m_ResetPlayableGraph && !memory.m_InInterruptedTransition)))
        BindStateClips(graph, input, output, memory, true);
    for (uint32_t set = 0; set < memory.m_MotionSetCount; ++set)
    {
        // The current state alone is heard unless the transition part at the end sets another mix.
        mixers.SetMachineInputWeight(set, 0, 1.0f);
        mixers.SetMachineInputWeight(set, 1, 0.0f);
    }
    // Read before EvaluateState moves the time on; together with the new time it forms the
    // interval in which exit points are looked for.
    const float previousCurrentTime = memory.m_CurrentStatePreviousTime;
    const StateConstant& current = StateAt(graph, memory.m_CurrentStateIndex);
    // The pose on the current side is frozen, so the state isn't evaluated and its time stands
    // still. The interval above is then empty, and no exit point measured on this clock can be
    // crossed. The duration still follows the speed, because it scales the transition's progress.
    if (memory.m_InInterruptedTransition)
    {
        const float s = ComputeStateSpeed(workspace.parameterConstant, current, input, memory, true);
        memory.m_CurrentStateDuration = s == 0.0f ? kInfinity : memory.m_NextStateBaseDuration / std::fabs(s);
        output.currentMessages = kMessagesUpdate;
    }
    else
    {
        EvaluateState(graph, current, input, output, memory, workspace, true, false);
    }
    const bool wasInTransition = memory.m_InTransition != 0;
    // Saved before a jump or another transition can overwrite the next state's fields; on an
    // interruption this is the state that was being entered.
    if (wasInTransition)
    {
        memory.m_InterruptedStateIndex = memory.m_NextStateIndex;
        memory.m_InterruptedStatePreviousTime = memory.m_NextStatePreviousTime;
        memory.m_InterruptedStateDuration = memory.m_NextStateDuration;
        memory.m_InterruptedStateSpeedModifier = memory.m_NextStateSpeedModifier;
    }
    for (uint32_t set = 0; set < memory.m_MotionSetCount; ++set)
        memory.m_MotionSetAutoWeightArray[set] = CountWeightedStateInputs(output, memory, set, true) != 0 ? 1.0f : 0.0f;

    bool started = false;
    GotoStateRequest* request = input.gotoRequest;
    // Serves a jump to a named state. Id 0 is left to EvaluateState, and an id that no state has
    // leaves the request active.
    if (memory.m_ActiveGotoState && request != nullptr)
    {
        const int32_t target = FindStateByID(graph, static_cast<uint32_t>(request->stateID));
        if (request->stateID != 0 && target >= 0)
        {
            memory.m_ActiveGotoState = 0;
            memory.m_InTransition = 1;
            memory.m_InDynamicTransition = 1;
            memory.m_NextStateIndex = static_cast<uint32_t>(target);
            // A jump has no transition record behind it. The -1 makes GetActiveTransition return
            // null, and the dynamic flag keeps the lists from being searched until the jump has
            // finished.
            memory.m_TransitionIndex = memory.m_TransitionSourceStateIndex = -1;
            memory.m_TransitionDuration = request->transitionDuration;
            memory.m_TransitionOffset = request->normalizedTime;
            memory.m_TransitionStartTime = memory.m_CurrentStatePreviousTime;
            memory.m_TransitionTime = request->transitionTime;
            memory.m_FixedTransition = request->fixedDuration;
            memory.m_NextStatePreviousTime = request->normalizedTime + request->transitionTime;
            output.interruptedThisFrame = wasInTransition ? 1 : 0;
            output.nextMessages = kMessagesEnter;
            started = true;
        }
    }
    if (input.sender == nullptr)
        return;

    const TransitionRuleConstant* active = GetActiveTransition(graph, memory);
    // Without an active transition the any-state list and the current state's list are searched.
    // Otherwise the interruption source decides: 1 adds the current state's list, 2 the next
    // state's, 3 current then next, 4 next then current. Any other source allows no interruption,
    // not even from the any-state list.
    uint32_t listCount = 2;
    if (active != nullptr)
    {
        switch (active->m_InterruptSource)
        {
        case 1:
        case 2: listCount = 2; break;
        case 3:
        case 4: listCount = 3; break;
        default: listCount = 0; break;
        }
    }
    const int32_t ownerKind = memory.m_TransitionSourceStateIndex == -1                                     ? 0
                              : static_cast<uint32_t>(memory.m_TransitionSourceStateIndex) == memory.m_CurrentStateIndex ? 1
                                                                                                                    : 2;
    const int32_t ownStep = active != nullptr ? InterruptionListStep(active->m_InterruptSource, ownerKind) : 0;
    const float scaledDelta = input.deltaTime * input.speed;
    TransitionResult result;
    bool lastListFired = false;
    if (!started && !memory.m_InDynamicTransition)
    {
        // Captured before the loop, because a transition that fires overwrites the index in the
        // memory.
        const int32_t activeIndex = memory.m_TransitionIndex;
        const int32_t source = active != nullptr ? active->m_InterruptSource : 0;
        for (uint32_t step = 0; step < listCount && !lastListFired && !memory.m_InDynamicTransition; ++step)
        {
            ListChoice choice;
            if (step == 0)
            {
                choice.list = &graph.m_AnyStateTransitions;
            }
            else
            {
                bool nextList = false;
                if (active != nullptr)
                    nextList = (source == 2 && step == 1) || (source == 3 && step == 2) || (source == 4 && step == 1);
                choice.next = nextList;
                choice.list = &StateAt(graph, nextList ? memory.m_NextStateIndex : memory.m_CurrentStateIndex)
                                   .m_Transitions;
                choice.source = static_cast<int32_t>(nextList ? memory.m_NextStateIndex : memory.m_CurrentStateIndex);
            }
            if (choice.next)
            {
                choice.times.current = memory.m_NextStatePreviousTime;
                // The next state hasn't been advanced in this step yet, so its time is that of the
                // last step, and the start of the interval is worked out backwards from it.
                choice.times.previous = memory.m_NextStatePreviousTime - scaledDelta / memory.m_NextStateDuration;
            }
            else
            {
                choice.times.current = memory.m_CurrentStatePreviousTime;
                choice.times.previous = previousCurrentTime;
            }
            uint32_t entries = static_cast<uint32_t>(choice.list->size());
            // Ordered interruption lets through only what ranks before the active transition.
            // Lists after its own are emptied, and its own is cut at its index: with index 3,
            // entries 0 to 2 can interrupt. A list of owner kind 2 stays whole. An own step of -1
            // becomes the largest unsigned value in the comparison, so nothing is cut.
            if (active != nullptr && wasInTransition && active->m_InterruptOrdered)
            {
                if (step > static_cast<uint32_t>(ownStep))
                    entries = 0;
                else if (step == static_cast<uint32_t>(ownStep) && ownerKind != 2)
                    entries = static_cast<uint32_t>(std::max(activeIndex, 0));
            }
            started = TryTransitionList(graph, *choice.list, entries, choice.times, result, input, output, memory,
                                        workspace, choice.source);
            lastListFired = started;
            if (SenderStopped(input))
                return;
            output.interruptedThisFrame = wasInTransition && started ? 1 : 0;
        }
    }
    if (output.interruptedThisFrame)
    {
        output.interruptedMessages = kMessagesExit;
        // The rewiring is done once per interrupted transition, but the pose is captured at each
        // interruption, so a second one starts from the mix visible at that moment. Both come
        // before the next slot gets its new clips.
        if (!memory.m_InInterruptedTransition)
        {
            for (uint32_t set = 0; set < memory.m_MotionSetCount; ++set)
                mixers.RewireForInterruption(set, output.footIK);
            memory.m_InInterruptedTransition = 1;
        }
        for (uint32_t set = 0; set < memory.m_MotionSetCount; ++set)
            mixers.CaptureInterruptedPose(set);
    }
    if (!memory.m_InTransition)
        return;
    // The new state's clips must be in place before EvaluateState, which passes times only to
    // inputs that hold a clip.
    if (started || memory.m_ResetPlayableGraph)
        BindStateClips(graph, input, output, memory, false);
    const bool fixed = memory.m_FixedTransition || (active != nullptr && active->m_DurationIsFixed);
    float delta = 0.0f;
    // A transition fired from a list counts only the part of the step after its exit point, added
    // below as overshoot. One that was already running, or a jump, takes the whole step.
    if (!lastListFired)
    {
        const float duration = memory.m_CurrentStateDuration;
        delta = fixed ? scaledDelta : scaledDelta / (duration != 0.0f ? duration : 1.0f);
    }
    const float overshootScale = fixed ? (std::isinf(memory.m_CurrentStateDuration) ? 1.0f : memory.m_CurrentStateDuration) : 1.0f;
    const float overshoot = lastListFired ? result.exitOvershoot : 0.0f;
    // Progress runs from 0 to 1. A fixed duration is in seconds, any other is a fraction of the
    // current state's duration. A step of 0.1 s in a 2 s state is 0.05, which advances a
    // transition of length 0.25 by 0.2; with a fixed length of 0.5 s it is 0.2 as well. A length
    // of 0 finishes within this step.
    memory.m_TransitionTime += memory.m_TransitionDuration != 0.0f
                                   ? (delta + overshoot * overshootScale) / memory.m_TransitionDuration
                                   : 1.0f;
    const StateConstant& next = StateAt(graph, memory.m_NextStateIndex);
    EvaluateState(graph, next, input, output, memory, workspace, false, started && memory.m_InDynamicTransition);
    output.footIK |= next.m_FootIKFlag;
    // Comes after the evaluation, which has just set the weights this function selects clips by.
    // It replaces the update message the clips may have received there.
    if (started)
        MarkStateClips(kMessagesEnter, memory, output, false);
    const float t = std::clamp(memory.m_TransitionTime, 0.0f, 1.0f);
    for (uint32_t set = 0; set < memory.m_MotionSetCount; ++set)
    {
        const bool c = CountWeightedStateInputs(output, memory, set, true) != 0;
        const bool n = CountWeightedStateInputs(output, memory, set, false) != 0;
        float w = t;
        // If only one side animates a motion set, mixing it with nothing would distort it. That
        // side plays in full and the set's own weight fades instead: at t = 0.3 a set used just by
        // the current state gets weight 0.7, one used just by the next gets 0.3. With both sides
        // present, the inputs are crossfaded.
        if (c && !n)
        {
            memory.m_MotionSetAutoWeightArray[set] = 1.0f - t;
            w = 0.0f;
        }
        else if (n && !c)
        {
            memory.m_MotionSetAutoWeightArray[set] = t;
            w = 1.0f;
        }
        mixers.SetMachineInputWeight(set, 0, 1.0f - w);
        mixers.SetMachineInputWeight(set, 1, w);
    }
    // The finished state is saved as the exit state before the next one takes over its fields.
    // Only the memory changes hands here; the graph keeps its wiring so that this step's mix stays
    // intact, and the flag has it rewired at the start of the next step.
    if (memory.m_TransitionTime >= 1.0f)
    {
        output.transitionEnded = 1;
        memory.m_ExitStatePreviousTime = memory.m_CurrentStatePreviousTime;
        memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
        memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
        memory.m_ExitStateSpeedModifier = memory.m_CurrentStateSpeedModifier;
        output.currentMessages = kMessagesExit;
        MarkStateClips(kMessagesExit, memory, output, true);
        memory.m_InTransition = 0;
        memory.m_InDynamicTransition = 0;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionOffset = 0.0f;
        memory.m_TransitionIndex = memory.m_TransitionSourceStateIndex = -1;
        memory.m_CurrentStateIndex = memory.m_NextStateIndex;
        memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
        memory.m_CurrentStateDuration = memory.m_NextStateDuration;
        memory.m_CurrentStateSpeedModifier = memory.m_NextStateSpeedModifier;
        memory.m_CleanAfterTransition = 1;
    }
}

// Evaluates the current state alone, so that there is a pose and a set of weights before the first
// regular step. No transition is looked for and no message flag is reset.
void StartStateMachine(const StateGraphConstant& graph, const StateMachineInput& input, StateMachineOutput& output,
                       StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    if (graph.m_States.size() == 0)
        return;
    BindStateClips(graph, input, output, memory, true);
    EvaluateState(graph, StateAt(graph, memory.m_CurrentStateIndex), input, output, memory, workspace, true, false);
    for (uint32_t set = 0; set < memory.m_MotionSetCount; ++set)
        memory.m_MotionSetAutoWeightArray[set] = CountWeightedStateInputs(output, memory, set, true) != 0 ? 1.0f : 0.0f;
}

// The largest node count over all states and motion sets. Each motion set has a single tree
// workspace that serves whichever state is playing, so it must fit the biggest tree.
uint32_t LargestBlendTreeSize(const StateGraphConstant& graph)
{
    uint32_t largest = 0;
    for (const RecordPointer<StateConstant>& state : graph.m_States)
        for (uint32_t set = 0; set < graph.m_MotionSetCount; ++set)
            if (const BlendTreeConstant* tree = GetStateBlendTree(*state.record, set))
                largest = std::max(largest, tree->nodes.count);
    return largest;
}

// Returns null if an allocation fails, with nothing left allocated. The weight array belongs to
// the memory and has one entry per motion set of this graph. A default state outside the graph
// becomes state 0.
StateMachineMemory* CreateStateMachineMemory(const StateGraphConstant& graph, memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(StateMachineMemory), 8);
    if (block == nullptr)
        return nullptr;
    auto* memory = new (block) StateMachineMemory();
    memory->m_MotionSetCount = graph.m_MotionSetCount;
    if (graph.m_MotionSetCount != 0)
    {
        auto* weights = static_cast<float*>(allocator.Allocate(sizeof(float) * graph.m_MotionSetCount, 4));
        if (weights == nullptr)
        {
            allocator.Deallocate(memory);
            return nullptr;
        }
        std::fill(weights, weights + graph.m_MotionSetCount, 0.0f);
        memory->m_MotionSetAutoWeightArray = weights;
    }
    memory->m_CurrentStateIndex = graph.m_DefaultStateIndex < graph.m_States.size() ? graph.m_DefaultStateIndex : 0;
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    allocator.Deallocate(memory->m_MotionSetAutoWeightArray.Get());
    allocator.Deallocate(memory);
}

// Builds the scratch space with one tree input, output and workspace per motion set.
// `nodeCapacity` sizes the outputs, while the workspaces are sized by the graph's largest tree.
// The parameter constant and the trigger mask aren't allocated here and have to be supplied by the
// caller.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateGraphConstant& graph, uint32_t nodeCapacity,
                                                   memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(StateMachineWorkspace), 8);
    if (block == nullptr)
        return nullptr;
    auto* workspace = new (block) StateMachineWorkspace();
    workspace->nodeCapacity = nodeCapacity;
    void* setsBlock = allocator.Allocate(sizeof(MotionSetWorkspaces), 8);
    if (setsBlock == nullptr)
    {
        allocator.Deallocate(workspace);
        return nullptr;
    }
    auto* sets = new (setsBlock) MotionSetWorkspaces();
    workspace->motionSets = sets;
    const uint32_t count = graph.m_MotionSetCount;
    if (count == 0)
        return workspace;
    const uint32_t largest = LargestBlendTreeSize(graph);
    sets->inputs = static_cast<BlendTreeInput**>(allocator.Allocate(sizeof(void*) * count, 8));
    sets->outputs = static_cast<BlendTreeOutput**>(allocator.Allocate(sizeof(void*) * count, 8));
    sets->workspaces = static_cast<BlendTreeWorkspace**>(allocator.Allocate(sizeof(void*) * count, 8));
    bool ok = sets->inputs != nullptr && sets->outputs != nullptr && sets->workspaces != nullptr;
    if (ok)
    {
        // The arrays are cleared and the count is set before the first element is made. If a later
        // creation fails, the destroy function can then walk them all and meets null, not stray
        // pointers.
        std::fill(sets->inputs, sets->inputs + count, nullptr);
        std::fill(sets->outputs, sets->outputs + count, nullptr);
        std::fill(sets->workspaces, sets->workspaces + count, nullptr);
        sets->count = count;
        for (uint32_t i = 0; i < count && ok; ++i)
        {
            sets->inputs[i] = CreateBlendTreeInput(allocator);
            sets->outputs[i] = CreateBlendTreeOutput(nodeCapacity, allocator);
            sets->workspaces[i] = CreateBlendTreeWorkspace(largest, allocator);
            ok = sets->inputs[i] != nullptr && sets->outputs[i] != nullptr && sets->workspaces[i] != nullptr;
        }
    }
    if (!ok)
    {
        DestroyStateMachineWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

// Also cleans up a partly built workspace. It frees what the create function allocated; the
// parameter constant and the trigger mask stay with their owner.
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    if (MotionSetWorkspaces* sets = workspace->motionSets)
    {
        for (uint32_t i = 0; i < sets->count; ++i)
        {
            allocator.Deallocate(sets->inputs[i]);
            DestroyBlendTreeOutput(sets->outputs[i], allocator);
            DestroyBlendTreeWorkspace(sets->workspaces[i], allocator);
        }
        allocator.Deallocate(sets->inputs);
        allocator.Deallocate(sets->outputs);
        allocator.Deallocate(sets->workspaces);
        allocator.Deallocate(sets);
    }
    allocator.Deallocate(workspace);
}

StateMachineOutput* CreateStateMachineOutput(memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(StateMachineOutput), 8);
    return block != nullptr ? new (block) StateMachineOutput() : nullptr;
}

// Frees the record alone; the graph it points to isn't released here.
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    if (output != nullptr)
        allocator.Deallocate(output);
}

// Brings a memory, for instance a restored one, into the ranges of this graph, so that the stored
// indices can be used.
void RepairStateMachineMemory(const StateGraphConstant& graph, StateMachineMemory& memory)
{
    const uint32_t states = static_cast<uint32_t>(graph.m_States.size());
    for (uint32_t* index : {&memory.m_CurrentStateIndex, &memory.m_NextStateIndex, &memory.m_ExitStateIndex,
                            &memory.m_InterruptedStateIndex})
        if (*index >= states)
            *index = 0;
    // Must precede the source repair below. A source past the states makes the lookup fail here
    // and the transition is dropped; had it been turned into -1 first, the same index would pick
    // an unrelated any-state transition.
    if (memory.m_TransitionIndex >= 0 && GetActiveTransition(graph, memory) == nullptr)
    {
        memory.m_TransitionIndex = -1;
        memory.m_TransitionSourceStateIndex = -1;
        memory.m_InTransition = 0;
        memory.m_InInterruptedTransition = 0;
    }
    if (memory.m_TransitionSourceStateIndex < -1 ||
        (memory.m_TransitionSourceStateIndex >= 0 &&
         static_cast<uint32_t>(memory.m_TransitionSourceStateIndex) >= states))
        memory.m_TransitionSourceStateIndex = -1;
    // The count is only ever lowered, since the graph's workspaces and weights are made for the
    // graph's number of motion sets.
    if (memory.m_MotionSetCount > graph.m_MotionSetCount)
        memory.m_MotionSetCount = graph.m_MotionSetCount;
}

namespace
{
// Checks the null records that ConditionsPass and MarkConsumedTriggers don't test for, and that
// the stored count agrees with size().
bool ConditionsSound(const ConditionList& conditions)
{
    for (const RecordPointer<TransitionTestConstant>& c : conditions)
        if (c.record.IsNull())
            return false;
    return conditions.count == conditions.size();
}
bool TransitionsSound(const TransitionList& list)
{
    if (list.count != list.size())
        return false;
    for (const RecordPointer<TransitionRuleConstant>& t : list)
        if (t.record.IsNull() || !ConditionsSound(t.record->m_Conditions))
            return false;
    return true;
}
} // namespace

// Checks that lists are complete and records present, not that indices are in range. State, tree
// and junction indices are tested where they are read: StateAt, GetStateBlendTree and
// ResolveDestination have a defined result for a bad one.
bool StateGraphIsSound(const StateGraphConstant& graph)
{
    if (graph.m_States.count != graph.m_States.size() || !TransitionsSound(graph.m_AnyStateTransitions) ||
        graph.m_Junctions.count != graph.m_Junctions.size())
        return false;
    for (const RecordPointer<StateConstant>& entry : graph.m_States)
    {
        const StateConstant* state = entry.record.Get();
        if (state == nullptr || !TransitionsSound(state->m_Transitions))
            return false;
        for (const RecordPointer<BlendTreeConstant>& tree : state->m_BlendTrees)
            if (tree.record.IsNull() || !BlendTreeIsSound(*tree.record))
                return false;
    }
    for (const RecordPointer<JunctionConstant>& entry : graph.m_Junctions)
    {
        if (entry.record.IsNull())
            return false;
        for (const RecordPointer<JunctionTransitionConstant>& t : entry.record->m_Transitions)
            if (t.record.IsNull() || !ConditionsSound(t.record->m_Conditions))
                return false;
    }
    return true;
}
} // namespace movrel
