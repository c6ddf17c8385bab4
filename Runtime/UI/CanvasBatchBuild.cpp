#include "Runtime/UI/CanvasBatchBuild.h"
#include "Runtime/UI/CanvasBatchDepths.h"
#include "Runtime/UI/CanvasBatchShares.h"
#include "Runtime/UI/CanvasBatchSort.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Foundation/Threads/JobRanges.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Foundation/Threads/MonotonicClock.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

namespace UI
{
// Everything one build's jobs share; freed by the wait that collects its result.
struct CanvasBatchJob
{
    const CanvasElement* elements = nullptr;
    CanvasBatchParameters parameters;
    float canvasAlpha = 1.0f;
    JobRange ranges[kMaxJobsPerParallelFor];
    int rangeCount = 0;
    // The sort's merge and the fill split the records in this many shares (the threads that can take them).
    int shareCount = 1;
    // Each records job's records stay where it built them; the later stages read them through
    // pointers (records in record order, sorted in draw order).
    dynamic_array<CanvasRenderRecord> rangeRecords[kMaxJobsPerParallelFor];
    CanvasRecordTotals rangeTotals[kMaxJobsPerParallelFor];
    // The mesh references each records job took, in runs: the finish drops them without reading the records.
    dynamic_array<CanvasMeshReferenceRun> rangeReferences[kMaxJobsPerParallelFor];
    // Where each records job's records start in record order (the last entry is the record count).
    int32_t rangeStarts[kMaxJobsPerParallelFor + 1] = {};
    // The shares of the records in record order that the later stages split by (prepare, sort runs).
    int32_t runStarts[kMaxJobsPerParallelFor + 1] = {};
    int32_t cellSize = 1;
    CanvasRecordTotals totals;
    dynamic_array<const CanvasRenderRecord*> records{kMemTempJobAlloc};
    dynamic_array<CanvasDepthInput> depthInputs{kMemTempJobAlloc};
    dynamic_array<CanvasBatchIdentity> identities{kMemTempJobAlloc};
    dynamic_array<int32_t> depths{kMemTempJobAlloc};
    dynamic_array<CanvasDepthOverlap> overlaps[kMaxJobsPerParallelFor];
    dynamic_array<uint8_t> overlapped{kMemTempJobAlloc};
    dynamic_array<uint8_t> shareOf{kMemTempJobAlloc};
    // Per prepare share, its records listed by the overlaps share that owns their cell (ListCanvasRecordsByShare), so
    // an overlaps share reads its own records' indices instead of every record's share byte.
    // (Each share's starts on lines of their own: the prepare shares write them at once.)
    dynamic_array<int32_t> shareLists[kMaxJobsPerParallelFor];
    struct alignas(64) ShareListStarts
    {
        int32_t at[kCanvasMaxDepthShares + 1] = {};
    } shareListStarts[kMaxJobsPerParallelFor];
    std::atomic<bool> overlapsGaveUp{false};
    dynamic_array<CanvasPackedKey> keys{kMemTempJobAlloc};
    dynamic_array<CanvasPackedKey> spareKeys{kMemTempJobAlloc};
    int32_t cuts[(kMaxJobsPerParallelFor + 1) * kMaxJobsPerParallelFor] = {};
    dynamic_array<const CanvasRenderRecord*> sorted{kMemTempJobAlloc};
    dynamic_array<CanvasSortedBrief> briefs{kMemTempJobAlloc};
    CanvasBatchOutput output;
    CanvasBox fillBounds[kMaxJobsPerParallelFor];
    dynamic_array<uint8_t> vertices{kMemRenderer};
    dynamic_array<uint16_t> indices{kMemRenderer};
    // The stages before the fill, which the wait walks through one by one.
    JobWaitHandle stages[kCanvasBatchStageCount - 1];
    // The stage clock (SetCanvasBatchStageTimingForTesting): when the build was scheduled, each stage's first start
    // and last end.
    bool timed = false;
    uint64_t scheduled = 0;
    std::atomic<uint64_t> stageStart[kCanvasBatchStageCount];
    std::atomic<uint64_t> stageEnd[kCanvasBatchStageCount];
    std::atomic<uint64_t> stageBusy[kCanvasBatchStageCount];
    CanvasBatchTrace trace;
    std::atomic<int> traceCount{0};
    // Each stage's jobs take their shares by thread (CanvasBatchShares.h), not by the index they were given.
    CanvasShareClaims claims[kCanvasBatchStageCount];
};

namespace
{
std::atomic<int> s_LastJobCount{0};
std::atomic<int> s_ElementsPerJob{kCanvasElementsPerJob};
std::atomic<bool> s_TimeStages{false};
CanvasBatchStageTimes s_LastStageTimes;
CanvasBatchTrace s_LastTrace;

enum Stage { kStageRecords, kStagePrepare, kStageOverlaps, kStageSortRuns, kStageMerge, kStageFill };

// Notes a job's or combine's start and end on the stage clock when the build is timed.
class StageClock
{
public:
    StageClock(CanvasBatchJob& job, Stage stage, bool combine = false)
        : m_Job(job.timed ? &job : nullptr), m_Stage(stage), m_Combine(combine)
    {
        if (m_Job == nullptr)
            return;
        m_Start = GetAbsoluteTimeTicks();
        uint64_t unset = 0;
        m_Job->stageStart[m_Stage].compare_exchange_strong(unset, m_Start, std::memory_order_relaxed);
    }
    ~StageClock()
    {
        if (m_Job == nullptr)
            return;
        const uint64_t now = GetAbsoluteTimeTicks();
        m_Job->stageBusy[m_Stage].fetch_add(now - m_Start, std::memory_order_relaxed);
        std::atomic<uint64_t>& end = m_Job->stageEnd[m_Stage];
        uint64_t seen = end.load(std::memory_order_relaxed);
        while (seen < now && !end.compare_exchange_weak(seen, now, std::memory_order_relaxed))
        {
        }
        const int slot = m_Job->traceCount.fetch_add(1, std::memory_order_relaxed);
        if (slot >= kCanvasBatchTraceRoom)
            return;
        CanvasBatchJobEvent& event = m_Job->trace.events[slot];
        event.thread = uint64_t(CurrentThreadId());
        event.start = m_Start;
        event.end = now;
        event.stage = uint8_t(m_Stage);
        event.combine = m_Combine;
    }
    StageClock(const StageClock&) = delete;
    StageClock& operator=(const StageClock&) = delete;

private:
    CanvasBatchJob* m_Job;
    Stage m_Stage;
    bool m_Combine;
    uint64_t m_Start = 0;
};

void KeepStageTimes(const CanvasBatchJob& job)
{
    uint64_t previous = job.scheduled;
    for (int s = 0; s < kCanvasBatchStageCount; ++s)
    {
        const uint64_t start = job.stageStart[s].load(std::memory_order_relaxed);
        const uint64_t end = job.stageEnd[s].load(std::memory_order_relaxed);
        s_LastStageTimes.handOver[s] = MachTicksToNanoseconds(start > previous ? start - previous : 0);
        s_LastStageTimes.run[s] = MachTicksToNanoseconds(end > start ? end - start : 0);
        s_LastStageTimes.busy[s] = MachTicksToNanoseconds(job.stageBusy[s].load(std::memory_order_relaxed));
        previous = end;
    }
    // The wait that calls this comes after every job's clock has closed.
    s_LastTrace.count = std::min(job.traceCount.load(std::memory_order_relaxed), int(kCanvasBatchTraceRoom));
    for (int e = 0; e < s_LastTrace.count; ++e)
    {
        CanvasBatchJobEvent event = job.trace.events[e];
        event.start = MachTicksToNanoseconds(event.start > job.scheduled ? event.start - job.scheduled : 0);
        event.end = MachTicksToNanoseconds(event.end > job.scheduled ? event.end - job.scheduled : 0);
        s_LastTrace.events[e] = event;
    }
}

// The chain of a build, each stage's jobs in parallel and the step between two stages as their combine (run by
// the thread that finishes the last job of the stage):
//   records (one job per element range)  -> combine: counts, bounds, cell size, room for the arrays
//   prepare (per share of the records: number, describe)
//   overlaps (per share of the cells)     -> depths: the ordered walk adding up the overlaps
//   sort runs (per share of the records)  -> cut: the shares' splitters
//   merge (per share, with the briefs)    -> group: batches, draw items, the instances' places
//   fill (per share of the vertices)      -> finish: bounds, references dropped

void RecordsShare(CanvasBatchJob& job, unsigned index)
{
    StageClock clock(job, kStageRecords);
    const JobRange& range = job.ranges[index];
    job.rangeRecords[index].set_memory_label(kMemTempJobAlloc);
    job.rangeRecords[index].reserve(size_t(range.count));
    job.rangeReferences[index].set_memory_label(kMemTempJobAlloc);
    CollectCanvasRecords(job.elements, range.start, range.start + range.count, job.parameters, job.rangeRecords[index],
                         job.rangeTotals[index], &job.rangeReferences[index]);
}

void RecordsJob(void* userData, unsigned)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(userData);
    RecordsShare(job, unsigned(job.claims[kStageRecords].Claim(job.rangeCount)));
}

void CombineJob(void* userData)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(userData);
    StageClock clock(job, kStageRecords, true);
    int32_t next = 0;
    for (int r = 0; r < job.rangeCount; ++r)
    {
        job.rangeStarts[r] = next;
        next += int32_t(job.rangeRecords[r].size());
        const CanvasRecordTotals& t = job.rangeTotals[r];
        job.totals.recordCount += t.recordCount;
        job.totals.vertexCount += t.vertexCount;
        job.totals.indexCount += t.indexCount;
        if (t.vertexCount > 0)
            job.totals.bounds.Encapsulate(t.bounds);
    }
    job.rangeStarts[job.rangeCount] = next;
    for (int share = 0; share <= job.shareCount; ++share)
        job.runStarts[share] = int32_t(int64_t(next) * share / job.shareCount);
    job.cellSize = CanvasBuildCellSize(job.parameters.canvasCellSize, job.parameters.bucketSize, job.totals.bounds);
    const size_t count = size_t(next);
    job.records.resize_uninitialized(count);
    job.depthInputs.resize_uninitialized(count);
    job.identities.resize_uninitialized(count);
    job.depths.resize_uninitialized(count);
    job.overlapped.resize_uninitialized(count);
    job.shareOf.resize_uninitialized(count);
    job.keys.resize_uninitialized(count);
    job.spareKeys.resize_uninitialized(count);
    job.sorted.resize_uninitialized(count);
    job.briefs.resize_uninitialized(count);
}

// Prepare job index of the shares: its share of the records in record order, wherever the records jobs left them.
void PrepareShare(CanvasBatchJob& job, unsigned index)
{
    StageClock clock(job, kStagePrepare);
    const int32_t begin = job.runStarts[index], end = job.runStarts[index + 1];
    for (int r = 0; r < job.rangeCount; ++r)
    {
        const int32_t from = std::max(begin, job.rangeStarts[r]), to = std::min(end, job.rangeStarts[r + 1]);
        if (from >= to)
            continue;
        PrepareCanvasRecords(job.rangeRecords[r].data() + (from - job.rangeStarts[r]), to - from, from, job.cellSize,
                             job.records.data() + from, job.depthInputs.data() + from, job.identities.data() + from);
    }
    if (end <= begin)
        return;
    std::memset(job.overlapped.data() + begin, 0, size_t(end - begin));
    DealCanvasRecordCells(job.depthInputs.data() + begin, end - begin, job.shareCount, job.shareOf.data() + begin);
    job.shareLists[index].set_memory_label(kMemTempJobAlloc);
    ListCanvasRecordsByShare(job.shareOf.data(), begin, end, job.shareCount, job.shareLists[index], job.shareListStarts[index].at);
}

void PrepareJob(void* userData, unsigned)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(userData);
    PrepareShare(job, unsigned(job.claims[kStagePrepare].Claim(job.shareCount)));
}

void OverlapsShare(CanvasBatchJob& job, unsigned index)
{
    StageClock clock(job, kStageOverlaps);
    const size_t count = job.depthInputs.size();
    dynamic_array<CanvasDepthOverlap>& overlaps = job.overlaps[index];
    overlaps.set_memory_label(kMemTempJobAlloc);
    // The records of this share's cells, prepare share by prepare share (whose record ranges follow one another).
    const int32_t* runs[kMaxJobsPerParallelFor];
    int32_t runCounts[kMaxJobsPerParallelFor];
    for (int p = 0; p < job.shareCount; ++p)
    {
        const int32_t* starts = job.shareListStarts[p].at;
        runs[p] = job.shareLists[p].data() + starts[index];
        runCounts[p] = starts[index + 1] - starts[index];
    }
    FindCanvasDepthOverlapsInRuns(job.depthInputs.data(), job.identities.data(), runs, runCounts, job.shareCount, int(index), job.shareCount,
                                  count * kCanvasDepthOverlapsPerRecord + 1024, overlaps, job.overlapped.data(), job.overlapsGaveUp);
}

void OverlapsJob(void* userData, unsigned)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(userData);
    OverlapsShare(job, unsigned(job.claims[kStageOverlaps].Claim(job.shareCount)));
}

void DepthsJob(void* userData)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(userData);
    StageClock clock(job, kStageOverlaps, true);
    ResolveCanvasDepths(job.depthInputs.data(), job.identities.data(), int(job.depthInputs.size()), job.overlaps, job.shareCount,
                        job.overlapped.data(), job.overlapsGaveUp.load(), job.depths.data());
    for (int s = 0; s < job.shareCount; ++s)
        job.overlaps[s].clear();
}

void SortRunShare(CanvasBatchJob& job, unsigned index)
{
    StageClock clock(job, kStageSortRuns);
    SortCanvasKeyRun(job.identities.data(), job.depths.data(), job.runStarts[index], job.runStarts[index + 1], job.keys.data(),
                     job.spareKeys.data());
}

void SortRunJob(void* userData, unsigned)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(userData);
    SortRunShare(job, unsigned(job.claims[kStageSortRuns].Claim(job.shareCount)));
}

void CutJob(void* userData)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(userData);
    StageClock clock(job, kStageSortRuns, true);
    CutCanvasKeyRuns(job.keys.data(), job.runStarts, job.shareCount, job.shareCount, job.cuts);
}

void MergeShare(CanvasBatchJob& job, unsigned index)
{
    StageClock clock(job, kStageMerge);
    MergeCanvasKeyShareFromIdentities(job.keys.data(), job.cuts, job.runStarts, job.shareCount, int(index), job.records.data(),
                                      job.identities.data(), job.sorted.data(), job.briefs.data());
}

void MergeJob(void* userData, unsigned)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(userData);
    MergeShare(job, unsigned(job.claims[kStageMerge].Claim(job.shareCount)));
}

void GroupJob(void* userData)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(userData);
    StageClock clock(job, kStageMerge, true);
    GroupCanvasBatches(job.sorted.data(), job.briefs.data(), int(job.sorted.size()), job.output);
    const uint32_t stride = CanvasVertexStride(job.parameters.channelFlags);
    job.vertices.resize_uninitialized(size_t(job.output.vertexCount) * stride);
    job.indices.resize_uninitialized(size_t(job.output.indexCount));
}

enum { kFillInstancesAtOnce = 64 };

// Fill job index of the shares: the instances whose first vertex lies in its share of the vertices, so that the
// jobs write about as many bytes each.
void FillShare(CanvasBatchJob& job, unsigned index)
{
    StageClock clock(job, kStageFill);
    const CanvasInstancePlace* places = job.output.places.data();
    const size_t count = job.output.places.size();
    const int64_t total = job.output.vertexCount;
    const int64_t jobs = job.shareCount;
    auto startOf = [&](int64_t part) {
        uint32_t vertex = uint32_t(total * part / jobs);
        return size_t(std::lower_bound(places, places + count, vertex,
                                       [](const CanvasInstancePlace& p, uint32_t v) { return p.bufferVertex < v; }) -
                      places);
    };
    size_t begin = index == 0 ? 0 : startOf(int64_t(index));
    size_t end = int64_t(index) + 1 == jobs ? count : startOf(int64_t(index) + 1);
    job.fillBounds[index] = CanvasBox::Empty();
    if (end <= begin)
        return;
    // A few instances at a time, completed and filled while they are in the cache: an array of all of them, built
    // (each default-built first) and then read back, cost a fifth of the fill.
    CanvasGeometryInstance instances[kFillInstancesAtOnce];
    for (size_t first = begin; first < end; first += kFillInstancesAtOnce)
    {
        const int count = int(std::min(end - first, size_t(kFillInstancesAtOnce)));
        CompleteCanvasInstances(job.sorted.data(), places + first, instances, count, job.canvasAlpha, job.parameters.linear,
                                job.fillBounds[index]);
        FillCanvasGeometry(instances, count, job.parameters.channelFlags, job.parameters.linear, job.vertices.data(),
                           job.indices.data());
    }
}

void FillJob(void* userData, unsigned)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(userData);
    FillShare(job, unsigned(job.claims[kStageFill].Claim(job.shareCount)));
}

void FinishJob(void* userData)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(userData);
    StageClock clock(job, kStageFill, true);
    for (int r = 0; r < job.shareCount; ++r)
        job.output.bounds.Encapsulate(job.fillBounds[r]);
    job.output.places.clear();
    job.sorted.clear();
    job.briefs.clear();
    job.records.clear();
    job.depthInputs.clear();
    job.identities.clear();
    job.depths.clear();
    job.overlapped.clear();
    job.shareOf.clear();
    job.keys.clear();
    job.spareKeys.clear();
    for (int r = 0; r < job.rangeCount; ++r)
    {
        ReleaseCanvasMeshReferences(job.rangeReferences[r]);
        job.rangeRecords[r].clear();
    }
}

// A build of one range and one share runs its stages in one job: a small canvas pays for one job, not six.
void WholeBuildJob(void* userData)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(userData);
    RecordsShare(job, 0);
    CombineJob(userData);
    PrepareShare(job, 0);
    OverlapsShare(job, 0);
    DepthsJob(userData);
    SortRunShare(job, 0);
    CutJob(userData);
    MergeShare(job, 0);
    GroupJob(userData);
    FillShare(job, 0);
    FinishJob(userData);
}

// The shares of every stage: one per thread that can take one (the workers and the waiting main thread), each of at
// least a quarter of kCanvasElementsPerJob elements (or records).
int ShareCount(int elementCount)
{
    const int threads = GetJobWorkerThreadCount() + 1;
    const int minimum = std::max(1, s_ElementsPerJob.load() / 4);
    return std::clamp(std::min(threads, (elementCount + minimum - 1) / minimum), 1, int(kMaxJobsPerParallelFor));
}
}  // namespace

CanvasBatchData::~CanvasBatchData()
{
    DropCanvasBatchData(*this);
}

void ScheduleCanvasBatchBuild(CanvasBatchData& data, const CanvasElement* elements, int count, int64_t vertexTotal,
                              int64_t indexTotal, const CanvasBatchParameters& parameters, float canvasAlpha)
{
    WaitCanvasBatchBuild(data);
    data.batches.clear();
    data.drawItems.clear();
    data.bounds = CanvasBox::Empty();
    data.vertices.clear();
    data.indices.clear();
    data.channelFlags = parameters.channelFlags;
    data.stride = CanvasVertexStride(parameters.channelFlags);
    data.generation++;
    if (count <= 0 || vertexTotal <= 0 || indexTotal <= 0 || elements == nullptr)
        return;
    CanvasBatchJob* job = new CanvasBatchJob();
    job->elements = elements;
    job->parameters = parameters;
    job->canvasAlpha = canvasAlpha;
    for (CanvasShareClaims& claims : job->claims)
        claims.Reset();
    job->timed = s_TimeStages.load(std::memory_order_relaxed);
    if (job->timed)
        job->scheduled = GetAbsoluteTimeTicks();
    // The records jobs split the elements as the later stages split the records: one share per thread.
    job->shareCount = ShareCount(count);
    job->rangeCount = SplitJobRanges(job->ranges, count, job->shareCount);
    s_LastJobCount.store(job->rangeCount);
    data.job = job;
    const int ranges = job->rangeCount;
    const int shares = job->shareCount;
    if (ranges == 1 && shares == 1)
    {
        SubmitJob(data.pending, &WholeBuildJob, job);
        return;
    }
    JobWaitHandle* stages = job->stages;
    SubmitJobForEach(stages[kStageRecords], &RecordsJob, job, ranges, &CombineJob);
    // The later stages go straight into their dependency's continuation list: through the pending queue each one
    // woke workers when it was scheduled (system calls on this thread for jobs no one could run yet) and waited for
    // an idle thread to release it.
    const int direct = kJobSubmitDirectlyReady;
    SubmitJobForEachAfter(stages[kStagePrepare], &PrepareJob, job, shares, nullptr, stages[kStageRecords], direct);
    SubmitJobForEachAfter(stages[kStageOverlaps], &OverlapsJob, job, shares, &DepthsJob, stages[kStagePrepare], direct);
    SubmitJobForEachAfter(stages[kStageSortRuns], &SortRunJob, job, shares, &CutJob, stages[kStageOverlaps], direct);
    SubmitJobForEachAfter(stages[kStageMerge], &MergeJob, job, shares, &GroupJob, stages[kStageSortRuns], direct);
    SubmitJobForEachAfter(data.pending, &FillJob, job, shares, &FinishJob, stages[kStageMerge], direct);
}

void WaitCanvasBatchBuild(CanvasBatchData& data)
{
    // Stage by stage: a waiter with nothing to help with sleeps until the group it waits for completes, so one that
    // waited for the last stage alone would sleep through all the stages after the first lull and leave them to the
    // workers; this way it sleeps at most to the end of the current stage and helps with every later one.
    if (data.job != nullptr)
        for (const JobWaitHandle& stage : data.job->stages)
            WaitForJobCompletionKeepHandle(stage);
    if (!data.pending.IsEmpty())
        WaitForJobCompletion(data.pending);
    CanvasBatchJob* job = data.job;
    if (job == nullptr)
        return;
    data.job = nullptr;
    if (job->timed && job->stageEnd[kStageFill].load(std::memory_order_relaxed) != 0)
        KeepStageTimes(*job);
    data.batches = std::move(job->output.batches);
    data.drawItems = std::move(job->output.drawItems);
    data.bounds = job->output.bounds;
    data.vertices = std::move(job->vertices);
    data.indices = std::move(job->indices);
    delete job;
}

void DropCanvasBatchData(CanvasBatchData& data)
{
    WaitCanvasBatchBuild(data);
    data.batches.clear();
    data.drawItems.clear();
    data.vertices.clear();
    data.indices.clear();
    data.bounds = CanvasBox::Empty();
    data.generation++;
    // The last reference deletes a buffer on the device; records drawn this frame may still hold one.
    if (data.vertexBuffer != nullptr)
        data.vertexBuffer->Release();
    if (data.indexBuffer != nullptr)
        data.indexBuffer->Release();
    data.vertexBuffer = nullptr;
    data.indexBuffer = nullptr;
    for (CanvasDrawSheet& kept : data.drawSheets)
        if (kept.sheet != nullptr)
            kept.sheet->Release();
    data.drawSheets.clear();
}

int GetLastCanvasBatchJobCount()
{
    return s_LastJobCount.load();
}

void SetCanvasBatchStageTimingForTesting(bool on)
{
    s_TimeStages.store(on);
}

CanvasBatchStageTimes GetLastCanvasBatchStageTimes()
{
    return s_LastStageTimes;
}

const CanvasBatchTrace& GetLastCanvasBatchTrace()
{
    return s_LastTrace;
}

void SetCanvasElementsPerJobForTesting(int elementsPerJob)
{
    s_ElementsPerJob.store(elementsPerJob > 0 ? elementsPerJob : int(kCanvasElementsPerJob));
}
}  // namespace UI
