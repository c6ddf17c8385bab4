// A canvas's batch data and the chain of worker jobs that rebuilds it: record jobs over ranges of the element list,
// then their numbering and description, the one ordered walk of the depth grid, the sort in runs and shares, the
// grouping walk, and the fill of the canvas's vertex and index bytes in shares of the vertices; each stage's jobs
// run in parallel and the serial steps between them as their combines. The main thread waits on the chain before
// it touches the element list, reads the result or starts another build.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Threads/JobTypes.h"
#include "Runtime/UI/CanvasBatchStages.h"

class SharedGeometryBuffer;
class ShaderPropertySheet;

namespace UI
{
struct CanvasBatchJob;

// The property sheet a camera or world canvas hands its cameras for one draw item, kept from frame to frame with
// what it was filled from: a frame whose item is unchanged passes the same sheet on.
struct CanvasDrawSheet
{
    ShaderPropertySheet* sheet = nullptr;   // one reference held
    CanvasDrawProperties source;
    int32_t whiteTexture = 0;
};

struct CanvasBatchData
{
    CanvasBatchData() = default;
    CanvasBatchData(const CanvasBatchData&) = delete;
    CanvasBatchData& operator=(const CanvasBatchData&) = delete;
    ~CanvasBatchData();

    dynamic_array<CanvasBatch> batches{kMemRenderer};
    dynamic_array<CanvasDrawItem> drawItems{kMemRenderer};
    CanvasBox bounds = CanvasBox::Empty();
    // The whole canvas's geometry as the device receives it (stride CanvasVertexStride(channelFlags)).
    dynamic_array<uint8_t> vertices{kMemRenderer};
    dynamic_array<uint16_t> indices{kMemRenderer};
    int32_t channelFlags = 0;
    uint32_t stride = 24;
    // Bumped by every finished build; drawing uploads the bytes again when it changed.
    uint32_t generation = 0;
    // Device copies, made and refreshed by the drawing code; shared with the records of camera and world canvases
    // that draw them (one reference held here).
    SharedGeometryBuffer* vertexBuffer = nullptr;
    SharedGeometryBuffer* indexBuffer = nullptr;
    uint32_t uploadedGeneration = 0;
    // One per draw item, by index, made by the drawing code of camera and world canvases.
    dynamic_array<CanvasDrawSheet> drawSheets{kMemRenderer};

    JobWaitHandle pending;
    CanvasBatchJob* job = nullptr;
};

// Starts a rebuild from count elements (they must stay unchanged until the wait). With no element,
// vertex or index the result is empty at once.
void ScheduleCanvasBatchBuild(CanvasBatchData& data, const CanvasElement* elements, int count, int64_t vertexTotal,
                              int64_t indexTotal, const CanvasBatchParameters& parameters, float canvasAlpha);
// Waits for the pending build and moves its result into the data.
void WaitCanvasBatchBuild(CanvasBatchData& data);
// Waits, then empties batches, items, bytes and bounds and drops the device buffers and the kept sheets.
void DropCanvasBatchData(CanvasBatchData& data);
// The unit the stages split by: every stage's jobs (the records jobs over elements, the others over records) take at
// least a quarter of it each, one share per thread up to 16.
enum { kCanvasElementsPerJob = 1024 };
// The number of record jobs of the last build (tests and benchmarks).
int GetLastCanvasBatchJobCount();
// Per-stage clock of the last build while stage timing is on (benchmarks): for each of the six stages (records,
// prepare, overlaps, sort runs, merge, fill), the nanoseconds from the end of the previous stage (the schedule, for
// the first) to the start of its first job, from there to the end of its last job or combine, and the sum of the
// times its jobs and combine ran.
enum { kCanvasBatchStageCount = 6 };
struct CanvasBatchStageTimes
{
    uint64_t handOver[kCanvasBatchStageCount] = {};
    uint64_t run[kCanvasBatchStageCount] = {};
    uint64_t busy[kCanvasBatchStageCount] = {};
};
void SetCanvasBatchStageTimingForTesting(bool on);
// The times of the last timed build.
CanvasBatchStageTimes GetLastCanvasBatchStageTimes();
// The stage clock's trace of the last timed build: one event per job and per combine (the serial step that closes a
// stage), with the thread that ran it and its start and end in nanoseconds after the build's schedule. Events past
// the array's room are dropped (a build has at most 6 x 17).
struct CanvasBatchJobEvent
{
    uint64_t thread = 0;   // an id of the running thread, equal for the same thread
    uint64_t start = 0;
    uint64_t end = 0;
    uint8_t stage = 0;
    bool combine = false;
};
enum { kCanvasBatchTraceRoom = 128 };
struct CanvasBatchTrace
{
    CanvasBatchJobEvent events[kCanvasBatchTraceRoom];
    int count = 0;
};
const CanvasBatchTrace& GetLastCanvasBatchTrace();
// Overrides that unit (0 restores 1024; the shares still take a quarter of it): benchmarks and tests split small
// canvases too.
void SetCanvasElementsPerJobForTesting(int elementsPerJob);
}  // namespace UI
