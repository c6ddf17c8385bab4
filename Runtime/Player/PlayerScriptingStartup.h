// The player's start of the managed runtime: installs the scripting bridge's start and shutdown into the start-up
// hooks, so the launch starts the runtime over the bundle's "Data/Managed" folder before any engine object exists.
// Only a program that holds the managed code (velmo-player) installs it. It also has module hook list 1 empty the
// scripting bridge's lazy method lookup.
#pragma once

// Called once the runtime runs, with the "Data/Managed" folder it was started over: the program's own first use of
// its managed code.
using ManagedCodeStarted = void (*)(const char* managedPath);

void InstallPlayerScriptingStartup(ManagedCodeStarted started = nullptr);
