/*
 * Runs queued finalizers on a dedicated thread that sleeps on a semaphore and drains the
 * collector's queue at each wake. Notifications, waiters and the stop all wake it through that
 * semaphore, and waiters then block on an event set after each batch. Start and stop are
 * serialised by one lock. Managed finalizers carry the number of the run that registered them, and
 * a stop advances that number once the thread has been joined. Hooks are kept in atomics; the
 * attach and detach pair is read at start, so a new pair takes effect with the next thread.
 */
#include "Libraries/libcorvan/gc/FinalizerThread.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/os/OsEvent.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/os/OsSemaphore.h"
#include "Libraries/libcorvan/os/OsThread.h"

#include <gc/gc.h>

#include <atomic>
#include <cstdio>

namespace corvan::gc
{
namespace
{
constexpr int32_t kFinalizerSemaphoreMaximum = 0x7FFF;

struct FinalizerState
{
    os::OsSemaphore wake{0, kFinalizerSemaphoreMaximum};
    os::OsEvent started{false, false};
    os::OsEvent batchDone{true, false};
    os::OsLock controlLock; // serialises start and stop
    os::OsThread* thread = nullptr;
    std::atomic<void*> managedThread{nullptr};
    std::atomic<bool> running{false};
    std::atomic<bool> shutdown{false};
    // Copied at start, so the thread detaches with the partner of the function that attached it,
    // even if the setters are called meanwhile.
    FinalizerThreadAttachFunction attach = nullptr;
    FinalizerThreadDetachFunction detach = nullptr;
};

// Never destroyed: the collector may notify while the process exits.
FinalizerState& State()
{
    static FinalizerState* state = new FinalizerState();
    return *state;
}

std::atomic<FinalizeObjectFunction> s_FinalizeObject{nullptr};
std::atomic<SuppressFinalizeHook> s_SuppressFinalizeHook{nullptr};
std::atomic<FinalizerThreadAttachFunction> s_AttachFunction{nullptr};
std::atomic<FinalizerThreadDetachFunction> s_DetachFunction{nullptr};
// Lets a finalizer that waits for pending finalizers return at once; it would otherwise wait for
// the batch it is part of.
thread_local bool t_IsFinalizerThread = false;
// Counts the finaliser thread's stops. The collector outlives a runtime run, so an object of an earlier run may come
// due in a later one; its class records and whatever its finaliser would release are gone with its run, so a managed
// finaliser runs only in the run that registered it.
std::atomic<uintptr_t> s_FinalizerRun{1};

void GC_CALLBACK FinalizeTrampoline(void* object, void* run)
{
    // The run number travels in the data pointer. An object registered in run 1 that comes due
    // after a stop finds 2 here and is dropped without its finalizer.
    if (reinterpret_cast<uintptr_t>(run) != s_FinalizerRun.load(std::memory_order_acquire))
        return;
    FinalizeObjectFunction finalize = s_FinalizeObject.load(std::memory_order_acquire);
    if (finalize != nullptr)
        finalize(static_cast<CorvanObject*>(object));
}

void* FinalizerThreadLoop(void*)
{
    FinalizerState& state = State();
    void* managedThread = nullptr;
    if (state.attach != nullptr)
    {
        managedThread = state.attach();
    }
    else
    {
        // With no attach hook the thread registers itself, because the collector does not scan the
        // stack of a thread it does not know.
        int stackMarker = 0;
        RegisterThread(&stackMarker);
    }
    // Published before `started` is set, so IsFinalizerThread can answer for this thread as soon
    // as StartFinalizerThread returns.
    state.managedThread.store(managedThread, std::memory_order_release);
    t_IsFinalizerThread = true;
    os::OsThread::GetCurrent()->SetName("GC Finalizer");
    state.started.Set();

    while (!state.shutdown.load(std::memory_order_acquire))
    {
        // Posts may pile up while a batch runs; each buys one more pass, and a pass over an empty
        // queue does nothing. A stop that arrives during this wait still gets one last batch
        // before the loop sees the flag.
        state.wake.Wait(false);
        RunPendingFinalizers();
        state.batchDone.Set();
    }

    t_IsFinalizerThread = false;
    if (state.detach != nullptr)
        state.detach(managedThread);
    else
        UnregisterThread();
    return nullptr;
}
} // namespace

void SetFinalizeObjectFunction(FinalizeObjectFunction function)
{
    s_FinalizeObject.store(function, std::memory_order_release);
}

void SetSuppressFinalizeHook(SuppressFinalizeHook hook)
{
    s_SuppressFinalizeHook.store(hook, std::memory_order_release);
}

void SetFinalizerThreadAttachFunctions(FinalizerThreadAttachFunction attach, FinalizerThreadDetachFunction detach)
{
    s_AttachFunction.store(attach, std::memory_order_release);
    s_DetachFunction.store(detach, std::memory_order_release);
}

bool RegisterFinalizer(CorvanObject* object)
{
    if (object == nullptr)
        return false;
    GC_finalization_proc oldFunction = nullptr;
    void* oldData = nullptr;
    // An object has one finalizer at a time, so this replaces a native one too. Without ordering,
    // finalizable objects that refer to each other in a cycle are still finalized.
    GC_register_finalizer_no_order(object, &FinalizeTrampoline,
                                   reinterpret_cast<void*>(s_FinalizerRun.load(std::memory_order_acquire)), &oldFunction,
                                   &oldData);
    return oldFunction != nullptr;
}

namespace
{
// The function itself is the data. There is no run check here, unlike for managed finalizers:
// native memory has to be freed even when the object's run is over.
void NativeFinalizeTrampoline(void* object, void* data)
{
    reinterpret_cast<NativeFinalizeFunction>(data)(static_cast<CorvanObject*>(object));
}
} // namespace

bool RegisterNativeFinalizer(CorvanObject* object, NativeFinalizeFunction function)
{
    if (object == nullptr || function == nullptr)
        return false;
    GC_finalization_proc oldFunction = nullptr;
    void* oldData = nullptr;
    GC_register_finalizer_no_order(object, &NativeFinalizeTrampoline, reinterpret_cast<void*>(function), &oldFunction,
                                   &oldData);
    return oldFunction != nullptr;
}

void SuppressFinalize(CorvanObject* object)
{
    if (object == nullptr)
        return;
    SuppressFinalizeHook hook = s_SuppressFinalizeHook.load(std::memory_order_acquire);
    if (hook != nullptr && hook(object))
        return;
    // Registering null removes whichever finalizer the object has, managed or native.
    GC_register_finalizer_no_order(object, nullptr, nullptr, nullptr, nullptr);
}

void RunPendingFinalizers()
{
    GC_invoke_finalizers();
}

void NotifyFinalizersPending()
{
    State().wake.Post(1, nullptr);
}

bool StartFinalizerThread()
{
    FinalizerState& state = State();
    os::OsLock::AutoLock lock(state.controlLock);
    if (state.thread != nullptr)
        return false;

    // Drains what is left from before on the calling thread. Managed finalizers registered before
    // the last stop return early, while native ones still free their memory.
    RunPendingFinalizers();
    state.attach = s_AttachFunction.load(std::memory_order_acquire);
    state.detach = s_DetachFunction.load(std::memory_order_acquire);
    // Still true after an earlier stop; left so, the new thread would leave its loop without a
    // pass.
    state.shutdown.store(false, std::memory_order_release);
    auto* thread = new os::OsThread();
    if (thread->Run(&FinalizerThreadLoop, nullptr) != 0)
    {
        delete thread;
        fprintf(stderr, "The \"GC Finalizer\" thread could not be created.\n");
        return false;
    }
    // Stored only after a successful launch, so a failed start leaves null here and can be tried
    // again.
    state.thread = thread;
    state.started.Wait(false);
    state.running.store(true, std::memory_order_release);
    return true;
}

bool StopFinalizerThread()
{
    FinalizerState& state = State();
    os::OsLock::AutoLock lock(state.controlLock);
    if (state.thread == nullptr)
        return false;
    // Cleared first, so that new waiters return at once instead of asking a thread that is ending
    // for a batch.
    state.running.store(false, std::memory_order_release);
    // The flag goes up before the post; the other way round, the thread could wake, see no
    // shutdown and go back to sleep, and the join would not return.
    state.shutdown.store(true, std::memory_order_release);
    state.wake.Post(1, nullptr);
    state.thread->Join();
    delete state.thread;
    state.thread = nullptr;
    // Advanced after the join, so the thread's last batch still counts as part of its own run.
    s_FinalizerRun.fetch_add(1, std::memory_order_acq_rel);
    state.managedThread.store(nullptr, std::memory_order_release);
    return true;
}

bool IsFinalizerThread(const void* managedThread)
{
    // The stored pointer is null when no thread runs or no attach hook was set; without the first
    // test a null argument would match it.
    return managedThread != nullptr && managedThread == State().managedThread.load(std::memory_order_acquire);
}

bool IsCurrentThreadFinalizerThread()
{
    return t_IsFinalizerThread;
}

void WaitForPendingFinalizers()
{
    FinalizerState& state = State();
    if (t_IsFinalizerThread || !state.running.load(std::memory_order_acquire))
        return;
    // A batch that was already under way may signal first; go round until the collector's queue is empty.
    do
    {
        // Reset before the post: a reset after it could erase the signal of the very batch being
        // waited for.
        state.batchDone.Reset();
        state.wake.Post(1, nullptr);
        state.batchDone.Wait(false);
    } while (GC_should_invoke_finalizers() != 0);
}
} // namespace corvan::gc
