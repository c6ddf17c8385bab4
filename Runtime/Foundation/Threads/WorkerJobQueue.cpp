#include "Runtime/Foundation/Threads/WorkerJobQueue.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/CpuCoreCount.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/MonotonicClock.h"
#include "Runtime/Foundation/Threads/NativeThread.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include <new>
#include <sched.h>

namespace
{
enum { kStopNowOnDestroy = 1, kPausesPerLook = 64, kPausesLeftToSubmitter = 16, kLooksPerYield = 2 };
// How many sleeping workers a schedule wakes itself, and how many more each woken worker wakes while some are still
// owed: a post to a sleeping thread costs the poster a system call (12 to 30 us on the shared virtual machine), so a
// schedule onto eight sleepers cost its thread a quarter of a millisecond before it could help; this way it pays two
// posts and the wake-ups spread as a tree (eight sleepers awake after three hops).
enum { kWakeUpsPosted = 2, kWakeUpsPassedOn = 2 };
// How long an idle worker watches the queues before it sleeps (monotonic-clock ticks are
// nanoseconds): longer than a frame's gaps between its parallel passes usually are, short
// against the frame itself.
const uint64_t kWatchTicks = 200000;
// How long a waiting main thread with nothing to help with watches the running group before it sleeps.
const uint64_t kWaitSpinTicks = 1000000;

// The semaphore a waiting main thread sleeps on, one per thread, made on first need.
class ThreadWaitSemaphoreKey
{
public:
    ThreadWaitSemaphoreKey() { m_Valid = pthread_key_create(&m_Key, &Release) == 0; }

    Semaphore* Get()
    {
        if (!m_Valid)
            return nullptr;
        Semaphore* semaphore = static_cast<Semaphore*>(pthread_getspecific(m_Key));
        if (semaphore == nullptr)
        {
            semaphore = VELMO_NEW(Semaphore, kMemThread)();
            pthread_setspecific(m_Key, semaphore);
        }
        return semaphore;
    }

private:
    static void Release(void* semaphore) { VELMO_DELETE(static_cast<Semaphore*>(semaphore), kMemThread); }

    pthread_key_t m_Key;
    bool m_Valid;
};
ThreadWaitSemaphoreKey s_ThreadWaitSemaphore;

// The processors this process may run on (its affinity mask: a process started under a narrower mask than the
// machine's has fewer than are online).
int UsableProcessorCount()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof(mask), &mask) == 0)
    {
        const int usable = CPU_COUNT(&mask);
        if (usable > 0)
            return usable;
    }
    return CpuCoreCount();
}

inline void SetNext(LockFreeNode* node, void* next)
{
    __atomic_store_n(&node->next, static_cast<LockFreeNode*>(next), __ATOMIC_RELAXED);
}
}

WorkerJobQueue::WorkerJobQueue(int workerCount, size_t temporaryAllocatorSize, int firstProcessor, int flags,
                               const char* queueName, const char* threadName)
    : m_ReadyStack(LockFreeNodeStack::Create())
    , m_SubmitterDeque(JobStealingDeque::Create())
    , m_PendingQueue(LockFreeNodeQueue::Create(kMemThread))
    , m_DefaultGroup(JobPools::AllocateStandaloneGroup())
    , m_WorkerCount(workerCount < 1 ? 1 : workerCount)
    , m_Threads(nullptr)
    , m_Semaphore(workerCount < 1 ? 1 : workerCount)
    , m_QueuedJobs(0)
    , m_AwakeWorkers(0)
    , m_WatchingWorkers(0)
    , m_OwedWakeUps(0)
    , m_QuitMode(kJobQueueRun)
    , m_QueueName(queueName)
    , m_ThreadName(threadName)
{
    m_DefaultHandle.group = m_DefaultGroup;
    m_DefaultHandle.version = m_DefaultGroup ? static_cast<int32_t>(m_DefaultGroup->state.LoadTag() + 2) : 0;
    m_DefaultFlags = flags;
    m_FitsProcessors = m_WorkerCount + 1 <= UsableProcessorCount();
    if (!IsValid() || !JobPools::Exist())
    {
        ReportLogMessage("Job queue could not be created", 0, "", 0, 1);
        m_WorkerCount = 0;
        return;
    }
    m_DefaultGroup->queue.store(this, std::memory_order_relaxed);

    void* memory = VELMO_MALLOC(kMemThread, sizeof(NativeThread) * m_WorkerCount);
    if (memory == nullptr)
    {
        m_WorkerCount = 0;
        return;
    }
    m_Threads = static_cast<NativeThread*>(memory);
    for (int i = 0; i < m_WorkerCount; ++i)
        new (&m_Threads[i]) NativeThread();
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        NativeThread& thread = m_Threads[i];
        thread.SetName(threadName);
        thread.SetTemporaryAllocatorSize(temporaryAllocatorSize);
        const int mask = firstProcessor < 0 ? -1 : static_cast<int>(1u << ((firstProcessor + i) & 31));
        thread.Start(&WorkerJobQueue::WorkerThreadMain, this, 0, mask);
    }
}

WorkerJobQueue::~WorkerJobQueue()
{
    int32_t expected = kJobQueueRun;
    m_QuitMode.compare_exchange_strong(expected, (m_DefaultFlags & kStopNowOnDestroy) ? kJobQueueStopNow : kJobQueueStopWhenIdle);
    if (m_Threads != nullptr)
    {
        m_Semaphore.Release(m_WorkerCount);
        for (int i = 0; i < m_WorkerCount; ++i)
            m_Threads[i].WaitForExit();
        for (int i = 0; i < m_WorkerCount; ++i)
            m_Threads[i].~NativeThread();
        VELMO_FREE(kMemThread, m_Threads);
    }
    JobPools::FreeStandaloneGroup(m_DefaultGroup);
    JobStealingDeque::Destroy(m_SubmitterDeque);
    LockFreeNodeQueue::Destroy(m_PendingQueue, kMemThread);
    LockFreeNodeStack::Destroy(m_ReadyStack);
}

NativeThread& WorkerJobQueue::GetWorkerThread(int index) const
{
    return m_Threads[index];
}

void WorkerJobQueue::SetThreadPriority(int priority)
{
    for (int i = 0; m_Threads != nullptr && i < m_WorkerCount; ++i)
        m_Threads[i].ChangePriority(priority);
}

void WorkerJobQueue::SetQuitMode(JobQueueQuitMode mode)
{
    m_QuitMode.store(mode, std::memory_order_seq_cst);
    m_Semaphore.Release(m_WorkerCount);
}

JobGroup* WorkerJobQueue::CreateGroup(int jobCount, const JobWaitHandle& dependency)
{
    JobGroup* group = JobPools::AllocateGroup(jobCount);
    if (group == nullptr)
    {
        ReportLogMessage("Out of memory while creating a job group", 0, "", 0, 1);
        return nullptr;
    }
    if (group->queue.load(std::memory_order_relaxed) != this)
        group->queue.store(this, std::memory_order_relaxed);
    if (dependency.group != nullptr && !dependency.group->isDefault)
    {
        group->dependency = dependency.group;
        group->dependencyVersion = dependency.version;
    }
    return group;
}

JobWaitHandle WorkerJobQueue::ScheduleGroup(JobGroup* group, int mode)
{
    JobWaitHandle handle;
    if (group == nullptr)
        return handle;
    const int jobs = group->jobCount;
    if (jobs == 0)
    {
        JobPools::FreeGroup(group);
        return handle;
    }
    // The wake-up below reads the watcher count, a line the workers keep writing: fetching it now
    // overlaps that miss with the work in between.
    __builtin_prefetch(&m_WatchingWorkers);
    SetIfChanged(group->mode, mode);
    // The pending queue holds its reference from the start; the swaps below publish the count.
    const uint32_t pendingReference = mode == kJobSubmitDirectlyReady ? 0u : kGroupPendingReference;
    group->remaining.store((static_cast<uint32_t>(jobs) + (group->combine ? 1u : 0u)) | pendingReference, std::memory_order_relaxed);
    // Until now the group is this thread's alone: its tag needs no locked read.
    const uint64_t tag = group->state.PeekTag();
    handle.group = group;
    handle.version = static_cast<int32_t>(tag + 2);

    JobNode* first = group->firstJob;
    if (mode == kJobSubmitDirectlyReady)
    {
        JobNode* last = group->lastJob;
        // A group out of the free list holds {null, its completion tag}, and no other thread
        // changes a completed group: only the tag needs to move.
        group->state.StoreTagOfIdlePair(tag + 1);
        if (HasRealDependency(group))
        {
            m_QueuedJobs.fetch_add(jobs, std::memory_order_seq_cst);
            HandChainToDependency(first, last, jobs, group->dependency, group->dependencyVersion);
            // The jobs either wait in the dependency's continuation list, whose completion wakes
            // workers for them, or were pushed ready by the hand-over, which woke them: a wake-up
            // here would only cost this thread system calls for jobs no one can run yet.
            return handle;
        }
        else
        {
            // The deque's jobs are counted by the deque itself: the scheduler then writes no line
            // the workers write too.
            int pushed = 0;
            JobNode* rest = PushToOwnDeque(first, last, &pushed);
            if (rest != nullptr)
            {
                m_QueuedJobs.fetch_add(jobs - pushed, std::memory_order_seq_cst);
                m_ReadyStack->PushChain(rest, last);
            }
        }
    }
    else
    {
        m_QueuedJobs.fetch_add(jobs, std::memory_order_seq_cst);
        group->state.Store(first, tag);
        LockFreeQueueNode* holder = group->holder;
        __atomic_store_n(&holder->payload[0], static_cast<void*>(group), __ATOMIC_RELAXED);
        m_PendingQueue->Enqueue(holder);
    }
    WakeWorkers(jobs);
    return handle;
}

void WorkerJobQueue::ScheduleBatch(JobGroup* lastOfChain, int jobSum)
{
    LockFreeQueueNode* first = nullptr;
    LockFreeQueueNode* last = nullptr;
    for (JobGroup* group = lastOfChain; group != nullptr;)
    {
        JobGroup* previous = group->batchLink;
        group->batchLink = nullptr;
        LockFreeQueueNode* holder = group->holder;
        __atomic_store_n(&holder->payload[0], static_cast<void*>(group), __ATOMIC_RELAXED);
        SetNext(holder, first);
        if (last == nullptr)
            last = holder;
        first = holder;
        group = previous;
    }
    if (first == nullptr)
        return;
    m_QueuedJobs.fetch_add(jobSum, std::memory_order_seq_cst);
    m_PendingQueue->EnqueueChain(first, last);
    WakeWorkers(jobSum);
}

bool WorkerJobQueue::IsComplete(const JobWaitHandle& handle)
{
    return handle.group == nullptr || IsGroupComplete(handle.group, handle.version);
}

void WorkerJobQueue::Wait(const JobWaitHandle& handle)
{
    JobGroup* group = handle.group;
    if (group == nullptr)
        return;
    if (m_SubmitterDeque != nullptr && m_SubmitterDeque->IsOwner())
        m_SubmitterDeque->NoteOwnerWaits();
    const int32_t version = handle.version;
    for (;;)
    {
        // The tag alone tells the state; the pair is read only to release a scheduled group, and
        // the take-if-unchanged there checks that guess.
        const uint64_t tag = group->state.PeekTag();
        if (IsTagFor(tag, version, 2))
        {
            // Scheduled but not released yet: release it here and run its first job.
            const TaggedPointer state = group->state.Peek();
            if (state.pointer != nullptr && state.tag == tag)
                ReleaseScheduledGroup(group, state.pointer, state.tag, true);
            continue;
        }
        if (!IsTagFor(tag, version, 1))
            return;
        if (RunOneReadyJob())
            continue;
        if (!CurrentThreadIsMainThread())
        {
            YieldThread();
            continue;
        }
        // A job another thread is running is usually short: watch it for a moment before paying
        // for a sleep and a wake-up, which cost far more than a tiny job.
        if (SpinWhileRunning(group, tag))
            continue;
        // Nothing to help with: the main thread sleeps until the completing thread wakes it.
        Semaphore* semaphore = s_ThreadWaitSemaphore.Get();
        JobNode* wakeUp = semaphore ? JobPools::AllocateJob() : nullptr;
        if (wakeUp == nullptr)
        {
            YieldThread();
            continue;
        }
        wakeUp->function = nullptr;
        wakeUp->userData = semaphore;
        wakeUp->flags = 0;
        wakeUp->group = nullptr;
        void* previous = nullptr;
        if (group->state.ExchangeIfTagMatches(wakeUp, previous, tag, [wakeUp](void* current) { SetNext(wakeUp, current); }))
            semaphore->WaitForSignal();
        else
            JobPools::FreeJob(wakeUp);
    }
}

JobNode* WorkerJobQueue::PushToOwnDeque(JobNode* first, JobNode* last, int* pushed)
{
    *pushed = 0;
    if (m_SubmitterDeque == nullptr || !m_SubmitterDeque->IsOwnedByCurrentThread())
        return first;
    // A job its scheduler waits for at once goes onto the stack: the scheduler pops it back there
    // with one swap on a line it mostly holds, where the deque's take costs two locked steps on
    // lines the watching workers keep reading. Only the jobs after it, scheduled before any
    // wait, make the burst the deque is for.
    if (!m_SubmitterDeque->NoteScheduleInBurst())
        return first;
    for (JobNode* job = first;;)
    {
        // Read before the push: a thief may run the job, and its group reuse the node, at once.
        JobNode* next = job == last ? nullptr : static_cast<JobNode*>(__atomic_load_n(&job->next, __ATOMIC_RELAXED));
        if (!m_SubmitterDeque->Push(job))
            return job;
        ++*pushed;
        if (next == nullptr)
            return nullptr;
        job = next;
    }
}

JobNode* WorkerJobQueue::TakeFromDeque()
{
    JobStealingDeque* deque = m_SubmitterDeque;
    if (deque == nullptr)
        return nullptr;
    if (deque->IsOwner())
        return deque->MayHaveJobs() ? deque->Take() : nullptr;
    // A lost race is retried while jobs are left: another thief took the one looked at, not all.
    for (int attempt = 0; attempt < 8 && deque->MayHaveJobs(); ++attempt)
        if (JobNode* job = deque->Steal())
            return job;
    return nullptr;
}

int32_t WorkerJobQueue::QueuedJobCount() const
{
    const int32_t deque = m_SubmitterDeque != nullptr ? m_SubmitterDeque->ApproximateCount() : 0;
    return m_QueuedJobs.load(std::memory_order_acquire) + deque;
}

bool WorkerJobQueue::SpinWhileRunning(JobGroup* group, uint64_t releasedTag) const
{
    // Bounded in time, not in pauses: a pause lasts from a few cycles to over a hundred nanoseconds
    // depending on the processor, and the wake-up that ends a sleep costs the completing thread a
    // system call and this one tens of microseconds to over a millisecond on a virtual machine,
    // longer than the last jobs of a group usually run. Every few pauses the processor is offered
    // to others, so on a machine with fewer cores than threads the spin does not hold up the jobs
    // it waits for.
    const uint64_t deadline = GetAbsoluteTimeTicks() + kWaitSpinTicks;
    for (unsigned i = 1;; ++i)
    {
        if (group->state.PeekTag() != releasedTag || m_ReadyStack->MayHaveNodes() || (m_SubmitterDeque && m_SubmitterDeque->MayHaveJobs()))
            return true;
        if (i % kPausesPerLook == 0)
        {
            if (GetAbsoluteTimeTicks() >= deadline)
                return false;
            if (YieldsWhileWatching())
                YieldThread();
        }
        CpuYieldHint();
    }
}

bool WorkerJobQueue::HelpOnce()
{
    return RunOneReadyJob() || ReleaseOnePendingGroup();
}

bool WorkerJobQueue::RunOneReadyJob()
{
    // The deque's owner runs its own newest job first; the others look at the shared stack first.
    const bool owner = m_SubmitterDeque != nullptr && m_SubmitterDeque->IsOwner();
    // For the owner an empty look is exact (its bottom is its own, the top only grows): an empty
    // deque then costs no take, whose locked step would pull the line from the watchers.
    if (owner && m_SubmitterDeque->MayHaveJobs())
        if (JobNode* job = m_SubmitterDeque->Take())
        {
            Execute(job, false);
            return true;
        }
    if (LockFreeNode* node = m_ReadyStack->Pop())
    {
        Execute(static_cast<JobNode*>(node), true);
        return true;
    }
    if (!owner)
        if (JobNode* job = TakeFromDeque())
        {
            Execute(job, false);
            return true;
        }
    return false;
}

bool WorkerJobQueue::ReleaseOnePendingGroup()
{
    LockFreeQueueNode* holder = m_PendingQueue->Dequeue();
    if (holder == nullptr)
        return false;
    // The node that came out is not the one that went in: it becomes the group's holder now.
    JobGroup* group = static_cast<JobGroup*>(holder->payload[0]);
    group->holder = holder;
    // A guess: the take-if-unchanged in the release checks it.
    const TaggedPointer state = group->state.Peek();
    if (state.pointer != nullptr && (state.tag & 1) == 0)
        ReleaseScheduledGroup(group, state.pointer, state.tag, true);

    const uint32_t left = group->remaining.fetch_and(~kGroupPendingReference, std::memory_order_seq_cst) & ~kGroupPendingReference;
    if (left == 0)
    {
        // The last job may have finished but not yet published completion.
        while ((group->state.PeekTag() & 1) != 0)
            YieldThread();
        JobPools::FreeGroup(group);
    }
    return true;
}

bool WorkerJobQueue::ReleaseScheduledGroup(JobGroup* group, void* jobs, uint64_t tag, bool runFirstHere)
{
    if (group->state.TakeIfUnchanged(jobs, tag) == nullptr)
        return false;
    JobNode* first = static_cast<JobNode*>(jobs);
    JobNode* last = group->lastJob;
    const int count = group->jobCount;
    if (HasRealDependency(group))
    {
        HandChainToDependency(first, last, count, group->dependency, group->dependencyVersion);
        return true;
    }
    if (!runFirstHere)
    {
        PushReady(first, last, count);
        return true;
    }
    if (first != last)
        PushReady(static_cast<JobNode*>(first->next), last, count - 1);
    Execute(first);
    return true;
}

void WorkerJobQueue::HandChainToDependency(JobNode* first, JobNode* last, int count, JobGroup* dependency, int32_t dependencyVersion)
{
    for (;;)
    {
        // A guess: the swap and the take-if-unchanged below check it, and the tag alone is exact.
        TaggedPointer state = dependency->state.Peek();
        if (IsTagFor(state.tag, dependencyVersion, 1))
        {
            // Released: put the chain in front of its continuation list, tag unchanged.
            SetNext(last, state.pointer);
            if (dependency->state.CompareExchange(state, first, state.tag))
                return;
            continue;
        }
        if (IsTagFor(state.tag, dependencyVersion, 2))
        {
            // Only scheduled: release it first, walking up its own dependency.
            if (state.pointer != nullptr)
                ReleaseScheduledGroup(dependency, state.pointer, state.tag, false);
            continue;
        }
        PushReady(first, last, count);
        return;
    }
}

void WorkerJobQueue::PushReady(JobNode* first, JobNode* last, int count)
{
    // Jobs go to the queue of their own group, which may be another queue than the caller's.
    WorkerJobQueue* owner = QueueOf(first->group);
    owner->m_ReadyStack->PushChain(first, last);
    owner->WakeWorkers(count);
}

void WorkerJobQueue::WakeWorkers(int jobs)
{
    int wake = jobs < m_WorkerCount ? jobs : m_WorkerCount;
    // Watching workers take jobs without being woken: wake only as many as are missing. The
    // push before this was a locked compare-and-swap, so this look cannot pass it.
    wake -= m_WatchingWorkers.load(std::memory_order_seq_cst);
    if (wake <= 0)
        return;
    const int posted = wake < kWakeUpsPosted ? wake : kWakeUpsPosted;
    // Owed before the posts, so that the workers they wake see them; never more than there are workers.
    if (wake > posted)
    {
        int32_t owed = m_OwedWakeUps.load(std::memory_order_relaxed);
        int32_t raised;
        do
            raised = owed + (wake - posted) > m_WorkerCount ? m_WorkerCount : owed + (wake - posted);
        while (raised > owed && !m_OwedWakeUps.compare_exchange_weak(owed, raised, std::memory_order_seq_cst, std::memory_order_relaxed));
    }
    m_Semaphore.Release(posted);
}

void WorkerJobQueue::PassWakeUpsOn()
{
    int32_t owed = m_OwedWakeUps.load(std::memory_order_seq_cst);
    if (owed <= 0)
        return;
    // The jobs may all have been taken meanwhile (by watchers, or by the workers already woken):
    // then the wake-ups are forgotten rather than passed on, and the next schedule asks for its
    // own. Awake workers are no measure here: they may all be busy with jobs of their own.
    if (QueuedJobCount() <= 0)
    {
        m_OwedWakeUps.compare_exchange_strong(owed, 0, std::memory_order_seq_cst, std::memory_order_relaxed);
        return;
    }
    for (;;)
    {
        const int32_t take = owed < kWakeUpsPassedOn ? owed : kWakeUpsPassedOn;
        if (m_OwedWakeUps.compare_exchange_weak(owed, owed - take, std::memory_order_seq_cst, std::memory_order_relaxed))
        {
            m_Semaphore.Release(take);
            return;
        }
        if (owed <= 0)
            return;
    }
}

void WorkerJobQueue::Execute(JobNode* job, bool counted)
{
    JobGroup* group = job->group;
    if (counted)
        QueueOf(group)->m_QueuedJobs.fetch_sub(1, std::memory_order_seq_cst);

    if (HasRealDependency(group) && !IsGroupComplete(group->dependency, group->dependencyVersion))
    {
        JobWaitHandle dependency;
        dependency.group = group->dependency;
        dependency.version = group->dependencyVersion;
        Wait(dependency);
    }

    if (job->flags & kJobFlagIndexed)
    {
        const JobForEachFunction function = reinterpret_cast<JobForEachFunction>(job->function);
        const uint32_t index = job->flags & kJobIndexMask;
        if (index != kJobIndexShared)
            function(job->userData, index);
        else
            RunClaimedIndices(group, function, job->userData);
    }
    else
        reinterpret_cast<JobFunction>(job->function)(job->userData);

    // Read before the count drops: once another job finishes the group it may be reused at once,
    // and a combine read afterwards could belong to the next schedule.
    const JobFunction combine = group->combine;
    void* const combineUserData = group->combineUserData;
    uint32_t left = group->remaining.fetch_sub(1, std::memory_order_seq_cst) - 1;
    if ((left & kGroupCountMask) == 1 && combine != nullptr)
    {
        combine(combineUserData);
        left = group->remaining.fetch_sub(1, std::memory_order_seq_cst) - 1;
    }
    if ((left & kGroupCountMask) == 0)
    {
        CompleteGroup(group);
        if (left == 0)
            JobPools::FreeGroup(group);
    }
    // The node is the group's and goes back with it; it is not touched after the count dropped.
}

void WorkerJobQueue::RunClaimedIndices(JobGroup* group, JobForEachFunction function, void* userData)
{
    // The group's fields were written before it was scheduled; the scheduling's ordered
    // operations publish them, so the claims themselves need no ordering.
    const uint32_t count = group->indexCount;
    const uint32_t chunk = group->indexChunk;
    // Whole chunks while much is left; towards the end a claim takes what is left over twice the
    // nodes, down to single indices, so that no node is still running a whole chunk when the
    // others have run out (with fixed chunks the last claim's chunk decided the group's end). The
    // size is worked out from a plain read and the claim is still one fetch-and-add, never
    // retried: a count that moved in between only makes that claim a little larger.
    const uint32_t spread = 2u * static_cast<uint32_t>(group->jobCount);
    for (;;)
    {
        const uint32_t seen = group->nextIndex.load(std::memory_order_relaxed);
        if (seen >= count)
            return;
        const uint32_t share = (count - seen) / spread;
        const uint32_t take = share == 0 ? 1 : share < chunk ? share : chunk;
        const uint32_t begin = group->nextIndex.fetch_add(take, std::memory_order_relaxed);
        if (begin >= count)
            return;
        const uint32_t end = count - begin < take ? count : begin + take;
        for (uint32_t i = begin; i < end; ++i)
            function(userData, i);
    }
}

void WorkerJobQueue::CompleteGroup(JobGroup* group)
{
    const uint64_t tag = group->state.PeekTag();
    LockFreeNode* node = static_cast<LockFreeNode*>(group->state.ExchangeTag(tag + 1));

    JobNode* first = nullptr;
    JobNode* last = nullptr;
    int count = 0;
    JobNode* wakeUps = nullptr;
    while (node != nullptr)
    {
        JobNode* job = static_cast<JobNode*>(node);
        node = __atomic_load_n(&node->next, __ATOMIC_RELAXED);
        if (job->group == nullptr)
        {
            SetNext(job, wakeUps);
            wakeUps = job;
            continue;
        }
        if (first != nullptr && QueueOf(job->group) != QueueOf(first->group))
        {
            PushReady(job, job, 1);
            continue;
        }
        SetNext(job, nullptr);
        if (first == nullptr)
            first = job;
        else
            SetNext(last, job);
        last = job;
        ++count;
    }
    if (first != nullptr)
        PushReady(first, last, count);
    // The sleeping waiters last: waking a sleeping thread costs this one a system call (tens of
    // microseconds on a virtual machine whose idle processors halt), and the jobs released above
    // need not wait for it.
    while (wakeUps != nullptr)
    {
        JobNode* wakeUp = wakeUps;
        wakeUps = static_cast<JobNode*>(__atomic_load_n(&wakeUp->next, __ATOMIC_RELAXED));
        Semaphore* semaphore = static_cast<Semaphore*>(wakeUp->userData);
        JobPools::FreeJob(wakeUp);
        semaphore->Signal();
    }
}

void* WorkerJobQueue::WorkerThreadMain(void* queue)
{
    static_cast<WorkerJobQueue*>(queue)->WorkerLoop();
    return nullptr;
}

bool WorkerJobQueue::HasVisibleWork() const
{
    return m_ReadyStack->MayHaveNodes() || m_PendingQueue->MayHaveNodes() || (m_SubmitterDeque && m_SubmitterDeque->MayHaveJobs());
}

uint64_t WorkerJobQueue::ReadyActivity() const
{
    return m_ReadyStack->PeekTag() + (m_SubmitterDeque ? m_SubmitterDeque->Activity() : 0);
}

bool WorkerJobQueue::YieldsWhileWatching() const
{
    // A yield offers the processor to any other runnable thread, and on a machine that other processes keep busy the
    // scheduler hands it to one of them for its whole slice (a millisecond or more): a watcher of a chain in flight,
    // which is the next stage's worker, was gone for the rest of a canvas build. Where the queue's own threads
    // outnumber the processors the yield stays, so that a watcher does not keep a worker holding a job off its
    // processor.
    return !m_FitsProcessors || m_QueuedJobs.load(std::memory_order_relaxed) == 0;
}

bool WorkerJobQueue::LoneJobLeftToItsSubmitter() const
{
    // More than one job queued: the submitter cannot run them all at once, take one now.
    if (QueuedJobCount() > 1)
        return false;
    // A lone job is most often waited for at once by the thread that submitted it, which then
    // runs it itself: give that thread a moment. A worker that took it instead would cost the
    // waiter a round trip to another core and the next schedule a wake-up. The job is taken here
    // only when nobody touched the queues meanwhile (a preempted or busy submitter).
    const uint64_t readyTag = ReadyActivity();
    const LockFreeQueueNode* pendingTail = m_PendingQueue->PeekTail();
    for (int p = 0; p < kPausesLeftToSubmitter; ++p)
        CpuYieldHint();
    return ReadyActivity() != readyTag || m_PendingQueue->PeekTail() != pendingTail || !HasVisibleWork();
}

bool WorkerJobQueue::SpinForWork(bool firstWatcher) const
{
    // Going to sleep costs the next scheduler a system call to wake us, and the work it brings
    // the wake-up's latency, far longer than a burst of small jobs: watch the queues a while
    // first, measured in time since pauses last from a few cycles to over a hundred depending on
    // the processor. Looks at the queues only every few pauses: each look pulls the queue
    // heads' cache line away from the thread that is scheduling into them. While jobs keep
    // coming and going the first watcher goes on watching: the threads scheduling them would
    // otherwise pay a wake-up each. The others give up after a while, so a thread that keeps
    // scheduling lone jobs does not keep every core spinning. Every few looks the watcher yields
    // its processor: on a busy machine a watcher must not keep the threads that make the work
    // (or a worker holding a piece of it) off the processor they share.
    uint64_t readyTag = ReadyActivity();
    uint64_t deadline = GetAbsoluteTimeTicks() + kWatchTicks;
    for (unsigned look = 1;; ++look)
    {
        if (look % kLooksPerYield == 0 && YieldsWhileWatching())
            YieldThread();
        if (m_QuitMode.load(std::memory_order_relaxed) != kJobQueueRun)
            return true;
        if (HasVisibleWork() && !LoneJobLeftToItsSubmitter())
            return true;
        const uint64_t now = GetAbsoluteTimeTicks();
        const uint64_t tag = ReadyActivity();
        if (firstWatcher && tag != readyTag)
        {
            readyTag = tag;
            deadline = now + kWatchTicks;
        }
        if (now >= deadline)
            return false;
        for (int p = 0; p < kPausesPerLook; ++p)
            CpuYieldHint();
    }
}

void WorkerJobQueue::WorkerLoop()
{
    m_AwakeWorkers.fetch_add(1, std::memory_order_seq_cst);
    // Set by a watch that saw nothing come, cleared by the next job or group: a worker that keeps
    // finding nothing to run while jobs wait on a long dependency does not spin through watch
    // after watch but gives its processor up (below). A worker that has just started sleeps at once: it ran no burst
    // that a next one could follow, and a process's start made some thirty workers each spin out a whole watch.
    bool watchedInVain = true;
    while (m_QuitMode.load(std::memory_order_seq_cst) != kJobQueueStopNow)
    {
        if (RunOneReadyJob() || ReleaseOnePendingGroup())
        {
            watchedInVain = false;
            continue;
        }
        if (m_QuitMode.load(std::memory_order_seq_cst) == kJobQueueStopWhenIdle)
            break;
        // Idle workers watch the queues for a while before they sleep: the next burst of jobs (the
        // next parallel pass of a frame, or the next stage of a chain whose later groups wait on
        // the one running) then starts on every worker at once instead of after the wake-ups, and
        // costs its scheduler no system calls.
        if (!watchedInVain)
        {
            const bool firstWatcher = m_WatchingWorkers.fetch_add(1, std::memory_order_seq_cst) == 0;
            const bool found = SpinForWork(firstWatcher);
            // A full barrier (locked instruction) that pairs with the scheduler's look at the
            // watcher count after its push (another one): either it counted this worker out and
            // released the semaphore, or the look below sees its work.
            m_WatchingWorkers.fetch_sub(1, std::memory_order_seq_cst);
            if (found || HasVisibleWork())
                continue;
            watchedInVain = true;
        }
        if (QueuedJobCount() < m_AwakeWorkers.load(std::memory_order_seq_cst))
        {
            m_AwakeWorkers.fetch_sub(1, std::memory_order_seq_cst);
            m_Semaphore.Wait();
            m_AwakeWorkers.fetch_add(1, std::memory_order_seq_cst);
            PassWakeUpsOn();
            watchedInVain = false;
        }
        else
        {
            // More jobs queued than workers awake, none of them ready (groups waiting on their
            // dependency): look again after a zero sleep. That sleep lasts the kernel's timer
            // slack (about 80 us on this machine, where an idle virtual processor halts in it),
            // so it comes only after a watch: before it came first, and in a chain of short
            // stages it was most of each hand-over.
            SleepForSeconds(0.0);
        }
    }
    m_AwakeWorkers.fetch_sub(1, std::memory_order_seq_cst);
}

int WorkerJobQueue::IndexedJobNodeCount(int count) const
{
    const int threads = m_WorkerCount + 1;
    return count > threads ? threads : count;
}

void WorkerJobQueue::FillIndexedJobs(JobGroup* group, JobForEachFunction function, void* userData, int count, JobFunction combine)
{
    const uint32_t many = count > 1 ? kJobFlagPartOfMany : 0;
    const bool shared = group->jobCount < count;
    if (shared)
    {
        // About eight claims per node: few enough to keep the claim counter's cache line quiet,
        // enough that a node whose thread was preempted leaves little work stranded.
        const uint32_t chunk = static_cast<uint32_t>(count) / (static_cast<uint32_t>(group->jobCount) * 8u);
        group->indexCount = static_cast<uint32_t>(count);
        group->indexChunk = chunk > 0 ? chunk : 1;
        group->nextIndex.store(0, std::memory_order_relaxed);
    }
    unsigned index = 0;
    for (JobNode* job = WorkerJobQueue::FirstJob(group); job != nullptr; job = static_cast<JobNode*>(job->next), ++index)
    {
        SetIfChanged(job->function, reinterpret_cast<void*>(function));
        SetIfChanged(job->userData, userData);
        SetIfChanged(job->flags, (shared ? kJobIndexShared : index) | kJobFlagIndexed | many);
    }
    SetIfChanged(group->combine, combine);
    SetIfChanged(group->combineUserData, userData);
}
