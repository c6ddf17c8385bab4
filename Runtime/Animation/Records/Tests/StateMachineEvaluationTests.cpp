// State machine evaluation against a recording double of the playable graph: exit points across loops, conditions,
// list priority and ordered interruption, consumed and untaken triggers, transition progress, junctions, goto-state
// requests, message masks, and the order of the graph writes.
#include "Runtime/Animation/Records/Tests/StateMachineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace movrel;
using namespace movrel::testing;

// Parameters: float 1, bool 2, trigger 3, int 4, trigger 5.
constexpr uint32_t kSpeed = 1, kFlag = 2, kTrigger = 3, kCount = 4, kOther = 5;
// The named modes cover most tests; the condition table further down also passes other modes as
// plain numbers.
constexpr uint32_t kIsTrue = 1, kAbove = 3, kEqualTo = 6;

// The recording double is made before the harness that writes into it.
struct Recorder
{
    RecordingGraph recorder;
    Recorder(uint32_t motionSets, uint32_t clipInputs) : recorder(motionSets, clipInputs) {}
};

// Bases are constructed in the order they are listed and destroyed in reverse, so the recorder
// exists before the harness takes a reference to it and outlives the harness. Swapping the two
// bases would hand the harness a reference to an object that is not yet built.
class Machine : public Recorder, public MachineHarness
{
public:
    // The order of the type list fixes the parameter ids, since element i gets id i + 1; it has to
    // stay in step with kSpeed to kOther. The three null clip objects give a table of three clips,
    // so the states can use clip indices 0 to 2.
    explicit Machine(const MachineSource& source, uint32_t clipInputs = 1)
        : Recorder(source.motionSets, clipInputs),
          MachineHarness(source, recorder, {kFloatType, kBoolType, kTriggerType, kIntType, kTriggerType}, {nullptr, nullptr, nullptr})
    {
    }
    // Writes a parameter by its id, which must be 1 to 5: id 0 would wrap the unsigned subtraction
    // and index far outside the array. Triggers have no storage of their own and fall into the
    // last branch with the bools, so trigger 3 is written at bool index 1 and trigger 5 at bool
    // index 2.
    void Set(uint32_t parameter, int value)
    {
        const ValueConstant& element = parameters->values[parameter - 1];
        if (element.type == kIntType)
            values->ints[element.index] = value;
        else if (element.type == kFloatType)
            values->floats[element.index] = static_cast<float>(value);
        else
            values->bools[element.index] = static_cast<uint8_t>(value);
    }
};

// Builds a state for a machine with one motion set, as `clips` holds one entry per motion set. The
// id is the number a goto request asks for; transitions name their destination by position in
// `states` instead, so On(1, ...) leads to the second state whatever its id is.
StateSource State(uint32_t id, std::vector<TransitionSource> transitions = {}, uint32_t clip = 0)
{
    StateSource state;
    state.id = id;
    state.transitions = std::move(transitions);
    state.clips = {clip};
    return state;
}
// Conditions given here have to pass together for the transition to fire. Every transition built
// this way carries interruptSource 1, so an interruption test has only `ordered` left to set.
TransitionSource On(uint32_t destination, std::vector<ConditionSource> conditions, float duration = 0.25f)
{
    TransitionSource t;
    t.destination = destination;
    t.conditions = std::move(conditions);
    t.duration = duration;
    t.interruptSource = 1;
    return t;
}

TEST(TransitionTest, AnExitPointOnALoopingStateFiresOncePerLoop)
{
    TransitionRuleConstant t;
    t.m_UseExitPoint = 1;
    struct Case
    {
        float exit;
        float previous;
        float current;
        bool fires;
        float overshoot;
    };
    // An exit point below 1 repeats in each loop, while one above 1 is a single moment. From 1.7
    // to 2.8 both 1.75 and 2.75 are crossed, yet the rule fires once and the overshoot counts from
    // the first: 2.8 - 1.75 = 1.05. From 1.8 the point at 1.75 is already behind, so the next is
    // 2.75 and the overshoot is 0.15. The last row starts exactly on the exit point and does not
    // fire: the start of the interval is excluded, so a point reached at the end of one frame
    // cannot fire again in the next.
    const Case cases[] = {
        {0.75f, 1.6f, 1.8f, true, 0.05f},  {0.75f, 1.9f, 2.1f, false, 0.0f}, {0.75f, 1.8f, 2.9f, true, 0.15f},
        {0.75f, 1.7f, 2.8f, true, 1.05f},  {2.5f, 2.4f, 2.6f, true, 0.1f},   {2.5f, 3.4f, 3.6f, false, 0.0f},
        {2.5f, 2.5f, 2.7f, false, 0.0f},
    };
    ValueArray none;
    for (const Case& c : cases)
    {
        t.m_ExitPoint = c.exit;
        TransitionResult result;
        EvaluateTransition(t, TransitionTimes{c.previous, c.current}, result, nullptr, none);
        EXPECT_EQ(result.fired != 0, c.fires) << c.exit << " " << c.previous << " -> " << c.current;
        EXPECT_NEAR(result.exitOvershoot, c.overshoot, 1e-5f) << c.previous << " -> " << c.current;
    }
    // A rule left at its defaults, without an exit point or conditions, has nothing that could
    // fire it, even across ten loops.
    TransitionRuleConstant never;
    TransitionResult result;
    EvaluateTransition(never, TransitionTimes{0, 10}, result, nullptr, none);
    EXPECT_EQ(result.fired, 0);
}

TEST(TransitionTest, ConditionsPassOnlyForTheirParameterTypes)
{
    MachineSource source;
    source.states = {State(1)};
    Machine machine(source);
    machine.Set(kCount, 3);
    struct Case
    {
        uint32_t mode;
        uint32_t parameter;
        float threshold;
        bool passes;
    };
    // The int is 3 while the float and the bool are untouched. An int may be compared with a
    // fractional threshold, so 3 is above 2.5. A mode applied to the wrong type is false even when
    // the values agree, as with EqualTo on the float that still holds 0. Id 99 belongs to no
    // parameter and also gives false instead of an error.
    const Case cases[] = {
        {kEqualTo, kCount, 3.0f, true}, {7, kCount, 3.0f, false},  {kAbove, kCount, 2.5f, true},
        {4, kCount, 2.5f, false},       {kEqualTo, kSpeed, 0.0f, false}, // EqualTo needs an int
        {kIsTrue, kCount, 0.0f, false}, {kIsTrue, 99, 0.0f, false},  {5, kCount, 0.0f, false},
        {2, kFlag, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        const TransitionTestConstant condition{c.mode, c.parameter, c.threshold};
        EXPECT_EQ(EvaluateCondition(condition, machine.parameters, *machine.values), c.passes)
            << c.mode << " " << c.parameter;
    }
    // The same condition passed in the table while the int was 3, so this shows that the value is
    // compared and not just the type.
    machine.Set(kCount, 2);
    EXPECT_FALSE(EvaluateCondition(TransitionTestConstant{kEqualTo, kCount, 3.0f}, machine.parameters,
                                   *machine.values));
}

// Both transitions could fire in the same step: the state's own list leads to state 1 on trigger
// 3, the any-state list to state 2 on trigger 5. The next state index therefore tells which list
// was taken.
TEST(StateMachineTest, TheAnyStateListWinsAndOnlyTheWinnersTriggerIsConsumed)
{
    MachineSource source;
    source.states = {State(10, {On(1, {{kIsTrue, kTrigger}})}), State(11), State(12)};
    source.anyState = {On(2, {{kIsTrue, kOther}})};
    Machine machine(source);
    machine.Step(0.1f);
    machine.Set(kTrigger, 1);
    machine.Set(kOther, 1);
    machine.Step(0.1f);
    EXPECT_EQ(machine.memory->m_InTransition, 1);
    EXPECT_EQ(machine.memory->m_NextStateIndex, 2u);
    // With the winner coming from the any-state list there is no source state, which -1 records.
    EXPECT_EQ(machine.memory->m_TransitionSourceStateIndex, -1);
    // `triggers` is the reset mask, not the parameter values: 1 marks a trigger as consumed. It is
    // indexed by bool index, which puts parameter 5 at entry 2 and parameter 3 at entry 1.
    EXPECT_EQ(machine.triggers[2], 1); // trigger 5
    EXPECT_EQ(machine.triggers[1], 0); // trigger 3 stays set: its transition lost
}

TEST(StateMachineTest, ATriggerOfATransitionThatDoesNotFireStaysUnconsumed)
{
    MachineSource source;
    source.states = {State(10, {On(1, {{kIsTrue, kTrigger}, {kIsTrue, kFlag}})}), State(11)};
    Machine machine(source);
    machine.Set(kTrigger, 1);
    // The trigger passes here but the flag does not, so the transition as a whole fails. Consuming
    // the trigger at this point would lose it, and the step after the flag is set could no longer
    // fire.
    machine.Step(0.1f);
    EXPECT_EQ(machine.memory->m_InTransition, 0);
    EXPECT_EQ(machine.triggers[1], 0);
    machine.Set(kFlag, 1);
    machine.Step(0.1f);
    EXPECT_EQ(machine.memory->m_InTransition, 1);
    EXPECT_EQ(machine.triggers[1], 1);
}

TEST(StateMachineTest, ATransitionOfDurationZeroCompletesInTheFrameItFires)
{
    MachineSource source;
    source.states = {State(10, {On(1, {{kIsTrue, kTrigger}}, 0.0f)}), State(11, {}, 1)};
    Machine machine(source);
    machine.Step(0.1f);
    machine.Set(kTrigger, 1);
    // The machine is already in its new state when this step returns, so m_InTransition is 0 and
    // the state left behind is reported as the exit state. The graph is not rewired yet:
    // m_CleanAfterTransition carries that over to the next step.
    machine.Step(0.1f);
    EXPECT_EQ(machine.memory->m_InTransition, 0);
    EXPECT_EQ(machine.memory->m_CurrentStateIndex, 1u);
    EXPECT_EQ(machine.memory->m_ExitStateIndex, 0u);
    EXPECT_EQ(machine.output.transitionEnded, 1);
    EXPECT_EQ(machine.memory->m_CleanAfterTransition, 1);
    machine.Set(kTrigger, 0);
    // Emptying the log first makes the count below cover the following step alone.
    machine.recorder.Take();
    machine.Step(0.1f);
    EXPECT_EQ(machine.recorder.Of("rewire end").size(), 1u);
    EXPECT_EQ(machine.memory->m_CleanAfterTransition, 0);
}

TEST(StateMachineTest, FixedAndNormalisedDurationsAdvanceByTheirOwnMeasure)
{
    for (bool fixed : {true, false})
    {
        SCOPED_TRACE(fixed);
        MachineSource source;
        TransitionSource t = On(1, {{kIsTrue, kTrigger}}, 0.5f);
        t.fixed = fixed;
        source.states = {State(10, {t}), State(11)};
        Machine machine(source);
        machine.Step(0.1f);
        machine.Set(kTrigger, 1);
        machine.Step(0.1f);
        EXPECT_FLOAT_EQ(machine.memory->m_TransitionTime, 0.0f); // the frame it fires makes no progress
        machine.Set(kTrigger, 0);
        machine.Step(0.1f);
        // Fixed: 0.1 s of 0.5 s; normalised: 0.1 s of a 2 s state is 0.05 of 0.5.
        EXPECT_NEAR(machine.memory->m_TransitionTime, fixed ? 0.2f : 0.1f, 1e-6f);
        machine.Step(0.1f);
        EXPECT_NEAR(machine.memory->m_TransitionTime, fixed ? 0.4f : 0.2f, 1e-6f);
        // Input 1 of the machine mixer carries the next state, and its weight equals the
        // transition progress.
        EXPECT_NEAR(machine.recorder.MachineWeight(0, 1), fixed ? 0.4f : 0.2f, 1e-6f);
    }
}

TEST(StateMachineTest, JunctionDestinationsResolveAndMarkTheirKinds)
{
    MachineSource source;
    source.states = {State(10, {On(kJunctionBase, {{kIsTrue, kFlag}})}), State(11), State(12)};
    // The first junction tests its entries in order: a count of 3 leads straight to state 2, and
    // otherwise the entry without conditions passes on to the second junction, which leads to
    // state 1. The bool decides the message a junction sends when it is passed, "enter" for true
    // and "exit" for false. Passing the second junction as well raises the transition type from 3
    // to 7.
    source.junctions = {{true, 77, {{2, {{kEqualTo, kCount, 3.0f}}}, {kJunctionBase + 1, {}}}},
                        {false, 78, {{1, {}}}}};
    struct Case
    {
        int count;
        uint32_t next;
        uint32_t type;
        std::vector<std::string> messages;
    };
    const Case cases[] = {{3, 2, 3, {"enter 77"}}, {0, 1, 7, {"enter 77", "exit 78"}}};
    for (const Case& c : cases)
    {
        // A fresh machine per case, since the sender keeps its messages and the first case would
        // otherwise show up in the second.
        Machine machine(source);
        machine.Set(kCount, c.count);
        machine.Set(kFlag, 1);
        machine.Step(0.1f);
        EXPECT_EQ(machine.memory->m_NextStateIndex, c.next);
        EXPECT_EQ(machine.memory->m_TransitionType, c.type);
        EXPECT_EQ(machine.sender.messages, c.messages);
    }
    // Destinations outside the machine resolve to state 0.
    Machine machine(source);
    EXPECT_EQ(ResolveDestination(machine.Graph(), machine.parameters, kJunctionBase + 9, machine.input,
                                 *machine.memory, *machine.workspace),
              0u);
    EXPECT_EQ(ResolveDestination(machine.Graph(), machine.parameters, 55, machine.input, *machine.memory,
                                 *machine.workspace),
              0u);
}

TEST(StateMachineTest, AnOrderedInterruptionTestsOnlyTheEntriesBeforeTheRunningOne)
{
    MachineSource source;
    // At a duration of 1, steps of 0.1 s leave the transition running for the whole test. It
    // stands at index 2 of the list, with two entries before it and one after.
    TransitionSource running = On(1, {{kIsTrue, kTrigger}}, 1.0f);
    running.ordered = true;
    source.states = {State(10, {On(2, {{kIsTrue, kOther}}), On(2, {{kAbove, kCount, 5.0f}}), running,
                                On(2, {{kIsTrue, kFlag}})}),
                     State(11), State(12)};
    Machine machine(source);
    machine.Step(0.1f);
    machine.Set(kTrigger, 1);
    machine.Step(0.1f);
    // The rest of the test depends on entry 2 being the running one, so a mismatch stops it here.
    ASSERT_EQ(machine.memory->m_TransitionIndex, 2);
    machine.Set(kTrigger, 0);
    machine.Set(kFlag, 1); // entry 3: after the running one, not tested
    machine.Step(0.1f);
    EXPECT_EQ(machine.output.interruptedThisFrame, 0);
    EXPECT_EQ(machine.memory->m_NextStateIndex, 1u);
    // The flag is still set, and entries 1 and 3 both lead to state 2, so the destination alone
    // would not tell them apart. The step before settles it: with the flag as the sole candidate
    // nothing was interrupted.
    machine.Set(kCount, 9); // entry 1: before it, interrupts
    machine.recorder.Take();
    machine.Step(0.1f);
    EXPECT_EQ(machine.output.interruptedThisFrame, 1);
    EXPECT_EQ(machine.memory->m_NextStateIndex, 2u);
    // The interrupted state is the one the broken-off transition was heading for. It now receives
    // its exit messages, and its pose is captured so that the new transition can blend from it.
    EXPECT_EQ(machine.memory->m_InterruptedStateIndex, 1u);
    EXPECT_EQ(machine.memory->m_InInterruptedTransition, 1);
    EXPECT_EQ(machine.output.interruptedMessages, kMessagesExit);
    EXPECT_EQ(machine.recorder.Of("rewire interruption").size(), 1u);
    EXPECT_EQ(machine.recorder.Of("capture interrupted").size(), 1u);
}

TEST(StateMachineTest, ASelfTransitionIsSkippedWhileIdle)
{
    MachineSource source;
    // Destination 0 is the index of the state itself. The condition passes, so the self transition
    // alone is the reason nothing starts.
    source.states = {State(10, {On(0, {{kIsTrue, kFlag}})})};
    Machine machine(source);
    machine.Set(kFlag, 1);
    machine.Step(0.1f);
    EXPECT_EQ(machine.memory->m_InTransition, 0);
}

TEST(StateMachineTest, GotoRequestsStartADynamicTransitionOrStayPending)
{
    MachineSource source;
    source.states = {State(10), State(11), State(12)};
    Machine machine(source);
    machine.Step(0.1f);
    // The request is looked up by state id. An unknown id leaves the active flag set, so the
    // request is tried again in a later step; once id 12 is found at index 2, the flag is cleared
    // and the transition begins.
    machine.memory->m_ActiveGotoState = 1;
    machine.request.stateID = 999; // no such state
    machine.Step(0.1f);
    EXPECT_EQ(machine.memory->m_ActiveGotoState, 1);
    EXPECT_EQ(machine.memory->m_InTransition, 0);
    machine.request.stateID = 12;
    machine.request.transitionDuration = 0.5f;
    machine.request.fixedDuration = 1;
    machine.Step(0.1f);
    EXPECT_EQ(machine.memory->m_ActiveGotoState, 0);
    EXPECT_EQ(machine.memory->m_InDynamicTransition, 1);
    EXPECT_EQ(machine.memory->m_NextStateIndex, 2u);
    // A goto transition has no entry in a transition list, hence the index -1.
    EXPECT_EQ(machine.memory->m_TransitionIndex, -1);
}

TEST(StateMachineTest, MessageMasksStartAt128EveryEvaluation)
{
    MachineSource source;
    source.states = {State(10, {On(1, {{kIsTrue, kTrigger}}, 1.0f)}), State(11)};
    Machine machine(source);
    machine.input.firstEvaluation = 1;
    machine.Step(0.0f);
    EXPECT_EQ(machine.output.currentMessages, kMessagesEnter);
    EXPECT_EQ(machine.output.nextMessages, kMessageNone);
    // The harness keeps its input between steps, so the first-evaluation mark has to be taken back
    // by hand.
    machine.input.firstEvaluation = 0;
    machine.Set(kTrigger, 1);
    machine.Step(0.1f);
    EXPECT_EQ(machine.output.currentMessages, kMessagesUpdate);
    EXPECT_EQ(machine.output.nextMessages, kMessagesEnter);
    machine.Set(kTrigger, 0);
    machine.Step(0.1f);
    // Masks do not add up over steps: the next state had the enter messages in the previous step
    // and has exactly the update messages now.
    EXPECT_EQ(machine.output.nextMessages, kMessagesUpdate);
    EXPECT_EQ(machine.output.interruptedMessages, kMessageNone);
}

TEST(StateMachineTest, TheGraphSeesTheWritesInTheirOrder)
{
    MachineSource source;
    source.states = {State(10)};
    Machine machine(source);
    machine.Step(0.5f);
    const std::vector<std::string> log = machine.recorder.Take();
    // Gives the position of the first entry of a kind, or -1 when there is none. The log opens
    // with a bind at position 0 and each later kind must stand strictly behind the one before, so
    // a kind that is absent fails the chain of comparisons below.
    auto first = [&log](const std::string& kind) {
        for (size_t i = 0; i < log.size(); ++i)
            if (log[i].rfind(kind, 0) == 0)
                return static_cast<int>(i);
        return -1;
    };
    // Entries read as set/slot/input and then the value, so this is a clip bound at set 0, slot 0,
    // input 0. With one clip input, input 1 is the fallback.
    EXPECT_EQ(log.front(), "bind 0/0/0 1");
    EXPECT_LT(first("bind"), first("machine weight"));
    EXPECT_LT(first("machine weight"), first("state weight"));
    EXPECT_LT(first("state weight"), first("leaf"));
    EXPECT_LT(first("leaf"), first("prepare"));
    EXPECT_EQ(log.back(), "state weight 0/0/1 0"); // the fallback pose unweighted: a clip plays
    // 0.5 s of a 2 s clip: a quarter of the way, its local time 0.5 s.
    EXPECT_NEAR(machine.memory->m_CurrentStatePreviousTime, 0.25f, 1e-6f);
    EXPECT_NEAR(machine.recorder.LastTime(0, kCurrentSlot), 0.5, 1e-6);
    EXPECT_FLOAT_EQ(machine.memory->m_MotionSetAutoWeightArray[0], 1.0f);
}

TEST(StateMachineTest, AStateWithoutClipsRoutesItsFallbackPose)
{
    MachineSource source;
    StateSource empty = State(10);
    empty.clips = {kNoClip};
    source.states = {empty};
    Machine machine(source);
    machine.Step(0.1f);
    EXPECT_EQ(machine.output.fallbackUsed, 1);
    EXPECT_EQ(machine.recorder.Of("capture fallback").size(), 1u);
    EXPECT_FLOAT_EQ(machine.memory->m_MotionSetAutoWeightArray[0], 1.0f); // the weighted fallback counts
}

TEST(StateMachineTest, AMissingMotionSetTreeDoesNotReduceTheDuration)
{
    MachineSource source;
    StateSource state = State(10);
    // One clip entry per motion set: the second set has no tree for this state.
    state.clips = {0, kNoClip};
    source.states = {state};
    source.motionSets = 2;
    Machine machine(source);
    machine.weights[1] = 0.4f;
    // A step of zero time works out the duration without moving the state. The second set has
    // weight 0.4 but nothing to play, so the duration stays 2 and does not drop to 0.6 x 2 = 1.2.
    machine.Step(0.0f);
    EXPECT_FLOAT_EQ(machine.memory->m_CurrentStateDuration, 2.0f);
    MachineSource both = source;
    both.states[0].clips = {0, 1};
    Machine second(both);
    // The clip table points at this constant, so changing it before the first step is enough. With
    // both trees present the second set takes its share: 1.2 + 1.6 = 2.8.
    second.clips[1].stopTime = 4.0f;
    second.weights[1] = 0.4f;
    second.Step(0.0f);
    EXPECT_NEAR(second.memory->m_CurrentStateDuration, 0.6f * 2.0f + 0.4f * 4.0f, 1e-5f);
}
} // namespace
