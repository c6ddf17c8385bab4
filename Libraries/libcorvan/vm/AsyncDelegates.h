// Asynchronous delegate calls, BeginInvoke and EndInvoke of any delegate type: the call records of the class library,
// where each call runs (worker pool, async I/O pool or the socket polling thread), running one call on a pool
// thread, and the ManualResetEvent that EndInvoke waits on.
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstddef>
#include <cstdint>

struct VmClassRecord;

namespace corvan::os
{
class Handle;
}

namespace corvan::vm
{
struct AsyncCallObject;

// System.Runtime.Remoting.Messaging.AsyncResult, at the places the core library's declaration lays it out (a test
// checks the two agree). Completed is written after a full fence; EndInvoke and the pool thread meet under the
// object's monitor for the wait handle.
struct AsyncResultObject
{
    CorvanObject object;
    CorvanObject* async_state;
    CorvanObject* handle;  // a System.Threading.ManualResetEvent, made when EndInvoke has to wait
    CorvanObject* async_delegate;
    uintptr_t data;        // pinned collector handle of the argument array until the call has run
    AsyncCallObject* object_data;
    uint8_t completed;
    uint8_t endinvoke_called;
};

static_assert(offsetof(AsyncResultObject, async_state) == 16);
static_assert(offsetof(AsyncResultObject, handle) == 24);
static_assert(offsetof(AsyncResultObject, async_delegate) == 32);
static_assert(offsetof(AsyncResultObject, data) == 40);
static_assert(offsetof(AsyncResultObject, object_data) == 48);
static_assert(offsetof(AsyncResultObject, completed) == 56);
static_assert(offsetof(AsyncResultObject, endinvoke_called) == 57);
static_assert(sizeof(AsyncResultObject) == 64);

// System.MonoAsyncCall, the call record.
struct AsyncCallObject
{
    CorvanObject object;
    CorvanObject* exception;   // what the call (or then its callback) raised
    CorvanObject* callback;    // System.AsyncCallback or null
    CorvanObject* state;
    CorvanObject* result;
    ManagedArrayHeader* out_args;  // object[]: the final value of each by-reference parameter, in order
};

static_assert(offsetof(AsyncCallObject, exception) == 16);
static_assert(offsetof(AsyncCallObject, callback) == 24);
static_assert(offsetof(AsyncCallObject, state) == 32);
static_assert(offsetof(AsyncCallObject, result) == 40);
static_assert(offsetof(AsyncCallObject, out_args) == 48);
static_assert(sizeof(AsyncCallObject) == 56);

// Where a delegate's asynchronous calls run, by its class.
enum class AsyncDelegateKind : int32_t
{
    kWorker = 0,       // any other delegate
    kAsyncIo = 1,      // the file stream's ReadDelegate and WriteDelegate (nested in FileStream, core library)
    kSocketCall = 2,   // SocketAsyncCall nested in Socket, assembly "System"
    kProcessRead = 3,  // AsyncReadHandler nested in Process, assembly "System": not supported
};
AsyncDelegateKind ClassifyAsyncDelegate(const VmClassRecord* delegateClass);

// BeginInvoke: `arguments` holds one object per parameter of the delegate's method (value types boxed). Queues the
// call where it runs and answers its AsyncResult. A process's read handler raises System.NotSupportedException.
CorvanObject* AsyncDelegateBeginInvoke(CorvanObject* delegate, void** arguments, CorvanObject* callback,
                                       CorvanObject* state);
// EndInvoke: waits for the call, raises what it raised, copies each by-reference parameter's value to the place
// `outArguments` holds for it (one per by-reference parameter, in order; null places are skipped) and answers the
// result. A second EndInvoke raises System.InvalidOperationException; an object that is no AsyncResult
// System.ArgumentException, null System.ArgumentNullException("result").
CorvanObject* AsyncDelegateEndInvoke(CorvanObject* asyncResult, void** outArguments);

// BeginInvoke's records without queueing: the call record, the argument array under a pinned handle, the
// AsyncResult.
AsyncResultObject* NewAsyncResult(CorvanObject* delegate, void** arguments, CorvanObject* callback, CorvanObject* state);
// A pool thread's work for one call: invokes the delegate's method on its target, stores the result, the exception
// and the by-reference values, marks the call completed, runs the callback and signals the wait handle. A native
// thread abort during the call completes it with a System.Threading.ThreadAbortException and passes on.
void RunAsyncCall(AsyncResultObject* asyncResult);

// A System.Threading.ManualResetEvent made through its one-parameter constructor.
CorvanObject* NewManualResetEvent(bool initialState);
// The native handle of a wait handle object: its "os_handle" field when its class has one, else the handle of the
// SafeHandle in its "safe_wait_handle" field. Null when there is none.
os::Handle* WaitHandleNativeHandle(CorvanObject* waitHandle);
} // namespace corvan::vm
