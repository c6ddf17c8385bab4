#include "Libraries/libcorvan/vm/ThreadRegistry.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/os/OsEvent.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/vm/Exceptions.h"

#include <atomic>
#include <cstring>

namespace corvan::vm
{
namespace
{
constexpr uint32_t kInitialCapacity = 16;

struct ThreadList
{
    os::OsLock lock;
    // Manual reset: a waiter resets it, looks at the list, then waits, so a detach in between is never missed.
    os::OsEvent detached{true, false};
    ManagedThreadObject** threads = nullptr;  // fixed collector memory
    uint32_t count = 0;
    uint32_t capacity = 0;
    std::atomic<bool> shuttingDown{false};
};

// Never destroyed: threads may detach while the process exits.
ThreadList& List()
{
    static ThreadList* list = new ThreadList();
    return *list;
}
} // namespace

os::OsLock& ThreadsLock()
{
    return List().lock;
}

void AddAttachedThread(ManagedThreadObject* thread)
{
    ThreadList& list = List();
    if (list.count == list.capacity)
    {
        const uint32_t capacity = list.capacity == 0 ? kInitialCapacity : list.capacity * 2;
        auto* grown = static_cast<ManagedThreadObject**>(gc::AllocateFixed(capacity * sizeof(ManagedThreadObject*)));
        if (grown == nullptr)
            RaiseOutOfMemoryException();
        if (list.threads != nullptr)
        {
            memcpy(grown, list.threads, list.count * sizeof(ManagedThreadObject*));
            gc::FreeFixed(list.threads);
        }
        list.threads = grown;
        list.capacity = capacity;
    }
    list.threads[list.count++] = thread;
}

bool RemoveAttachedThread(ManagedThreadObject* thread)
{
    ThreadList& list = List();
    for (uint32_t i = 0; i < list.count; ++i)
        if (list.threads[i] == thread)
        {
            // Keep the order: shutdown walks the threads in attach order.
            memmove(&list.threads[i], &list.threads[i + 1], (list.count - i - 1) * sizeof(ManagedThreadObject*));
            list.threads[--list.count] = nullptr;
            list.detached.Set();
            return true;
        }
    return false;
}

bool IsThreadAttached(ManagedThreadObject* thread)
{
    ThreadList& list = List();
    for (uint32_t i = 0; i < list.count; ++i)
        if (list.threads[i] == thread)
            return true;
    return false;
}

uint32_t AttachedThreadsCount()
{
    return List().count;
}

ManagedThreadObject* AttachedThreadByIndex(uint32_t index)
{
    ThreadList& list = List();
    return index < list.count ? list.threads[index] : nullptr;
}

void ClearAttachedThreads()
{
    ThreadList& list = List();
    if (list.threads != nullptr)
        memset(list.threads, 0, list.count * sizeof(ManagedThreadObject*));
    list.count = 0;
    list.detached.Set();
}

bool ThreadsShuttingDown()
{
    return List().shuttingDown.load(std::memory_order_acquire);
}

void SetThreadsShuttingDown(bool shuttingDown)
{
    List().shuttingDown.store(shuttingDown, std::memory_order_release);
}

bool WaitForThreadDetach(ManagedThreadObject* thread, int32_t timeoutMs)
{
    ThreadList& list = List();
    for (;;)
    {
        list.detached.Reset();
        {
            os::OsLock::AutoLock lock(list.lock);
            if (!IsThreadAttached(thread))
                return true;
        }
        // One waiter at a time resets the event (shutdown is single-threaded), so a set between the look and the
        // wait ends the wait at once.
        if (list.detached.Wait(timeoutMs, false) == os::kOsWaitTimedOut)
        {
            os::OsLock::AutoLock lock(list.lock);
            return !IsThreadAttached(thread);
        }
    }
}
} // namespace corvan::vm
