// The cost of a managed call through ScriptingMethodCall against the runtime's invoke called directly, both with
// two int arguments on a static method; and a hit of the lazy method lookup against searching the class.
#include "Runtime/Scripting/ScriptMethodLookupCache.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{
ScriptingMethodPtr SumMethod()
{
    static ScriptingMethodPtr s_Sum = [] {
        const char* arguments[] = {""};
        if (!StartScriptingRuntime(CORVAN_PROGRAM_DATA_DIR, CORVAN_PROGRAM_DATA_DIR, 1, arguments))
        {
            fprintf(stderr, "The runtime did not start over %s.\n", CORVAN_PROGRAM_DATA_DIR);
            exit(1);
        }
        dynamic_array<core::string> names(kMemScriptManager);
        names.push_back(core::string("ScriptingTests"));
        LoadScriptingAssemblies(names);
        return FindMethodInAssembly("ScriptingTests", "ScriptingTests", "Calls", "Sum").method;
    }();
    return s_Sum;
}

void RuntimeInvokeDirectly(benchmark::State& state)
{
    ScriptingMethodPtr sum = SumMethod();
    int32_t a = 1;
    int32_t b = 2;
    for (auto _ : state)
    {
        void* arguments[] = {&a, &b};
        CorvanObject* exception = nullptr;
        CorvanObject* result = EmbedApiRuntimeInvoke(sum, nullptr, arguments, &exception);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(exception);
    }
}
BENCHMARK(RuntimeInvokeDirectly);

void ScriptingMethodCallInvoke(benchmark::State& state)
{
    ScriptingMethodPtr sum = SumMethod();
    for (auto _ : state)
    {
        ScriptingMethodCall call(sum);
        call.AddInt(1);
        call.AddInt(2);
        ScriptingObjectPtr exception = nullptr;
        ScriptingObjectPtr result = call.Invoke(&exception);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(exception);
    }
}
BENCHMARK(ScriptingMethodCallInvoke);
} // namespace

namespace
{
// A hit of the lazy lookup against the search it saves, for the last of fifty methods.
ScriptingClassPtr WideClass()
{
    SumMethod();
    return FindClassInAssembly("ScriptingTests", "ScriptingTests", "Wide");
}

void SearchFiftyMethodClass(benchmark::State& state)
{
    ScriptingClassPtr wide = WideClass();
    for (auto _ : state)
        benchmark::DoNotOptimize(FindManagedMethodFiltered(wide, "M49", -1, 0));
}
BENCHMARK(SearchFiftyMethodClass);

void CachedLookupHit(benchmark::State& state)
{
    ScriptingClassPtr wide = WideClass();
    FindScriptMethodCached(wide, "M49");
    for (auto _ : state)
        benchmark::DoNotOptimize(FindScriptMethodCached(wide, "M49"));
}
BENCHMARK(CachedLookupHit);
} // namespace
