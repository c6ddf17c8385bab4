// VelmoEngine.DebugLogHandler and Debug: managed log requests and exceptions into the engine's log.
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Serialize/BuildSettings.h"

namespace
{
// Marks an entry as coming from managed code: the managed stack-trace hook then adds no native file and line.
constexpr int kLogModeFromManagedCode = 0x4000;

// LogType: Error 0, Assert 1, Warning 2, Log 3, Exception 4; any other value is an assert-class entry.
int LogModeOfType(int32_t type)
{
    static const int kModes[] = {kLogModeScriptError, kLogModeScriptAssert, kLogModeWarning, kLogModeScriptLog, kLogModeScriptException};
    const uint32_t index = static_cast<uint32_t>(type);
    return (index < 5 ? kModes[index] : kLogModeScriptAssert) | kLogModeFromManagedCode;
}

// The context's instance id, read only on the main thread: another thread must not touch the engine object.
int32_t ContextInstanceID(ScriptingObjectPtr context)
{
    if (context == nullptr || ScriptingObjectToNative(context) == nullptr || !CurrentThreadIsMainThread())
        return 0;
    return ScriptingObjectInstanceID(context);
}
} // namespace


extern "C" void DebugLogHandler_InternalLogBinding(int32_t type, ScriptingStringPtr message, ScriptingObjectPtr context)
{
    const int32_t instanceID = ContextInstanceID(context);
    const core::string text = ManagedStringRefToUtf8(message);
    ReportLogMessage(text.c_str(), 0, "artifacts/generated/common/runtime/DebugBindings.gen", 51, LogModeOfType(type), instanceID);
}

extern "C" void DebugLogHandler_InternalLogExceptionBinding(ScriptingObjectPtr exception, ScriptingObjectPtr context)
{
    LogManagedException(exception, ContextInstanceID(context), nullptr);
}

extern "C" bool Debug_get_isDebugBuildBinding()
{
    const BuildSettings* settings = BuildSettingsInstanceIfLoaded();
    return settings != nullptr && settings->isDebugBuild;
}
