// The difference of two 10,000-key sets against std::set_difference of the same sorted arrays (both directions,
// since a difference yields what came and what went): equal sets, and sets where one key changed. The sets keep
// their content hashes between runs, as the manager's long-lived sets do between frames.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <vector>
#include "Runtime/GI/Enlighten/HashKeyedSet.h"

namespace
{
const int kKeys = 10000;

std::vector<Hash128> SortedKeys(uint64_t changedAt)
{
    std::vector<Hash128> keys;
    for (uint64_t i = 0; i < kKeys; ++i)
        keys.push_back(Hash128(i * 7919, i == changedAt ? 1 : 0));
    std::sort(keys.begin(), keys.end());
    return keys;
}

HashKeyedSet<Hash128Key> SetOf(const std::vector<Hash128>& keys)
{
    HashKeyedSet<Hash128Key> set;
    set.AssignKeys(keys.data(), keys.size());
    set.ContentHash();
    return set;
}

bool Less(const Hash128& a, const Hash128& b) { return a < b; }

void Baseline(benchmark::State& state, uint64_t changedAt)
{
    const std::vector<Hash128> oldKeys = SortedKeys(UINT64_MAX);
    const std::vector<Hash128> newKeys = SortedKeys(changedAt);
    std::vector<Hash128> added, removed;
    added.reserve(kKeys);
    removed.reserve(kKeys);
    for (auto _ : state)
    {
        added.clear();
        removed.clear();
        std::set_difference(newKeys.begin(), newKeys.end(), oldKeys.begin(), oldKeys.end(), std::back_inserter(added), Less);
        std::set_difference(oldKeys.begin(), oldKeys.end(), newKeys.begin(), newKeys.end(), std::back_inserter(removed), Less);
        benchmark::DoNotOptimize(added.data());
        benchmark::DoNotOptimize(removed.data());
    }
}

void KeyedSets(benchmark::State& state, uint64_t changedAt)
{
    HashKeyedSet<Hash128Key> oldSet = SetOf(SortedKeys(UINT64_MAX));
    HashKeyedSet<Hash128Key> newSet = SetOf(SortedKeys(changedAt));
    for (auto _ : state)
    {
        HashSetDifference<Hash128Key, Hash128Key> result;
        benchmark::DoNotOptimize(Difference(oldSet, newSet, result));
    }
}

void BM_StdSetDifferenceEqual(benchmark::State& state) { Baseline(state, UINT64_MAX); }
void BM_HashKeyedSetDifferenceEqual(benchmark::State& state) { KeyedSets(state, UINT64_MAX); }
void BM_StdSetDifferenceOneChanged(benchmark::State& state) { Baseline(state, kKeys / 2); }
void BM_HashKeyedSetDifferenceOneChanged(benchmark::State& state) { KeyedSets(state, kKeys / 2); }
} // namespace

BENCHMARK(BM_StdSetDifferenceEqual);
BENCHMARK(BM_HashKeyedSetDifferenceEqual);
BENCHMARK(BM_StdSetDifferenceOneChanged);
BENCHMARK(BM_HashKeyedSetDifferenceOneChanged);
BENCHMARK_MAIN();
