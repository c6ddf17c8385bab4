// Asynchronous delegate calls: BeginInvoke and EndInvoke through the pools, results, exceptions, by-reference values,
// callbacks and the wait handle, the routing of delegates by class, and socket calls through the polling thread. The
// test assembly plays the class library's "System" assembly, so its Socket and Process delegates are the real ones.
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/vm/Tests/ThreadPoolTestRuntime.h"

#include "Libraries/libcorvan/vm/Monitor.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <future>
#include <string>

namespace corvan::vm
{
namespace
{
using testing::ClassNameOf;
using testing::Eventually;
using testing::ExceptionMessageOf;
using testing::Gate;
using testing::RaisedBy;

// A thread without a name gives an empty string, so callers can compare or cut the result without
// a null check.
std::u16string NameOf(const ManagedThreadObject* thread)
{
    return thread->name == nullptr ? std::u16string() : std::u16string(thread->name, thread->name_length);
}

// What the method bodies report back to the test. They run on pool threads while the test thread
// polls, hence the atomics.
struct Observed
{
    std::atomic<ManagedThreadObject*> thread{nullptr};
    std::atomic<CorvanObject*> callbackArgument{nullptr};
    // Set once in SetUp, before any call can run, and only read afterwards, so it needs no atomic.
    Gate* gate = nullptr;
};
// The bodies are plain functions without access to the fixture, so they reach its record through
// this pointer. They use it unchecked, which requires SetUp to set it first.
Observed* s_Observed = nullptr;

// Stores the thread it runs on before it returns, so a test that has seen the result can compare
// that thread with its own.
int32_t Add(int32_t a, int32_t b, const VmMethodRecord*)
{
    s_Observed->thread.store(GetCurrentManagedThread());
    return a + b;
}
void Increment(int32_t* x, const VmMethodRecord*)
{
    *x += 1;
}
// Exchanges the two references in the places it is given. The strings themselves are not touched,
// so a test can check the outcome by object identity.
void Swap(CorvanObject** x, CorvanObject** y, const VmMethodRecord*)
{
    std::swap(*x, *y);
}
void Fail(const VmMethodRecord*)
{
    RaiseManagedException(MakeInvalidOperationException("the call failed"));
}
// Keeps a pool thread inside the call until the test opens the gate, which gives the test a call
// that is certainly unfinished.
void WaitForGate(const VmMethodRecord*)
{
    s_Observed->gate->Pass();
}
// Waits where only an abort reaches it.
void WaitForAbort(const VmMethodRecord*)
{
    // The event is a local that nothing sets, so the call cannot end by being signalled.
    os::OsEvent never(true, false);
    never.Wait(-1, true);
}
// Storing the argument is also the signal the test polls for, so it must stay the last thing this
// body does.
void Done(CorvanObject* asyncResult, const VmMethodRecord*)
{
    s_Observed->callbackArgument.store(asyncResult);
}
// Ignores the operation and records only the thread, from which the receive test tells which pool
// ran the completion.
void CompleteSocketCall(SocketOperationObject*, const VmMethodRecord*)
{
    s_Observed->thread.store(GetCurrentManagedThread());
}
// The code behind AsyncCallback.Invoke. It hands the call on to the methods the delegate holds,
// here the static Done.
void AsyncCallbackInvoke(DelegateObject* self, CorvanObject* asyncResult, const VmMethodRecord*)
{
    InvokeDelegateChain<void>(self, asyncResult);
}

// Invokers adapt the uniform argument array to a method's real signature. A value argument arrives
// as a pointer to the value, so both entries are read through int32_t pointers. With 2 and 40 the
// code returns 42, which goes back in a box.
CorvanObject* InvokeStaticInt32Int32ToInt32(CorvanMethodPointer code, const VmMethodRecord* method, void*, void** args)
{
    int32_t result = corvan::vm::CallCodeOfMethod<int32_t>(code, method, *static_cast<int32_t*>(args[0]), *static_cast<int32_t*>(args[1]));
    return BoxValue(CoreClasses().int32_class, &result);
}
// Passes the entry on as it is. That fits Increment, whose entry is the address of the integer, as
// well as Done, whose entry is the object reference itself.
CorvanObject* InvokeStaticPointer(CorvanMethodPointer code, const VmMethodRecord* method, void*, void** args)
{
    corvan::vm::CallCodeOfMethod<void>(code, method, args[0]);
    return nullptr;
}
// For Swap each entry is the address of a place holding a reference, so it must not be
// dereferenced here.
CorvanObject* InvokeStaticPointerPointer(CorvanMethodPointer code, const VmMethodRecord* method, void*, void** args)
{
    corvan::vm::CallCodeOfMethod<void>(code, method, args[0], args[1]);
    return nullptr;
}
CorvanObject* InvokeStaticVoid(CorvanMethodPointer code, const VmMethodRecord* method, void*, void**)
{
    corvan::vm::CallCodeOfMethod<void>(code, method);
    return nullptr;
}
// The instance goes in front of the arguments, matching the first parameter of the bodies that
// take an object.
CorvanObject* InvokeInstanceVoid(CorvanMethodPointer code, const VmMethodRecord* method, void* self, void**)
{
    corvan::vm::CallCodeOfMethod<void>(code, method, self);
    return nullptr;
}
CorvanObject* InvokeInstancePointer(CorvanMethodPointer code, const VmMethodRecord* method, void* self, void** args)
{
    corvan::vm::CallCodeOfMethod<void>(code, method, self, args[0]);
    return nullptr;
}

// The socket layer of the tests: a socket handle is a descriptor, and a receive reads from it.
int DescriptorIsHandle(intptr_t socket)
{
    return static_cast<int>(socket);
}
// Reports a failure through the error code and a count of 0, so the caller never sees a negative
// count. At the end of the data the count is 0 as well, but without an error.
int32_t ReadDescriptor(intptr_t socket, uint8_t* bytes, int32_t size, int32_t, int32_t* error)
{
    // Returns what is there instead of filling the buffer: with room for 8 bytes and 5 written,
    // the count is 5.
    const ssize_t count = read(static_cast<int>(socket), bytes, static_cast<size_t>(size));
    *error = count < 0 ? os::WSAECONNRESET : 0;
    return count < 0 ? 0 : static_cast<int32_t>(count);
}

// Gives each declared method a native body and an invoker, then drives calls through
// AsyncDelegateBeginInvoke and AsyncDelegateEndInvoke. The bodies report through m_Observed, and
// m_Gate holds a call open where a test needs one still running.
class AsyncDelegateTest : public testing::PoolRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        // The fields of SocketAsyncResult are in the order that SocketOperationObject overlays.
        // Moving, adding or retyping one shifts the offsets behind it, and the native code would
        // then read the wrong fields; the layout test compares two offsets and the total size.
        return R"({
          "assembly": "System", "image": "System.dll",
          "types": [
            { "namespace": "Tests", "name": "Call", "parent": "System.MulticastDelegate", "attributes": ["sealed"] },
            { "namespace": "Tests", "name": "Calls", "attributes": ["abstract", "sealed"],
              "methods": [
                { "name": "Add", "return": "int32", "attributes": ["static"],
                  "parameters": [ { "name": "a", "type": "int32" }, { "name": "b", "type": "int32" } ] },
                { "name": "Increment", "attributes": ["static"], "parameters": [ { "name": "x", "type": "int32&" } ] },
                { "name": "Swap", "attributes": ["static"],
                  "parameters": [ { "name": "x", "type": "string&" }, { "name": "y", "type": "string&" } ] },
                { "name": "Fail", "attributes": ["static"] },
                { "name": "WaitForGate", "attributes": ["static"] },
                { "name": "WaitForAbort", "attributes": ["static"] },
                { "name": "Done", "attributes": ["static"], "parameters": [ { "name": "ar", "type": "System.IAsyncResult" } ] }
              ] },
            { "namespace": "System.Diagnostics", "name": "Process",
              "nested": [ { "name": "AsyncReadHandler", "parent": "System.MulticastDelegate", "attributes": ["sealed"] } ] },
            { "namespace": "System.Net.Sockets", "name": "Socket",
              "nested": [
                { "name": "SocketAsyncCall", "parent": "System.MulticastDelegate", "attributes": ["sealed"] },
                { "name": "SocketAsyncResult",
                  "fields": [
                    { "name": "handle", "type": "intptr" },
                    { "name": "buffer", "type": "uint8[]" },
                    { "name": "offset", "type": "int32" },
                    { "name": "size", "type": "int32" },
                    { "name": "socket_flags", "type": "int32" },
                    { "name": "total", "type": "int32" },
                    { "name": "error", "type": "int32" },
                    { "name": "operation", "type": "int32" },
                    { "name": "blocking", "type": "bool" },
                    { "name": "ares", "type": "System.Runtime.Remoting.Messaging.AsyncResult" }
                  ],
                  "methods": [ { "name": "Complete" } ] }
              ] }
          ]
        })";
    }

    // Body and invoker are set in pairs and have to agree on the signature, because the invoker
    // casts the arguments without a check. A new method in the declaration needs both lines here.
    void Prepare() override
    {
        PoolRuntimeTest::Prepare();
        SetBody<&Add>("Tests.Calls", "Add");
        SetInvoker("Tests.Calls", "Add", &InvokeStaticInt32Int32ToInt32);
        SetBody<&Increment>("Tests.Calls", "Increment");
        SetInvoker("Tests.Calls", "Increment", &InvokeStaticPointer);
        SetBody<&Swap>("Tests.Calls", "Swap");
        SetInvoker("Tests.Calls", "Swap", &InvokeStaticPointerPointer);
        SetBody<&Fail>("Tests.Calls", "Fail");
        SetInvoker("Tests.Calls", "Fail", &InvokeStaticVoid);
        SetBody<&WaitForGate>("Tests.Calls", "WaitForGate");
        SetInvoker("Tests.Calls", "WaitForGate", &InvokeStaticVoid);
        SetBody<&WaitForAbort>("Tests.Calls", "WaitForAbort");
        SetInvoker("Tests.Calls", "WaitForAbort", &InvokeStaticVoid);
        SetBody<&Done>("Tests.Calls", "Done");
        SetInvoker("Tests.Calls", "Done", &InvokeStaticPointer);
        // A nested type is looked up by its owner's full name, a slash and its own name.
        SetBody<&CompleteSocketCall>("System.Net.Sockets.Socket/SocketAsyncResult", "Complete");
        SetInvoker("System.Net.Sockets.Socket/SocketAsyncResult", "Complete", &InvokeInstanceVoid);
        SetBody<&AsyncCallbackInvoke>("System.AsyncCallback", "Invoke");
        SetInvoker("System.AsyncCallback", "Invoke", &InvokeInstancePointer);
    }

    // The observed record and its gate are in place before the base class starts the runtime, so
    // no body can find a null pointer.
    void SetUp() override
    {
        s_Observed = &m_Observed;
        m_Observed.gate = &m_Gate;
        PoolRuntimeTest::SetUp();
    }

    // The hooks are set through a free function and would outlast the fixture, so they are cleared
    // for the next test. The pipe is closed only after the base teardown, which keeps a descriptor
    // from being closed and its number reused while the runtime may still use it.
    void TearDown() override
    {
        SetSocketOperationHooks(SocketOperationHooks{nullptr, nullptr, nullptr});
        PoolRuntimeTest::TearDown();
        for (int descriptor : m_Pipe)
            if (descriptor >= 0)
                close(descriptor);
    }

    // One delegate class serves every method of Calls, whatever its signature. The method, not the
    // class, decides which arguments a call needs.
    CorvanObject* Call(const char* method) { return NewDelegate("Tests", "Call", "Tests", "Calls", method); }

    // Initializes the class before handing it out, since callers allocate instances of it or read
    // its field offsets. An unknown name is recorded as a failure and still returns null.
    VmClassRecord* Nested(const char* fullName)
    {
        VmClassRecord* klass = ClassNamed(fullName);
        EXPECT_NE(klass, nullptr) << fullName;
        if (klass != nullptr)
            EnsureClassInitialized(klass);
        return klass;
    }

    // A socket operation and a SocketAsyncCall delegate over its Complete method.
    SocketOperationObject* NewSocketOperation(int32_t operation, intptr_t socket, int32_t bufferSize)
    {
        // The cast is valid only because the declared class has the size and offsets of
        // SocketOperationObject.
        auto* op = reinterpret_cast<SocketOperationObject*>(
            AllocateManagedObject(Nested("System.Net.Sockets.Socket/SocketAsyncResult")));
        op->socket = socket;
        // Buffer length and size start out equal, so the range is valid until a test changes the
        // offset or the size.
        op->buffer = NewVectorOf(Core().byte_class, bufferSize);
        op->size = bufferSize;
        op->operation = operation;
        return op;
    }

    // The operation is the delegate's target, so Complete runs on it, and BeginInvoke can find the
    // operation from the delegate alone.
    CorvanObject* SocketCallOver(SocketOperationObject* operation)
    {
        VmClassRecord* owner = Nested("System.Net.Sockets.Socket/SocketAsyncResult");
        const VmMethodRecord* complete = ClassMethodByName(owner, "Complete", 0, 0);
        CorvanObject* delegate = AllocateManagedObject(Nested("System.Net.Sockets.Socket/SocketAsyncCall"));
        InitializeDelegate(delegate, &operation->object, complete->code, complete);
        return delegate;
    }

    // An unchecked cast, meant for objects that AsyncDelegateBeginInvoke returned.
    static AsyncResultObject* AsResult(CorvanObject* object) { return reinterpret_cast<AsyncResultObject*>(object); }

    Observed m_Observed;
    // A value of -1 marks an end that was never opened, so TearDown skips it in tests without a
    // pipe.
    int m_Pipe[2] = {-1, -1};
};

// The runtime reads these managed objects through C++ structs, so both descriptions must agree
// byte for byte. A mismatch would make it read or overwrite a neighbouring field.
TEST_F(AsyncDelegateTest, CoreLibraryLaysOutTheCallRecordsTheRuntimeReads)
{
    struct Case
    {
        VmClassRecord* klass;
        const char* field;
        size_t offset;
    };
    const Case cases[] = {
        {Core().asyncresult_class, "async_state", offsetof(AsyncResultObject, async_state)},
        {Core().asyncresult_class, "handle", offsetof(AsyncResultObject, handle)},
        {Core().asyncresult_class, "async_delegate", offsetof(AsyncResultObject, async_delegate)},
        {Core().asyncresult_class, "data", offsetof(AsyncResultObject, data)},
        {Core().asyncresult_class, "object_data", offsetof(AsyncResultObject, object_data)},
        {Core().asyncresult_class, "completed", offsetof(AsyncResultObject, completed)},
        {Core().asyncresult_class, "endinvoke_called", offsetof(AsyncResultObject, endinvoke_called)},
        {Core().async_call_class, "exception", offsetof(AsyncCallObject, exception)},
        {Core().async_call_class, "callback", offsetof(AsyncCallObject, callback)},
        {Core().async_call_class, "state", offsetof(AsyncCallObject, state)},
        {Core().async_call_class, "result", offsetof(AsyncCallObject, result)},
        {Core().async_call_class, "out_args", offsetof(AsyncCallObject, out_args)},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.klass, nullptr) << c.field;
        // The offset is read from the field record only after the class is initialized.
        EnsureClassInitialized(c.klass);
        const VmFieldRecord* field = ClassFieldByName(c.klass, c.field);
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_EQ(static_cast<size_t>(field->offset), c.offset) << c.field;
    }
    // Equal sizes also catch a field added at the end of a class, which the offsets above would
    // not reveal.
    EXPECT_EQ(Core().asyncresult_class->instance_size, sizeof(AsyncResultObject));
    EXPECT_EQ(Core().async_call_class->instance_size, sizeof(AsyncCallObject));

    // The socket operation as the class library declares it.
    VmClassRecord* operation = Nested("System.Net.Sockets.Socket/SocketAsyncResult");
    EXPECT_EQ(ClassFieldByName(operation, "operation")->offset, static_cast<int32_t>(offsetof(SocketOperationObject, operation)));
    EXPECT_EQ(ClassFieldByName(operation, "ares")->offset, static_cast<int32_t>(offsetof(SocketOperationObject, async_result)));
    EXPECT_EQ(operation->instance_size, sizeof(SocketOperationObject));
}

TEST_F(AsyncDelegateTest, ACallRunsOnAWorkerPoolThreadAndEndInvokeAnswersItsResult)
{
    // Value arguments are passed boxed, one entry per parameter: 2 and 40 must come back as a
    // boxed 42.
    void* arguments[] = {Boxed(2), Boxed(40)};
    CorvanObject* state = AllocateManagedObject(Core().object_class);
    CorvanObject* asyncResult = AsyncDelegateBeginInvoke(Call("Add"), arguments, nullptr, state);
    ASSERT_NE(asyncResult, nullptr);
    // The state object is kept both in the result and in the call record behind object_data, and
    // the two have to be the same object.
    EXPECT_EQ(AsResult(asyncResult)->async_state, state);
    EXPECT_EQ(AsResult(asyncResult)->object_data->state, state);

    CorvanObject* result = AsyncDelegateEndInvoke(asyncResult, nullptr);
    EXPECT_EQ(Unboxed<int32_t>(result), 42);
    ManagedThreadObject* ranOn = m_Observed.thread.load();
    ASSERT_NE(ranOn, nullptr);
    // A different thread shows that the call did not simply run inside BeginInvoke or EndInvoke,
    // and the flag below that it was a pool thread.
    EXPECT_NE(ranOn, GetCurrentManagedThread());
    EXPECT_EQ(ranOn->threadpool_thread, 1);
    EXPECT_EQ(AsResult(asyncResult)->completed, 1);
    EXPECT_EQ(AsResult(asyncResult)->data, 0u) << "the argument array's handle is freed once the call ran";
}

TEST_F(AsyncDelegateTest, ASecondEndInvokeRaises)
{
    void* arguments[] = {Boxed(1), Boxed(1)};
    CorvanObject* asyncResult = AsyncDelegateBeginInvoke(Call("Add"), arguments, nullptr, nullptr);
    // The first EndInvoke uses up the result. Its return value does not matter here, only that the
    // next one is refused.
    AsyncDelegateEndInvoke(asyncResult, nullptr);
    CorvanObject* raised = RaisedBy([&] { AsyncDelegateEndInvoke(asyncResult, nullptr); });
    EXPECT_EQ(ClassNameOf(raised), "System.InvalidOperationException");
    EXPECT_EQ(ExceptionMessageOf(raised), "Cannot call EndInvoke() repeatedly or concurrently on the same AsyncResult!");

    // What is no AsyncResult is refused instead of being read as one.
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { AsyncDelegateEndInvoke(AllocateManagedObject(Core().object_class), nullptr); })),
              "System.ArgumentException");
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { AsyncDelegateEndInvoke(nullptr, nullptr); })), "System.ArgumentNullException");
}

TEST_F(AsyncDelegateTest, ByReferenceValuesComeBackThroughEndInvoke)
{
    // The box holds a copy of 41, and the call increments the runtime's copy. The counter itself
    // changes to 42 only when EndInvoke writes through counterPlace.
    int32_t counter = 41;
    void* incrementArguments[] = {Boxed(counter)};
    CorvanObject* incremented = AsyncDelegateBeginInvoke(Call("Increment"), incrementArguments, nullptr, nullptr);
    void* counterPlace[] = {&counter};
    AsyncDelegateEndInvoke(incremented, counterPlace);
    EXPECT_EQ(counter, 42);

    // Strings are references already, so they go into the argument array without a box.
    CorvanObject* first = &NewStringFromUtf8("first")->object;
    CorvanObject* second = &NewStringFromUtf8("second")->object;
    void* swapArguments[] = {first, second};
    CorvanObject* swapped = AsyncDelegateBeginInvoke(Call("Swap"), swapArguments, nullptr, nullptr);
    CorvanObject* x = nullptr;
    CorvanObject* y = nullptr;
    // The places start out null and receive the call's final references, so after the swap x holds
    // the second string and y the first.
    void* places[] = {&x, &y};
    AsyncDelegateEndInvoke(swapped, places);
    EXPECT_EQ(x, second);
    EXPECT_EQ(y, first);

    // A null box for a value passed by reference gets a box of its own, and a null place is skipped.
    void* nullArgument[] = {nullptr};
    // The box made for the null starts from zero, so Increment leaves 1 in it. With no place to
    // write to, that value can be seen only in out_args.
    CorvanObject* fromNull = AsyncDelegateBeginInvoke(Call("Increment"), nullArgument, nullptr, nullptr);
    void* noPlace[] = {nullptr};
    EXPECT_NO_THROW(AsyncDelegateEndInvoke(fromNull, noPlace));
    EXPECT_EQ(Unboxed<int32_t>(reinterpret_cast<CorvanObject**>(
                  ArrayFirstElement(AsResult(fromNull)->object_data->out_args))[0]),
              1);
}

TEST_F(AsyncDelegateTest, EndInvokeMakesAWaitHandleOnlyWhenItHasToWait)
{
    void* arguments[] = {Boxed(1), Boxed(2)};
    CorvanObject* finished = AsyncDelegateBeginInvoke(Call("Add"), arguments, nullptr, nullptr);
    // Waiting for the completion first makes sure that EndInvoke has nothing to wait for, so the
    // handle must still be null afterwards. The acquire load lets this thread see what the pool
    // thread wrote before it set the flag.
    ASSERT_TRUE(Eventually([&] { return __atomic_load_n(&AsResult(finished)->completed, __ATOMIC_ACQUIRE) != 0; }));
    EXPECT_EQ(Unboxed<int32_t>(AsyncDelegateEndInvoke(finished, nullptr)), 3);
    EXPECT_EQ(AsResult(finished)->handle, nullptr);

    // The gate is still closed, so this call cannot finish and its EndInvoke is forced to wait.
    CorvanObject* parked = AsyncDelegateBeginInvoke(Call("WaitForGate"), nullptr, nullptr, nullptr);
    std::atomic<bool> ended{false};
    std::thread waiter([&] {
        // A native thread has to be attached before it works with managed objects, and detached
        // before it ends.
        ManagedThreadObject* thread = AttachThread(nullptr);
        AsyncDelegateEndInvoke(parked, nullptr);
        ended.store(true);
        DetachThread(thread);
    });
    // The flag shows that the waiter has entered EndInvoke. The short sleep then gives a wrong
    // early return time to show before ended is checked.
    ASSERT_TRUE(Eventually([&] { return AsResult(parked)->endinvoke_called != 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(ended.load()) << "EndInvoke waits for the call";
    // Opening the gate has to come before the join, since the waiter cannot end while the call is
    // held.
    m_Gate.Open();
    waiter.join();
    EXPECT_TRUE(ended.load());
    ASSERT_NE(AsResult(parked)->handle, nullptr);
    EXPECT_EQ(ClassNameOf(AsResult(parked)->handle), "System.Threading.ManualResetEvent");
    os::Handle* handle = WaitHandleNativeHandle(AsResult(parked)->handle);
    ASSERT_NE(handle, nullptr);
    // A timeout of 0 only asks for the state. It succeeds after the waiter has finished too,
    // because a manual-reset event stays signalled.
    EXPECT_TRUE(handle->Wait(0u)) << "the pool thread signalled it";
}

TEST_F(AsyncDelegateTest, TheCallsExceptionIsRaisedAgainByEndInvoke)
{
    CorvanObject* asyncResult = AsyncDelegateBeginInvoke(Call("Fail"), nullptr, nullptr, nullptr);
    CorvanObject* raised = RaisedBy([&] { AsyncDelegateEndInvoke(asyncResult, nullptr); });
    EXPECT_EQ(ClassNameOf(raised), "System.InvalidOperationException");
    EXPECT_EQ(ExceptionMessageOf(raised), "the call failed");
    // EndInvoke raises the very object stored in the call record, not a copy or a wrapper.
    EXPECT_EQ(raised, AsResult(asyncResult)->object_data->exception);
}

TEST_F(AsyncDelegateTest, ACallEndedByShutdownStillReleasesItsEndInvoke)
{
    // The caller of EndInvoke is a foreground thread, which shutdown waits for: the aborted call must end for it.
    CorvanObject* asyncResult = AsyncDelegateBeginInvoke(Call("WaitForAbort"), nullptr, nullptr, nullptr);
    // Carries the exception out of the calling thread. RaisedBy catches it there, as it must not
    // leave the thread's function.
    std::promise<CorvanObject*> raised;
    std::thread caller([&] {
        ManagedThreadObject* thread = AttachThread(nullptr);
        raised.set_value(RaisedBy([&] { AsyncDelegateEndInvoke(asyncResult, nullptr); }));
        DetachThread(thread);
    });
    // The handle is made only when EndInvoke has to wait, so a handle here means the caller has
    // got that far. Aborting earlier could miss the case under test.
    ASSERT_TRUE(Eventually([&] { return AsResult(asyncResult)->handle != nullptr; }));
    AbortAllThreads();
    caller.join();
    EXPECT_EQ(ClassNameOf(raised.get_future().get()), "System.Threading.ThreadAbortException");
    // No worker may be left once the shutdown is over, even though one was blocked inside a call.
    EXPECT_EQ(WorkerThreadPool()->ThreadCount(), 0);
}

TEST_F(AsyncDelegateTest, TheCallbackGetsTheAsyncResultAfterTheCallCompleted)
{
    // The callback is an AsyncCallback delegate over the static Done, so it goes through
    // AsyncCallbackInvoke and then to the body that stores the argument.
    CorvanObject* callback = NewDelegate("System", "AsyncCallback", "Tests", "Calls", "Done");
    void* arguments[] = {Boxed(3), Boxed(4)};
    CorvanObject* asyncResult = AsyncDelegateBeginInvoke(Call("Add"), arguments, callback, nullptr);
    // The callback runs on another thread, so its argument has to be polled for. Once it is there,
    // the call must already be marked completed.
    ASSERT_TRUE(Eventually([&] { return m_Observed.callbackArgument.load() != nullptr; }));
    EXPECT_EQ(m_Observed.callbackArgument.load(), asyncResult);
    EXPECT_EQ(AsResult(asyncResult)->completed, 1);
    // A callback does not use up the result: EndInvoke still answers 3 + 4 = 7.
    EXPECT_EQ(Unboxed<int32_t>(AsyncDelegateEndInvoke(asyncResult, nullptr)), 7);
}

// Only the two nested handler classes get a route of their own. An ordinary delegate class, and
// the delegate base class itself, fall back to the worker pool.
TEST_F(AsyncDelegateTest, DelegatesAreRoutedByTheirClassAndAssembly)
{
    struct Case
    {
        VmClassRecord* klass;
        AsyncDelegateKind kind;
    };
    const Case cases[] = {
        {Class("Tests", "Call"), AsyncDelegateKind::kWorker},
        {Core().delegate_class, AsyncDelegateKind::kWorker},
        {Nested("System.Net.Sockets.Socket/SocketAsyncCall"), AsyncDelegateKind::kSocketCall},
        {Nested("System.Diagnostics.Process/AsyncReadHandler"), AsyncDelegateKind::kProcessRead},
    };
    for (const Case& c : cases)
        for (int repeat = 0; repeat < 2; ++repeat)  // the second time from the remembered class
            EXPECT_EQ(ClassifyAsyncDelegate(c.klass), c.kind) << c.klass->name;
}

TEST_F(AsyncDelegateTest, AnAsynchronousProcessReadIsNotSupported)
{
    CorvanObject* handler = AllocateManagedObject(Nested("System.Diagnostics.Process/AsyncReadHandler"));
    const VmMethodRecord* add = MethodOf("Tests", "Calls", "Add");
    // The handler needs some method to be a complete delegate, and Add only fills that role. The
    // exception comes from BeginInvoke, so no result is ever produced.
    InitializeDelegate(handler, nullptr, add->code, add);
    CorvanObject* raised = RaisedBy([&] { AsyncDelegateBeginInvoke(handler, nullptr, nullptr, nullptr); });
    EXPECT_EQ(ClassNameOf(raised), "System.NotSupportedException");
    EXPECT_EQ(ExceptionMessageOf(raised), "libcorvan/vm/ThreadPool(1031) : Unsupported internal call for "
                                          "CORVAN:AsyncReadHandler - \"Async Process operations are not supported by Corvan\"");
}

TEST_F(AsyncDelegateTest, ASocketReceiveWaitsOnThePollingThreadAndRunsOnTheIoPool)
{
    ASSERT_EQ(pipe(m_Pipe), 0);
    // The hooks have to be in place before the call begins, because the receive may run as soon as
    // the pipe has data.
    SetSocketOperationHooks(SocketOperationHooks{&DescriptorIsHandle, &ReadDescriptor, nullptr});
    SocketOperationObject* operation = NewSocketOperation(kSocketOperationReceive, m_Pipe[0], 8);
    CorvanObject* asyncResult = AsyncDelegateBeginInvoke(SocketCallOver(operation), nullptr, nullptr, nullptr);
    // BeginInvoke links the operation back to its result, so whoever completes the operation can
    // find the call it belongs to.
    EXPECT_EQ(operation->async_result, AsResult(asyncResult));
    EXPECT_TRUE(SocketPollingThreadRuns());

    // Nothing to read yet: the operation stays with the polling thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(AsResult(asyncResult)->completed, 0);
    // The data makes the pipe readable, which releases the operation from the polling thread. The
    // buffer holds 8 bytes, but the total must be the 5 that were sent.
    ASSERT_EQ(write(m_Pipe[1], "hello", 5), 5);
    AsyncDelegateEndInvoke(asyncResult, nullptr);
    EXPECT_EQ(operation->total, 5);
    EXPECT_EQ(operation->error, 0);
    EXPECT_EQ(memcmp(ArrayFirstElement(operation->buffer), "hello", 5), 0);
    ManagedThreadObject* ranOn = m_Observed.thread.load();
    ASSERT_NE(ranOn, nullptr);
    // Only the first 14 characters are compared, the length of "Async I/O Pool", so anything that
    // follows in the name is left open.
    EXPECT_EQ(NameOf(ranOn).substr(0, 14), u"Async I/O Pool");

    bool pollerFound = false;
    // Searches the attached threads by name, since the polling thread is not handed out by any
    // call used here.
    for (uint32_t i = 0; i < AttachedThreadCount(); ++i)
        pollerFound = pollerFound || NameOf(AttachedThreadAt(i)) == u"Socket I/O Polling Thread";
    EXPECT_TRUE(pollerFound);
    ShutdownSocketPolling();
    EXPECT_FALSE(SocketPollingThreadRuns());
}

// The order of the cases matters. The first two expect that no polling thread runs, and the third
// starts one that keeps running, so a new case without polling belongs before it.
TEST_F(AsyncDelegateTest, SocketOperationsThatCannotBePolledRunAtOnce)
{
    struct Case
    {
        const char* what;
        int32_t operation;
        bool blocking;
        bool polled;
    };
    // The last case reaches the polling thread, which cannot poll a socket without descriptor and hands it on.
    const Case cases[] = {
        {"an operation from 10 on goes to the pool", 10, false, false},
        {"a blocking connect goes to the pool", kSocketOperationConnect, true, false},
        {"a socket without descriptor", kSocketOperationReceive, false, true},
    };
    for (const Case& c : cases)
    {
        // Every case uses -1 as its socket, so none of them depends on a real descriptor.
        SocketOperationObject* operation = NewSocketOperation(c.operation, -1, 4);
        operation->blocking = c.blocking ? 1 : 0;
        EXPECT_EQ(IsPolledSocketOperation(operation), c.polled) << c.what;
        CorvanObject* asyncResult = AsyncDelegateBeginInvoke(SocketCallOver(operation), nullptr, nullptr, nullptr);
        AsyncDelegateEndInvoke(asyncResult, nullptr);
        EXPECT_EQ(AsResult(asyncResult)->completed, 1) << c.what;
        EXPECT_EQ(SocketPollingThreadRuns(), c.polled) << c.what;
        if (c.operation == kSocketOperationReceive)
        {
            // The call still completes normally. The failure is kept in the operation's error
            // field and is not raised by EndInvoke.
            EXPECT_EQ(operation->error, os::WSAEOPNOTSUPP) << "no socket layer to receive with";
        }
    }
}

// Calls the transfer directly on the test thread, without pool or polling. No hooks are installed,
// so a range that passes the checks ends with WSAEOPNOTSUPP, which tells it apart from a refused
// one.
TEST_F(AsyncDelegateTest, TheBlockingTransferRefusesBadRangesAndNeedsTheSocketLayer)
{
    struct Case
    {
        const char* what;
        int32_t offset;
        int32_t size;
        bool withBuffer;
        int32_t error;
    };
    // The buffer has 4 bytes. Offset 3 with size 2 would end at 5 and is refused, while offset 1
    // with size 3 ends exactly at 4 and is accepted. Without a buffer even an empty range is
    // refused.
    const Case cases[] = {
        {"negative offset", -1, 2, true, os::WSAEINVAL},
        {"negative size", 0, -1, true, os::WSAEINVAL},
        {"past the end", 3, 2, true, os::WSAEINVAL},
        {"no buffer", 0, 0, false, os::WSAEINVAL},
        {"no socket layer", 1, 3, true, os::WSAEOPNOTSUPP},
    };
    for (const Case& c : cases)
    {
        SocketOperationObject* operation = NewSocketOperation(kSocketOperationSend, 7, 4);
        operation->offset = c.offset;
        operation->size = c.size;
        if (!c.withBuffer)
            operation->buffer = nullptr;
        PerformSocketOperation(&operation->object);
        EXPECT_EQ(operation->error, c.error) << c.what;
        // No failure may leave a byte count behind, whichever check it fails.
        EXPECT_EQ(operation->total, 0) << c.what;
    }
}
} // namespace
} // namespace corvan::vm
