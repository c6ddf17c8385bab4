// The player's calls of static managed methods by name (the synchronization context's tasks each frame, low memory,
// the display list): looked up in the engine's managed assembly at each call, invoked with the optional integer
// argument, an exception logged. Nothing is called before the managed runtime runs on this thread.
#include "Runtime/Bindings/Player/PlayerBindings.h"

#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
void InvokeManagedStaticMethod(const char* nameSpace, const char* className, const char* method, const int32_t* intArgument)
{
    if (!ScriptingIsThreadAttached())
        return;
    const ScriptingMethodRef found = FindMethodInAssembly("VelmoEngine.dll", nameSpace, className, method);
    if (found.method == nullptr || found.method->code == nullptr)
        return;
    ScriptingMethodCall call(found);
    if (intArgument != nullptr)
        call.AddInt(*intArgument);
    call.Invoke(nullptr);
}
} // namespace

// Keeps a call installed before.
void InstallManagedStaticCalls()
{
    PlayerCoreHooks hooks = GetPlayerCoreHooks();
    if (hooks.invokeManagedStaticMethod == nullptr)
        hooks.invokeManagedStaticMethod = &InvokeManagedStaticMethod;
    SetPlayerCoreHooks(&hooks);
}
