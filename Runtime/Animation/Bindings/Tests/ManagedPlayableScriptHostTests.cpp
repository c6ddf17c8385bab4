// Script playables over the managed runtime: behaviours of a managed class get the graph start and their frames with
// the product of the weights down to them and their own handle; a method named like a callback that takes other
// parameters is never called; the host's classes are the managed ones and its handles hold and let go.
#include "Runtime/Animation/Bindings/Tests/PlayableBindingsTestSupport.h"

#include "ScriptingTests.gen.h"

#include "Runtime/Animation/Bindings/ManagedPlayableScriptHost.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableOutput.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

#include <string>

namespace
{
// Runs behaviours of managed test classes in a native playable graph and checks what their
// callbacks recorded. The fixture puts the script host in place and looks up the classes; each
// graph test connects playables below an output, plays the graph and steps the director through
// Frame. The results are read straight from the managed objects' fields by way of BehaviourOf.
// Other tests use the host without a graph, and there the test itself must release the handle it
// got.
class ManagedPlayableScriptHostTest : public PlayableBindingsTest
{
protected:
    void SetUp() override
    {
        // The host goes in before the base makes the director and the graph, and TearDown removes
        // it only after the director is destroyed, so it outlives the playables that hold
        // instances made through it.
        InstallManagedPlayableScriptHost();
        PlayableBindingsTest::SetUp();
        counting = FindClassInAssembly("ScriptingTests.dll", "ScriptingTests", "CountingPlayable");
        misnamed = FindClassInAssembly("ScriptingTests.dll", "ScriptingTests", "MisnamedCallbackPlayable");
        ASSERT_NE(counting, nullptr);
        ASSERT_NE(misnamed, nullptr);
    }
    void TearDown() override
    {
        PlayableBindingsTest::TearDown();
        RemoveManagedPlayableScriptHost();
    }
    // The cast is unchecked. Instances of MisnamedCallbackPlayable and ThrowingPlayable are read
    // through it too, so those classes must keep CountingPlayable's fields at the same offsets.
    static ScriptingTests_CountingPlayable* BehaviourOf(Playable& playable)
    {
        return static_cast<ScriptingTests_CountingPlayable*>(GetPlayableScriptHost()->TargetOf(playable.GetManagedInstance()));
    }
    void Frame()
    {
        DirectorManager& director = *DirectorManager::Instance();
        director.GameTime().frameDelta = 1.0f / 30.0f;
        director.BeginFrame();
        director.RunStage(2);
    }

    ScriptingClassPtr counting = nullptr;
    ScriptingClassPtr misnamed = nullptr;
};

TEST_F(ManagedPlayableScriptHostTest, BehavioursGetTheirStartAndFramesWithTheirWeights)
{
    // root <- a (0.5) <- c (0.5); root <- b (0.75)
    Playable* root = PlayableGraph::CreatePlayable(*graph, counting);
    Playable* a = PlayableGraph::CreatePlayable(*graph, counting);
    Playable* b = PlayableGraph::CreatePlayable(*graph, misnamed);
    Playable* c = PlayableGraph::CreatePlayable(*graph, counting);
    root->SetInputCount(2);
    a->SetInputCount(1);
    PlayableGraph::Connect(a, 0, root, 0);
    PlayableGraph::Connect(b, 0, root, 1);
    PlayableGraph::Connect(c, 0, a, 0);
    root->SetInputWeight(0, 0.5f);
    root->SetInputWeight(1, 0.75f);
    a->SetInputWeight(0, 0.5f);
    ScriptPlayableOutput::Create(*graph, "counted")->SetSourcePlayable(root);
    PlayableGraph::Play(*graph);
    for (int i = 0; i < 3; ++i)
        Frame();
    // A weight is the product along the path: c gets 1 * 0.5 * 0.5 = 0.25. Nothing is normalised,
    // as root's inputs add up to 1.25 and still pass on 0.5 and 0.75.
    const struct
    {
        Playable* playable;
        float weight;
    } expected[] = {{root, 1.0f}, {a, 0.5f}, {b, 0.75f}, {c, 0.25f}};
    for (const auto& e : expected)
    {
        auto* behaviour = BehaviourOf(*e.playable);
        ASSERT_NE(behaviour, nullptr);
        EXPECT_EQ(behaviour->starts, 1);
        // Three frames; b's class has a PrepareFrame that takes an int, which is never called.
        EXPECT_EQ(behaviour->frames, 3);
        EXPECT_FLOAT_EQ(behaviour->lastWeight, e.weight);
        EXPECT_EQ(behaviour->lastVersion, e.playable->GetHandle().version);
    }
}

TEST_F(ManagedPlayableScriptHostTest, TheHostsClassesAreTheManagedOnes)
{
    PlayableScriptHost& host = *GetPlayableScriptHost();
    ScriptClass behaviour = host.CoreClass(kCoreClassPlayableBehaviour);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(host.ParentOf(counting), behaviour);
    EXPECT_FALSE(host.IsGeneric(counting));
    EXPECT_NE(host.FindMethod(counting, "ProcessFrame"), nullptr);
    // Declared on the class itself only: the base's callbacks are not the class's.
    EXPECT_EQ(host.FindMethod(counting, "OnGraphStop"), nullptr);
    // The count is one past the last core class, so the lookup must answer null for an index out
    // of range.
    EXPECT_EQ(host.CoreClass(PlayableCoreClass(kCoreClassCount)), nullptr);
    ManagedObjectHandle held = host.NewInstance(counting);
    ASSERT_TRUE(held.HasHandle());
    EXPECT_EQ(host.ClassOf(held), counting);
    // Release also empties the handle it is given, which is why the same variable can be asked
    // again below and has no target.
    host.Release(held);
    EXPECT_FALSE(held.HasHandle());
    EXPECT_EQ(host.TargetOf(held), nullptr);
    EXPECT_EQ(host.NewInstance(nullptr).HasHandle(), false);
}

TEST_F(ManagedPlayableScriptHostTest, ABehavioursCloneIsANewObjectOfItsClassWithItsFields)
{
    PlayableScriptHost& host = *GetPlayableScriptHost();
    ManagedObjectHandle held = host.NewInstance(counting);
    auto* original = static_cast<ScriptingTests_CountingPlayable*>(host.TargetOf(held));
    // Values other than zero, so that a clone which only made a new object of the class would fail
    // below.
    original->frames = 7;
    original->lastWeight = 0.25f;
    auto* copy = reinterpret_cast<ScriptingTests_CountingPlayable*>(
        VelmoEngine_Playables_PlayableBehaviour_Clone(reinterpret_cast<VelmoEngine_Playables_PlayableBehaviour*>(original), nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    // Clone is called through the base class's type, yet the copy must have the class of the
    // object it was made from.
    EXPECT_EQ(reinterpret_cast<CorvanObject*>(copy)->klass, reinterpret_cast<CorvanObject*>(original)->klass);
    EXPECT_EQ(copy->frames, 7);
    EXPECT_EQ(copy->lastWeight, 0.25f);
    // The copy is its own: changing it leaves the original as it was.
    copy->frames = 1;
    EXPECT_EQ(original->frames, 7);
    host.Release(held);
}

TEST_F(ManagedPlayableScriptHostTest, AnExceptionInACallbackIsLoggedAndTheFrameGoesOn)
{
    ScriptingClassPtr throwing = FindClassInAssembly("ScriptingTests.dll", "ScriptingTests", "ThrowingPlayable");
    ASSERT_NE(throwing, nullptr);
    Playable* root = PlayableGraph::CreatePlayable(*graph);
    root->SetInputCount(2);
    Playable* raises = PlayableGraph::CreatePlayable(*graph, throwing);
    Playable* after = PlayableGraph::CreatePlayable(*graph, counting);
    // The thrower sits on input 0 and the counter on input 1: a walk in input order that ended at
    // the exception would leave the counter without frames.
    PlayableGraph::Connect(raises, 0, root, 0);
    PlayableGraph::Connect(after, 0, root, 1);
    ScriptPlayableOutput::Create(*graph, "raising")->SetSourcePlayable(root);
    PlayableGraph::Play(*graph);
    LogCapture log;
    Frame();
    Frame();
    // The thrower is called again in the second frame, so one exception does not switch a
    // behaviour off.
    EXPECT_EQ(BehaviourOf(*raises)->frames, 2);
    EXPECT_EQ(BehaviourOf(*after)->frames, 2);
    size_t logged = 0;
    for (const CapturedLogEntry& entry : log.Take())
        logged += std::string(entry.message.c_str()).find("playable boom") != std::string::npos ? 1 : 0;
    // One entry for each of the two frames; the capture starts after Play, so nothing logged by
    // the graph's start is counted.
    EXPECT_EQ(logged, 2u);
}
} // namespace
