// The state machine evaluation writing into a real controller subgraph: a two-state machine whose trigger starts a
// quarter-second transition from state 10 (clip 0) to state 11 (clip 1), stepped frame by frame.
#include <gtest/gtest.h>
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Playables/ControllerSubgraph.h"
#include "Runtime/Animation/Records/Tests/StateMachineFixture.h"

namespace
{
using namespace movrel;
using namespace movrel::testing;

struct LengthClip final : AnimationClipObject
{
    double GetLength() const override { return 2.0; }
};

constexpr uint32_t kTrigger = 1;

// The director and the subgraph come first; the harness writes into the subgraph.
struct Playables
{
    Playables()
    {
        DirectorManager::Create();
        graph = DirectorManager::Instance()->CreateGraph();
        const uint32_t slots[] = {1};
        const float weights[] = {1.0f};
        subgraph.Build(*graph, nullptr, slots, weights, 1);
    }
    ~Playables() { DirectorManager::Destroy(); }
    PlayableGraph* graph = nullptr;
    ControllerSubgraph subgraph;
    LengthClip clipObjects[2];
};

class SubgraphMachine : public Playables, public MachineHarness
{
public:
    explicit SubgraphMachine(const MachineSource& source)
        : MachineHarness(source, subgraph, {kTriggerType}, {&clipObjects[0], &clipObjects[1]})
    {
    }
    // One frame as the controller playable runs it: the evaluation, then the triggers it consumed are reset.
    bool Step(float dt)
    {
        MachineHarness::Step(dt);
        const bool consumed = triggers[0] != 0;
        if (consumed)
            values->bools[0] = 0;
        triggers[0] = 0;
        return consumed;
    }
};

TEST(ControllerSubgraphEvaluationTest, ATriggeredTransitionFadesTheNextStateInAndSwapsTheMixers)
{
    MachineSource source;
    StateSource from;
    from.id = 10;
    from.clips = {0};
    TransitionSource go;
    go.destination = 1;
    go.conditions = {{1, kTrigger}};  // trigger set
    go.duration = 0.25f;
    go.interruptSource = 1;
    from.transitions = {go};
    StateSource to;
    to.id = 11;
    to.clips = {1};
    source.states = {from, to};
    SubgraphMachine machine(source);
    ControllerSubgraph& g = machine.subgraph;
    AnimationMixerPlayable* first = g.StateMixer(0, kCurrentSlot);
    AnimationMixerPlayable* second = g.StateMixer(0, kNextSlot);

    machine.Step(0.1f);
    ASSERT_TRUE(g.HoldsAnimationClip(0, kCurrentSlot, 0));
    EXPECT_EQ(g.ClipAt(0, kCurrentSlot, 0)->GetClip(), &machine.clipObjects[0]);
    EXPECT_EQ(g.StateInputWeight(0, kCurrentSlot, 0), 1.0f);
    EXPECT_NEAR(g.ClipAt(0, kCurrentSlot, 0)->GetTime(), 0.1, 1e-6);  // normalised 0.05 of a 2 s clip

    machine.values->bools[0] = 1;
    EXPECT_TRUE(machine.Step(0.1f)) << "the transition consumes the trigger";
    ASSERT_EQ(machine.memory->m_InTransition, 1);
    EXPECT_EQ(g.ClipAt(0, kNextSlot, 0)->GetClip(), &machine.clipObjects[1]);
    machine.Step(0.1f);
    const float w = g.MachineMixer(0)->GetInputWeight(1);
    EXPECT_GT(w, 0.0f);
    EXPECT_NEAR(g.MachineMixer(0)->GetInputWeight(0), 1.0f - w, 1e-6f);

    for (int frame = 0; frame < 6 && machine.memory->m_InTransition; ++frame)
        machine.Step(0.1f);
    machine.Step(0.1f);  // the frame after the end rewires
    EXPECT_EQ(machine.memory->m_InTransition, 0);
    EXPECT_EQ(machine.memory->m_CurrentStateIndex, 1u);
    EXPECT_EQ(g.StateMixer(0, kCurrentSlot), second);
    EXPECT_EQ(g.StateMixer(0, kNextSlot), first);
    EXPECT_EQ(g.ClipAt(0, kCurrentSlot, 0)->GetClip(), &machine.clipObjects[1]);
    EXPECT_FALSE(g.HoldsAnimationClip(0, kNextSlot, 0));
    EXPECT_EQ(g.MachineMixer(0)->GetInputWeight(0), 1.0f);
}
}  // namespace
