// The background queue: 16 low-priority "BackgroundWorker" threads for long-running work,
// and the callbacks that background work hands to the main thread for its next frame.
#pragma once
#include "Runtime/Foundation/Threads/JobTypes.h"

class WorkerJobQueue;
class LockFreeNodeQueue;
class LockFreeNodeStack;

class BackgroundJobQueue
{
public:
    enum { kWorkerCount = 16, kTemporaryAllocatorSize = 32768 };

    BackgroundJobQueue();
    // Lets the workers finish what is queued, then joins them. Callbacks not run yet are dropped.
    ~BackgroundJobQueue();
    BackgroundJobQueue(const BackgroundJobQueue&) = delete;
    BackgroundJobQueue& operator=(const BackgroundJobQueue&) = delete;

    // Through the pending queue; runs at once on the caller when the queue could not start.
    JobWaitHandle ScheduleJob(JobFunction function, void* userData, const JobWaitHandle& dependency = JobWaitHandle());
    void Wait(const JobWaitHandle& handle);

    // Any thread: function(userData) will run on the main thread in RunMainThreadCallbacks.
    void QueueMainThreadCallback(JobFunction function, void* userData);
    // Main thread, once per frame: runs the callbacks queued before this call, oldest first.
    // Callbacks queued meanwhile (also by these callbacks) wait for the next frame.
    void RunMainThreadCallbacks();

    WorkerJobQueue* GetWorkerQueue() const { return m_Queue; }

private:
    WorkerJobQueue* m_Queue;
    LockFreeNodeQueue* m_Callbacks;
    LockFreeNodeStack* m_FreeCallbacks;
};

// The process-wide background queue (null before CreateJobQueues and after CleanupJobSystem).
BackgroundJobQueue* GetBackgroundJobQueue();
WorkerJobQueue* GetBackgroundWorkerQueue();
void CreateBackgroundJobQueue();
void DestroyBackgroundJobQueue();
// The player loop's per-frame entry: the background queue's main-thread callbacks.
void RunMainThreadJobCallbacks();
