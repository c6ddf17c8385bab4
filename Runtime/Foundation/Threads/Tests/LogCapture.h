// Test helper: records the log entries reported while it exists (from any thread).
#pragma once
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include <mutex>
#include <string>
#include <vector>

struct CapturedLogEntry
{
    std::string message;
    std::string file;
    int line;
    int mode;
};

class LogCapture
{
public:
    LogCapture()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Entries().clear();
        GetEngineCallbacks().logEntry.Register(&Record);
    }
    ~LogCapture() { GetEngineCallbacks().logEntry.Unregister(&Record); }

    std::vector<CapturedLogEntry> Take()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Entries();
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<CapturedLogEntry>& Entries()
    {
        static std::vector<CapturedLogEntry> entries;
        return entries;
    }
    static void Record(const LogEntry& entry, LogType, bool)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Entries().push_back({entry.message ? entry.message : "", entry.file ? entry.file : "", entry.line, entry.mode});
    }
};
