// Object monitors: recursive enter and exit, ownership errors, time-outs, Wait and Pulse between threads.
#include "Libraries/libcorvan/vm/Monitor.h"
#include "Libraries/libcorvan/os/OsThread.h"

#include "Libraries/libcorvan/vm/Tests/ThreadTestRuntime.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace corvan::vm
{
namespace
{
using testing::ClassNameOf;
using testing::ExceptionMessageOf;
using testing::Gate;
using testing::RaisedBy;

class MonitorTest : public testing::ThreadRuntimeTest
{
protected:
    void SetUp() override
    {
        ThreadRuntimeTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(AttachThread(nullptr), nullptr);
        // The fixture lives in plain heap memory, which the collector does not scan: keep the object in a root.
        m_Root = static_cast<CorvanObject**>(gc::AllocateFixed(sizeof(CorvanObject*)));
        ASSERT_NE(m_Root, nullptr);
        m_Object = *m_Root = AllocateManagedObject(Core().object_class);
    }

    void TearDown() override
    {
        if (m_Root != nullptr)
            gc::FreeFixed(m_Root);
        ThreadRuntimeTest::TearDown();
    }

    // Runs `body` on an attached thread and waits for it.
    static void OnOtherThread(const std::function<void()>& body)
    {
        std::thread worker([&] {
            ManagedThreadObject* thread = AttachThread(nullptr);
            body();
            DetachThread(thread);
        });
        worker.join();
    }

    CorvanObject** m_Root = nullptr;
    CorvanObject* m_Object = nullptr;
};

using std::chrono::milliseconds;
using std::chrono::steady_clock;

bool HoldsThinWord(CorvanObject* object)
{
    return (reinterpret_cast<uintptr_t>(object->monitor) & 1) != 0;
}

// Uncontended locks live in the monitor word alone; a Wait turns the word into a record with the same owner and
// depth, which the last exit detaches and the next inflation takes from the pool again.
TEST_F(MonitorTest, EnterTwiceExitTwiceDetachesTheRecordOnTheSecondExit)
{
    EXPECT_EQ(m_Object->monitor, nullptr);
    MonitorEnter(m_Object);
    MonitorEnter(m_Object);
    EXPECT_TRUE(HoldsThinWord(m_Object));
    EXPECT_TRUE(MonitorIsLocked(m_Object));
    EXPECT_TRUE(MonitorIsOwnedByCurrentThread(m_Object));
    MonitorExit(m_Object);
    EXPECT_TRUE(MonitorIsLocked(m_Object));
    MonitorExit(m_Object);
    EXPECT_EQ(m_Object->monitor, nullptr);
    EXPECT_FALSE(MonitorIsLocked(m_Object));

    MonitorEnter(m_Object);
    MonitorEnter(m_Object);
    EXPECT_TRUE(MonitorWait(m_Object, 0));
    ASSERT_FALSE(HoldsThinWord(m_Object));
    MonitorRecord* record = m_Object->monitor;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->recursion, 2);
    EXPECT_EQ(record->owner.load(), os::OsThread::CurrentThreadId());
    MonitorExit(m_Object);
    EXPECT_EQ(m_Object->monitor, record);
    EXPECT_TRUE(MonitorIsLocked(m_Object));
    MonitorExit(m_Object);
    EXPECT_EQ(m_Object->monitor, nullptr);
    EXPECT_FALSE(MonitorIsLocked(m_Object));

    // The record went back to the pool and serves the next inflation.
    MonitorEnter(m_Object);
    EXPECT_TRUE(MonitorWait(m_Object, 0));
    EXPECT_EQ(m_Object->monitor, record);
    EXPECT_EQ(record->recursion, 1);
    MonitorExit(m_Object);
    EXPECT_EQ(m_Object->monitor, nullptr);
}

// Nesting deeper than the word counts moves the depth onto a record; every level still needs its exit.
TEST_F(MonitorTest, NestingBeyondTheThinWordsDepthKeepsCounting)
{
    constexpr int kDepth = 40000;
    for (int i = 0; i < kDepth; ++i)
        MonitorEnter(m_Object);
    ASSERT_FALSE(HoldsThinWord(m_Object));
    EXPECT_EQ(m_Object->monitor->recursion, kDepth);
    for (int i = 0; i < kDepth - 1; ++i)
        MonitorExit(m_Object);
    EXPECT_TRUE(MonitorIsOwnedByCurrentThread(m_Object));
    MonitorExit(m_Object);
    EXPECT_EQ(m_Object->monitor, nullptr);
    EXPECT_EQ(ExceptionMessageOf(RaisedBy([&] { MonitorExit(m_Object); })), "Object is not locked.");
}

TEST_F(MonitorTest, OnlyTheOwnerExitsWaitsOrPulses)
{
    struct Case
    {
        const char* operation;
        std::function<void(CorvanObject*)> call;
    };
    const Case cases[] = {
        {"Exit", [](CorvanObject* o) { MonitorExit(o); }},
        {"Wait", [](CorvanObject* o) { MonitorWait(o, 10); }},
        {"Pulse", [](CorvanObject* o) { MonitorPulse(o); }},
        {"PulseAll", [](CorvanObject* o) { MonitorPulseAll(o); }},
    };
    for (const Case& c : cases)
    {
        CorvanObject* unlocked = RaisedBy([&] { c.call(m_Object); });
        EXPECT_EQ(ClassNameOf(unlocked), "System.Threading.SynchronizationLockException") << c.operation;
        EXPECT_EQ(ExceptionMessageOf(unlocked), "Object is not locked.") << c.operation;

        MonitorEnter(m_Object);
        CorvanObject* foreign = nullptr;
        OnOtherThread([&] { foreign = RaisedBy([&] { c.call(m_Object); }); });
        EXPECT_EQ(ClassNameOf(foreign), "System.Threading.SynchronizationLockException") << c.operation;
        EXPECT_EQ(ExceptionMessageOf(foreign), "Object has not been locked by this thread.") << c.operation;
        EXPECT_TRUE(MonitorIsOwnedByCurrentThread(m_Object)) << "a refused call changes nothing";
        MonitorExit(m_Object);
    }
    EXPECT_EQ(ClassNameOf(RaisedBy([] { MonitorEnter(nullptr); })), "System.ArgumentNullException");
}

TEST_F(MonitorTest, TryEnterOnAnObjectOwnedElsewhereTimesOutWithoutATrace)
{
    MonitorEnter(m_Object);
    const uintptr_t thinWord = reinterpret_cast<uintptr_t>(m_Object->monitor);
    for (int32_t timeout : {0, 60})
    {
        bool entered = true;
        steady_clock::duration waited{};
        OnOtherThread([&] {
            const steady_clock::time_point start = steady_clock::now();
            entered = MonitorTryEnter(m_Object, timeout);
            waited = steady_clock::now() - start;
            EXPECT_EQ(GetThreadState(GetCurrentManagedThread()) & kThreadStateWaitSleepJoin, 0);
        });
        EXPECT_FALSE(entered) << timeout;
        EXPECT_GE(waited, milliseconds(timeout)) << timeout;
        EXPECT_LT(waited, milliseconds(timeout + 1000)) << timeout;
        if (timeout == 0)
        {
            // Refused at once: the word is as the owner left it.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(m_Object->monitor), thinWord);
            continue;
        }
        // The waiter inflated the word to sleep on a record; it leaves the record to the owner, uncounted.
        ASSERT_FALSE(HoldsThinWord(m_Object));
        MonitorRecord* record = m_Object->monitor;
        EXPECT_EQ(record->entry_waiters.load(), 0);
        EXPECT_EQ(record->owner.load(), os::OsThread::CurrentThreadId());
        EXPECT_TRUE(MonitorIsOwnedByCurrentThread(m_Object));
    }
    MonitorExit(m_Object);
    EXPECT_EQ(m_Object->monitor, nullptr);
}

TEST_F(MonitorTest, ContendedThreadsEnterOneAtATime)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    int64_t counter = 0;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&] {
            ManagedThreadObject* thread = AttachThread(nullptr);
            for (int round = 0; round < kRounds; ++round)
            {
                MonitorEnter(m_Object);
                if (inside.fetch_add(1) != 0)
                    overlapped.store(true);
                ++counter;
                inside.fetch_sub(1);
                MonitorExit(m_Object);
            }
            DetachThread(thread);
        });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_FALSE(overlapped.load());
    EXPECT_EQ(counter, int64_t{kThreads} * kRounds);
    EXPECT_EQ(m_Object->monitor, nullptr) << "the last exit detaches";
}

TEST_F(MonitorTest, WaitReleasesTheLockUntilAPulseAndRestoresTheRecursion)
{
    Gate waiting;
    std::atomic<bool> woke{false};
    bool signalled = false;
    int32_t recursionAfter = 0;
    std::thread waiter([&] {
        ManagedThreadObject* thread = AttachThread(nullptr);
        MonitorEnter(m_Object);
        MonitorEnter(m_Object);
        waiting.Open();
        signalled = MonitorWait(m_Object, -1);
        woke.store(true);
        recursionAfter = m_Object->monitor->recursion;
        MonitorExit(m_Object);
        MonitorExit(m_Object);
        DetachThread(thread);
    });
    waiting.Pass();
    // Entering proves the waiter let go of both levels.
    MonitorEnter(m_Object);
    MonitorPulse(m_Object);
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_FALSE(woke.load()) << "the waiter cannot return before the pulser leaves";
    MonitorExit(m_Object);
    waiter.join();
    EXPECT_TRUE(signalled);
    EXPECT_EQ(recursionAfter, 2);
    EXPECT_EQ(m_Object->monitor, nullptr);
}

TEST_F(MonitorTest, WaitTimeOutsAnswerFalseAndAZeroTimeOutTrue)
{
    MonitorEnter(m_Object);
    MonitorEnter(m_Object);
    const steady_clock::time_point start = steady_clock::now();
    EXPECT_FALSE(MonitorWait(m_Object, 40));
    EXPECT_GE(steady_clock::now() - start, milliseconds(40));
    EXPECT_EQ(m_Object->monitor->recursion, 2);
    EXPECT_EQ(m_Object->monitor->wait_list.load(), nullptr) << "a timed-out waiter leaves the list";

    EXPECT_TRUE(MonitorWait(m_Object, 0));
    EXPECT_EQ(m_Object->monitor->recursion, 2);
    MonitorExit(m_Object);
    MonitorExit(m_Object);
    EXPECT_EQ(m_Object->monitor, nullptr);
}

TEST_F(MonitorTest, OnePulseWakesTheLaterOfTwoWaitersAndPulseAllTheRest)
{
    std::atomic<int> listed{0};
    std::atomic<int> wokenFirst{-1};
    std::vector<std::thread> waiters;
    for (int w = 0; w < 2; ++w)
    {
        waiters.emplace_back([&, w] {
            ManagedThreadObject* thread = AttachThread(nullptr);
            MonitorEnter(m_Object);
            listed.fetch_add(1);
            MonitorWait(m_Object, -1);
            int expected = -1;
            wokenFirst.compare_exchange_strong(expected, w);
            MonitorExit(m_Object);
            DetachThread(thread);
        });
        // The second waiter lists itself only after the first.
        while (listed.load() != w + 1)
            std::this_thread::yield();
        MonitorEnter(m_Object);
        MonitorExit(m_Object);
    }
    MonitorEnter(m_Object);
    MonitorPulse(m_Object);
    MonitorExit(m_Object);
    while (wokenFirst.load() == -1)
        std::this_thread::yield();
    EXPECT_EQ(wokenFirst.load(), 1);
    MonitorEnter(m_Object);
    MonitorPulseAll(m_Object);
    MonitorExit(m_Object);
    for (std::thread& waiter : waiters)
        waiter.join();
}

TEST_F(MonitorTest, InterruptedWaitRaisesOnceTheLockIsHeldAgain)
{
    Gate waiting;
    ManagedThreadObject* target = nullptr;
    CorvanObject* raised = nullptr;
    bool ownedWhenRaised = false;
    std::thread waiter([&] {
        target = AttachThread(nullptr);
        MonitorEnter(m_Object);
        waiting.Open();
        raised = RaisedBy([&] { MonitorWait(m_Object, -1); });
        ownedWhenRaised = MonitorIsOwnedByCurrentThread(m_Object);
        MonitorExit(m_Object);
        DetachThread(target);
    });
    waiting.Pass();
    // The waiter is listed once it has let go of the lock; wait for that before interrupting.
    MonitorEnter(m_Object);
    MonitorExit(m_Object);
    while ((GetThreadState(target) & kThreadStateWaitSleepJoin) == 0)
        std::this_thread::yield();
    InterruptThread(target);
    waiter.join();
    EXPECT_EQ(ClassNameOf(raised), "System.Threading.ThreadInterruptedException");
    EXPECT_TRUE(ownedWhenRaised);
    EXPECT_EQ(target->interruption_requested, 0);
    EXPECT_EQ(m_Object->monitor, nullptr);
}
} // namespace
} // namespace corvan::vm
