// VelmoEngine.Application's log forwarding and external calls: every engine log entry reaches the managed handler
// chains through Application.CallLogCallback once a chain has been set, and external-call scripts are only logged.
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// A handler that logs would be handed its own entry again on the same thread; that entry is not forwarded, so a
// handler cannot recurse without end.
thread_local bool t_Forwarding = false;

// On whatever thread emits the entry; threads the managed runtime does not know are not forwarded.
void LogCallbackForwarder(const LogEntry& entry, LogType type, bool onMainThread)
{
    if (t_Forwarding || !ScriptingIsThreadAttached())
        return;
    const CoreScriptingMethod& callback = GetCoreScriptingClasses().application_CallLogCallback;
    if (!callback.IsCallable())
        return;
    t_Forwarding = true;
    ScriptingMethodCall call(callback.method);
    call.AddString(ScriptingStringFromUtf8(entry.message != nullptr ? entry.message : ""));
    call.AddString(ScriptingStringFromUtf8(entry.strippedStacktrace != nullptr ? entry.strippedStacktrace : ""));
    call.AddInt(int32_t(type));
    call.AddBool(onMainThread);
    call.endProcessOnException = false;
    call.Invoke(nullptr);
    t_Forwarding = false;
}
} // namespace

// One forwarder however often it is switched on; a full list refuses it with the list's message.
namespace
{
void SetLogCallbackDefined(bool defined)
{
    auto& list = GetEngineCallbacks().logEntry;
    if (!defined)
    {
        list.Unregister(&LogCallbackForwarder);
        return;
    }
    if (!list.IsRegistered(&LogCallbackForwarder))
        list.Register(&LogCallbackForwarder);
}
} // namespace

extern "C" void Application_SetLogCallbackDefinedBinding(bool defined)
{
    SetLogCallbackDefined(defined);
}

// The script is logged, never run.
extern "C" void Application_Internal_ExternalCallBinding(ScriptingStringPtr script)
{
    const core::string text = ManagedStringRefToUtf8(script);
    const core::string message = FormatString("External Call: %s", text.c_str());
    ReportLogMessage(message.c_str(), 0, "", 460, kLogModeLog, 0);
}

extern "C" ScriptingStringPtr Application_get_velmoVersionBinding()
{
    return ScriptingStringFromUtf8("2017.1.1f1");
}
