// Bringing the managed runtime up and taking it down again, and delivering unhandled managed exceptions to the
// domain's AppDomain.UnhandledException event.
//
// Start-up may run again after a shutdown in the same process: the collector is started once and its heap lives
// until the process ends (objects made by an earlier run are garbage then), while everything else (metadata cache,
// class records, threads, reflection, the domain) is brought up anew. A start-up that fails leaves the runtime as it
// was before the call, so it may be tried again.
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstdint>

namespace corvan::vm
{
enum class RuntimeState : int32_t
{
    kNotInitialized = 0,
    kInitializing = 1,
    kInitialized = 2,
    kShuttingDown = 3,
    kShutDown = 4,
};
RuntimeState GetRuntimeState();

// Runs the start-up steps on the calling thread, which becomes the first attached managed thread. False, with the
// reason on stderr, when the metadata file cannot be used, "mscorlib.dll" is not among the assemblies, the root
// domain cannot be made, or the runtime already runs. `runtimeVersion` is accepted for the embedding interface and
// not used.
bool InitializeRuntime(const char* domainName, const char* runtimeVersion);
// Ends every other attached thread, stops the finalizer thread and tears down in reverse; must not run while managed
// code runs on the calling thread. Nothing when the runtime does not run.
void ShutdownRuntime();

// Raises AppDomain.UnhandledException with (domain, new UnhandledExceptionEventArgs(exception, true)). Nothing when
// no handler is registered; a handler's exception is dropped. A core library without the event writes the
// exception's class and message to stderr instead.
void DeliverUnhandledException(CorvanObject* exception);
} // namespace corvan::vm
