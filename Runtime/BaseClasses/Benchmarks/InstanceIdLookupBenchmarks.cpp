// Instance-identifier lookup: the registry's InstanceIdMap against std::unordered_map, with the
// identifiers the object registry hands out (-12, -14, ...) looked up in shuffled order.
#include "Runtime/BaseClasses/InstanceIdMap.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
Object* FakeObject(int64_t i)
{
    return reinterpret_cast<Object*>(static_cast<uintptr_t>(0x10000 + 64 * i));
}

std::vector<int32_t> Identifiers(int64_t count)
{
    std::vector<int32_t> ids(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
        ids[static_cast<size_t>(i)] = static_cast<int32_t>(-12 - 2 * i);
    return ids;
}

// Lookup order: present identifiers shuffled, or identifiers that are absent (positive ones).
std::vector<int32_t> Probes(const std::vector<int32_t>& ids, bool hits)
{
    std::vector<int32_t> probes = ids;
    if (!hits)
        for (int32_t& id : probes)
            id = -id + 1000000;
    std::shuffle(probes.begin(), probes.end(), std::mt19937(12345));
    return probes;
}

// StartSmall: the map grows from 32 buckets instead of the registry's 131072, which shows what
// the large initial table costs in cache misses when few objects exist.
template<bool Hits, bool StartSmall = false>
void BM_InstanceIdMapFind(benchmark::State& state)
{
    const std::vector<int32_t> ids = Identifiers(state.range(0));
    InstanceIdMap map(StartSmall ? size_t(32) : size_t(InstanceIdMap::kInitialBucketCount));
    for (size_t i = 0; i < ids.size(); ++i)
        map.Insert(ids[i], FakeObject(static_cast<int64_t>(i)));
    const std::vector<int32_t> probes = Probes(ids, Hits);
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.Find(probes[next]));
        if (++next == probes.size())
            next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

template<bool Hits>
void BM_UnorderedMapFind(benchmark::State& state)
{
    const std::vector<int32_t> ids = Identifiers(state.range(0));
    std::unordered_map<int32_t, Object*> map;
    map.reserve(InstanceIdMap::kInitialBucketCount / 2);
    for (size_t i = 0; i < ids.size(); ++i)
        map.emplace(ids[i], FakeObject(static_cast<int64_t>(i)));
    const std::vector<int32_t> probes = Probes(ids, Hits);
    size_t next = 0;
    for (auto _ : state)
    {
        auto found = map.find(probes[next]);
        benchmark::DoNotOptimize(found != map.end() ? found->second : nullptr);
        if (++next == probes.size())
            next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
}  // namespace

BENCHMARK(BM_InstanceIdMapFind<true>)->Name("InstanceIdMap/Hit")->Arg(1000)->Arg(50000)->Arg(1000000);
BENCHMARK(BM_InstanceIdMapFind<true, true>)->Name("InstanceIdMap/HitGrownFrom32")->Arg(1000)->Arg(50000)->Arg(1000000);
BENCHMARK(BM_UnorderedMapFind<true>)->Name("unordered_map/Hit")->Arg(1000)->Arg(50000)->Arg(1000000);
BENCHMARK(BM_InstanceIdMapFind<false>)->Name("InstanceIdMap/Miss")->Arg(1000)->Arg(50000)->Arg(1000000);
BENCHMARK(BM_UnorderedMapFind<false>)->Name("unordered_map/Miss")->Arg(1000)->Arg(50000)->Arg(1000000);
