// Start and end of the managed runtime for the engine. The player starts it once at launch, before any engine
// object exists, over the bundle's "Data/Managed" folder.
#pragma once
#include "Runtime/Foundation/Utilities/CallbackList.h"

// Registers every internal call, hands the arguments and the two folders to the runtime, starts it with the root
// domain "CORVAN Root Domain" (which loads the core library and attaches the calling thread) and names its
// application configuration. Answers the runtime's own result: false when it refused to start (said on stderr),
// for instance over a missing or damaged metadata file.
bool StartScriptingRuntime(const char* managedDataDirectory, const char* configDirectory, int argumentCount,
                           const char** arguments);
// Removes the managed stack-trace hook from the log, runs the shutdown list, forgets the records the bridge keeps of
// the runtime (the lazy method lookup, the assembly set) and shuts the runtime down; nothing more when it never
// started.
void ShutdownScriptingRuntime();
// Run at each shutdown of a started runtime, before it frees its classes: whatever keeps a class, a field or an offset
// inside an instance forgets it here, since a later start of the runtime need not give the same records.
CallbackList<>& ScriptingRuntimeShutdownCallbacks();
bool IsScriptingRuntimeStarted();
