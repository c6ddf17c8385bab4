/*
 * Drives the job system from the main thread and checks what the jobs leave behind. Most tests use
 * a fixture that starts the system before the test and shuts it down after it; the last test runs
 * without any queues. Job functions receive a pointer to a record on the test's stack and update
 * it, so the test has to see the jobs finished before it reads plain fields or lets the record go.
 * Blocker jobs that spin on a release flag keep workers occupied, which lets a test control which
 * threads are left to run the other jobs.
 */
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Threads/BackgroundJobQueue.h"
#include "Runtime/Foundation/Threads/CpuCoreCount.h"
#include "Runtime/Foundation/Threads/JobBatchDispatcher.h"
#include "Runtime/Foundation/Threads/JobFenceList.h"
#include "Runtime/Foundation/Threads/NativeThread.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include "Runtime/Foundation/Threads/WorkerJobQueue.h"
#include <gtest/gtest.h>
#include <atomic>
#include <dirent.h>
#include <fstream>
#include <string>
#include <vector>

namespace
{
struct JobSystemFixture : testing::Test
{
    void SetUp() override { InitializeJobSystem(); }
    void TearDown() override { CleanupJobSystem(); }
};

// Reads the name the kernel holds for each thread from /proc/self/task. A thread that ends during
// the scan has no comm file left to open and is passed over; if the directory cannot be opened the
// result is 0.
int CountThreadsNamed(const std::string& name)
{
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* entry = tasks ? readdir(tasks) : nullptr)
    {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            ++count;
    }
    if (tasks)
        closedir(tasks);
    return count;
}

TEST_F(JobSystemFixture, StartsOneWorkerPerSpareProcessorAnd16BackgroundWorkers)
{
    const int workers = GetJobWorkerThreadCount();
    // The default start is expected to match a request of -1: one worker less than the processors,
    // but at least one.
    EXPECT_EQ(workers, ComputeJobWorkerCount(-1, CpuCoreCount()));
    EXPECT_STREQ(GetMainJobQueue()->GetQueueName(), "Velmo Job System");
    WorkerJobQueue* background = GetBackgroundWorkerQueue();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetWorkerCount(), 16);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_STREQ(background->GetWorkerThread(i).GetName(), "BackgroundWorker");
        EXPECT_EQ(background->GetWorkerThread(i).GetPriority(), kLowPriority);
        EXPECT_EQ(background->GetWorkerThread(i).GetTemporaryAllocatorSize(), 32768u);
    }
    EXPECT_EQ(GetMainJobQueue()->GetWorkerThread(0).GetTemporaryAllocatorSize(), 262144u);
    // The threads name themselves once running; the OS sees the background name cut to 15 bytes.
    for (int attempt = 0; attempt < 400; ++attempt)
    {
        if (CountThreadsNamed("Worker Thread") == workers && CountThreadsNamed("BackgroundWorke") == 16)
            break;
        SleepForSeconds(0.005);
    }
    // Repeats the loop's condition so that, after about two seconds without success, the failure
    // shows the actual counts.
    EXPECT_EQ(CountThreadsNamed("Worker Thread"), workers);
    EXPECT_EQ(CountThreadsNamed("BackgroundWorke"), 16);
}

// Record of one small parallel-for. The count must not exceed the 64 counters, and the tests set
// these to zero before submitting.
struct ForEachData
{
    std::atomic<int> calls[64];
    std::atomic<int> combines{0};
    std::atomic<bool> combineSawAll{true};
    int count = 0;
};

void CountIndex(void* userData, unsigned index)
{
    static_cast<ForEachData*>(userData)->calls[index].fetch_add(1);
}

// Runs as the combine job. It demands exactly one call per index, so a skipped index and a
// repeated one both clear the flag, which the test asserts on later.
void CheckAllIndicesRan(void* userData)
{
    ForEachData* data = static_cast<ForEachData*>(userData);
    for (int i = 0; i < data->count; ++i)
        if (data->calls[i].load() != 1)
            data->combineSawAll = false;
    data->combines.fetch_add(1);
}

TEST_F(JobSystemFixture, RunsEveryIndexOnceAndTheCombineOnceAfterThemBeforeTheWaiterWakes)
{
    for (int flags : {kJobSubmitThroughPendingQueue, kJobSubmitDirectlyReady})
    {
        for (int round = 0; round < 200; ++round)
        {
            ForEachData data;
            // Goes through each size from 1 to 64: round 0 gives 1, round 63 gives 64, and round
            // 64 starts again at 1.
            data.count = 1 + round % 64;
            for (auto& call : data.calls)
                call = 0;
            JobWaitHandle handle;
            SubmitJobForEach(handle, &CountIndex, &data, data.count, &CheckAllIndicesRan, flags);
            WaitForJobCompletion(handle);
            // Waiting also empties the handle, so it can be submitted into again.
            EXPECT_TRUE(handle.IsEmpty());
            ASSERT_EQ(data.combines.load(), 1) << "round " << round;
            ASSERT_TRUE(data.combineSawAll.load());
            for (int i = 0; i < data.count; ++i)
                ASSERT_EQ(data.calls[i].load(), 1);
        }
    }
}

// Groups with many more indices than threads are run by a few nodes claiming chunks of indices.
struct ManyIndices
{
    // The vector gets its full size here because atomics can be neither copied nor moved, which
    // rules out growing it later.
    explicit ManyIndices(int n) : count(n), calls(static_cast<size_t>(n)) {}
    int count;
    std::vector<std::atomic<int>> calls;
    std::atomic<int> combines{0};
    std::atomic<bool> combineSawAll{true};
};

// The increment is relaxed: the combine depends on the group's completion, not on this operation,
// to see the counts.
void CountManyIndex(void* userData, unsigned index)
{
    static_cast<ManyIndices*>(userData)->calls[index].fetch_add(1, std::memory_order_relaxed);
}

void CheckManyIndicesRan(void* userData)
{
    ManyIndices* data = static_cast<ManyIndices*>(userData);
    for (const std::atomic<int>& call : data->calls)
        if (call.load() != 1)
            data->combineSawAll = false;
    data->combines.fetch_add(1);
}

TEST_F(JobSystemFixture, ManyMoreIndicesThanThreadsRunOnceEachWithOneCombineAfterAll)
{
    // The waiting thread helps with jobs, so it counts as one more thread.
    const int threads = GetJobWorkerThreadCount() + 1;
    // With 7 workers there are 8 threads, and the sizes are 9, 511, 10007 and 200000: just above
    // the thread count, one below a multiple of it, and far beyond it.
    for (int flags : {kJobSubmitThroughPendingQueue, kJobSubmitDirectlyReady})
        for (int count : {threads + 1, 8 * threads * 8 - 1, 10007, 200000})
        {
            ManyIndices data(count);
            JobWaitHandle handle;
            SubmitJobForEach(handle, &CountManyIndex, &data, count, &CheckManyIndicesRan, flags);
            WaitForJobCompletion(handle);
            ASSERT_EQ(data.combines.load(), 1) << count;
            ASSERT_TRUE(data.combineSawAll.load()) << count;
        }
}

// One job that notes its place in the running order. The field seenAt is a plain int, so it may be
// read only once the job is known to have completed.
struct Step
{
    std::atomic<int>* clock;
    int seenAt = -1;
    double sleep = 0.0;
};

void TakeTurn(void* userData)
{
    Step* step = static_cast<Step*>(userData);
    // Sleeping before drawing the number is what exposes a wrong order: a dependent that started
    // too early would sleep for less time and draw the smaller number.
    SleepForSeconds(step->sleep);
    step->seenAt = step->clock->fetch_add(1);
}

TEST_F(JobSystemFixture, ADependentGroupRunsOnlyAfterItsDependencyCompleted)
{
    for (int flags : {kJobSubmitThroughPendingQueue, kJobSubmitDirectlyReady})
    {
        std::atomic<int> clock{0};
        Step first{&clock, -1, 0.01}, second{&clock, -1, 0.005}, third{&clock};
        JobWaitHandle a, b, c;
        SubmitJob(a, &TakeTurn, &first, flags);
        SubmitJobAfter(b, &TakeTurn, &second, a, flags);
        SubmitJobAfter(c, &TakeTurn, &third, b, flags);
        // Waiting for the last job is enough, as it can run only after the second, which in turn
        // follows the first.
        WaitForJobCompletion(c);
        EXPECT_EQ(first.seenAt, 0);
        EXPECT_EQ(second.seenAt, 1);
        EXPECT_EQ(third.seenAt, 2);
        EXPECT_TRUE(IsJobComplete(a));
        EXPECT_TRUE(IsJobComplete(b));

        // After a dependency that already completed the job is ready at once.
        Step late{&clock};
        // The handle a was never waited on, so it still names the finished group and can serve as
        // a dependency.
        SubmitJobAfter(c, &TakeTurn, &late, a, flags);
        WaitForJobCompletion(c);
        EXPECT_EQ(late.seenAt, 3);
        // An empty dependency means none.
        SubmitJobAfter(c, &TakeTurn, &late, JobWaitHandle(), flags);
        WaitForJobCompletion(c);
        // The same step runs a second time and overwrites its 3 with 4.
        EXPECT_EQ(late.seenAt, 4);
    }
}

struct Blockers
{
    std::atomic<int> started{0};
    std::atomic<bool> release{false};
};

// Holds its thread until release is set. Whoever submits it must set the flag before waiting for
// the job or ending the test, or that wait never ends.
void Block(void* userData)
{
    Blockers* blockers = static_cast<Blockers*>(userData);
    blockers->started.fetch_add(1);
    while (!blockers->release.load())
        YieldThread();
}

// Occupies every worker of the main queue until release is set.
JobWaitHandle OccupyAllWorkers(Blockers& blockers)
{
    JobWaitHandle handle;
    const int workers = GetJobWorkerThreadCount();
    std::vector<JobDescription> jobs(static_cast<size_t>(workers), JobDescription{&Block, &blockers});
    SubmitJobArray(handle, jobs.data(), workers, JobWaitHandle(), kJobSubmitDirectlyReady);
    // A started blocker does not give its thread back, so once as many have started as there are
    // workers, none of them is free. The caller's Blockers must stay alive until the returned
    // handle completes.
    while (blockers.started.load() < workers)
        YieldThread();
    return handle;
}

struct ThreadRecord
{
    std::atomic<int> onCaller{0};
    std::atomic<int> total{0};
    ThreadId caller;
};

// Counts indices in total and those run on the thread stored in caller, which must be set before
// the group is submitted.
void RecordThread(void* userData, unsigned)
{
    ThreadRecord* record = static_cast<ThreadRecord*>(userData);
    if (pthread_equal(CurrentThreadId(), record->caller))
        record->onCaller.fetch_add(1);
    record->total.fetch_add(1);
}

// Record of one group in the chain. Only the combine writes totalAtCombine, and the test reads it
// after the group completed, so it needs no atomic.
struct ChainRecord
{
    std::atomic<int> runs[64];
    std::atomic<int> total{0};
    std::atomic<int> combined{0};
    int totalAtCombine = -1;
};

void CountChainIndex(void* userData, unsigned index)
{
    ChainRecord* record = static_cast<ChainRecord*>(userData);
    record->runs[index].fetch_add(1);
    record->total.fetch_add(1);
}

void CombineChain(void* userData)
{
    ChainRecord* record = static_cast<ChainRecord*>(userData);
    record->totalAtCombine = record->total.load();
    record->combined.fetch_add(1);
}

// Groups handed to a running dependency wake no one when they are scheduled: the dependency's completion has to bring
// workers to them, with no waiter helping, after the idle workers have long given up watching.
TEST_F(JobSystemFixture, AChainAfterARunningGroupRunsOnTheWorkersAloneOnceTheGroupCompletes)
{
    for (int flags : {kJobSubmitThroughPendingQueue, kJobSubmitDirectlyReady})
    {
        Blockers blocker;
        JobWaitHandle first, second, third;
        SubmitJob(first, &Block, &blocker, kJobSubmitDirectlyReady);
        while (blocker.started.load() == 0)
            YieldThread();
        ChainRecord a, b;
        for (int i = 0; i < 64; ++i)
        {
            a.runs[i].store(0);
            b.runs[i].store(0);
        }
        SubmitJobForEachAfter(second, &CountChainIndex, &a, 64, &CombineChain, first, flags);
        SubmitJobForEachAfter(third, &CountChainIndex, &b, 64, &CombineChain, second, flags);
        // Long past every idle worker's watch.
        SleepForSeconds(0.05);
        // Nothing of the second group may run while the blocker it depends on is still held.
        EXPECT_EQ(a.total.load(), 0);
        blocker.release.store(true);
        // Polls instead of waiting, because a waiting thread would run jobs itself and hide a
        // missing wake-up. It gives up after about ten seconds.
        for (int tries = 0; tries < 5000 && !IsJobComplete(third); ++tries)
            SleepForSeconds(0.002);
        ASSERT_TRUE(IsJobComplete(third)) << "flags " << flags;
        EXPECT_TRUE(IsJobComplete(second));
        for (int i = 0; i < 64; ++i)
        {
            EXPECT_EQ(a.runs[i].load(), 1) << i;
            EXPECT_EQ(b.runs[i].load(), 1) << i;
        }
        EXPECT_EQ(a.combined.load(), 1);
        EXPECT_EQ(b.combined.load(), 1);
        // A total of 64 at this point shows that the combine ran after the last index, not merely
        // that it ran.
        EXPECT_EQ(a.totalAtCombine, 64);
        EXPECT_EQ(b.totalAtCombine, 64);
        WaitForJobCompletion(first);
        WaitForJobCompletion(second);
        WaitForJobCompletion(third);
    }
}

// A schedule onto sleeping workers posts only a couple of wake-ups itself and each woken worker passes more on: jobs
// that each hold their worker until released still get every worker, through the pending queue and straight onto the
// ready jobs, also when other workers are awake but busy (they must not count as takers of the new jobs).
TEST_F(JobSystemFixture, EverySleepingWorkerWakesForAScheduleThatNeedsThemAll)
{
    const int workers = GetJobWorkerThreadCount();
    for (int flags : {kJobSubmitThroughPendingQueue, kJobSubmitDirectlyReady})
        for (int busyFirst : {0, workers / 2})
        {
            Blockers busy;
            JobWaitHandle busyHandle;
            std::vector<JobDescription> busyJobs(static_cast<size_t>(busyFirst), JobDescription{&Block, &busy});
            if (busyFirst > 0)
                SubmitJobArray(busyHandle, busyJobs.data(), busyFirst, JobWaitHandle(), kJobSubmitDirectlyReady);
            // Falls straight through when no worker is to be kept busy.
            while (busy.started.load() < busyFirst)
                YieldThread();
            // Long past every idle worker's watch: the others are asleep.
            SleepForSeconds(0.02);
            Blockers blockers;
            JobWaitHandle handle;
            // With 7 workers, 3 are busy in the second pass and 4 blockers follow. Each blocker
            // holds its thread, so all 4 can have started only if each of the other 4 workers woke
            // up.
            const int count = workers - busyFirst;
            std::vector<JobDescription> jobs(static_cast<size_t>(count), JobDescription{&Block, &blockers});
            SubmitJobArray(handle, jobs.data(), count, JobWaitHandle(), flags);
            // Polling again keeps the main thread from taking a blocker, which would hold it here
            // for good since it is the one that sets release.
            for (int tries = 0; tries < 2500 && blockers.started.load() < count; ++tries)
                SleepForSeconds(0.002);
            EXPECT_EQ(blockers.started.load(), count) << "flags " << flags << ", busy " << busyFirst;
            blockers.release.store(true);
            busy.release.store(true);
            WaitForJobCompletion(handle);
            WaitForJobCompletion(busyHandle);
        }
}

TEST_F(JobSystemFixture, AWaiterReleasesAPendingGroupAndHelpsWithReadyJobs)
{
    Blockers blockers;
    JobWaitHandle busy = OccupyAllWorkers(blockers);
    // 5 indices: a node each; 1000: a node per thread claiming chunks, all of which the waiter
    // ends up claiming.
    for (int count : {5, 1000})
        for (int flags : {kJobSubmitThroughPendingQueue, kJobSubmitDirectlyReady})
        {
            ThreadRecord record;
            record.caller = CurrentThreadId();
            JobWaitHandle handle;
            SubmitJobForEach(handle, &RecordThread, &record, count, nullptr, flags);
            WaitForJobCompletion(handle);
            // Every worker is busy: the waiting thread ran all of them (the first one of the
            // pending group when it released it).
            EXPECT_EQ(record.total.load(), count);
            // Equal to the total, so no index ran on another thread.
            EXPECT_EQ(record.onCaller.load(), count);
        }
    blockers.release = true;
    WaitForJobCompletion(busy);
}

TEST_F(JobSystemFixture, HelpOnceRunsAReadyJobOrReleasesAPendingGroup)
{
    Blockers blockers;
    JobWaitHandle busy = OccupyAllWorkers(blockers);
    // The blockers have all started and nothing else was submitted, so there is no job to help
    // with.
    EXPECT_FALSE(HelpWithOneJob());
    ThreadRecord record;
    record.caller = CurrentThreadId();
    JobWaitHandle handle;
    // One index through the pending queue: a single help call has to release the group and run its
    // job, as the checks below confirm.
    SubmitJobForEach(handle, &RecordThread, &record, 1, nullptr, kJobSubmitThroughPendingQueue);
    EXPECT_TRUE(HelpWithOneJob());
    EXPECT_EQ(record.onCaller.load(), 1);
    EXPECT_TRUE(IsJobComplete(handle));
    blockers.release = true;
    WaitForJobCompletion(busy);
}

TEST_F(JobSystemFixture, AnOldHandleOfAReusedGroupStillReportsComplete)
{
    Blockers first;
    // Released in advance, so this job returns at once.
    first.release = true;
    JobWaitHandle old;
    SubmitJob(old, &Block, &first);
    // Keeps the group and version in the handle, which the comparisons below need.
    WaitForJobCompletionKeepHandle(old);
    ASSERT_FALSE(old.IsEmpty());

    // Groups are recycled: keep scheduling (and holding) jobs until one lands on the old group
    // (a worker may still have to let go of it; give it time).
    Blockers second;
    std::vector<JobWaitHandle> held;
    JobWaitHandle reused;
    // The jobs submitted here cannot finish before second is released, so their groups stay in use
    // and each new attempt must get a different one, until the old group comes round.
    for (int attempt = 0; attempt < 256 && reused.group != old.group; ++attempt)
    {
        if (!reused.IsEmpty())
            held.push_back(reused);
        // The handle is emptied first because submitting into one that holds a job waits for that
        // job, and this one cannot end before release is set.
        reused = JobWaitHandle();
        if (attempt > 0)
            SleepForSeconds(0.001);
        SubmitJob(reused, &Block, &second);
    }
    if (reused.group != old.group)
    {
        // FAIL leaves the test at once, so the spinning jobs must be released and finished first;
        // they use the Blockers on this stack.
        second.release = true;
        for (JobWaitHandle& handle : held)
            WaitForJobCompletion(handle);
        WaitForJobCompletion(reused);
        FAIL() << "the old group was not reused";
    }
    // Both handles name the same group, and only the version tells its two uses apart. That is how
    // the old handle reads as complete while the new job is still running.
    EXPECT_NE(reused.version, old.version);
    EXPECT_TRUE(IsJobComplete(old));
    WaitForJobCompletionKeepHandle(old);  // returns at once
    EXPECT_FALSE(IsJobComplete(reused));
    second.release = true;
    WaitForJobCompletion(reused);
    for (JobWaitHandle& handle : held)
        WaitForJobCompletion(handle);
    EXPECT_TRUE(IsJobComplete(old));
}

TEST_F(JobSystemFixture, SubmittingIntoAHandleFirstFinishesTheJobItHolds)
{
    std::atomic<int> clock{0};
    Step slow{&clock, -1, 0.01}, next{&clock};
    JobWaitHandle handle;
    SubmitJob(handle, &TakeTurn, &slow);
    SubmitJob(handle, &TakeTurn, &next);
    // Checked before any explicit wait: the second submit must itself have waited for the slow
    // job, in spite of its 10 ms sleep.
    EXPECT_EQ(slow.seenAt, 0);
    WaitForJobCompletion(handle);
    EXPECT_EQ(next.seenAt, 1);
}

// Notes how often and where a callback ran. The flag onMainThread starts true and is only ever
// cleared, so one run on a wrong thread is enough to fail the check.
struct CallbackProbe
{
    std::atomic<int> runs{0};
    std::atomic<bool> onMainThread{true};
    bool requeue = false;
};

void MainThreadCallback(void* userData)
{
    CallbackProbe* probe = static_cast<CallbackProbe*>(userData);
    if (!CurrentThreadIsMainThread())
        probe->onMainThread = false;
    probe->runs.fetch_add(1);
    if (probe->requeue)
        GetBackgroundJobQueue()->QueueMainThreadCallback(&MainThreadCallback, probe);
}

void QueueCallbackFromBackground(void* userData)
{
    GetBackgroundJobQueue()->QueueMainThreadCallback(&MainThreadCallback, userData);
}

TEST_F(JobSystemFixture, MainThreadCallbacksQueuedInTheBackgroundRunInTheNextFrame)
{
    BackgroundJobQueue* background = GetBackgroundJobQueue();
    ASSERT_NE(background, nullptr);
    CallbackProbe probe;
    JobWaitHandle handle = background->ScheduleJob(&QueueCallbackFromBackground, &probe);
    background->Wait(handle);
    // Waiting for the background job does not run the callback it queued; that takes the call
    // below, which stands for a frame.
    EXPECT_EQ(probe.runs.load(), 0);
    RunMainThreadJobCallbacks();
    EXPECT_EQ(probe.runs.load(), 1);
    EXPECT_TRUE(probe.onMainThread.load());
    // A second frame must not run the same callback again.
    RunMainThreadJobCallbacks();
    EXPECT_EQ(probe.runs.load(), 1);

    // A callback that queues itself again runs once per frame, not forever.
    CallbackProbe again;
    again.requeue = true;
    background->QueueMainThreadCallback(&MainThreadCallback, &again);
    RunMainThreadJobCallbacks();
    EXPECT_EQ(again.runs.load(), 1);
    RunMainThreadJobCallbacks();
    EXPECT_EQ(again.runs.load(), 2);
    // The run in the second frame has already queued the next one, so the third frame still makes
    // one more call, and that call queues nothing.
    again.requeue = false;
    RunMainThreadJobCallbacks();
    EXPECT_EQ(again.runs.load(), 3);
}

TEST_F(JobSystemFixture, BackgroundJobsWaitForTheirDependency)
{
    std::atomic<int> clock{0};
    // The first job sleeps for 10 ms, so the second would draw 0 if it did not wait for it.
    Step first{&clock, -1, 0.01}, second{&clock};
    BackgroundJobQueue* background = GetBackgroundJobQueue();
    JobWaitHandle a = background->ScheduleJob(&TakeTurn, &first);
    JobWaitHandle b = background->ScheduleJob(&TakeTurn, &second, a);
    background->Wait(b);
    EXPECT_EQ(first.seenAt, 0);
    EXPECT_EQ(second.seenAt, 1);
}

void CountCall(void* userData)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1);
}

TEST_F(JobSystemFixture, ABatchSchedulesWhatItCollectedOnlyWhenFlushedOrFull)
{
    std::atomic<int> calls{0};
    {
        JobBatchDispatcher batch(JobBatchDispatcher::kBatchSizeManual);
        JobWaitHandle handles[4];
        for (JobWaitHandle& handle : handles)
            handle = batch.ScheduleJob(&CountCall, &calls);
        // Leaves the workers time to run a job that was scheduled too early.
        SleepForSeconds(0.01);
        EXPECT_EQ(calls.load(), 0);
        // A waiter does not have to wait for the flush: it releases the group itself.
        WaitForJobCompletionKeepHandle(handles[1]);
        EXPECT_EQ(calls.load(), 1);
        // Three groups are still to be run. The one released by the waiter must not run again, so
        // the total becomes 4 and not 5.
        batch.Flush();
        for (JobWaitHandle& handle : handles)
            WaitForJobCompletion(handle);
        EXPECT_EQ(calls.load(), 4);
    }
    // With a batch size of 3 the third job triggers the scheduling without a Flush, and the
    // collected count drops from 2 to 0.
    JobBatchDispatcher batch(3);
    JobWaitHandle a = batch.ScheduleJob(&CountCall, &calls);
    JobWaitHandle b = batch.ScheduleJob(&CountCall, &calls);
    EXPECT_EQ(batch.GetCollectedJobCount(), 2);
    JobWaitHandle c = batch.ScheduleJob(&CountCall, &calls);
    EXPECT_EQ(batch.GetCollectedJobCount(), 0);
    WaitForJobCompletion(a);
    WaitForJobCompletion(b);
    WaitForJobCompletion(c);
    // Four calls from the manual batch and three from this one.
    EXPECT_EQ(calls.load(), 7);
}

TEST_F(JobSystemFixture, AFenceListCompletesWhenEveryListedParallelForHas)
{
    ForEachData data[3];
    JobFenceList fence;
    ASSERT_TRUE(fence.Open(2));
    for (ForEachData& d : data)
    {
        d.count = 16;
        for (auto& call : d.calls)
            call = 0;
        // The third does not fit the list of two: it is waited for at once instead of lost.
        fence.SubmitJobForEach(&CountIndex, &d, d.count, &CheckAllIndicesRan);
    }
    fence.Close();
    fence.Wait();
    // One combine per parallel-for, including the third, which was over the list's capacity.
    for (ForEachData& d : data)
        EXPECT_EQ(d.combines.load(), 1);
}
}

// Uses no fixture, so no queue exists. The submit calls run the work before they return and
// SubmitJob leaves the handle empty, which is why the counters can be checked without waiting
// first.
TEST(JobSystemWithoutQueues, RunsJobsAtOnceOnTheCallingThread)
{
    ASSERT_FALSE(IsJobSystemInitialized());
    std::atomic<int> calls{0};
    JobWaitHandle handle;
    SubmitJob(handle, &CountCall, &calls);
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(calls.load(), 1);
    ForEachData data;
    data.count = 5;
    for (auto& call : data.calls)
        call = 0;
    SubmitJobForEach(handle, &CountIndex, &data, 5, &CheckAllIndicesRan);
    EXPECT_EQ(data.combines.load(), 1);
    WaitForJobCompletion(handle);
    // Without queues there can be no job to help with.
    EXPECT_FALSE(HelpWithOneJob());
}
