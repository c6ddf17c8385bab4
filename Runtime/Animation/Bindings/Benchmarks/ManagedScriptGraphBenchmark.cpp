// Evaluating a graph of 64 script playables whose behaviours are managed (a root with 63 inputs, each a
// ScriptingTests.CountingPlayable with a ProcessFrame) through the director's stage pass, against calling the same 64
// managed ProcessFrame methods through the host in a plain loop.
#include "Runtime/Bindings/Benchmarks/BenchmarkRuntime.h"

#include "Runtime/Animation/Bindings/ManagedPlayableScriptHost.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/Animation/Director/PlayableOutput.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kPlayables = 64;

// The root is playables[0] and the leaves follow in the order they were connected; the plain loop
// reads index 0 to find the class. The pointers are borrowed from the graph that made them.
struct World
{
    PlayableGraph* graph = nullptr;
    std::vector<Playable*> playables;
};

// The first benchmark to ask builds the runtime and the graph; the function-local static hands
// later callers the same one, so both benchmarks time the same 64 instances.
World& TheWorld()
{
    static World s_World = [] {
        StartBenchmarkRuntimeOrExit();
        dynamic_array<core::string> names(kMemScriptManager);
        names.push_back(core::string("VelmoEngine.dll"));
        names.push_back(core::string("ScriptingTests.dll"));
        MonoManager* manager = static_cast<MonoManager*>(
            Object::Produce(MonoManager::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        manager->SetAssemblyNames(names);
        // The names have to be set before this call, and the class lookup further down depends on
        // the assemblies being loaded.
        manager->PostLoad(0);
        InstallManagedPlayableScriptHost();
        ScriptingClassPtr klass = FindClassInAssembly("ScriptingTests.dll", "ScriptingTests", "CountingPlayable");
        if (klass == nullptr)
        {
            fprintf(stderr, "No ScriptingTests.CountingPlayable in the benchmark's program.\n");
            exit(1);
        }
        DirectorManager::Create();
        DirectorManager& director = *DirectorManager::Instance();
        World world;
        world.graph = director.CreateGraph();
        PlayableGraph::SetUpdateMode(*world.graph, kUpdateGameTime);
        Playable* root = PlayableGraph::CreatePlayable(*world.graph, klass);
        world.playables.push_back(root);
        // Starts at 1 because the root is already one of the 64, which leaves 63 leaves.
        for (int i = 1; i < kPlayables; ++i)
        {
            Playable* leaf = PlayableGraph::CreatePlayable(*world.graph, klass);
            PlayableGraph::Connect(leaf, 0, root, -1);
            world.playables.push_back(leaf);
        }
        ScriptPlayableOutput::Create(*world.graph, "bench")->SetSourcePlayable(root);
        director.ProcessPendingRequests();
        PlayableGraph::Play(*world.graph);
        // Building and playing are each followed by a pass over the pending requests, so the first
        // timed frame meets a graph that is set up and playing.
        director.ProcessPendingRequests();
        director.GameTime().frameDelta = 1.0f / 60.0f;
        return world;
    }();
    return s_World;
}

void BM_ManagedScriptGraphEvaluation(benchmark::State& state)
{
    // Called for its side effect: it creates the director, so the Instance call must come after
    // it.
    TheWorld();
    DirectorManager& director = *DirectorManager::Instance();
    for (auto _ : state)
    {
        director.BeginFrame();
        director.RunStage(2);
    }
}
BENCHMARK(BM_ManagedScriptGraphEvaluation);

// One iteration makes 64 calls, so its time compares directly with one evaluation of the whole
// graph.
void BM_ManagedProcessFrameLoop(benchmark::State& state)
{
    World& world = TheWorld();
    PlayableScriptHost& host = *GetPlayableScriptHost();
    // Looked up once, outside the timed loop; one method serves every call because all the
    // playables were created from the same class.
    ScriptMethod method = host.FindMethod(host.ClassOf(world.playables[0]->GetManagedInstance()), "ProcessFrame");
    FrameData data{};
    for (auto _ : state)
        for (Playable* playable : world.playables)
        {
            data.effectiveWeight = 1.0f;
            host.CallWithPlayerData(playable->GetManagedInstance(), method, playable->GetHandle(), data, nullptr);
        }
}
BENCHMARK(BM_ManagedProcessFrameLoop);
}  // namespace

BENCHMARK_MAIN();
