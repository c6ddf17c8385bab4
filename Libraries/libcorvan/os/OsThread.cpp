/*
 * Starts, tracks and ends threads on top of pthreads. Run hands a heap record through CoreEntry to
 * StartTrampoline on the new thread, which makes the object current, runs the routine and then
 * sets joinEvent, the event Join waits on. Constructors enter objects in a locked registry; the
 * destructor takes them out, and Shutdown deletes whatever is left. QueueCallback fills the queue
 * in the core and wakes the wait that thread is blocked in.
 */
#include "Libraries/libcorvan/os/OsThread.h"

#include "Libraries/libcorvan/os/OsEvent.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/os/OsWaitObject.h"
#include "Libraries/libcorvan/os/Win32ErrorCodes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace corvan::os
{
namespace
{
struct ThreadRegistry
{
    OsLock lock;
    std::vector<OsThread*> threads;
};

// Never destroyed: threads may still be ending while the process exits.
ThreadRegistry& Registry()
{
    alignas(ThreadRegistry) static unsigned char storage[sizeof(ThreadRegistry)];
    static ThreadRegistry* registry = new (storage) ThreadRegistry();
    return *registry;
}

// Nothing sets this event, so a sleeper is not released by a signal and all sleeping threads can
// share it.
OsEvent& SleepEvent()
{
    static OsEvent* event = new OsEvent(false, false);
    return *event;
}

thread_local OsThread* t_CurrentThread = nullptr;
// Thread-local, so only the thread inside Shutdown skips the registry in the destructor; deletions
// on other threads still take the lock.
thread_local bool t_ShuttingDown = false;

// Owned by Run until pthread_create succeeds, afterwards by StartTrampoline, which frees it before
// the routine starts.
struct StartRecord
{
    OsThread* thread;
    OsThreadStartRoutine routine;
    void* argument;
};

pthread_mutex_t s_ExitHookLock = PTHREAD_MUTEX_INITIALIZER;
pthread_key_t s_ExitHookKey;
OsThreadExitHook s_ExitHook = nullptr;

// Key destructor, called by pthreads at thread exit with the thread's non-null value. The hook is
// looked up at that moment, so a replaced hook also applies to values stored earlier.
void RunExitHook(void* value)
{
    OsThreadExitHook hook = __atomic_load_n(&s_ExitHook, __ATOMIC_ACQUIRE);
    if (hook != nullptr)
        hook(value);
}

void AddToRegistry(OsThread* thread)
{
    ThreadRegistry& registry = Registry();
    OsLock::AutoLock lock(registry.lock);
    registry.threads.push_back(thread);
}

// Made before any thread runs, so the first Sleep does not race to create it.
[[maybe_unused]] const bool s_SleepEventReady = (SleepEvent(), true);
} // namespace

OsThread::OsThread() : core(new OsThreadCore()), joinEvent(new OsEvent(true, false))
{
    AddToRegistry(this);
}

// For a thread that already runs: StartTrampoline is not involved, so the state is set to Running
// here.
OsThread::OsThread(OsThreadCore* adoptedCore) : core(adoptedCore), joinEvent(new OsEvent(false, false))
{
    state.store(static_cast<int32_t>(OsThreadState::Running), std::memory_order_relaxed);
    AddToRegistry(this);
}

OsThread::~OsThread()
{
    delete core;
    core = nullptr;
    // Shutdown already holds the lock and has emptied the list, so its deletions have nothing to
    // look up.
    if (!t_ShuttingDown)
    {
        ThreadRegistry& registry = Registry();
        OsLock::AutoLock lock(registry.lock);
        // The last entry fills the gap, so order is not kept: removing A from A, B, C leaves C, B.
        auto found = std::find(registry.threads.begin(), registry.threads.end(), this);
        if (found != registry.threads.end())
        {
            *found = registry.threads.back();
            registry.threads.pop_back();
        }
    }
    // A deleted object must not stay the caller's current thread.
    if (t_CurrentThread == this)
        t_CurrentThread = nullptr;
    delete joinEvent;
}

OsThread* OsThread::GetCurrent()
{
    if (t_CurrentThread == nullptr)
    {
        OsThreadCore* adopted = new OsThreadCore();
        // No CoreEntry ran for an adopted thread, so its id is filled in here.
        adopted->handle.store(static_cast<uint64_t>(pthread_self()), std::memory_order_relaxed);
        t_CurrentThread = new OsThread(adopted);
    }
    return t_CurrentThread;
}

OsThread* OsThread::GetCurrentIfKnown()
{
    return t_CurrentThread;
}

void OsThread::ClearCurrent()
{
    // Only the pointer is dropped. The object stays registered, and a later GetCurrent on this
    // thread adopts a new one.
    t_CurrentThread = nullptr;
}

uint64_t OsThread::CurrentThreadId()
{
    return static_cast<uint64_t>(pthread_self());
}

void OsThread::SetStackSize(uint64_t bytes)
{
    // Run reads the size when it creates the thread, so it must be set before that.
    core->stackSize = bytes == 0 ? kOsDefaultThreadStackSize : bytes;
}

int OsThread::Run(OsThreadStartRoutine routine, void* argument)
{
    StartRecord* record = new StartRecord{this, routine, argument};
    core->startRoutine = &OsThread::StartTrampoline;
    core->startArgument = record;

    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
    {
        delete record;
        return ERROR_GEN_FAILURE;
    }
    pthread_attr_setstacksize(&attributes, static_cast<size_t>(core->stackSize));
    pthread_t handle;
    const int created = pthread_create(&handle, &attributes, &OsThread::CoreEntry, core);
    const int destroyed = pthread_attr_destroy(&attributes);
    if (created != 0)
    {
        delete record;
        return ERROR_GEN_FAILURE;
    }
    core->handle.store(static_cast<uint64_t>(handle), std::memory_order_relaxed);
    return destroyed == 0 ? 0 : ERROR_GEN_FAILURE;
}

void* OsThread::CoreEntry(void* coreArgument)
{
    OsThreadCore* threadCore = static_cast<OsThreadCore*>(coreArgument);
    // Stored here as well as in Run, so GetId works in the routine even if pthread_create has not
    // yet returned to the starter.
    threadCore->handle.store(static_cast<uint64_t>(pthread_self()), std::memory_order_relaxed);
    // Detached, so the system reclaims the thread at exit without pthread_join; joining goes
    // through joinEvent.
    pthread_detach(pthread_self());
    threadCore->startRoutine(threadCore->startArgument);
    return nullptr;
}

void* OsThread::StartTrampoline(void* recordArgument)
{
    StartRecord* record = static_cast<StartRecord*>(recordArgument);
    OsThread* thread = record->thread;
    OsThreadStartRoutine routine = record->routine;
    void* argument = record->argument;
    delete record;

    t_CurrentThread = thread;
    thread->joinEvent->Reset();
    thread->state.store(static_cast<int32_t>(OsThreadState::Running), std::memory_order_release);
    routine(argument);
    // Finished is stored before the event is set, so a joiner that wakes up already sees it.
    thread->state.store(static_cast<int32_t>(OsThreadState::Finished), std::memory_order_release);
    // Read before the join event is set: a joining thread may delete the object right after.
    OsThreadCallback callback = thread->exitCallback.load(std::memory_order_acquire);
    void* callbackData = thread->exitCallbackData.load(std::memory_order_acquire);
    thread->joinEvent->Set();
    t_CurrentThread = nullptr;
    if (callback != nullptr)
        callback(callbackData);
    return nullptr;
}

int OsThread::Join()
{
    // Interruptible, so callbacks queued for the joining thread can run while it waits.
    return joinEvent->Wait(kOsInfiniteTimeout, true) == kOsWaitSuccess ? 0 : 1;
}

int OsThread::Join(int32_t timeoutMs)
{
    // A timeout and a failed wait both give 1.
    return joinEvent->Wait(timeoutMs, true) == kOsWaitSuccess ? 0 : 1;
}

int OsThread::QueueCallback(OsThreadCallback function, void* data)
{
    const int result = core->Enqueue(function, data);
    // The load must follow Enqueue. A waiter publishes its object before it checks its queue, so
    // either this load finds the object or the waiter finds the callback.
    WakeWaitersForCallbacks(core->currentWait.load());
    return result;
}

uint64_t OsThread::GetId() const
{
    return core->handle.load(std::memory_order_relaxed);
}

size_t SystemThreadNameLength(const char* name)
{
    constexpr size_t kMaxBytes = 15;
    // Looks at 16 bytes at most, enough to tell whether the name is too long. With 14 ASCII bytes
    // and a two-byte character, the cut at 15 would hit the second half of the character, so the
    // result is 14.
    size_t length = strnlen(name, kMaxBytes + 1);
    if (length <= kMaxBytes)
        return length;
    length = kMaxBytes;
    // Back off continuation bytes so the cut falls on a character boundary.
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

void OsThread::SetName(const char* name)
{
    if (name == nullptr || GetCurrentIfKnown() != this)
        return;
    char systemName[16];
    const size_t length = SystemThreadNameLength(name);
    memcpy(systemName, name, length);
    systemName[length] = '\0';
    pthread_setname_np(pthread_self(), systemName);
}

OsWaitStatus OsThread::Sleep(int32_t ms, bool interruptible)
{
    return SleepEvent().Wait(ms, interruptible);
}

void OsThread::Shutdown()
{
    t_ShuttingDown = true;
    ThreadRegistry& registry = Registry();
    registry.lock.Lock();
    std::vector<OsThread*> threads;
    // Emptied by swap, so the loop walks a private list that no destructor changes.
    threads.swap(registry.threads);
    for (OsThread* thread : threads)
        delete thread;
    registry.lock.Unlock();
    t_ShuttingDown = false;
}

void OsThread::SetExitHook(OsThreadExitHook hook)
{
    pthread_mutex_lock(&s_ExitHookLock);
    const bool hadHook = s_ExitHook != nullptr;
    if (hook != nullptr)
    {
        // The key is created with the first hook and kept when the hook is replaced. It exists
        // before the release store, so a thread that sees the hook can use the key.
        if (!hadHook)
            pthread_key_create(&s_ExitHookKey, &RunExitHook);
        __atomic_store_n(&s_ExitHook, hook, __ATOMIC_RELEASE);
    }
    else if (hadHook)
    {
        // Deleting a key runs no destructors, so values still stored are dropped without a hook
        // call.
        pthread_key_delete(s_ExitHookKey);
        __atomic_store_n(&s_ExitHook, static_cast<OsThreadExitHook>(nullptr), __ATOMIC_RELEASE);
    }
    pthread_mutex_unlock(&s_ExitHookLock);
}

void OsThread::SetExitHookValue(void* value)
{
    // Without a hook there is no key, and the value is silently ignored.
    if (__atomic_load_n(&s_ExitHook, __ATOMIC_ACQUIRE) != nullptr)
        pthread_setspecific(s_ExitHookKey, value);
}

void OsThread::ClearExitHookValue()
{
    // A null value keeps the hook from running when this thread exits.
    if (__atomic_load_n(&s_ExitHook, __ATOMIC_ACQUIRE) != nullptr && pthread_getspecific(s_ExitHookKey) != nullptr)
        pthread_setspecific(s_ExitHookKey, nullptr);
}
} // namespace corvan::os
