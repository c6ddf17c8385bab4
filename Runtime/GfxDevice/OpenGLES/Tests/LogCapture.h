// Console lines and log-entry messages collected while a GL test runs.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

// Console lines and log messages go into two static lists while an instance lives, since the
// handlers are plain functions with no object to write to. Construction empties both lists, and
// destruction leaves them readable. Instances must not overlap: a second one would wipe the first
// one's lines and, on ending, remove its console handler.
struct LogCapture
{
    static std::vector<std::string>& Console()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static bool OnConsole(int, const char* format, va_list args)
    {
        char text[4096];
        // Lines longer than 4095 characters are cut to fit, terminator included.
        vsnprintf(text, sizeof(text), format, args);
        Console().push_back(text);
        return false;
    }
    static void OnLog(const LogEntry& entry, LogType, bool) { Log().push_back(entry.message); }

    LogCapture()
    {
        Console().clear();
        Log().clear();
        SetConsoleOutputHandler(&OnConsole);
        GetEngineCallbacks().logEntry.Register(&OnLog);
    }
    ~LogCapture()
    {
        GetEngineCallbacks().logEntry.Unregister(&OnLog);
        SetConsoleOutputHandler(nullptr);
    }
};
