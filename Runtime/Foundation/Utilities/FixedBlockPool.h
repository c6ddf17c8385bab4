// FixedBlockPool: a pool of equal-size blocks carved from large chunks. Blocks go back to a free
// list, never to their chunk; chunks are freed only when the pool is freed as a whole. Not locked:
// a pool is used under its owner's lock or from one thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class FixedBlockPool
{
public:
    enum { kChunkGranularity = 4096, kMinBlockSize = 8 };

    // The flag and the name are accepted for the callers' sake and not kept. Block size is at least
    // 8; chunk size is rounded up to a multiple of 4096 that holds at least one block.
    FixedBlockPool(MemoryLabel label, bool flag, const char* name, int32_t blockSize, int32_t chunkSize, int32_t alignment);
    ~FixedBlockPool() { FreeAll(); }

    FixedBlockPool(const FixedBlockPool&) = delete;
    FixedBlockPool& operator=(const FixedBlockPool&) = delete;

    // A block of the pool's block size; null (with an error) when more is requested than a block
    // holds, or when no block can be had.
    void* Allocate(size_t requestedSize);
    void* Allocate() { return Allocate(static_cast<size_t>(m_BlockSize)); }
    // Pushes the block on the free list; null is ignored.
    void Free(void* block);
    // Frees every chunk: all blocks handed out become invalid.
    void FreeAll();

    void SetMayGrow(bool mayGrow) { m_MayGrow = mayGrow; }
    bool GetMayGrow() const { return m_MayGrow; }
    int32_t GetBlockSize() const { return m_BlockSize; }
    int32_t GetChunkSize() const { return m_ChunkSize; }
    int32_t GetBlocksPerChunk() const { return m_BlocksPerChunk; }
    size_t GetChunkCount() const { return m_Chunks.size(); }
    MemoryLabel GetLabel() const { return m_Label; }

private:
    void AddChunk();

    int32_t m_BlockSize;
    int32_t m_ChunkSize;
    int32_t m_BlocksPerChunk;
    dynamic_array<void*> m_Chunks;
    void* m_FreeList;
    bool m_MayGrow;
    int32_t m_Alignment;
    MemoryLabel m_Label;
};

// The process-wide pool list: created by the runtime initialize pass (order 0); its cleanup destroys
// every pool in it, in list order, and frees each under kMemPoolAlloc. So a registered pool must
// have been allocated under kMemPoolAlloc, as CreateRegisteredFixedBlockPool does.
void RegisterFixedBlockPool(FixedBlockPool* pool);
FixedBlockPool* CreateRegisteredFixedBlockPool(MemoryLabel label, const char* name, int32_t blockSize, int32_t chunkSize, int32_t alignment);
size_t GetRegisteredFixedBlockPoolCount();
