// Test helper: records every log entry emitted while it lives, through the log-entry callbacks.
#pragma once
#include <string>
#include <vector>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

class LogCapture
{
public:
    struct Line
    {
        std::string message;
        int mode;
    };

    LogCapture()
    {
        s_Active = this;
        GetEngineCallbacks().logEntry.Register(&Record);
    }
    ~LogCapture()
    {
        GetEngineCallbacks().logEntry.Unregister(&Record);
        s_Active = nullptr;
    }

    size_t Count(const std::string& message) const
    {
        size_t n = 0;
        for (const Line& line : lines)
            n += line.message == message;
        return n;
    }

    std::vector<Line> lines;

private:
    static void Record(const LogEntry& entry, LogType, bool)
    {
        if (s_Active != nullptr)
            s_Active->lines.push_back({entry.message, entry.mode});
    }
    static inline LogCapture* s_Active = nullptr;
};

inline std::string CorruptionMessage(const char* path)
{
    return std::string("The file '") + path + "' is corrupted! Remove it and launch velmo again!\n[Position out of bounds!]";
}
