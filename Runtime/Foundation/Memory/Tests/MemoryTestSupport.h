// Test support for the memory tests: a log recorder and a scope that brings the memory system
// up on the calling (main) thread and takes it down again.
#pragma once
#include <cstring>
#include <mutex>
#include <string>
#include <vector>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

class MemoryLogRecorder
{
public:
    struct Entry
    {
        std::string message;
        int line;
        int mode;
    };

    MemoryLogRecorder() { GetEngineCallbacks().logEntry.Register(&Record, this); }
    ~MemoryLogRecorder() { GetEngineCallbacks().logEntry.Unregister(&Record, this); }
    MemoryLogRecorder(const MemoryLogRecorder&) = delete;
    MemoryLogRecorder& operator=(const MemoryLogRecorder&) = delete;

    std::vector<Entry> Entries() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Entries;
    }
    int CountContaining(const std::string& text) const
    {
        int n = 0;
        for (const Entry& e : Entries())
            n += e.message.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    // The first entry containing the text, or an entry with line -1.
    Entry Find(const std::string& text) const
    {
        for (const Entry& e : Entries())
            if (e.message.find(text) != std::string::npos)
                return e;
        return Entry{"", -1, 0};
    }

private:
    static void Record(const void* self, const LogEntry& entry, LogType, bool)
    {
        auto* recorder = const_cast<MemoryLogRecorder*>(static_cast<const MemoryLogRecorder*>(self));
        std::lock_guard<std::mutex> lock(recorder->m_Mutex);
        recorder->m_Entries.push_back(Entry{entry.message ? entry.message : "", entry.line, entry.mode});
    }

    mutable std::mutex m_Mutex;
    std::vector<Entry> m_Entries;
};

// The memory system initialised for the scope's lifetime, on the thread that creates it.
class ScopedMemorySystem
{
public:
    ScopedMemorySystem()
    {
        SetMainThreadId(CurrentThreadId());
        InitializeMemorySystem();
    }
    ~ScopedMemorySystem() { CleanupMemorySystem(); }
    ScopedMemorySystem(const ScopedMemorySystem&) = delete;
    ScopedMemorySystem& operator=(const ScopedMemorySystem&) = delete;
};

inline BaseAllocator* RegisteredAllocatorNamed(const char* name)
{
    MemorySystem* m = GetMemorySystem();
    for (int i = 0; i < m->GetRegisteredAllocatorCount(); ++i)
        if (strcmp(m->GetRegisteredAllocator(i)->GetName(), name) == 0)
            return m->GetRegisteredAllocator(i);
    return nullptr;
}
