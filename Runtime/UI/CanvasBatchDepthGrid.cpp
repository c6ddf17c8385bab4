/*
 * Fills, empties and grows the hashed table of cells that leads to each cell's chain of chunks. A
 * slot refers to its chunks by index into the pools, so growing the table leaves the pools alone,
 * and a changed stamp empties it without a walk over the slots. At least half the slots stay free,
 * which is what ends a probe in Find and Add.
 */
#include "Runtime/UI/CanvasBatchDepthGrid.h"
#include <algorithm>
#include <limits>

namespace UI
{
namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
}

CanvasDepthGrid::CanvasDepthGrid()
{
    Rehash(1024);
}

void CanvasDepthGrid::Clear()
{
    m_Used = 0;
    m_Heads.resize_uninitialized(0);
    m_Chunks.resize_uninitialized(0);
    // A stamp that wrapped around would match slots left from long ago.
    if (++m_Stamp == 0)
    {
        for (Slot& slot : m_Slots)
            slot.stamp = 0;
        m_Stamp = 1;
    }
}

void CanvasDepthGrid::Add(uint64_t cell, const Vector4f& rectB, int32_t record, int32_t depth)
{
    // Growth comes before the probe because it replaces the slots. With 1024 slots, 512 cells fit
    // (512 * 2 is not above 1024); the next Add doubles the table, even for a cell already in it.
    if ((m_Used + 1) * 2 > m_Slots.size())
        Rehash(m_Slots.size() * 2);
    size_t i = Hash(cell);
    while (m_Slots[i].stamp == m_Stamp && m_Slots[i].cell != cell)
        i = (i + 1) & m_Mask;
    Slot& slot = m_Slots[i];
    if (slot.stamp != m_Stamp)
    {
        slot.cell = cell;
        slot.stamp = m_Stamp;
        slot.head = -1;
        m_Used++;
    }
    if (slot.head < 0 || m_Heads[size_t(slot.head)].count == kCanvasDepthGridChunkEntries)
    {
        CanvasDepthGridChunk& chunk = m_Chunks.push_back_uninitialized();
        // The overlap mask reads all 16 lanes, also those past count, so none may be left
        // uninitialized.
        for (int n = 0; n < kCanvasDepthGridChunkEntries; ++n)
        {
            chunk.maxX[n] = -kInfinity;
            chunk.maxY[n] = -kInfinity;
            chunk.negMinX[n] = -kInfinity;
            chunk.negMinY[n] = -kInfinity;
        }
        CanvasDepthGridChunkHead& head = m_Heads.push_back_uninitialized();
        head.bound = Vector4f(-kInfinity, -kInfinity, -kInfinity, -kInfinity);
        head.next = slot.head;
        head.count = 0;
        slot.head = int32_t(m_Heads.size() - 1);
    }
    // Both references are taken only now, since pushing a chunk can move the pools.
    CanvasDepthGridChunkHead& head = m_Heads[size_t(slot.head)];
    CanvasDepthGridChunk& chunk = m_Chunks[size_t(slot.head)];
    const int n = head.count++;
    chunk.maxX[n] = rectB.x;
    chunk.maxY[n] = rectB.y;
    chunk.negMinX[n] = rectB.z;
    chunk.negMinY[n] = rectB.w;
    chunk.record[n] = record;
    chunk.depth[n] = depth;
    head.bound = Vector4f(std::max(head.bound.x, rectB.x), std::max(head.bound.y, rectB.y), std::max(head.bound.z, rectB.z),
                          std::max(head.bound.w, rectB.w));
}

// Capacity is a power of two. Slots of older stamps are dropped; the live ones move to stamp 1.
void CanvasDepthGrid::Rehash(size_t capacity)
{
    dynamic_array<Slot> old(kMemTempJobAlloc);
    old.swap(m_Slots);
    m_Slots.resize_initialized(capacity, Slot{0, 0, -1});
    m_Mask = capacity - 1;
    const uint32_t oldStamp = m_Stamp;
    m_Stamp = 1;
    m_Used = 0;
    // Chunk indices stay valid as the pools are untouched. Live cells are distinct, so the probe
    // only looks for a free slot.
    for (const Slot& slot : old)
    {
        if (slot.stamp != oldStamp)
            continue;
        size_t i = Hash(slot.cell);
        while (m_Slots[i].stamp == m_Stamp)
            i = (i + 1) & m_Mask;
        m_Slots[i] = Slot{slot.cell, m_Stamp, slot.head};
        m_Used++;
    }
}
}  // namespace UI
