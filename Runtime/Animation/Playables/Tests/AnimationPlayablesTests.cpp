/*
 * Checks the clip, mixer, offset and layer mixer playables one by one, then the controller
 * subgraph assembled from them. Each test gets a fresh DirectorManager and a single graph in which
 * its playables are created. The subgraph fixture adds an owner mixer and builds two motion sets
 * below it. Its tests address a clip by motion set, state slot and index, write through the
 * subgraph and read the result back from the playables. The slots are roles: a completed
 * transition changes which state mixer fills them, so the order of the rewiring calls matters.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"
#include "Runtime/Animation/Playables/ControllerSubgraph.h"

namespace
{
struct FakeClip final : AnimationClipObject
{
    double length;
    explicit FakeClip(double l) : length(l) {}
    double GetLength() const override { return length; }
};

class AnimationPlayablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DirectorManager::Create();
        graph = DirectorManager::Instance()->CreateGraph();
    }
    void TearDown() override { DirectorManager::Destroy(); }
    PlayableGraph* graph = nullptr;
};

TEST_F(AnimationPlayablesTest, ClipPlayablesStartWithTheirDefaults)
{
    AnimationClipPlayable* clip = CreateAnimationPlayable<AnimationClipPlayable>(*graph);
    EXPECT_EQ(clip->GetDataType(), kPlayableDataAnimation);
    EXPECT_EQ(clip->GetKindTag(), kKindClipPlayable);
    EXPECT_TRUE(clip->GetApplyFootIK());
    EXPECT_FALSE(clip->GetRemoveStartOffset());
    EXPECT_EQ(clip->GetEventMode(), 128);
    EXPECT_EQ(clip->GetEventState(), 0);
    EXPECT_EQ(clip->GetClipSpeed(), 1.0f);
    EXPECT_TRUE(clip->GetUseDefaults());
    EXPECT_FALSE(clip->IsReady());
    EXPECT_EQ(clip->GetAnimationClip(), nullptr);
    // A mixer over it is not ready either: no tree of this system is.
    AnimationMixerPlayable* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(*graph);
    PlayableGraph::Connect(clip, 0, mixer, -1);
    EXPECT_FALSE(mixer->IsReady());
    EXPECT_TRUE(mixer->ConnectionsChanged());
    EXPECT_TRUE(mixer->NeedsRebinding());
    // Capturing the pose clears the demand for rebinding that the new connection left on the
    // mixer.
    mixer->CapturePose();
    EXPECT_FALSE(mixer->NeedsRebinding());
}

TEST_F(AnimationPlayablesTest, TheFirstAdvanceWithTimeEntersTheStateAndTheNextMovesItOn)
{
    AnimationClipPlayable* clip = CreateAnimationPlayable<AnimationClipPlayable>(*graph);
    struct Step { double dt; int32_t mode; int32_t state; };
    // Each step gives the time delta, then the event mode and event state expected after it. A
    // delta of 0 leaves the start values 128 and 0; the first real step gives 1 and 1, the second
    // 128 and 2, and further steps stay there.
    for (const Step& step : {Step{0.0, 128, 0}, Step{0.1, 1, 1}, Step{0.1, 128, 2}, Step{0.1, 128, 2}})
    {
        clip->AdvanceTime(step.dt);
        EXPECT_EQ(clip->GetEventMode(), step.mode) << step.dt;
        EXPECT_EQ(clip->GetEventState(), step.state) << step.dt;
    }
    // Three steps of 0.1 bring the time to 0.3, and the previous time is the one before the last
    // step.
    EXPECT_NEAR(clip->GetClipPreviousTime(), 0.2f, 1e-6f);
    // A seek suppresses the bookkeeping once; the previous time is the time before it.
    clip->SetEventMode(5);
    clip->SetTime(4.0);
    EXPECT_NEAR(clip->GetClipPreviousTime(), 0.3f, 1e-6f);
    // This advance is the one the seek suppresses: the mode stays 5 and the time stays 4.0 instead
    // of becoming 4.1. A second advance would count again.
    clip->AdvanceTime(0.1);
    EXPECT_EQ(clip->GetEventMode(), 5);
    EXPECT_EQ(clip->GetTime(), 4.0);
}

TEST_F(AnimationPlayablesTest, ASetClipMarksTheChainRootForRebinding)
{
    AnimationClipPlayable* clip = CreateAnimationPlayable<AnimationClipPlayable>(*graph);
    AnimationMixerPlayable* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(*graph);
    Playable* script = PlayableGraph::CreatePlayable(*graph);  // a script playable above ends the chain
    PlayableGraph::Connect(clip, 0, mixer, -1);
    PlayableGraph::Connect(mixer, 0, script, -1);
    FakeClip one(1.0);
    clip->SetClip(&one);
    // The clip playable marks itself, while the mixer, the topmost animation playable below the
    // script one, carries the mark for its subtree.
    EXPECT_TRUE(clip->NeedsOwnRebinding());
    EXPECT_TRUE(mixer->SubtreeNeedsRebinding());
    EXPECT_EQ(clip->GetAnimationClip(), &one);
    dynamic_array<AnimationClipPlayable*> clips(kMemTempAlloc);
    mixer->CollectClipPlayables(clips);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0], clip);
}

TEST_F(AnimationPlayablesTest, OffsetRotationsAreNormalisedAndZeroIsIdentity)
{
    AnimationOffsetPlayable* offset = CreateAnimationPlayable<AnimationOffsetPlayable>(*graph);
    EXPECT_TRUE(offset->HasFlag(kPlayablePropagateSetTime));
    struct Case { AnimationOffsetPlayable::Rotation in, out; };
    // (0, 3, 0, 4) has length 5 and becomes (0, 0.6, 0, 0.8). An x of 1e-16 is too short to
    // normalise, so it yields the identity and not (1, 0, 0, 0).
    for (const Case& c : {Case{{0, 0, 0, 0}, {0, 0, 0, 1}}, Case{{0, 0, 0, 2}, {0, 0, 0, 1}}, Case{{1e-16f, 0, 0, 0}, {0, 0, 0, 1}},
                          Case{{0, 3, 0, 4}, {0, 0.6f, 0, 0.8f}}})
    {
        offset->SetRotation(c.in);
        const AnimationOffsetPlayable::Rotation r = offset->GetRotation();
        EXPECT_NEAR(r.x, c.out.x, 1e-6f);
        EXPECT_NEAR(r.y, c.out.y, 1e-6f);
        EXPECT_NEAR(r.z, c.out.z, 1e-6f);
        EXPECT_NEAR(r.w, c.out.w, 1e-6f);
    }
}

TEST_F(AnimationPlayablesTest, LayerRecordsFollowTheInputsAndKeepAWeightCopy)
{
    AnimationLayerMixerPlayable* layers = CreateAnimationPlayable<AnimationLayerMixerPlayable>(*graph);
    layers->SetInputCount(3);
    EXPECT_EQ(layers->GetLayerCount(), 3u);
    EXPECT_TRUE(layers->NeedsOwnRebinding());
    layers->SetLayerAdditive(1, true);
    EXPECT_TRUE(layers->IsLayerAdditive(1));
    EXPECT_FALSE(layers->IsLayerAdditive(0));
    // With three layers, 3 is one past the last; it and -1 answer false instead of reading outside
    // the records.
    EXPECT_FALSE(layers->IsLayerAdditive(3));
    EXPECT_FALSE(layers->IsLayerAdditive(-1));
    layers->SetInputWeight(2, 0.4f);
    EXPECT_EQ(layers->GetLayer(2)->weight, 0.4f);
    EXPECT_EQ(layers->GetInputWeight(2), 0.4f);
    // A negative weight is not copied into the layer record, which keeps its 0.4.
    layers->SetInputWeight(2, -1.0f);
    EXPECT_EQ(layers->GetLayer(2)->weight, 0.4f);
    // Input port -1 adds a new input even though the first three are unconnected, so the records
    // grow from 3 to 4. The new record starts with all low human mask bits set.
    PlayableGraph::Connect(CreateAnimationPlayable<AnimationClipPlayable>(*graph), 0, layers, -1);
    EXPECT_EQ(layers->GetLayerCount(), 4u);
    EXPECT_EQ(layers->GetLayer(3)->humanMaskLow, ~uint64_t(0));
}

// Two motion sets of 2 and 3 clips.
class ControllerSubgraphTest : public AnimationPlayablesTest
{
protected:
    void SetUp() override
    {
        AnimationPlayablesTest::SetUp();
        // The clip inputs of each motion set; every state mixer gets one more input for its
        // fallback pose.
        const uint32_t slots[] = {2, 3};
        const float weights[] = {0.3f, 0.6f};
        owner = CreateAnimationPlayable<AnimationMixerPlayable>(*graph);
        ASSERT_NE(subgraph.Build(*graph, owner, slots, weights, 2), nullptr);
    }
    ControllerSubgraph subgraph;
    AnimationMixerPlayable* owner = nullptr;
};

TEST_F(ControllerSubgraphTest, BuildsOneMachineMixerPerMotionSetWithTwoStateMixersAndAPose)
{
    AnimationLayerMixerPlayable* layers = subgraph.LayerMixer();
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(owner->GetInput(0), layers);
    EXPECT_EQ(layers->GetInputCount(), 2);
    EXPECT_EQ(layers->GetInputWeight(0), 1.0f);  // layer 0 always 1
    EXPECT_EQ(layers->GetInputWeight(1), 0.6f);
    EXPECT_EQ(layers->GetKindTag(), kKindControllerInternal);
    for (uint32_t set = 0; set < 2; ++set)
    {
        AnimationStateMachineMixerPlayable* machine = subgraph.MachineMixer(set);
        ASSERT_NE(machine, nullptr);
        // State 2 is the resting layout, with the current state mixer, the next one and the pose
        // at inputs 0, 1 and 2. An interruption changes it to 0 until RewireAfterTransition
        // restores it.
        EXPECT_EQ(machine->GetTransitionState(), 2);
        EXPECT_EQ(machine->GetInputCount(), 3);
        EXPECT_EQ(machine->GetInputWeight(0), 1.0f);
        EXPECT_EQ(machine->GetInputWeight(1), 0.0f);
        EXPECT_EQ(machine->GetInputWeight(2), 0.0f);
        EXPECT_NE(subgraph.MachinePose(set), nullptr);
        for (movrel::StateSlot slot : {movrel::kCurrentSlot, movrel::kNextSlot})
        {
            EXPECT_EQ(subgraph.StateInputCount(set, slot), set == 0 ? 3u : 4u);  // clips, then the fallback pose
            // The index just past the clips, 2 for set 0 and 3 for set 1, is the fallback pose's
            // input, so there is no clip playable to return.
            EXPECT_EQ(subgraph.ClipAt(set, slot, set == 0 ? 2u : 3u), nullptr);
            EXPECT_FALSE(subgraph.HoldsAnimationClip(set, slot, 0));
            EXPECT_EQ(subgraph.StateInputWeight(set, slot, 0), 0.0f);
        }
        // Build makes many connections itself but must not leave them pending as a change on the
        // machine mixer.
        EXPECT_FALSE(machine->ConnectionsChanged());
    }
    EXPECT_EQ(subgraph.MachineMixer(2), nullptr);
    EXPECT_EQ(subgraph.StateInputCount(5, movrel::kCurrentSlot), 0u);
}

TEST_F(ControllerSubgraphTest, TheStateMachinesWritesReachTheClipPlayables)
{
    FakeClip clip(2.0);
    // Set 1 has three clips, so index 2 is its last one. The current and next slots have separate
    // clip playables, so the same index in the current slot stays empty.
    subgraph.BindClip(1, movrel::kNextSlot, 2, &clip);
    EXPECT_TRUE(subgraph.HoldsAnimationClip(1, movrel::kNextSlot, 2));
    EXPECT_FALSE(subgraph.HoldsAnimationClip(1, movrel::kCurrentSlot, 2));
    EXPECT_EQ(subgraph.ClipLength(1, movrel::kNextSlot, 2), 2.0);
    subgraph.SetStateInputWeight(1, movrel::kNextSlot, 2, 0.75f);
    EXPECT_EQ(subgraph.StateInputWeight(1, movrel::kNextSlot, 2), 0.75f);
    EXPECT_EQ(subgraph.PendingMessages(1, movrel::kNextSlot, 2), 128);
    subgraph.SetPendingMessages(1, movrel::kNextSlot, 2, 25);
    EXPECT_EQ(subgraph.PendingMessages(1, movrel::kNextSlot, 2), 25);
    movrel::ClipPlayableLeaf leaf;
    leaf.eventTimeScale = 1.5f;
    leaf.mirror = 1;
    leaf.cycleOffset = 0.25f;
    leaf.ids.fullNameID = 77;
    // The leaf carries what belongs to the state (speed, mirror, cycle offset, identifiers);
    // PrepareClip below adds what changes per frame (times, foot IK, event state).
    subgraph.SetClipLeaf(1, movrel::kNextSlot, 2, leaf);
    movrel::ClipPlayableFrame frame;
    frame.applyFootIK = 0;
    frame.localTime = 1.2;
    frame.previousTime = 1.0;
    // Only the normalised time is set in the frame's info. PrepareClip must not copy that info
    // whole, or the identifier 77 from the leaf would be lost.
    frame.info.normalizedTime = 0.6f;
    frame.eventState = 1;
    subgraph.PrepareClip(1, movrel::kNextSlot, 2, frame);
    AnimationClipPlayable* playable = subgraph.ClipAt(1, movrel::kNextSlot, 2);
    ASSERT_NE(playable, nullptr);
    EXPECT_EQ(playable->GetTime(), 1.2);
    EXPECT_EQ(playable->GetClipPreviousTime(), 1.0f);
    EXPECT_FALSE(playable->GetApplyFootIK());
    EXPECT_EQ(playable->GetClipSpeed(), 1.5f);
    EXPECT_TRUE(playable->GetMirror());
    EXPECT_EQ(playable->GetCycleOffset(), 0.25f);
    EXPECT_EQ(playable->GetStateInfo().fullNameID, 77u);   // the leaf's identifiers stay
    EXPECT_EQ(playable->GetStateInfo().normalizedTime, 0.6f);
    EXPECT_EQ(playable->GetEventState(), 1);
    subgraph.BindClip(1, movrel::kNextSlot, 2, nullptr);
    EXPECT_FALSE(subgraph.HoldsAnimationClip(1, movrel::kNextSlot, 2));
    // Writes past the clip inputs or the motion sets change nothing.
    subgraph.BindClip(1, movrel::kNextSlot, 3, &clip);
    // Only sets 0 and 1 exist, and input 3 in the call above is set 1's fallback pose, so these
    // calls have to return before they touch a playable.
    subgraph.BindClip(9, movrel::kNextSlot, 0, &clip);
    subgraph.PrepareClip(9, movrel::kCurrentSlot, 0, frame);
    subgraph.CaptureFallbackPose(0, movrel::kCurrentSlot);
    // Set 0 has clips at inputs 0 and 1, which puts the fallback pose at input 2; the cast also
    // checks the type of what is connected there.
    auto* fallback = dynamic_cast<AnimationPosePlayable*>(subgraph.StateMixer(0, movrel::kCurrentSlot)->GetInput(2));
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(fallback->CaptureRequested());
}

TEST_F(ControllerSubgraphTest, InterruptionPutsThePoseFirstAndCompletionRestoresTheLayout)
{
    AnimationStateMachineMixerPlayable* machine = subgraph.MachineMixer(0);
    AnimationMixerPlayable* current = subgraph.StateMixer(0, movrel::kCurrentSlot);
    AnimationMixerPlayable* next = subgraph.StateMixer(0, movrel::kNextSlot);
    AnimationPosePlayable* pose = subgraph.MachinePose(0);

    // The inputs turn from current, next, pose into pose, next, current. The captured pose takes
    // the place of the interrupted blend, and the old current state drops to the last input at
    // weight 0.
    subgraph.RewireForInterruption(0, 1);
    EXPECT_EQ(subgraph.MachineTransitionState(0), 0);
    EXPECT_EQ(machine->GetInput(0), pose);
    EXPECT_EQ(machine->GetInput(1), next);
    EXPECT_EQ(machine->GetInput(2), current);
    EXPECT_EQ(machine->GetInputWeight(2), 0.0f);
    EXPECT_TRUE(pose->GetFootIK());
    // The accessors go by role and not by input number: the pose has moved from input 2 to input 0
    // and must still be found, as must the next state's mixer.
    EXPECT_EQ(subgraph.MachinePose(0), pose);
    EXPECT_EQ(subgraph.StateMixer(0, movrel::kNextSlot), next);
    subgraph.CaptureInterruptedPose(0);
    EXPECT_TRUE(pose->CaptureRequested());
    subgraph.RewireForInterruption(0, 0);  // already interrupted: nothing
    EXPECT_EQ(machine->GetInput(0), pose);

    // After the interruption, the state that was next is current.
    subgraph.RewireAfterTransition(0);
    EXPECT_EQ(subgraph.MachineTransitionState(0), 2);
    // The local names keep their first meaning: from here on the mixer called next fills the
    // current slot and the one called current fills the next slot.
    EXPECT_EQ(machine->GetInput(0), next);
    EXPECT_EQ(machine->GetInput(1), current);
    EXPECT_EQ(machine->GetInput(2), pose);
    EXPECT_FALSE(pose->GetFootIK());
    EXPECT_EQ(machine->GetInputWeight(1), 0.0f);

    // A plain completion swaps the state mixers and clears the finished one's clips.
    FakeClip clip(1.0);
    // This binds into the mixer called next, since that one now fills the current slot.
    subgraph.BindClip(0, movrel::kCurrentSlot, 0, &clip);
    subgraph.SetStateInputWeight(0, movrel::kCurrentSlot, 0, 1.0f);
    subgraph.RewireAfterTransition(0);
    // The two mixers trade places again. The finished one moves to the next slot with weight 0 and
    // no clip, so the following transition starts from empty inputs.
    EXPECT_EQ(machine->GetInput(0), current);
    EXPECT_EQ(machine->GetInput(1), next);
    EXPECT_EQ(next->GetInputWeight(0), 0.0f);
    EXPECT_FALSE(subgraph.HoldsAnimationClip(0, movrel::kNextSlot, 0));
    // Every link has its way back.
    for (Playable* p : {static_cast<Playable*>(machine), static_cast<Playable*>(current), static_cast<Playable*>(next), static_cast<Playable*>(pose)})
        for (int32_t i = 0; i < p->GetInputCount(); ++i)
        {
            Playable* in = p->GetInput(i);
            if (in != nullptr)
            {
                // Rewiring has to update both ends of a link; an output still naming its former
                // parent would fail here even when the inputs look right.
                EXPECT_EQ(in->GetOutputPort(0)->playable, p);
            }
        }
}

TEST_F(ControllerSubgraphTest, DestroyTakesTheWholeSubgraph)
{
    // The owner, the layer mixer, and per motion set the machine, its pose and two state mixers with their clips and
    // fallback pose: 1 + 1 + (1 + 1 + 2 * 4) + (1 + 1 + 2 * 5).
    EXPECT_EQ(graph->GetPlayableCount(), 24);
    subgraph.Destroy(*graph);
    // The count is read after the flush, which completes the destruction of the playables.
    PlayableGraph::FlushDestroyedPlayables(*graph);
    EXPECT_EQ(graph->GetPlayableCount(), 1);
    EXPECT_EQ(subgraph.LayerMixer(), nullptr);
    EXPECT_EQ(subgraph.MachineMixer(0), nullptr);
    // The owner survives as the one remaining playable, and its input is cleared so that it does
    // not point at the destroyed layer mixer.
    EXPECT_EQ(owner->GetInput(0), nullptr);
}
}  // namespace
