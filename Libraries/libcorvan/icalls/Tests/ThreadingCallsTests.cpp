// The class library's thread calls: atomics, monitors, starting threads (the delegate, the state bits, unhandled
// exceptions and aborts), freeing thread objects, and the culture cache.
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Threading/Atomic.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Threading/ObjectLock.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Threading/Thread.h"
#include "Libraries/libcorvan/os/OsThread.h"
#include "Libraries/libcorvan/vm/Monitor.h"
#include "Libraries/libcorvan/vm/Tests/ThreadPoolTestRuntime.h"

#include <climits>
#include <cstring>
#include <thread>
#include <vector>

namespace corvan::icalls::mscorlib::System::Threading
{
namespace
{
using vm::testing::ClassNameOf;
using vm::testing::Eventually;
using vm::testing::ExceptionMessageOf;
using vm::testing::RaisedBy;
using vm::testing::Units;

// Starts managed threads whose bodies are plain C++ functions and checks what each thread saw and
// how it ended. Prepare binds those functions to the methods of a small test assembly,
// Thread::Start runs them through a delegate, and they record into this struct. Its members are
// atomic because the started thread writes them while the test's thread reads them. The atomics,
// monitor and culture tests use the same fixture but start no managed thread.
struct Observed
{
    std::atomic<int> runs{0};
    std::atomic<vm::ManagedThreadObject*> thread{nullptr};
    std::atomic<CorvanObject*> argument{nullptr};
    std::atomic<int32_t> stateWhileRunning{0};
    std::atomic<int> handlerCalls{0};
    std::atomic<CorvanObject*> handlerSender{nullptr};
};
// The bodies are free functions with no access to the fixture, so they find the current test's
// record here. SetUp points it at that record before each test.
Observed* s_Observed = nullptr;

// A thread without a managed object records -1, which has all bits set and so fails the later
// check that the unstarted bit is clear. The run count is raised last, so whoever sees it also
// sees the values stored before it.
void RunBody(CorvanObject* argument, const VmMethodRecord*)
{
    vm::ManagedThreadObject* current = vm::GetCurrentManagedThread();
    s_Observed->thread.store(current);
    s_Observed->argument.store(argument);
    s_Observed->stateWhileRunning.store(current != nullptr ? vm::GetThreadState(current) : -1);
    s_Observed->runs.fetch_add(1);
}
// Lets an ordinary exception leave the thread's delegate, which must reach the domain's handler.
void EscapeBody(CorvanObject*, const VmMethodRecord*)
{
    vm::RaiseManagedException(vm::MakeInvalidOperationException("escaped"));
}
// Differs from EscapeBody just in the kind of exception, so the two show how an abort is treated
// differently.
void AbortSelfBody(CorvanObject*, const VmMethodRecord*)
{
    vm::RaiseManagedException(vm::MakeThreadAbortException());
}
// The code behind Tests.Start's Invoke: it passes the argument on to the methods the delegate is
// bound to.
void StartInvoke(vm::DelegateObject* self, CorvanObject* argument, const VmMethodRecord*)
{
    vm::InvokeDelegateChain<void>(self, argument);
}
// Records the call and stops there without walking a delegate chain. The test binds its handler to
// this very method, so forwarding would lead back here.
void HandlerInvoke(vm::DelegateObject*, CorvanObject* sender, CorvanObject*, const VmMethodRecord*)
{
    s_Observed->handlerSender.store(sender);
    s_Observed->handlerCalls.fetch_add(1);
}

// An invoker unpacks the argument array into a direct call. Object arguments sit in the array as
// the pointers themselves, so args[0] is passed on without being dereferenced. The methods return
// void, which is reported as null.
CorvanObject* InvokeStaticObject(CorvanMethodPointer code, const VmMethodRecord* method, void*, void** args)
{
    corvan::vm::CallCodeOfMethod<void>(code, method, args[0]);
    return nullptr;
}
// Same as the static form, except that the receiver goes in front of the argument.
CorvanObject* InvokeInstanceObject(CorvanMethodPointer code, const VmMethodRecord* method, void* self, void** args)
{
    corvan::vm::CallCodeOfMethod<void>(code, method, self, args[0]);
    return nullptr;
}
// For Handler.Invoke, which takes the sender and the event arguments.
CorvanObject* InvokeInstanceObjectObject(CorvanMethodPointer code, const VmMethodRecord* method, void* self, void** args)
{
    corvan::vm::CallCodeOfMethod<void>(code, method, self, args[0], args[1]);
    return nullptr;
}

class ThreadingCallsTest : public vm::testing::PoolRuntimeTest
{
protected:
    // The type and method names here are looked up as strings by Prepare, StartDelegate and the
    // tests, so a rename must be made in all of them.
    std::string TestAssembly() const override
    {
        return R"({
          "assembly": "ThreadingCallsTests",
          "types": [
            { "namespace": "Tests", "name": "Start", "parent": "System.MulticastDelegate", "attributes": ["sealed"],
              "methods": [ { "name": "Invoke", "attributes": ["virtual"], "parameters": [ { "name": "argument", "type": "object" } ] } ] },
            { "namespace": "Tests", "name": "Handler", "parent": "System.MulticastDelegate", "attributes": ["sealed"],
              "methods": [ { "name": "Invoke", "attributes": ["virtual"],
                             "parameters": [ { "name": "sender", "type": "object" },
                                             { "name": "e", "type": "System.UnhandledExceptionEventArgs" } ] } ] },
            { "namespace": "Tests", "name": "Bodies", "attributes": ["abstract", "sealed"],
              "methods": [
                { "name": "Run", "attributes": ["static"], "parameters": [ { "name": "argument", "type": "object" } ] },
                { "name": "Escape", "attributes": ["static"], "parameters": [ { "name": "argument", "type": "object" } ] },
                { "name": "AbortSelf", "attributes": ["static"], "parameters": [ { "name": "argument", "type": "object" } ] }
              ] }
          ]
        })";
    }

    // Each method gets both a body and an invoker, and the invoker must fit the signature declared
    // in TestAssembly: a receiver and one argument for Start.Invoke, a receiver and two for
    // Handler.Invoke, and one argument without a receiver for the static Bodies methods.
    void Prepare() override
    {
        PoolRuntimeTest::Prepare();
        SetBody<&StartInvoke>("Tests.Start", "Invoke");
        SetInvoker("Tests.Start", "Invoke", &InvokeInstanceObject);
        SetBody<&HandlerInvoke>("Tests.Handler", "Invoke");
        SetInvoker("Tests.Handler", "Invoke", &InvokeInstanceObjectObject);
        for (const char* body : {"Run", "Escape", "AbortSelf"})
            SetInvoker("Tests.Bodies", body, &InvokeStaticObject);
        SetBody<&RunBody>("Tests.Bodies", "Run");
        SetBody<&EscapeBody>("Tests.Bodies", "Escape");
        SetBody<&AbortSelfBody>("Tests.Bodies", "AbortSelf");
    }

    void SetUp() override
    {
        // Set before the base class sets up the runtime, so the pointer is valid by the time a
        // body can run. gtest creates a new fixture for each test, so the counters start from
        // zero.
        s_Observed = &m_Observed;
        PoolRuntimeTest::SetUp();
    }

    // A thread object as the class library's constructor leaves it: unstarted, with its lock.
    vm::ManagedThreadObject* NewThreadObject(CorvanObject* startArgument = nullptr)
    {
        // Allocation runs no managed constructor, so the state and argument are filled in by hand.
        auto* thread = reinterpret_cast<vm::ManagedThreadObject*>(vm::AllocateManagedObject(Core().thread_class));
        thread->state = vm::kThreadStateUnstarted;
        thread->start_argument = startArgument;
        Thread::Prepare(thread);
        return thread;
    }

    // The body is the name of a static method in Tests.Bodies: Run, Escape or AbortSelf.
    CorvanObject* StartDelegate(const char* body) { return NewDelegate("Tests", "Start", "Tests", "Bodies", body); }

    // Starts the thread and waits until it has stopped; answers the OS thread.
    os::OsThread* StartAndFinish(vm::ManagedThreadObject* thread, const char* body)
    {
        os::OsThread* osThread = Thread::Start(thread, StartDelegate(body));
        EXPECT_NE(osThread, nullptr);
        // The stopped bit does not mean that the thread has detached or that the OS thread has
        // ended. Tests that depend on those wait for them separately before calling Free.
        EXPECT_TRUE(Eventually([&] { return (vm::GetThreadState(thread) & vm::kThreadStateStopped) != 0; }));
        return osThread;
    }

    Observed m_Observed;
};

// The native calls read thread objects through a C++ struct, while the class library's metadata
// decides where the fields really lie. If the two drift apart, the calls read or write the wrong
// memory, so each offset is compared by field name.
TEST_F(ThreadingCallsTest, CoreLibraryLaysOutTheThreadFieldsTheCallsRead)
{
    struct Case
    {
        const char* field;
        size_t offset;
    };
    const Case cases[] = {
        {"m_startDelegate", offsetof(vm::ManagedThreadObject, start_delegate)},
        {"m_startArgument", offsetof(vm::ManagedThreadObject, start_argument)},
        {"m_stackSize", offsetof(vm::ManagedThreadObject, stack_size)},
        {"m_cachedCultures", offsetof(vm::ManagedThreadObject, culture_cache)},
        {"m_serializedCulture", offsetof(vm::ManagedThreadObject, serialized_culture)},
        {"m_serializedCultureLength", offsetof(vm::ManagedThreadObject, serialized_culture_length)},
        {"m_serializedUICulture", offsetof(vm::ManagedThreadObject, serialized_ui_culture)},
        {"m_serializedUICultureLength", offsetof(vm::ManagedThreadObject, serialized_ui_culture_length)},
    };
    for (const Case& c : cases)
    {
        const VmFieldRecord* field = vm::ClassFieldByName(Core().thread_class, c.field);
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_EQ(static_cast<size_t>(field->offset), c.offset) << c.field;
    }
}

TEST_F(ThreadingCallsTest, AtomicsCompareExchangeAndIncrement)
{
    int32_t value = 5;
    // The arguments are the location, the new value and the comparand, and the old value is
    // returned in either case. 5 is not 4, so nothing is stored; the next call compares with 5 and
    // stores 9.
    EXPECT_EQ(Atomic::CompareExchangeInt32(&value, 9, 4), 5) << "a different comparand changes nothing";
    EXPECT_EQ(value, 5);
    EXPECT_EQ(Atomic::CompareExchangeInt32(&value, 9, 5), 5);
    EXPECT_EQ(value, 9);

    int32_t top = INT32_MAX;
    EXPECT_EQ(Atomic::IncrementInt32(&top), INT32_MIN) << "wraps as the class library expects";
    // Too large for 32 bits, so a result cut to an int would come back as 1.
    int64_t wide = int64_t{1} << 40;
    EXPECT_EQ(Atomic::IncrementInt64(&wide), (int64_t{1} << 40) + 1);

    CorvanObject* first = vm::AllocateManagedObject(Core().object_class);
    CorvanObject* second = vm::AllocateManagedObject(Core().object_class);
    CorvanObject* slot = nullptr;
    EXPECT_EQ(AtomicCompareExchangeObject(&slot, first, nullptr), nullptr);
    // The slot already holds first, so the exchange fails and returns it. A caller that loses the
    // race thus learns which object to use.
    EXPECT_EQ(AtomicCompareExchangeObject(&slot, second, nullptr), first) << "the first publisher wins";
    EXPECT_EQ(slot, first);

    EXPECT_EQ(ClassNameOf(RaisedBy([] { Atomic::IncrementInt32(nullptr); })), "System.NullReferenceException");
    EXPECT_EQ(ClassNameOf(RaisedBy([] { AtomicCompareExchangeObject(nullptr, nullptr, nullptr); })),
              "System.NullReferenceException");

    // Increments from several threads are never lost.
    int32_t counter = 0;
    int64_t wideCounter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                Atomic::IncrementInt32(&counter);
                Atomic::IncrementInt64(&wideCounter);
            }
        });
    // All threads are joined before the plain reads below, so no increment is still under way.
    // Four threads of 20000 increments make 80000.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 80000);
    EXPECT_EQ(wideCounter, 80000);
}

TEST_F(ThreadingCallsTest, MonitorCallsRefuseNullAndForwardToTheObjectsMonitor)
{
    struct Case
    {
        const char* call;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"Enter", [] { ObjectLock::Enter(nullptr); }},
        {"Exit", [] { ObjectLock::Exit(nullptr); }},
        {"IsHeld", [] { ObjectLock::IsHeld(nullptr); }},
        {"Pulse", [] { ObjectLock::Pulse(nullptr); }},
        {"PulseAll", [] { ObjectLock::PulseAll(nullptr); }},
        {"Wait", [] { ObjectLock::Wait(nullptr, 0); }},
    };
    for (const Case& c : cases)
    {
        CorvanObject* raised = RaisedBy(c.run);
        EXPECT_EQ(ClassNameOf(raised), "System.ArgumentNullException") << c.call;
        // If nothing was raised, the check above has already failed; this avoids reading a field
        // of a null exception.
        if (raised != nullptr)
        {
            EXPECT_EQ(Units(vm::ExceptionField<ManagedStringHeader*>(raised, vm::kArgumentExceptionParamNameOffset)), u"obj")
                << c.call;
        }
    }

    CorvanObject* object = vm::AllocateManagedObject(Core().object_class);
    EXPECT_FALSE(ObjectLock::IsHeld(object));
    ObjectLock::Enter(object);
    EXPECT_TRUE(ObjectLock::IsHeld(object));
    // Wait gives up the lock while it waits and returns false when the 10 milliseconds run out. It
    // must take the lock again before it returns, or the Pulse and Exit below would run without
    // ownership.
    EXPECT_FALSE(ObjectLock::Wait(object, 10)) << "nobody pulses";
    EXPECT_TRUE(ObjectLock::IsHeld(object)) << "the wait took the lock again";
    ObjectLock::Pulse(object);
    ObjectLock::Exit(object);
    // One Exit is enough, so the wait restored the single level of locking it found.
    EXPECT_FALSE(ObjectLock::IsHeld(object));
}

TEST_F(ThreadingCallsTest, StartRunsTheDelegateWithTheStartArgumentOnANewThread)
{
    CorvanObject* argument = vm::AllocateManagedObject(Core().object_class);
    vm::ManagedThreadObject* thread = NewThreadObject(argument);
    // Taken after the thread object was made, so the larger managed id checked below shows that
    // the id is given out by Start and not when the object is prepared.
    const int32_t idBefore = vm::NextManagedThreadId();
    os::OsThread* osThread = StartAndFinish(thread, "Run");
    ASSERT_NE(osThread, nullptr);

    EXPECT_EQ(m_Observed.runs.load(), 1);
    EXPECT_EQ(m_Observed.thread.load(), thread) << "the new thread runs as the object it was started for";
    EXPECT_EQ(m_Observed.argument.load(), argument);
    // The body read this state itself, so the unstarted bit was cleared before the delegate ran.
    EXPECT_EQ(m_Observed.stateWhileRunning.load() & vm::kThreadStateUnstarted, 0);
    EXPECT_EQ(thread->native_thread, osThread);
    EXPECT_EQ(thread->thread_id, osThread->GetId());
    EXPECT_GT(thread->managed_id, idBefore);
    // The mask keeps two bits and expects just one of them: the thread stopped and was not
    // aborted.
    EXPECT_EQ(vm::GetThreadState(thread) & (vm::kThreadStateStopped | vm::kThreadStateAborted), vm::kThreadStateStopped);
    // The one thread still attached is the test's own.
    ASSERT_TRUE(Eventually([&] { return vm::AttachedThreadCount() == 1; })) << "it detached again";
    // Free comes after the OS thread has finished, so the thread is no longer running when its
    // lock and native thread are taken from the object.
    ASSERT_TRUE(Eventually([&] { return osThread->GetState() == os::OsThreadState::Finished; }));

    Thread::Free(thread, osThread);
    EXPECT_EQ(thread->synch_lock, nullptr);
    EXPECT_EQ(thread->native_thread, nullptr);
}

TEST_F(ThreadingCallsTest, WhatEndsAThreadUnhandledGoesToTheDomainAndAnAbortMarksItAborted)
{
    // The domain's managed object must exist first, since the handler is stored in its
    // UnhandledException field.
    vm::DomainRecord* domain = vm::GetRootDomain();
    ASSERT_TRUE(vm::CreateDomainObjects(domain));
    CorvanObject* handler = vm::AllocateManagedObject(Class("Tests", "Handler"));
    const VmMethodRecord* invoke = MethodOf("Tests", "Handler", "Invoke");
    // The handler is bound to its own Invoke with no target, so raising the event ends in
    // HandlerInvoke.
    vm::InitializeDelegate(handler, nullptr, invoke->code, invoke);
    *static_cast<CorvanObject**>(vm::ObjectFieldAddress(domain->domain, "UnhandledException")) = handler;

    vm::ManagedThreadObject* escaping = NewThreadObject();
    os::OsThread* first = StartAndFinish(escaping, "Escape");
    // Read without waiting: the handler has to run before the thread is marked stopped, which is
    // what StartAndFinish waited for.
    EXPECT_EQ(m_Observed.handlerCalls.load(), 1);
    EXPECT_EQ(m_Observed.handlerSender.load(), domain->domain);
    EXPECT_EQ(vm::GetThreadState(escaping) & vm::kThreadStateAborted, 0);

    vm::ManagedThreadObject* aborted = NewThreadObject();
    os::OsThread* second = StartAndFinish(aborted, "AbortSelf");
    EXPECT_EQ(m_Observed.handlerCalls.load(), 1) << "an abort is no unhandled exception";
    EXPECT_NE(vm::GetThreadState(aborted) & vm::kThreadStateAborted, 0);

    // A thread aborted before it started starts nothing.
    vm::ManagedThreadObject* neverRun = NewThreadObject();
    // Adds the aborted bit and keeps the unstarted one, the state of a thread aborted before its
    // start.
    neverRun->state |= vm::kThreadStateAborted;
    // No OS thread is made, so null comes back and there is nothing to free for this object below.
    EXPECT_EQ(Thread::Start(neverRun, StartDelegate("Run")), nullptr);
    EXPECT_EQ(m_Observed.runs.load(), 0);

    // Both started threads must have detached before their objects are freed, which leaves the
    // test's own thread.
    ASSERT_TRUE(Eventually([&] { return vm::AttachedThreadCount() == 1; }));
    Thread::Free(escaping, first);
    Thread::Free(aborted, second);
}

TEST_F(ThreadingCallsTest, CachingACultureTwiceLeavesTheSecondInTheLastSlot)
{
    // Uses the object of the thread the test runs on, so no thread has to be started.
    vm::ManagedThreadObject* thread = vm::GetCurrentManagedThread();
    EXPECT_EQ(Thread::CachedCulture(thread), nullptr) << "no cache yet";
    CorvanObject* first = vm::AllocateManagedObject(Core().object_class);
    CorvanObject* second = vm::AllocateManagedObject(Core().object_class);
    CorvanObject* ui = vm::AllocateManagedObject(Core().object_class);
    Thread::CacheCulture(thread, first);
    Thread::CacheCulture(thread, second);
    ASSERT_NE(thread->culture_cache, nullptr);
    // One array of eight slots serves both kinds: the culture is found at index 3 and the UI
    // culture at index 7. Slot 0 stays null, so the first culture was not kept there.
    ASSERT_EQ(thread->culture_cache->max_length, 8u);
    auto* slots = static_cast<CorvanObject**>(vm::ArrayFirstElement(thread->culture_cache));
    EXPECT_EQ(slots[3], second);
    EXPECT_EQ(slots[0], nullptr);
    EXPECT_EQ(Thread::CachedCulture(thread), second);
    EXPECT_EQ(Thread::CachedUICulture(thread), nullptr) << "the kinds are kept apart";

    Thread::CacheUICulture(thread, ui);
    // Read through the pointer taken before the UI culture was cached, so the same array was
    // reused and not replaced.
    EXPECT_EQ(slots[7], ui);
    EXPECT_EQ(Thread::CachedUICulture(thread), ui);
    EXPECT_EQ(Thread::CachedCulture(thread), second);
}

TEST_F(ThreadingCallsTest, SerializedCulturesAreCopiedOut)
{
    vm::ManagedThreadObject* thread = vm::GetCurrentManagedThread();
    EXPECT_EQ(Thread::SerializedCulture(thread), nullptr);
    // Stands in for the native buffer the thread object points to. It lives on the stack, so the
    // fields are cleared at the end of the test, before the array goes away.
    uint8_t bytes[] = {1, 2, 3};
    thread->serialized_culture = bytes;
    thread->serialized_culture_length = 3;
    ManagedArrayHeader* copy = Thread::SerializedCulture(thread);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->max_length, 3u);
    EXPECT_EQ(memcmp(vm::ArrayFirstElement(copy), bytes, 3), 0);
    bytes[0] = 9;
    EXPECT_EQ(static_cast<uint8_t*>(vm::ArrayFirstElement(copy))[0], 1) << "a copy, not a view";
    // The UI culture has its own pointer and length, which setting the other pair leaves alone.
    EXPECT_EQ(Thread::SerializedUICulture(thread), nullptr);

    // The pointer is still set, so the refusal comes from the length alone.
    thread->serialized_culture_length = -1;
    EXPECT_EQ(Thread::SerializedCulture(thread), nullptr) << "a negative length is refused";
    // The thread object outlives this function, so it must not keep the address of the local
    // array.
    thread->serialized_culture = nullptr;
    thread->serialized_culture_length = 0;
}
} // namespace
} // namespace corvan::icalls::mscorlib::System::Threading
