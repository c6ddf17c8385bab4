// open_hash_map against std::unordered_map: insert of N keys and lookups over a filled table,
// plus engine-string append against std::string.
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/OpenHashTable.h"
#include <benchmark/benchmark.h>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// The same count and seed give the same keys, so both containers are measured on equal data. Keys
// may repeat, which can leave a filled map smaller than count.
std::vector<int> Keys(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<int> keys(count);
    // The mask clears the top two bits, leaving 0 to 1073741823. No key is negative, so none can
    // equal the reserved keys -1 and -2 that the open_hash_map benchmarks set.
    for (int& key : keys)
        key = static_cast<int>(random() & 0x3fffffff);
    return keys;
}

void OpenHashMapInsert(benchmark::State& state)
{
    std::vector<int> keys = Keys(static_cast<size_t>(state.range(0)), 1);
    for (auto _ : state)
    {
        // The map is created inside the timed loop, so growth from empty and destruction are
        // measured along with the inserts.
        open_hash_map<int, void*> map;
        map.set_empty_key(-1);
        map.set_deleted_key(-2);
        for (int key : keys)
            map.insert(std::make_pair(key, static_cast<void*>(nullptr)));
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedMapInsert(benchmark::State& state)
{
    std::vector<int> keys = Keys(static_cast<size_t>(state.range(0)), 1);
    for (auto _ : state)
    {
        std::unordered_map<int, void*> map;
        for (int key : keys)
            map.insert(std::make_pair(key, static_cast<void*>(nullptr)));
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Half of the probed keys are present.
void OpenHashMapFind(benchmark::State& state)
{
    std::vector<int> keys = Keys(static_cast<size_t>(state.range(0)), 1);
    std::vector<int> probes = Keys(static_cast<size_t>(state.range(0)), 2);
    // Overwrites the even positions with keys that are in the map: for 1000 probes, indices 0, 2
    // up to 998 give 500 certain hits. The odd positions keep seed 2 values, which match only by
    // chance.
    for (size_t i = 0; i < probes.size(); i += 2)
        probes[i] = keys[i];
    open_hash_map<int, void*> map;
    map.set_empty_key(-1);
    map.set_deleted_key(-2);
    for (int key : keys)
        map.insert(std::make_pair(key, static_cast<void*>(&map)));
    for (auto _ : state)
    {
        size_t found = 0;
        // Each comparison adds 0 or 1. Summing the hits and passing on the total keeps the
        // compiler from dropping the lookups.
        for (int key : probes)
            found += map.find(key) != map.end();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UnorderedMapFind(benchmark::State& state)
{
    std::vector<int> keys = Keys(static_cast<size_t>(state.range(0)), 1);
    std::vector<int> probes = Keys(static_cast<size_t>(state.range(0)), 2);
    for (size_t i = 0; i < probes.size(); i += 2)
        probes[i] = keys[i];
    // Filled before the timed loop, so only the lookups are measured.
    std::unordered_map<int, void*> map;
    for (int key : keys)
        map.insert(std::make_pair(key, static_cast<void*>(&map)));
    for (auto _ : state)
    {
        size_t found = 0;
        for (int key : probes)
            found += map.find(key) != map.end();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Appends a rotating set of short pieces to a string that starts empty in each iteration, so the
// cost of growing is included. Four pieces give "Assets/Textures/tile_07", 23 characters; 256
// pieces give 1384.
template<class String>
void StringAppend(benchmark::State& state)
{
    const char* pieces[] = {"Assets/", "Textures/", "tile_", "07", ".png"};
    for (auto _ : state)
    {
        String s;
        for (int i = 0; i < state.range(0); ++i)
            s += pieces[i % 5];
        benchmark::DoNotOptimize(s.c_str());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
}  // namespace

// Each Arg value becomes state.range(0), here the number of keys. The paired benchmarks must keep
// the same values to stay comparable.
BENCHMARK(OpenHashMapInsert)->Arg(1000)->Arg(100000);
BENCHMARK(UnorderedMapInsert)->Arg(1000)->Arg(100000);
BENCHMARK(OpenHashMapFind)->Arg(1000)->Arg(100000);
BENCHMARK(UnorderedMapFind)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(StringAppend, core::string)->Arg(4)->Arg(256);
BENCHMARK_TEMPLATE(StringAppend, std::string)->Arg(4)->Arg(256);
