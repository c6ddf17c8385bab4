/*
 * Hands out short-lived ranges of GPU buffers and reuses a buffer once the completed-frame counter
 * has passed the frame that last wrote to it. Allocate moves a cursor through the current chunk;
 * SwitchChunk replaces that chunk when the frame changes or the room runs out, looking at the
 * front of m_Free, where the oldest chunk waits. FrameTick turns the number of switches into
 * m_TargetChunks, which steers both reuse and Trim. SwitchChunk, GiveNewBuffer and Trim take no
 * lock themselves and rely on the one their caller holds.
 */
#include "Runtime/GfxDevice/Metal/MetalScratchBuffer.h"
#include <algorithm>
#include <bit>
#include <cstdio>
#include "Platform/MetalKit/MTKBuffer.h"
#include "Platform/MetalKit/MTKDevice.h"
#include "Runtime/Foundation/Threads/MonotonicClock.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

namespace
{
const uint64_t kStatisticsWindowNanoseconds = 10ull * 1000 * 1000 * 1000;

int32_t CurrentFrame()
{
    return int32_t(GetMetalFrameCounters().current.load(std::memory_order_acquire));
}

int32_t CompletedFrame()
{
    return int32_t(GetMetalFrameCounters().completed.load(std::memory_order_acquire));
}

uint64_t Now()
{
    return MachTicksToNanoseconds(GetAbsoluteTimeTicks());
}
}

// Gives back the reference Allocate took, then resets the range so that no stale offset or frame
// remains.
void ReleaseScratchAllocation(ScratchAllocation& allocation)
{
    MTKReleaseAndClear(allocation.buffer);
    allocation = ScratchAllocation();
}

MetalScratchBuffer::MetalScratchBuffer(MTKDevice* device, int32_t kind, uint32_t regionSize, int32_t maxChunks, int32_t floor)
    : m_Device(device), m_Kind(kind), m_RegionSize(regionSize), m_MaxChunks(maxChunks), m_Floor(floor), m_WindowStart(Now()),
      m_FreeCountMinimum(maxChunks)
{
    m_Device->retain();
}

MetalScratchBuffer::~MetalScratchBuffer()
{
    // A command buffer holds every buffer it binds, so releasing a chunk the GPU still reads leaves it alive there.
    for (Chunk* chunk : m_Free)
    {
        MTKReleaseAndClear(chunk->buffer);
        delete chunk;
    }
    if (m_Current != nullptr)
    {
        MTKReleaseAndClear(m_Current->buffer);
        delete m_Current;
    }
    m_Device->release();
}

size_t MetalScratchBuffer::ChunkCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Free.size() + (m_Current != nullptr ? 1 : 0);
}

const MTKBuffer* MetalScratchBuffer::CurrentBuffer() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Current != nullptr ? m_Current->buffer : nullptr;
}

void* MetalScratchBuffer::Allocate(size_t size, ScratchAllocation* allocation, uint32_t alignment)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // Rounds up to any multiple, not just powers of two: cursor 100 with alignment 16 gives 112.
    // Alignments 0 and 1 leave the cursor as it is.
    auto aligned = [alignment](uint64_t cursor) { return alignment > 1 ? (cursor + alignment - 1) / alignment * alignment : cursor; };
    uint64_t at = aligned(m_Current != nullptr ? m_Current->cursor : 0);
    // A chunk serves a single frame, even with room left, because its one frame stamp decides when
    // the buffer may be reused.
    if (m_Current == nullptr || m_Current->frame != CurrentFrame() || at + size > m_Current->size)
    {
        SwitchChunk(size);
        at = aligned(m_Current->cursor);
    }
    // Null leaves the caller's allocation untouched, still describing its earlier range.
    if (at + size > m_Current->size)
        return nullptr;
    if (allocation != nullptr)
    {
        // The allocation holds its own reference, so its buffer survives the chunk being trimmed
        // or given another one.
        MTKReleaseAndClear(allocation->buffer);
        allocation->buffer = static_cast<MTKBuffer*>(m_Current->buffer->retain());
        allocation->base = m_Current->contents;
        allocation->offset = uint32_t(at);
        allocation->size = uint32_t(size);
        allocation->frame = CurrentFrame();
    }
    m_Current->cursor = uint32_t(at + size);
    return m_Current->contents + at;
}

void MetalScratchBuffer::GiveNewBuffer(Chunk& chunk, size_t leastSize)
{
    // With a region of 65536 bytes, a request for 100000 gets 131072 and any smaller than the
    // region gets 65536.
    const uint64_t length = leastSize > m_RegionSize ? std::bit_ceil(uint64_t(leastSize)) : m_RegionSize;
    MTKReleaseAndClear(chunk.buffer);
    chunk.buffer = m_Device->newBufferWithLength(size_t(length));
    char label[64];
    snprintf(label, sizeof(label), "ScratchBuffer%d_%i", m_Kind, ++m_LabelCounter);
    chunk.buffer->setLabel(label);
    chunk.size = uint32_t(length);
    chunk.contents = static_cast<uint8_t*>(chunk.buffer->contents());
}

void MetalScratchBuffer::SwitchChunk(size_t leastSize)
{
    if (m_Current != nullptr)
    {
        // Joining at the back keeps the queue oldest first, so testing the front is enough; the
        // count below includes this chunk.
        m_Free.push_back(m_Current);
        m_Current = nullptr;
    }
    const int32_t count = int32_t(m_Free.size());
    // Below the target a finished chunk is left alone so that the pool can grow. The frame test is
    // strict: with 7 completed, a chunk of frame 6 can be reused, one of frame 7 cannot.
    if ((m_TargetChunks == 0 || count >= m_TargetChunks) && !m_Free.empty() && m_Free.front()->frame < CompletedFrame())
    {
        m_Current = m_Free.front();
        m_Free.pop_front();
        if (m_Current->size < leastSize)
            GiveNewBuffer(*m_Current, leastSize);
    }
    if (m_Current == nullptr)
    {
        if (count < m_MaxChunks)
            m_Current = new Chunk();
        else
        {
            // The pool is full and the oldest chunk may still be read: it gets a new buffer rather than a wait.
            m_Current = m_Free.front();
            m_Free.pop_front();
        }
        GiveNewBuffer(*m_Current, leastSize);
    }
    m_Current->cursor = 0;
    m_Current->frame = CurrentFrame();
    ++m_FrameSwitches;
}

void MetalScratchBuffer::FrameTick()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    const int32_t frame = CurrentFrame();
    if (m_LastFrameSeen == frame)
        return;
    m_LastFrameSeen = frame;
    const uint64_t now = Now();
    // A new window clears the sums but keeps the last average and target until a frame with
    // switches replaces them.
    if (now - m_WindowStart >= kStatisticsWindowNanoseconds)
    {
        m_WindowStart = now;
        m_WindowFrames = 0;
        m_WindowSwitches = 0;
    }
    // Frames without switches are left out, so idle ones do not lower the average. The division
    // drops the fraction: 7 switches over 3 frames average 2, for a target of 6.
    if (m_FrameSwitches > 0)
    {
        ++m_WindowFrames;
        m_WindowSwitches += m_FrameSwitches;
        m_Average = m_WindowSwitches / m_WindowFrames;
        m_FrameSwitches = 0;
        m_TargetChunks = 3 * m_Average;
    }
    Trim();
}

void MetalScratchBuffer::Trim()
{
    if (++m_TrimCounter < 60)
        return;
    const int32_t completed = CompletedFrame();
    const int32_t free = int32_t(std::count_if(m_Free.begin(), m_Free.end(), [completed](const Chunk* chunk) { return chunk->frame < completed; }));
    m_FreeCountMinimum = std::min(m_FreeCountMinimum, free);
    if (m_FreeCountMinimum >= 2)
    {
        // Frees about a third per pass, so the pool shrinks gradually: 10 finished chunks give 3,
        // and 2 give 0, raised to 1.
        int32_t toFree = std::max(1, (m_FreeCountMinimum - 1) / 3);
        for (auto it = m_Free.begin(); it != m_Free.end() && toFree > 0;)
        {
            // Tested again for each chunk, as every erase shrinks the pool: with floor 4 and
            // target 6, freeing stops at 6.
            const bool surplus = int32_t(m_Free.size()) > m_Floor && (m_TargetChunks == 0 || int32_t(m_Free.size()) > m_TargetChunks);
            if (!surplus)
                break;
            if ((*it)->frame < completed)
            {
                MTKReleaseAndClear((*it)->buffer);
                delete *it;
                it = m_Free.erase(it);
                --toFree;
            }
            else
                ++it;
        }
    }
    m_FreeCountMinimum = m_MaxChunks;
    m_TrimCounter = 0;
}
