// Evaluating a graph of 64 script playables (a root with 63 inputs, each class with a ProcessFrame) through the
// director's stage pass, against making the same 64 ProcessFrame calls through the scripting host in a plain loop.
// The host's call is a small function standing for the managed method, so the figure is the traversal's own cost.
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Animation/Director/PlayableOutput.h"
#include "Runtime/Animation/Director/Tests/RecordingScriptHost.h"

#include <benchmark/benchmark.h>

namespace
{
// Counts the root as well: one root plus 63 leaves in the graph, and 64 instances in the plain
// loop, so both benchmarks make the same number of calls.
constexpr int kPlayables = 64;

// A host whose callbacks only add up what they are handed.
class CountingHost final : public PlayableScriptHost
{
public:
    RecordingScriptHost classes;
    double sum = 0.0;

    // The object is the installed script host from its construction until its destructor clears
    // the pointer.
    CountingHost() { SetPlayableScriptHost(this); }
    ~CountingHost() { SetPlayableScriptHost(nullptr); }

    ScriptClass CoreClass(PlayableCoreClass which) override { return classes.CoreClass(which); }
    ScriptClass ClassOf(const ManagedObjectHandle& instance) override { return classes.ClassOf(instance); }
    ScriptClass ParentOf(ScriptClass klass) override { return classes.ParentOf(klass); }
    bool IsGeneric(ScriptClass klass) override { return classes.IsGeneric(klass); }
    ScriptMethod FindMethod(ScriptClass klass, const char* name) override { return classes.FindMethod(klass, name); }
    ManagedObjectHandle HoldStrong(void* object) override { return classes.HoldStrong(object); }
    ManagedObjectHandle NewInstance(ScriptClass klass) override { return classes.NewInstance(klass); }
    void* TargetOf(const ManagedObjectHandle& handle) override { return handle.cachedWrapper; }
    void Release(ManagedObjectHandle& handle) override { handle = ManagedObjectHandle(); }
    void Call(const ManagedObjectHandle&, ScriptMethod, const PlayableHandle&) override {}
    void CallWithFrame(const ManagedObjectHandle&, ScriptMethod, const PlayableHandle&, const FrameData&) override {}
    void CallWithPlayerData(const ManagedObjectHandle&, ScriptMethod, const PlayableHandle& handle, const FrameData& data, void*) override
    {
        // Reads both arguments and hands the sum to DoNotOptimize, so the compiler cannot discard
        // the work of the call.
        sum += double(data.effectiveWeight) + double(handle.version);
        benchmark::DoNotOptimize(sum);
    }
    // Neither raise may return to its caller, so a run that hits an error ends at once instead of
    // yielding a figure.
    [[noreturn]] void RaiseArgumentException(const char*) override { std::abort(); }
    [[noreturn]] void RaiseInvalidOperationException(const char*) override { std::abort(); }
};

// Building the graph, starting it and tearing it down stay outside the timed loop; one iteration
// is one frame of a single stage.
void BM_ScriptGraphEvaluation(benchmark::State& state)
{
    CountingHost host;
    SetPlayableScriptHost(&host);
    DirectorManager::Create();
    DirectorManager& director = *DirectorManager::Instance();
    PlayableGraph* graph = director.CreateGraph();
    PlayableGraph::SetUpdateMode(*graph, kUpdateGameTime);
    FakeClass& klass = host.classes.MakeBehaviourClass("Probe", {"ProcessFrame"});
    Playable* root = PlayableGraph::CreatePlayable(*graph, nullptr, host.classes.MakeInstance(klass, "root"));
    for (int i = 1; i < kPlayables; ++i)
        PlayableGraph::Connect(PlayableGraph::CreatePlayable(*graph, nullptr, host.classes.MakeInstance(klass, "leaf")), 0, root, -1);
    ScriptPlayableOutput::Create(*graph, "bench")->SetSourcePlayable(root);
    director.ProcessPendingRequests();
    PlayableGraph::Play(*graph);
    // Handles what is queued now, so that the start traversal and the schedule rebuild are not
    // charged to the first timed RunStage, which would otherwise do them.
    director.ProcessPendingRequests();
    // BeginFrame overwrites this delta only when the clock has a timeScale function; without one,
    // each iteration sees the same 1/60 s.
    director.GameTime().frameDelta = 1.0f / 60.0f;
    for (auto _ : state)
    {
        // BeginFrame comes first because it advances the frame ids of graphs scheduled in stages 2
        // and up; stage 2 is the first that reads game time rather than fixed time.
        director.BeginFrame();
        director.RunStage(2);
    }
    // Destroyed while a host is still installed, so anything the graph's teardown asks of the host
    // finds one.
    DirectorManager::Destroy();
    SetPlayableScriptHost(nullptr);
}
BENCHMARK(BM_ScriptGraphEvaluation);

// The baseline needs no director: instances and method are looked up before the loop, so only the
// weight store and the virtual call are timed.
void BM_PlainProcessFrameLoop(benchmark::State& state)
{
    CountingHost host;
    FakeClass& klass = host.classes.MakeBehaviourClass("Probe", {"ProcessFrame"});
    std::vector<ManagedObjectHandle> instances;
    for (int i = 0; i < kPlayables; ++i)
        instances.push_back(host.HoldStrong(host.classes.MakeInstance(klass, "p")));
    ScriptMethod method = host.FindMethod(&klass, "ProcessFrame");
    PlayableHandle handle;
    FrameData data{};
    for (auto _ : state)
        for (const ManagedObjectHandle& instance : instances)
        {
            data.effectiveWeight = 1.0f;
            host.CallWithPlayerData(instance, method, handle, data, nullptr);
        }
}
BENCHMARK(BM_PlainProcessFrameLoop);
}  // namespace

BENCHMARK_MAIN();
