#include "Runtime/Foundation/Threads/FastMutex.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// Long enough to outlast a critical section of a few dozen instructions held by a running
// thread; a holder that was preempted is waited for asleep.
const int kSpinsBeforeParking = 128;
}

void FastMutex::LockContended()
{
    for (int i = 0; i < kSpinsBeforeParking; ++i)
    {
        CpuYieldHint();
        if (m_State.load(std::memory_order_relaxed) == kUnlocked)
        {
            uint32_t expected = kUnlocked;
            if (m_State.compare_exchange_weak(expected, kLocked, std::memory_order_acquire))
                return;
        }
    }
    // From here on the lock is taken as "with waiters", so whoever unlocks wakes the next one.
    while (m_State.exchange(kLockedWithWaiters, std::memory_order_acquire) != kUnlocked)
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&m_State), FUTEX_WAIT_PRIVATE, kLockedWithWaiters, nullptr, nullptr, 0);
}

void FastMutex::WakeOne()
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&m_State), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
