// Report dispatch and emission: stack traces by log type, the per-thread re-entrancy guard, the
// log-entry callbacks, the listeners and the console line.
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Logging/LogListeners.h"
#include "Runtime/Foundation/Logging/LogTextJoin.h"
#include "Runtime/Foundation/Logging/StackTraceProvider.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include <atomic>
#include <cstdio>

namespace
{
const char kUnsupportedStackTrace[] = "Stacktrace is not supported on this platform.";

// Everything here is constant-initialised: the memory manager reports during its own start-up,
// before any dynamic initialiser may have run.
constinit std::atomic<int> s_StackTraceSettings[kStackTraceSettingCount] = {
    kStackTraceScriptOnly, kStackTraceScriptOnly, kStackTraceScriptOnly, kStackTraceNone, kStackTraceScriptOnly, kStackTraceScriptOnly};
constinit std::atomic<ScriptStackTraceProvider> s_StackTraceProvider{nullptr};

// Set while the thread emits an entry; a report made meanwhile is dropped.
constinit thread_local bool t_EmittingLogEntry = false;

// Set while the thread runs the stack-trace provider: a report the provider makes (or an allocation
// failure inside it) is emitted without asking the provider again, which would never end.
constinit thread_local bool t_InStackTraceProvider = false;

// Sets a per-thread flag for a scope and clears it on every way out, exceptions included.
class ThreadFlagScope
{
public:
    explicit ThreadFlagScope(bool& flag) : m_Flag(flag) { m_Flag = true; }
    ~ThreadFlagScope() { m_Flag = false; }
    ThreadFlagScope(const ThreadFlagScope&) = delete;
    ThreadFlagScope& operator=(const ThreadFlagScope&) = delete;

private:
    bool& m_Flag;
};

void PrintConsoleLine(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PrintConsoleLine(int kind, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteConsoleOutput(kind, format, args);
    va_end(args);
}

void WriteLogEntryToConsole(const LogEntry& entry, LogType type)
{
    const int kind = ConsoleKindFromMode(entry.mode);
    if (GetStackTraceMode(type) == kStackTraceNone && (entry.mode & kLogModeLongFormMask) == 0)
    {
        PrintConsoleLine(kind, "%s\n", entry.message);
        return;
    }

    char errorText[32] = "";
    if (entry.errorNum != 0)
        snprintf(errorText, sizeof(errorText), "Error: %i ", static_cast<int>(entry.errorNum));

    // The full text is message + "\n" + stack trace, so it always holds a line feed: the location
    // goes on a line of its own and the entry ends with a blank line.
    LogTextJoin<1024> fullText(entry.message, "\n", entry.stacktrace);
    if (fullText.Fits())
        PrintConsoleLine(kind, "%s %s(%sFilename: %s Line: %i)%s", fullText.c_str(), "\n", errorText, entry.file,
                         static_cast<int>(entry.line), "\n\n");
    else
        PrintConsoleLine(kind, "%s\n%s %s(%sFilename: %s Line: %i)%s", entry.message, entry.stacktrace, "\n", errorText,
                         entry.file, static_cast<int>(entry.line), "\n\n");
}

void EmitLogEntry(const LogEntry& entry, LogType type)
{
    if (t_EmittingLogEntry)
        return;
    ThreadFlagScope guard(t_EmittingLogEntry);
    GetEngineCallbacks().logEntry.Invoke(entry, type, CurrentThreadIsMainThread());
    OfferLogEntryToListeners(entry, type);
    WriteLogEntryToConsole(entry, type);
}
}

void DispatchLogEntry(const LogEntry& source)
{
    // Dropped here already, so a provider is never asked for the trace of an entry that would be dropped.
    if (t_EmittingLogEntry)
        return;
    LogEntry entry = source;
    if (entry.message == nullptr)
        entry.message = "";
    if (entry.file == nullptr)
        entry.file = "";
    entry.strippedStacktrace = "";
    entry.stacktrace = "";

    const LogType type = LogTypeFromMode(entry.mode);
    const int setting = (entry.mode & kLogModeNoStackTrace) ? kStackTraceNone : GetStackTraceMode(type);
    if (setting == kStackTraceFull)
    {
        entry.strippedStacktrace = kUnsupportedStackTrace;
        entry.stacktrace = kUnsupportedStackTrace;
    }
    else if (setting == kStackTraceScriptOnly)
    {
        ScriptStackTraceProvider provider = GetStackTraceProvider();
        if (provider != nullptr && !t_InStackTraceProvider)
        {
            // Only with a provider are strings built; the plain path stays free of allocations.
            core::string message;
            message.assign_external(entry.message);
            core::string strippedStackTrace;
            core::string stackTrace;
            core::string file(entry.file);
            int line = entry.line;
            {
                ThreadFlagScope inProvider(t_InStackTraceProvider);
                provider(message, strippedStackTrace, stackTrace, entry.errorNum, file, line, entry.mode, entry.instanceID);
            }
            entry.strippedStacktrace = strippedStackTrace.c_str();
            entry.stacktrace = stackTrace.c_str();
            entry.file = file.c_str();
            entry.line = line;
            EmitLogEntry(entry, type);
            return;
        }
    }
    EmitLogEntry(entry, type);
}

void EmitLogEntry(const LogEntry& source)
{
    LogEntry entry = source;
    if (entry.message == nullptr)
        entry.message = "";
    if (entry.file == nullptr)
        entry.file = "";
    if (entry.strippedStacktrace == nullptr)
        entry.strippedStacktrace = "";
    if (entry.stacktrace == nullptr)
        entry.stacktrace = "";
    EmitLogEntry(entry, LogTypeFromMode(entry.mode));
}

void ReportLogMessage(const char* message, int errorNum, const char* file, int line, int mode, int instanceID, int identifier,
                      void* extra)
{
    LogEntry entry = {message, "", "", errorNum, file, line, mode, instanceID, identifier, extra};
    DispatchLogEntry(entry);
}

void ReportLogMessageFormat(int mode, const char* file, int line, const char* format, ...)
{
    if (format == nullptr)
        return;
    char stackText[1024];
    va_list args;
    va_start(args, format);
    const int length = vsnprintf(stackText, sizeof(stackText), format, args);
    va_end(args);
    if (length < 0)
        return;
    if (static_cast<size_t>(length) < sizeof(stackText))
    {
        ReportLogMessage(stackText, 0, file, line, mode);
        return;
    }
    // Too long for the stack: format again into a block of the exact size (or report the cut text
    // when even that is not available).
    char* heapText = static_cast<char*>(VELMO_MALLOC_NULL(kMemLog, static_cast<size_t>(length) + 1));
    if (heapText == nullptr)
    {
        ReportLogMessage(stackText, 0, file, line, mode);
        return;
    }
    va_start(args, format);
    vsnprintf(heapText, static_cast<size_t>(length) + 1, format, args);
    va_end(args);
    ReportLogMessage(heapText, 0, file, line, mode);
    VELMO_FREE(kMemLog, heapText);
}

void SetStackTraceMode(LogType type, int setting)
{
    if (static_cast<unsigned>(type) >= kStackTraceSettingCount)
    {
        VELMO_LOG_ERROR_FORMAT("SetStackTraceMode: log type %d is out of range.", static_cast<int>(type));
        return;
    }
    s_StackTraceSettings[type].store(setting, std::memory_order_relaxed);
}

void SetStackTraceModeForAll(int setting)
{
    for (std::atomic<int>& slot : s_StackTraceSettings)
        slot.store(setting, std::memory_order_relaxed);
}

int GetStackTraceMode(LogType type)
{
    if (static_cast<unsigned>(type) >= kStackTraceSettingCount)
        return kStackTraceNone;
    return s_StackTraceSettings[type].load(std::memory_order_relaxed);
}

void SetStackTraceProvider(ScriptStackTraceProvider provider)
{
    s_StackTraceProvider.store(provider, std::memory_order_release);
}

ScriptStackTraceProvider GetStackTraceProvider()
{
    return s_StackTraceProvider.load(std::memory_order_acquire);
}
