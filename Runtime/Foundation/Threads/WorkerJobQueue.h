// WorkerJobQueue: worker threads over a lock-free ready stack (LIFO) of jobs and a pending
// queue (FIFO) of scheduled groups, with dependencies handed over through each group's
// continuation list. Jobs the main thread makes ready itself go onto a deque of its own, which
// it runs newest first and the workers steal from. Idle workers sleep on a counting semaphore.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Threads/CountingSemaphore.h"
#include "Runtime/Foundation/Threads/JobGroup.h"
#include "Runtime/Foundation/Threads/JobStealingDeque.h"
#include "Runtime/Foundation/Threads/JobTypes.h"
#include "Runtime/Foundation/Threads/LockFreeNodeQueue.h"
#include "Runtime/Foundation/Threads/LockFreeNodeStack.h"

class NativeThread;

class WorkerJobQueue
{
public:
    // Starts workerCount threads named threadName with the given temporary allocator size.
    // firstProcessor -1: no affinity, else worker i gets the mask 1 << (firstProcessor + i).
    // The job free lists (JobPools) must exist.
    WorkerJobQueue(int workerCount, size_t temporaryAllocatorSize, int firstProcessor, int flags,
                   const char* queueName, const char* threadName);
    // Sets the quit mode (when none is set yet), wakes every worker and joins them.
    ~WorkerJobQueue();
    WorkerJobQueue(const WorkerJobQueue&) = delete;
    WorkerJobQueue& operator=(const WorkerJobQueue&) = delete;

    // A group of jobCount jobs (chained, to be filled through FirstJob) depending on dependency.
    // Null (reported) when memory ran out.
    JobGroup* CreateGroup(int jobCount, const JobWaitHandle& dependency);
    static JobNode* FirstJob(JobGroup* group) { return group->firstJob; }
    // How many job nodes carry `count` indexed jobs: one per index while there are no more
    // indices than threads (the workers and the thread that waits), else one per thread, which
    // claim the indices in chunks: no node, pool round trip or queue operation per index.
    int IndexedJobNodeCount(int count) const;
    // Fills a freshly created group's jobs (IndexedJobNodeCount(count) of them) as the indexed
    // jobs 0..count-1 of function, with the combine step that runs once after all of them.
    static void FillIndexedJobs(JobGroup* group, JobForEachFunction function, void* userData, int count, JobFunction combine);
    // mode 1: straight to the ready stack (or the dependency); mode 0: through the pending queue.
    JobWaitHandle ScheduleGroup(JobGroup* group, int mode);
    // Schedules a chain of groups linked through batchLink (last created first) in one step
    // through the pending queue. Their counts must already hold the pending-queue reference.
    void ScheduleBatch(JobGroup* lastOfChain, int jobSum);

    // Waits until the handle's group completed, helping with its jobs meanwhile.
    void Wait(const JobWaitHandle& handle);
    static bool IsComplete(const JobWaitHandle& handle);
    // Runs one ready job or releases one pending group; whether there was one.
    bool HelpOnce();

    void SetThreadPriority(int priority);
    void SetQuitMode(JobQueueQuitMode mode);

    int GetWorkerCount() const { return m_WorkerCount; }
    const char* GetQueueName() const { return m_QueueName; }
    const char* GetThreadName() const { return m_ThreadName; }
    JobWaitHandle GetDefaultDependency() const { return m_DefaultHandle; }
    NativeThread& GetWorkerThread(int index) const;
    int GetQueuedJobCount() const { return QueuedJobCount(); }
    int GetAwakeWorkerCount() const { return m_AwakeWorkers.load(std::memory_order_acquire); }
    bool IsValid() const { return m_ReadyStack != nullptr && m_PendingQueue != nullptr && m_DefaultGroup != nullptr; }

private:
    static void* WorkerThreadMain(void* queue);
    void WorkerLoop();
    // True when work (or a quit) turned up before the spin ran out.
    bool SpinForWork(bool firstWatcher) const;
    bool HasVisibleWork() const;
    // Moves whenever ready jobs come or go (stack or deque).
    uint64_t ReadyActivity() const;
    // Whether a watching thread offers its processor now: not while a chain is in flight (jobs queued on a running
    // group) and the queue's threads fit the processors.
    bool YieldsWhileWatching() const;
    // For a watcher that sees work: true when it is a lone job that its submitter took meanwhile.
    bool LoneJobLeftToItsSubmitter() const;
    // True when the group left the released state or ready work appeared within a spin of up to
    // a millisecond (yielding now and then).
    bool SpinWhileRunning(JobGroup* group, uint64_t releasedTag) const;
    bool RunOneReadyJob();
    // A job of the submitter's deque: its owner takes the newest, others steal the oldest.
    JobNode* TakeFromDeque();
    // Jobs on the stack and the pending queue, and on the deque.
    int32_t QueuedJobCount() const;
    // Pushes a ready chain onto the deque when the calling thread owns it; what did not fit
    // (from the returned node on) is left for the stack. Null when all of it went.
    JobNode* PushToOwnDeque(JobNode* first, JobNode* last, int* pushed);
    bool ReleaseOnePendingGroup();

    // counted: the job was counted in m_QueuedJobs (every job but the deque's).
    void Execute(JobNode* job, bool counted = true);
    static void RunClaimedIndices(JobGroup* group, JobForEachFunction function, void* userData);
    void CompleteGroup(JobGroup* group);
    // {jobs, tag} -> {null, tag + 1}, then the jobs go to the dependency or the ready stack
    // (the first one run here when runFirstHere). False when the group had changed.
    bool ReleaseScheduledGroup(JobGroup* group, void* jobs, uint64_t tag, bool runFirstHere);
    void HandChainToDependency(JobNode* first, JobNode* last, int count, JobGroup* dependency, int32_t dependencyVersion);
    void PushReady(JobNode* first, JobNode* last, int count);
    void WakeWorkers(int jobs);
    // A worker back from the semaphore: posts up to kWakeUpsPassedOn of the owed wake-ups while jobs are queued, else
    // forgets them.
    void PassWakeUpsOn();

    LockFreeNodeStack* m_ReadyStack;
    JobStealingDeque* m_SubmitterDeque;  // may be null: everything then goes through the stack
    LockFreeNodeQueue* m_PendingQueue;
    JobGroup* m_DefaultGroup;
    JobWaitHandle m_DefaultHandle;
    int m_WorkerCount;
    NativeThread* m_Threads;
    CountingSemaphore m_Semaphore;
    // The counts every schedule and every job change sit on a cache line of their own, apart
    // from the fields a watching worker keeps reading.
    [[maybe_unused]] char m_HotCountsGap[64];
    std::atomic<int32_t> m_QueuedJobs;
    std::atomic<int32_t> m_AwakeWorkers;
    std::atomic<int32_t> m_WatchingWorkers;  // idle workers spinning on the queues
    // Wake-ups a schedule asked for beyond the ones it posted itself: each woken worker passes a few on.
    std::atomic<int32_t> m_OwedWakeUps;
    [[maybe_unused]] char m_HotCountsEnd[64 - 4 * sizeof(int32_t)];
    std::atomic<int32_t> m_QuitMode;
    const char* m_QueueName;
    const char* m_ThreadName;
    int m_DefaultFlags;
    // The workers and a waiting thread fit the processors: a yield while watching then only hands the processor to
    // another process (SpinForWork, SpinWhileRunning).
    bool m_FitsProcessors;
};
