// BeginInvoke, EndInvoke and the run of one asynchronous call on a pool thread.
#include "Libraries/libcorvan/vm/AsyncDelegates.h"

#include "Libraries/libcorvan/gc/GCHandles.h"
#include "Libraries/libcorvan/os/OsHandle.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/ManagedThread.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Monitor.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/RuntimeInvoke.h"
#include "Libraries/libcorvan/vm/SocketPolling.h"
#include "Libraries/libcorvan/vm/ThreadPool.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <sched.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace corvan::vm
{
namespace
{
// The standard unsupported-call message for a process's asynchronous read, naming the pools as its place.
constexpr const char* kProcessReadUnsupported =
    "libcorvan/vm/ThreadPool(1031) : Unsupported internal call for CORVAN:AsyncReadHandler - "
    "\"Async Process operations are not supported by Corvan\"";

// A delegate class the pools treat apart, known by its name, the class it is nested in and its assembly.
struct KnownDelegateClass
{
    const char* name;
    const char* nestingClass;
    bool inSystemAssembly;  // else the core library
    AsyncDelegateKind kind;
    std::atomic<const VmClassRecord*> match;  // the class last recognised
};

// Each entry remembers one class of its own, so calls that alternate between ReadDelegate and
// WriteDelegate do not push each other out. The table is not const because `match` is written
// while the program runs.
KnownDelegateClass s_KnownDelegateClasses[] = {
    {"AsyncReadHandler", "Process", true, AsyncDelegateKind::kProcessRead, {nullptr}},
    {"SocketAsyncCall", "Socket", true, AsyncDelegateKind::kSocketCall, {nullptr}},
    {"ReadDelegate", "FileStream", false, AsyncDelegateKind::kAsyncIo, {nullptr}},
    {"WriteDelegate", "FileStream", false, AsyncDelegateKind::kAsyncIo, {nullptr}},
};

bool IsSystemAssemblyImage(const ImageRecord* image)
{
    const char* name = image != nullptr ? ImageName(image) : nullptr;
    return name != nullptr && (strcmp(name, "System") == 0 || strcmp(name, "System.dll") == 0);
}

bool IsCoreLibraryImage(const ImageRecord* image)
{
    if (image == nullptr)
        return false;
    // The pointer comparison settles the usual case; the name is compared only for an image that
    // is not the record CoreLibraryImage answers.
    if (image == CoreLibraryImage())
        return true;
    const char* name = ImageName(image);
    return name != nullptr && strcmp(name, "mscorlib.dll") == 0;
}

// The nesting class and the assembly must agree as well as the name, so a program's own class
// called ReadDelegate still goes to the worker pool.
bool Matches(const KnownDelegateClass& known, const VmClassRecord* klass)
{
    const VmClassRecord* nesting = klass->declaring_class;
    if (klass->name == nullptr || strcmp(klass->name, known.name) != 0 || nesting == nullptr ||
        nesting->name == nullptr || strcmp(nesting->name, known.nestingClass) != 0)
        return false;
    return known.inSystemAssembly ? IsSystemAssemblyImage(klass->image) : IsCoreLibraryImage(klass->image);
}

// Hands back a class that is initialized and ready to allocate from. Raising does not return, so a
// null class never reaches the initialization.
VmClassRecord* RequiredCoreClass(VmClassRecord* klass, const char* what)
{
    if (klass == nullptr)
    {
        const std::string message = std::string("The core library has no ") + what + ".";
        RaiseManagedException(MakeNotSupportedException(message.c_str()));
    }
    EnsureClassInitialized(klass);
    return klass;
}

// The cast to AsyncResultObject reads fields at fixed offsets, so it is made only once the
// instance test has passed. A core library without the AsyncResult class fails the same test.
AsyncResultObject* CheckedAsyncResult(CorvanObject* object)
{
    if (object == nullptr)
        RaiseManagedException(MakeArgumentNullException("result"));
    VmClassRecord* asyncResultClass = CoreClasses().asyncresult_class;
    if (asyncResultClass == nullptr || IsInstanceOfClass(object, asyncResultClass) == nullptr)
        RaiseManagedException(MakeArgumentException("result", "The object is not the result of an asynchronous call."));
    return reinterpret_cast<AsyncResultObject*>(object);
}

bool IsByRefParameter(const VmMethodRecord* method, uint32_t index)
{
    const TypeDescriptor* type = MethodGetParameterType(method, index);
    return type != nullptr && type->byref;
}

uint32_t ByRefParameterCount(const VmMethodRecord* method)
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < MethodParameterCount(method); ++i)
        count += IsByRefParameter(method, i) ? 1 : 0;
    return count;
}

// After the call the argument array holds each by-reference parameter's final value (a box for a value type).
void CollectByRefValues(const VmMethodRecord* method, ManagedArrayHeader* arguments, ManagedArrayHeader* outArguments)
{
    auto* from = static_cast<CorvanObject**>(ArrayFirstElement(arguments));
    auto* to = static_cast<CorvanObject**>(ArrayFirstElement(outArguments));
    // `next` counts by-reference parameters only. For (int a, ref int b, out string c), argument 1
    // goes to slot 0 and argument 2 to slot 1. CopyByRefValuesToCaller walks the parameters in the
    // same order, and the two must stay in step.
    uint32_t next = 0;
    for (uint32_t i = 0; i < MethodParameterCount(method) && i < arguments->max_length; ++i)
        if (IsByRefParameter(method, i) && next < outArguments->max_length)
            to[next++] = from[i];
}

void CopyByRefValuesToCaller(const VmMethodRecord* method, ManagedArrayHeader* outArguments, void** destinations)
{
    if (outArguments == nullptr || destinations == nullptr)
        return;
    auto* values = static_cast<CorvanObject**>(ArrayFirstElement(outArguments));
    uint32_t next = 0;
    for (uint32_t i = 0; i < MethodParameterCount(method) && next < outArguments->max_length; ++i)
    {
        if (!IsByRefParameter(method, i))
            continue;
        CorvanObject* value = values[next];
        // The index moves on even when the place is null, so that the following values still meet
        // their own places.
        void* destination = destinations[next++];
        if (destination == nullptr)
            continue;
        VmClassRecord* klass = ClassFromType(MethodGetParameterType(method, i));
        EnsureClassInitialized(klass);
        if (!klass->valuetype)
        {
            *static_cast<CorvanObject**>(destination) = value;
            continue;
        }
        // A boxed nullable is either null or a box of the underlying value, so its bytes do not
        // have the layout of the destination and cannot be copied straight over it.
        if (ClassIsNullable(klass))
        {
            UnboxNullable(value, NullableArgumentClass(klass), destination);
            continue;
        }
        uint8_t alignment = 0;
        const int32_t size = ValueSizeAndAlignment(klass, &alignment);
        // Also keeps a negative size from becoming a huge one in the casts below.
        if (size <= 0)
            continue;
        // A null box for a plain value type gives the caller the type's default, all zero bytes.
        if (value != nullptr)
            memcpy(destination, UnboxValuePointer(value), static_cast<size_t>(size));
        else
            memset(destination, 0, static_cast<size_t>(size));
    }
}

// Holds an object's monitor for a scope.
class MonitorScope
{
public:
    // The destructor lets go of the monitor on exceptions too, which EndInvoke relies on when it
    // raises inside the scope.
    explicit MonitorScope(CorvanObject* object) : m_Object(object) { MonitorEnter(object); }
    ~MonitorScope() { MonitorExit(m_Object); }
    MonitorScope(const MonitorScope&) = delete;
    MonitorScope& operator=(const MonitorScope&) = delete;

private:
    CorvanObject* m_Object;
};

// The pool thread's half of the meeting with EndInvoke: the wait handle exists only when EndInvoke has to wait.
void SignalWaiter(AsyncResultObject* asyncResult)
{
    // The call is marked completed before this monitor is taken. If EndInvoke held it first and
    // saw the call unfinished, its handle is visible here and gets signalled; if EndInvoke comes
    // later, it sees the completed mark and does not wait. Either way no waiter is missed.
    MonitorScope monitor(&asyncResult->object);
    if (asyncResult->handle != nullptr)
        if (os::Handle* handle = WaitHandleNativeHandle(asyncResult->handle))
            handle->Signal();
}

// The same on a thread being aborted, which must not wait interruptibly again: the abort is queued to it every few
// milliseconds and would leave the waiter without its signal.
void SignalWaiterWhileAborting(AsyncResultObject* asyncResult)
{
    // A zero timeout never blocks in the monitor; the thread yields and tries again until the
    // owner lets go.
    while (!MonitorTryEnter(&asyncResult->object, 0))
        sched_yield();
    CorvanObject* handle = asyncResult->handle;
    MonitorExit(&asyncResult->object);
    if (handle != nullptr)
        if (os::Handle* native = WaitHandleNativeHandle(handle))
            native->Signal();
}

// Ends the call's hold on its argument array and publishes the outcome. Clearing `data` along with
// the free keeps the handle from being freed twice, and nothing may look up the arguments through
// it afterwards.
void FinishCall(AsyncResultObject* asyncResult, CorvanObject* result, CorvanObject* exception)
{
    if (asyncResult->data != 0)
    {
        gc::GCHandleFree(static_cast<uint32_t>(asyncResult->data));
        asyncResult->data = 0;
    }
    // Both fields must be written before `completed`: an EndInvoke that loads 1 with acquire order
    // reads them without waiting for a signal.
    asyncResult->object_data->result = result;
    asyncResult->object_data->exception = exception;
    FullMemoryBarrier();
    __atomic_store_n(&asyncResult->completed, 1, __ATOMIC_RELEASE);
}

// Failures arrive in two ways, and both end in `*exception`: the invoked method's exception comes
// through the out parameter, while one raised in the preparation here, such as for a null
// delegate, is thrown and caught below. A native thread abort is left for RunAsyncCall to handle.
CorvanObject* InvokeCall(AsyncResultObject* asyncResult, CorvanObject** exception)
{
    *exception = nullptr;
    try
    {
        auto* delegate = reinterpret_cast<DelegateObject*>(asyncResult->async_delegate);
        if (delegate == nullptr || delegate->method == nullptr)
            RaiseNullReferenceException();
        const VmMethodRecord* method = delegate->method;
        auto* arguments = reinterpret_cast<ManagedArrayHeader*>(gc::GCHandleGetTarget(static_cast<uint32_t>(asyncResult->data)));
        AsyncCallObject* call = asyncResult->object_data;
        // Made before the invocation, so a failed allocation is reported without the method having
        // run. With no by-reference parameters `out_args` stays null, which
        // CopyByRefValuesToCaller takes as nothing to copy.
        if (const uint32_t byRefCount = ByRefParameterCount(method); byRefCount != 0)
            call->out_args = NewVectorOf(RequiredCoreClass(CoreClasses().object_class, "System.Object"), byRefCount);
        // The reflection form of invocation converts the boxed arguments (a null value-type argument passed by
        // reference gets a box of its own) and leaves each by-reference parameter's final value in the array.
        CorvanObject* result = RuntimeInvokeWithObjectArray(method, delegate->target, arguments, exception);
        if (call->out_args != nullptr && arguments != nullptr)
            CollectByRefValues(method, arguments, call->out_args);
        return result;
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        *exception = raised.exception;
        return nullptr;
    }
}

// Making the exception can itself throw. Null is answered then, so that RunAsyncCall can still
// finish the call and wake its waiter.
CorvanObject* ThreadAbortExceptionOrNull()
{
    try
    {
        return MakeThreadAbortException();
    }
    catch (...)
    {
        return nullptr;
    }
}

// A one-entry cache of a field lookup, guarded by its own mutex. A class without the field is
// remembered too, as a null result, so asking again for the same class does not repeat the search.
class FieldOfClass
{
public:
    explicit FieldOfClass(const char* name) : m_Name(name) {}

    // The field named so of the class or its parents (null when none); remembered for the class last asked.
    const VmFieldRecord* In(VmClassRecord* klass)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (klass != m_Class)
        {
            const VmFieldRecord* field = ClassFieldByName(klass, m_Name);
            // A static field counts as absent, because the offset is later added to an object's
            // address.
            m_Field = field != nullptr && !FieldIsStatic(field) ? field : nullptr;
            m_Class = klass;
        }
        return m_Field;
    }

private:
    const char* m_Name;
    std::mutex m_Mutex;
    VmClassRecord* m_Class = nullptr;
    const VmFieldRecord* m_Field = nullptr;
};

// The offset is counted from the start of the object, header included. `Value` must have the size
// of the field, since exactly that many bytes are copied.
template <typename Value>
Value ReadField(CorvanObject* object, const VmFieldRecord* field)
{
    Value value{};
    memcpy(&value, reinterpret_cast<uint8_t*>(object) + field->offset, sizeof(value));
    return value;
}
} // namespace

AsyncDelegateKind ClassifyAsyncDelegate(const VmClassRecord* delegateClass)
{
    if (delegateClass == nullptr)
        return AsyncDelegateKind::kWorker;
    for (KnownDelegateClass& known : s_KnownDelegateClasses)
    {
        // A class seen before is found by one pointer comparison per entry instead of by names.
        // Threads that race to recognise the same class store the same pointer, so no lock is
        // needed.
        if (known.match.load(std::memory_order_acquire) == delegateClass)
            return known.kind;
        if (Matches(known, delegateClass))
        {
            known.match.store(delegateClass, std::memory_order_release);
            return known.kind;
        }
    }
    return AsyncDelegateKind::kWorker;
}

AsyncResultObject* NewAsyncResult(CorvanObject* delegate, void** arguments, CorvanObject* callback, CorvanObject* state)
{
    if (delegate == nullptr)
        RaiseNullReferenceException();
    const VmMethodRecord* method = reinterpret_cast<DelegateObject*>(delegate)->method;
    if (method == nullptr)
        RaiseManagedException(MakeArgumentException("delegate", "The delegate has no method to call."));
    const CoreLibraryClassTable& core = CoreClasses();
    // All three classes are fetched before anything is allocated, so a core library that lacks one
    // raises with no records half made.
    VmClassRecord* asyncCallClass = RequiredCoreClass(core.async_call_class, "System.MonoAsyncCall");
    VmClassRecord* asyncResultClass =
        RequiredCoreClass(core.asyncresult_class, "System.Runtime.Remoting.Messaging.AsyncResult");
    VmClassRecord* objectClass = RequiredCoreClass(core.object_class, "System.Object");

    auto* call = reinterpret_cast<AsyncCallObject*>(AllocateManagedObject(asyncCallClass));
    call->callback = callback;
    call->state = state;

    const uint32_t parameterCount = MethodParameterCount(method);
    ManagedArrayHeader* argumentArray = NewVectorOf(objectClass, parameterCount);
    auto* elements = static_cast<CorvanObject**>(ArrayFirstElement(argumentArray));
    // A null argument list copies nothing, and the array keeps its length of one slot per
    // parameter.
    for (uint32_t i = 0; i < parameterCount && arguments != nullptr; ++i)
        elements[i] = static_cast<CorvanObject*>(arguments[i]);

    auto* asyncResult = reinterpret_cast<AsyncResultObject*>(AllocateManagedObject(asyncResultClass));
    asyncResult->async_delegate = delegate;
    asyncResult->object_data = call;
    asyncResult->async_state = state;
    // AsyncResult holds only the number of this handle, not a reference to the array, so the
    // handle is what keeps the arguments alive until FinishCall frees it.
    const uint32_t handle = gc::GCHandleNew(&argumentArray->object, true);
    // Zero means that no handle could be made; FinishCall likewise reads zero in `data` as nothing
    // to free.
    if (handle == 0)
        RaiseOutOfMemoryException();
    asyncResult->data = handle;
    return asyncResult;
}

CorvanObject* AsyncDelegateBeginInvoke(CorvanObject* delegate, void** arguments, CorvanObject* callback,
                                       CorvanObject* state)
{
    if (delegate == nullptr)
        RaiseNullReferenceException();
    // Refused before anything is made for it.
    const AsyncDelegateKind kind = ClassifyAsyncDelegate(delegate->klass);
    if (kind == AsyncDelegateKind::kProcessRead)
        RaiseManagedException(MakeNotSupportedException(kProcessReadUnsupported));
    AsyncResultObject* asyncResult = NewAsyncResult(delegate, arguments, callback, state);
    switch (kind)
    {
    // The target of a socket delegate is the operation itself. It is linked to its AsyncResult
    // before it is handed to polling or to the pool, as another thread may take it up from then
    // on. An operation that is not polled, or a null target, goes on to the async I/O pool.
    case AsyncDelegateKind::kSocketCall:
        if (auto* operation = reinterpret_cast<SocketOperationObject*>(reinterpret_cast<DelegateObject*>(delegate)->target))
        {
            operation->async_result = asyncResult;
            if (IsPolledSocketOperation(operation))
            {
                PollSocketOperation(asyncResult);
                break;
            }
        }
        QueueWorkItem(AsyncIoThreadPool(), &asyncResult->object);
        break;
    case AsyncDelegateKind::kAsyncIo:
        QueueWorkItem(AsyncIoThreadPool(), &asyncResult->object);
        break;
    // Only worker delegates arrive here, since a process read was refused above.
    default:
        QueueWorkItem(WorkerThreadPool(), &asyncResult->object);
        break;
    }
    return &asyncResult->object;
}

// The order is fixed: finish the call, run the callback, signal the waiter. Each way out shown
// here, an abort included, signals first, because a thread blocked in EndInvoke has nothing else
// to wake it.
void RunAsyncCall(AsyncResultObject* asyncResult)
{
    CorvanObject* exception = nullptr;
    CorvanObject* result = nullptr;
    try
    {
        result = InvokeCall(asyncResult, &exception);
    }
    catch (const Thread::NativeThreadAbortException&)
    {
        // The caller of EndInvoke may be a thread that shutdown waits for: the call must end for it.
        FinishCall(asyncResult, nullptr, ThreadAbortExceptionOrNull());
        SignalWaiterWhileAborting(asyncResult);
        throw;
    }
    FinishCall(asyncResult, result, exception);

    AsyncCallObject* call = asyncResult->object_data;
    // The call is already marked completed, so a callback that calls EndInvoke, as callbacks
    // usually do, gets its result at once. Were the mark set after the callback, that EndInvoke
    // would wait for a signal that this same thread sends only later.
    if (call->callback != nullptr)
    {
        void* arguments[] = {asyncResult};
        CorvanObject* callbackException = nullptr;
        try
        {
            InvokeDelegate(call->callback, arguments, &callbackException);
        }
        catch (const Thread::NativeThreadAbortException&)
        {
            // The outcome was stored before the callback began, so only the signal is still owed.
            SignalWaiterWhileAborting(asyncResult);
            throw;
        }
        // Replaces whatever the call itself raised. A thread waiting in EndInvoke is signalled
        // after this and so raises the callback's exception.
        if (callbackException != nullptr)
            call->exception = callbackException;
    }
    SignalWaiter(asyncResult);
}

CorvanObject* AsyncDelegateEndInvoke(CorvanObject* object, void** outArguments)
{
    AsyncResultObject* asyncResult = CheckedAsyncResult(object);
    // Stays null when the call has already completed, and then nothing is waited for.
    os::Handle* wait = nullptr;
    {
        MonitorScope monitor(object);
        if (asyncResult->endinvoke_called != 0)
            RaiseManagedException(MakeInvalidOperationException(
                "Cannot call EndInvoke() repeatedly or concurrently on the same AsyncResult!"));
        // Set under the monitor, so of two threads that call at once just one gets past the check.
        // It stays set even if making the wait handle below fails.
        asyncResult->endinvoke_called = 1;
        if (__atomic_load_n(&asyncResult->completed, __ATOMIC_ACQUIRE) == 0)
        {
            // Made under the monitor that SignalWaiter takes, so the pool thread sees either no
            // handle and a caller that has yet to check `completed`, or a handle it must signal.
            if (asyncResult->handle == nullptr)
                asyncResult->handle = NewManualResetEvent(false);
            wait = WaitHandleNativeHandle(asyncResult->handle);
            if (wait == nullptr)
                RaiseManagedException(MakeExecutionEngineException("The asynchronous call's wait handle has no native handle."));
        }
    }
    if (wait != nullptr)
    {
        ThreadWaitingScope waiting;
        // The wait comes after the monitor is released; held here, it would keep the pool thread
        // from ever reaching the signal. A signal sent in between is not lost, as a manual-reset
        // event stays set.
        wait->Wait();
    }

    AsyncCallObject* call = asyncResult->object_data;
    // Raised before the copying below, so after a failed call the caller's by-reference places
    // keep their old values.
    if (call->exception != nullptr)
        RaiseManagedException(call->exception);
    if (const auto* delegate = reinterpret_cast<const DelegateObject*>(asyncResult->async_delegate);
        delegate != nullptr && delegate->method != nullptr)
        CopyByRefValuesToCaller(delegate->method, call->out_args, outArguments);
    return call->result;
}

CorvanObject* NewManualResetEvent(bool initialState)
{
    VmClassRecord* eventClass =
        RequiredCoreClass(CoreClasses().manualresetevent_class, "System.Threading.ManualResetEvent");
    // Looked up by name and parameter count, so the parameter's type is not checked here.
    const VmMethodRecord* constructor = ClassMethodByName(eventClass, ".ctor", 1, 0);
    if (constructor == nullptr)
        RaiseManagedException(MakeMissingMethodException("System.Threading.ManualResetEvent has no constructor (bool)."));
    CorvanObject* event = AllocateManagedObject(eventClass);
    bool state = initialState;
    // A value-type argument is passed by its address, unlike the boxed arguments of BeginInvoke.
    void* arguments[] = {&state};
    RuntimeInvokeUnchecked(constructor, event, arguments);
    return event;
}

os::Handle* WaitHandleNativeHandle(CorvanObject* waitHandle)
{
    // One cache for each field name, shared by all calls. The third is asked about the safe
    // handle's class, not the wait handle's, and each remembers its own last class.
    static FieldOfClass s_OsHandle("os_handle");
    static FieldOfClass s_SafeWaitHandle("safe_wait_handle");
    static FieldOfClass s_SafeHandleValue("handle");
    if (waitHandle == nullptr)
        return nullptr;
    // A class that has this field settles the answer, even if the value read is null; the safe
    // handle is tried only when the field is absent.
    if (const VmFieldRecord* field = s_OsHandle.In(waitHandle->klass))
        return ReadField<os::Handle*>(waitHandle, field);
    const VmFieldRecord* field = s_SafeWaitHandle.In(waitHandle->klass);
    if (field == nullptr)
        return nullptr;
    auto* safeHandle = ReadField<CorvanObject*>(waitHandle, field);
    if (safeHandle == nullptr)
        return nullptr;
    const VmFieldRecord* value = s_SafeHandleValue.In(safeHandle->klass);
    return value != nullptr ? ReadField<os::Handle*>(safeHandle, value) : nullptr;
}
} // namespace corvan::vm
