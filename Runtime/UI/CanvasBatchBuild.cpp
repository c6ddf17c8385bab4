#include "Runtime/UI/CanvasBatchBuild.h"
#include <algorithm>
#include <atomic>
#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Foundation/Threads/JobRanges.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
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
    // Each records job's records stay where it built them; the later stages read them through
    // pointers (records in record order, sorted in draw order).
    dynamic_array<CanvasRenderRecord> rangeRecords[kMaxJobsPerParallelFor];
    CanvasRecordTotals rangeTotals[kMaxJobsPerParallelFor];
    dynamic_array<const CanvasRenderRecord*> records{kMemTempJobAlloc};
    CanvasRecordTotals totals;
    dynamic_array<const CanvasRenderRecord*> sorted{kMemTempJobAlloc};
    CanvasBatchOutput output;
    CanvasBox fillBounds[kMaxJobsPerParallelFor];
    dynamic_array<uint8_t> vertices{kMemRenderer};
    dynamic_array<uint16_t> indices{kMemRenderer};
};

namespace
{
std::atomic<int> s_LastJobCount{0};
std::atomic<int> s_ElementsPerJob{kCanvasElementsPerJob};

void RecordsJob(void* userData, unsigned index)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(userData);
    const JobRange& range = job.ranges[index];
    job.rangeRecords[index].set_memory_label(kMemTempJobAlloc);
    job.rangeRecords[index].reserve(size_t(range.count));
    CollectCanvasRecords(job.elements, range.start, range.start + range.count, job.parameters, job.rangeRecords[index],
                         job.rangeTotals[index]);
}

void CombineJob(void* userData)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(userData);
    size_t total = 0;
    for (int r = 0; r < job.rangeCount; ++r)
        total += job.rangeRecords[r].size();
    job.records.resize_uninitialized(total);
    size_t next = 0;
    for (int r = 0; r < job.rangeCount; ++r)
    {
        for (CanvasRenderRecord& record : job.rangeRecords[r])
        {
            record.recordIndex = int32_t(next);
            job.records[next++] = &record;
        }
        const CanvasRecordTotals& t = job.rangeTotals[r];
        job.totals.recordCount += t.recordCount;
        job.totals.vertexCount += t.vertexCount;
        job.totals.indexCount += t.indexCount;
        if (t.vertexCount > 0)
            job.totals.bounds.Encapsulate(t.bounds);
    }
}

void SortAndBatch(CanvasBatchJob& job)
{
    int32_t cell = CanvasBuildCellSize(job.parameters.canvasCellSize, job.parameters.bucketSize, job.totals.bounds);
    SortCanvasRecords(job.records.data(), int(job.records.size()), cell, job.sorted, nullptr);
    // Only the grouping walks in order; the fill jobs complete their own instances.
    GroupCanvasBatches(job.sorted.data(), int(job.sorted.size()), job.output);
    uint32_t stride = CanvasVertexStride(job.parameters.channelFlags);
    job.vertices.resize_uninitialized(size_t(job.output.vertexCount) * stride);
    job.indices.resize_uninitialized(size_t(job.output.indexCount));
}

// The serial stages run as the records jobs' combine, on the thread that finished the last of them: a job of their
// own waited for a worker to wake before the fill jobs could start.
void CombineSortAndBatchJob(void* userData)
{
    CombineJob(userData);
    SortAndBatch(*static_cast<CanvasBatchJob*>(userData));
}

// Fill job index of count: the instances whose first vertex lies in its share of the vertices, so
// that the jobs write about as many bytes each.
void FillJob(void* userData, unsigned index)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(userData);
    const CanvasGeometryInstance* instances = job.output.instances.data();
    const size_t count = job.output.instances.size();
    const int64_t total = job.output.vertexCount;
    const int64_t jobs = job.rangeCount;
    auto startOf = [&](int64_t part) {
        uint32_t vertex = uint32_t(total * part / jobs);
        return size_t(std::lower_bound(instances, instances + count, vertex,
                                       [](const CanvasGeometryInstance& i, uint32_t v) { return i.bufferVertex < v; }) -
                      instances);
    };
    size_t begin = index == 0 ? 0 : startOf(int64_t(index));
    size_t end = int64_t(index) + 1 == jobs ? count : startOf(int64_t(index) + 1);
    job.fillBounds[index] = CanvasBox::Empty();
    if (end <= begin)
        return;
    CompleteCanvasInstances(job.output.instances.data() + begin, int(end - begin), job.canvasAlpha, job.parameters.linear,
                            job.fillBounds[index]);
    FillCanvasGeometry(instances + begin, int(end - begin), job.parameters.channelFlags, job.parameters.linear, job.vertices.data(),
                       job.indices.data());
}

void FinishJob(void* userData)
{
    CanvasBatchJob& job = *static_cast<CanvasBatchJob*>(userData);
    for (int r = 0; r < job.rangeCount; ++r)
        job.output.bounds.Encapsulate(job.fillBounds[r]);
    job.output.instances.clear();
    job.sorted.clear();
    job.records.clear();
    for (int r = 0; r < job.rangeCount; ++r)
        ReleaseCanvasRecords(job.rangeRecords[r]);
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
    int jobCount = CalculateJobCountWithMinIndicesPerJob(count, std::max(1, s_ElementsPerJob.load()));
    jobCount = std::clamp(jobCount, 1, int(kMaxJobsPerParallelFor));
    job->rangeCount = SplitJobRanges(job->ranges, count, jobCount);
    s_LastJobCount.store(job->rangeCount);
    data.job = job;
    JobWaitHandle records;
    SubmitJobForEach(records, &RecordsJob, job, unsigned(job->rangeCount), &CombineSortAndBatchJob);
    SubmitJobForEachAfter(data.pending, &FillJob, job, unsigned(job->rangeCount), &FinishJob, records);
}

void WaitCanvasBatchBuild(CanvasBatchData& data)
{
    if (!data.pending.IsEmpty())
        WaitForJobCompletion(data.pending);
    CanvasBatchJob* job = data.job;
    if (job == nullptr)
        return;
    data.job = nullptr;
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

void SetCanvasElementsPerJobForTesting(int elementsPerJob)
{
    s_ElementsPerJob.store(elementsPerJob > 0 ? elementsPerJob : int(kCanvasElementsPerJob));
}
}  // namespace UI
