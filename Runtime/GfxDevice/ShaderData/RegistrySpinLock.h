// RegistrySpinLock: a 64-bit reader/writer spin-lock word for registries that are read from any thread and
// written rarely: 0 free, n > 0 while n readers hold it, -15 while a writer holds it.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Threads/ThreadSleep.h"

// Not recursive: a thread that holds the lock as writer and asks for it again, in either mode,
// spins forever.
class RegistrySpinLock
{
public:
    static constexpr int64_t kWriterHeld = -15;

    void LockShared()
    {
        // Guesses that the lock is free. A failed exchange loads the real word into expected, so
        // with 2 readers the first try (0 to 1) fails and the next goes from 2 to 3.
        int64_t expected = 0;
        for (;;)
        {
            // Adding 1 to -15 would store -14 and break the writer's mark, so wait and guess 0
            // again.
            if (expected == kWriterHeld)
            {
                YieldThread();
                expected = 0;
            }
            if (m_Word.compare_exchange_weak(expected, expected + 1, std::memory_order_acquire, std::memory_order_relaxed))
                return;
        }
    }
    void UnlockShared() { m_Word.fetch_sub(1, std::memory_order_release); }

    void LockExclusive()
    {
        for (;;)
        {
            // Reset on every pass: a failed exchange leaves the reader count here, and reusing it
            // would let the writer in beside those readers.
            int64_t expected = 0;
            if (m_Word.compare_exchange_weak(expected, kWriterHeld, std::memory_order_acquire, std::memory_order_relaxed))
                return;
            YieldThread();
        }
    }
    // A plain store is enough, since no other thread changes the word while it is -15.
    void UnlockExclusive() { m_Word.store(0, std::memory_order_release); }

    class SharedScope
    {
    public:
        explicit SharedScope(RegistrySpinLock& lock) : m_Lock(lock) { m_Lock.LockShared(); }
        ~SharedScope() { m_Lock.UnlockShared(); }
        SharedScope(const SharedScope&) = delete;
        SharedScope& operator=(const SharedScope&) = delete;
    private:
        RegistrySpinLock& m_Lock;
    };

    class ExclusiveScope
    {
    public:
        explicit ExclusiveScope(RegistrySpinLock& lock) : m_Lock(lock) { m_Lock.LockExclusive(); }
        ~ExclusiveScope() { m_Lock.UnlockExclusive(); }
        ExclusiveScope(const ExclusiveScope&) = delete;
        ExclusiveScope& operator=(const ExclusiveScope&) = delete;
    private:
        RegistrySpinLock& m_Lock;
    };

private:
    std::atomic<int64_t> m_Word{0};
};
