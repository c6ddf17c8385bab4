// Mixed small-size allocation churn: the TLSF heap, the pooled heap, the default allocator and
// the memory manager's routed path against glibc malloc/free, on one thread and on eight.
#include <benchmark/benchmark.h>
#include "Runtime/Foundation/Memory/Benchmarks/AllocationChurn.h"
#include <cstdlib>
#include <vector>
#include "Runtime/Foundation/Memory/DynamicHeapAllocator.h"
#include "Runtime/Foundation/Memory/LowLevelAllocator.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Foundation/Memory/TlsfHeap.h"
#include "Runtime/Foundation/Memory/VelmoDefaultAllocator.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"

namespace
{
const int kSizeCount = 1024;

// The static instance runs this constructor before main, so the memory system is up before a
// benchmark starts. The main thread's identity is recorded before initialisation.
struct MemoryUp
{
    MemoryUp()
    {
        SetMainThreadId(CurrentThreadId());
        InitializeMemorySystem();
    }
} s_MemoryUp;

// Sizes 16..512, skewed small, the same sequence for every contender.
const std::vector<size_t>& Sizes()
{
    // Built once on first use, even when eight threads arrive together, and only read afterwards.
    static const std::vector<size_t> sizes = [] {
        std::vector<size_t> v(kSizeCount);
        unsigned x = 12345;
        for (size_t& s : v)
        {
            // A linear congruential step; unsigned overflow wraps, so the sequence is the same on
            // every run.
            x = x * 1103515245u + 12345u;
            // Shifts out the low bits, which repeat with short periods in such a generator.
            const unsigned r = (x >> 8) % 100;
            // About 60% of sizes fall in 16..63, 30% in 64..255 and 10% in 256..511. If x >> 16 is
            // 100, the three cases give 16 + 4 = 20, 64 + 100 = 164 and 256 + 100 = 356.
            s = r < 60 ? 16 + (x >> 16) % 48 : r < 90 ? 64 + (x >> 16) % 192 : 256 + (x >> 16) % 256;
        }
        return v;
    }();
    return sizes;
}

void Malloc(benchmark::State& state)
{
    // The ring starts out empty, so the first 64 releases receive null, which free ignores.
    Churn(state, Sizes(), [](size_t n) { return malloc(n); }, [](void* p) { free(p); });
}

void TlsfSingleHeap(benchmark::State& state)
{
    // 8 MiB is ample: 64 live blocks of at most 511 bytes need under 32 KiB plus overhead.
    const size_t bytes = 8 << 20;
    void* memory = malloc(bytes);
    tlsf_t heap = tlsf_create(memory, bytes);
    Churn(state, Sizes(), [heap](size_t n) { return tlsf_memalign(heap, 16, n); }, [heap](void* p) { tlsf_free(heap, p); });
    // The heap lives inside this memory, so it may go only after Churn has released its remaining
    // blocks.
    free(memory);
}

DynamicHeapAllocator<LowLevelAllocator>* SharedPooledHeap()
{
    // One heap is shared by all benchmark threads, so the eight-thread run includes contention. It
    // is not deleted, so no thread can outlive it.
    static auto* heap = new DynamicHeapAllocator<LowLevelAllocator>(1 << 20, 0, true, "bench pooled");
    return heap;
}

void PooledHeap(benchmark::State& state)
{
    auto* heap = SharedPooledHeap();
    Churn(state, Sizes(), [heap](size_t n) { return heap->Alloc(n, 16); }, [heap](void* p) { heap->FreeIfOwned(p); });
}

VelmoDefaultAllocator<LowLevelAllocator>* SharedDefaultAllocator()
{
    static auto* allocator = new VelmoDefaultAllocator<LowLevelAllocator>("bench default");
    return allocator;
}

void DefaultAllocator(benchmark::State& state)
{
    auto* allocator = SharedDefaultAllocator();
    Churn(state, Sizes(), [allocator](size_t n) { return allocator->Alloc(n, 16); }, [allocator](void* p) { allocator->FreeIfOwned(p); });
}

void LabelledDefault(benchmark::State& state)
{
    // Allocation and release pass the same label, so both sides of the routed path are timed.
    Churn(state, Sizes(), [](size_t n) { return AllocateWithLabel(n, 16, kMemDefault, 0, "", 0); }, [](void* p) { FreeWithLabel(p, kMemDefault); });
}

void LabelledNewDelete(benchmark::State& state)
{
    Churn(state, Sizes(), [](size_t n) { return AllocateWithLabel(n, 16, kMemNewDelete, 0, "", 0); }, [](void* p) { FreeWithLabel(p, kMemNewDelete); });
}
}  // namespace

// Real time makes the threaded results count time spent waiting on locks, which CPU time would
// leave out.
BENCHMARK(Malloc)->Threads(1)->Threads(8)->UseRealTime();
// Runs on the default single thread, with a private heap created for each run.
BENCHMARK(TlsfSingleHeap);
BENCHMARK(PooledHeap)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(DefaultAllocator)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(LabelledDefault)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(LabelledNewDelete)->Threads(1)->Threads(8)->UseRealTime();
