// What the binding benchmarks share: the managed runtime over the program's data folder and the object model, or
// the end of the process with the reason.
#pragma once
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
