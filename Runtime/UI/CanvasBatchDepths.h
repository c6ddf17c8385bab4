// The depth pass of a canvas batch build, split so that only what must go in record order is serial: each records
// job's records are numbered and described (their rect packings, the cells they cover, their batch fields) in
// parallel, and the one ordered walk through the depth grid reads those small arrays instead of the records.
#pragma once
#include <cstdint>
#include "Runtime/UI/CanvasBatchTypes.h"

namespace UI
{
// Numbers records [0, count) from firstIndex on (their record index) and writes, for each, its pointer, its depth
// input for cells of cellSize and its batch identity into the arrays at the same place.
void PrepareCanvasRecords(CanvasRenderRecord* records, int count, int32_t firstIndex, int32_t cellSize,
                          const CanvasRenderRecord** pointers, CanvasDepthInput* inputs, CanvasBatchIdentity* identities);

// One record's depth input for cells of cellSize and its batch identity.
void DescribeCanvasRecord(const CanvasRenderRecord& record, int32_t cellSize, CanvasDepthInput& input, CanvasBatchIdentity& identity);
CanvasBatchIdentity CanvasBatchIdentityOf(const CanvasRenderRecord& record);
// Whether a newer record can share a draw with an older one.
bool CanCanvasIdentitiesBatch(const CanvasBatchIdentity& older, const CanvasBatchIdentity& newer);

// Each record's depth through the depth grid, in record order: overlapping records that cannot share a draw keep
// their order; a record outside the grid is drawn after everything before it and starts the grid again.
void ComputeCanvasDepths(const CanvasDepthInput* inputs, const CanvasBatchIdentity* identities, int count, int32_t* depths);
}  // namespace UI
