#include "Runtime/PlayerPlatform/SharedSpinLock.h"
#include <sched.h>

void SharedSpinLock::LockExclusive()
{
    uint64_t expected = 0;
    while (!word.compare_exchange_weak(expected, kExclusive, std::memory_order_acquire, std::memory_order_relaxed))
    {
        sched_yield();
        expected = 0;
    }
}

void SharedSpinLock::LockShared()
{
    // Starting from the word as it stands saves a failed exchange when other readers hold it.
    uint64_t expected = word.load(std::memory_order_relaxed);
    if (expected == kExclusive)
        expected = 0;
    while (!word.compare_exchange_weak(expected, expected + 1, std::memory_order_acquire, std::memory_order_relaxed))
    {
        // A failed exchange leaves the observed value in expected: retry from there, unless a
        // writer holds the word.
        if (expected == kExclusive)
        {
            sched_yield();
            expected = 0;
        }
    }
}
