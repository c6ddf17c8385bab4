// The sort of a canvas batch build in pieces that run in parallel: each records job's range of records is sorted on
// its own (a run), a small serial step cuts every run at the same few keys, and each share of the output merges the
// pieces of the runs between two cuts. The order is the one stable sort by (depth, material, texture) gives over
// the records in record order (ties by record index).
#pragma once
#include <cstdint>
#include "Runtime/UI/CanvasBatchTypes.h"

namespace UI
{
// At most this many runs are merged (one per records job).
enum { kCanvasMaxKeyRuns = 16 };

// The key of a record with its depth.
CanvasPackedKey MakeCanvasSortKey(const CanvasBatchIdentity& identity, int32_t depth, int32_t recordIndex);

// Keys of records [begin, end) in keys[begin, end), sorted; spare is as long as keys.
void SortCanvasKeyRun(const CanvasBatchIdentity* identities, const int32_t* depths, int begin, int end, CanvasPackedKey* keys,
                      CanvasPackedKey* spare);

// runCount sorted runs, run r at keys[runStarts[r], runStarts[r + 1]): cuts every run in shareCount pieces, piece s
// of run r from cuts[s * runCount + r] to cuts[(s + 1) * runCount + r], so that the pieces s of all runs hold the
// keys between two splitters and the shares come out about equal. cuts has (shareCount + 1) x runCount entries.
void CutCanvasKeyRuns(const CanvasPackedKey* keys, const int32_t* runStarts, int runCount, int shareCount, int32_t* cuts);
// Where share s starts in the merged order.
int32_t CanvasKeyShareStart(const int32_t* cuts, const int32_t* runStarts, int runCount, int share);

// Merges the pieces of share s into sorted (from the share's start on): the records in key order, read through the
// pointers by record index, with the brief of each sorted record for the grouping.
void MergeCanvasKeyShare(const CanvasPackedKey* keys, const int32_t* cuts, const int32_t* runStarts, int runCount, int share,
                         const CanvasRenderRecord* const* records, const CanvasRenderRecord** sorted, CanvasSortedBrief* briefs);

// The same merge with the briefs' batch fields compared through the records' batch identities (by record index)
// instead of the records: the same sorted pointers and briefs, reading one line of each record (its counts) and a
// packed identity rather than three lines of a record that on eight workers another thread built.
void MergeCanvasKeyShareFromIdentities(const CanvasPackedKey* keys, const int32_t* cuts, const int32_t* runStarts, int runCount,
                                       int share, const CanvasRenderRecord* const* records, const CanvasBatchIdentity* identities,
                                       const CanvasRenderRecord** sorted, CanvasSortedBrief* briefs);
// The briefs of sorted records [0, count); the first one is compared with nothing.
void DescribeSortedCanvasRecords(const CanvasRenderRecord* const* sorted, int count, CanvasSortedBrief* briefs);
}  // namespace UI
