// MetalScratchBuffer: byte ranges (regions) of pooled layer buffers (chunks) for data the CPU writes and the GPU
// reads within a frame. Allocation bumps a cursor in the current chunk; the first allocation of every frame, and
// one that does not fit, switches chunks; a chunk is reused only once the GPU has completed the frame it was last
// current in (when all are busy at the maximum count, the oldest gets a new buffer instead of waiting). The pool is
// trimmed every 60 frames from the measured switches per frame, never below its floor.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

class MTKBuffer;
class MTKDevice;

struct ScratchAllocation
{
    MTKBuffer* buffer = nullptr;  // retained
    uint8_t* base = nullptr;      // the buffer's contents
    uint32_t offset = 0;
    uint32_t size = 0;
    int32_t frame = 0;  // the frame it was handed out in; users overwrite it with their last use
};

// Releases the allocation's buffer and clears it.
void ReleaseScratchAllocation(ScratchAllocation& allocation);

class MetalScratchBuffer
{
public:
    MetalScratchBuffer(MTKDevice* device, int32_t kind, uint32_t regionSize, int32_t maxChunks, int32_t floor);
    virtual ~MetalScratchBuffer();

    // The CPU address of a new region of size bytes at an offset that is a multiple of alignment (0: any), or
    // null when even a fresh chunk cannot hold it; fills allocation when given.
    void* Allocate(size_t size, ScratchAllocation* allocation, uint32_t alignment);
    // The per-frame bookkeeping (statistics and trimming), at most once per frame.
    void FrameTick();

    // For tests and statistics.
    size_t ChunkCount() const;
    size_t FreeChunkCount() const { return m_Free.size(); }
    int32_t TargetChunkCount() const { return m_TargetChunks; }
    const MTKBuffer* CurrentBuffer() const;

private:
    struct Chunk
    {
        MTKBuffer* buffer = nullptr;
        int32_t frame = 0;
        uint32_t cursor = 0;
        uint32_t size = 0;
        uint8_t* contents = nullptr;
    };
    void SwitchChunk(size_t leastSize);
    void GiveNewBuffer(Chunk& chunk, size_t leastSize);
    void Trim();

    MTKDevice* m_Device;
    int32_t m_Kind;
    int32_t m_LabelCounter = -1;
    int32_t m_LastFrameSeen = -1;
    uint32_t m_RegionSize;
    int32_t m_MaxChunks;
    int32_t m_Floor;
    int32_t m_TargetChunks = 0;
    int32_t m_WindowFrames = 0;
    int32_t m_WindowSwitches = 0;
    int32_t m_FrameSwitches = 0;
    int32_t m_Average = 0;
    uint64_t m_WindowStart;
    int32_t m_FreeCountMinimum;
    int32_t m_TrimCounter = 0;
    Chunk* m_Current = nullptr;
    std::deque<Chunk*> m_Free;
    mutable std::recursive_mutex m_Mutex;
};
