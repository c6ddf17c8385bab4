// What an engine event costs: VelmoEvent<int>.Invoke with four listeners against invoking a multicast delegate of
// the same four callbacks directly. The event hands the integer to the calls its Subscribe made as it is (it boxes
// only for stored listeners), so neither side should take collector memory per invocation: "bytes/op" counts it.
#include "BindingsTests.gen.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/ThreadAttachScope.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr int kListeners = 4;

// Collector bytes per call of `invoke` over many calls after a warm-up, with the collector held off meanwhile (a
// collection in between would hide what they took).
template<class Invoke>
double CollectorBytesPerInvoke(Invoke invoke)
{
    for (int i = 0; i < 64; ++i)
        invoke();
    constexpr int kInvokes = 4000;
    corvan::gc::Disable();
    const size_t before = corvan::gc::GetUsedHeapSize();
    for (int i = 0; i < kInvokes; ++i)
        invoke();
    const size_t after = corvan::gc::GetUsedHeapSize();
    corvan::gc::Enable();
    return after > before ? double(after - before) / kInvokes : 0.0;
}

void StartOnce()
{
    static const bool s_Started = [] {
        const char* arguments[] = {""};
        if (!StartScriptingRuntime(CORVAN_PROGRAM_DATA_DIR, CORVAN_PROGRAM_DATA_DIR, 1, arguments))
        {
            fprintf(stderr, "The runtime did not start over %s.\n", CORVAN_PROGRAM_DATA_DIR);
            exit(1);
        }
        if (!IsObjectModelInitialized())
            InitializeObjectModel();
        return true;
    }();
    (void)s_Started;
}

void EventInvokeWithFourListeners(benchmark::State& state)
{
    StartOnce();
    const auto records = BindingsTests_EventListeners_Records_Uses();
    VelmoEngine_Events_VelmoEvent_1_Int32* event = BindingsTests_EventListeners_NewIntEvent(nullptr);
    for (int i = 0; i < kListeners; ++i)
        corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_1_Int32_Subscribe, event, BindingsTests_EventListeners_CountCallback(nullptr));
    auto invoke = [&] { corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_1_Int32_Invoke, event, int32_t(1)); };
    for (auto _ : state)
        invoke();
    state.counters["bytes/op"] = CollectorBytesPerInvoke(invoke);
}
BENCHMARK(EventInvokeWithFourListeners);

void MulticastDelegateOfFourCallbacks(benchmark::State& state)
{
    StartOnce();
    System_Delegate* chain = nullptr;
    for (int i = 0; i < kListeners; ++i)
        chain = System_Delegate_Combine(chain, reinterpret_cast<System_Delegate*>(BindingsTests_EventListeners_CountCallback(nullptr)), nullptr);
    auto* callback = reinterpret_cast<VelmoEngine_EventCallback_1_Int32*>(chain);
    auto invoke = [&] { VelmoEngine_EventCallback_1_Int32_Invoke(callback, 1, nullptr); };
    for (auto _ : state)
        invoke();
    state.counters["bytes/op"] = CollectorBytesPerInvoke(invoke);
}
BENCHMARK(MulticastDelegateOfFourCallbacks);
} // namespace
