// VelmoEngine.DebugLogHandler: managed log messages into the engine's log, at the level their log type names.
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// LogType: Error 0, Assert 1, Warning 2, Log 3, Exception 4; anything else is logged as a message.
int LogModeOfType(int32_t type)
{
    switch (type)
    {
        case 0: return kLogModeScriptError;
        case 1: return kLogModeAssert;
        case 2: return kLogModeWarning;
        case 4: return kLogModeScriptError;
        default: return kLogModeScriptLog;
    }
}
} // namespace

// The context object's instance id (0 for none or a destroyed one) goes with the entry.
extern "C" void DebugLogHandler_InternalLogBinding(int32_t type, ScriptingStringPtr message, ScriptingObjectPtr context)
{
    const core::string text = ManagedStringRefToUtf8(message);
    ReportLogMessage(text.c_str(), 0, "", 0, LogModeOfType(type), context != nullptr ? ScriptingObjectInstanceID(context) : 0);
}
