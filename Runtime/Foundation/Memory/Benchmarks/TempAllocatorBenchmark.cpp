// Temporary allocations: the thread's stack allocator (label 1) and the job temp allocator
// (label 2) against malloc/free, as the short nested lifetimes they are used for.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"

namespace
{
struct MemoryUp
{
    MemoryUp()
    {
        SetMainThreadId(CurrentThreadId());
        InitializeMemorySystem();
    }
} s_MemoryUp;

// Benchmark worker threads are engine threads for the duration of the run.
struct ThreadScope
{
    explicit ThreadScope(const benchmark::State&)
    {
        if (!CurrentThreadIsMainThread())
            MemorySystem::ThreadInitialize(256 * 1024);
    }
    ~ThreadScope()
    {
        if (!CurrentThreadIsMainThread())
            MemorySystem::ThreadCleanup();
    }
};

template<class Alloc, class Free>
void Nested(benchmark::State& state, Alloc alloc, Free release)
{
    ThreadScope scope(state);
    for (auto _ : state)
    {
        void* a = alloc(64);
        void* b = alloc(256);
        void* c = alloc(1024);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(c);
        release(c);
        release(b);
        release(a);
    }
    state.SetItemsProcessed(state.iterations() * 3);
}

void Malloc(benchmark::State& state)
{
    Nested(state, [](size_t n) { return malloc(n); }, [](void* p) { free(p); });
}

void TempAlloc(benchmark::State& state)
{
    Nested(state, [](size_t n) { return AllocateWithLabel(n, 16, kMemTempAlloc, 0, "", 0); }, [](void* p) { FreeWithLabel(p, kMemTempAlloc); });
}

void TempJobAlloc(benchmark::State& state)
{
    Nested(state, [](size_t n) { return AllocateWithLabel(n, 16, kMemTempJobAlloc, 0, "", 0); }, [](void* p) { FreeWithLabel(p, kMemTempJobAlloc); });
}
}  // namespace

BENCHMARK(Malloc)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(TempAlloc)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(TempJobAlloc)->Threads(1)->Threads(8)->UseRealTime();
// A fixed number of rounds, so that an instruction count (callgrind) divides into a count per block.
BENCHMARK(Malloc)->Name("Malloc/counted")->Iterations(100000);
BENCHMARK(TempAlloc)->Name("TempAlloc/counted")->Iterations(100000);
