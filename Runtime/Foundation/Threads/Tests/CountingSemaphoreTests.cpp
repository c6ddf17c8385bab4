/*
 * Checks the capped counting semaphore first on one thread, then with real sleepers, and after
 * that the platform semaphore it is tested beside. The count doubles as the observation point:
 * stored units make it positive, sleeping threads make it negative. The threaded test polls it to
 * know when its threads are asleep.
 */
#include "Runtime/Foundation/Threads/CountingSemaphore.h"
#include "Runtime/Foundation/Threads/PlatformSemaphore.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
TEST(CountingSemaphore, ReleaseIsCappedAtTheMaximumAndWaitTakesStoredUnitsWithoutBlocking)
{
    CountingSemaphore semaphore(3);
    semaphore.Release(10);
    EXPECT_EQ(semaphore.Count(), 3);
    semaphore.Wait();
    semaphore.Wait();
    semaphore.Wait();
    EXPECT_EQ(semaphore.Count(), 0);
    semaphore.Release(0);
    semaphore.Release(-4);
    EXPECT_EQ(semaphore.Count(), 0);
}

TEST(CountingSemaphore, WakesExactlyAsManySleepersAsUnitsReleased)
{
    enum { kSleepers = 4 };
    CountingSemaphore semaphore(kSleepers);
    std::atomic<int> woken{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kSleepers; ++i)
        threads.emplace_back([&] {
            semaphore.Wait();
            woken.fetch_add(1);
        });
    // Four waiters on an empty semaphore bring the count to -4; releasing earlier could leave
    // units for threads that had not yet slept.
    while (semaphore.Count() != -kSleepers)
        YieldThread();
    semaphore.Release(1);
    while (woken.load() < 1)
        YieldThread();
    // Gives a thread woken by mistake time to show up in the counter.
    SleepForSeconds(0.02);
    EXPECT_EQ(woken.load(), 1);
    EXPECT_EQ(semaphore.Count(), -(kSleepers - 1));
    // Nine units meet three sleepers: six are left over, and the maximum of 4 cuts them down.
    semaphore.Release(kSleepers + 5);  // the rest wake, the surplus is capped
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(woken.load(), kSleepers);
    EXPECT_EQ(semaphore.Count(), kSleepers);
}

TEST(PlatformSemaphore, CountsSignalsAndTimesOut)
{
    GcdSemaphore holder;
    EXPECT_FALSE(holder.IsCreated());
    PlatformSemaphore::Create(holder);
    ASSERT_TRUE(holder.IsCreated());
    EXPECT_FALSE(PlatformSemaphore::TryWait(holder));
    PlatformSemaphore::Signal(holder);
    PlatformSemaphore::Signal(holder);
    PlatformSemaphore::Wait(holder);
    // A time-out of 0 still takes the second stored signal; the next wait finds none and runs out.
    EXPECT_TRUE(PlatformSemaphore::WaitFor(holder, 0));
    EXPECT_FALSE(PlatformSemaphore::WaitFor(holder, 5));
    PlatformSemaphore::Destroy(holder);
    EXPECT_FALSE(holder.IsCreated());
}
}
