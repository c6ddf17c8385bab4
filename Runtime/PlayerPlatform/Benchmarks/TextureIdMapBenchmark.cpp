// TextureIdMap lookups under their shared spin lock against std::unordered_map under
// std::shared_mutex, both over the same 256 registered texture ids.
#include <benchmark/benchmark.h>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include "Runtime/PlayerPlatform/TextureIdMap.h"

namespace
{
const int kIds = 256;

void BM_TextureIdMapFind(benchmark::State& state)
{
    // Thread 0 alone fills the map; the library holds all threads at the start of the timed loop
    // until each has arrived.
    if (state.thread_index() == 0)
    {
        TextureIdMap::Initialize();
        // Ids are 11, 13 and so on to 521, with non-null values 1 to 256.
        for (int i = 0; i < kIds; ++i)
            TextureIdMap::Assign(11 + i * 2, reinterpret_cast<void*>(static_cast<intptr_t>(i + 1)));
    }
    int i = 0;
    for (auto _ : state)
    {
        SharedSpinLockReadScope hold(TextureIdMap::Lock());
        // The mask works as a modulo because kIds is a power of two: at i = 256 it is back at id
        // 11. Each lookup hits, so the iterator is read without a check.
        TextureIdMap::iterator it = TextureIdMap::Find(11 + (i++ & (kIds - 1)) * 2);
        benchmark::DoNotOptimize(it->second);
    }
    if (state.thread_index() == 0)
        TextureIdMap::Cleanup();
}
BENCHMARK(BM_TextureIdMapFind)->ThreadRange(1, 4);

std::unordered_map<int, void*> s_Std;
std::shared_mutex s_StdMutex;

void BM_UnorderedMapSharedMutexFind(benchmark::State& state)
{
    if (state.thread_index() == 0)
    {
        std::unique_lock<std::shared_mutex> hold(s_StdMutex);
        // The map outlives a run and is refilled for each thread count.
        s_Std.clear();
        for (int i = 0; i < kIds; ++i)
            s_Std[11 + i * 2] = reinterpret_cast<void*>(static_cast<intptr_t>(i + 1));
    }
    int i = 0;
    for (auto _ : state)
    {
        std::shared_lock<std::shared_mutex> hold(s_StdMutex);
        auto it = s_Std.find(11 + (i++ & (kIds - 1)) * 2);
        benchmark::DoNotOptimize(it->second);
    }
}
BENCHMARK(BM_UnorderedMapSharedMutexFind)->ThreadRange(1, 4);
}
