// The stages of a canvas batch build, each a plain function over arrays so that the jobs of
// CanvasBatchBuild.h run them on workers and tests run them alone: records from elements, depths
// from the depth grid and the sort, batches and draw items, and the vertex and index fill.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/UI/CanvasBatchTypes.h"

namespace UI
{
// Whether a material instance id names a live material.
typedef bool (*CanvasMaterialExists)(int32_t materialID);

struct CanvasBatchParameters
{
    bool screenSpace = true;           // render mode is not world space
    float bucketSize = 0.1f;           // the root's m_SortingBucketNormalizedSize, 0 taken as 0.1
    int32_t canvasCellSize = 120;      // from the canvas's rectangle (CanvasCellSizeFromRect)
    int32_t channelFlags = 0;          // the canvas's m_AdditionalShaderChannelsFlag
    bool linear = false;               // active colour space is linear
    CanvasMaterialExists materialExists = nullptr;   // null: every non-zero id exists
    // Materials (0: none) whose draw leaves a pixel unchanged where the vertex alpha is 0 (the default canvas
    // materials blend by it): a submesh of theirs whose vertices all have alpha 0 is left out.
    int32_t vertexAlphaMaterials[2] = {0, 0};
};

// Records of elements [begin, end): one per drawn submesh (a placeholder gives one), each holding a
// mesh reference. Records that cannot be drawn are left out; so is a record of more than 65,535
// vertices (warned once per process) and one whose submesh or indices reach outside its mesh.
// References are taken in runs of records that share a mesh; taken (optional) receives each run.
struct CanvasMeshReferenceRun
{
    SharedMeshData* mesh;
    int32_t count;
};
void CollectCanvasRecords(const CanvasElement* elements, int begin, int end, const CanvasBatchParameters& parameters,
                          dynamic_array<CanvasRenderRecord>& records, CanvasRecordTotals& totals,
                          dynamic_array<CanvasMeshReferenceRun>* taken = nullptr);
// Drops the mesh references records hold.
void ReleaseCanvasRecords(dynamic_array<CanvasRenderRecord>& records);
// Drops the references of the runs (the records that hold them are freed without being read) and empties the list.
void ReleaseCanvasMeshReferences(dynamic_array<CanvasMeshReferenceRun>& runs);

// Larger side of the canvas rectangle times the bucket size, truncated, clamped to 2147483520 and
// raised to 1 (a NaN product counts as 0).
int32_t CanvasCellSizeFromRect(float width, float height, float bucketSize);
// The build's cell: the larger of the canvas's and the bucket size times the larger side of the
// records' bounds (120 when they are empty).
int32_t CanvasBuildCellSize(int32_t canvasCellSize, float bucketSize, const CanvasBox& recordBounds);

// Depths through the depth grid (overlapping records that cannot share a draw keep their order),
// then the records in (depth, material, texture, record index) order, on the calling thread: the same stages the
// build's jobs run in pieces. The records are taken as numbered in the order given and read through the pointers,
// and sorted receives the same pointers in draw order (no record is copied). depths (optional) receives each input
// record's depth.
void SortCanvasRecords(const CanvasRenderRecord* const* records, int count, int32_t cellSize,
                       dynamic_array<const CanvasRenderRecord*>& sorted, dynamic_array<int32_t>* depths);

// Whether a newer record can share a draw with an older one.
bool CanCanvasRecordsBatch(const CanvasRenderRecord& older, const CanvasRenderRecord& newer);

struct CanvasBatchOutput
{
    dynamic_array<CanvasBatch> batches{kMemRenderer};
    dynamic_array<CanvasDrawItem> drawItems{kMemRenderer};
    // One place per drawn record, in draw order; BuildCanvasBatches completes one instance from each (the build's
    // fill jobs complete theirs in arrays of their own).
    dynamic_array<CanvasInstancePlace> places{kMemTempJobAlloc};
    dynamic_array<CanvasGeometryInstance> instances{kMemTempJobAlloc};
    CanvasBox bounds = CanvasBox::Empty();
    int64_t vertexCount = 0;
    int64_t indexCount = 0;
};
// Batches of one material and draw items of one texture and clip rectangle over the sorted records, and one place
// per drawn record (its draw item's base vertex and its place in the canvas buffers). The walk reads the briefs and a record only where a batch or a draw item may change: this is the one part
// of batching that must go in order.
void GroupCanvasBatches(const CanvasRenderRecord* const* sorted, const CanvasSortedBrief* briefs, int count,
                        CanvasBatchOutput& output);
// Instances [0, count) from their places and records (mesh range, matrix, colour); bounds takes the union of their
// records' canvas bounds. Any ranges of the instances, in any order or in parallel.
void CompleteCanvasInstances(const CanvasRenderRecord* const* sorted, const CanvasInstancePlace* places,
                             CanvasGeometryInstance* instances, int count, float canvasAlpha, bool linear, CanvasBox& bounds);
// The briefs, GroupCanvasBatches, then CompleteCanvasInstances over all instances into the output's bounds.
void BuildCanvasBatches(const CanvasRenderRecord* const* sorted, int count, float canvasAlpha, bool linear,
                        CanvasBatchOutput& output);

// Writes every valid instance's vertices (CanvasVertexStride bytes each) and its indices, rebased to
// its draw item, at the instance's buffer place: the buffers are the whole canvas's (they hold the
// vertex and index totals of all instances), and any range of the instances may be passed.
void FillCanvasGeometry(const CanvasGeometryInstance* instances, int count, int32_t channelFlags, bool linear,
                        uint8_t* vertices, uint16_t* indices);

// sRGB to linear for one channel as the canvas converts colours.
float CanvasGammaToLinear(float value);
}  // namespace UI
