/*
 * Collects release callbacks with their records under a mutex, and later runs them as one batch on
 * the caller's thread.
 */
#include "Runtime/Scripting/MainThreadReleaseQueue.h"

#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Foundation/Threads/Mutex.h"

namespace
{
struct QueuedRelease
{
    NativeRecordRelease release;
    void* record;
};

RecursiveMutex& QueueMutex()
{
    // Built on first use, which C++ makes safe even when several threads arrive at once.
    static RecursiveMutex s_Mutex;
    return s_Mutex;
}

dynamic_array<QueuedRelease>& Queue()
{
    // Never destroyed: a destructor run among the static ones would free after the memory system is gone.
    static dynamic_array<QueuedRelease>& s_Queue = *new dynamic_array<QueuedRelease>(kMemScriptManager);
    return s_Queue;
}
} // namespace

void QueueReleaseOnMainThread(NativeRecordRelease release, void* record)
{
    RecursiveMutex::AutoLock lock(QueueMutex());
    Queue().push_back(QueuedRelease{release, record});
}

void RunQueuedMainThreadReleases()
{
    dynamic_array<QueuedRelease> due(kMemScriptManager);
    {
        RecursiveMutex::AutoLock lock(QueueMutex());
        if (Queue().empty())
            return;
        // Swapping empties the shared queue while locked. The callbacks then run unlocked, so they
        // can queue more work without changing the list being walked.
        due.swap(Queue());
    }
    for (const QueuedRelease& entry : due)
        entry.release(entry.record);
}

size_t QueuedMainThreadReleaseCount()
{
    RecursiveMutex::AutoLock lock(QueueMutex());
    return Queue().size();
}
