/*
 * Exercises the director, its graphs and their outputs against a fake script host that records the
 * managed callbacks, and checks which calls arrive, in what order and with what numbers. A typical
 * test builds playables in the fixture's graph, gives it an output, puts it on game time, clears
 * the recorded calls, runs a frame and compares names of the form instance.method. Changes such as
 * playing and destroying take effect when pending requests are processed, so that step is often
 * explicit. Tests that destroy the fixture's graph clear or replace its graph pointer.
 */
#include <functional>
#include "Runtime/Animation/Director/Tests/DirectorTestFixture.h"
#include "Runtime/Animation/Director/Tests/GraphConsistency.h"
#include "Runtime/BaseClasses/Tests/RecordingAudioInterface.h"
#include "Runtime/Foundation/Threads/JobSystem.h"

namespace
{
using DirectorManagerTest = DirectorTest;

// OnPlayableCreate is left out, so a class made from this set has seven of the eight callbacks and
// the expected lists hold no entry for creation.
const std::set<std::string> kAllCallbacks = {"PrepareFrame", "ProcessFrame", "OnPlayableDestroy", "OnBehaviourPlay",
                                             "OnBehaviourPause", "OnGraphStart", "OnGraphStop"};

TEST_F(DirectorManagerTest, ScriptGraphDeliversItsCallbacksInOrderWithPathWeights)
{
    FakeClass& klass = host.MakeBehaviourClass("Probe", kAllCallbacks);
    Playable* mixer = NewScriptPlayable(klass, "mixer");
    Playable* a = NewScriptPlayable(klass, "a");
    Playable* b = NewScriptPlayable(klass, "b");
    // Input port -1 appends a port, so a becomes input 0 and b input 1; the weights and the
    // expected order below rely on that.
    ASSERT_TRUE(PlayableGraph::Connect(a, 0, mixer, -1));
    ASSERT_TRUE(PlayableGraph::Connect(b, 0, mixer, -1));
    mixer->SetInputWeight(0, 0.25f);
    mixer->SetInputWeight(1, 0.75f);
    b->SetSpeed(2.0);
    ScriptPlayableOutput* output = ScriptPlayableOutput::Create(*graph, "probe");
    ASSERT_TRUE(output->SetSourcePlayable(mixer));
    int userObject = 0;
    output->SetUserObject(&userObject);
    EXPECT_FALSE(mixer->IsThreadSafe());

    PlayOnGameTime();
    EXPECT_FALSE(graph->HasFlag(kGraphMayRunOnWorkers));
    ASSERT_EQ(director->MainEntries(2).size(), 1u);
    // Each node gets both its start calls before the walk goes down to its inputs, because
    // NotifyPlayState runs in the visitor ahead of the descent.
    EXPECT_EQ(host.CallNames(), (std::vector<std::string>{"mixer.OnGraphStart", "mixer.OnBehaviourPlay", "a.OnGraphStart",
                                                          "a.OnBehaviourPlay", "b.OnGraphStart", "b.OnBehaviourPlay"}));
    host.calls.clear();
    RunFrame(0.5f);
    // Preparing and processing are separate walks, so the whole tree is prepared before the first
    // ProcessFrame.
    EXPECT_EQ(host.CallNames(), (std::vector<std::string>{"mixer.PrepareFrame", "a.PrepareFrame", "b.PrepareFrame",
                                                          "mixer.ProcessFrame", "a.ProcessFrame", "b.ProcessFrame"}));
    // Call 5 is b.ProcessFrame. With a factor of 1.0 from the mixer, its path weight is 1.0 * 0.75
    // and its path speed 1.0 * 2.0.
    const RecordedCall& bProcess = host.calls[5];
    EXPECT_FLOAT_EQ(bProcess.data.weight, 0.75f);
    EXPECT_FLOAT_EQ(bProcess.data.effectiveWeight, 0.75f);
    EXPECT_FLOAT_EQ(bProcess.data.effectiveSpeed, 2.0f);
    EXPECT_EQ(bProcess.playerData, &userObject);
    EXPECT_DOUBLE_EQ(b->GetTime(), 1.0);
    EXPECT_DOUBLE_EQ(a->GetTime(), 0.5);
    EXPECT_EQ(host.calls[3].data.frameId, graph->GetFrameId());

    host.calls.clear();
    PlayableGraph::Stop(*graph);
    director->ProcessPendingRequests();
    EXPECT_EQ(host.CallNames(), (std::vector<std::string>{"mixer.OnBehaviourPause", "mixer.OnGraphStop", "a.OnBehaviourPause",
                                                          "a.OnGraphStop", "b.OnBehaviourPause", "b.OnGraphStop"}));
    EXPECT_TRUE(director->MainEntries(2).empty());
}

// One node hangs under two roots, each with its own output, so two walks of the same frame reach
// it. The frame id stored by the first makes PrepareFrameVisitor turn the second away.
TEST_F(DirectorManagerTest, APlayableReachedTwiceIsPreparedOncePerFrame)
{
    FakeClass& klass = host.MakeBehaviourClass("Probe", {"PrepareFrame"});
    Playable* shared = NewScriptPlayable(klass, "shared");
    shared->SetOutputCount(2);
    Playable* left = NewPlayable();
    Playable* right = NewPlayable();
    ASSERT_TRUE(PlayableGraph::Connect(shared, 0, left, -1));
    ASSERT_TRUE(PlayableGraph::Connect(shared, 1, right, -1));
    ScriptPlayableOutput::Create(*graph, "l")->SetSourcePlayable(left);
    ScriptPlayableOutput::Create(*graph, "r")->SetSourcePlayable(right);
    PlayOnGameTime();
    host.calls.clear();
    RunFrame(0.1f);
    EXPECT_EQ(host.CallNames(), (std::vector<std::string>{"shared.PrepareFrame"}));
    // A second advance would give 0.2. The tolerance allows for 0.1f not being exactly 0.1 as a
    // double.
    EXPECT_NEAR(shared->GetTime(), 0.1, 1e-7);
}

// The effective play state is playing only where the whole path plays, but the process walk tests
// each node's own state and relies on stopping at the paused one.
TEST_F(DirectorManagerTest, PausedNodesGetNoProcessFrameAndNeitherDoesAnythingBelow)
{
    FakeClass& klass = host.MakeBehaviourClass("Probe", {"ProcessFrame", "OnBehaviourPause", "OnBehaviourPlay"});
    Playable* root = NewScriptPlayable(klass, "root");
    Playable* paused = NewScriptPlayable(klass, "paused");
    Playable* below = NewScriptPlayable(klass, "below");
    ASSERT_TRUE(PlayableGraph::Connect(paused, 0, root, -1));
    ASSERT_TRUE(PlayableGraph::Connect(below, 0, paused, -1));
    paused->SetPlayState(kPlayStatePaused);
    ScriptPlayableOutput::Create(*graph, "o")->SetSourcePlayable(root);
    PlayOnGameTime();
    // The node named below was not paused itself; it gets the pause call because its parent's
    // state is combined into its effective one.
    EXPECT_EQ(host.CallNames(), (std::vector<std::string>{"root.OnBehaviourPlay", "paused.OnBehaviourPause", "below.OnBehaviourPause"}));
    host.calls.clear();
    RunFrame(0.1f);
    EXPECT_EQ(host.CallNames(), (std::vector<std::string>{"root.ProcessFrame"}));
    EXPECT_EQ(below->GetTime(), 0.0);
}

// The port selects where the process walk begins: a port that names an input starts at that
// input's child, other values start at the source itself.
TEST_F(DirectorManagerTest, ScriptOutputStartsAtItsSourceInputPort)
{
    FakeClass& klass = host.MakeBehaviourClass("Probe", {"ProcessFrame"});
    Playable* root = NewScriptPlayable(klass, "root");
    root->SetInputCount(2);
    Playable* child = NewScriptPlayable(klass, "child");
    // Uses input 1 and leaves input 0 empty, which gives the last case below an existing port with
    // nothing connected.
    ASSERT_TRUE(PlayableGraph::Connect(child, 0, root, 1));
    ScriptPlayableOutput* output = ScriptPlayableOutput::Create(*graph, "o");
    output->SetSourcePlayable(root);
    dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
    outputs.push_back(output);
    struct Case { int32_t port; std::vector<std::string> calls; };
    // -1 and 7 name no input of root, so the walk begins at root and goes on to child. 1 begins at
    // child and skips root. 0 is a real port without a child, so nothing is called.
    for (const Case& c : {Case{-1, {"root.ProcessFrame", "child.ProcessFrame"}}, Case{7, {"root.ProcessFrame", "child.ProcessFrame"}},
                          Case{1, {"child.ProcessFrame"}}, Case{0, {}}})
    {
        host.calls.clear();
        output->SetSourceInputPort(c.port);
        ScriptOutputProcessFrame(outputs);
        EXPECT_EQ(host.CallNames(), c.calls) << c.port;
    }
}

// A source must carry the output's data type. A refused source leaves the previous one in place,
// while null is accepted and clears it.
TEST_F(DirectorManagerTest, OutputsStartEmptyAndTakeOnlyTheirDataType)
{
    ScriptPlayableOutput* output = ScriptPlayableOutput::Create(*graph, "Out");
    EXPECT_EQ(output->GetWeight(), 1.0f);
    EXPECT_EQ(output->GetSourceInputPort(), -1);
    EXPECT_EQ(output->GetSourcePlayable(), nullptr);
    EXPECT_EQ(output->GetSourceHandle().version, kNullHandleVersion);
    EXPECT_EQ(output->GetUserObject(), nullptr);
    EXPECT_EQ(output->GetNameHash(), ScriptPlayableOutput::Create(*graph, "Out")->GetNameHash());

    Playable* animation = VELMO_NEW(Playable, kMemDirector)(kPlayableDataAnimation);
    PlayableGraph::AddPlayable(*graph, *animation);
    Playable* script = NewPlayable();
    ASSERT_TRUE(output->SetSourcePlayable(script));
    EXPECT_FALSE(output->SetSourcePlayable(animation));
    EXPECT_EQ(output->GetSourcePlayable(), script);
    EXPECT_TRUE(output->SetSourcePlayable(nullptr));
    EXPECT_EQ(output->GetSourcePlayable(), nullptr);
    EXPECT_TRUE(output->IsOfType(&host.scriptOutput));
    EXPECT_FALSE(output->IsOfType(&host.output));
}

// A managed instance keeps its playable off the workers even when its class has no callback to
// call: the index is the none marker, yet the graph lands in the main thread's entries.
TEST_F(DirectorManagerTest, ClassesWithoutCallbacksResolveToNoneAndRunOnTheMainThread)
{
    FakeClass& empty = host.MakeBehaviourClass("Empty", {});
    Playable* p = NewScriptPlayable(empty, "e");
    EXPECT_EQ(p->GetScriptMethodIndex(), kScriptMethodsNone);
    EXPECT_FALSE(p->IsThreadSafe());
    ScriptPlayableOutput::Create(*graph, "o")->SetSourcePlayable(p);
    PlayOnGameTime();
    EXPECT_TRUE(director->WorkerEntries(2).empty());
    EXPECT_EQ(director->MainEntries(2).size(), 1u);

    // Plain playables keep the graph on the workers.
    PlayableGraph* plain = director->CreateGraph();
    ScriptPlayableOutput::Create(*plain, "o")->SetSourcePlayable(PlayableGraph::CreatePlayable(*plain));
    PlayableGraph::Play(*plain);
    director->ProcessPendingRequests();
    EXPECT_EQ(director->WorkerEntries(2).size(), 1u);
}

// Neither generic class has callbacks of its own, so Resolve steps both up to Base and they share
// its single entry.
TEST_F(DirectorManagerTest, GenericClassesShareTheirDefinitionsEntryAndResetMovesTheGeneration)
{
    FakeClass& base = host.MakeBehaviourClass("Base", {"PrepareFrame"});
    FakeClass& genericA = host.MakeBehaviourClass("Generic<A>", {}, &base);
    genericA.generic = true;
    FakeClass& genericB = host.MakeBehaviourClass("Generic<B>", {}, &base);
    genericB.generic = true;
    ScriptMethodCache& cache = director->ScriptMethods();
    const int16_t a = cache.Resolve(&genericA);
    EXPECT_GT(a, 0);
    EXPECT_EQ(cache.Resolve(&genericB), a);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(a & 3, cache.generation());
    cache.Reset();
    EXPECT_FALSE(cache.IsValid(a));
    // A stale index yields the empty set, not whatever now sits at its position.
    EXPECT_EQ(cache.Get(a).methods[kMethodPrepareFrame], nullptr);
    // The set lands in the same position as before, but the generation in the low two bits has
    // moved, which is what makes the new index differ.
    const int16_t again = cache.Resolve(&genericA);
    EXPECT_NE(again, a);
    EXPECT_TRUE(cache.IsValid(again));
}

// The playable still holds the index from before the reset. The frame must look the method up
// again, or the call would be lost.
TEST_F(DirectorManagerTest, AStaleScriptIndexResolvesAgain)
{
    FakeClass& klass = host.MakeBehaviourClass("Probe", {"PrepareFrame"});
    Playable* p = NewScriptPlayable(klass, "p");
    ScriptPlayableOutput::Create(*graph, "o")->SetSourcePlayable(p);
    PlayOnGameTime();
    director->ResetScriptMethods();
    host.calls.clear();
    RunFrame(0.1f);
    EXPECT_EQ(host.CallNames(), (std::vector<std::string>{"p.PrepareFrame"}));
}

// A manual graph takes Play as a flag at once and queues no request. The frame passes over it, and
// Evaluate is what runs it.
TEST_F(DirectorManagerTest, ManualGraphsAreNeverEvaluatedByTheStages)
{
    FakeClass& klass = host.MakeBehaviourClass("Probe", {"PrepareFrame"});
    ScriptPlayableOutput::Create(*graph, "o")->SetSourcePlayable(NewScriptPlayable(klass, "p"));
    PlayableGraph::SetUpdateMode(*graph, kUpdateManual);
    // Handles the mode change first, so that the count of zero after Play is about Play alone.
    director->ProcessPendingRequests();
    PlayableGraph::Play(*graph);
    EXPECT_TRUE(graph->HasFlag(kGraphPlaying));
    EXPECT_EQ(director->PendingRequestCount(), 0u);
    director->ProcessPendingRequests();
    RunFrame(0.1f);
    EXPECT_TRUE(host.calls.empty());
    // Evaluate runs the traversal with the evaluate flag and the stage callbacks.
    PlayableGraph::Evaluate(*graph, 0.25);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].data.flags & kFrameDataEvaluate, kFrameDataEvaluate);
    EXPECT_DOUBLE_EQ(host.calls[0].data.deltaTime, 0.25);
}

// Destruction has two steps: DestroyGraph ends the graph's own handle, and the next processing
// tells the behaviours and releases the playables and outputs. Until then their handles stay
// valid.
TEST_F(DirectorManagerTest, DestroyingAGraphInvalidatesItsHandleAtOnceAndItsContentsAtTheNextProcessing)
{
    FakeClass& klass = host.MakeBehaviourClass("Probe", kAllCallbacks);
    Playable* p = NewScriptPlayable(klass, "p");
    ScriptPlayableOutput* output = ScriptPlayableOutput::Create(*graph, "o");
    output->SetSourcePlayable(p);
    PlayOnGameTime();
    const PlayableGraphHandle handle = PlayableGraph::GetHandle(*graph);
    const PlayableHandle playable = p->GetHandle();
    const PlayableOutputHandle outputHandle = output->GetHandle();
    director->DestroyGraph(handle);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_TRUE(playable.IsValid());
    EXPECT_TRUE(outputHandle.IsValid());
    host.calls.clear();
    director->ProcessPendingRequests();
    EXPECT_FALSE(playable.IsValid());
    EXPECT_FALSE(outputHandle.IsValid());
    // The playing graph is stopped first, so pause and stop come before the destroy call.
    EXPECT_EQ(host.CallNames(), (std::vector<std::string>{"p.OnBehaviourPause", "p.OnGraphStop", "p.OnPlayableDestroy"}));
    EXPECT_TRUE(director->PlayingGraphs().empty());
    EXPECT_EQ(host.held, 0);
    graph = nullptr;
    // A stale handle is ignored.
    director->DestroyGraph(handle);
    EXPECT_EQ(director->PendingRequestCount(), 0u);
}

// The callbacks of a dying graph call back into it, and the requests they make must neither remain
// queued nor put the graph back into a list.
TEST_F(DirectorManagerTest, RequestsQueuedByADestroyedGraphsCallbacksNeverReachTheFreedGraph)
{
    // What a behaviour may still do to the graph it is told is going away, from each callback of its destruction.
    struct Case
    {
        const char* callback;
        const char* what;
        std::function<void(PlayableGraph&)> request;
    };
    const Case cases[] = {
        {"OnGraphStop", "stop and play", [](PlayableGraph& g) { PlayableGraph::Stop(g); PlayableGraph::Play(g); }},
        {"OnPlayableDestroy", "stop and play", [](PlayableGraph& g) { PlayableGraph::Stop(g); PlayableGraph::Play(g); }},
        {"OnPlayableDestroy", "stop", [](PlayableGraph& g) { PlayableGraph::Stop(g); }},
        {"OnBehaviourPause", "manual update", [](PlayableGraph& g) { PlayableGraph::SetUpdateMode(g, kUpdateManual); }},
    };
    FakeClass& klass = host.MakeBehaviourClass("Probe", kAllCallbacks);
    for (const Case& c : cases)
    {
        PlayableGraph* doomed = graph;
        ScriptPlayableOutput::Create(*doomed, "o")->SetSourcePlayable(NewScriptPlayable(klass, "p"));
        PlayOnGameTime();
        // Limits the reaction to the first matching call, so a request that leads to further
        // callbacks cannot repeat itself.
        bool requested = false;
        host.onCall = [&](const RecordedCall& call) {
            if (call.method == c.callback && !requested)
            {
                requested = true;
                c.request(*doomed);
            }
        };
        director->DestroyGraph(PlayableGraph::GetHandle(*doomed));
        director->ProcessPendingRequests();
        // The lambda captures locals of this round by reference, so it must be gone before the
        // round ends.
        host.onCall = nullptr;
        EXPECT_TRUE(requested) << c.callback;
        EXPECT_TRUE(director->PlayingGraphs().empty()) << c.callback << ": " << c.what;
        EXPECT_TRUE(director->IdleGraphs().empty()) << c.callback << ": " << c.what;
        EXPECT_EQ(director->PendingRequestCount(), 0u) << c.callback << ": " << c.what;
        EXPECT_EQ(host.held, 0);
        graph = director->CreateGraph();
    }
}

// The first call starts graphs 0 to 9, one per pass, and the start of graph 9 queues graph 10,
// which stays pending. The second call starts graphs 10 and 11, and 11 has no successor.
TEST_F(DirectorManagerTest, TenRequestPassesAreHandledPerCallAndTheEleventhWaits)
{
    // Each graph's start plays the next one: every pass finds one new request.
    FakeClass& klass = host.MakeBehaviourClass("Chain", {"OnGraphStart"});
    std::vector<PlayableGraph*> graphs;
    std::map<std::string, PlayableGraph*> next;
    for (int i = 0; i < 12; ++i)
    {
        PlayableGraph* g = i == 0 ? graph : director->CreateGraph();
        PlayableGraph::SetUpdateMode(*g, kUpdateGameTime);
        Playable* p = PlayableGraph::CreatePlayable(*g, nullptr, host.MakeInstance(klass, std::to_string(i)));
        ScriptPlayableOutput::Create(*g, "o")->SetSourcePlayable(p);
        graphs.push_back(g);
    }
    // Clears any requests left by the mode changes, so the passes counted below belong to the
    // chain.
    director->ProcessPendingRequests();
    host.onCall = [&](const RecordedCall& call) {
        const int i = std::stoi(call.instance);
        if (i + 1 < int(graphs.size()))
            PlayableGraph::Play(*graphs[size_t(i + 1)]);
    };
    PlayableGraph::Play(*graphs[0]);
    director->ProcessPendingRequests();
    EXPECT_EQ(director->PlayingGraphs().size(), 10u);
    EXPECT_EQ(director->PendingRequestCount(), 1u);
    director->ProcessPendingRequests();
    EXPECT_EQ(director->PlayingGraphs().size(), 12u);
    host.onCall = nullptr;
}

// A plain playable keeps the graph on the workers, while a script playable needs the main thread.
// The refusal must come before any port is added.
TEST_F(DirectorManagerTest, ConnectingAScriptPlayableToARunningWorkerGraphIsRefused)
{
    Playable* root = NewPlayable();
    ScriptPlayableOutput::Create(*graph, "o")->SetSourcePlayable(root);
    PlayableGraph::Play(*graph);
    director->ProcessPendingRequests();
    FakeClass& klass = host.MakeBehaviourClass("Probe", {"PrepareFrame"});
    Playable* script = NewScriptPlayable(klass, "s");
    try
    {
        PlayableGraph::Connect(script, 0, root, -1);
        ADD_FAILURE() << "no exception";
    }
    catch (const ManagedException& e)
    {
        EXPECT_EQ(e.kind, "InvalidOperationException");
        EXPECT_STREQ(e.what(), "Connecting a single-threaded Playable to a running multi-threaded PlayableGraph is not supported.  Stop the PlayableGraph first, then connect the Playable.");
    }
    // Port -1 would have appended an input, so zero shows that root was left unchanged.
    EXPECT_EQ(root->GetInputCount(), 0);
}

// p destroys itself and its graph from inside its own PrepareFrame, while the walk still holds
// pointers to p and has q below it. Both must stay in memory until the later processing.
TEST_F(DirectorManagerTest, ACallbackThatDestroysItsGraphLeavesTheFrameSound)
{
    FakeClass& klass = host.MakeBehaviourClass("Killer", {"PrepareFrame", "ProcessFrame", "OnPlayableDestroy"});
    Playable* p = NewScriptPlayable(klass, "p");
    Playable* q = NewScriptPlayable(klass, "q");
    ASSERT_TRUE(PlayableGraph::Connect(q, 0, p, -1));
    ScriptPlayableOutput::Create(*graph, "o")->SetSourcePlayable(p);
    PlayOnGameTime();
    const PlayableGraphHandle handle = PlayableGraph::GetHandle(*graph);
    host.onCall = [&](const RecordedCall& call) {
        if (call.method == "PrepareFrame" && call.instance == "p")
        {
            PlayableGraph::DestroyPlayable(*graph, call.handle);
            director->DestroyGraph(handle);
        }
    };
    RunFrame(0.1f);
    host.onCall = nullptr;
    director->FlushPlayingGraphs();
    director->ProcessPendingRequests();
    EXPECT_TRUE(director->PlayingGraphs().empty());
    EXPECT_EQ(host.held, 0);
    graph = nullptr;
}

TEST_F(DirectorManagerTest, RandomGraphCallsAndCallbacksKeepEveryGraphSound)
{
    // Graphs are made, played, stopped, given modes and stages, evaluated, run through frames and destroyed while
    // their playables are edited, partly by behaviours from inside their callbacks with what the managed side may do
    // there (counts, play states, times, new playables and outputs in a graph whose handle is still valid). After
    // every step each graph the director holds passes the walk; under AddressSanitizer no step reads freed memory.
    FakeClass& klass = host.MakeBehaviourClass("Busy", kAllCallbacks);
    uint32_t seed = 99;
    // The fixed seed repeats the sequence on each run. The low eight bits are dropped because the
    // low bits of such a generator have short periods. n must not be zero.
    auto next = [&seed](uint32_t n) { seed = seed * 1664525u + 1013904223u; return (seed >> 8) % n; };
    std::vector<PlayableGraphHandle> graphs;
    std::vector<PlayableHandle> playables;
    std::vector<PlayableOutputHandle> outputs;
    auto addGraph = [&](PlayableGraph& g) {
        graphs.push_back(PlayableGraph::GetHandle(g));
        outputs.push_back(ScriptPlayableOutput::Create(g, "out")->GetHandle());
    };
    auto someGraph = [&]() { return static_cast<PlayableGraph*>(graphs[next(uint32_t(graphs.size()))].Target()); };
    auto somePlayable = [&]() {
        return playables.empty() ? nullptr : static_cast<Playable*>(playables[next(uint32_t(playables.size()))].Target());
    };
    // Whether managed code could still reach the graph: its handle is valid until it is destroyed.
    auto liveGraph = [&](const PlayableGraph* g) {
        return std::any_of(graphs.begin(), graphs.end(), [&](const PlayableGraphHandle& h) { return h.Target() == g; });
    };
    addGraph(*graph);
    host.onCall = [&](const RecordedCall& call) {
        Playable* self = static_cast<Playable*>(call.handle.Target());
        if (self == nullptr || next(3) != 0)
            return;
        PlayableGraph* own = self->GetGraph();
        switch (next(5))
        {
            // Resizes the inputs while a walk may be going through them, the case for which
            // TraversePlayables reads the count in each round.
            case 0: self->SetInputCount(int32_t(next(4))); break;
            case 1: self->SetPlayState(int32_t(next(2))); break;
            case 2: self->SetTime(0.25 * next(5)); break;
            // Appending may move the vector's storage, so the loop below keeps raw playable
            // pointers and no references into it.
            case 3:
                if (liveGraph(own))
                    playables.push_back(PlayableGraph::CreatePlayable(*own, nullptr, host.MakeInstance(klass, "made"))->GetHandle());
                break;
            default:
                if (liveGraph(own))
                    outputs.push_back(ScriptPlayableOutput::Create(*own, "made")->GetHandle());
                break;
        }
    };
    LogCapture quiet;
    for (int step = 0; step < 20000; ++step)
    {
        // Handles of what is gone are dropped, so the picks below find what still lives.
        graphs.erase(std::remove_if(graphs.begin(), graphs.end(), [](const PlayableGraphHandle& h) { return !h.IsValid(); }), graphs.end());
        playables.erase(std::remove_if(playables.begin(), playables.end(), [](const PlayableHandle& h) { return !h.IsValid(); }),
                        playables.end());
        outputs.erase(std::remove_if(outputs.begin(), outputs.end(), [](const PlayableOutputHandle& h) { return !h.IsValid(); }),
                      outputs.end());
        // someGraph needs at least one entry, since next takes its result modulo the size.
        if (graphs.empty())
            addGraph(*director->CreateGraph());
        const uint32_t op = next(30);
        PlayableGraph* g = someGraph();
        Playable* a = somePlayable();
        Playable* b = somePlayable();
        // A handle can be valid while its playable is already destroyed and waits for release, so
        // both are tested.
        const bool edit = a != nullptr && b != nullptr && !a->IsDestroyed() && !b->IsDestroyed();
        switch (op)
        {
            case 0: case 1: case 2: case 3:
                // A script playable joining a playing worker graph raises, as the managed caller would see.
                try
                {
                    // -1 appends a port; the other values run from 0 to 1 for the output and 0 to
                    // 2 for the input, so occupied and absent ports can come up as well.
                    if (edit)
                        PlayableGraph::Connect(a, int32_t(next(3)) - 1, b, int32_t(next(4)) - 1);
                }
                catch (const ManagedException&)
                {
                }
                break;
            case 4: if (edit) PlayableGraph::Disconnect(a, int32_t(next(4))); break;
            case 5: if (edit) a->SetInputCount(int32_t(next(5))); break;
            case 6: if (edit) a->SetOutputCount(int32_t(next(3))); break;
            case 7: if (edit && next(2) == 0) PlayableGraph::DestroyPlayable(*g, a->GetHandle()); break;
            case 8: if (edit && next(3) == 0) PlayableGraph::DestroySubgraph(*g, a->GetHandle()); break;
            case 9:
                if (edit && !outputs.empty())
                    if (auto* o = static_cast<PlayableOutput*>(outputs[next(uint32_t(outputs.size()))].Target()))
                        o->SetSourcePlayable(a);
                break;
            case 10: case 11: case 12:
                playables.push_back((next(2) == 0 ? PlayableGraph::CreatePlayable(*g)
                                                  : PlayableGraph::CreatePlayable(*g, nullptr, host.MakeInstance(klass, "p")))->GetHandle());
                break;
            case 13: PlayableGraph::Play(*g); break;
            case 14: PlayableGraph::Stop(*g); break;
            case 15: PlayableGraph::SetUpdateMode(*g, int32_t(next(4))); break;
            case 16: PlayableGraph::SetStage(*g, int32_t(next(kDirectorStageCount))); break;
            case 17: PlayableGraph::Evaluate(*g, 0.1); break;
            case 18: if (next(4) == 0) director->DestroyGraph(PlayableGraph::GetHandle(*g)); break;
            case 19: director->ProcessPendingRequests(); break;
            case 20: case 21:
                RunFrame(0.1f);
                director->FlushPlayingGraphs();
                director->ProcessPendingRequests();
                break;
            case 22:
                if (!outputs.empty())
                    if (auto* o = static_cast<PlayableOutput*>(outputs[next(uint32_t(outputs.size()))].Target()))
                        o->SetSourceInputPort(int32_t(next(4)) - 1);
                break;
            case 23: if (edit) a->SetInputWeight(int32_t(next(4)), 0.5f * float(next(3))); break;
            // Speeds run from -1 to 3, so time also stands still or runs backwards.
            case 24: if (edit) a->SetSpeed(double(next(5)) - 1.0); break;
            case 25: director->ResetScriptMethods(); break;
            case 26: director->BroadcastApplicationPause(next(2) == 0); break;
            case 27:
                // Any stage, fixed steps included.
                director->BeginFixedStep();
                director->RunStage(int(next(kDirectorStageCount)));
                break;
            default:
                // Keeps the number of graphs with valid handles at four or fewer.
                if (graphs.size() < 4)
                    addGraph(*director->CreateGraph());
                break;
        }
        for (const DirectorList<PlayableGraph>* list : {&director->PlayingGraphs(), &director->IdleGraphs()})
            for (PlayableGraph* each = list->first(); each != nullptr; each = list->NextOf(*each))
                ExpectConsistent(*each);
        // A fatal assertion inside ExpectConsistent returns from that function alone, so the loop
        // has to ask and stop here.
        if (HasFatalFailure())
            FAIL() << "step " << step << " op " << op;
    }
    host.onCall = nullptr;
    graph = nullptr;
}

// At 48000 samples a second a delta of 0.03125 is 1500 samples, and half the buffer of 1024 is
// 512, the drift to exceed before a correction is added.
TEST_F(DirectorManagerTest, DSPTimeFollowsTheAudioClockAndItsDriftIsTakenIn64Bits)
{
    std::vector<std::string> lines;
    RecordingAudioInterface audio(lines);
    audio.sampleRate = 48000;
    audio.dspBufferSize = 1024;
    DirectorTimeRecord r;
    r.unscaledDelta = 0.03125f;  // 1500 samples a frame
    audio.dspClock = 100000;
    UpdateDSPTime(r, &audio);
    EXPECT_EQ(r.dspSamplePosition, 100000u);  // first use takes the clock, no advance
    EXPECT_EQ(r.dspDelta, 0.0f);
    audio.dspClock += 1500;
    UpdateDSPTime(r, &audio);
    // The drift is measured against the position before this frame's advance (1500 * 0.5 = 750 samples, above
    // half a buffer), so a correction of 750 * 0.03125 * 0.5 samples joins the advance.
    EXPECT_DOUBLE_EQ(r.smoothedDrift, 750.0);
    // 100000 + 1500 + 11.71875 is 101511.71875, and the whole samples are stored. The delta keeps
    // the fraction, as 1511.71875 / 48000.
    EXPECT_EQ(r.dspSamplePosition, 101511u);
    EXPECT_FLOAT_EQ(r.dspDelta, float(1511.71875 / 48000.0));
    EXPECT_EQ(r.gameSamplePosition, 101500u);

    // A clock crossing 2^31 samples: in 32 bits the difference would be about -2^32, in 64 bits it is the real 1600.
    DirectorTimeRecord far;
    far.unscaledDelta = 0.03125f;
    audio.dspClock = (uint64_t(1) << 31) - 1000;
    UpdateDSPTime(far, &audio);
    audio.dspClock += 1600;
    UpdateDSPTime(far, &audio);
    // Half of 1600. The correction is 800 * 0.03125 * 0.5 = 12.5 samples, so the delta is 1512.5 /
    // 48000, about 0.0315, inside the two bounds.
    EXPECT_DOUBLE_EQ(far.smoothedDrift, 800.0);
    EXPECT_GT(far.dspDelta, 0.03125f);
    EXPECT_LT(far.dspDelta, 0.05f);

    // Without an audio interface the audio position and rate go back to zero and the frame delta
    // is left as it was.
    UpdateDSPTime(far, nullptr);
    EXPECT_EQ(far.dspSamplePosition, 0u);
    EXPECT_EQ(far.sampleRate, 0);
    EXPECT_EQ(far.unscaledDelta, 0.03125f);
}

// Thread-safe graphs give the same times whether their stage runs inline or as jobs on two workers.
TEST_F(DirectorManagerTest, WorkerGraphsGiveTheSameResultsInlineAndAsJobs)
{
    // Each run starts from a new manager, so both begin in the same state. This also ends the
    // fixture's graph, which is why graph is cleared at the end.
    auto run = [&](bool jobs) {
        DirectorManager::Destroy();
        DirectorManager::Create();
        director = DirectorManager::Instance();
        director->SetUseJobs(jobs);
        std::vector<Playable*> leaves;
        for (int g = 0; g < 16; ++g)
        {
            PlayableGraph* pg = director->CreateGraph();
            PlayableGraph::SetUpdateMode(*pg, kUpdateGameTime);
            Playable* root = PlayableGraph::CreatePlayable(*pg);
            for (int i = 0; i < 4; ++i)
            {
                Playable* leaf = PlayableGraph::CreatePlayable(*pg);
                // Leaves of one graph differ by whole steps and neighbouring graphs by 0.1, so
                // swapped results show: graph 3, leaf 2 has speed 0.5 + 2 + 0.3 = 2.8.
                leaf->SetSpeed(0.5 + i + g * 0.1);
                PlayableGraph::Connect(leaf, 0, root, -1);
                leaves.push_back(leaf);
            }
            ScriptPlayableOutput::Create(*pg, "o")->SetSourcePlayable(root);
            PlayableGraph::Play(*pg);
        }
        director->ProcessPendingRequests();
        EXPECT_EQ(director->WorkerEntries(2).size(), 16u);
        for (int f = 0; f < 5; ++f)
            RunFrame(0.033f);
        std::vector<double> times;
        // The times are copied out here, because the next run destroys the playables.
        for (Playable* leaf : leaves)
            times.push_back(leaf->GetTime());
        return times;
    };
    // The job system is started, and later stopped, only when this test found none running.
    const bool hadJobs = IsJobSystemInitialized();
    if (!hadJobs)
        InitializeJobSystem(2);
    const std::vector<double> inline_ = run(false);
    const std::vector<double> jobs = run(true);
    if (!hadJobs)
        CleanupJobSystem();
    // Compared without tolerance: each leaf goes through the same arithmetic in either mode.
    EXPECT_EQ(inline_, jobs);
    graph = nullptr;
}
}  // namespace

namespace
{
// Outputs of two kinds in one stage: the first's callback stops its graph and processes the requests, which rebuilds
// the schedule; the walk over the stage's callbacks stops there instead of reaching freed records.
int g_SecondCalls = 0;
// Reads the graph from the first output, so the list must not be empty. Processing here replaces
// the schedule that the caller is walking.
void StoppingCallback(const dynamic_array<PlayableOutput*>& outputs)
{
    PlayableGraph::Stop(outputs[0]->GetGraph());
    DirectorManager::Instance()->ProcessPendingRequests();
}
void CountingCallback(const dynamic_array<PlayableOutput*>&)
{
    ++g_SecondCalls;
}
// The callback is a template argument, so the two instantiations file different functions for
// stage 2 and count as two kinds of output.
template<StageCallbackFunction F>
class StageOutput final : public PlayableOutput
{
public:
    using PlayableOutput::PlayableOutput;
    int32_t GetDataType() const override { return kPlayableDataScript; }
    void CollectStageCallbacks(dynamic_array<StageCallbackRequest>& requests) override { requests.push_back({F, 2}); }
    void OnTopologyChanged() override {}
};

// The output first is linked before second, and the test relies on its callback running first:
// were the order reversed, the counter would be 1.
TEST_F(DirectorTest, ACallbackThatRebuildsTheScheduleEndsTheStagesWalk)
{
    // Created directly, so each has to be linked to the graph by hand. 1 and 2 serve as name
    // hashes, and no source is set.
    auto* first = VELMO_NEW(StageOutput<&StoppingCallback>, kMemDirector)(1u, *graph);
    graph->LinkOutput(*first);
    auto* second = VELMO_NEW(StageOutput<&CountingCallback>, kMemDirector)(2u, *graph);
    graph->LinkOutput(*second);
    PlayOnGameTime();
    ASSERT_EQ(director->StageCallbacks(2).size(), 2u);
    g_SecondCalls = 0;
    LogCapture quiet;
    director->RunStageCallbacks(2);
    EXPECT_EQ(g_SecondCalls, 0);
    EXPECT_TRUE(director->StageCallbacks(2).empty());
}
}  // namespace
