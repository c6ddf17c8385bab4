#include "Runtime/Player/PlayerScriptingStartup.h"

#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Player/EngineEventHooks.h"
#include "Runtime/Player/PlayerStartupHooks.h"
#include "Runtime/Scripting/ScriptMethodLookupCache.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"

namespace
{
ManagedCodeStarted s_Started = nullptr;

bool StartRuntimeForPlayer(const char* managedPath, const char* configPath, int argc, const char** argv)
{
    if (!StartScriptingRuntime(managedPath, configPath, argc, argv))
        return false;
    ConsolePrintf("-> managed runtime started over %s\n", managedPath);
    if (s_Started != nullptr)
        s_Started(managedPath);
    return true;
}
} // namespace

void InstallPlayerScriptingStartup(ManagedCodeStarted started)
{
    s_Started = started;
    PlayerStartupHooks startup = GetPlayerStartupHooks();
    startup.startScriptingRuntime = &StartRuntimeForPlayer;
    startup.shutdownScriptingRuntime = &ShutdownScriptingRuntime;
    SetPlayerStartupHooks(&startup);
    // Methods found by name may belong to assemblies the engine's second module step replaces: that step empties
    // the lazy lookup. Registered once however often this runs.
    EngineEventHooks& hooks = GetEngineEventHooks();
    hooks.secondary.Unregister(&ClearScriptMethodLookupCache);
    hooks.secondary.Register(&ClearScriptMethodLookupCache);
}
