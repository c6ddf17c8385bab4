// The playables core's way into the managed runtime: classes and methods of the engine's assemblies, behaviour
// instances held by strong collector handles, the callbacks invoked with the handle and frame record by address (a
// managed exception is logged and the frame goes on), and the bindings' exceptions raised. The player installs it.
#pragma once

// Installs the host (a second call does nothing); Remove takes it out again when it is the one installed.
void InstallManagedPlayableScriptHost();
void RemoveManagedPlayableScriptHost();
