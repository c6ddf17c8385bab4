// What the binding benchmarks share: the managed runtime over the program's data folder and the object model, or
// the end of the process with the reason; the collector bytes an operation takes once warmed up.
#pragma once
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"

#include <cstdio>
#include <cstdlib>

inline void StartBenchmarkRuntimeOrExit()
{
    const char* arguments[] = {""};
    if (!StartScriptingRuntime(CORVAN_PROGRAM_DATA_DIR, CORVAN_PROGRAM_DATA_DIR, 1, arguments))
    {
        fprintf(stderr, "The runtime did not start over %s.\n", CORVAN_PROGRAM_DATA_DIR);
        exit(1);
    }
    if (!IsObjectModelInitialized())
        InitializeObjectModel();
}

// Collector bytes per call of `operation` over `calls` calls after a few warm-up calls; the collector is held off
// while they run, so that nothing it frees hides what they took.
template <typename Operation>
double CollectorBytesPerCall(Operation operation, int calls)
{
    for (int i = 0; i < 8; ++i)
        operation();
    corvan::gc::Disable();
    const size_t before = corvan::gc::GetUsedHeapSize();
    for (int i = 0; i < calls; ++i)
        operation();
    const size_t after = corvan::gc::GetUsedHeapSize();
    corvan::gc::Enable();
    return after > before ? double(after - before) / calls : 0.0;
}
