// Managed exceptions raised by native code that serves managed code, and managed exceptions turned into log
// entries. Raised messages are printf-formatted into a 5120-byte buffer: at most 5119 characters survive.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

enum { kRaisedMessageBufferSize = 5120 };

// What the engine logs of one managed exception.
struct ManagedExceptionInfo
{
    core::string message;
    core::string strippedStackTrace;
    core::string stackTrace;
    int32_t errorNumber = 0;
    const char* file = "currently not available on corvan";
    int32_t line = -1;
};

// A core-library exception with the formatted message, not raised.
ScriptingObjectPtr CreateCorlibException(const char* namespaze, const char* name, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// None returns: each throws up to the generated code's handler or the runtime's invoke.
[[noreturn]] void RaiseVelmoException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullReferenceExceptionFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseIndexOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentNullException(const char* parameterName);
// The class's default message.
[[noreturn]] void RaiseNullReferenceExceptionNoMessage(const void* unused = nullptr);

// The value when it is not null; else System.NullReferenceException "(null)".
template<class T>
inline T ScriptingNullCheck(T value)
{
    if (value == T())
        RaiseNullReferenceExceptionFormatted("(null)");
    return value;
}

// One log entry for a managed exception (log type exception, line -1, the context object's instance id); a prefix,
// when given, stands directly before the message.
void LogManagedException(ScriptingObjectPtr exception, int32_t contextInstanceID, const char* prefix);
void ExtractManagedExceptionInfo(ScriptingObjectPtr exception, ManagedExceptionInfo& info);
// The stack-trace text after the engine's managed post-processing; `out` is left as it is without that method.
void PostprocessManagedStackTrace(const core::string& stackTrace, core::string& out);

// The log's script stack-trace provider: the managed stack of the calling thread. Installed when the scripting
// manager is ready, removed at shutdown.
void InstallManagedStackTraceHook();
void UninstallManagedStackTraceHook();
void ExtractManagedStackTraceForLog(const core::string& message, core::string& strippedStackTrace,
                                    core::string& stackTrace, int errorNum, core::string& file, int& line, int mode,
                                    int instanceID);
