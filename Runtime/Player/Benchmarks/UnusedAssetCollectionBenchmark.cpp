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
#include "Runtime/Player/UnusedAssetCollector.h"
#include "Runtime/Serialize/TransferField.h"

namespace
{
// Bound as the list's Mesh (ClassID 43), a class without references.
class BenchLeaf : public NamedObject
{
    VELMO_NATIVE_CLASS(BenchLeaf)
public:
    BenchLeaf(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    VELMO_DECLARE_OBJECT_TRANSFERS
};
template<class TransferFunction>
void BenchLeaf::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(BenchLeaf)
VELMO_DEFINE_NATIVE_CLASS(BenchLeaf, 43, &ProduceNativeObject<BenchLeaf>, nullptr, nullptr, nullptr)

// Bound as the list's Material (ClassID 21).
class BenchLink : public NamedObject
{
    VELMO_NATIVE_CLASS(BenchLink)
public:
    BenchLink(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    VELMO_DECLARE_OBJECT_TRANSFERS
    dynamic_array<PPtr<Object>> m_Links;
};
template<class TransferFunction>
void BenchLink::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    TransferField(transfer, "m_Links", m_Links);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(BenchLink)
VELMO_DEFINE_NATIVE_CLASS(BenchLink, 21, &ProduceNativeObject<BenchLink>, nullptr, nullptr, nullptr)

// Bound as the list's MeshFilter (ClassID 33): a root.
class BenchHolder : public Velmo::Component
{
    VELMO_NATIVE_CLASS(BenchHolder)
public:
    BenchHolder(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode) {}
    VELMO_DECLARE_OBJECT_TRANSFERS
    PPtr<Object> m_Held;
};
template<class TransferFunction>
void BenchHolder::Transfer(TransferFunction& transfer)
{
    Velmo::Component::Transfer(transfer);
    TransferField(transfer, "m_Held", m_Held);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(BenchHolder)
VELMO_DEFINE_NATIVE_CLASS(BenchHolder, 33, &ProduceNativeObject<BenchHolder>, nullptr, nullptr, nullptr)

template<class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
}

bool Swallow(int, const char*, va_list)
{
    return false;
}

struct Graph
{
    std::vector<BenchHolder*> holders;
    std::vector<BenchLink*> links;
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
            BenchLink* previous = nullptr;
            for (int l = 0; l < 3; ++l)
            {
                BenchLink* link = Make<BenchLink>();
                for (int leaf = 0; leaf < 2; ++leaf)
                    link->m_Links.push_back(PPtr<Object>(Make<BenchLeaf>()->GetInstanceID()));
                if (previous != nullptr)
                    previous->m_Links.push_back(PPtr<Object>(link->GetInstanceID()));
                else
                {
                    BenchHolder* holder = Make<BenchHolder>();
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
        for (BenchHolder* holder : graph.holders)
            stack.push_back(holder->m_Held.GetInstanceID());
        while (!stack.empty())
        {
            const int32_t id = stack.back();
            stack.pop_back();
            if (!visited.insert(id).second)
                continue;
            Object* object = GetInstanceIdMap()->Find(id);
            if (object != nullptr && object->GetTypeRecord() == BenchLink::GetTypeRecordStatic())
                for (const PPtr<Object>& link : static_cast<BenchLink*>(object)->m_Links)
                    stack.push_back(link.GetInstanceID());
        }
        benchmark::DoNotOptimize(visited.size());
    }
}
BENCHMARK(BM_HashSetWalk100k)->Unit(benchmark::kMillisecond);
}  // namespace
