// The runtime's two thread pools, "Worker Pool" and "Async I/O Pool": queues of asynchronous calls (AsyncResult
// objects) run first in, first out by pool threads that are made on demand, up to processors × 10 + 20 per pool,
// and that end after 5 idle seconds while the pool has more than its minimum.
#pragma once

#include "Libraries/libcorvan/os/OsEvent.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/os/OsSemaphore.h"

#include <atomic>
#include <cstdint>
#include <vector>

struct CorvanObject;

namespace corvan::vm
{
struct ManagedThreadObject;

// A node of an ObjectQueue; in fixed collector memory, so the object stays alive while it is listed.
struct ObjectQueueNode
{
    ObjectQueueNode* previous;
    ObjectQueueNode* next;
    CorvanObject* object;
};

// A doubly linked first-in, first-out list of objects. Not synchronised: its owner locks around it.
class ObjectQueue
{
public:
    ObjectQueue() = default;
    ~ObjectQueue() { Clear(); }
    ObjectQueue(const ObjectQueue&) = delete;
    ObjectQueue& operator=(const ObjectQueue&) = delete;

    // Raises System.OutOfMemoryException when no node can be had.
    void Push(CorvanObject* object);
    // The oldest object, taken off the list; null when empty.
    CorvanObject* Pop();
    // Removes `node` (one of this list's) and answers its object.
    CorvanObject* Remove(ObjectQueueNode* node);
    // Moves every node of `other` to the end of this list.
    void TakeAll(ObjectQueue& other);
    void Clear();

    ObjectQueueNode* First() const { return m_Head; }
    uint32_t Count() const { return m_Count; }

private:
    ObjectQueueNode* m_Head = nullptr;
    ObjectQueueNode* m_Tail = nullptr;
    uint32_t m_Count = 0;
};

inline constexpr int32_t kPoolIdleThreadTimeoutMs = 5000;

// processors × 10 + 20.
constexpr int32_t ThreadPoolMaximumThreads(int32_t processors)
{
    return processors * 10 + 20;
}

class ThreadPoolRecord
{
public:
    ThreadPoolRecord(const char* name, int32_t minimumThreads, int32_t maximumThreads);
    ~ThreadPoolRecord() = default;
    ThreadPoolRecord(const ThreadPoolRecord&) = delete;
    ThreadPoolRecord& operator=(const ThreadPoolRecord&) = delete;

    const char* Name() const { return m_Name; }
    int32_t MinimumThreads() const { return m_MinimumThreads; }
    int32_t MaximumThreads() const { return m_MaximumThreads; }
    // Threads started and not yet ended (a thread counts from the moment it is asked for).
    int32_t ThreadCount() const { return m_ThreadCount.load(std::memory_order_acquire); }
    int32_t IdleThreadCount() const { return m_IdleThreads.load(std::memory_order_acquire); }
    uint32_t QueueLength();

    // QueueWorkItem's work: appends the call, then wakes an idle thread, starts a thread, or leaves it to the next
    // thread that becomes free.
    void Queue(CorvanObject* asyncResult);
    // Forgets the queued calls (start-up of a runtime that ran before in this process: its threads have ended).
    void DropQueuedWork();

private:
    static void* ThreadMain(void* start);
    void RunThread(os::OsEvent* attached);
    // False when the thread was aborted (natively or by a managed ThreadAbortException).
    bool RunOneItem(CorvanObject* item);
    void WorkLoop();
    bool StartThread();
    int32_t AddThread(ManagedThreadObject* thread);
    void RemoveThread(ManagedThreadObject* thread);

    const char* m_Name;
    int32_t m_MinimumThreads;
    int32_t m_MaximumThreads;
    std::atomic<int32_t> m_IdleThreads{0};
    std::atomic<int32_t> m_ThreadCount{0};
    os::OsSemaphore m_Wakeups{0, 0x7FFFFFFF};
    os::OsLock m_QueueLock;
    ObjectQueue m_Queue;
    os::OsLock m_ThreadsLock;
    std::vector<ManagedThreadObject*> m_Threads;  // listed threads are attached, so they stay alive
};

// A thread of the runtime's own (pool or polling thread) joins the root domain: attached, kept alive by a pinned
// collector handle that its OS thread frees when it ends, a background thread with the thread-pool flag, named
// `name` when given. Null when it cannot attach (shutdown under way, or no thread class).
ManagedThreadObject* AttachPoolThread(const char* name);

// The two pools, made by InitializeThreadPools; null before.
ThreadPoolRecord* WorkerThreadPool();
ThreadPoolRecord* AsyncIoThreadPool();

// Start-up: the socket poll record, then both pools with minimum = online processors and maximum = processors × 10
// + 20. A later start-up in the same process keeps the pools and drops the work its predecessor left queued.
void InitializeThreadPools();
void QueueWorkItem(ThreadPoolRecord* pool, CorvanObject* asyncResult);
} // namespace corvan::vm
