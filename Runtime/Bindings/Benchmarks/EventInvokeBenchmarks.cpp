// What an engine event costs: VelmoEvent<int>.Invoke with four listeners against invoking a multicast delegate of
// the same four callbacks directly. The event boxes its argument once per invocation (into the one reused argument
// array) and checks it for each listener; the delegate passes the integer as it is.
#include "BindingsTests.gen.h"
#include "VelmoEngine.gen.h"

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
    for (auto _ : state)
        corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_1_Int32_Invoke, event, int32_t(1));
}
BENCHMARK(EventInvokeWithFourListeners);

void MulticastDelegateOfFourCallbacks(benchmark::State& state)
{
    StartOnce();
    System_Delegate* chain = nullptr;
    for (int i = 0; i < kListeners; ++i)
        chain = System_Delegate_Combine(chain, reinterpret_cast<System_Delegate*>(BindingsTests_EventListeners_CountCallback(nullptr)), nullptr);
    auto* callback = reinterpret_cast<VelmoEngine_EventCallback_1_Int32*>(chain);
    for (auto _ : state)
        VelmoEngine_EventCallback_1_Int32_Invoke(callback, 1, nullptr);
}
BENCHMARK(MulticastDelegateOfFourCallbacks);
} // namespace
