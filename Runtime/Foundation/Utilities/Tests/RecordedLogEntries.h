// Test helper: records every log entry reported while it is alive.
#pragma once
#include <mutex>
#include <string>
#include <vector>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/ThreadName.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

class RecordedLogEntries
{
public:
    struct Entry
    {
        std::string message;
        std::string file;
        int line;
        int mode;
        LogType type;
        std::string thread;  // engine name of the reporting thread, "" when unnamed
    };

    RecordedLogEntries() { GetEngineCallbacks().logEntry.Register(&Record, this); }
    ~RecordedLogEntries() { GetEngineCallbacks().logEntry.Unregister(&Record, this); }
    RecordedLogEntries(const RecordedLogEntries&) = delete;
    RecordedLogEntries& operator=(const RecordedLogEntries&) = delete;

    std::vector<Entry> Entries() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Entries;
    }
    size_t Count() const { return Entries().size(); }
    bool Contains(const std::string& text) const
    {
        for (const Entry& entry : Entries())
            if (entry.message.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    static void Record(const void* self, const LogEntry& entry, LogType type, bool)
    {
        RecordedLogEntries* recorder = const_cast<RecordedLogEntries*>(static_cast<const RecordedLogEntries*>(self));
        const char* thread = GetCurrentThreadName();
        std::lock_guard<std::mutex> lock(recorder->m_Mutex);
        recorder->m_Entries.push_back(Entry{entry.message ? entry.message : "", entry.file ? entry.file : "", entry.line, entry.mode, type,
                                            thread ? thread : ""});
    }

    mutable std::mutex m_Mutex;
    std::vector<Entry> m_Entries;
};
