// Pool blocks and handles against the obvious baselines: glibc malloc/free and a plain free-index stack.
#include "Runtime/Foundation/Utilities/FixedBlockPool.h"
#include "Runtime/Foundation/Utilities/VersionedHandleAllocator.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>

namespace
{
    // Blocks, handles or indices held at once: each iteration takes the whole batch before it
    // gives any back, so the allocators face 1024 live items and not one item reused over and
    // over.
    const int kBatch = 1024;

    void PoolAllocateFree(benchmark::State& state)
    {
        // Lives outside the timed loop, so building and destroying the pool is not measured.
        FixedBlockPool pool(kMemDefault, false, "Benchmark", 32, 4096, 16);
        std::vector<void*> blocks(kBatch);
        for (auto _ : state)
        {
            for (void*& block : blocks)
                block = pool.Allocate();
            benchmark::DoNotOptimize(blocks.data());
            // Frees in allocation order, the same pattern as in the other benchmarks here. The
            // whole batch must go back before the next iteration overwrites the pointers.
            for (void* block : blocks)
                pool.Free(block);
        }
        // One item is an allocation together with its free.
        state.SetItemsProcessed(state.iterations() * kBatch);
    }
    BENCHMARK(PoolAllocateFree);

    void MallocFree32(benchmark::State& state)
    {
        std::vector<void*> blocks(kBatch);
        for (auto _ : state)
        {
            for (void*& block : blocks)
                block = malloc(32);
            benchmark::DoNotOptimize(blocks.data());
            for (void* block : blocks)
                free(block);
        }
        state.SetItemsProcessed(state.iterations() * kBatch);
    }
    BENCHMARK(MallocFree32);

    void HandleAllocateFree(benchmark::State& state)
    {
        VersionedHandleAllocator handles(kMemDefault);
        std::vector<VersionedHandle> live(kBatch);
        for (auto _ : state)
        {
            for (VersionedHandle& handle : live)
                handle = handles.Allocate();
            benchmark::DoNotOptimize(live.data());
            for (VersionedHandle handle : live)
                handles.Free(handle);
        }
        state.SetItemsProcessed(state.iterations() * kBatch);
    }
    BENCHMARK(HandleAllocateFree);

    void IndexStackAllocateFree(benchmark::State& state)
    {
        std::vector<uint32_t> freeIndices;
        // Starts at 1, so index 0 is never handed out.
        uint32_t next = 1;
        std::vector<uint32_t> live(kBatch);
        for (auto _ : state)
        {
            for (uint32_t& index : live)
            {
                // Only the first iteration uses the counter, handing out 1 to 1024. The frees push
                // them in that order, so the second iteration pops 1024 down to 1, and next stays
                // at 1025.
                if (freeIndices.empty())
                    index = next++;
                else
                {
                    index = freeIndices.back();
                    freeIndices.pop_back();
                }
            }
            benchmark::DoNotOptimize(live.data());
            for (uint32_t index : live)
                freeIndices.push_back(index);
        }
        state.SetItemsProcessed(state.iterations() * kBatch);
    }
    BENCHMARK(IndexStackAllocateFree);
}
