// The depth grid of a canvas batch build: the records already placed in each cell of the canvas,
// without a container per cell. Cells live in an open-addressed table over one pool of chunks, so
// emptying the grid (after every record that is ordered by hierarchy) is a new stamp and an empty
// pool, whatever its size.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

namespace UI
{
enum { kCanvasDepthGridChunkEntries = 16 };

// A cell's records in chunks linked newest first. A chunk keeps each record's rect packing B lane by
// lane, so the strict-overlap test runs over a whole chunk without branches; the depth logic and the
// batch test read a record only where it overlaps. Unused lanes hold -infinity, which nothing
// overlaps. The lanes' maxima bound the chunk: a record that does not overlap that box overlaps none
// of its entries, and as a chunk holds records that came one after the other (in a canvas mostly
// neighbours), most chunks are passed over on that one test. The bounds and links live apart from the lanes, in
// one small array: walking a cell's chain reads 24 bytes a chunk, and the lanes only of chunks that may overlap.
struct CanvasDepthGridChunkHead
{
    Vector4f bound;
    int32_t next;
    int32_t count;
};

struct CanvasDepthGridChunk
{
    float maxX[kCanvasDepthGridChunkEntries];
    float maxY[kCanvasDepthGridChunkEntries];
    float negMinX[kCanvasDepthGridChunkEntries];
    float negMinY[kCanvasDepthGridChunkEntries];
    int32_t record[kCanvasDepthGridChunkEntries];
    int32_t depth[kCanvasDepthGridChunkEntries];   // relative to the grid's base depth
};

class CanvasDepthGrid
{
public:
    CanvasDepthGrid();

    void Clear();
    // The cell's newest chunk, -1 for a cell with no record.
    int32_t Find(uint64_t cell) const
    {
        for (size_t i = Hash(cell);; i = (i + 1) & m_Mask)
        {
            const Slot& slot = m_Slots[i];
            if (slot.stamp != m_Stamp)
                return -1;
            if (slot.cell == cell)
                return slot.head;
        }
    }
    const CanvasDepthGridChunkHead& Head(int32_t index) const { return m_Heads[size_t(index)]; }
    const CanvasDepthGridChunk& Chunk(int32_t index) const { return m_Chunks[size_t(index)]; }
    void Add(uint64_t cell, const Vector4f& rectB, int32_t record, int32_t depth);

private:
    struct Slot
    {
        uint64_t cell;
        uint32_t stamp;   // the slot is in use when it equals the grid's stamp
        int32_t head;     // newest chunk
    };

    size_t Hash(uint64_t cell) const { return size_t((cell * 0x9E3779B97F4A7C15ull) >> 32) & m_Mask; }
    void Rehash(size_t capacity);

    dynamic_array<Slot> m_Slots{kMemTempJobAlloc};
    dynamic_array<CanvasDepthGridChunkHead> m_Heads{kMemTempJobAlloc};
    dynamic_array<CanvasDepthGridChunk> m_Chunks{kMemTempJobAlloc};
    size_t m_Mask = 0;
    size_t m_Used = 0;
    uint32_t m_Stamp = 1;
};
}  // namespace UI
