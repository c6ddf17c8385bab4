// Attaching and detaching managed threads, thread-static data, names, abort requests and ending threads at shutdown.
#include "Libraries/libcorvan/vm/Tests/ThreadTestRuntime.h"

#include "Libraries/libcorvan/os/OsEvent.h"
#include "Libraries/libcorvan/vm/ClassThreadStatics.h"

#include <gc/gc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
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

// Native threads are taken through attaching, use and detaching, and each test checks what the
// runtime records about them on the way. The fixture starts the thread services before a test and
// shuts them down after it, so ids and the list of attached threads begin anew. Gates and atomic
// counters put the steps of different threads in order. Workers capture locals of the test by
// reference, so they must be joined before the test returns.
class ThreadTest : public testing::ThreadRuntimeTest
{
};

// Compares addresses only and does not read through the pointer, so it can also be asked about a
// thread that has just detached.
bool IsListed(ManagedThreadObject* thread)
{
    for (uint32_t i = 0; i < AttachedThreadCount(); ++i)
        if (AttachedThreadAt(i) == thread)
            return true;
    return false;
}

TEST_F(ThreadTest, CoreLibraryLaysOutTheThreadFieldsTheRuntimeReads)
{
    struct Case
    {
        const char* field;
        size_t offset;
    };
    // Pairs each managed field name with the native member that must lie at the same offset. If
    // the two drift apart, native code would read or write the wrong field of a managed thread.
    const Case cases[] = {
        {"m_nativeThread", offsetof(ManagedThreadObject, native_thread)},
        {"m_threadPoolThread", offsetof(ManagedThreadObject, threadpool_thread)},
        {"m_name", offsetof(ManagedThreadObject, name)},
        {"m_nameLength", offsetof(ManagedThreadObject, name_length)},
        {"m_state", offsetof(ManagedThreadObject, state)},
        {"m_abortException", offsetof(ManagedThreadObject, abort_exception)},
        {"m_threadId", offsetof(ManagedThreadObject, thread_id)},
        {"m_staticData", offsetof(ManagedThreadObject, static_data)},
        {"m_currentContext", offsetof(ManagedThreadObject, current_context)},
        {"m_interruptionRequested", offsetof(ManagedThreadObject, interruption_requested)},
        {"m_synchronisationLock", offsetof(ManagedThreadObject, synch_lock)},
        {"m_nativeBlock", offsetof(ManagedThreadObject, native_block)},
        {"m_apartmentState", offsetof(ManagedThreadObject, apartment_state)},
        {"m_managedThreadId", offsetof(ManagedThreadObject, managed_id)},
    };
    const int32_t type = m_Fixture.TypeIndexNamed("System.Threading.Thread");
    // A negative index means the type was not found, so the test must stop before using it as a
    // subscript.
    ASSERT_GE(type, 0);
    const metagen::ResolvedType& thread = m_Fixture.program.types[type];
    for (const Case& c : cases)
    {
        // Starts as the largest 64-bit value, which no field offset equals, so a renamed or
        // removed field fails the comparison instead of passing as offset 0.
        uint64_t offset = ~uint64_t{0};
        for (const metagen::ResolvedField& field : thread.fields)
            if (field.name == c.field)
                offset = field.blockOffset;
        EXPECT_EQ(offset, c.offset) << c.field;
    }
    ASSERT_NE(Core().thread_class, nullptr);
    EnsureClassInitialized(Core().thread_class);
    // Also catches a managed field added at the end, which would leave all the offsets above
    // unchanged.
    EXPECT_EQ(Core().thread_class->instance_size, sizeof(ManagedThreadObject));
}

TEST_F(ThreadTest, FirstThreadGetsIdOneAndEachLaterOneTheNext)
{
    ManagedThreadObject* main = AttachThread(nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->managed_id, 1);
    EXPECT_EQ(AttachThread(nullptr), main) << "attaching again gives the same object";
    EXPECT_EQ(AttachedThreadCount(), 1u);

    // The workers run one after the other, and the first has detached before the second attaches.
    // The second still gets 3, so the id of a detached thread is not handed out again.
    for (int32_t expected : {2, 3})
    {
        int32_t id = 0;
        std::thread worker([&] {
            ManagedThreadObject* thread = AttachThread(nullptr);
            id = thread->managed_id;
            DetachThread(thread);
        });
        worker.join();
        EXPECT_EQ(id, expected);
    }
}

TEST_F(ThreadTest, NativeThreadAttachesAndDetaches)
{
    // Any object would do; only its identity is compared after the attach.
    CorvanObject* context = AllocateManagedObject(Core().object_class);
    std::thread worker([context] {
        // Checked before attaching, to show that it is AttachThread that registers the thread with
        // the collector.
        EXPECT_FALSE(GC_thread_is_registered());
        ManagedThreadObject* thread = AttachThread(context);
        // A failed ASSERT in this lambda leaves only the lambda, so the test still reaches join.
        ASSERT_NE(thread, nullptr);
        EXPECT_TRUE(GC_thread_is_registered());
        EXPECT_EQ(GetCurrentManagedThread(), thread);
        EXPECT_TRUE(IsListed(thread));
        EXPECT_EQ(thread->thread_id, static_cast<uint64_t>(pthread_self()));
        EXPECT_EQ(thread->current_context, context);
        EXPECT_EQ(thread->apartment_state, kThreadApartmentState);
        EXPECT_NE(thread->synch_lock, nullptr);
        EXPECT_NE(AllocateManagedObject(Core().object_class), nullptr) << "an attached thread allocates";

        // Detaching has to undo each part: the collector registration, the current-thread pointer
        // and the list entry.
        DetachThread(thread);
        EXPECT_FALSE(GC_thread_is_registered());
        EXPECT_EQ(GetCurrentManagedThread(), nullptr);
        EXPECT_FALSE(IsListed(thread));
    });
    worker.join();
    EXPECT_EQ(AttachedThreadCount(), 0u);
}

TEST_F(ThreadTest, ThreadThatEndsAttachedIsDetachedByTheExitCallback)
{
    // Returns without calling DetachThread. The callback runs as part of the thread's end, so
    // after join the list must already be empty.
    std::thread worker([] { ASSERT_NE(AttachThread(nullptr), nullptr); });
    worker.join();
    EXPECT_EQ(AttachedThreadCount(), 0u);
}

TEST_F(ThreadTest, ThreadStaticBlocksArePerThreadAndReachLaterThreads)
{
    ASSERT_NE(AttachThread(nullptr), nullptr);
    constexpr int kWorkers = 3;
    std::atomic<int> attached{0};
    // The first gate holds the workers until the index exists. The second keeps them all attached
    // until every one has its block, so the blocks exist at the same time and differing addresses
    // really mean separate storage.
    Gate allocated;
    Gate checked;
    std::atomic<int32_t> index{-1};
    std::vector<void*> blocks(kWorkers, nullptr);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            ManagedThreadObject* thread = AttachThread(nullptr);
            attached.fetch_add(1);
            allocated.Pass();
            // Made by AllocThreadStaticData while this thread was attached, not on first use.
            EXPECT_NE(thread->static_data[index.load()], nullptr);
            auto* block = static_cast<int64_t*>(GetThreadStaticData(index.load()));
            // The block is 16 bytes, so these two 64-bit reads cover all of it and show that it
            // starts zeroed.
            EXPECT_EQ(block[0], 0);
            EXPECT_EQ(block[1], 0);
            // Workers 0, 1 and 2 write 100, 101 and 102. Each reads its value again after all have
            // written, so a shared block would show another worker's number.
            block[0] = 100 + w;
            blocks[w] = block;
            checked.Pass();
            EXPECT_EQ(static_cast<int64_t*>(GetThreadStaticData(index.load()))[0], 100 + w);
            DetachThread(thread);
        });
    // All workers must be attached before the allocation. One that came later would get its block
    // while attaching, and the path that reaches running threads would go untested for it.
    while (attached.load() != kWorkers)
        std::this_thread::yield();
    index.store(AllocThreadStaticData(16));
    ASSERT_GE(index.load(), 0);
    allocated.Open();
    while (std::count(blocks.begin(), blocks.end(), nullptr) != 0)
        std::this_thread::yield();
    checked.Open();
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_NE(blocks[0], blocks[1]);
    EXPECT_NE(blocks[1], blocks[2]);
    EXPECT_NE(blocks[0], blocks[2]);

    // A thread that attaches afterwards gets the block at attach; one reserved by class set-up is made on first use.
    const int32_t reserved = ReserveThreadStaticBlock(8);
    ASSERT_GE(reserved, 0);
    std::thread later([&] {
        ManagedThreadObject* thread = AttachThread(nullptr);
        EXPECT_NE(thread->static_data[index.load()], nullptr);
        EXPECT_NE(GetThreadStaticData(reserved), nullptr);
        EXPECT_NE(GetThreadStaticData(reserved), GetThreadStaticData(index.load()));
        DetachThread(thread);
    });
    later.join();
}

TEST_F(ThreadTest, ThreadStaticDataRefusesUnattachedThreadsAndUnreservedIndexes)
{
    const int32_t index = AllocThreadStaticData(4);
    ASSERT_GE(index, 0);
    CorvanObject* unattached = nullptr;
    // The helper thread is registered with the collector but not attached as a managed thread, so
    // the missing attach is what makes the lookup raise.
    testing::RunOnRegisteredThread([&] { unattached = RaisedBy([&] { GetThreadStaticData(index); }); });
    EXPECT_EQ(ClassNameOf(unattached), "System.ExecutionEngineException");

    ASSERT_NE(AttachThread(nullptr), nullptr);
    // One index below the range, the first one not handed out yet, and the limit of the table
    // itself.
    for (int32_t bad : {-1, index + 1, static_cast<int32_t>(kMaxThreadStaticBlocks)})
        EXPECT_EQ(ClassNameOf(RaisedBy([&] { GetThreadStaticData(bad); })), "System.ExecutionEngineException") << bad;
}

TEST_F(ThreadTest, NameCanBeSetOnlyOnce)
{
    ManagedThreadObject* thread = AttachThread(nullptr);
    ASSERT_NE(thread, nullptr);
    SetThreadName(thread, NewStringFromUtf8("Worker"));
    CorvanObject* raised = RaisedBy([&] { SetThreadName(thread, NewStringFromUtf8("Other")); });
    EXPECT_EQ(ClassNameOf(raised), "System.InvalidOperationException");
    EXPECT_EQ(ExceptionMessageOf(raised), "Thread name can only be set once.");
    // The refused second call must leave the first name and its length untouched.
    EXPECT_EQ(std::u16string(thread->name, thread->name_length), u"Worker");
}

TEST_F(ThreadTest, AbortReachesAThreadInAnInterruptibleWaitAndASecondRequestAnswersFalse)
{
    Gate ready;
    Gate requested;
    ManagedThreadObject* target = nullptr;
    CorvanObject* raised = nullptr;
    // Nothing signals this event, so a wait on it can end only through the abort.
    os::OsEvent never(true, false);
    std::thread worker([&] {
        target = AttachThread(nullptr);
        ready.Open();
        // Both requests arrive before the thread waits, so the first is still pending when the second comes.
        requested.Pass();
        raised = RaisedBy([&] { never.Wait(-1, true); });
        // Withdraws the request before detaching. Without it the state bit checked at the end
        // would still be set.
        ResetThreadAbort(target);
        DetachThread(target);
    });
    ready.Pass();
    // The first request is accepted. The second finds it still pending, because the target is held
    // at the gate and has not yet reached its wait.
    EXPECT_TRUE(RequestThreadAbort(target));
    EXPECT_FALSE(RequestThreadAbort(target));
    requested.Open();
    worker.join();
    EXPECT_EQ(ClassNameOf(raised), "System.Threading.ThreadAbortException");
    // Resetting clears the request bit but keeps the exception on the thread object, which is read
    // here after its thread has ended.
    EXPECT_EQ(target->abort_exception, raised);
    EXPECT_EQ(target->state & kThreadStateAbortRequested, 0);
}

TEST_F(ThreadTest, ResettingAnAbortThatWasNotRequestedRaises)
{
    ManagedThreadObject* thread = AttachThread(nullptr);
    ASSERT_NE(thread, nullptr);
    // No request was made on this thread, so there is no pending abort to withdraw.
    CorvanObject* raised = RaisedBy([&] { ResetThreadAbort(thread); });
    EXPECT_EQ(ClassNameOf(raised), "System.Threading.ThreadStateException");
    EXPECT_EQ(ExceptionMessageOf(raised), "Unable to reset abort because no abort was requested.");
}

TEST_F(ThreadTest, ShutdownEndsBackgroundThreadsAndWaitsForForegroundOnes)
{
    // The test thread attaches too, and it is the one thread still counted after shutdown.
    ASSERT_NE(AttachThread(nullptr), nullptr);
    Gate ready;
    std::atomic<int> readyCount{0};
    std::atomic<bool> backgroundAborted{false};
    std::atomic<bool> foregroundFinished{false};
    os::OsEvent never(true, false);
    std::thread background([&] {
        ManagedThreadObject* thread = AttachThread(nullptr);
        // Set before the thread counts itself ready, so shutdown cannot start while it still looks
        // like a foreground thread.
        SetThreadStateBits(thread, kThreadStateBackground);
        readyCount.fetch_add(1);
        try
        {
            never.Wait(-1, true);
        }
        catch (const Thread::NativeThreadAbortException&)
        {
            backgroundAborted.store(true);
        }
        DetachThread(thread);
    });
    std::thread foreground([&] {
        ManagedThreadObject* thread = AttachThread(nullptr);
        readyCount.fetch_add(1);
        // Keeps the foreground thread busy when shutdown begins. If AbortAllThreads did not wait
        // for it, foregroundFinished would still be false below.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        foregroundFinished.store(true);
        DetachThread(thread);
    });
    while (readyCount.load() != 2)
        std::this_thread::yield();

    AbortAllThreads();
    // These checks come before the joins, since joining would itself wait for both threads and
    // hide a shutdown that returned too early.
    EXPECT_TRUE(backgroundAborted.load());
    EXPECT_TRUE(foregroundFinished.load()) << "shutdown returned before the foreground thread ended";
    EXPECT_EQ(AttachedThreadCount(), 1u) << "only the calling thread stays listed";
    background.join();
    foreground.join();

    bool refused = false;
    // After shutdown a new thread is turned away by an exception and must be left without a
    // current managed thread.
    std::thread late([&] {
        try
        {
            AttachThread(nullptr);
        }
        catch (const Thread::NativeThreadAbortException&)
        {
            refused = true;
        }
        EXPECT_EQ(GetCurrentManagedThread(), nullptr);
    });
    late.join();
    EXPECT_TRUE(refused);
}
} // namespace
} // namespace corvan::vm
