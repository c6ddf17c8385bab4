// A counting semaphore that only enters the platform semaphore when it has to block:
// the count goes negative by the number of sleepers and is capped at a maximum.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Threads/PlatformSemaphore.h"

class CountingSemaphore
{
public:
    explicit CountingSemaphore(int32_t maximum);
    CountingSemaphore(const CountingSemaphore&) = delete;
    CountingSemaphore& operator=(const CountingSemaphore&) = delete;

    // Takes one unit; blocks on the platform semaphore when none was available.
    void Wait();
    // Adds n units (capped at the maximum) and wakes one sleeper per unit that reached one.
    void Release(int32_t n = 1);

    int32_t Count() const { return m_Count.load(std::memory_order_acquire); }
    int32_t Maximum() const { return m_Maximum; }

private:
    std::atomic<int32_t> m_Count{0};
    int32_t m_Maximum;
    GcdSemaphore m_Semaphore;
};
