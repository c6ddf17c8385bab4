// Managed threads: the System.Threading.Thread object the runtime reads, attaching and detaching the threads that
// run managed code, the current thread, names, state bits, abort and interrupt requests, and ending every thread at
// shutdown.
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstddef>
#include <cstdint>

namespace corvan::os
{
class OsLock;
class OsThread;
} // namespace corvan::os

namespace corvan::vm
{
// System.Threading.ThreadState bits the runtime sets and tests.
enum ManagedThreadState : int32_t
{
    kThreadStateStopRequested = 0x1,
    kThreadStateBackground = 0x4,
    kThreadStateUnstarted = 0x8,
    kThreadStateStopped = 0x10,
    kThreadStateWaitSleepJoin = 0x20,
    kThreadStateAbortRequested = 0x80,
    kThreadStateAborted = 0x100,
};

// The apartment state every attached thread reports (unknown).
inline constexpr uint8_t kThreadApartmentState = 2;

// The fields of System.Threading.Thread, at the places the core library's declaration lays them out (a test checks
// the two agree). The lock guards state, name and the flags.
struct ManagedThreadObject
{
    CorvanObject object;
    os::OsThread* native_thread;
    uint8_t threadpool_thread;
    char16_t* name;  // the malloc hook's copy, zero-terminated
    int32_t name_length;
    int32_t state;
    CorvanObject* abort_exception;
    uint64_t thread_id;
    void** static_data;  // kMaxThreadStaticBlocks pointers from the calloc hook, made on first need
    CorvanObject* current_context;
    uint8_t interruption_requested;
    os::OsLock* synch_lock;
    void* native_block;  // the class library's; freed at detach
    uint8_t apartment_state;
    int32_t managed_id;
    // What the class library's thread start hands over, and the per-thread culture data it keeps.
    CorvanObject* start_delegate;
    CorvanObject* start_argument;
    int32_t stack_size;                // bytes; 0 for the default
    ManagedArrayHeader* culture_cache; // object[kThreadCultureCacheSlots], made on first store
    uint8_t* serialized_culture;       // the class library's bytes, or null
    int32_t serialized_culture_length;
    uint8_t* serialized_ui_culture;
    int32_t serialized_ui_culture_length;
};

static_assert(offsetof(ManagedThreadObject, native_thread) == 16);
static_assert(offsetof(ManagedThreadObject, threadpool_thread) == 24);
static_assert(offsetof(ManagedThreadObject, name) == 32);
static_assert(offsetof(ManagedThreadObject, name_length) == 40);
static_assert(offsetof(ManagedThreadObject, state) == 44);
static_assert(offsetof(ManagedThreadObject, abort_exception) == 48);
static_assert(offsetof(ManagedThreadObject, thread_id) == 56);
static_assert(offsetof(ManagedThreadObject, static_data) == 64);
static_assert(offsetof(ManagedThreadObject, current_context) == 72);
static_assert(offsetof(ManagedThreadObject, interruption_requested) == 80);
static_assert(offsetof(ManagedThreadObject, synch_lock) == 88);
static_assert(offsetof(ManagedThreadObject, native_block) == 96);
static_assert(offsetof(ManagedThreadObject, apartment_state) == 104);
static_assert(offsetof(ManagedThreadObject, managed_id) == 108);
static_assert(offsetof(ManagedThreadObject, start_delegate) == 112);
static_assert(offsetof(ManagedThreadObject, start_argument) == 120);
static_assert(offsetof(ManagedThreadObject, stack_size) == 128);
static_assert(offsetof(ManagedThreadObject, culture_cache) == 136);
static_assert(offsetof(ManagedThreadObject, serialized_culture) == 144);
static_assert(offsetof(ManagedThreadObject, serialized_culture_length) == 152);
static_assert(offsetof(ManagedThreadObject, serialized_ui_culture) == 160);
static_assert(offsetof(ManagedThreadObject, serialized_ui_culture_length) == 168);
static_assert(sizeof(ManagedThreadObject) == 176);

// The culture cache: slots 0 to 3 hold the current culture, 4 to 7 the current user-interface culture.
inline constexpr int32_t kThreadCultureCacheSlots = 8;
inline constexpr int32_t kThreadCultureSlotsPerKind = 4;
inline constexpr int32_t kThreadCultureFirstSlot = 0;
inline constexpr int32_t kThreadUICultureFirstSlot = 4;

class Thread
{
public:
    // Thrown (as a plain C++ exception, not a managed one) to end a thread that attaches during shutdown or that
    // shutdown aborts; the runtime's thread entry points catch it.
    struct NativeThreadAbortException
    {
    };
};

// Holds a thread object's synchronisation lock for a scope; nothing for an object that has none yet.
class ManagedThreadLock
{
public:
    explicit ManagedThreadLock(ManagedThreadObject* thread);
    ~ManagedThreadLock();
    ManagedThreadLock(const ManagedThreadLock&) = delete;
    ManagedThreadLock& operator=(const ManagedThreadLock&) = delete;

private:
    os::OsLock* m_Lock;
};

// The calling thread counts as waiting, sleeping or joining (the WaitSleepJoin bit, which lets an interruption
// reach it) for a scope, however the scope is left. Nothing for a thread that is not attached.
class ThreadWaitingScope
{
public:
    ThreadWaitingScope();
    ~ThreadWaitingScope();
    ThreadWaitingScope(const ThreadWaitingScope&) = delete;
    ThreadWaitingScope& operator=(const ThreadWaitingScope&) = delete;

    ManagedThreadObject* CurrentThread() const { return m_Thread; }

private:
    ManagedThreadObject* m_Thread;
};

// Bring-up and tear-down of the thread services: the thread-exit callback, the finalizer thread's attach hooks and
// the exceptions' frame capture. Shutdown ends every other thread first (AbortAllThreads), detaches the caller and
// starts the managed thread ids from 1 again.
void InitializeManagedThreads();
void ShutdownManagedThreads();

// The calling thread's object, attaching it first when needed. `domainContext` becomes its current context. Null
// (with a note on stderr) when the core library has no System.Threading.Thread. Raises the native thread-abort
// exception during shutdown.
ManagedThreadObject* AttachThread(CorvanObject* domainContext);
// Attach for an object that managed code made; runs on the new thread.
void SetupThread(ManagedThreadObject* thread, CorvanObject* domainContext);
// For the calling thread.
void DetachThread(ManagedThreadObject* thread);
// Detach without freeing the frame buffer, for the end of a thread's work.
void UninitializeThread(ManagedThreadObject* thread);

ManagedThreadObject* GetCurrentManagedThread();
int32_t NextManagedThreadId();
void CreateThreadLock(ManagedThreadObject* thread);

// Under the thread's lock.
int32_t GetThreadState(ManagedThreadObject* thread);
void SetThreadStateBits(ManagedThreadObject* thread, int32_t bits);
void ClearThreadStateBits(ManagedThreadObject* thread, int32_t bits);

// Raises System.InvalidOperationException "Thread name can only be set once." when it has one already.
void SetThreadName(ManagedThreadObject* thread, ManagedStringHeader* name);

// False when an abort was requested already or the thread stopped.
bool RequestThreadAbort(ManagedThreadObject* thread);
// Raises System.Threading.ThreadStateException when no abort was requested.
void ResetThreadAbort(ManagedThreadObject* thread);
void InterruptThread(ManagedThreadObject* thread);
// The interruption check, on the calling thread: when an interruption was requested and the thread is in a wait,
// sleep or join, clears both and raises System.Threading.ThreadInterruptedException.
void RunInterruptionCheck(ManagedThreadObject* thread);
// Frees the synchronisation lock and the name copy of an object whose thread no longer runs (the class library's
// thread finalisation); the object keeps no native memory afterwards.
void FreeThreadNativeState(ManagedThreadObject* thread);

void FullMemoryBarrier();

// True for a System.Threading.ThreadAbortException: the managed side of an abort, which ends a thread's work
// instead of counting as an unhandled exception.
bool IsThreadAbortException(const CorvanObject* exception);

// Refuses further attaches, aborts background threads (repeating every 10 ms until they end), waits for foreground
// threads, then keeps only the caller and the finalizer thread listed.
void AbortAllThreads();

// The attached threads (tests and diagnostics): the count, and the object at `index` of a snapshot taken under the
// threads lock (null past the end).
uint32_t AttachedThreadCount();
ManagedThreadObject* AttachedThreadAt(uint32_t index);
} // namespace corvan::vm
