// The single path for errors, warnings, assertions, exceptions and log lines.
//
// Every report becomes a LogEntry; its mode bits select the LogType (LogMode.h), the type's
// stack-trace setting decides the attached trace, and the entry goes to the log-entry callbacks of
// GetEngineCallbacks(), to the log listeners, and to the console (ConsoleOutput.h). Reporting works
// before anything else is initialised and allocates nothing on its plain path; a report made by a
// thread while it is already emitting an entry (from a callback, or an allocation failure inside
// one) is dropped.
//
// Order the player keeps:
//   start-up:  SetMainThreadId -> InitializeMemorySystem -> CommandLine::Initialize (which may call
//              SetStackTraceModeForAll) -> SetConsoleOutputHandler (app shell, when standard output
//              is not a file) -> RegisterRuntimeInitializeAndCleanup::InitializeAll (creates the
//              "LogMessages" set of LogMessageOnce) -> per-type SetStackTraceMode once the player
//              settings are loaded -> SetStackTraceProvider (scripting bridge, once its runtime is up).
//   running:   ClearLoggedMessages whenever a scene has finished loading.
//   shutdown:  SetStackTraceProvider(nullptr) (scripting bridge) ->
//              RegisterRuntimeInitializeAndCleanup::CleanupAll (destroys "LogMessages") ->
//              CleanupLogging -> memory manager tear-down. Reports stay possible afterwards: they
//              are printed, LogMessageOnce simply no longer suppresses repeats.
#pragma once
#include <cstdarg>
#include <cstdint>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogMode.h"

struct LogEntry
{
    const char* message;
    const char* strippedStacktrace;  // "" when none
    const char* stacktrace;          // "" when none
    int32_t errorNum;                // 0 = none
    const char* file;
    int32_t line;
    int32_t mode;
    int32_t instanceID;              // engine object concerned, 0 = none
    int32_t identifier;              // passed through unchanged
    void* extra;                     // passed through unchanged
};

// Reports one entry (null message or file count as empty texts).
void ReportLogMessage(const char* message, int errorNum, const char* file, int line, int mode,
                      int instanceID = 0, int identifier = 0, void* extra = nullptr);

// Formats the message printf-style, then reports it. Texts up to 1 KB are formatted on the stack;
// longer ones take a temporary block under the Log label (so code running inside the memory
// manager should format its own short text and call ReportLogMessage).
void ReportLogMessageFormat(int mode, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Attaches the stack traces the entry's type asks for and emits it. ReportLogMessage's back end;
// callers that already hold an entry (the scripting bridge) use it directly.
void DispatchLogEntry(const LogEntry& entry);

// Prints and distributes the entry as it stands, stack traces included: nothing is attached (null texts count as
// empty). For entries that carry their own traces, such as a managed exception's.
void EmitLogEntry(const LogEntry& entry);

// Stack-trace setting (StackTraceSetting) per log type; the sixth slot may be addressed as
// static_cast<LogType>(5). Initial values: error, assert, warning, exception 1, log 0.
void SetStackTraceMode(LogType type, int setting);
void SetStackTraceModeForAll(int setting);
int GetStackTraceMode(LogType type);

// Reports the message (error number 0, empty file, line 0, identifier 0) unless the same
// (message, mode, instanceID) was reported through here since the last ClearLoggedMessages.
void LogMessageOnce(const char* message, int mode, int instanceID = 0);
void ClearLoggedMessages();

// Engine shutdown: destroys the log-listener list (see LogListeners.h).
void CleanupLogging();

// Reports from engine code, with the calling file and line.
#define VELMO_LOG_ERROR(message) ReportLogMessage((message), 0, __FILE__, __LINE__, kLogModeError)
#define VELMO_LOG_ERROR_OBJECT(message, instanceID) \
    ReportLogMessage((message), 0, __FILE__, __LINE__, kLogModeError, (instanceID))
#define VELMO_LOG_WARNING(message) ReportLogMessage((message), 0, __FILE__, __LINE__, kLogModeWarning)
#define VELMO_LOG_WARNING_OBJECT(message, instanceID) \
    ReportLogMessage((message), 0, __FILE__, __LINE__, kLogModeWarning, (instanceID))
#define VELMO_LOG(message) ReportLogMessage((message), 0, __FILE__, __LINE__, kLogModeLog)
#define VELMO_LOG_ERROR_FORMAT(format, ...) \
    ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, (format) __VA_OPT__(,) __VA_ARGS__)
#define VELMO_LOG_WARNING_FORMAT(format, ...) \
    ReportLogMessageFormat(kLogModeWarning, __FILE__, __LINE__, (format) __VA_OPT__(,) __VA_ARGS__)
#define VELMO_LOG_FORMAT(format, ...) \
    ReportLogMessageFormat(kLogModeLog, __FILE__, __LINE__, (format) __VA_OPT__(,) __VA_ARGS__)

// Assertions report and carry on; define VELMO_DISABLE_ASSERTS to compile them out.
#if defined(VELMO_DISABLE_ASSERTS)
#define VELMO_ASSERT(condition) ((void)sizeof(!(condition)))
#define VELMO_ASSERT_MSG(condition, message) ((void)sizeof(!(condition)))
#else
#define VELMO_ASSERT(condition)                                                                               \
    do                                                                                                        \
    {                                                                                                         \
        if (!(condition))                                                                                     \
            ReportLogMessage("Assertion failed on expression: '" #condition "'", 0, __FILE__, __LINE__, kLogModeAssert); \
    } while (0)
#define VELMO_ASSERT_MSG(condition, message)                                         \
    do                                                                               \
    {                                                                                \
        if (!(condition))                                                            \
            ReportLogMessage((message), 0, __FILE__, __LINE__, kLogModeAssert);     \
    } while (0)
#endif
