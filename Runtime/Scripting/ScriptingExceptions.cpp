/*
 * Carries errors between native and managed code in both directions. The raising functions format
 * a message into a fixed buffer, build the managed exception object and throw it. The logging side
 * has managed StackTraceUtility methods turn an exception, or the calling thread's managed stack,
 * into text for the log. A per-thread flag keeps LogManagedException from starting a second
 * extraction while one is running. A managed helper that is not callable is skipped, not treated
 * as an error.
 */
#include "Runtime/Scripting/ScriptingExceptions.h"

#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Logging/LogListeners.h"
#include "Runtime/Foundation/Logging/StackTraceProvider.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace
{
// Fills the file field of exception entries, together with line -1, since no source position is
// taken from the exception.
const char kManagedExceptionFile[] = "currently not available on corvan";

// Formats into the raise buffer: at most kRaisedMessageBufferSize - 1 characters survive.
struct RaisedMessage
{
    // vsnprintf puts the terminator inside this size, so a long message is cut and never overruns:
    // of 6000 characters the first 5119 remain.
    char text[kRaisedMessageBufferSize];
    RaisedMessage(const char* format, va_list arguments) { vsnprintf(text, sizeof(text), format, arguments); }
};

// Builds the object without raising it, which lets CreateCorlibException hand one back while the
// raising functions throw theirs.
ScriptingObjectPtr MakeCorlibException(const char* namespaze, const char* name, const char* message)
{
    return EmbedApiNewExceptionByName(ScriptingCorlibImage(), namespaze, name, message);
}

// Common end of the four printf-style raisers of System exceptions, which differ just in the class
// name. It leaves by a throw, so nothing after a call to it runs.
[[noreturn]] void RaiseCorlib(const char* name, const char* format, va_list arguments)
{
    const RaisedMessage message(format, arguments);
    EmbedApiRaiseException(MakeCorlibException("System", name, message.text));
}

// Set while this thread extracts an exception's text: an exception raised by the extraction itself is logged
// plainly instead of being extracted again without end.
thread_local bool t_ExtractingException = false;

std::once_flag s_ProjectFolderOnce;

// Runs at most once per process, from whichever thread first post-processes a stack trace. A run
// that finds the method not callable also uses up the once flag, so the core classes have to be
// set up before the first trace if the folder is to be set.
void SetProjectFolderOnce()
{
    std::call_once(s_ProjectFolderOnce, [] {
        const CoreScriptingMethod& setProjectFolder = GetCoreScriptingClasses().stackTraceUtility_SetProjectFolder;
        if (!setProjectFolder.IsCallable())
            return;
        ScriptingMethodCall call(setProjectFolder.method);
        call.AddUtf8String("CORVANTOBEIMPLEMENTED");
        ScriptingObjectPtr exception = nullptr;
        call.Invoke(&exception);
    });
}

// The entry borrows the caller's strings, so they must stay alive until EmitLogEntry returns.
void EmitManagedExceptionEntry(const char* message, const char* stripped, const char* stackTrace, int32_t instanceID)
{
    LogEntry entry{};
    entry.message = message;
    entry.strippedStacktrace = stripped;
    entry.stacktrace = stackTrace;
    entry.errorNum = 0;
    entry.file = kManagedExceptionFile;
    entry.line = -1;
    entry.mode = kLogModeScriptException | kLogModeScriptError;
    entry.instanceID = instanceID;
    entry.identifier = 0;
    entry.extra = nullptr;
    EmitLogEntry(entry);
}
} // namespace

ScriptingObjectPtr CreateCorlibException(const char* namespaze, const char* name, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const RaisedMessage message(format, arguments);
    va_end(arguments);
    return MakeCorlibException(namespaze, name, message.text);
}

// The text is formatted and the argument list closed before the raise, because control does not
// come back from it.
void RaiseVelmoException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const RaisedMessage message(format, arguments);
    va_end(arguments);
    // The engine's class lives in the first assembly the build lists; without one the core library stands in.
    ScriptingImagePtr image = AssemblyImage(0);
    // The class is probed first, so a first assembly without it still gives a catchable
    // System.Exception with the same text. The raise in this branch does not return, so the last
    // line is reached just when the class exists.
    if (image == nullptr || ScriptingClassFromName(image, "VelmoEngine", "VelmoException") == nullptr)
        EmbedApiRaiseException(MakeCorlibException("System", "Exception", message.text));
    EmbedApiRaiseException(EmbedApiNewExceptionByName(image, "VelmoEngine", "VelmoException", message.text));
}

void RaiseNullReferenceExceptionFormatted(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseCorlib("NullReferenceException", format, arguments);
}

void RaiseArgumentException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseCorlib("ArgumentException", format, arguments);
}

void RaiseInvalidOperationException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseCorlib("InvalidOperationException", format, arguments);
}

void RaiseIndexOutOfRangeException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseCorlib("IndexOutOfRangeException", format, arguments);
}

void RaiseArgumentNullException(const char* parameterName)
{
    // Takes the runtime's own maker because the argument is a parameter name, not a message; the
    // format buffer plays no part.
    EmbedApiRaiseException(EmbedApiNewArgumentNullException(parameterName));
}

void RaiseNullReferenceExceptionNoMessage(const void*)
{
    EmbedApiRaiseException(MakeCorlibException("System", "NullReferenceException", nullptr));
}

// The managed method receives the exception and two by-reference string slots, and the locals are
// read back after the call. The stripped trace is not cleared here and stays as passed in when
// post-processing is unavailable, so hand in a fresh info.
void ExtractManagedExceptionInfo(ScriptingObjectPtr exception, ManagedExceptionInfo& info)
{
    info.message.clear();
    info.stackTrace.clear();
    const CoreScriptingMethod& extract = GetCoreScriptingClasses().stackTraceUtility_ExtractStringFromExceptionInternal;
    if (extract.IsCallable())
    {
        ScriptingObjectPtr message = nullptr;
        ScriptingObjectPtr stackTrace = nullptr;
        ScriptingMethodCall call(extract.method);
        call.AddObject(exception);
        call.AddObjectReference(&message);
        call.AddObjectReference(&stackTrace);
        // Receives an exception raised by the extraction itself. It is not reported here; a slot
        // that is still null then leaves its text empty.
        ScriptingObjectPtr raised = nullptr;
        call.Invoke(&raised);
        if (message != nullptr)
            info.message = ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(message));
        if (stackTrace != nullptr)
            info.stackTrace = ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(stackTrace));
    }
    PostprocessManagedStackTrace(info.stackTrace, info.strippedStackTrace);
    info.errorNumber = 0;
    info.file = kManagedExceptionFile;
    info.line = -1;
}

void PostprocessManagedStackTrace(const core::string& stackTrace, core::string& out)
{
    // Has to come before the invoke below, so that the managed side knows the project folder when
    // it works on the first trace.
    SetProjectFolderOnce();
    const CoreScriptingMethod& postprocess = GetCoreScriptingClasses().stackTraceUtility_PostprocessStacktrace;
    if (!postprocess.IsCallable())
        return;
    ScriptingMethodCall call(postprocess.method);
    call.AddUtf8String(stackTrace.c_str());
    call.AddBool(true);
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = call.Invoke(&exception);
    out = ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(result));
}

// Normally extracts the texts under the thread's flag, prefixes the message and emits one entry:
// prefix "Boot: " and message "Boom" give "Boot: Boom". When it is entered again on the same
// thread during that extraction, it builds the text from the class name and the exception's
// message, with empty traces.
void LogManagedException(ScriptingObjectPtr exception, int32_t contextInstanceID, const char* prefix)
{
    if (t_ExtractingException)
    {
        // The extraction itself raised: say so once, plainly, instead of extracting that exception in turn.
        const std::string text = corvan::vm::ExceptionMessageUtf8(exception);
        const core::string message = FormatString("%sException while extracting a managed exception's text: %s.%s: %s",
                                                  prefix != nullptr ? prefix : "", exception->klass->namespaze,
                                                  exception->klass->name, text.c_str());
        EmitManagedExceptionEntry(message.c_str(), "", "", contextInstanceID);
        return;
    }
    ManagedExceptionInfo info;
    {
        // A destructor lowers the flag even when the extraction is left by a C++ exception;
        // otherwise later exceptions on this thread would keep getting the plain text. The block
        // closes before the entry is emitted, so an exception logged by a log listener is
        // extracted in full again.
        struct Guard
        {
            Guard() { t_ExtractingException = true; }
            ~Guard() { t_ExtractingException = false; }
        } guard;
        ExtractManagedExceptionInfo(exception, info);
    }
    if (prefix != nullptr)
        info.message = core::string(prefix) + info.message;
    EmitManagedExceptionEntry(info.message.c_str(), info.strippedStackTrace.c_str(), info.stackTrace.c_str(),
                              contextInstanceID);
}

void ExtractManagedStackTraceForLog(const core::string&, core::string& strippedStackTrace, core::string& stackTrace,
                                    int, core::string& file, int& line, int mode, int)
{
    // A thread not attached to the runtime cannot run managed code. This return and the two below
    // leave both trace outputs as they came in.
    if ((mode & kLogModeNoStackTrace) != 0 || !ScriptingIsThreadAttached())
        return;
    ScriptingClassPtr utility = FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "StackTraceUtility");
    if (utility == nullptr)
        return;
    ScriptingMethodPtr extract = FindManagedMethodFiltered(utility, "ExtractStackTrace", 0, 0);
    if (extract == nullptr || extract->code == nullptr)
        return;
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = ScriptingMethodInvoke(extract, nullptr, nullptr, &exception);
    if (exception != nullptr)
    {
        // Printed to the console instead of logged: this code already serves a log message, and
        // another one could lead straight back here.
        ConsolePrintf("Failed to extract corvan stacktrace from Log message\n");
        return;
    }
    core::string trace = ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(result));
    if (trace.empty())
    {
        stackTrace = trace;
        return;
    }
    if ((mode & kLogModeNoTraceLocation) == 0)
        trace = FormatString("%s\n[%s line %d]", trace.c_str(), file.c_str(), line);
    stackTrace = trace;
    PostprocessManagedStackTrace(stackTrace, strippedStackTrace);
}

void InstallManagedStackTraceHook()
{
    SetStackTraceProvider(&ExtractManagedStackTraceForLog);
}

void UninstallManagedStackTraceHook()
{
    // Removes just its own hook; a provider that someone else has installed since then stays.
    if (GetStackTraceProvider() == &ExtractManagedStackTraceForLog)
        SetStackTraceProvider(nullptr);
}
