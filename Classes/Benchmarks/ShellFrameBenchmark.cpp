// One display-link tick through the shell (repaint, surface check, player frame, clear, resolve,
// present) on surfaceless Mesa, with the GL objects and heap blocks it makes counted per frame.
// Heap blocks are counted at the C library's malloc, so the driver's own are included.
#include <benchmark/benchmark.h>
#include <atomic>
#include <cstddef>
#include "Classes/Tests/ShellTestWorld.h"

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);

namespace
{
std::atomic<bool> s_Counting{false};
std::atomic<long> s_Blocks{0};
}

extern "C" void* malloc(size_t size)
{
    if (s_Counting.load(std::memory_order_relaxed))
        s_Blocks.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    if (s_Counting.load(std::memory_order_relaxed))
        s_Blocks.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, size_t size)
{
    if (s_Counting.load(std::memory_order_relaxed))
        s_Blocks.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}

namespace
{
void RunFrames(benchmark::State& state, int rendererCode, int samples, bool smallerTarget = false)
{
    ShellTestWorld world;
    if (smallerTarget)
        RequestSurfaceSize(375, 667);
    UseGraphicsApis({rendererCode});
    SetTargetFrameRate(60);
    world.qualityAntiAliasing = samples;
    world.Start();
    world.Passes(4);
    const uint64_t objects = GlesShellObjectsCreated();
    const int framesBefore = PlayerFrameCount();
    s_Blocks = 0;
    s_Counting = true;
    for (auto _ : state)
        HostRunLoop::RunOnce();
    s_Counting = false;
    const double frames = static_cast<double>(state.iterations());
    state.counters["glObjectsPerFrame"] = static_cast<double>(GlesShellObjectsCreated() - objects) / frames;
    state.counters["playerFramesPerTick"] = (PlayerFrameCount() - framesBefore) / frames;
    state.counters["heapBlocksPerFrame"] = static_cast<double>(s_Blocks.load()) / frames;
}

void BM_ShellFrameES2(benchmark::State& state) { RunFrames(state, 8, 0); }
void BM_ShellFrameES3Msaa4(benchmark::State& state) { RunFrames(state, 11, 4); }
// The engine draws into a half-size target that every present copies into the system buffer.
void BM_ShellFrameES2HalfSizeTarget(benchmark::State& state) { RunFrames(state, 8, 0, true); }
BENCHMARK(BM_ShellFrameES2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShellFrameES2HalfSizeTarget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShellFrameES3Msaa4)->Unit(benchmark::kMicrosecond);
}
