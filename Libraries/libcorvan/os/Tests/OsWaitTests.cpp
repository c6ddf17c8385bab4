#include "Libraries/libcorvan/os/OsEvent.h"
#include "Libraries/libcorvan/os/OsHandle.h"
#include "Libraries/libcorvan/os/OsMutex.h"
#include "Libraries/libcorvan/os/OsSemaphore.h"
#include "Libraries/libcorvan/os/OsThread.h"
#include "Libraries/libcorvan/os/OsThreadCore.h"
#include "Libraries/libcorvan/os/Tests/OsTestThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace corvan::os;
using corvan::os::testing::MillisecondsSince;
using corvan::os::testing::TestThread;
using Clock = std::chrono::steady_clock;

namespace
{
class OsWaitTest : public ::testing::Test
{
protected:
    void SetUp() override { OsThread::GetCurrent(); }
};

void CountCall(void* counter)
{
    static_cast<std::atomic<int>*>(counter)->fetch_add(1);
}

// Polls until the condition holds or a generous limit passes (never a tight upper bound).
template <typename Condition>
bool Eventually(Condition condition)
{
    const auto start = Clock::now();
    while (!condition())
    {
        if (MillisecondsSince(start) > 5000)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int DrainSemaphore(OsSemaphore& semaphore)
{
    int units = 0;
    while (semaphore.Wait(0, false) == kOsWaitSuccess)
        ++units;
    return units;
}
} // namespace

TEST_F(OsWaitTest, PollOfUnsignalledObjectTimesOutAtOnceWithoutRunningCallbacks)
{
    std::atomic<int> calls{0};
    OsThread::GetCurrent()->QueueCallback(&CountCall, &calls);
    OsEvent event(false, false);
    EXPECT_EQ(event.Wait(0, true), kOsWaitTimedOut);
    EXPECT_EQ(OsThread::Sleep(0, true), kOsWaitTimedOut);
    EXPECT_EQ(calls.load(), 0);
    // A non-zero interruptible wait runs what was queued before it blocks.
    EXPECT_EQ(event.Wait(1, true), kOsWaitTimedOut);
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(OsWaitTest, TimedWaitsLastAtLeastTheirTimeOut)
{
    OsEvent event(true, false);
    OsSemaphore semaphore(0, 1);
    OsMutex mutex(false);
    TestThread owner([&] {
        mutex.Lock(false);
        event.Wait(false); // hold the mutex until told
        mutex.Unlock();
    });
    ASSERT_TRUE(owner.Started());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    auto start = Clock::now();
    EXPECT_EQ(semaphore.Wait(40, false), kOsWaitTimedOut);
    EXPECT_GE(MillisecondsSince(start), 40);

    start = Clock::now();
    EXPECT_EQ(OsThread::Sleep(30, false), kOsWaitTimedOut);
    EXPECT_GE(MillisecondsSince(start), 30);

    start = Clock::now();
    EXPECT_EQ(mutex.TryLock(25, false), 0);
    EXPECT_GE(MillisecondsSince(start), 25);
    event.Set();
}

TEST_F(OsWaitTest, SignalledObjectsAreAcquiredByKind)
{
    OsEvent manual(true, true);
    EXPECT_EQ(manual.Wait(0, false), kOsWaitSuccess);
    EXPECT_EQ(manual.Wait(0, false), kOsWaitSuccess) << "a manual-reset event stays set";
    manual.Reset();
    EXPECT_EQ(manual.Wait(0, false), kOsWaitTimedOut);

    OsEvent automatic(false, true);
    EXPECT_EQ(automatic.Wait(0, false), kOsWaitSuccess);
    EXPECT_EQ(automatic.Wait(0, false), kOsWaitTimedOut) << "an auto-reset event resets on acquire";

    OsSemaphore semaphore(2, 5);
    EXPECT_EQ(DrainSemaphore(semaphore), 2);
}

TEST_F(OsWaitTest, SemaphorePostRespectsTheMaximum)
{
    struct Case
    {
        int32_t initial, maximum, release;
        int expectedResult;
        int32_t expectedPrevious;
        int expectedCount;
    };
    const Case cases[] = {
        {3, 3, 1, 0, -7, 3}, // at its maximum: refused, count kept
        {1, 3, 2, 1, 1, 3},
        {0, 0x7FFFFFFF, 0x7FFFFFFF, 1, 0, -1}, // fits exactly (count not drained)
        {1, 0x7FFFFFFF, 0x7FFFFFFF, 0, -7, -1}, // would pass the maximum only in 64 bits
        {2, 5, 0, 0, -7, 2},  // nothing to release
        {2, 5, -1, 0, -7, 2}, // a negative release must not lower or wrap the count
    };
    for (const Case& c : cases)
    {
        OsSemaphore semaphore(c.initial, c.maximum);
        int32_t previous = -7;
        EXPECT_EQ(semaphore.Post(c.release, &previous), c.expectedResult) << c.initial << "+" << c.release;
        EXPECT_EQ(previous, c.expectedPrevious);
        if (c.expectedCount >= 0)
        {
            EXPECT_EQ(DrainSemaphore(semaphore), c.expectedCount);
        }
    }
    OsSemaphore semaphore(0, 2);
    EXPECT_EQ(semaphore.Post(1, nullptr), 1) << "the previous count is optional";
}

TEST_F(OsWaitTest, OnePostOfTwoWakesTwoSemaphoreWaiters)
{
    OsSemaphore semaphore(0, 10);
    std::atomic<int> woken{0};
    std::atomic<int> ready{0};
    {
        TestThread first([&] { ready++; if (semaphore.Wait(false) == kOsWaitSuccess) woken++; });
        TestThread second([&] { ready++; if (semaphore.Wait(false) == kOsWaitSuccess) woken++; });
        ASSERT_TRUE(Eventually([&] { return ready.load() == 2; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        int32_t previous = -1;
        EXPECT_EQ(semaphore.Post(2, &previous), 1);
        EXPECT_EQ(previous, 0);
    }
    EXPECT_EQ(woken.load(), 2);
    EXPECT_EQ(semaphore.Wait(0, false), kOsWaitTimedOut);
}

TEST_F(OsWaitTest, AutoResetSetLetsOneOfThreeWaitersThrough)
{
    OsEvent event(false, false);
    std::atomic<int> passed{0};
    std::atomic<int> ready{0};
    {
        auto body = [&] {
            ready++;
            if (event.Wait(false) == kOsWaitSuccess)
                passed++;
        };
        TestThread a(body), b(body), c(body);
        ASSERT_TRUE(Eventually([&] { return ready.load() == 3; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        event.Set();
        ASSERT_TRUE(Eventually([&] { return passed.load() == 1; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(passed.load(), 1) << "the others went back to waiting";
        EXPECT_EQ(event.Wait(0, false), kOsWaitTimedOut) << "the state returned to not set";
        event.Set();
        ASSERT_TRUE(Eventually([&] { return passed.load() == 2; }));
        event.Set();
    }
    EXPECT_EQ(passed.load(), 3);
}

TEST_F(OsWaitTest, MutexIsRecursiveAndFreeOnlyAfterAsManyUnlocks)
{
    OsMutex mutex(true);
    EXPECT_EQ(mutex.TryLock(0, false), 1);
    mutex.Lock(false);
    auto otherCanLock = [&] {
        int got = -1;
        {
            TestThread other([&] {
                got = mutex.TryLock(0, false);
                if (got == 1)
                    mutex.Unlock();
            });
        }
        return got;
    };
    EXPECT_EQ(otherCanLock(), 0);
    bool otherUnlocked = true;
    {
        TestThread other([&] { otherUnlocked = mutex.Unlock(); });
    }
    EXPECT_FALSE(otherUnlocked) << "a thread that does not hold the mutex cannot release it";
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_EQ(otherCanLock(), 0) << "still held once";
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_EQ(otherCanLock(), 1);
    EXPECT_FALSE(mutex.Unlock()); // an extra unlock by a non-owner must not wrap the depth
    EXPECT_EQ(otherCanLock(), 1);
}

TEST_F(OsWaitTest, ThreadsTheRuntimeNeverAdoptedOwnMutexesToo)
{
    OsMutex mutex(false);
    std::atomic<int> step{0};
    int relocked = -1;
    bool unlockedTwice = false;
    std::thread plain([&] {
        mutex.Lock(false);
        relocked = mutex.TryLock(0, false); // recursive, not a wait on itself
        step = 1;
        while (step.load() != 2)
            std::this_thread::yield();
        unlockedTwice = mutex.Unlock() && mutex.Unlock();
    });
    while (step.load() != 1)
        std::this_thread::yield();
    bool strangerUnlocked = true;
    std::thread stranger([&] { strangerUnlocked = mutex.Unlock(); });
    stranger.join();
    EXPECT_FALSE(mutex.Unlock()) << "the main thread does not hold it";
    step = 2;
    plain.join();
    EXPECT_EQ(relocked, 1);
    EXPECT_FALSE(strangerUnlocked);
    EXPECT_TRUE(unlockedTwice);
    EXPECT_EQ(mutex.TryLock(0, false), 1) << "free after as many unlocks";
    EXPECT_TRUE(mutex.Unlock());
}

TEST_F(OsWaitTest, ContendedMutexHandsOverWithoutLosingUpdates)
{
    OsMutex mutex(false);
    int counter = 0;
    {
        auto body = [&] {
            for (int i = 0; i < 2000; ++i)
            {
                mutex.Lock(false);
                ++counter;
                mutex.Unlock();
            }
        };
        TestThread a(body), b(body), c(body);
    }
    EXPECT_EQ(counter, 6000);
}

namespace
{
struct InterruptProbe
{
    std::atomic<uint64_t> ranOn{0};
    std::atomic<bool> waitStillBlocked{false};
    std::atomic<int>* waitStatus = nullptr;
};

void RecordThread(void* data)
{
    InterruptProbe* probe = static_cast<InterruptProbe*>(data);
    probe->ranOn = OsThread::CurrentThreadId();
    // The wait has not returned while its callbacks run.
    probe->waitStillBlocked = probe->waitStatus->load() == -1;
}

void Throw(void*)
{
    throw std::runtime_error("interrupted");
}
} // namespace

TEST_F(OsWaitTest, QueuedCallbackRunsOnTheBlockedThreadAndAThrowEndsTheWait)
{
    OsEvent event(false, false);
    std::atomic<int> status{-1};
    InterruptProbe probe;
    probe.waitStatus = &status;
    std::atomic<bool> threw{false};
    std::atomic<bool> currentWaitCleared{false};
    uint64_t waiterId = 0;
    {
        TestThread waiter([&] {
            status = event.Wait(true);
            try
            {
                event.Wait(true);
            }
            catch (const std::runtime_error&)
            {
                threw = true;
            }
            currentWaitCleared = OsThread::GetCurrentIfKnown()->core->currentWait.load() == nullptr;
        });
        ASSERT_TRUE(waiter.Started());
        waiterId = waiter.Thread().GetId();
        ASSERT_TRUE(Eventually([&] { return waiter.Thread().core->currentWait.load() != nullptr; }));
        waiter.Thread().QueueCallback(&RecordThread, &probe);
        ASSERT_TRUE(Eventually([&] { return probe.ranOn.load() != 0; }));
        EXPECT_EQ(probe.ranOn.load(), waiterId);
        EXPECT_TRUE(probe.waitStillBlocked.load()) << "the callback runs before the wait ends";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(status.load(), -1) << "the woken thread waits again";
        event.Set();
        ASSERT_TRUE(Eventually([&] { return status.load() != -1; }));
        ASSERT_TRUE(Eventually([&] { return waiter.Thread().core->currentWait.load() != nullptr; }));
        waiter.Thread().QueueCallback(&Throw, nullptr);
    }
    EXPECT_EQ(status.load(), kOsWaitSuccess);
    EXPECT_TRUE(threw.load());
    EXPECT_TRUE(currentWaitCleared.load());
}

namespace
{
// A callback that holds the waiter inside its callbacks until the queuer has queued the next one.
struct HeldCallback
{
    OsThreadCore* waiterCore = nullptr;
    std::atomic<bool> running{false};
};

void HoldUntilTheNextIsQueued(void* data)
{
    HeldCallback* held = static_cast<HeldCallback*>(data);
    held->running = true;
    while (!held->waiterCore->HasPendingCallbacks())
        std::this_thread::yield();
    // Gives the queuer time to reach its wake-up of the waited-on object.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void LockAndUnlock(void* mutex)
{
    std::lock_guard<std::mutex> lock(*static_cast<std::mutex*>(mutex));
}
} // namespace

// Callbacks run without the waited-on object's lock: one may take a lock that its queuer holds while it queues and
// wakes the waiter (the thread-state lock of an interrupt or an abort).
TEST_F(OsWaitTest, ACallbackTakesALockItsQueuerHoldsWhileQueueing)
{
    OsEvent event(false, false);
    std::mutex queuerLock;
    HeldCallback held;
    std::atomic<bool> queued{false};
    {
        TestThread waiter([&] { event.Wait(true); });
        ASSERT_TRUE(waiter.Started());
        held.waiterCore = waiter.Thread().core;
        ASSERT_TRUE(Eventually([&] { return waiter.Thread().core->currentWait.load() != nullptr; }));
        waiter.Thread().QueueCallback(&HoldUntilTheNextIsQueued, &held);
        ASSERT_TRUE(Eventually([&] { return held.running.load(); }));
        std::thread queuer([&] {
            std::lock_guard<std::mutex> lock(queuerLock);
            waiter.Thread().QueueCallback(&LockAndUnlock, &queuerLock);
            queued = true;
        });
        if (!Eventually([&] { return queued.load(); }))
        {
            // The two threads wait on each other for good; nothing can end them.
            std::fprintf(stderr, "the queuer and the waiter's callback deadlocked\n");
            std::abort();
        }
        queuer.join();
        ASSERT_TRUE(Eventually([&] { return !waiter.Thread().core->HasPendingCallbacks(); }));
        event.Set();
    }
    EXPECT_TRUE(queued.load());
}

TEST_F(OsWaitTest, NonInterruptibleWaitLeavesCallbacksQueued)
{
    std::atomic<int> calls{0};
    OsThread* self = OsThread::GetCurrent();
    self->QueueCallback(&CountCall, &calls);
    EXPECT_EQ(OsThread::Sleep(5, false), kOsWaitTimedOut);
    EXPECT_EQ(calls.load(), 0);
    EXPECT_EQ(OsThread::Sleep(1, true), kOsWaitTimedOut);
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(OsWaitTest, WaitHandlesAnswerAsTheClassLibraryExpects)
{
    EventHandle event(new OsEvent(true, false));
    EXPECT_FALSE(event.Wait(5u));
    event.Signal();
    EXPECT_TRUE(event.Wait(5u));
    EXPECT_TRUE(event.Wait());

    MutexHandle mutex(new OsMutex(false));
    EXPECT_TRUE(mutex.Wait(0u));
    bool otherGot = true;
    {
        TestThread other([&] { otherGot = mutex.Wait(5u); });
    }
    EXPECT_FALSE(otherGot);
    mutex.Signal();
}
