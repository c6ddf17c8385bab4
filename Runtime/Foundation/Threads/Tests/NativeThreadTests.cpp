#include "Runtime/Foundation/Threads/NativeThread.h"
#include "Runtime/Foundation/Threads/PlatformSemaphore.h"
#include "Runtime/Foundation/Threads/ThreadName.h"
#include "Runtime/Foundation/Threads/ThreadPriority.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include <gtest/gtest.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace
{
void* ReturnUserData(void* userData)
{
    return userData;
}

void* SpinUntilQuit(void* userData)
{
    NativeThread* self = static_cast<NativeThread*>(userData);
    while (!self->IsQuitSignaled())
        CpuYieldHint();
    return nullptr;
}

void* LowerOwnPriority(void* userData)
{
    static_cast<NativeThread*>(userData)->ChangePriority(kBelowNormalPriority);
    return userData;
}

// A thread that changes its priority as it starts, as the GI workers do, while its creator may change it too, as the
// job queues do right after the start: the priority bookkeeping of either side raced the other (ThreadSanitizer
// reported the start priority and the priority). Run under the TSan build, rounds give them chances to meet.
TEST(NativeThread, AThreadChangesItsOwnPriorityAsItStartsWithoutRacingItsCreator)
{
    for (int round = 0; round < 20; ++round)
    {
        NativeThread thread;
        if (round % 3 == 0)
            thread.ChangePriority(kHighPriority);
        ASSERT_TRUE(thread.Start(&LowerOwnPriority, &thread));
        if (round % 2 == 1)
            thread.ChangePriority(kLowPriority);
        thread.WaitForExit();
        EXPECT_EQ(thread.GetExitResult(), &thread);
    }
}

TEST(NativeThread, RunsTheEntryAndReturnsItsResultAndCanStartAgainAfterJoin)
{
    NativeThread thread;
    int token = 0;
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(thread.Start(&ReturnUserData, &token));
        thread.WaitForExit();
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_EQ(thread.GetExitResult(), &token);
    }
}

TEST(NativeThread, WaitForExitWithQuitFlagStopsAPollingLoop)
{
    NativeThread thread;
    ASSERT_TRUE(thread.Start(&SpinUntilQuit, &thread));
    EXPECT_TRUE(thread.IsRunning());
    thread.WaitForExit(kThreadWaitRequestQuit);
    EXPECT_FALSE(thread.IsRunning());
    // A new start clears the flag again.
    ASSERT_TRUE(thread.Start(&SpinUntilQuit, &thread));
    EXPECT_FALSE(thread.IsQuitSignaled());
    thread.RequestQuit();
    thread.WaitForExit();
}

TEST(NativeThread, WaitingOnANeverStartedThreadDoesNothing)
{
    LogCapture log;
    NativeThread thread;
    thread.WaitForExit(kThreadWaitRequestQuit);
    EXPECT_TRUE(log.Take().empty());
}

struct SelfJoin
{
    NativeThread thread;
    Semaphore done;
};

void* JoinItself(void* userData)
{
    SelfJoin* test = static_cast<SelfJoin*>(userData);
    test->thread.WaitForExit();
    test->done.Signal();
    return nullptr;
}

TEST(NativeThread, JoiningItselfReportsTheSelfJoinAndThenTheJoinError)
{
    LogCapture log;
    // Static: the thread still touches its object after signalling, and it is detached, not joined.
    static SelfJoin test;
    test.thread.SetName("SelfJoiner");
    ASSERT_TRUE(test.thread.Start(&JoinItself, &test));
    test.done.WaitForSignal();

    const std::vector<CapturedLogEntry> entries = log.Take();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "***Thread 'SelfJoiner' tried to join itself!***");
    EXPECT_EQ(entries[0].line, 80);
    EXPECT_EQ(entries[0].file, "");
    EXPECT_EQ(entries[1].message, "Error joining threads: " + std::to_string(EDEADLK));
    EXPECT_EQ(entries[1].line, 87);
    // The handle is gone: the owner's own join does nothing more.
    test.thread.WaitForExit();
    EXPECT_TRUE(log.Take().empty());
}

struct NameProbe
{
    char osName[64];
    const char* engineName;
};

void* ReadNames(void* userData)
{
    NameProbe* probe = static_cast<NameProbe*>(userData);
    pthread_getname_np(pthread_self(), probe->osName, sizeof(probe->osName));
    probe->engineName = GetCurrentThreadName();
    return nullptr;
}

TEST(NativeThread, TheSystemSeesACutNameWhileTheEngineKeepsTheFullOne)
{
    const char* names[] = {"Worker Thread", "BackgroundWorker", "Exactly15Bytes!"};
    const char* expectedOs[] = {"Worker Thread", "BackgroundWorke", "Exactly15Bytes!"};
    for (int i = 0; i < 3; ++i)
    {
        NativeThread thread;
        thread.SetName(names[i]);
        NameProbe probe = {};
        ASSERT_TRUE(thread.Start(&ReadNames, &probe));
        thread.WaitForExit();
        EXPECT_STREQ(probe.osName, expectedOs[i]);
        EXPECT_EQ(probe.engineName, names[i]);
        EXPECT_STREQ(thread.GetName(), names[i]);
    }
}

TEST(ThreadName, CutNeverSplitsAUtf8Character)
{
    char out[kPlatformThreadNameMaxLength + 1];
    // 14 ASCII bytes and then a two-byte character: keeping 15 bytes would split it.
    EXPECT_EQ(CutThreadNameForPlatform("ABCDEFGHIJKLMN\xC3\xA9Z", out), 14u);
    EXPECT_STREQ(out, "ABCDEFGHIJKLMN");
    EXPECT_EQ(CutThreadNameForPlatform(nullptr, out), 0u);
    EXPECT_STREQ(out, "");
}

TEST(ThreadPriority, MapsEnginePrioritiesOntoThePolicyRange)
{
    struct Case
    {
        int priority;
        int expected;
    };
    // Bounds 15..47, started at 31.
    const Case cases[] = {{kBelowNormalPriority, 23}, {kHighPriority, 47}, {kNormalPriority, 31}, {kLowPriority, 15}, {3, 15}, {-7, 15}};
    for (const Case& c : cases)
        EXPECT_EQ(ComputeSchedulingPriority(c.priority, 15, 47, 31), c.expected) << c.priority;
}
}
