// The depth pass of a canvas batch build, split so that only what must go in record order is serial: each records
// job's records are numbered and described (their rect packings, the cells they cover, their batch fields) in
// parallel; the cells are dealt out to shares that each find, in parallel, which earlier records overlap each
// record in their cells; and the one ordered walk only adds up those overlaps. A record's depth is its run's base
// plus the largest (depth above the base of an overlapping earlier record, plus 1 when the two cannot batch), so
// the overlaps found in any cell, by any share, give the depth the walk through one grid gives.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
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

// An earlier record that overlaps a newer one in a cell (the same pair may be found in several cells).
struct CanvasDepthOverlap
{
    int32_t newer;
    int32_t older;
    int32_t blocks;   // 1 when the two cannot batch
};

// How many overlaps a share may find per record (and 1024 more) before the build gives the shares up for the whole
// walk: a pile of records over one another has overlaps in the square of its size.
enum { kCanvasDepthOverlapsPerRecord = 8 };
enum { kCanvasMaxDepthShares = 16 };

// For records [0, count): the share of shareCount that owns the one cell a record covers, or kCanvasSeveralShares
// when it covers several or none (the overlap walks then look at each of its cells).
enum { kCanvasSeveralShares = 255 };
void DealCanvasRecordCells(const CanvasDepthInput* inputs, int count, int shareCount, uint8_t* shareOf);

// Share share of shareCount: the cells whose hash falls to it, walked in record order with a grid of their own.
// Appends the overlaps it finds in record order and marks each newer record of one in overlapped (any share may mark
// a record, with relaxed atomic stores). Past limit overlaps it sets gaveUp and stops; so does a share that finds
// it set.
void FindCanvasDepthOverlaps(const CanvasDepthInput* inputs, const CanvasBatchIdentity* identities, const uint8_t* shareOf,
                             int count, int share, int shareCount, size_t limit, dynamic_array<CanvasDepthOverlap>& overlaps, uint8_t* overlapped,
                             std::atomic<bool>& gaveUp);
// Records [begin, end) listed by the share of shareCount that owns their one cell, a record of several cells or none
// in every share's list: share t's list is list[starts[t], starts[t + 1]), in record order (prepare makes these, so
// that each overlaps share reads its own records only).
void ListCanvasRecordsByShare(const uint8_t* shareOf, int32_t begin, int32_t end, int shareCount, dynamic_array<int32_t>& list,
                              int32_t* starts);
// FindCanvasDepthOverlaps over the records of runCount lists instead of a walk over every record's share byte: run r
// holds runCounts[r] record indices at runs[r], in record order, each run's after the one before.
void FindCanvasDepthOverlapsInRuns(const CanvasDepthInput* inputs, const CanvasBatchIdentity* identities, const int32_t* const* runs,
                                   const int32_t* runCounts, int runCount, int share, int shareCount, size_t limit,
                                   dynamic_array<CanvasDepthOverlap>& overlaps, uint8_t* overlapped, std::atomic<bool>& gaveUp);
// The depths from the overlaps of all shares, in record order; with gaveUp set, the whole walk instead.
void ResolveCanvasDepths(const CanvasDepthInput* inputs, const CanvasBatchIdentity* identities, int count,
                         const dynamic_array<CanvasDepthOverlap>* overlaps, int shareCount, const uint8_t* overlapped, bool gaveUp,
                         int32_t* depths);

// Each record's depth through the depth grid, in record order (the whole walk on one thread): overlapping records that cannot share a draw keep
// their order; a record outside the grid is drawn after everything before it and starts the grid again.
void ComputeCanvasDepths(const CanvasDepthInput* inputs, const CanvasBatchIdentity* identities, int count, int32_t* depths);
}  // namespace UI
