// Abort, reset-abort and interrupt requests, delivered as queued calls that run on the target thread at its next
// interruptible wait, and ending every other thread at shutdown.
#include "Libraries/libcorvan/gc/FinalizerThread.h"
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/os/OsThread.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedThread.h"
#include "Libraries/libcorvan/vm/ThreadRegistry.h"

#include <vector>

namespace corvan::vm
{
namespace
{
// Any one of these states makes RequestThreadAbort refuse: an abort is already waiting, or the
// thread has stopped or is about to.
constexpr int32_t kAbortBlockingStates = kThreadStateAbortRequested | kThreadStateStopped | kThreadStateStopRequested;
// How long AbortAllThreads waits for a background thread before it queues the end request again.
constexpr int32_t kBackgroundAbortWaitMs = 10;

// Thread objects the class library made get their lock before they start; one made without is given it here.
os::OsLock& LockOf(ManagedThreadObject* thread)
{
    // The acquire load ensures that a thread which sees the pointer also sees the finished lock
    // behind it.
    if (__atomic_load_n(&thread->synch_lock, __ATOMIC_ACQUIRE) == nullptr)
        CreateThreadLock(thread);
    return *thread->synch_lock;
}

// Runs on the aborted thread.
void DeliverAbort(void* data)
{
    auto* thread = static_cast<ManagedThreadObject*>(data);
    CorvanObject* exception = nullptr;
    {
        os::OsLock::AutoLock lock(LockOf(thread));
        // ResetThreadAbort may have withdrawn the request after it was queued. The call cannot be
        // taken back, so the flag decides here whether it still counts.
        if ((thread->state & kThreadStateAbortRequested) == 0)
            return;
        // Clearing the flag lets RequestThreadAbort accept a new abort for this thread.
        thread->state &= ~kThreadStateAbortRequested;
    }
    // Created between the two locked sections, so the thread's lock is not held while the
    // exception object is being made.
    exception = MakeThreadAbortException();
    {
        os::OsLock::AutoLock lock(LockOf(thread));
        thread->abort_exception = exception;
    }
    // Raised last, after the exception is stored, because ResetThreadAbort looks at
    // abort_exception and control does not come back here.
    RaiseManagedException(exception);
}

// Runs on the interrupted thread.
void DeliverInterrupt(void* data)
{
    RunInterruptionCheck(static_cast<ManagedThreadObject*>(data));
}

void EndThread(void*)
{
    // A native exception and not a managed one: it unwinds the thread on which the queued call
    // runs, so calling this directly would end the caller.
    throw Thread::NativeThreadAbortException{};
}

// A copy of the list the collector scans, so the objects stay alive once they leave the list.
class ThreadSnapshot
{
public:
    // The caller holds ThreadsLock, which keeps the count and the indices valid while the list is
    // copied.
    ThreadSnapshot()
    {
        const uint32_t count = AttachedThreadsCount();
        if (count == 0)
            return;
        m_Threads = static_cast<ManagedThreadObject**>(gc::AllocateFixed(count * sizeof(ManagedThreadObject*)));
        // Raising here leaves nothing to free: the block was not obtained, and the destructor does
        // not run for an object whose constructor threw.
        if (m_Threads == nullptr)
            RaiseOutOfMemoryException();
        for (uint32_t i = 0; i < count; ++i)
            m_Threads[i] = AttachedThreadByIndex(i);
        m_Count = count;
    }
    ~ThreadSnapshot()
    {
        if (m_Threads != nullptr)
            gc::FreeFixed(m_Threads);
    }
    // A copy would share the block, and both destructors would free it.
    ThreadSnapshot(const ThreadSnapshot&) = delete;
    ThreadSnapshot& operator=(const ThreadSnapshot&) = delete;

    uint32_t Count() const { return m_Count; }
    ManagedThreadObject* operator[](uint32_t index) const { return m_Threads[index]; }

private:
    ManagedThreadObject** m_Threads = nullptr;
    uint32_t m_Count = 0;
};
} // namespace

bool RequestThreadAbort(ManagedThreadObject* thread)
{
    // Held across the test and the update, so of two simultaneous requests only one queues
    // DeliverAbort and the other gets false.
    os::OsLock::AutoLock lock(LockOf(thread));
    if ((thread->state & kAbortBlockingStates) != 0)
        return false;
    if (thread->native_thread != nullptr)
    {
        thread->state |= kThreadStateAbortRequested;
        thread->native_thread->QueueCallback(&DeliverAbort, thread);
    }
    else
    {
        // With no native thread there is nothing to run a queued call, so the thread is marked as
        // aborted at once. This also returns true.
        thread->state |= kThreadStateAborted;
    }
    return true;
}

void ResetThreadAbort(ManagedThreadObject* thread)
{
    bool pending = false;
    {
        os::OsLock::AutoLock lock(LockOf(thread));
        thread->state &= ~kThreadStateAbortRequested;
        pending = thread->abort_exception != nullptr;
    }
    // The lock is released by now, so the exception is raised without holding it.
    if (!pending)
        RaiseManagedException(MakeThreadStateException("Unable to reset abort because no abort was requested."));
}

void RunInterruptionCheck(ManagedThreadObject* thread)
{
    {
        os::OsLock::AutoLock lock(LockOf(thread));
        // Both conditions are needed. A request that arrives while the thread is not waiting stays
        // set, and a later check made during a wait raises it.
        if (thread->interruption_requested == 0 || (thread->state & kThreadStateWaitSleepJoin) == 0)
            return;
        // Cleared before raising, so one request interrupts one wait.
        thread->interruption_requested = 0;
        thread->state &= ~kThreadStateWaitSleepJoin;
    }
    RaiseManagedException(MakeThreadInterruptedException());
}

void InterruptThread(ManagedThreadObject* thread)
{
    os::OsLock::AutoLock lock(LockOf(thread));
    // Recorded even when there is no native thread to notify, so a later RunInterruptionCheck can
    // still find it. Repeated requests before delivery merge into one.
    thread->interruption_requested = 1;
    if (thread->native_thread != nullptr)
        thread->native_thread->QueueCallback(&DeliverInterrupt, thread);
}

void AbortAllThreads()
{
    os::OsLock& threadsLock = ThreadsLock();
    threadsLock.Lock();
    // Set under the same lock as the snapshot, so both describe the same moment for anyone who
    // holds ThreadsLock.
    SetThreadsShuttingDown(true);
    ThreadSnapshot* snapshot = nullptr;
    try
    {
        snapshot = new ThreadSnapshot();
    }
    catch (...)
    {
        // The lock is taken by hand, so a failed snapshot has to release it before the error goes
        // on to the caller.
        threadsLock.Unlock();
        throw;
    }
    // Released before the waits below, which can last as long as other threads keep running.
    threadsLock.Unlock();

    ManagedThreadObject* const current = GetCurrentManagedThread();
    ManagedThreadObject* finalizer = nullptr;
    std::vector<uint32_t> background;
    std::vector<uint32_t> foreground;
    for (uint32_t i = 0; i < snapshot->Count(); ++i)
    {
        ManagedThreadObject* thread = (*snapshot)[i];
        if (thread == current)
            continue;
        // The finalizer thread is neither ended nor waited for; it is remembered so that it can go
        // back into the list at the end.
        if (gc::IsFinalizerThread(thread))
        {
            finalizer = thread;
            continue;
        }
        if ((GetThreadState(thread) & kThreadStateBackground) != 0)
        {
            // Every background thread is asked before the first wait, so they can end side by side
            // and not one after another.
            if (thread->native_thread != nullptr)
                thread->native_thread->QueueCallback(&EndThread, nullptr);
            background.push_back(i);
        }
        else
        {
            // Foreground threads are not asked to end; they are only waited for.
            foreground.push_back(i);
        }
    }

    // Goes from the last index to the first: with background threads at 1 and 4, it waits for 4
    // and then 1.
    for (auto it = background.rbegin(); it != background.rend(); ++it)
    {
        ManagedThreadObject* thread = (*snapshot)[*it];
        // A background thread that is not in an interruptible wait does not see the call; ask again until it does.
        while (!WaitForThreadDetach(thread, kBackgroundAbortWaitMs))
            if (thread->native_thread != nullptr)
                thread->native_thread->QueueCallback(&EndThread, nullptr);
    }
    for (uint32_t index : foreground)
        WaitForThreadDetach((*snapshot)[index], -1);

    {
        os::OsLock::AutoLock lock(threadsLock);
        // Rebuilds the list with at most two entries, the finalizer and the caller; either is left
        // out if it was not found.
        ClearAttachedThreads();
        if (finalizer != nullptr)
            AddAttachedThread(finalizer);
        if (current != nullptr)
            AddAttachedThread(current);
    }
    // Kept until now because the snapshot is what holds the thread objects alive during the waits.
    delete snapshot;
}
} // namespace corvan::vm
