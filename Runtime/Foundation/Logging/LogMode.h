// Report mode bits, and the log type and console kind each mode selects.
#pragma once
#include <cstdint>

enum LogType : int
{
    LogType_Error = 0,
    LogType_Assert = 1,
    LogType_Warning = 2,
    LogType_Log = 3,
    LogType_Exception = 4,
    LogType_NumLevels
};

// One stack-trace setting per log type plus a sixth slot that belongs to no type.
enum { kStackTraceSettingCount = 6 };

enum StackTraceSetting
{
    kStackTraceNone = 0,
    kStackTraceScriptOnly = 1,
    kStackTraceFull = 2
};

// The channel a console line goes out on (handed to the console handler).
enum ConsoleKind
{
    kConsoleKindError = 0,
    kConsoleKindAssert = 1,
    kConsoleKindWarning = 2,
    kConsoleKindLog = 3,
    kConsoleKindPlain = 5
};

// Mode bits of a report. Engine code normally uses the first four (or the macros of LogAssert.h).
enum : int32_t
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeFatal = 0x10,
    kLogModeImportError = 0x40,
    kLogModeImportWarning = 0x80,
    kLogModeScriptError = 0x100,       // prints with file and line even when stack traces are off
    kLogModeWarning = 0x200,           // prints with file and line even when stack traces are off
    kLogModeScriptLog = 0x400,
    kLogModeCompileError = 0x800,
    kLogModeCompileWarning = 0x1000,   // a warning by type, but printed on the error console kind
    kLogModeStickyError = 0x2000,
    kLogModeNoTraceLocation = 0x4000,  // a script stack trace gets no "[file line N]" line: the console line names the place
    kLogModeScriptException = 0x20000,
    kLogModeNoStackTrace = 0x40000,
    kLogModeGraphCompileError = 0x100000,
    kLogModeScriptAssert = 0x200000,
};

// Masks tested in order by LogTypeFromMode / ConsoleKindFromMode (first match wins).
enum : int32_t
{
    kLogModeExceptionMask = 0x20000,
    kLogModeErrorMask = 0x102951,
    kLogModeAssertMask = 0x200002,
    kLogModeWarningMask = 0x1280,
    kLogModeLongFormMask = 0x300,
    kConsoleLogMask = 0x404,
    kConsoleWarningMask = 0x280,
    kConsoleAssertMask = 0x200002,
};

constexpr LogType LogTypeFromMode(int32_t mode)
{
    if (mode & kLogModeExceptionMask)
        return LogType_Exception;
    if (mode & kLogModeErrorMask)
        return LogType_Error;
    if (mode & kLogModeAssertMask)
        return LogType_Assert;
    if (mode & kLogModeWarningMask)
        return LogType_Warning;
    return LogType_Log;
}

constexpr ConsoleKind ConsoleKindFromMode(int32_t mode)
{
    if (mode & kConsoleLogMask)
        return kConsoleKindLog;
    if (mode & kConsoleWarningMask)
        return kConsoleKindWarning;
    if (mode & kConsoleAssertMask)
        return kConsoleKindAssert;
    return kConsoleKindError;
}
