#include "Runtime/Player/PlayerScriptingStartup.h"

#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Player/PlayerStartupHooks.h"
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
}
