// The controller playable without a controller and over a small one: one layer whose machine goes from state 10 to
// state 11 when trigger 3 is set; parameters float 1, bool 2, trigger 3, int 4.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/Tests/FixtureController.h"
#include "Runtime/Animation/Records/Tests/OneLayerController.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

namespace
{
using namespace movrel;
using namespace movrel::testing;

using TestController = FixtureController;

// Sets up a playable and a sound controller but does not join them, so a test can see the
// uninitialised state first and call SetController when it needs to.
class AnimatorControllerPlayableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DirectorManager::Create();
        graph = DirectorManager::Instance()->CreateGraph();
        playable = CreateAnimationPlayable<AnimatorControllerPlayable>(*graph);

        MachineSource source;
        source.states.resize(2);
        source.states[0].id = 10;
        source.states[1].id = 11;
        TransitionSource go;
        go.destination = 1;
        go.conditions = {{1, 3}};
        // With duration 0 the transition starts and ends in the same evaluation, so a single frame
        // after the trigger is enough to reach state 11.
        go.duration = 0.0f;
        source.states[0].transitions = {go};
        controller.constant = records.Build(source, {{1, kFloatType, 0}, {2, kBoolType, 0}, {3, kTriggerType, 1}, {4, kIntType, 0}});
    }
    void TearDown() override
    {
        // This runs before the fixture's members are destroyed, so the playable goes while the
        // controller and the records behind its constant still exist.
        DirectorManager::Destroy();
    }

    PlayableGraph* graph = nullptr;
    AnimatorControllerPlayable* playable = nullptr;
    OneLayerController records;
    TestController controller;
};

TEST_F(AnimatorControllerPlayableTest, WithoutAControllerEveryCallAnswersNotInitialised)
{
    // The start values differ from what a failed read leaves behind, which shows that the getters
    // write 0 and false even when they answer 8.
    float f = 5;
    bool b = true;
    EXPECT_EQ(playable->GetFloat(1, f), 8);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(playable->SetInteger(4, 1), 8);
    EXPECT_EQ(playable->GetBool(2, b), 8);
    EXPECT_FALSE(b);
    EXPECT_EQ(playable->SetTrigger(3), 8);
    EXPECT_EQ(playable->GetLayerCount(), 0);
    // Without a controller, layer 0 still answers weight 1 and higher layers answer 0.
    EXPECT_EQ(playable->GetLayerWeight(0), 1.0f);
    EXPECT_EQ(playable->GetLayerWeight(1), 0.0f);
    EXPECT_EQ(playable->GetLayerIndex("Base Layer"), -1);
    EXPECT_EQ(playable->GetKindTag(), kKindControllerPlayable);
    LogCapture log;
    playable->ReportParameterStatus(8, "Hash 3");
    const std::vector<CapturedLogEntry> entries = log.Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Animator has not been initialized.");
}

TEST_F(AnimatorControllerPlayableTest, ParametersCheckTheirTypesAndTriggersWorkOnBools)
{
    playable->SetController(&controller);
    ASSERT_TRUE(playable->IsInitialised());
    EXPECT_EQ(playable->GetLayerCount(), 1);
    EXPECT_EQ(playable->GetLayerIndex("Base Layer"), 0);
    EXPECT_EQ(playable->GetLayerIndex("Other"), -1);
    struct Case { const char* what; int32_t status; };
    bool b = false;
    float f = 0;
    // The calls run while this array is built, in the order written, so all the writes are done
    // before the loop compares their results.
    const Case cases[] = {
        {"float", playable->SetFloat(1, 2.5f)},
        {"float as int", playable->SetInteger(1, 2)},
        {"missing", playable->SetFloat(9, 1.0f)},
        {"trigger on a bool", playable->SetTrigger(2)},
        {"bool on a trigger", playable->SetBool(3, true)},
        {"int", playable->SetInteger(4, 7)},
    };
    // 1 is success, 2 a parameter of another type and 4 an unknown parameter. Bools and triggers
    // accept each other's setters, so those two calls also give 1.
    const int32_t expected[] = {1, 2, 4, 1, 1, 1};
    for (size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(cases[k].status, expected[k]) << cases[k].what;
    EXPECT_EQ(playable->GetBool(2, b), 1);
    // The value comes from SetTrigger on the bool in the table above.
    EXPECT_TRUE(b);
    EXPECT_EQ(playable->GetFloat(1, f), 1);
    // The refused SetInteger on the same parameter must not have disturbed the 2.5 stored before
    // it.
    EXPECT_EQ(f, 2.5f);
    LogCapture log;
    // The status is a set of bits, and each one that is set logs a message of its own: 2 for the
    // type, then 4 for the missing parameter.
    playable->ReportParameterStatus(2 | 4, "Hash 9");
    const std::vector<CapturedLogEntry> entries = log.Take();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "Parameter type 'Hash 9' does not match.");
    EXPECT_EQ(entries[1].message, "Parameter 'Hash 9' does not exist.");
    EXPECT_EQ(playable->GetLayerWeight(3), 0.0f);  // with the warning "Invalid Layer Index '3'"
}

TEST_F(AnimatorControllerPlayableTest, TheFrameRunsTheMachineAndResetsTheTriggerItConsumed)
{
    playable->SetController(&controller);
    ASSERT_NE(playable->Subgraph().LayerMixer(), nullptr);
    EXPECT_EQ(playable->GetInput(0), playable->Subgraph().LayerMixer());
    // No trigger is set yet, so this frame has to leave the machine in its first state.
    playable->EvaluateStateMachines(0.1f);
    const StateMachineMemory& memory = *playable->Memory()->m_StateMachineMemory[0].record;
    EXPECT_EQ(memory.m_CurrentStateIndex, 0u);
    // An untaken bool stays; the trigger is consumed by the transition and reset.
    ASSERT_EQ(playable->SetBool(2, true), 1);
    ASSERT_EQ(playable->SetTrigger(3), 1);
    playable->EvaluateStateMachines(0.1f);
    EXPECT_EQ(memory.m_CurrentStateIndex, 1u);
    // Both start as the opposite of the expected value, so a getter that wrote nothing would fail
    // the test.
    bool trigger = true, flag = false;
    EXPECT_EQ(playable->GetBool(3, trigger), 1);
    EXPECT_FALSE(trigger);
    EXPECT_EQ(playable->GetBool(2, flag), 1);
    EXPECT_TRUE(flag);
    EXPECT_EQ(playable->Subgraph().LayerMixer()->GetInputWeight(0), 1.0f);
}

TEST_F(AnimatorControllerPlayableTest, AnUnsoundConstantIsRefusedWithItsWarning)
{
    // A layer naming a machine the constant does not have.
    ControllerConstant broken;
    // The layers are those of the sound controller, while the array of machines they refer to
    // stays empty.
    MachineBuilder::Point(broken.m_LayerArray, records.layers);
    BlobRecord<ControllerConstant> unsound(broken);
    TestController refused;
    refused.constant = &*unsound;
    LogCapture log;
    playable->SetController(&refused);
    EXPECT_FALSE(playable->IsInitialised());
    const std::vector<CapturedLogEntry> entries = log.Take();
    ASSERT_FALSE(entries.empty());
    // The refusal has to be the last message; others may come before it.
    EXPECT_EQ(entries.back().message, "The Animator Controller (Test Controller) you have used is not valid. Animations will not play");
}
}  // namespace

namespace
{
TEST_F(AnimatorControllerPlayableTest, GotoStateFindsItsLayerAndStoresTheRequest)
{
    // Without a controller there are no layers to search, so the request is refused.
    EXPECT_FALSE(playable->GotoState(-1, 11, false, 0.5f, 0.0f, 0.0f));  // not initialised
    playable->SetController(&controller);
    // Layer -1 with id 0 is layer 0.
    ASSERT_TRUE(playable->GotoState(-1, 0, false, 0.25f, 0.1f, 0.0f));
    EXPECT_EQ(playable->GotoRequest(0)->stateID, 0);
    EXPECT_EQ(playable->GotoRequest(0)->normalizedTime, 0.25f);
    // Found by its id; a fixed time goes to the offset.
    ASSERT_TRUE(playable->GotoState(-1, 11, true, 0.75f, 0.0f, 0.0f));
    EXPECT_EQ(playable->GotoRequest(0)->stateID, 11);
    EXPECT_EQ(playable->GotoRequest(0)->normalizedTime, 0.0f);
    EXPECT_EQ(playable->GotoRequest(0)->timeOffset, 0.75f);
    EXPECT_EQ(playable->GotoRequest(0)->fixedDuration, 1);
    // Storing a request also marks it active in the machine's memory. No frame is evaluated in
    // this test, so each request stays until a later call replaces it.
    EXPECT_EQ(playable->Memory()->m_StateMachineMemory[0].record->m_ActiveGotoState, 1);
    // Minus infinity on the current state (10) while idle stores nothing; on another state it is time 0.
    ASSERT_TRUE(playable->GotoState(0, 10, false, -INFINITY, 0.0f, 0.0f));
    // The call returned true without storing anything, so the request still names state 11 from
    // before.
    EXPECT_EQ(playable->GotoRequest(0)->stateID, 11);
    // The machine has not left state 10, so 11 counts as another state and minus infinity is
    // stored as 0.
    ASSERT_TRUE(playable->GotoState(0, 11, false, -INFINITY, 0.0f, 0.0f));
    EXPECT_EQ(playable->GotoRequest(0)->normalizedTime, 0.0f);
    LogCapture log;
    // An id found in no layer and a layer past the last both return false, each with its own
    // message.
    EXPECT_FALSE(playable->GotoState(-1, 99, false, 0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(playable->GotoState(3, 10, false, 0.0f, 0.0f, 0.0f));
    const std::vector<CapturedLogEntry> entries = log.Take();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "Animator.GotoState: State could not be found");
    EXPECT_EQ(entries[1].message, "Invalid Layer Index '3'");
}
}  // namespace

namespace
{
// A clip known by its instance ID, so a listing shows which state it came from. Its length of 1
// makes normalised time equal to seconds.
struct IdClip final : AnimationClipObject
{
    int32_t id = 0;
    double GetLength() const override { return 1.0; }
    int32_t GetClipInstanceID() const override { return id; }
};

struct ClipRead
{
    int32_t id;
    float weight;
    // The weights come from blending, so they are compared within 1e-5; comparing whole lists uses
    // this operator for each entry.
    bool operator==(const ClipRead& o) const { return id == o.id && std::fabs(weight - o.weight) < 1e-5f; }
};

// Reduces layer 0's clip infos for the current or the next state to the ID and weight the tests
// compare.
std::vector<ClipRead> Clips(const AnimatorControllerPlayable& playable, bool current)
{
    dynamic_array<AnimationEventClipInfo> infos(kMemTempAlloc);
    playable.GetClipInfos(0, current, infos);
    std::vector<ClipRead> read;
    for (const AnimationEventClipInfo& info : infos)
        read.push_back({info.clipInstanceID, info.weight});
    return read;
}

// State 10 plays clip 100, state 11 clip 200; the trigger starts a transition over half of state 10's second.
class ControllerClipInfoTest : public AnimatorControllerPlayableTest
{
protected:
    void SetUp() override
    {
        AnimatorControllerPlayableTest::SetUp();
        MachineSource source;
        source.states.resize(2);
        source.states[0].id = 10;
        // The numbers are positions in the controller's clip list, so AddClip below has to add
        // idle first and jump second.
        source.states[0].clips = {0};
        source.states[1].id = 11;
        source.states[1].clips = {1};
        TransitionSource go;
        go.destination = 1;
        go.conditions = {{1, 3}};
        go.duration = 0.5f;
        source.states[0].transitions = {go};
        // This replaces the base fixture's constant before SetController is first called, so the
        // playable only sees the controller with clips.
        controller.constant = blended.Build(source, {{3, kTriggerType, 0}});
        idle.id = 100;
        jump.id = 200;
        controller.AddClip(&idle);
        controller.AddClip(&jump);
        playable->SetController(&controller);
    }
    OneLayerController blended;
    IdClip idle, jump;
};
} // namespace

TEST_F(ControllerClipInfoTest, TheListsFollowTheTransitionAndReadTheEndedOneFromTheMachinesSecondInput)
{
    playable->EvaluateStateMachines(0.1f);
    EXPECT_EQ(Clips(*playable, true), (std::vector<ClipRead>{{100, 1.0f}}));
    EXPECT_TRUE(Clips(*playable, false).empty());
    EXPECT_EQ(playable->GetClipInfoCount(0, true), 1);
    EXPECT_EQ(playable->GetClipInfoCount(0, false), 0);

    ASSERT_EQ(playable->SetTrigger(3), 1);
    // The trigger starts the half-second transition in this frame, but the blend itself has not
    // moved on yet.
    playable->EvaluateStateMachines(0.1f);
    ASSERT_TRUE(playable->IsInTransition(0));
    // The frame it starts the next state is listed at weight 0 (its clip's own weight is not 0); then it blends in.
    EXPECT_EQ(Clips(*playable, false), (std::vector<ClipRead>{{200, 0.0f}}));
    playable->EvaluateStateMachines(0.1f);
    const std::vector<ClipRead> from = Clips(*playable, true), to = Clips(*playable, false);
    ASSERT_EQ(from.size(), 1u);
    ASSERT_EQ(to.size(), 1u);
    EXPECT_EQ(from[0].id, 100);
    EXPECT_EQ(to[0].id, 200);
    // Whatever the blend has reached, the two states share a total weight of 1.
    EXPECT_NEAR(from[0].weight + to[0].weight, 1.0f, 1e-5f);
    EXPECT_GT(to[0].weight, 0.0f);
    EXPECT_EQ(playable->GetClipInfoCount(0, false), 1);

    // The frame the transition ends the mixers are not swapped yet: the current state is read from input 1.
    playable->EvaluateStateMachines(1.0f);
    ASSERT_FALSE(playable->IsInTransition(0));
    EXPECT_EQ(Clips(*playable, true), (std::vector<ClipRead>{{200, 1.0f}}));
    // One frame later the current list has to read the same, and nothing may be left over in the
    // next state's list.
    playable->EvaluateStateMachines(0.1f);
    EXPECT_EQ(Clips(*playable, true), (std::vector<ClipRead>{{200, 1.0f}}));
    EXPECT_TRUE(Clips(*playable, false).empty());
}
