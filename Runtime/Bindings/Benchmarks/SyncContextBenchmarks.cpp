// What the main thread's synchronization context costs: posting 1,000 callbacks and running them with ExecuteTasks,
// against invoking the same callback 1,000 times directly. The queue is a ring of value records that grows by
// doubling and never shrinks, so once it has grown a round allocates nothing (the collector bytes counter).
#include "BindingsTests.gen.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Bindings/Benchmarks/BenchmarkRuntime.h"

#include <benchmark/benchmark.h>

extern void (*g_PostedWorkRecorder)(CorvanObject* state);

namespace
{
constexpr int kCallbacks = 1000;
int s_Ran = 0;

void Count(CorvanObject*)
{
    ++s_Ran;
}

struct PostedWork
{
    VelmoEngine_VelmoSynchronizationContext* context;
    System_Threading_SendOrPostCallback* callback;
    CorvanObject* state;
};

// The context, one callback and one state object, kept by collector handles for the process.
const PostedWork& Work()
{
    static const PostedWork s_Work = [] {
        StartBenchmarkRuntimeOrExit();
        g_PostedWorkRecorder = &Count;
        VelmoEngine_VelmoSynchronizationContext_InitializeSynchronizationContext(nullptr);
        PostedWork work{};
        work.context = reinterpret_cast<VelmoEngine_VelmoSynchronizationContext*>(
            System_Threading_SynchronizationContext_get_Current(nullptr));
        work.callback = BindingsTests_PostedWork_MakeCallback(nullptr);
        work.state = &corvan::vm::NewStringFromUtf8("work")->object;
        EmbedApiGcHandleNew(&work.callback->object, false);
        EmbedApiGcHandleNew(work.state, false);
        return work;
    }();
    return s_Work;
}

void PostAndRun(const PostedWork& work)
{
    for (int i = 0; i < kCallbacks; ++i)
        VelmoEngine_VelmoSynchronizationContext_Post(work.context, work.callback, work.state, nullptr);
    VelmoEngine_VelmoSynchronizationContext_ExecuteTasks(nullptr);
}

void InvokeDirectly(const PostedWork& work)
{
    for (int i = 0; i < kCallbacks; ++i)
        System_Threading_SendOrPostCallback_Invoke(work.callback, work.state, nullptr);
}

void SyncContextPostAndRunThousand(benchmark::State& state)
{
    const PostedWork& work = Work();
    state.counters["collector_bytes_per_round"] = CollectorBytesPerCall([&] { PostAndRun(work); }, 64);
    s_Ran = 0;
    for (auto _ : state)
        PostAndRun(work);
    if (s_Ran != kCallbacks * static_cast<int>(state.iterations()))
        state.SkipWithError("not every posted callback ran");
}
BENCHMARK(SyncContextPostAndRunThousand);

void SyncContextDirectInvokeThousand(benchmark::State& state)
{
    const PostedWork& work = Work();
    state.counters["collector_bytes_per_round"] = CollectorBytesPerCall([&] { InvokeDirectly(work); }, 64);
    for (auto _ : state)
        InvokeDirectly(work);
}
BENCHMARK(SyncContextDirectInvokeThousand);
} // namespace
