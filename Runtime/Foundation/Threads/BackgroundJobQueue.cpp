/*
 * Runs long background work on a worker queue and carries callbacks back to the main thread. A job
 * enters the worker queue as a group of one, or runs on its caller when no group can be made. A
 * callback travels in a node that is popped from the free stack or newly allocated, filled and put
 * in the callback queue; the main thread takes it out, returns the node to the free stack and then
 * calls the function. The free functions at the end manage the one global instance and forward to
 * it.
 */
#include "Runtime/Foundation/Threads/BackgroundJobQueue.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/JobGroup.h"
#include "Runtime/Foundation/Threads/LockFreeNodeQueue.h"
#include "Runtime/Foundation/Threads/LockFreeNodeStack.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Foundation/Threads/ThreadPriority.h"
#include "Runtime/Foundation/Threads/WorkerJobQueue.h"
#include <new>

namespace
{
BackgroundJobQueue* s_BackgroundQueue = nullptr;

enum { kBackgroundQueueFlags = 2 };
}

BackgroundJobQueue::BackgroundJobQueue()
    : m_Queue(nullptr)
    , m_Callbacks(LockFreeNodeQueue::Create(kMemThread))
    , m_FreeCallbacks(LockFreeNodeStack::Create())
{
    // If the pools cannot be created, m_Queue stays null and ScheduleJob runs jobs on the calling
    // thread.
    if (JobPools::Create())
    {
        m_Queue = VELMO_NEW(WorkerJobQueue, kMemJobScheduler)(kWorkerCount, kTemporaryAllocatorSize, -1, kBackgroundQueueFlags,
                                                              "Background Job Queue", "BackgroundWorker");
        m_Queue->SetThreadPriority(kLowPriority);
    }
}

BackgroundJobQueue::~BackgroundJobQueue()
{
    // The workers must end first: a job that is still running may call QueueMainThreadCallback,
    // which uses both containers released below.
    VELMO_DELETE(m_Queue, kMemJobScheduler);
    if (m_Callbacks != nullptr)
    {
        while (LockFreeQueueNode* node = m_Callbacks->Dequeue())
            VELMO_FREE(kMemThread, node);
        LockFreeNodeQueue::Destroy(m_Callbacks, kMemThread);
    }
    if (m_FreeCallbacks != nullptr)
    {
        for (LockFreeNode* node = m_FreeCallbacks->PopAll(); node != nullptr;)
        {
            // The link is inside the node, so it has to be read before the node is freed.
            LockFreeNode* next = node->next;
            VELMO_FREE(kMemThread, node);
            node = next;
        }
        LockFreeNodeStack::Destroy(m_FreeCallbacks);
    }
}

JobWaitHandle BackgroundJobQueue::ScheduleJob(JobFunction function, void* userData, const JobWaitHandle& dependency)
{
    JobGroup* group = (m_Queue && m_Queue->IsValid()) ? m_Queue->CreateGroup(1, dependency) : nullptr;
    if (group == nullptr)
    {
        // Running inline must still respect the dependency. The job is finished on return, so the
        // empty handle given back makes a later Wait return at once.
        Wait(dependency);
        function(userData);
        return JobWaitHandle();
    }
    JobNode* job = WorkerJobQueue::FirstJob(group);
    job->function = reinterpret_cast<void*>(function);
    job->userData = userData;
    job->flags = 0;
    return m_Queue->ScheduleGroup(group, kJobSubmitThroughPendingQueue);
}

void BackgroundJobQueue::Wait(const JobWaitHandle& handle)
{
    if (handle.IsEmpty() || WorkerJobQueue::IsComplete(handle))
        return;
    if (m_Queue != nullptr)
        m_Queue->Wait(handle);
}

void BackgroundJobQueue::QueueMainThreadCallback(JobFunction function, void* userData)
{
    if (m_Callbacks == nullptr || m_FreeCallbacks == nullptr)
        return;
    // A new node is allocated only when the free stack has none to give. It then circulates
    // between the stack and the queue until the destructor frees it.
    LockFreeQueueNode* node = static_cast<LockFreeQueueNode*>(m_FreeCallbacks->Pop());
    if (node == nullptr)
    {
        void* memory = VELMO_MALLOC_ALIGNED(kMemThread, sizeof(LockFreeQueueNode), 16);
        if (memory == nullptr)
        {
            ReportLogMessage("Out of memory while queueing a main-thread callback", 0, "", 0, 1);
            return;
        }
        node = StartLockFreeQueueNode(memory);
    }
    // Atomic, as every write to a node that may be read late by a dequeue that lost its race.
    __atomic_store_n(&node->payload[0], reinterpret_cast<void*>(function), __ATOMIC_RELAXED);
    __atomic_store_n(&node->payload[1], userData, __ATOMIC_RELAXED);
    __atomic_store_n(&node->payload[2], static_cast<void*>(nullptr), __ATOMIC_RELAXED);
    // The payload must be filled in before this call, since the main thread can take the node as
    // soon as it is queued.
    m_Callbacks->Enqueue(node);
}

void BackgroundJobQueue::RunMainThreadCallbacks()
{
    if (m_Callbacks == nullptr)
        return;
    if (!CurrentThreadIsMainThread())
    {
        ReportLogMessage("Main-thread callbacks can only run on the main thread", 0, "", 0, 1);
        return;
    }
    // Stop at the last callback queued so far: a callback that queues another one (or itself)
    // must not keep this frame busy forever.
    LockFreeQueueNode* lastQueued = m_Callbacks->PeekTail();
    while (m_Callbacks->PeekHead() != lastQueued)
    {
        LockFreeQueueNode* node = m_Callbacks->Dequeue();
        if (node == nullptr)
            break;
        // Both values are copied out before the push, because another thread may pop and refill
        // the node right after it. Pushing before the call also lets a callback that queues
        // another one reuse this node.
        JobFunction function = reinterpret_cast<JobFunction>(node->payload[0]);
        void* userData = node->payload[1];
        m_FreeCallbacks->Push(node);
        function(userData);
    }
}

BackgroundJobQueue* GetBackgroundJobQueue()
{
    return s_BackgroundQueue;
}

WorkerJobQueue* GetBackgroundWorkerQueue()
{
    return s_BackgroundQueue ? s_BackgroundQueue->GetWorkerQueue() : nullptr;
}

void CreateBackgroundJobQueue()
{
    if (s_BackgroundQueue == nullptr)
        s_BackgroundQueue = VELMO_NEW(BackgroundJobQueue, kMemJobScheduler)();
}

void DestroyBackgroundJobQueue()
{
    BackgroundJobQueue* queue = s_BackgroundQueue;
    // The global is cleared before the delete, so the accessors already return null while the
    // destructor waits for the workers.
    s_BackgroundQueue = nullptr;
    VELMO_DELETE(queue, kMemJobScheduler);
}

void RunMainThreadJobCallbacks()
{
    if (s_BackgroundQueue != nullptr)
        s_BackgroundQueue->RunMainThreadCallbacks();
}
