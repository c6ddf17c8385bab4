// Small-block allocation of 16..256 bytes, the engine's paths against glibc malloc and
// mimalloc in the same run: the global operator new/delete (label "NewDelete") and
// VELMO_MALLOC/VELMO_FREE with the default label, on one thread and on eight. Each thread keeps
// 64 blocks live and replaces one per iteration (a free and an allocation).
#include <benchmark/benchmark.h>
#include "Runtime/Foundation/Memory/Benchmarks/AllocationChurn.h"
#include <dlfcn.h>
#include <cstdlib>
#include <new>
#include <vector>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"

namespace
{
const int kSizeCount = 1024;

struct MemoryUp
{
    MemoryUp()
    {
        SetMainThreadId(CurrentThreadId());
        InitializeMemorySystem();
    }
} s_MemoryUp;

// mimalloc is loaded privately (RTLD_LOCAL), so it does not replace malloc for the process:
// glibc stays the other baseline in the same run.
struct Mimalloc
{
    void* (*allocate)(size_t) = nullptr;
    void (*release)(void*) = nullptr;
    Mimalloc()
    {
        void* library = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;
        allocate = (void* (*)(size_t))dlsym(library, "mi_malloc");
        release = (void (*)(void*))dlsym(library, "mi_free");
    }
};
const Mimalloc& GetMimalloc()
{
    static const Mimalloc m;
    return m;
}

const std::vector<size_t>& Sizes()
{
    static const std::vector<size_t> sizes = [] {
        std::vector<size_t> v(kSizeCount);
        unsigned x = 12345;
        for (size_t& s : v)
        {
            x = x * 1103515245u + 12345u;
            s = 16 + (x >> 16) % 241;
        }
        return v;
    }();
    return sizes;
}

void GlibcMalloc(benchmark::State& state)
{
    Churn(state, Sizes(), [](size_t n) { return malloc(n); }, [](void* p) { free(p); });
}

void MimallocMalloc(benchmark::State& state)
{
    const Mimalloc& mi = GetMimalloc();
    if (mi.allocate == nullptr)
    {
        state.SkipWithError("libmimalloc.so.2 not available");
        return;
    }
    Churn(state, Sizes(), [&mi](size_t n) { return mi.allocate(n); }, [&mi](void* p) { if (p) mi.release(p); });
}

void EngineNewDelete(benchmark::State& state)
{
    Churn(state, Sizes(), [](size_t n) { return ::operator new(n); }, [](void* p) { ::operator delete(p); });
}

void EngineMallocDefault(benchmark::State& state)
{
    Churn(state, Sizes(), [](size_t n) { return VELMO_MALLOC(kMemDefault, n); }, [](void* p) { VELMO_FREE(kMemDefault, p); });
}
}  // namespace

BENCHMARK(GlibcMalloc)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(MimallocMalloc)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(EngineNewDelete)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(EngineMallocDefault)->Threads(1)->Threads(8)->UseRealTime();
// A fixed number of rounds, so that an instruction count (callgrind) divides into a count per round.
BENCHMARK(GlibcMalloc)->Name("GlibcMalloc/counted")->Iterations(200000);
BENCHMARK(EngineNewDelete)->Name("EngineNewDelete/counted")->Iterations(200000);
BENCHMARK(EngineMallocDefault)->Name("EngineMallocDefault/counted")->Iterations(200000);
