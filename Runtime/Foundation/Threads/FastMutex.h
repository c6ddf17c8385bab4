// FastMutex: a non-recursive lock for short critical sections on hot paths (allocator
// bookkeeping). Uncontended it is one atomic exchange to lock and one to unlock; under
// contention it spins briefly, then parks the thread on a futex instead of burning the core.
#pragma once
#include <atomic>
#include <cstdint>

class FastMutex
{
public:
    FastMutex() = default;
    FastMutex(const FastMutex&) = delete;
    FastMutex& operator=(const FastMutex&) = delete;

    void Lock()
    {
        uint32_t expected = kUnlocked;
        if (__builtin_expect(m_State.compare_exchange_strong(expected, kLocked, std::memory_order_acquire), 1))
            return;
        LockContended();
    }
    bool TryLock()
    {
        uint32_t expected = kUnlocked;
        return m_State.compare_exchange_strong(expected, kLocked, std::memory_order_acquire);
    }
    void Unlock()
    {
        if (__builtin_expect(m_State.exchange(kUnlocked, std::memory_order_release) == kLocked, 1))
            return;
        WakeOne();
    }

    class AutoLock
    {
    public:
        explicit AutoLock(FastMutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
        ~AutoLock() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;
    private:
        FastMutex& m_Mutex;
    };

private:
    enum : uint32_t { kUnlocked = 0, kLocked = 1, kLockedWithWaiters = 2 };
    void LockContended();
    void WakeOne();

    std::atomic<uint32_t> m_State{kUnlocked};
};
