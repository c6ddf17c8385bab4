// The unused-asset collection over 100,000 objects (10,000 components holding a chain of 30,000 linking assets and
// 60,000 leaves, all reachable, so every run marks the same graph and deletes nothing), against a plain walk of the
// same graph with a hash set of visited identifiers that reads the links straight from the objects.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <random>
#include <unordered_set>
#include <vector>
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/InstanceIdMap.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Player/Tests/UnusedAssetTestClasses.h"
#include "Runtime/Player/UnusedAssetCollector.h"
#include "Runtime/Serialize/TransferField.h"

namespace
{
using namespace unused_asset_test_classes;


bool Swallow(int, const char*, va_list)
{
    return false;
}

struct Graph
{
    std::vector<TestHolder*> holders;
    std::vector<TestLinkAsset*> links;
};

// Each holder holds one link; each link holds the next link of its run of three and two leaves of its own, so every
// object is reached.
const Graph& TheGraph()
{
    static Graph graph = [] {
        EnsureNativeClassesRegistered();
        Graph made;
        std::mt19937 random(7);
        for (int h = 0; h < 10000; ++h)
        {
            TestLinkAsset* previous = nullptr;
            for (int l = 0; l < 3; ++l)
            {
                TestLinkAsset* link = Make<TestLinkAsset>();
                for (int leaf = 0; leaf < 2; ++leaf)
                    link->m_Links.push_back(PPtr<Object>(Make<TestLeafAsset>()->GetInstanceID()));
                if (previous != nullptr)
                    previous->m_Links.push_back(PPtr<Object>(link->GetInstanceID()));
                else
                {
                    TestHolder* holder = Make<TestHolder>();
                    holder->m_Held = PPtr<Object>(link->GetInstanceID());
                    made.holders.push_back(holder);
                }
                made.links.push_back(link);
                previous = link;
            }
        }
        std::shuffle(made.holders.begin(), made.holders.end(), random);
        return made;
    }();
    return graph;
}

void BM_UnloadUnusedAssets100k(benchmark::State& state)
{
    TheGraph();
    const ConsoleOutputHandler previous = GetConsoleOutputHandler();
    // BENCH_PRINT=1 lets the collection print its report with its own times.
    SetConsoleOutputHandler(getenv("BENCH_PRINT") ? previous : &Swallow);
    for (auto _ : state)
        benchmark::DoNotOptimize(UnloadUnusedAssetsImmediate(false));
    SetConsoleOutputHandler(previous);
    state.counters["objects"] = static_cast<double>(GetInstanceIdMap()->Size());
}
BENCHMARK(BM_UnloadUnusedAssets100k)->Unit(benchmark::kMillisecond);

// The baseline: from the same roots, identifiers through a hash set, links read from the objects' own members.
void BM_HashSetWalk100k(benchmark::State& state)
{
    const Graph& graph = TheGraph();
    for (auto _ : state)
    {
        std::unordered_set<int32_t> visited;
        std::vector<int32_t> stack;
        for (TestHolder* holder : graph.holders)
            stack.push_back(holder->m_Held.GetInstanceID());
        while (!stack.empty())
        {
            const int32_t id = stack.back();
            stack.pop_back();
            if (!visited.insert(id).second)
                continue;
            Object* object = GetInstanceIdMap()->Find(id);
            if (object != nullptr && object->GetTypeRecord() == TestLinkAsset::GetTypeRecordStatic())
                for (const PPtr<Object>& link : static_cast<TestLinkAsset*>(object)->m_Links)
                    stack.push_back(link.GetInstanceID());
        }
        benchmark::DoNotOptimize(visited.size());
    }
}
BENCHMARK(BM_HashSetWalk100k)->Unit(benchmark::kMillisecond);
}  // namespace
