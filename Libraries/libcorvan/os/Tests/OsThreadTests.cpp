/*
 * Exercises OsThread and its helpers on real threads: running and joining, exit callbacks and
 * hooks, adoption of foreign threads, names, thread-local slots and the lock-free stack. Thread
 * bodies put what they see into records or captured locals, and the tests check most of it after a
 * join, which makes the plain variables readable. Events hold a thread at a known point where a
 * test must act while it runs. The last test empties the registry that all OsThread objects share,
 * so no other OsThread may be in use at that time.
 */
#include "Libraries/libcorvan/os/OsEvent.h"
#include "Libraries/libcorvan/os/OsLockFreeStack.h"
#include "Libraries/libcorvan/os/OsThread.h"
#include "Libraries/libcorvan/os/OsThreadLocalValue.h"
#include "Libraries/libcorvan/os/Tests/OsTestThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace corvan::os;
using corvan::os::testing::TestThread;

namespace
{
struct RunRecord
{
    OsEvent release{true, false};
    std::atomic<uint64_t> idInside{0};
    std::atomic<OsThread*> currentInside{nullptr};
    std::atomic<int> stateInside{-1};
    // Must be set before Run, because the body reads it without waiting.
    OsThread* thread = nullptr;
};

// Notes how the thread looks from inside, then stays alive until `release` is set, which gives the
// test time to act on a running thread.
void* WaitForRelease(void* data)
{
    RunRecord* record = static_cast<RunRecord*>(data);
    record->idInside = OsThread::CurrentThreadId();
    record->currentInside = OsThread::GetCurrentIfKnown();
    record->stateInside = static_cast<int>(record->thread->GetState());
    record->release.Wait(false);
    return nullptr;
}

struct ExitProbe
{
    OsThread* thread = nullptr;
    OsEvent done{true, false};
    std::atomic<int> calls{0};
    std::atomic<bool> joinEventWasSet{false};
};

void RecordExit(void* data)
{
    ExitProbe* probe = static_cast<ExitProbe*>(data);
    // The test keeps the object alive until done is set, so its join event can be inspected here.
    probe->joinEventWasSet = probe->thread->joinEvent->Wait(0, false) == kOsWaitSuccess;
    // Both results are stored before `done` is set, since the test reads them as soon as its wait
    // on `done` ends.
    probe->calls++;
    probe->done.Set();
}

// Reads the name from the system, not from the OsThread, so it shows what SetName really did.
std::string SystemName(pthread_t thread)
{
    char name[64] = {};
    pthread_getname_np(thread, name, sizeof(name));
    return name;
}
} // namespace

TEST(OsThreadTest, RunsJoinsAndReportsItsState)
{
    OsThread::GetCurrent();
    RunRecord record;
    std::unique_ptr<OsThread> thread(new OsThread());
    record.thread = thread.get();
    EXPECT_EQ(thread->GetState(), OsThreadState::Created);
    ASSERT_EQ(thread->Run(&WaitForRelease, &record), 0);

    // A join that runs out of time returns 1 and leaves the thread joinable, as the joins below
    // rely on.
    EXPECT_EQ(thread->Join(10), 1) << "still running";
    record.release.Set();
    EXPECT_EQ(thread->Join(), 0);
    EXPECT_EQ(thread->Join(10), 0) << "finished threads join at once";
    EXPECT_EQ(thread->GetState(), OsThreadState::Finished);
    EXPECT_EQ(record.stateInside.load(), static_cast<int>(OsThreadState::Running));
    EXPECT_EQ(record.currentInside.load(), thread.get());
    EXPECT_EQ(record.idInside.load(), thread->GetId());
}

TEST(OsThreadTest, ExitCallbackRunsAfterTheJoinEventIsSet)
{
    RunRecord record;
    ExitProbe probe;
    std::unique_ptr<OsThread> thread(new OsThread());
    record.thread = probe.thread = thread.get();
    ASSERT_EQ(thread->Run(&WaitForRelease, &record), 0);
    // Stored after start, as the thread pool does.
    thread->exitCallback = &RecordExit;
    thread->exitCallbackData = &probe;
    // Until now the thread was held inside its body, so it could not reach its exit before both
    // callback fields were stored.
    record.release.Set();
    EXPECT_EQ(thread->Join(), 0);
    // Join returns once the join event is set, and the callback runs only after that. Without this
    // wait, the probe and the thread object could be destroyed while the callback still uses them.
    EXPECT_EQ(probe.done.Wait(5000, false), kOsWaitSuccess);
    EXPECT_EQ(probe.calls.load(), 1);
    EXPECT_TRUE(probe.joinEventWasSet.load());
}

TEST(OsThreadTest, CreationFailureReportsGeneralFailure)
{
    std::unique_ptr<OsThread> thread(new OsThread());
    thread->SetStackSize(uint64_t(1) << 60); // no system can map this stack
    EXPECT_EQ(thread->Run([](void*) -> void* { return nullptr; }, nullptr), 31);
}

TEST(OsThreadTest, AdoptsUnknownThreadsOnce)
{
    OsThread* adopted = nullptr;
    OsThread* again = nullptr;
    // Starts as a pointer that is not null, so the null found later must have come from the call.
    OsThread* before = reinterpret_cast<OsThread*>(1);
    std::thread foreign([&] {
        before = OsThread::GetCurrentIfKnown();
        adopted = OsThread::GetCurrent();
        again = OsThread::GetCurrent();
        EXPECT_EQ(adopted->GetId(), OsThread::CurrentThreadId());
        EXPECT_EQ(adopted->GetState(), OsThreadState::Running);
        EXPECT_EQ(adopted->GetApartment(), kApartmentUnknown);
        // Deleted on the thread it stands for, which must also clear that thread's current object.
        // After this the test compares only the pointer values.
        delete adopted;
        EXPECT_EQ(OsThread::GetCurrentIfKnown(), nullptr) << "a deleted object is no longer current";
    });
    foreign.join();
    EXPECT_EQ(before, nullptr);
    EXPECT_NE(adopted, nullptr);
    EXPECT_EQ(adopted, again);
}

TEST(OsThreadTest, NamesAreCutTo15BytesOnACharacterBoundary)
{
    struct Case
    {
        const char* name;
        const char* systemName;
    };
    // Linux keeps 16 bytes for a thread name, terminator included. In the last case 14 bytes and a
    // two-byte character make 16, and cutting at 15 would leave half a character, so the name ends
    // at 14.
    const Case cases[] = {
        {"Worker", "Worker"},
        {"Worker Pool Thread #12", "Worker Pool Thr"},
        {"exactly15bytes!", "exactly15bytes!"},
        {"fourteen-bytes\xC3\xA4", "fourteen-bytes"}, // "ä" would be split at byte 15
    };
    for (const Case& c : cases)
    {
        std::string seen;
        {
            // The inner block ends with the join, so `seen` is complete before it is compared.
            TestThread thread([&] {
                OsThread::GetCurrentIfKnown()->SetName(c.name);
                seen = SystemName(pthread_self());
            });
        }
        EXPECT_EQ(seen, c.systemName) << c.name;
    }
}

TEST(OsThreadTest, SetNameFromAnotherThreadDoesNothing)
{
    OsEvent named(true, false);
    OsEvent done(true, false);
    std::string seen;
    TestThread thread([&] {
        OsThread::GetCurrentIfKnown()->SetName("own name");
        named.Set();
        // Keeps the thread alive through the attempt to rename it, so that it can read its own
        // name afterwards.
        done.Wait(false);
        seen = SystemName(pthread_self());
    });
    // Without this wait the thread might set its own name after the rename and hide its effect.
    named.Wait(false);
    OsThread::GetCurrent();
    thread.Thread().SetName("renamed");
    done.Set();
    EXPECT_EQ(thread.Join(5000), 0);
    EXPECT_EQ(seen, "own name");
}

TEST(OsThreadTest, ThreadLocalValuesArePerThread)
{
    OsTlsSlot slot;
    ASSERT_TRUE(slot.IsValid());
    int mine = 1;
    int theirs = 2;
    EXPECT_EQ(slot.Set(&mine), 0);
    // Starts as this thread's value, so the null checked below shows that a new thread finds the
    // slot empty.
    void* seenThere = &mine;
    void* afterSet = nullptr;
    {
        TestThread thread([&] {
            slot.Get(&seenThere);
            slot.Set(&theirs);
            slot.Get(&afterSet);
        });
    }
    void* here = nullptr;
    EXPECT_EQ(slot.Get(&here), 0);
    EXPECT_EQ(here, &mine);
    EXPECT_EQ(seenThere, nullptr);
    EXPECT_EQ(afterSet, &theirs);
}

TEST(OsThreadTest, ThreadLocalSlotsReturnTheirKeys)
{
    // More slots than the system has keys, made and destroyed one after another.
    for (int i = 0; i < 2000; ++i)
    {
        OsTlsSlot slot;
        // Linux allows 1024 keys in a process, so slots that kept theirs would fail here long
        // before the last round.
        ASSERT_TRUE(slot.IsValid()) << "slot " << i;
    }
}

namespace
{
// Globals, because the hook is a plain function that receives nothing but the thread's value.
std::atomic<void*> s_HookValue{nullptr};
std::atomic<int> s_HookCalls{0};
void RecordHook(void* value)
{
    s_HookValue = value;
    s_HookCalls++;
}
} // namespace

TEST(OsThreadTest, ExitHookRunsWithTheThreadsValueUnlessCleared)
{
    s_HookCalls = 0;
    s_HookValue = nullptr;
    OsThread::SetExitHook(&RecordHook);
    int marker = 0;
    std::thread withValue([&] { OsThread::SetExitHookValue(&marker); });
    // The hook has run by the time join returns, so its effects can be checked directly.
    withValue.join();
    EXPECT_EQ(s_HookCalls.load(), 1);
    EXPECT_EQ(s_HookValue.load(), &marker);

    std::thread cleared([&] {
        OsThread::SetExitHookValue(&marker);
        OsThread::ClearExitHookValue();
    });
    cleared.join();
    EXPECT_EQ(s_HookCalls.load(), 1);
    // The hook applies to the whole process, so it is taken out again before other tests end their
    // threads.
    OsThread::SetExitHook(nullptr);
}

TEST(OsThreadTest, LockFreeStackHandsOutEveryNodeOnce)
{
    constexpr int kThreads = 4;
    constexpr int kNodesPerThread = 5000;
    alignas(16) OsLockFreeStack stack;
    stack.Init();
    EXPECT_EQ(stack.Pop(), nullptr);

    // Sized once and never grown: the stack links these very nodes, and moving them would break
    // it.
    std::vector<OsLockFreeStackNode> nodes(kThreads * kNodesPerThread);
    // One list for each thread, so the threads share nothing but the stack itself.
    std::vector<std::vector<OsLockFreeStackNode*>> popped(kThreads);
    {
        std::vector<std::unique_ptr<TestThread>> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            threads.emplace_back(new TestThread([&, t] {
                // Push and pop interleaved, so nodes are reused at the top while others race.
                for (int i = 0; i < kNodesPerThread; ++i)
                {
                    stack.Push(&nodes[t * kNodesPerThread + i]);
                    // One pop follows every second push, so about half of the 20000 nodes are
                    // still on the stack when the threads end.
                    if (i % 2 == 1)
                        if (OsLockFreeStackNode* node = stack.Pop())
                            popped[t].push_back(node);
                }
            }));
        }
    }
    std::set<OsLockFreeStackNode*> seen;
    size_t total = 0;
    for (const auto& list : popped)
    {
        total += list.size();
        seen.insert(list.begin(), list.end());
    }
    while (OsLockFreeStackNode* node = stack.Pop())
    {
        ++total;
        seen.insert(node);
    }
    // The total alone is not enough: one node lost and another handed out twice would still add up
    // to 20000, but the set would then be one short.
    EXPECT_EQ(total, nodes.size());
    EXPECT_EQ(seen.size(), nodes.size());
}

TEST(OsThreadTest, ShutdownDeletesEveryRegisteredThread)
{
    // Nobody keeps these pointers. The registry knows each OsThread from its construction, and
    // Shutdown deletes them along with this thread's own object.
    new OsThread();
    new OsThread();
    OsThread::GetCurrent();
    OsThread::Shutdown();
    EXPECT_EQ(OsThread::GetCurrentIfKnown(), nullptr);
    // The registry works again afterwards.
    std::unique_ptr<OsThread> fresh(new OsThread());
    EXPECT_EQ(fresh->GetState(), OsThreadState::Created);
}
