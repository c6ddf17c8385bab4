/*
 * Checks how playables are linked, timed and destroyed inside a PlayableGraph, from single edits
 * up to thousands of random ones. Most tests build a small graph from the fixture's playables,
 * make an edit, then look at the ports from both ends, often finishing with ExpectConsistent on
 * the whole graph. Refused edits are checked twice over: by the exact text caught in a LogCapture
 * and by the links being as they were before. Destroying has two steps, which the tests rely on: a
 * playable is first marked and put on the pending list, and FlushDestroyedPlayables later takes it
 * out of the graph and makes its handle invalid.
 */
#include "Runtime/Animation/Director/Tests/DirectorTestFixture.h"
#include "Runtime/Animation/Director/Tests/GraphConsistency.h"
#include <algorithm>
#include <vector>
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
using PlayableGraphTest = DirectorTest;

TEST_F(PlayableGraphTest, NewPlayableAndGraphStartWithTheirDefaults)
{
    Playable* p = NewPlayable();
    EXPECT_EQ(p->GetInputCount(), 0);
    EXPECT_EQ(p->GetOutputCount(), 1);
    EXPECT_EQ(p->GetTime(), 0.0);
    EXPECT_EQ(p->GetSpeed(), 1.0);
    // This is the largest finite double. The hundred advances below add up to about 1e302, still
    // far short of it, so a playable with the default duration does not become done.
    EXPECT_EQ(p->GetDuration(), 1.7976931348623157e308);
    EXPECT_EQ(p->GetPlayState(), kPlayStatePlaying);
    EXPECT_EQ(p->GetWrapMode(), kWrapNone);
    EXPECT_TRUE(p->HasFlag(kPlayableTopologyChanged));
    EXPECT_EQ(p->GetLastFrameId(), ~uint64_t(0));
    for (int i = 0; i < 100; ++i)
        p->AdvanceTime(1e300);
    EXPECT_FALSE(p->HasFlag(kPlayableDone));

    EXPECT_EQ(graph->GetUpdateMode(), kUpdateDSPClock);
    EXPECT_EQ(graph->GetStage(), 2);
    EXPECT_EQ(graph->GetFlags(), kGraphMayRunOnWorkers | kGraphDirty);
    EXPECT_EQ(graph->GetFrameId(), 0xdeadbeefu);
    EXPECT_EQ(graph->GetPlayableCount(), 1);
}

TEST_F(PlayableGraphTest, PortWeightsFollowHowThePortWasMade)
{
    Playable* mixer = NewPlayable();
    Playable* a = NewPlayable();
    // Input index -1 appends a new port. The mixer starts with no inputs, so the new port is
    // number 0.
    ASSERT_TRUE(PlayableGraph::Connect(a, 0, mixer, -1));
    EXPECT_EQ(mixer->GetInputWeight(0), 1.0f);  // appended
    mixer->SetInputCount(3);
    EXPECT_EQ(mixer->GetInputWeight(2), 0.0f);  // grown
    mixer->SetInputWeight(0, 0.25f);
    mixer->SetInputWeight(0, -0.5f);            // ignored
    EXPECT_EQ(mixer->GetInputWeight(0), 0.25f);
    mixer->SetInputWeight(7, 0.5f);             // no such port: nothing
    // A missing port reads as -1, which cannot be mistaken for a stored weight because negative
    // weights are refused.
    EXPECT_EQ(mixer->GetInputWeight(7), -1.0f);
    EXPECT_EQ(mixer->GetInputWeight(-1), -1.0f);
    // Disconnecting empties the port without removing it, and its weight goes back to 1, the value
    // of an appended port, not to the 0 of a grown one.
    PlayableGraph::Disconnect(mixer, 0);
    EXPECT_EQ(mixer->GetInputWeight(0), 1.0f);  // cleared
    EXPECT_EQ(mixer->GetInput(0), nullptr);
}

TEST_F(PlayableGraphTest, NegativeCountsRaiseArgumentExceptionAndChangeNothing)
{
    Playable* p = NewPlayable();
    p->SetInputCount(2);
    struct Case { bool inputs; const char* message; };
    for (Case c : {Case{true, "Playable Input Count cannot be a negative number."},
                   Case{false, "Playable Output Count cannot be a negative number."}})
    {
        // The throw is caught inside the loop, and ADD_FAILURE does not end the test, so the
        // output case still runs if the input case fails to throw.
        try
        {
            c.inputs ? p->SetInputCount(-1) : p->SetOutputCount(-1);
            ADD_FAILURE() << "no exception";
        }
        catch (const ManagedException& e)
        {
            EXPECT_EQ(e.kind, "ArgumentException");
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Two inputs were set above and one output is the default, so a count altered before the throw
    // would show here.
    EXPECT_EQ(p->GetInputCount(), 2);
    EXPECT_EQ(p->GetOutputCount(), 1);
}

TEST_F(PlayableGraphTest, ConnectionErrorsAreLoggedAndChangeNothing)
{
    Playable* source = NewPlayable();
    Playable* first = NewPlayable();
    Playable* second = NewPlayable();
    ASSERT_TRUE(PlayableGraph::Connect(source, 0, first, -1));
    LogCapture log;
    // Output 0 already feeds first, and the source has a single output, so index 3 does not exist.
    // Both calls ask for an appended input, which is why second must still have no inputs
    // afterwards: a refusal must not leave an empty port behind.
    EXPECT_FALSE(PlayableGraph::Connect(source, 0, second, -1));
    EXPECT_FALSE(PlayableGraph::Connect(source, 3, second, -1));
    EXPECT_EQ(Messages(log), (std::vector<std::string>{
                                 "Cannot connect output 0, it is already connected, the tree topology will be invalid. Disconnect it first",
                                 "attempting to explicitely set an output connection to a non-existing port"}));
    EXPECT_EQ(second->GetInputCount(), 0);
    EXPECT_EQ(source->GetOutputPort(0)->playable, first);
    // A null destination succeeds without any change; an input index past the count fails and undoes the output.
    EXPECT_TRUE(PlayableGraph::Connect(source, 0, nullptr, 0));
    Playable* lone = NewPlayable();
    // Second has no inputs, so index 4 is out of range. The free output of lone must stay free, or
    // later attempts to connect it would be refused as already connected.
    EXPECT_FALSE(PlayableGraph::Connect(lone, 0, second, 4));
    EXPECT_EQ(lone->GetOutputPort(0)->playable, nullptr);
    // Disconnecting a missing port is an error.
    PlayableGraph::Disconnect(second, 5);
    EXPECT_EQ(Messages(log).back(), "Attempt to disconnect invalid input (5)");
}

TEST_F(PlayableGraphTest, OverwritingAnInputPortClearsTheOldSourcesLink)
{
    Playable* mixer = NewPlayable();
    mixer->SetInputCount(1);
    Playable* a = NewPlayable();
    Playable* b = NewPlayable();
    ASSERT_TRUE(PlayableGraph::Connect(a, 0, mixer, 0));
    ASSERT_TRUE(PlayableGraph::Connect(b, 0, mixer, 0));
    EXPECT_EQ(mixer->GetInput(0), b);
    EXPECT_EQ(a->GetOutputPort(0)->playable, nullptr);
    ExpectConsistent(*graph);
    // a is free again.
    EXPECT_TRUE(PlayableGraph::Connect(a, 0, NewPlayable(), -1));

    // b feeds the port again from its second output: its first lets the link go, so cutting the input leaves b no
    // link to the mixer (its first port kept pointing there, and would dangle once the mixer is freed).
    b->SetOutputCount(2);
    ASSERT_TRUE(PlayableGraph::Connect(b, 1, mixer, 0));
    EXPECT_EQ(b->GetOutputPort(0)->playable, nullptr);
    EXPECT_EQ(b->GetOutputPort(1)->playable, mixer);
    ExpectConsistent(*graph);
    PlayableGraph::Disconnect(mixer, 0);
    EXPECT_EQ(b->GetOutputPort(1)->playable, nullptr);
    // With the link already cut, freeing the mixer must leave nothing in b that points at it. The
    // walk after the flush would find such a pointer, as the mixer is no longer in the graph's
    // list.
    PlayableGraph::DestroyPlayable(*graph, mixer->GetHandle());
    PlayableGraph::FlushDestroyedPlayables(*graph);
    ExpectConsistent(*graph);
}

TEST_F(PlayableGraphTest, DisconnectClearsTheSourcePortThatPointsHere)
{
    Playable* source = NewPlayable();
    source->SetOutputCount(2);
    Playable* other = NewPlayable();
    Playable* target = NewPlayable();
    ASSERT_TRUE(PlayableGraph::Connect(source, 0, other, -1));
    ASSERT_TRUE(PlayableGraph::Connect(source, 1, target, -1));
    // The link enters the target at input 0 but leaves the source at output 1. Clearing the source
    // by the input's index would cut its link to other instead, so the source port has to be found
    // by where it points.
    PlayableGraph::Disconnect(target, 0);
    EXPECT_EQ(source->GetOutputPort(1)->playable, nullptr);
    EXPECT_EQ(source->GetOutputPort(0)->playable, other);
    ExpectConsistent(*graph);
}

// A playable that keeps state for its output (as an audio playable keeps its group) and counts the notices.
class OutputWatchingPlayable final : public Playable
{
public:
    OutputWatchingPlayable() : Playable(kPlayableDataScript) {}
    void ClearOutputConnection(int32_t index) override
    {
        cleared.push_back(index);
        Playable::ClearOutputConnection(index);
    }
    std::vector<int32_t> cleared;
};

TEST_F(PlayableGraphTest, EveryWayOfCuttingALinkNotifiesTheSourceThroughItsHook)
{
    // The source feeds the target from its output port 1; each edit must reach the source's ClearOutputConnection
    // for that port, or the source keeps what it holds for a link that no longer exists.
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; whatever they
        // edit comes in as arguments.
        void (*cut)(PlayableGraph& graph, Playable& source, Playable& target);
    };
    const Case cases[] = {
        {"Disconnect", [](PlayableGraph&, Playable&, Playable& t) { PlayableGraph::Disconnect(&t, 0); }},
        {"DisconnectAllInputs", [](PlayableGraph&, Playable&, Playable& t) { PlayableGraph::DisconnectAllInputs(&t); }},
        {"DisconnectAllOutputs", [](PlayableGraph&, Playable& s, Playable&) { PlayableGraph::DisconnectAllOutputs(&s); }},
        {"SetInputCount", [](PlayableGraph&, Playable&, Playable& t) { t.SetInputCount(0); }},
        {"SetOutputCount", [](PlayableGraph&, Playable& s, Playable&) { s.SetOutputCount(1); }},
        {"overwritten port", [](PlayableGraph& g, Playable&, Playable& t) {
             // ASSERT_TRUE returns from the function it stands in, so it needs this lambda to
             // return void. On failure it leaves just the lambda, and the checks after the cut
             // still run.
             ASSERT_TRUE(PlayableGraph::Connect(PlayableGraph::CreatePlayable(g), 0, &t, 0));
         }},
        {"target destroyed", [](PlayableGraph& g, Playable&, Playable& t) { PlayableGraph::DestroyPlayable(g, t.GetHandle()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // CreatePlayable does not build this subclass, so the source is allocated here and then
        // added to the graph by hand.
        auto* source = VELMO_NEW(OutputWatchingPlayable, kMemDirector)();
        PlayableGraph::AddPlayable(*graph, *source);
        source->SetOutputCount(2);
        Playable* target = NewPlayable();
        ASSERT_TRUE(PlayableGraph::Connect(source, 1, target, -1));
        c.cut(*graph, *source, *target);
        // Exactly one notice for port 1 is expected. An empty list means the cut bypassed the
        // hook, and a repeated index means it was notified twice.
        EXPECT_EQ(source->cleared, std::vector<int32_t>{1});
        // The SetOutputCount case shrinks the source to one output, so port 1 is gone and the
        // lookup gives null. In the other cases the port remains and must be empty.
        if (const PlayablePort* port = source->GetOutputPort(1))
        {
            EXPECT_EQ(port->playable, nullptr);
        }
        ExpectConsistent(*graph);
    }
}

TEST_F(PlayableGraphTest, AConnectionThatWouldCloseACycleIsRefused)
{
    // a feeds b, b feeds c (c's input is b, b's is a). Feeding a, b or c from c would close a cycle, which every
    // traversal (start, stop, destroy, the animation passes) would follow for ever.
    Playable* a = NewPlayable();
    Playable* b = NewPlayable();
    Playable* c = NewPlayable();
    // The attempts below use output 1, which is free, so a refusal comes from the cycle check and
    // not from a port already in use.
    c->SetOutputCount(2);
    ASSERT_TRUE(PlayableGraph::Connect(a, 0, b, -1));
    ASSERT_TRUE(PlayableGraph::Connect(b, 0, c, -1));
    // The output puts c, and through it a and b, in the path of the traversals run at the end of
    // the test.
    ScriptPlayableOutput::Create(*graph, "out")->SetSourcePlayable(c);
    // The last round connects c to itself, the shortest possible cycle.
    for (Playable* target : {a, b, c})
    {
        LogCapture log;
        EXPECT_FALSE(PlayableGraph::Connect(c, 1, target, -1));
        EXPECT_EQ(Messages(log), std::vector<std::string>{
                                     "Cannot connect the Playable: it is one of the source's own inputs, the graph would hold a cycle."});
        EXPECT_EQ(c->GetOutputPort(1)->playable, nullptr);
        ExpectConsistent(*graph);
    }
    // A playable reached twice (a diamond: x feeds y and z, both feed w) is no cycle.
    Playable* x = NewPlayable();
    x->SetOutputCount(2);
    Playable* y = NewPlayable();
    Playable* z = NewPlayable();
    Playable* w = NewPlayable();
    ASSERT_TRUE(PlayableGraph::Connect(x, 0, y, -1));
    ASSERT_TRUE(PlayableGraph::Connect(x, 1, z, -1));
    ASSERT_TRUE(PlayableGraph::Connect(y, 0, w, -1));
    ASSERT_TRUE(PlayableGraph::Connect(z, 0, w, -1));
    // The diamond becomes a second input of c, so the play, the frame and the graph's destruction
    // below all meet a playable that is reachable along two paths.
    ASSERT_TRUE(PlayableGraph::Connect(w, 0, c, -1));
    // The graph's traversals end.
    PlayOnGameTime();
    RunFrame(0.1f);
    director->DestroyGraph(PlayableGraph::GetHandle(*graph));
    director->ProcessPendingRequests();
}

TEST_F(PlayableGraphTest, ShrinkingTheInputsDisconnectsTheDroppedPorts)
{
    Playable* mixer = NewPlayable();
    Playable* a = NewPlayable();
    Playable* b = NewPlayable();
    ASSERT_TRUE(PlayableGraph::Connect(a, 0, mixer, -1));
    ASSERT_TRUE(PlayableGraph::Connect(b, 0, mixer, -1));
    // Ports are dropped from the end: a sits at input 0 and stays, b sits at input 1 and loses its
    // link.
    mixer->SetInputCount(1);
    EXPECT_EQ(b->GetOutputPort(0)->playable, nullptr);
    EXPECT_EQ(a->GetOutputPort(0)->playable, mixer);
    ExpectConsistent(*graph);
}

TEST_F(PlayableGraphTest, PortArraysGrowThroughTheSizeClasses)
{
    Playable* mixer = NewPlayable();
    PlayableConnectionPool& pool = PlayableConnectionPool::Instance();
    std::vector<Playable*> inputs;
    for (int i = 0; i < 70; ++i)
    {
        inputs.push_back(NewPlayable());
        ASSERT_TRUE(PlayableGraph::Connect(inputs.back(), 0, mixer, -1));
    }
    EXPECT_EQ(mixer->GetInputCount(), 70);
    // Port order must survive each move to a larger array, since callers address inputs by index.
    for (int i = 0; i < 70; ++i)
        ASSERT_EQ(mixer->GetInput(i), inputs[size_t(i)]);
    // The mixer's array of 70 ports is the one array in use in class 4. The pool is shared through
    // Instance, so this count would also include an array of that class held by another playable.
    EXPECT_EQ(pool.InUseCount(4), 1);
    EXPECT_TRUE(pool.Grew());
    // Grew stays true until Refill, which resets it.
    pool.Refill();
    EXPECT_FALSE(pool.Grew());
}

TEST_F(PlayableGraphTest, CountsPastAPortArraysSizeClassGrowItAndKeepThePorts)
{
    // 4 ports fit the first class; 5, 40 and 100 inputs (or outputs) move the ports through the classes.
    for (int32_t count : {5, 40, 100})
    {
        SCOPED_TRACE(count);
        Playable* p = NewPlayable();
        Playable* source = NewPlayable();
        // The link is made before the counts grow, so a live port has to be moved. The weight 0.5
        // differs from both defaults, 1 for an appended port and 0 for a grown one, so finding it
        // afterwards shows that it was carried over and not set anew.
        ASSERT_TRUE(PlayableGraph::Connect(source, 0, p, -1));
        p->SetInputWeight(0, 0.5f);
        p->SetInputCount(count);
        p->SetOutputCount(count);
        ASSERT_EQ(p->GetInputCount(), count);
        ASSERT_EQ(p->GetOutputCount(), count);
        EXPECT_EQ(p->GetInput(0), source);
        EXPECT_EQ(p->GetInputWeight(0), 0.5f);
        EXPECT_EQ(p->GetInputWeight(count - 1), 0.0f);
        ExpectConsistent(*graph);
    }
}

TEST_F(PlayableGraphTest, SetTimeIsReportedAsASeekOnce)
{
    FakeClass& klass = host.MakeBehaviourClass("Seeker", {"PrepareFrame"});
    Playable* p = NewScriptPlayable(klass, "p");
    ScriptPlayableOutput::Create(*graph, "out")->SetSourcePlayable(p);
    PlayOnGameTime();
    RunFrame(0.1f);
    // The frame after SetTime reports the seek and leaves the time at exactly 5.0 without adding
    // its delta. The next frame moves on to about 5.1 with the flag gone.
    p->SetTime(5.0);
    RunFrame(0.1f);
    EXPECT_DOUBLE_EQ(p->GetTime(), 5.0);
    RunFrame(0.1f);
    // The delta is a float, and 0.1f is slightly more than 0.1 as a double, hence a tolerance here
    // and not an exact comparison.
    EXPECT_NEAR(p->GetTime(), 5.1, 1e-6);
    std::vector<int32_t> flags;
    // The host records other calls too, so PrepareFrame is picked out. The list holds one entry
    // for each of the three frames.
    for (const RecordedCall& c : host.calls)
        if (c.method == "PrepareFrame")
            flags.push_back(c.data.flags);
    EXPECT_EQ(flags, (std::vector<int32_t>{0, kFrameDataSeek, 0}));
}

TEST_F(PlayableGraphTest, WrapModesAtTheDuration)
{
    struct Case { int32_t mode; double duration; double start; double dt; double time; uint32_t flag; };
    // From 0.9 a step of 0.3 reaches 1.2, past the duration of 1.0. Looping leaves 0.2, while
    // holding and no wrap both stop at 1.0 and differ in the flag they raise. A tiny or negative
    // duration gives time 0 when looping, with the loop still reported.
    const Case cases[] = {
        {kWrapLoop, 1e-6, 0.0, 0.5, 0.0, kPlayableLooped},
        {kWrapLoop, -1e-7, 0.0, 0.5, 0.0, kPlayableLooped},
        {kWrapLoop, 1.0, 0.9, 0.3, 0.2, kPlayableLooped},
        {kWrapHold, 1.0, 0.9, 0.3, 1.0, kPlayableHeld},
        {kWrapHold, 1.0, 1.0, 0.3, 1.0, kPlayableHeld},  // every frame spent at the end reports it
        {kWrapNone, 1.0, 0.9, 0.3, 1.0, kPlayableDone},
    };
    for (const Case& c : cases)
    {
        Playable* p = NewPlayable();
        p->SetWrapMode(c.mode);
        p->SetDuration(c.duration);
        p->SetTime(c.start);
        // SetTime uses up the next advance, so a zero step is spent on it. Without this the 0.3
        // step would be swallowed and the third case would end at 0.9, not 0.2.
        p->AdvanceTime(0.0);  // takes up the seek
        p->AdvanceTime(c.dt);
        EXPECT_NEAR(p->GetTime(), c.time, 1e-9) << c.mode << " " << c.duration;
        EXPECT_TRUE(p->HasFlag(c.flag)) << c.mode << " " << c.duration;
    }
}

TEST_F(PlayableGraphTest, GraphWithoutOutputsWarnsAtEveryTraversal)
{
    NewPlayable();
    LogCapture log;
    PlayableGraph::Evaluate(*graph, 0.1);
    PlayableGraph::Evaluate(*graph, 0.1);
    // The parentheses select the constructor that repeats a value: two equal messages, one per
    // Evaluate. Warning just once per graph would fail here.
    EXPECT_EQ(Messages(log), (std::vector<std::string>(2, "PlayableGraph being evaluated with no outputs. Playables will not be updated")));
}

TEST_F(PlayableGraphTest, DestroySubgraphTakesTheInputsFirstAndSparesSharedParents)
{
    Playable* root = NewPlayable();
    Playable* mid = NewPlayable();
    Playable* leaf = NewPlayable();
    Playable* keeper = NewPlayable();
    // The chain runs leaf, mid, root, keeper. Destroying from mid follows inputs, so it takes mid
    // and leaf; root lies on the output side and just loses its input.
    ASSERT_TRUE(PlayableGraph::Connect(mid, 0, root, -1));
    ASSERT_TRUE(PlayableGraph::Connect(leaf, 0, mid, -1));
    root->SetOutputCount(1);
    ASSERT_TRUE(PlayableGraph::Connect(root, 0, keeper, -1));
    PlayableGraph::DestroySubgraph(*graph, mid->GetHandle());
    EXPECT_TRUE(mid->IsDestroyed());
    EXPECT_TRUE(leaf->IsDestroyed());
    EXPECT_FALSE(root->IsDestroyed());
    EXPECT_EQ(root->GetInput(0), nullptr);
    const std::vector<PlayableHandle> pending(graph->GetPendingDestroy().begin(), graph->GetPendingDestroy().end());
    ASSERT_EQ(pending.size(), 2u);
    // The input precedes the playable it feeds in the pending list.
    EXPECT_EQ(pending[0].Target(), leaf);
    // The handle is copied before the flush because leaf must not be dereferenced afterwards,
    // whereas a handle can still be asked whether it is valid.
    PlayableHandle kept = leaf->GetHandle();
    PlayableGraph::FlushDestroyedPlayables(*graph);
    EXPECT_FALSE(kept.IsValid());
    // Four playables were made and two flushed, which leaves root and keeper.
    EXPECT_EQ(graph->GetPlayableCount(), 2);
    ExpectConsistent(*graph);
    // A stale handle is ignored.
    PlayableGraph::DestroyPlayable(*graph, kept);
    PlayableGraph::DestroySubgraph(*graph, kept);
    EXPECT_TRUE(graph->GetPendingDestroy().empty());
}

TEST_F(PlayableGraphTest, DestroySubgraphTakesAPlayableReachedAlongTwoPathsOnce)
{
    // root's inputs y and z both take w, w takes v: v and w are reached along two paths.
    Playable* root = NewPlayable();
    Playable* y = NewPlayable();
    Playable* z = NewPlayable();
    Playable* w = NewPlayable();
    Playable* v = NewPlayable();
    w->SetOutputCount(2);
    ASSERT_TRUE(PlayableGraph::Connect(y, 0, root, -1));
    ASSERT_TRUE(PlayableGraph::Connect(z, 0, root, -1));
    ASSERT_TRUE(PlayableGraph::Connect(w, 0, y, -1));
    ASSERT_TRUE(PlayableGraph::Connect(w, 1, z, -1));
    ASSERT_TRUE(PlayableGraph::Connect(v, 0, w, -1));
    PlayableGraph::DestroySubgraph(*graph, root->GetHandle());
    // The walk goes root, y, w, v and records v, w and y on its way back. It then enters z, finds
    // w already taken and records z, and root comes last.
    std::vector<Playable*> order;
    for (const PlayableHandle& h : graph->GetPendingDestroy())
        order.push_back(static_cast<Playable*>(h.Target()));
    // Depth first in port order, each input's own inputs first, the start last.
    EXPECT_EQ(order, (std::vector<Playable*>{v, w, y, z, root}));
    PlayableGraph::FlushDestroyedPlayables(*graph);
    EXPECT_EQ(graph->GetPlayableCount(), 0);
    ExpectConsistent(*graph);

    // A chain of 40 diamonds has 2^40 paths from its top: walked once per path, the destroy would never end.
    Playable* top = NewPlayable();
    // Each round hangs a diamond on below: left and right feed it, and joint feeds both. The joint
    // then becomes the playable that the next diamond feeds.
    Playable* below = top;
    for (int i = 0; i < 40; ++i)
    {
        Playable* left = NewPlayable();
        Playable* right = NewPlayable();
        Playable* joint = NewPlayable();
        joint->SetOutputCount(2);
        ASSERT_TRUE(PlayableGraph::Connect(left, 0, below, -1));
        ASSERT_TRUE(PlayableGraph::Connect(right, 0, below, -1));
        ASSERT_TRUE(PlayableGraph::Connect(joint, 0, left, -1));
        ASSERT_TRUE(PlayableGraph::Connect(joint, 1, right, -1));
        below = joint;
    }
    PlayableGraph::DestroySubgraph(*graph, top->GetHandle());
    // The top plus three playables for each of the 40 diamonds makes 121 entries, one for each
    // playable however many paths lead to it.
    EXPECT_EQ(graph->GetPendingDestroy().size(), size_t(1 + 40 * 3));
    PlayableGraph::FlushDestroyedPlayables(*graph);
    EXPECT_EQ(graph->GetPlayableCount(), 0);
}

TEST_F(PlayableGraphTest, PlayablesOfAnotherGraphAreRefusedAndChangeNothing)
{
    // Links, sources or destroys across graphs would let one graph prepare, evaluate and free the other's playables.
    PlayableGraph* other = director->CreateGraph();
    Playable* mine = NewPlayable();
    Playable* theirs = PlayableGraph::CreatePlayable(*other);
    PlayableOutput* output = ScriptPlayableOutput::Create(*graph, "out");
    struct Case
    {
        const char* name;
        // Each edit reports whether it succeeded. The destroy calls have no result to pass on, so
        // their lambdas return false, and for them the message and the state checks below carry
        // the test.
        bool (*edit)(PlayableGraph& graph, Playable& mine, Playable& theirs, PlayableOutput& output);
        const char* message;
    };
    const Case cases[] = {
        {"connect from another graph", [](PlayableGraph&, Playable& m, Playable& t, PlayableOutput&) {
             return PlayableGraph::Connect(&t, 0, &m, -1); },
         "Cannot connect the Playable: the source and the destination belong to different PlayableGraphs."},
        {"connect into another graph", [](PlayableGraph&, Playable& m, Playable& t, PlayableOutput&) {
             return PlayableGraph::Connect(&m, 0, &t, -1); },
         "Cannot connect the Playable: the source and the destination belong to different PlayableGraphs."},
        {"output source", [](PlayableGraph&, Playable&, Playable& t, PlayableOutput& o) { return o.SetSourcePlayable(&t); },
         "Cannot set the source of the PlayableOutput: the Playable belongs to another PlayableGraph."},
        {"destroy", [](PlayableGraph& g, Playable&, Playable& t, PlayableOutput&) {
             PlayableGraph::DestroyPlayable(g, t.GetHandle());
             return false; },
         "Cannot destroy the Playable: it belongs to another PlayableGraph."},
        {"destroy subgraph", [](PlayableGraph& g, Playable&, Playable& t, PlayableOutput&) {
             PlayableGraph::DestroySubgraph(g, t.GetHandle());
             return false; },
         "Cannot destroy the Playable: it belongs to another PlayableGraph."},
    };
    // The cases share the same playables and output, so anything a refused edit left behind would
    // also upset the cases after it.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(c.edit(*graph, *mine, *theirs, *output));
        EXPECT_EQ(Messages(log), std::vector<std::string>{c.message});
        EXPECT_EQ(mine->GetInputCount(), 0);
        EXPECT_EQ(theirs->GetInputCount(), 0);
        EXPECT_EQ(mine->GetOutputPort(0)->playable, nullptr);
        EXPECT_EQ(theirs->GetOutputPort(0)->playable, nullptr);
        EXPECT_EQ(output->GetSourcePlayable(), nullptr);
        EXPECT_FALSE(theirs->IsDestroyed());
        EXPECT_TRUE(graph->GetPendingDestroy().empty());
        ExpectConsistent(*graph);
        ExpectConsistent(*other);
    }
    // Within one graph the same calls work.
    EXPECT_TRUE(PlayableGraph::Connect(PlayableGraph::CreatePlayable(*other), 0, theirs, -1));
    EXPECT_TRUE(output->SetSourcePlayable(mine));
}

TEST_F(PlayableGraphTest, RandomEditsKeepBothEndsOfEveryConnection)
{
    // Two graphs, edits picking playables of either; each graph has an output whose source the edits move and
    // evaluations walk, so ASan sees every traversal after a destroy.
    PlayableGraph* graphs[2] = {graph, director->CreateGraph()};
    PlayableOutput* outputs[2] = {ScriptPlayableOutput::Create(*graphs[0], "a"), ScriptPlayableOutput::Create(*graphs[1], "b")};
    uint32_t seed = 12345;
    // The unsigned arithmetic wraps at 2^32 by definition. The low bits of such a generator repeat
    // quickly, the lowest simply alternating, so they are shifted out before the remainder is
    // taken; otherwise next(2) would give 0 and 1 in turn.
    auto next = [&seed](uint32_t n) { seed = seed * 1664525u + 1013904223u; return (seed >> 8) % n; };
    std::vector<PlayableHandle> handles;
    LogCapture quiet;
    for (int step = 0; step < 6000; ++step)
    {
        // Creation is forced until there are six handles and then happens in about one step in
        // ten. Handles are not removed from the list, so later picks can hit playables that are
        // long gone.
        if (handles.size() < 6 || next(10) == 0)
            handles.push_back(PlayableGraph::CreatePlayable(*graphs[next(2)])->GetHandle());
        // Targets are looked up anew in each step because a flush may have freed the playable.
        // Both picks can be the same one, which also tries connecting a playable to itself.
        Playable* a = static_cast<Playable*>(handles[next(uint32_t(handles.size()))].Target());
        Playable* b = static_cast<Playable*>(handles[next(uint32_t(handles.size()))].Target());
        const uint32_t op = next(11);
        // Destroys name a graph at random: half of them the other one, which must be refused.
        PlayableGraph& named = *graphs[next(2)];
        // A null target has been flushed, while a destroyed one still waits on the pending list.
        // Neither is edited further.
        if (a == nullptr || b == nullptr || a->IsDestroyed() || b->IsDestroyed())
            continue;
        switch (op)
        {
            // Output indices run from -1 to 1 and input indices from -1 to 2, so appends,
            // overwrites and ports that do not exist all come up. Three of the eleven operations
            // connect, to keep links forming against the edits that cut them.
            case 0: case 1: case 2: PlayableGraph::Connect(a, int32_t(next(3)) - 1, b, int32_t(next(4)) - 1); break;
            case 3: PlayableGraph::Disconnect(a, int32_t(next(4))); break;
            case 4: a->SetInputCount(int32_t(next(5))); break;
            case 5: a->SetOutputCount(int32_t(next(3))); break;
            case 6: PlayableGraph::DestroyPlayable(named, a->GetHandle()); break;
            case 7: PlayableGraph::DestroySubgraph(named, a->GetHandle()); break;
            // The output is picked without regard to a's graph, so some of these calls cross
            // graphs and must be refused.
            case 8: outputs[next(2)]->SetSourcePlayable(a); break;
            case 9: PlayableGraph::Evaluate(named, 0.1); break;
            default: PlayableGraph::FlushDestroyedPlayables(named); break;
        }
        // Both graphs are walked, since an edit naming one could wrongly change the other.
        for (PlayableGraph* g : graphs)
            ExpectConsistent(*g);
        // A failed ASSERT inside ExpectConsistent returns from that helper alone. This check ends
        // the loop at the first broken step and names the edit that caused it.
        if (HasFatalFailure())
            FAIL() << "step " << step << " op " << op;
    }
}
}  // namespace
