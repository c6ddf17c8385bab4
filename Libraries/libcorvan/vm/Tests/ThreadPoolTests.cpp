// The thread pools: their limits, their threads (names, flags, growth, the exception for work queued by a pool thread,
// idle threads ending) and their order of work, and shutdown ending them.
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/vm/Tests/ThreadPoolTestRuntime.h"

#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace corvan::vm
{
namespace
{
using testing::Eventually;
using testing::Gate;

// Jobs run as plain functions on pool threads and cannot see the test object, so they take their
// inputs from, and leave their results in, one record reached through s_Observed. The fixture
// publishes that record, a test queues delegates on a pool, and AsyncDelegateEndInvoke waits for a
// call before the test reads what it left. The shared pools come from the runtime. Pools that a
// test makes on its own stack must have lost their threads before they go out of scope.
struct Observed
{
    std::mutex mutex;
    // Filled by Record under the mutex. The tests read it without the lock, which holds only
    // because they have first waited for every call that appends to it.
    std::vector<int32_t> order;
    // Atomic because a pool thread stores it while the test thread loads it. Only the latest
    // Record call is kept.
    std::atomic<ManagedThreadObject*> thread{nullptr};
    Gate* gate = nullptr;
    // This and the two fields below are inputs of QueueOnOwnPoolAndWait, so they must be set
    // before that job is queued.
    ThreadPoolRecord* pool = nullptr;
    VmClassRecord* workClass = nullptr;
    const VmMethodRecord* record = nullptr;
};
// Points into the fixture object of the running test. Each SetUp replaces it, because every test
// gets a new fixture object.
Observed* s_Observed = nullptr;

void Record(int32_t id, const VmMethodRecord*)
{
    s_Observed->thread.store(GetCurrentManagedThread());
    std::lock_guard<std::mutex> lock(s_Observed->mutex);
    s_Observed->order.push_back(id);
}
void Block(const VmMethodRecord*)
{
    // The gate stays open once opened, so this holds a pool thread only until the test calls Open;
    // a later Block returns at once.
    s_Observed->gate->Pass();
}
// Queues Record(7) on the same pool and waits for it: on a full pool only the exception for pool threads lets it run.
void QueueOnOwnPoolAndWait(const VmMethodRecord*)
{
    CorvanObject* delegate = AllocateManagedObject(s_Observed->workClass);
    InitializeDelegate(delegate, nullptr, s_Observed->record->code, s_Observed->record);
    int32_t id = 7;
    // Arguments are handed over as objects, so the number is boxed here; InvokeStaticInt32 later
    // receives a pointer to the bare value.
    void* arguments[] = {BoxValue(CoreClasses().int32_class, &id)};
    AsyncResultObject* nested = NewAsyncResult(delegate, arguments, nullptr, nullptr);
    QueueWorkItem(s_Observed->pool, &nested->object);
    // Keeps the calling pool thread occupied until Record(7) has run. With a maximum of one thread
    // this wait could not end unless the pool added another.
    AsyncDelegateEndInvoke(&nested->object, nullptr);
}

// Adapts the general call shape to a static method taking one int32. The target is ignored,
// args[0] points at the number itself, and null stands for the void result.
CorvanObject* InvokeStaticInt32(CorvanMethodPointer code, const VmMethodRecord* method, void*, void** args)
{
    corvan::vm::CallCodeOfMethod<void>(code, method, *static_cast<int32_t*>(args[0]));
    return nullptr;
}
CorvanObject* InvokeStaticVoid(CorvanMethodPointer code, const VmMethodRecord* method, void*, void**)
{
    corvan::vm::CallCodeOfMethod<void>(code, method);
    return nullptr;
}

std::u16string ThreadNameOf(const ManagedThreadObject* thread)
{
    // The length comes from its own field instead of a terminator, and an unnamed thread gives an
    // empty string, so a name check fails cleanly instead of reading through null.
    return thread->name == nullptr ? std::u16string() : std::u16string(thread->name, thread->name_length);
}

class ThreadPoolTest : public testing::PoolRuntimeTest
{
protected:
    // Not the "System" assembly: its Socket delegate is an ordinary one.
    std::string TestAssembly() const override
    {
        // The method names must match the strings given to SetBody, SetInvoker and Job. Record is
        // the only job with a parameter, which decides the invoker it needs.
        return R"({
          "assembly": "PoolTests",
          "types": [
            { "namespace": "Tests", "name": "Work", "parent": "System.MulticastDelegate", "attributes": ["sealed"] },
            { "namespace": "Tests", "name": "Jobs", "attributes": ["abstract", "sealed"],
              "methods": [
                { "name": "Record", "attributes": ["static"], "parameters": [ { "name": "id", "type": "int32" } ] },
                { "name": "Block", "attributes": ["static"] },
                { "name": "QueueOnOwnPoolAndWait", "attributes": ["static"] }
              ] },
            { "namespace": "System.Net.Sockets", "name": "Socket",
              "nested": [ { "name": "SocketAsyncCall", "parent": "System.MulticastDelegate", "attributes": ["sealed"] } ] }
          ]
        })";
    }

    void Prepare() override
    {
        PoolRuntimeTest::Prepare();
        // Each method needs both a body and an invoker of the same shape. InvokeStaticVoid on
        // Record would call it without its id.
        SetBody<&Record>("Tests.Jobs", "Record");
        SetInvoker("Tests.Jobs", "Record", &InvokeStaticInt32);
        SetBody<&Block>("Tests.Jobs", "Block");
        SetInvoker("Tests.Jobs", "Block", &InvokeStaticVoid);
        SetBody<&QueueOnOwnPoolAndWait>("Tests.Jobs", "QueueOnOwnPoolAndWait");
        SetInvoker("Tests.Jobs", "QueueOnOwnPoolAndWait", &InvokeStaticVoid);
    }

    void SetUp() override
    {
        // Set before the base class brings up the runtime, so that no job can find a null record
        // or gate.
        s_Observed = &m_Observed;
        m_Observed.gate = &m_Gate;
        PoolRuntimeTest::SetUp();
    }

    CorvanObject* Job(const char* method) { return NewDelegate("Tests", "Work", "Tests", "Jobs", method); }

    // Queues Jobs.Record(id) (or another job without arguments) on `pool`.
    AsyncResultObject* QueueRecord(ThreadPoolRecord* pool, int32_t id)
    {
        void* arguments[] = {Boxed(id)};
        AsyncResultObject* asyncResult = NewAsyncResult(Job("Record"), arguments, nullptr, nullptr);
        QueueWorkItem(pool, &asyncResult->object);
        return asyncResult;
    }
    AsyncResultObject* QueueJob(ThreadPoolRecord* pool, const char* method)
    {
        // Passes no argument array, so it suits Block and QueueOnOwnPoolAndWait but not Record,
        // whose invoker reads args[0].
        AsyncResultObject* asyncResult = NewAsyncResult(Job(method), nullptr, nullptr, nullptr);
        QueueWorkItem(pool, &asyncResult->object);
        return asyncResult;
    }

    static bool Completed(const AsyncResultObject* asyncResult)
    {
        // Another thread sets the flag, so it is loaded atomically; acquire order keeps later
        // reads from moving ahead of it.
        return __atomic_load_n(&asyncResult->completed, __ATOMIC_ACQUIRE) != 0;
    }

    Observed m_Observed;
};

TEST_F(ThreadPoolTest, EachPoolAllowsProcessorsTimesTenPlusTwentyThreads)
{
    // 2 * 10 + 20 = 40.
    EXPECT_EQ(ThreadPoolMaximumThreads(2), 40);
    // The limits depend on the machine: with 8 processors online the minimum is 8 and the maximum
    // 100.
    const int32_t processors = static_cast<int32_t>(sysconf(_SC_NPROCESSORS_ONLN));
    for (ThreadPoolRecord* pool : {WorkerThreadPool(), AsyncIoThreadPool()})
    {
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->MinimumThreads(), processors) << pool->Name();
        EXPECT_EQ(pool->MaximumThreads(), processors * 10 + 20) << pool->Name();
        EXPECT_EQ(pool->ThreadCount(), 0) << pool->Name() << ": threads are made on demand";
    }
    EXPECT_STREQ(WorkerThreadPool()->Name(), "Worker Pool");
    EXPECT_STREQ(AsyncIoThreadPool()->Name(), "Async I/O Pool");
}

TEST_F(ThreadPoolTest, TheFirstThreadOfEachPoolIsNumberZeroAndABackgroundPoolThread)
{
    struct Case
    {
        ThreadPoolRecord* pool;
        std::u16string name;
    };
    const Case cases[] = {{WorkerThreadPool(), u"Worker Pool Thread #0"}, {AsyncIoThreadPool(), u"Async I/O Pool Thread #0"}};
    for (const Case& c : cases)
    {
        // Cleared for each pool, so that the thread seen in the first round cannot pass for the
        // second pool's.
        m_Observed.thread.store(nullptr);
        AsyncResultObject* asyncResult = QueueRecord(c.pool, 1);
        AsyncDelegateEndInvoke(&asyncResult->object, nullptr);
        ManagedThreadObject* thread = m_Observed.thread.load();
        ASSERT_NE(thread, nullptr);
        EXPECT_EQ(ThreadNameOf(thread), c.name);
        EXPECT_EQ(thread->threadpool_thread, 1);
        EXPECT_NE(GetThreadState(thread) & kThreadStateBackground, 0);
        EXPECT_EQ(c.pool->ThreadCount(), 1);
    }
}

TEST_F(ThreadPoolTest, AFullPoolRunsItsWorkInOrderOnTheThreadsItHas)
{
    // Minimum and maximum are both one, so Block occupies the only thread and the Record calls
    // have to queue behind it.
    ThreadPoolRecord pool("Test Pool", 1, 1);
    AsyncResultObject* blocked = QueueJob(&pool, "Block");
    // Held where the collector looks: a call that has run is referred to by nothing else.
    ManagedArrayHeader* queued = NewVectorOf(Core().object_class, 3);
    auto* calls = static_cast<AsyncResultObject**>(ArrayFirstElement(queued));
    for (int32_t id = 1; id <= 3; ++id)
        calls[id - 1] = QueueRecord(&pool, id);
    EXPECT_EQ(pool.ThreadCount(), 1) << "a caller that is no pool thread waits for a free thread";
    // At least three and not exactly three, since the thread may not have taken Block off the
    // queue yet.
    EXPECT_GE(pool.QueueLength(), 3u);
    EXPECT_FALSE(Completed(blocked));
    m_Gate.Open();
    for (int32_t i = 0; i < 3; ++i)
        AsyncDelegateEndInvoke(&calls[i]->object, nullptr);
    EXPECT_EQ(m_Observed.order, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(pool.ThreadCount(), 1);
    AbortAllThreads();  // before the pool goes out of scope
}

TEST_F(ThreadPoolTest, WorkQueuedByAPoolThreadOnItsFullPoolStillGetsAThread)
{
    ThreadPoolRecord pool("Test Pool", 1, 1);
    m_Observed.pool = &pool;
    m_Observed.workClass = Class("Tests", "Work");
    m_Observed.record = MethodOf("Tests", "Jobs", "Record");
    AsyncResultObject* outer = QueueJob(&pool, "QueueOnOwnPoolAndWait");
    // Polls with a limit instead of calling AsyncDelegateEndInvoke straight away, which would hang
    // the test if the nested call got no thread.
    ASSERT_TRUE(Eventually([&] { return Completed(outer); })) << "the nested call never got a thread";
    AsyncDelegateEndInvoke(&outer->object, nullptr);
    EXPECT_EQ(m_Observed.order, (std::vector<int32_t>{7}));
    EXPECT_EQ(pool.ThreadCount(), 2) << "one thread beyond the maximum";
    AbortAllThreads();
}

TEST_F(ThreadPoolTest, AThreadAboveTheMinimumEndsAfterFiveIdleSeconds)
{
    // With a minimum of zero even the pool's only thread is above the minimum and may end.
    ThreadPoolRecord pool("Test Pool", 0, 2);
    AsyncResultObject* asyncResult = QueueRecord(&pool, 1);
    AsyncDelegateEndInvoke(&asyncResult->object, nullptr);
    EXPECT_EQ(pool.ThreadCount(), 1);
    const auto idleSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(Eventually([&] { return pool.ThreadCount() == 0; }));
    // The thread may have gone idle shortly before idleSince was taken, which shortens the
    // measured span; the 100 ms allow for that.
    EXPECT_GE(std::chrono::steady_clock::now() - idleSince, std::chrono::milliseconds(kPoolIdleThreadTimeoutMs - 100));
}

TEST_F(ThreadPoolTest, ShutdownEndsIdlePoolThreadsPromptly)
{
    // Each call is awaited before the next is queued, so one thread may serve all four or several
    // may be made. The check below therefore asks only for at least one.
    for (int32_t id = 0; id < 4; ++id)
        AsyncDelegateEndInvoke(&QueueRecord(WorkerThreadPool(), id)->object, nullptr);
    ASSERT_GE(WorkerThreadPool()->ThreadCount(), 1);
    // A call can be finished before its thread is back waiting for work. Shutdown is timed only
    // once all threads are idle.
    ASSERT_TRUE(Eventually([&] { return WorkerThreadPool()->IdleThreadCount() == WorkerThreadPool()->ThreadCount(); }));
    const auto start = std::chrono::steady_clock::now();
    AbortAllThreads();
    // Two seconds is less than the idle timeout, so threads that merely timed out would be too
    // late.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(WorkerThreadPool()->ThreadCount(), 0);
}

TEST_F(ThreadPoolTest, WithoutTheSystemAssemblyEveryDelegateIsOrdinaryWork)
{
    // Has the namespace and name of the socket delegate but lives in the PoolTests assembly, so a
    // classification by name alone would fail here.
    VmClassRecord* lookalike = ClassNamed("System.Net.Sockets.Socket/SocketAsyncCall");
    ASSERT_NE(lookalike, nullptr);
    EXPECT_EQ(ClassifyAsyncDelegate(lookalike), AsyncDelegateKind::kWorker);
    EXPECT_EQ(ClassifyAsyncDelegate(Class("Tests", "Work")), AsyncDelegateKind::kWorker);
}
} // namespace
} // namespace corvan::vm
