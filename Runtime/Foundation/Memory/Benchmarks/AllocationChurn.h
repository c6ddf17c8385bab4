// The allocation benchmarks' common workload: each iteration frees the oldest of a ring of live blocks and allocates
// the next size of a fixed pseudo-random list in its place, so every allocator sees the same sequence.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

constexpr int kChurnLiveBlocks = 64;

template<class Alloc, class Free>
void Churn(benchmark::State& state, const std::vector<size_t>& sizes, Alloc alloc, Free release)
{
    void* live[kChurnLiveBlocks] = {};
    size_t i = size_t(state.thread_index()) * 97;
    for (auto _ : state)
    {
        void*& slot = live[i % kChurnLiveBlocks];
        release(slot);
        slot = alloc(sizes[i % sizes.size()]);
        benchmark::DoNotOptimize(slot);
        ++i;
    }
    for (void*& p : live)
        release(p);
    state.SetItemsProcessed(state.iterations());
}
