/*
 * Brings the managed runtime up and takes it down around a single flag, s_Started. Start registers
 * internal calls and hands over the settings before initializing, then installs the hooks and sets
 * the flag last. Shutdown runs the other way: callbacks and cache clearing come while the
 * runtime's records still exist, and the runtime itself goes down after them.
 */
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"

#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Runtime/Scripting/ComponentClassRecord.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldConverterTable.h"
#include "Runtime/Scripting/ScriptCoroutines.h"
#include "Runtime/Scripting/ScriptMethodLookupCache.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingManagerCallbacks.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

namespace
{
bool s_Started = false;
// Constant initialization lets static constructors elsewhere reach this list whatever order they
// run in.
constinit CallbackList<> s_ShutdownCallbacks;
} // namespace

bool StartScriptingRuntime(const char* managedDataDirectory, const char* configDirectory, int argumentCount,
                           const char** arguments)
{
    RegisterInternalCallList();
    SetManagedFieldConverterTablesCreator(&CreateManagedFieldConverterTables);
    EmbedApiSetCommandLineArguments(argumentCount, arguments);
    EmbedApiSetDataDirectory(managedDataDirectory);
    EmbedApiSetConfigDirectory(configDirectory);
    // A failed start leaves before the hooks and the flag, so a later shutdown stops at its
    // s_Started test.
    if (!EmbedApiInitialize("CORVAN Root Domain"))
        return false;
    EmbedApiSetApplicationConfiguration("unused_application_configuration");
    InstallManagedWrapperHooks();
    InstallScriptBehaviourHooks();
    s_Started = true;
    return true;
}

void ShutdownScriptingRuntime()
{
    // Ahead of the flag test, so it also runs after a failed start or on a repeated shutdown.
    UninstallManagedStackTraceHook();
    if (!s_Started)
        return;
    // Cleared first, so callbacks already see the runtime as not started and a nested shutdown
    // call returns early.
    s_Started = false;
    s_ShutdownCallbacks.Invoke();
    UninstallScriptBehaviourHooks();
    UninstallManagedWrapperHooks();
    // These hold the runtime's records, which the shutdown frees; the class tables are built again on their next use.
    ScriptingReleaseCallbacks().Invoke();
    DestroyScriptMethodLookupCache();
    DestroyManagedFieldConverterTables();
    ComponentClassRecord::ForgetAll();
    ClearScriptingAssemblies();
    EmbedApiShutdown();
    ReleaseFinishedCoroutineRecords();
}

CallbackList<>& ScriptingRuntimeShutdownCallbacks()
{
    return s_ShutdownCallbacks;
}

bool IsScriptingRuntimeStarted()
{
    return s_Started;
}
