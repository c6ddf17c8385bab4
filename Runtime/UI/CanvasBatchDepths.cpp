/*
 * Gives each canvas record its depth: the highest depth among the older records it overlaps, or
 * one more where it cannot batch with a record there. ComputeCanvasDepths does this in one serial
 * walk. The split way deals the cells to shares, lets each share list the overlaps in its own
 * cells, and has ResolveCanvasDepths turn the lists into the same depths, or run the serial walk
 * if the shares gave up. Both need the records described first and taken in record order. A record
 * outside the grid goes above everything before it and starts a new base depth.
 */
#include "Runtime/UI/CanvasBatchDepths.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/UI/CanvasBatchDepthGrid.h"

namespace UI
{
namespace
{
// Beyond this many cells a record is ordered by hierarchy: a huge or degenerate rectangle must not
// make the grid walk billions of cells.
const double kMaxCellsPerRecord = 4096.0;

// The ranges are half open. With cells of 100, a record from x 150 to 300 gets floor(1.5) = 1 and
// ceil(3.0) = 3, so cells 1 and 2: ending on a cell line does not enter the next cell, just as
// touching edges do not overlap.
void DescribeCells(const CanvasRenderRecord& record, int32_t cellSize, CanvasDepthInput& input)
{
    // The x range 1 to 0 stays in place on the hierarchy returns below. It is distinct from the 0
    // to 0 written for a record without cells, though a loop over either takes no step.
    input.cellX0 = 1;
    input.cellX1 = 0;
    input.cellY0 = 0;
    input.cellY1 = 0;
    if (!record.flat || record.nestedCanvas)
        return;
    const double cell = double(cellSize);
    const double x0 = std::floor(double(record.canvasBounds.min.x) / cell);
    const double x1 = std::ceil(double(record.canvasBounds.max.x) / cell);
    const double y0 = std::floor(double(record.canvasBounds.min.y) / cell);
    const double y1 = std::ceil(double(record.canvasBounds.max.y) / cell);
    // The first two comparisons are negated so that NaN bounds return here too. 64 by 64 cells
    // (4096) still pass, and the 2e9 limit keeps the casts below within int32_t.
    if (!(x1 - x0 >= 0.0) || !(y1 - y0 >= 0.0) || (x1 - x0) * (y1 - y0) > kMaxCellsPerRecord || std::fabs(x0) > 2e9 ||
        std::fabs(y0) > 2e9 || std::fabs(x1) > 2e9 || std::fabs(y1) > 2e9)
        return;
    // A record of no width or no height covers no cell, however far it reaches the other way: its ranges are made
    // empty both ways so that no walk steps along the long one.
    if (x1 == x0 || y1 == y0)
    {
        input.cellX0 = input.cellX1 = input.cellY0 = input.cellY1 = 0;
        return;
    }
    input.cellX0 = int32_t(x0);
    input.cellX1 = int32_t(x1);
    input.cellY0 = int32_t(y0);
    input.cellY1 = int32_t(y1);
}

inline uint64_t CellKey(int32_t x, int32_t y)
{
    // Going through uint32_t keeps the sign bits of a negative y out of x's half: x 1, y -1 gives
    // 0x00000001FFFFFFFF.
    return (uint64_t(uint32_t(x)) << 32) | uint32_t(y);
}

// The hash's top 32 bits scaled to [0, shareCount) by a multiply, not a division.
inline int ShareOfCell(uint64_t cell, int shareCount)
{
    // Top bits of 0x80000000 with 4 shares give share 2. Dealing and searching must both use this
    // function, or a cell's records would be missed by the share that owns it.
    return int(((cell * 0x9E3779B97F4A7C15ull) >> 32) * uint64_t(shareCount) >> 32);
}

// Calls found(older index, entry depth) for every entry of the cell's chunks that strictly overlaps the rect packing
// A (touching edges do not overlap): the chunk bound first, then one branch-free mask over the chunk's lanes.
template <typename Found>
inline void ForEachOverlap(const CanvasDepthGrid& grid, uint64_t cell, const Vector4f& a, Found&& found)
{
    for (int32_t c = grid.Find(cell); c >= 0; c = grid.Head(c).next)
    {
        const CanvasDepthGridChunkHead& head = grid.Head(c);
        if (!(a.x < head.bound.x && a.y < head.bound.y && a.z < head.bound.z && a.w < head.bound.w))
            continue;
        const CanvasDepthGridChunk& chunk = grid.Chunk(c);
        int32_t overlaps[kCanvasDepthGridChunkEntries];
        int32_t any = 0;
        for (int n = 0; n < kCanvasDepthGridChunkEntries; ++n)
        {
            // For an x span of 10 to 20 against an entry's 20 to 30, a.z = -20 is not below
            // negMinX = -20, so the shared edge does not count.
            overlaps[n] = int32_t(a.x < chunk.maxX[n]) & int32_t(a.y < chunk.maxY[n]) & int32_t(a.z < chunk.negMinX[n]) &
                          int32_t(a.w < chunk.negMinY[n]);
            any |= overlaps[n];
        }
        if (any == 0)
            continue;
        // The callback must not add to the grid: head and chunk refer into pools that a new chunk
        // can move.
        for (int n = 0; n < head.count; ++n)
            if (overlaps[n] != 0)
                found(chunk.record[n], chunk.depth[n]);
    }
}
}  // namespace

CanvasBatchIdentity CanvasBatchIdentityOf(const CanvasRenderRecord& record)
{
    CanvasBatchIdentity identity{};
    identity.material = record.material;
    identity.textureID = record.textureID;
    identity.alphaTextureID = record.alphaTextureID;
    identity.alphaTexture = record.alphaTexture;
    identity.clip = record.clip;
    identity.nestedCanvas = record.nestedCanvas;
    identity.flat = record.flat;
    std::memcpy(identity.clipRect, &record.clipRect.x, sizeof(identity.clipRect));
    return identity;
}

// The arguments are not interchangeable: flat is asked of the newer record only. In the depth
// walks the older one comes from the grid, which holds no record that is not flat.
bool CanCanvasIdentitiesBatch(const CanvasBatchIdentity& older, const CanvasBatchIdentity& newer)
{
    if (!newer.flat || newer.nestedCanvas || older.nestedCanvas)
        return false;
    if (older.material != newer.material || older.clip != newer.clip || older.textureID != newer.textureID ||
        older.alphaTexture != newer.alphaTexture || older.alphaTextureID != newer.alphaTextureID)
        return false;
    // The clip flags are equal by now, so unclipped records ignore their rectangles. The tolerance
    // does not carry over a chain: A may match B and B match C while A and C differ by more.
    if (newer.clip)
        for (int i = 0; i < 4; ++i)
            if (std::fabs(older.clipRect[i] - newer.clipRect[i]) > 1e-6f)
                return false;
    return true;
}

// Works on one range of the canvas's records: the arrays are indexed from the start they are
// passed with, and firstIndex goes only into recordIndex (firstIndex 512 and i 3 give 515). The
// pointers refer into records, so that storage must stay in place while they are used.
void PrepareCanvasRecords(CanvasRenderRecord* records, int count, int32_t firstIndex, int32_t cellSize,
                          const CanvasRenderRecord** pointers, CanvasDepthInput* inputs, CanvasBatchIdentity* identities)
{
    for (int i = 0; i < count; ++i)
    {
        CanvasRenderRecord& record = records[i];
        record.recordIndex = firstIndex + i;
        pointers[i] = &record;
        DescribeCanvasRecord(record, cellSize, inputs[i], identities[i]);
    }
}

void DescribeCanvasRecord(const CanvasRenderRecord& record, int32_t cellSize, CanvasDepthInput& input, CanvasBatchIdentity& identity)
{
    std::memcpy(input.rectA, &record.rectA.x, sizeof(input.rectA));
    std::memcpy(input.rectB, &record.rectB.x, sizeof(input.rectB));
    DescribeCells(record, cellSize, input);
    identity = CanvasBatchIdentityOf(record);
}

// The grid keeps depths relative to base, the lowest depth open to records after the last
// hierarchy-ordered one. Everything before that record lies below base, so the grid can forget it
// without changing a result.
void ComputeCanvasDepths(const CanvasDepthInput* inputs, const CanvasBatchIdentity* identities, int count, int32_t* depths)
{
    CanvasDepthGrid grid;
    int32_t maxDepth = 0;
    int32_t base = 0;
    bool gridDirty = false;
    for (int i = 0; i < count; ++i)
    {
        const CanvasDepthInput& input = inputs[i];
        if (!input.InGrid())
        {
            // After depths 0 and 1 an ordered record gets 2 and base becomes 3, so no later record
            // can share its depth.
            depths[i] = maxDepth = maxDepth + 1;
            base = maxDepth + 1;
            gridDirty = true;
            continue;
        }
        // Clearing waits for the next record in the grid, so a row of ordered records costs one
        // clear.
        if (gridDirty)
        {
            grid.Clear();
            gridDirty = false;
        }
        const Vector4f a(input.rectA);
        int32_t highest = 0;
        for (int32_t x = input.cellX0; x < input.cellX1; ++x)
            for (int32_t y = input.cellY0; y < input.cellY1; ++y)
            {
                int32_t h = -1;
                bool blocked = false;
                ForEachOverlap(grid, CellKey(x, y), a, [&](int32_t older, int32_t entryDepth) {
                    // An entry below h gives at most h even if it blocks, so the identity
                    // comparison is spared. Overlapping depth 2 blocked and depth 3 batching gives
                    // 3; one blocking entry at depth 3 makes it 4.
                    if (entryDepth < h || (entryDepth == h && blocked))
                        return;
                    const bool batches = CanCanvasIdentitiesBatch(identities[older], identities[i]);
                    if (entryDepth > h)
                    {
                        h = entryDepth;
                        blocked = !batches;
                    }
                    else if (!batches)
                        blocked = true;
                });
                if (h >= 0)
                    highest = std::max(highest, h + (blocked ? 1 : 0));
            }
        // A second pass, because the entry stores the final relative depth, known only once all
        // the record's cells have been searched.
        for (int32_t x = input.cellX0; x < input.cellX1; ++x)
            for (int32_t y = input.cellY0; y < input.cellY1; ++y)
                grid.Add(CellKey(x, y), Vector4f(input.rectB), i, highest);
        depths[i] = base + highest;
        maxDepth = std::max(maxDepth, depths[i]);
    }
}
// Gives a record of exactly one cell that cell's share. All others get kCanvasSeveralShares,
// including those outside the grid, since each share has to see them to empty its own grid.
void DealCanvasRecordCells(const CanvasDepthInput* inputs, int count, int shareCount, uint8_t* shareOf)
{
    for (int i = 0; i < count; ++i)
    {
        const CanvasDepthInput& input = inputs[i];
        const bool one = input.cellX1 - input.cellX0 == 1 && input.cellY1 - input.cellY0 == 1;
        shareOf[i] = one ? uint8_t(ShareOfCell(CellKey(input.cellX0, input.cellY0), shareCount)) : uint8_t(kCanvasSeveralShares);
    }
}

namespace
{
// One share's search for overlaps, record by record in record order, with a grid of its own cells.
class CanvasOverlapFinder
{
public:
    CanvasOverlapFinder(const CanvasDepthInput* inputs, const CanvasBatchIdentity* identities, int share, int shareCount, size_t limit,
                        dynamic_array<CanvasDepthOverlap>& overlaps, uint8_t* overlapped, std::atomic<bool>& gaveUp)
        : m_Inputs(inputs), m_Identities(identities), m_Share(share), m_ShareCount(shareCount), m_Limit(limit), m_Overlaps(overlaps),
          m_Overlapped(overlapped), m_GaveUp(gaveUp)
    {
    }

    // Record i (of this share's cells, or of several); false once the shares give up.
    bool Visit(int i)
    {
        const CanvasDepthInput& input = m_Inputs[i];
        if (!input.InGrid())
        {
            m_GridDirty = true;
            return true;
        }
        if (m_GridDirty)
        {
            m_Grid.Clear();
            m_GridDirty = false;
        }
        const Vector4f a(input.rectA);
        const size_t before = m_Overlaps.size();
        for (int32_t x = input.cellX0; x < input.cellX1; ++x)
            for (int32_t y = input.cellY0; y < input.cellY1; ++y)
            {
                const uint64_t cell = CellKey(x, y);
                // A record of several cells is visited by each share, which searches and fills
                // only the cells it owns.
                if (ShareOfCell(cell, m_ShareCount) != m_Share)
                    continue;
                ForEachOverlap(m_Grid, cell, a, [&](int32_t older, int32_t) {
                    const int32_t blocks = CanCanvasIdentitiesBatch(m_Identities[older], m_Identities[i]) ? 0 : 1;
                    // The same pair can be listed more than once when both records meet in several
                    // cells. That is harmless, as the resolve takes a maximum.
                    m_Overlaps.push_back(CanvasDepthOverlap{i, older, blocks});
                });
                // Added after the search so that the record does not find itself. The depth is
                // left at 0 because depths are not known yet and the search ignores them.
                m_Grid.Add(cell, Vector4f(input.rectB), i, 0);
            }
        if (m_Overlaps.size() != before)
        {
            // Shares may mark the same record at once, hence the atomic store; they all write 1,
            // so their order does not matter.
            std::atomic_ref<uint8_t>(m_Overlapped[i]).store(1, std::memory_order_relaxed);
            // The limit is per share and checked after a whole record, so a list can end somewhat
            // above it. Another share's giving up is noticed only at a record that has overlaps.
            if (m_Overlaps.size() > m_Limit || m_GaveUp.load(std::memory_order_relaxed))
            {
                m_GaveUp.store(true, std::memory_order_relaxed);
                return false;
            }
        }
        return true;
    }

private:
    const CanvasDepthInput* m_Inputs;
    const CanvasBatchIdentity* m_Identities;
    int m_Share;
    int m_ShareCount;
    size_t m_Limit;
    dynamic_array<CanvasDepthOverlap>& m_Overlaps;
    uint8_t* m_Overlapped;
    std::atomic<bool>& m_GaveUp;
    CanvasDepthGrid m_Grid;
    bool m_GridDirty = false;
};
}  // namespace

// Visits in ascending record order, which both the meaning of older and newer and the order of the
// overlap list depend on.
void FindCanvasDepthOverlaps(const CanvasDepthInput* inputs, const CanvasBatchIdentity* identities, const uint8_t* shareOf,
                             int count, int share, int shareCount, size_t limit, dynamic_array<CanvasDepthOverlap>& overlaps, uint8_t* overlapped,
                             std::atomic<bool>& gaveUp)
{
    CanvasOverlapFinder finder(inputs, identities, share, shareCount, limit, overlaps, overlapped, gaveUp);
    const uint8_t mine = uint8_t(share);
    for (int i = 0; i < count; ++i)
    {
        // Most records lie in one cell: a share passes over those of other shares' cells on one byte each.
        while (i < count && shareOf[i] != mine && shareOf[i] != kCanvasSeveralShares)
            ++i;
        if (i == count || !finder.Visit(i))
            return;
    }
}

// Does in two passes what the byte scan does per share: count, then place. Bytes 0, 1, several, 0
// with 2 shares give starts 0, 3, 5 and the list 0, 2, 3, 1, 2. starts needs shareCount + 1
// entries, and the indices count from the canvas's first record, not from begin.
void ListCanvasRecordsByShare(const uint8_t* shareOf, int32_t begin, int32_t end, int shareCount, dynamic_array<int32_t>& list,
                              int32_t* starts)
{
    int32_t counts[kCanvasMaxDepthShares] = {};
    int32_t several = 0;
    for (int32_t i = begin; i < end; ++i)
    {
        if (shareOf[i] == kCanvasSeveralShares)
            ++several;
        else
            ++counts[shareOf[i]];
    }
    int32_t place[kCanvasMaxDepthShares];
    starts[0] = 0;
    for (int t = 0; t < shareCount; ++t)
    {
        // A separate write position per share, so that starts still marks the list borders after
        // the fill.
        place[t] = starts[t];
        starts[t + 1] = starts[t] + counts[t] + several;
    }
    list.resize_uninitialized(size_t(starts[shareCount]));
    int32_t* const out = list.data();
    for (int32_t i = begin; i < end; ++i)
    {
        const uint8_t s = shareOf[i];
        if (s != kCanvasSeveralShares)
            out[place[s]++] = i;
        else
            for (int t = 0; t < shareCount; ++t)
                out[place[t]++] = i;
    }
}

// Takes this share's lists from several ranges in place of the bytes. The runs must follow each
// other in record order, as one finder and its grid carry on from run to run.
void FindCanvasDepthOverlapsInRuns(const CanvasDepthInput* inputs, const CanvasBatchIdentity* identities, const int32_t* const* runs,
                                   const int32_t* runCounts, int runCount, int share, int shareCount, size_t limit,
                                   dynamic_array<CanvasDepthOverlap>& overlaps, uint8_t* overlapped, std::atomic<bool>& gaveUp)
{
    CanvasOverlapFinder finder(inputs, identities, share, shareCount, limit, overlaps, overlapped, gaveUp);
    for (int r = 0; r < runCount; ++r)
        for (int32_t k = 0; k < runCounts[r]; ++k)
            if (!finder.Visit(runs[r][k]))
                return;
}

void ResolveCanvasDepths(const CanvasDepthInput* inputs, const CanvasBatchIdentity* identities, int count,
                         const dynamic_array<CanvasDepthOverlap>* overlaps, int shareCount, const uint8_t* overlapped, bool gaveUp,
                         int32_t* depths)
{
    if (gaveUp)
    {
        // Lists of shares that gave up are incomplete, so none of them is used.
        ComputeCanvasDepths(inputs, identities, count, depths);
        return;
    }
    // One read position per share. Each list is sorted by newer record, so a single pass over the
    // records consumes them all.
    size_t next[kCanvasMaxDepthShares] = {};
    int32_t maxDepth = 0;
    int32_t base = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!inputs[i].InGrid())
        {
            depths[i] = maxDepth = maxDepth + 1;
            base = maxDepth + 1;
            continue;
        }
        int32_t highest = 0;
        // A record with entries must have its byte set: if its entries were skipped here, the read
        // position would stay on them and hide all later ones of that share.
        if (overlapped[i])
            for (int s = 0; s < shareCount; ++s)
            {
                const dynamic_array<CanvasDepthOverlap>& found = overlaps[s];
                size_t& k = next[s];
                // The older record's depth is already final, and it is at least base because the
                // shares emptied their grids at each ordered record. With base 3, an older depth
                // of 4 and blocks 1 this gives 2, so depth 5.
                for (; k < found.size() && found[k].newer == i; ++k)
                    highest = std::max(highest, depths[found[k].older] - base + found[k].blocks);
            }
        depths[i] = base + highest;
        maxDepth = std::max(maxDepth, depths[i]);
    }
}
}  // namespace UI
