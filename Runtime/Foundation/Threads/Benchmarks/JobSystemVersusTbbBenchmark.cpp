// The job system against TBB in the same run: tiny jobs submitted and waited one by one
// (TBB task_group), a burst of 10,000 tiny jobs submitted one after another and then waited
// (TBB task_group's runs and one wait), 10,000 tiny jobs in one group (TBB parallel_for with
// grain 1), and a parallel-for over a million items (TBB parallel_for with its default partitioner),
// once split into the engine's ranges (at most 16) and once as indexed blocks of 1,024 items.
#include "Runtime/Foundation/Threads/CpuCoreCount.h"
#include "Runtime/Foundation/Threads/JobRanges.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include <benchmark/benchmark.h>
#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>
#include <atomic>
#include <cmath>
#include <vector>

namespace
{
enum { kTinyJobCount = 10000, kItems = 1000000, kMinItemsPerJob = 1024 };

// TBB gets as many threads as the job system: its workers plus the waiting thread.
tbb::global_control& TbbThreads()
{
    static tbb::global_control control(tbb::global_control::max_allowed_parallelism, size_t(ComputeJobWorkerCount(-1, CpuCoreCount()) + 1));
    return control;
}

void TinyJob(void* userData) { static_cast<std::atomic<int>*>(userData)->fetch_add(1, std::memory_order_relaxed); }
void TinyIndexedJob(void* userData, unsigned) { static_cast<std::atomic<int>*>(userData)->fetch_add(1, std::memory_order_relaxed); }

// kTinyJobCount tiny jobs one after another: each waited at once (waitEach) or all of them after the last submit.
void JobSystemTinyJobs(benchmark::State& state, bool waitEach)
{
    InitializeJobSystem();
    std::atomic<int> counter{0};
    std::vector<JobWaitHandle> handles(waitEach ? 1 : kTinyJobCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kTinyJobCount; ++i)
        {
            JobWaitHandle& handle = handles[waitEach ? 0 : i];
            SubmitJob(handle, &TinyJob, &counter, kJobSubmitDirectlyReady);
            if (waitEach)
                WaitForJobCompletion(handle);
        }
        for (JobWaitHandle& handle : handles)
            WaitForJobCompletion(handle);
    }
    state.SetItemsProcessed(state.iterations() * kTinyJobCount);
    CleanupJobSystem();
}

void TbbTinyJobs(benchmark::State& state, bool waitEach)
{
    TbbThreads();
    std::atomic<int> counter{0};
    tbb::task_group group;
    for (auto _ : state)
    {
        for (int i = 0; i < kTinyJobCount; ++i)
        {
            group.run([&counter] { TinyJob(&counter); });
            if (waitEach)
                group.wait();
        }
        group.wait();
    }
    state.SetItemsProcessed(state.iterations() * kTinyJobCount);
}

void JobSystem_OneByOne(benchmark::State& state) { JobSystemTinyJobs(state, true); }
void Tbb_OneByOne(benchmark::State& state) { TbbTinyJobs(state, true); }
void JobSystem_Burst(benchmark::State& state) { JobSystemTinyJobs(state, false); }
void Tbb_Burst(benchmark::State& state) { TbbTinyJobs(state, false); }

void JobSystem_OneGroup(benchmark::State& state)
{
    InitializeJobSystem();
    std::atomic<int> counter{0};
    for (auto _ : state)
    {
        JobWaitHandle handle;
        SubmitJobForEach(handle, &TinyIndexedJob, &counter, kTinyJobCount, nullptr, kJobSubmitDirectlyReady);
        WaitForJobCompletion(handle);
    }
    state.SetItemsProcessed(state.iterations() * kTinyJobCount);
    CleanupJobSystem();
}

void Tbb_OneGroupGrain1(benchmark::State& state)
{
    TbbThreads();
    std::atomic<int> counter{0};
    for (auto _ : state)
        tbb::parallel_for(tbb::blocked_range<int>(0, kTinyJobCount, 1), [&counter](const tbb::blocked_range<int>& r) {
            for (int i = r.begin(); i != r.end(); ++i)
                TinyIndexedJob(&counter, unsigned(i));
        }, tbb::simple_partitioner());
    state.SetItemsProcessed(state.iterations() * kTinyJobCount);
}

struct Data
{
    const float* input;
    float* output;
    JobRange ranges[kMaxJobsPerParallelFor];
};

void TransformItems(const Data& data, int start, int end)
{
    for (int i = start; i < end; ++i)
    {
        const float x = data.input[i];
        data.output[i] = std::sin(x) * std::cos(x * 0.5f) + std::sqrt(x);
    }
}

void TransformJob(void* userData, unsigned index)
{
    const Data& data = *static_cast<Data*>(userData);
    TransformItems(data, data.ranges[index].start, data.ranges[index].start + data.ranges[index].count);
}

void JobSystem_ParallelFor1M(benchmark::State& state)
{
    InitializeJobSystem();
    std::vector<float> input(kItems, 1.5f), output(kItems);
    Data data = {input.data(), output.data(), {}};
    for (auto _ : state)
    {
        const int ranges = SplitJobRanges(data.ranges, kItems, CalculateJobCountWithMinIndicesPerJob(kItems, kMinItemsPerJob));
        JobWaitHandle handle;
        SubmitJobForEach(handle, &TransformJob, &data, ranges, nullptr, kJobSubmitDirectlyReady);
        WaitForJobCompletion(handle);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
    CleanupJobSystem();
}

// The same items as indexed jobs of kMinItemsPerJob items each, one parallel-for group: the job
// system's nodes (one per thread) claim the indices in chunks, so no thread is left with a
// second sixteenth of the work while the others wait, as with 16 ranges on 15 threads.
void TransformBlock(void* userData, unsigned index)
{
    const Data& data = *static_cast<Data*>(userData);
    const int start = int(index) * kMinItemsPerJob;
    TransformItems(data, start, start + kMinItemsPerJob < kItems ? start + kMinItemsPerJob : kItems);
}

void JobSystem_ParallelFor1MBlocks(benchmark::State& state)
{
    InitializeJobSystem();
    std::vector<float> input(kItems, 1.5f), output(kItems);
    Data data = {input.data(), output.data(), {}};
    for (auto _ : state)
    {
        JobWaitHandle handle;
        SubmitJobForEach(handle, &TransformBlock, &data, (kItems + kMinItemsPerJob - 1) / kMinItemsPerJob, nullptr, kJobSubmitDirectlyReady);
        WaitForJobCompletion(handle);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
    CleanupJobSystem();
}

void Tbb_ParallelFor1M(benchmark::State& state)
{
    TbbThreads();
    std::vector<float> input(kItems, 1.5f), output(kItems);
    Data data = {input.data(), output.data(), {}};
    for (auto _ : state)
    {
        tbb::parallel_for(tbb::blocked_range<int>(0, kItems), [&data](const tbb::blocked_range<int>& r) { TransformItems(data, r.begin(), r.end()); });
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
}  // namespace

BENCHMARK(JobSystem_OneByOne)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Tbb_OneByOne)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(JobSystem_Burst)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Tbb_Burst)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(JobSystem_OneGroup)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Tbb_OneGroupGrain1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(JobSystem_ParallelFor1M)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(JobSystem_ParallelFor1MBlocks)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Tbb_ParallelFor1M)->Unit(benchmark::kMicrosecond)->UseRealTime();
