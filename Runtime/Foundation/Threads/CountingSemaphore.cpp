/*
 * Keeps the semaphore's count in an atomic and turns to the platform semaphore only when a thread
 * must sleep or be woken. Wait lowers the count and blocks if it was not positive, so a negative
 * count tells how many waiters are owed a signal. Release raises it up to the maximum and signals
 * those waiters.
 */
#include "Runtime/Foundation/Threads/CountingSemaphore.h"
#include <climits>

CountingSemaphore::CountingSemaphore(int32_t maximum) : m_Maximum(maximum)
{
    PlatformSemaphore::Create(m_Semaphore);
}

void CountingSemaphore::Wait()
{
    int32_t previous = m_Count.load(std::memory_order_relaxed);
    for (;;)
    {
        if (previous == INT32_MIN)
            break;  // cannot count lower: fall through to the blocking wait
        if (m_Count.compare_exchange_weak(previous, previous - 1, std::memory_order_acq_rel, std::memory_order_relaxed))
            break;
    }
    if (previous <= 0)
        PlatformSemaphore::Wait(m_Semaphore);
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

void CountingSemaphore::Release(int32_t n)
{
    if (n <= 0)
        return;
    int32_t previous = m_Count.load(std::memory_order_relaxed);
    int32_t next;
    do
    {
        int64_t raised = static_cast<int64_t>(previous) + n;
        next = raised > m_Maximum ? (previous > m_Maximum ? previous : m_Maximum) : static_cast<int32_t>(raised);
    } while (!m_Count.compare_exchange_weak(previous, next, std::memory_order_acq_rel, std::memory_order_relaxed));

    if (previous < 0)
    {
        // From -3, releasing 2 gives -1 and wakes 2; releasing 5 with a maximum of 10 gives 2 and
        // wakes 3.
        const int32_t woken = (next < 0 ? next : 0) - previous;
        for (int32_t i = 0; i < woken; ++i)
            PlatformSemaphore::Signal(m_Semaphore);
    }
}
