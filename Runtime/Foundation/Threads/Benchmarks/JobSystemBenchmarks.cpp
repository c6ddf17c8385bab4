// Job system against a plain std::thread pool (mutex + condition variable + deque):
// scheduling and completing many tiny jobs, and a parallel-for over a million items; and the job system's start
// until every worker sleeps against as many plain threads started and ended.
#include "Runtime/Foundation/Threads/BackgroundJobQueue.h"
#include "Runtime/Foundation/Threads/CpuCoreCount.h"
#include "Runtime/Foundation/Threads/JobRanges.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Threads/WorkerJobQueue.h"
#include <benchmark/benchmark.h>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
enum { kTinyJobCount = 10000, kParallelForItems = 1000000, kMinItemsPerJob = 1024 };

// The baseline pool: one first-in, first-out deque that submitters and workers share under a
// single mutex. The thread that calls WaitAll only sleeps; it runs no tasks itself.
class SimpleThreadPool
{
public:
    typedef void (*Task)(void*);

    explicit SimpleThreadPool(int threads)
    {
        // The threads start in the constructor body, when the mutex, the condition variables and
        // the counters declared after m_Threads are already initialised.
        for (int i = 0; i < threads; ++i)
            m_Threads.emplace_back([this] { Run(); });
    }
    ~SimpleThreadPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Set under the mutex so that a worker cannot miss it between testing its wait
            // condition and going to sleep. Workers leave only once the deque is empty, so tasks
            // still queued are run before the joins return.
            m_Quit = true;
        }
        m_WorkReady.notify_all();
        for (std::thread& thread : m_Threads)
            thread.join();
    }
    void Submit(Task task, void* userData)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Tasks.push_back({task, userData});
            // Raised under the same lock as the push, so no worker can finish the task and lower
            // the count before it was counted.
            ++m_Pending;
        }
        // Notified after the lock is released, so the woken worker does not run straight into a
        // mutex still held here.
        m_WorkReady.notify_one();
    }
    void WaitAll()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // Waits on the count and not on an empty deque, because the last tasks may have been taken
        // out but still be running.
        m_AllDone.wait(lock, [this] { return m_Pending == 0; });
    }

private:
    struct Entry
    {
        Task task;
        void* userData;
    };
    void Run()
    {
        for (;;)
        {
            Entry entry;
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                m_WorkReady.wait(lock, [this] { return m_Quit || !m_Tasks.empty(); });
                // The wait ends on quit or on a task, so an empty deque here means quit.
                if (m_Tasks.empty())
                    return;
                entry = m_Tasks.front();
                m_Tasks.pop_front();
            }
            // Runs without the lock; otherwise the tasks would execute one at a time.
            entry.task(entry.userData);
            // This lock lasts to the end of the loop body and is released before the next pass
            // locks the same mutex again.
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (--m_Pending == 0)
                m_AllDone.notify_all();
        }
    }

    std::vector<std::thread> m_Threads;
    std::mutex m_Mutex;
    std::condition_variable m_WorkReady;
    std::condition_variable m_AllDone;
    std::deque<Entry> m_Tasks;
    // Tasks submitted and not yet finished, including those running now. Guarded by m_Mutex.
    int m_Pending = 0;
    bool m_Quit = false;
};

// Gives the plain pool the worker count computed for the job system on this machine, so that the
// two are compared with equal threads.
int WorkerThreads()
{
    return ComputeJobWorkerCount(-1, CpuCoreCount());
}

// Does next to nothing, so the time measured is mainly the cost of scheduling. Relaxed order is
// enough because nothing but the total depends on the counter.
void TinyJob(void* userData)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1, std::memory_order_relaxed);
}

void TinyIndexedJob(void* userData, unsigned)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1, std::memory_order_relaxed);
}

// Every player and test process starts the job system once: its processor time until every worker of both queues
// sleeps (a fresh worker that spun out a watch of the empty queues first cost a fifth of a millisecond each),
// against the same number of plain threads that start and end at once. Process processor time, all threads.
void BM_JobSystem_StartUntilEveryWorkerSleeps(benchmark::State& state)
{
    int threads = 0;
    for (auto _ : state)
    {
        InitializeJobSystem();
        threads = GetJobWorkerThreadCount() + GetBackgroundWorkerQueue()->GetWorkerCount();
        // Polls both queues until neither reports an awake worker. The shutdown that follows is
        // inside the loop too, so its processor time is part of the result.
        while (GetMainJobQueue()->GetAwakeWorkerCount() != 0 || GetBackgroundWorkerQueue()->GetAwakeWorkerCount() != 0)
            std::this_thread::yield();
        CleanupJobSystem();
    }
    state.SetLabel(std::to_string(threads) + " workers");
}
BENCHMARK(BM_JobSystem_StartUntilEveryWorkerSleeps)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_PlainThreads_StartAndEnd(benchmark::State& state)
{
    // Starts the job system once, outside the timed loop, only to learn how many threads the two
    // queues have together.
    InitializeJobSystem();
    const int threads = GetJobWorkerThreadCount() + GetBackgroundWorkerQueue()->GetWorkerCount();
    CleanupJobSystem();
    for (auto _ : state)
    {
        std::vector<std::thread> plain;
        for (int i = 0; i < threads; ++i)
            plain.emplace_back([] {});
        for (std::thread& thread : plain)
            thread.join();
    }
    state.SetLabel(std::to_string(threads) + " threads");
}
BENCHMARK(BM_PlainThreads_StartAndEnd)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_JobSystem_TinyJobsEachScheduled(benchmark::State& state)
{
    InitializeJobSystem();
    const int flags = static_cast<int>(state.range(0));
    // One handle per job, allocated before timing starts. All jobs are submitted before the first
    // wait, so submitting and running overlap.
    std::vector<JobWaitHandle> handles(kTinyJobCount);
    std::atomic<int> counter{0};
    for (auto _ : state)
    {
        for (JobWaitHandle& handle : handles)
            SubmitJob(handle, &TinyJob, &counter, flags);
        for (JobWaitHandle& handle : handles)
            WaitForJobCompletion(handle);
    }
    benchmark::DoNotOptimize(counter.load());
    state.SetItemsProcessed(state.iterations() * kTinyJobCount);
    // Zero is labelled as the pending queue and any other flag value as the ready stack.
    state.SetLabel(flags ? "ready stack" : "pending queue");
    CleanupJobSystem();
}
BENCHMARK(BM_JobSystem_TinyJobsEachScheduled)->Arg(kJobSubmitThroughPendingQueue)->Arg(kJobSubmitDirectlyReady)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_JobSystem_TinyJobsOneGroup(benchmark::State& state)
{
    InitializeJobSystem();
    std::atomic<int> counter{0};
    for (auto _ : state)
    {
        JobWaitHandle handle;
        // One call and one handle cover all 10,000 indices, in contrast to the benchmark above,
        // which pays for a submit and a wait per job.
        SubmitJobForEach(handle, &TinyIndexedJob, &counter, kTinyJobCount, nullptr, kJobSubmitDirectlyReady);
        WaitForJobCompletion(handle);
    }
    benchmark::DoNotOptimize(counter.load());
    state.SetItemsProcessed(state.iterations() * kTinyJobCount);
    CleanupJobSystem();
}
BENCHMARK(BM_JobSystem_TinyJobsOneGroup)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StdThreadPool_TinyJobs(benchmark::State& state)
{
    // Created before the loop, so starting the threads is not timed.
    SimpleThreadPool pool(WorkerThreads());
    std::atomic<int> counter{0};
    for (auto _ : state)
    {
        for (int i = 0; i < kTinyJobCount; ++i)
            pool.Submit(&TinyJob, &counter);
        pool.WaitAll();
    }
    benchmark::DoNotOptimize(counter.load());
    state.SetItemsProcessed(state.iterations() * kTinyJobCount);
}
BENCHMARK(BM_StdThreadPool_TinyJobs)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Shared by all jobs of one parallel-for. The arrays are borrowed and must outlive the wait;
// ranges holds one entry per job.
struct ParallelForData
{
    const float* input;
    float* output;
    JobRange ranges[kMaxJobsPerParallelFor];
};

void TransformRange(const ParallelForData& data, const JobRange& range)
{
    // The end is exclusive: start 2048 with count 1024 covers items 2048 to 3071.
    for (int i = range.start, end = range.start + range.count; i < end; ++i)
    {
        // Enough arithmetic per item that the loop is not bound by memory bandwidth.
        const float x = data.input[i];
        data.output[i] = std::sin(x) * std::cos(x * 0.5f) + std::sqrt(x);
    }
}

// The index picks the range. Jobs write to the same output array without locking, which relies on
// the ranges not overlapping.
void TransformJob(void* userData, unsigned index)
{
    ParallelForData* data = static_cast<ParallelForData*>(userData);
    TransformRange(*data, data->ranges[index]);
}

// A pool task receives a single pointer and no index, so the two are packed together here. The
// chunk must stay alive until its task has run.
struct PoolChunk
{
    ParallelForData* data;
    int index;
};

void TransformChunk(void* userData)
{
    PoolChunk* chunk = static_cast<PoolChunk*>(userData);
    TransformRange(*chunk->data, chunk->data->ranges[chunk->index]);
}

std::vector<float> MakeInput()
{
    std::vector<float> input(kParallelForItems);
    // The values run from 0 to 999,999. They are never negative, as the square root needs, and all
    // below 2^24, so a float holds each exactly.
    for (int i = 0; i < kParallelForItems; ++i)
        input[i] = static_cast<float>(i);
    return input;
}

void BM_JobSystem_ParallelFor1M(benchmark::State& state)
{
    InitializeJobSystem();
    std::vector<float> input = MakeInput();
    std::vector<float> output(kParallelForItems);
    ParallelForData data = {input.data(), output.data(), {}};
    for (auto _ : state)
    {
        // The split is repeated in every iteration, here and in the pool version, so both pay for
        // it.
        const int jobs = CalculateJobCountWithMinIndicesPerJob(kParallelForItems, kMinItemsPerJob);
        const int ranges = SplitJobRanges(data.ranges, kParallelForItems, jobs);
        JobWaitHandle handle;
        SubmitJobForEach(handle, &TransformJob, &data, ranges, nullptr, kJobSubmitDirectlyReady);
        WaitForJobCompletion(handle);
        // Makes the compiler treat the output as observed, so the writes cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParallelForItems);
    CleanupJobSystem();
}
BENCHMARK(BM_JobSystem_ParallelFor1M)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StdThreadPool_ParallelFor1M(benchmark::State& state)
{
    const int workers = WorkerThreads();
    SimpleThreadPool pool(workers);
    std::vector<float> input = MakeInput();
    std::vector<float> output(kParallelForItems);
    ParallelForData data = {input.data(), output.data(), {}};
    // Tasks keep pointers into this array, so it lives outside the loop, and WaitAll must return
    // before the next iteration overwrites the entries.
    PoolChunk chunks[kMaxJobsPerParallelFor];
    for (auto _ : state)
    {
        // The same split as the job system gets.
        const int jobs = CalculateJobCount(workers, kParallelForItems, kMinItemsPerJob);
        const int ranges = SplitJobRanges(data.ranges, kParallelForItems, jobs);
        for (int i = 0; i < ranges; ++i)
        {
            chunks[i] = {&data, i};
            pool.Submit(&TransformChunk, &chunks[i]);
        }
        pool.WaitAll();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParallelForItems);
}
BENCHMARK(BM_StdThreadPool_ParallelFor1M)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SingleThread_ParallelFor1M(benchmark::State& state)
{
    std::vector<float> input = MakeInput();
    std::vector<float> output(kParallelForItems);
    ParallelForData data = {input.data(), output.data(), {}};
    // One range over all items, run on the calling thread: the cost of the arithmetic with no
    // scheduling at all.
    const JobRange all = {0, kParallelForItems, 1};
    for (auto _ : state)
    {
        TransformRange(data, all);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParallelForItems);
}
BENCHMARK(BM_SingleThread_ParallelFor1M)->Unit(benchmark::kMicrosecond)->UseRealTime();
}
