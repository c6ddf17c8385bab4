// Canvas batching against its baselines: a whole canvas of 5,000 or 16,384 quads rebuilt on the job workers with
// 8 workers against 1 (and, for 5,000, split into jobs of 256 elements instead of the default share), and the
// records' depths through the depth grid against a loop that compares every pair of records.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/UI/CanvasBatchBuild.h"
#include "Runtime/UI/CanvasBatchDepths.h"
#include "Runtime/UI/CanvasBatchSort.h"
#include "Runtime/UI/Tests/CanvasTestGeometry.h"

using namespace UI;

namespace
{
constexpr int kElements = 16384;

SharedMeshData* Quad()
{
    static SharedMeshData* quad = UI::testing::MakeQuadMesh(1);
    return quad;
}

// Rows of 128 6 x 6 quads 8 units apart (a 128 x 128 grid when whole), of four materials and two textures picked at
// random.
dynamic_array<CanvasElement> GridElements(int count = kElements)
{
    std::mt19937 random(11);
    dynamic_array<CanvasElement> elements(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
        elements.push_back(UI::testing::MakeElement(Quad(), 10 + int32_t(random() % 4), 1 + int32_t(random() % 2), float(i % 128) * 8.0f,
                                                    float(i / 128) * 8.0f, 6.0f, 6.0f));
    return elements;
}

// The build's parameters for the grid's 1,024-unit square.
CanvasBatchParameters GridParameters()
{
    CanvasBatchParameters parameters;
    parameters.canvasCellSize = CanvasCellSizeFromRect(1024.0f, 1024.0f, parameters.bucketSize);
    return parameters;
}

void BM_RebuildCanvasOnWorkers(benchmark::State& state)
{
    const int count = int(state.range(1));
    const dynamic_array<CanvasElement> elements = GridElements(count);
    InitializeJobSystem(int(state.range(0)));
    SetCanvasElementsPerJobForTesting(int(state.range(2)));
    const CanvasBatchParameters parameters = GridParameters();
    for (auto _ : state)
    {
        CanvasBatchData data;
        ScheduleCanvasBatchBuild(data, elements.data(), count, int64_t(count) * 4, int64_t(count) * 6, parameters, 1.0f);
        WaitCanvasBatchBuild(data);
        benchmark::DoNotOptimize(data.vertices.data());
        DropCanvasBatchData(data);
    }
    SetCanvasElementsPerJobForTesting(0);
    CleanupJobSystem();
}
BENCHMARK(BM_RebuildCanvasOnWorkers)
    ->ArgNames({"workers", "elements", "perjob"})
    ->Args({1, 5000, kCanvasElementsPerJob})
    ->Args({8, 5000, kCanvasElementsPerJob})
    ->Args({8, 5000, 256})
    ->Args({1, kElements, kCanvasElementsPerJob})
    ->Args({8, kElements, kCanvasElementsPerJob})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Writes a build's per-job trace as lines of "run build stage job|combine thread start end" (run: the benchmark's
// call, thread numbered in the order of its first event in the build, times in microseconds after the schedule).
void WriteTrace(std::FILE* file, int run, int64_t build, const CanvasBatchTrace& trace)
{
    uint64_t threads[kCanvasBatchTraceRoom];
    int threadCount = 0;
    for (int e = 0; e < trace.count; ++e)
    {
        const CanvasBatchJobEvent& event = trace.events[e];
        int t = 0;
        while (t < threadCount && threads[t] != event.thread)
            ++t;
        if (t == threadCount)
            threads[threadCount++] = event.thread;
        std::fprintf(file, "%d %lld %d %s %d %.1f %.1f\n", run, static_cast<long long>(build), int(event.stage), event.combine ? "combine" : "job", t,
                     double(event.start) * 1e-3, double(event.end) * 1e-3);
    }
}

// The stage clock's counters over many builds (BM_RebuildStagesOnWorkers says which), and the traces of the first 400
// builds appended where VELMO_CANVAS_TRACE says.
class StageCounters
{
public:
    StageCounters()
    {
        SetCanvasBatchStageTimingForTesting(true);
        const char* tracePath = std::getenv("VELMO_CANVAS_TRACE");
        m_TraceFile = tracePath != nullptr ? std::fopen(tracePath, "a") : nullptr;
        static int s_Run = 0;
        m_TraceRun = s_Run++;
    }
    ~StageCounters()
    {
        if (m_TraceFile != nullptr)
            std::fclose(m_TraceFile);
        SetCanvasBatchStageTimingForTesting(false);
    }
    StageCounters(const StageCounters&) = delete;
    StageCounters& operator=(const StageCounters&) = delete;

    // After each build's wait.
    void Add()
    {
        const CanvasBatchStageTimes times = GetLastCanvasBatchStageTimes();
        const CanvasBatchTrace& trace = GetLastCanvasBatchTrace();
        for (int s = 0; s < kCanvasBatchStageCount; ++s)
        {
            m_HandOver[s] += double(times.handOver[s]);
            m_RunTime[s] += double(times.run[s]);
            m_Busy[s] += double(times.busy[s]);
            uint64_t seen[kCanvasBatchTraceRoom];
            int seenCount = 0;
            uint64_t longestJob = 0;
            for (int e = 0; e < trace.count; ++e)
            {
                const CanvasBatchJobEvent& event = trace.events[e];
                if (event.stage != s || event.combine)
                    continue;
                longestJob = std::max(longestJob, event.end - event.start);
                if (std::find(seen, seen + seenCount, event.thread) == seen + seenCount)
                    seen[seenCount++] = event.thread;
            }
            m_Threads[s] += double(seenCount);
            m_Longest[s] += double(longestJob);
        }
        if (m_TraceFile != nullptr && m_Builds < 400)
            WriteTrace(m_TraceFile, m_TraceRun, m_Builds, trace);
        ++m_Builds;
    }
    void Report(benchmark::State& state) const
    {
        static const char* const kNames[kCanvasBatchStageCount] = {"records", "prepare", "overlaps", "sortRuns", "merge", "fill"};
        const double builds = double(m_Builds > 0 ? m_Builds : 1);
        for (int s = 0; s < kCanvasBatchStageCount; ++s)
        {
            state.counters[std::string(kNames[s]) + "In"] = m_HandOver[s] * 1e-3 / builds;
            state.counters[std::string(kNames[s]) + "Run"] = m_RunTime[s] * 1e-3 / builds;
            state.counters[std::string(kNames[s]) + "Busy"] = m_Busy[s] * 1e-3 / builds;
            state.counters[std::string(kNames[s]) + "Threads"] = m_Threads[s] / builds;
            state.counters[std::string(kNames[s]) + "Longest"] = m_Longest[s] * 1e-3 / builds;
        }
    }

private:
    double m_HandOver[kCanvasBatchStageCount] = {}, m_RunTime[kCanvasBatchStageCount] = {}, m_Busy[kCanvasBatchStageCount] = {};
    double m_Threads[kCanvasBatchStageCount] = {}, m_Longest[kCanvasBatchStageCount] = {};
    std::FILE* m_TraceFile = nullptr;
    int m_TraceRun = 0;
    int64_t m_Builds = 0;
};

// The same builds with the stage clock on: per stage, microseconds per build from the previous stage's end to its
// first job ("in" counters: the hand-over), from there to its end ("run") and the time its jobs and combine ran
// ("busy": run times the threads when every thread worked throughout), on 1 and 8 workers. From the per-job trace:
// how many threads took the stage's jobs ("threads") and the longest of its jobs ("longest", microseconds). With
// VELMO_CANVAS_TRACE set to a path, the first 400 builds' traces are appended there (WriteTrace's lines).
void BM_RebuildStagesOnWorkers(benchmark::State& state)
{
    const int count = int(state.range(1));
    const dynamic_array<CanvasElement> elements = GridElements(count);
    InitializeJobSystem(int(state.range(0)));
    const CanvasBatchParameters parameters = GridParameters();
    {
        StageCounters counters;
        for (auto _ : state)
        {
            CanvasBatchData data;
            ScheduleCanvasBatchBuild(data, elements.data(), count, int64_t(count) * 4, int64_t(count) * 6, parameters, 1.0f);
            WaitCanvasBatchBuild(data);
            counters.Add();
            DropCanvasBatchData(data);
        }
        counters.Report(state);
    }
    CleanupJobSystem();
}
BENCHMARK(BM_RebuildStagesOnWorkers)
    ->ArgNames({"workers", "elements"})
    ->Args({1, 5000})
    ->Args({8, 5000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same 5,000-quad build as a frame meets it: the workers have been idle for 4 ms (asleep after their watch), and
// only the build is timed; with the stage clock's counters.
void BM_RebuildCanvasAfterIdleWorkers(benchmark::State& state)
{
    const int count = 5000;
    const dynamic_array<CanvasElement> elements = GridElements(count);
    InitializeJobSystem(int(state.range(0)));
    const CanvasBatchParameters parameters = GridParameters();
    StageCounters counters;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        state.ResumeTiming();
        CanvasBatchData data;
        ScheduleCanvasBatchBuild(data, elements.data(), count, int64_t(count) * 4, int64_t(count) * 6, parameters, 1.0f);
        WaitCanvasBatchBuild(data);
        benchmark::DoNotOptimize(data.vertices.data());
        state.PauseTiming();
        counters.Add();
        DropCanvasBatchData(data);
        state.ResumeTiming();
    }
    counters.Report(state);
    CleanupJobSystem();
}
BENCHMARK(BM_RebuildCanvasAfterIdleWorkers)->ArgNames({"workers"})->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

template <typename T>
dynamic_array<T> Room(size_t count)
{
    dynamic_array<T> array(kMemTempJobAlloc);
    array.resize_uninitialized(count);
    return array;
}

// The stages of one build one after the other on one thread, each timed on its own: what the jobs run in parallel
// (records, prepare, overlaps, sort runs, merge, fill) against the serial steps between them (combine, depths, cut,
// group, finish). The counters are milliseconds per build and the serial steps' share of the whole.
void BM_BuildStagesOnOneThread(benchmark::State& state)
{
    const int count = int(state.range(0));
    const int runs = int(state.range(1));
    const int shares = int(state.range(2));
    const dynamic_array<CanvasElement> elements = GridElements(count);
    const CanvasBatchParameters parameters = GridParameters();
    enum { kRecords, kCombine, kPrepare, kOverlaps, kDepths, kRuns, kCut, kMerge, kGroup, kFill, kFinish, kStages };
    static const char* const kNames[kStages] = {"records", "combine", "prepare", "overlaps", "depths", "sortRuns",
                                                "cut", "merge", "group", "fill", "finish"};
    static const bool kSerial[kStages] = {false, true, false, false, true, false, true, false, true, false, true};
    double seconds[kStages] = {};
    using Clock = std::chrono::steady_clock;
    for (auto _ : state)
    {
        Clock::time_point t = Clock::now();
        auto lap = [&](int stage) {
            Clock::time_point now = Clock::now();
            seconds[stage] += std::chrono::duration<double>(now - t).count();
            t = now;
        };
        dynamic_array<CanvasRenderRecord> ranges[kCanvasMaxKeyRuns];
        CanvasRecordTotals totals[kCanvasMaxKeyRuns];
        dynamic_array<CanvasMeshReferenceRun> references[kCanvasMaxKeyRuns];
        int32_t runStarts[kCanvasMaxKeyRuns + 1] = {};
        for (int r = 0; r < runs; ++r)
        {
            ranges[r].set_memory_label(kMemTempJobAlloc);
            const int begin = count * r / runs, end = count * (r + 1) / runs;
            ranges[r].reserve(size_t(end - begin));
            CollectCanvasRecords(elements.data(), begin, end, parameters, ranges[r], totals[r], &references[r]);
        }
        lap(kRecords);
        CanvasBox bounds = CanvasBox::Empty();
        for (int r = 0; r < runs; ++r)
        {
            runStarts[r + 1] = runStarts[r] + int32_t(ranges[r].size());
            bounds.Encapsulate(totals[r].bounds);
        }
        const size_t n = size_t(runStarts[runs]);
        const int32_t cell = CanvasBuildCellSize(parameters.canvasCellSize, parameters.bucketSize, bounds);
        dynamic_array<const CanvasRenderRecord*> records = Room<const CanvasRenderRecord*>(n), sorted = Room<const CanvasRenderRecord*>(n);
        dynamic_array<CanvasDepthInput> inputs = Room<CanvasDepthInput>(n);
        dynamic_array<CanvasBatchIdentity> identities = Room<CanvasBatchIdentity>(n);
        dynamic_array<int32_t> depths = Room<int32_t>(n);
        dynamic_array<CanvasPackedKey> keys = Room<CanvasPackedKey>(n), spare = Room<CanvasPackedKey>(n);
        dynamic_array<CanvasSortedBrief> briefs = Room<CanvasSortedBrief>(n);
        int32_t cuts[(kCanvasMaxKeyRuns + 1) * kCanvasMaxKeyRuns];
        lap(kCombine);
        for (int r = 0; r < runs; ++r)
            PrepareCanvasRecords(ranges[r].data(), int(ranges[r].size()), runStarts[r], cell, records.data() + runStarts[r],
                                 inputs.data() + runStarts[r], identities.data() + runStarts[r]);
        dynamic_array<uint8_t> overlapped(n, 0, kMemTempJobAlloc), shareOf = Room<uint8_t>(n);
        DealCanvasRecordCells(inputs.data(), int(n), shares, shareOf.data());
        lap(kPrepare);
        dynamic_array<CanvasDepthOverlap> overlaps[kCanvasMaxDepthShares];
        std::atomic<bool> gaveUp{false};
        for (int s = 0; s < shares; ++s)
            FindCanvasDepthOverlaps(inputs.data(), identities.data(), shareOf.data(), int(n), s, shares, n * kCanvasDepthOverlapsPerRecord + 1024,
                                    overlaps[s], overlapped.data(), gaveUp);
        lap(kOverlaps);
        ResolveCanvasDepths(inputs.data(), identities.data(), int(n), overlaps, shares, overlapped.data(), gaveUp.load(), depths.data());
        lap(kDepths);
        for (int r = 0; r < runs; ++r)
            SortCanvasKeyRun(identities.data(), depths.data(), runStarts[r], runStarts[r + 1], keys.data(), spare.data());
        lap(kRuns);
        CutCanvasKeyRuns(keys.data(), runStarts, runs, shares, cuts);
        lap(kCut);
        for (int s = 0; s < shares; ++s)
            MergeCanvasKeyShare(keys.data(), cuts, runStarts, runs, s, records.data(), sorted.data(), briefs.data());
        lap(kMerge);
        CanvasBatchOutput output;
        GroupCanvasBatches(sorted.data(), briefs.data(), int(n), output);
        dynamic_array<uint8_t> vertices(kMemTempJobAlloc);
        dynamic_array<uint16_t> indices(kMemTempJobAlloc);
        vertices.resize_uninitialized(size_t(output.vertexCount) * 24);
        indices.resize_uninitialized(size_t(output.indexCount));
        lap(kGroup);
        output.instances.resize_uninitialized(output.places.size());
        CompleteCanvasInstances(sorted.data(), output.places.data(), output.instances.data(), int(output.instances.size()), 1.0f,
                                false, output.bounds);
        FillCanvasGeometry(output.instances.data(), int(output.instances.size()), 0, false, vertices.data(), indices.data());
        benchmark::DoNotOptimize(vertices.data());
        lap(kFill);
        for (int r = 0; r < runs; ++r)
        {
            ReleaseCanvasMeshReferences(references[r]);
            ranges[r].clear();
        }
        lap(kFinish);
    }
    double total = 0.0, serial = 0.0;
    for (int stage = 0; stage < kStages; ++stage)
    {
        total += seconds[stage];
        serial += kSerial[stage] ? seconds[stage] : 0.0;
        state.counters[kNames[stage]] = seconds[stage] * 1e3 / double(state.iterations());
    }
    state.counters["serialShare"] = total > 0.0 ? serial / total : 0.0;
}
BENCHMARK(BM_BuildStagesOnOneThread)
    ->ArgNames({"elements", "runs", "shares"})
    ->Args({5000, 5, 2})
    ->Args({5000, 5, 9})
    ->Args({16384, 16, 9})
    ->Unit(benchmark::kMillisecond);

struct Records
{
    dynamic_array<CanvasRenderRecord> records{kMemTempAlloc};
    dynamic_array<const CanvasRenderRecord*> order{kMemTempAlloc};
    CanvasRecordTotals totals;
    explicit Records(int count)
    {
        dynamic_array<CanvasElement> elements = GridElements();
        CollectCanvasRecords(elements.data(), 0, count, CanvasBatchParameters(), records, totals);
        for (size_t i = 0; i < records.size(); ++i)
        {
            records[i].recordIndex = int32_t(i);
            order.push_back(&records[i]);
        }
    }
    ~Records() { ReleaseCanvasRecords(records); }
};

void BM_DepthsThroughTheGrid(benchmark::State& state)
{
    Records made(int(state.range(0)));
    CanvasBatchParameters parameters;
    const int32_t cell = CanvasBuildCellSize(CanvasCellSizeFromRect(1024.0f, 1024.0f, parameters.bucketSize), parameters.bucketSize, made.totals.bounds);
    dynamic_array<const CanvasRenderRecord*> sorted(kMemTempAlloc);
    dynamic_array<int32_t> depths(kMemTempAlloc);
    for (auto _ : state)
    {
        SortCanvasRecords(made.order.data(), int(made.order.size()), cell, sorted, &depths);
        benchmark::DoNotOptimize(depths.data());
        sorted.clear();
    }
}
BENCHMARK(BM_DepthsThroughTheGrid)->Arg(4096)->Unit(benchmark::kMillisecond);

bool Overlap(const CanvasBox& a, const CanvasBox& b)
{
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The baseline: every record against every earlier one, then the same sort.
void BM_DepthsByAllPairs(benchmark::State& state)
{
    Records made(int(state.range(0)));
    std::vector<int32_t> depths(made.records.size());
    std::vector<int32_t> order(made.records.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < made.records.size(); ++i)
        {
            int32_t depth = 0;
            for (size_t j = 0; j < i; ++j)
                if (Overlap(made.records[j].canvasBounds, made.records[i].canvasBounds))
                    depth = std::max(depth, depths[j] + (CanCanvasRecordsBatch(made.records[j], made.records[i]) ? 0 : 1));
            depths[i] = depth;
            order[i] = int32_t(i);
        }
        std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            if (depths[size_t(a)] != depths[size_t(b)])
                return depths[size_t(a)] < depths[size_t(b)];
            return made.records[size_t(a)].material < made.records[size_t(b)].material;
        });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_DepthsByAllPairs)->Arg(4096)->Unit(benchmark::kMillisecond);
}  // namespace
