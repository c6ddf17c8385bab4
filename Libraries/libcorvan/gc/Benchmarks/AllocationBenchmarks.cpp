// Small-object allocation through the runtime's collector layer against the collector's own entry points.
#include "Libraries/libcorvan/gc/GCDescriptors.h"
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/vm/ClassRecords.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>
#include <gc/gc_gcj.h>

namespace
{
// Four 8-byte words on a 64-bit target, which is the number of bits the class's bitmap describes.
constexpr size_t kObjectSize = 32;

// Only the first two words matter to typed allocation: the image and the descriptor.
struct StandInClassRecord
{
    const void* image;
    uintptr_t gcDescriptor;
};

StandInClassRecord& BenchmarkClass()
{
    // A static local is initialised once even when four benchmark threads arrive together, and the
    // collector is up before the descriptor is asked for.
    static StandInClassRecord record = [] {
        corvan::gc::Initialize();
        // 1 << 2 sets bit 2, so of the four words only the third, the first after the two header
        // words, is described as a reference.
        uintptr_t bitmap = uintptr_t{1} << 2;
        return StandInClassRecord{nullptr, corvan::gc::MakeDescriptor(&bitmap, 4)};
    }();
    return record;
}

// Registers the benchmark's worker threads with the collector for the duration of one run.
class RegisteredThread
{
public:
    RegisteredThread()
    {
        // Called for its side effect: the first call starts the collector, which has to be up
        // before the registration query below.
        BenchmarkClass();
        // A thread the collector already knows is left alone, so the destructor unregisters just
        // the threads added here.
        m_Registered = GC_thread_is_registered() == 0;
        if (m_Registered)
        {
            int stackMarker = 0;
            corvan::gc::RegisterThread(&stackMarker);
        }
    }
    ~RegisteredThread()
    {
        if (m_Registered)
            corvan::gc::UnregisterThread();
    }

private:
    bool m_Registered = false;
};

void BM_RawMalloc(benchmark::State& state)
{
    // Made ahead of the timed loop, so registering the thread is not part of the measured time.
    // The other benchmarks do the same.
    RegisteredThread thread;
    for (auto _ : state)
        benchmark::DoNotOptimize(GC_malloc(kObjectSize));
}

void BM_InterfaceAllocate(benchmark::State& state)
{
    RegisteredThread thread;
    for (auto _ : state)
        benchmark::DoNotOptimize(corvan::gc::Allocate(kObjectSize));
}

void BM_RawGcjMalloc(benchmark::State& state)
{
    RegisteredThread thread;
    // Fetched once outside the loop, which keeps the static's initialisation check out of the
    // timing.
    void* klass = &BenchmarkClass();
    for (auto _ : state)
        benchmark::DoNotOptimize(GC_gcj_malloc(kObjectSize, klass));
}

void BM_InterfaceAllocateTyped(benchmark::State& state)
{
    RegisteredThread thread;
    // The record behind this pointer has just two words; a typed allocation that read a later
    // field would run past its end.
    auto* klass = reinterpret_cast<VmClassRecord*>(&BenchmarkClass());
    for (auto _ : state)
        benchmark::DoNotOptimize(corvan::gc::AllocateTyped(kObjectSize, klass));
}

void BM_RawMallocAtomic(benchmark::State& state)
{
    RegisteredThread thread;
    for (auto _ : state)
        benchmark::DoNotOptimize(GC_malloc_atomic(kObjectSize));
}

void BM_InterfaceAllocatePointerFree(benchmark::State& state)
{
    RegisteredThread thread;
    for (auto _ : state)
        benchmark::DoNotOptimize(corvan::gc::AllocatePointerFree(kObjectSize));
}
} // namespace

// Each benchmark runs with one thread and with four. Wall-clock time includes the waits of threads
// contending for the collector, which CPU time would leave out.
BENCHMARK(BM_RawMalloc)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_InterfaceAllocate)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_RawGcjMalloc)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_InterfaceAllocateTyped)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_RawMallocAtomic)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_InterfaceAllocatePointerFree)->Threads(1)->Threads(4)->UseRealTime();
