// Test helper: records the log entries reported while it exists (from any thread). Each capture keeps its own
// entries, so captures may nest: an inner one sees only what is logged while it lives, the outer one everything.
#pragma once
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include <cstddef>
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
        if (Live().empty())
            GetEngineCallbacks().logEntry.Register(&Record);
        Live().push_back(this);
    }
    ~LogCapture()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        std::vector<LogCapture*>& live = Live();
        for (size_t i = 0; i < live.size(); ++i)
            if (live[i] == this)
            {
                live.erase(live.begin() + std::ptrdiff_t(i));
                break;
            }
        if (live.empty())
            GetEngineCallbacks().logEntry.Unregister(&Record);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The entries recorded since the capture began or since the last Take, which are forgotten: a second Take
    // sees only what was logged after the first.
    std::vector<CapturedLogEntry> Take()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        std::vector<CapturedLogEntry> taken;
        taken.swap(m_Entries);
        return taken;
    }
    // The entries not yet taken, kept.
    std::vector<CapturedLogEntry> Lines() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return m_Entries;
    }
    // The messages of the entries not yet taken, kept.
    std::vector<std::string> Messages() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        std::vector<std::string> messages;
        for (const CapturedLogEntry& entry : m_Entries)
            messages.push_back(entry.message);
        return messages;
    }
    // How many of the entries not yet taken have the message.
    size_t Count(const std::string& message) const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        size_t n = 0;
        for (const CapturedLogEntry& entry : m_Entries)
            n += entry.message == message;
        return n;
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    // The captures alive now; an entry reported by another thread after the last one ended finds none.
    static std::vector<LogCapture*>& Live()
    {
        static std::vector<LogCapture*> live;
        return live;
    }
    static void Record(const LogEntry& entry, LogType, bool)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        for (LogCapture* capture : Live())
            capture->m_Entries.push_back({entry.message ? entry.message : "", entry.file ? entry.file : "", entry.line, entry.mode});
    }

    std::vector<CapturedLogEntry> m_Entries;
};
