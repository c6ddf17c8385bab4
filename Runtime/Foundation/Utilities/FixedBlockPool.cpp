/*
 * Hands out equal-size blocks from large chunks and recycles them through a list threaded through
 * the free blocks themselves. Allocate pops the head and calls AddChunk when the list is empty;
 * Free pushes the block back, so the block freed last is reused first. The chunk array exists for
 * FreeAll, which releases everything at once. Registered pools are also held in a process-wide
 * list that deletes them at cleanup.
 */
#include "Runtime/Foundation/Utilities/FixedBlockPool.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/RegisteredGlobal.h"
#include "Runtime/Foundation/Utilities/StlAllocator.h"
#include <climits>
#include <cstring>
#include <vector>

namespace
{
    // Free blocks keep their successor in their first 8 bytes; blocks of odd sizes may leave those
    // bytes unaligned, hence the byte copies.
    void* NextFreeBlock(void* block)
    {
        void* next;
        memcpy(&next, block, sizeof(next));
        return next;
    }
    void SetNextFreeBlock(void* block, void* next) { memcpy(block, &next, sizeof(next)); }

    // Takes 64 bits so that adding 4095 cannot overflow for 32-bit sizes. 10000 becomes 12288;
    // anything that would round past INT32_MAX is held at 2147479552, the largest multiple of 4096
    // that fits.
    int32_t RoundUpToChunkGranularity(int64_t size)
    {
        const int64_t granularity = FixedBlockPool::kChunkGranularity;
        int64_t rounded = (size + granularity - 1) / granularity * granularity;
        if (rounded > INT32_MAX)
            rounded = INT32_MAX / granularity * granularity;
        return static_cast<int32_t>(rounded);
    }
}

FixedBlockPool::FixedBlockPool(MemoryLabel label, bool, const char*, int32_t blockSize, int32_t chunkSize, int32_t alignment)
    : m_Chunks(label)
    , m_FreeList(nullptr)
    , m_MayGrow(true)
    , m_Alignment(alignment)
    , m_Label(label)
{
    m_BlockSize = blockSize > kMinBlockSize ? blockSize : static_cast<int32_t>(kMinBlockSize);
    // A chunk smaller than one block would be allocated again on every request without ever
    // yielding a block.
    int64_t wanted = chunkSize > m_BlockSize ? chunkSize : m_BlockSize;
    m_ChunkSize = RoundUpToChunkGranularity(wanted);
    // Reached only when the block size exceeds that cap. Shrinking the block keeps the count below
    // at one or more, and Allocate refuses requests above the reduced size.
    if (m_ChunkSize < m_BlockSize)
    {
        VELMO_LOG_ERROR_FORMAT("FixedBlockPool: block size %d does not fit in a chunk", m_BlockSize);
        m_BlockSize = m_ChunkSize;
    }
    // Blocks of 24 bytes with a requested chunk of 1000 give a 4096-byte chunk holding 170 blocks;
    // the 16 bytes left over are not used.
    m_BlocksPerChunk = m_ChunkSize / m_BlockSize;
    if (alignment <= 0 || (alignment & (alignment - 1)) != 0)
    {
        VELMO_LOG_ERROR_FORMAT("FixedBlockPool: chunk alignment %d is not a power of two; using 16", alignment);
        // The alignment applies to the start of a chunk. Later blocks lie at multiples of the
        // block size, so with 24-byte blocks the second one is aligned to 8 only.
        m_Alignment = 16;
    }
}

void FixedBlockPool::AddChunk()
{
    if (!m_MayGrow)
        return;
    char* chunk = static_cast<char*>(AllocateWithLabel(static_cast<size_t>(m_ChunkSize), static_cast<size_t>(m_Alignment),
                                                       m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    if (chunk == nullptr)
        return;
    m_Chunks.push_back(chunk);

    // Links the blocks in address order and hangs the old free list behind the last one. With a
    // single block per chunk, last equals chunk and the loop does not run.
    char* last = chunk + static_cast<size_t>(m_BlocksPerChunk - 1) * static_cast<size_t>(m_BlockSize);
    for (char* block = chunk; block != last; block += m_BlockSize)
        SetNextFreeBlock(block, block + m_BlockSize);
    SetNextFreeBlock(last, m_FreeList);
    m_FreeList = chunk;
}

void* FixedBlockPool::Allocate(size_t requestedSize)
{
    if (requestedSize > static_cast<size_t>(m_BlockSize))
    {
        // Clamped because the message prints the size as an int.
        int requested = requestedSize > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(requestedSize);
        VELMO_LOG_ERROR_FORMAT("requested larger amount than block size! requested: %d, blocksize: %d", requested, m_BlockSize);
        return nullptr;
    }
    if (m_FreeList == nullptr)
    {
        AddChunk();
        // Still empty when the allocation failed or when SetMayGrow(false) forbids growth; both
        // end in the same message.
        if (m_FreeList == nullptr)
        {
            VELMO_LOG_ERROR("out of memory!");
            return nullptr;
        }
    }
    void* block = m_FreeList;
    // The link is read before the caller gets the block and may overwrite it. The contents are not
    // cleared.
    m_FreeList = NextFreeBlock(block);
    return block;
}

// The block must come from this pool and be freed once. A second Free would link it twice, and two
// callers could then receive the same memory.
void FixedBlockPool::Free(void* block)
{
    if (block == nullptr)
        return;
    SetNextFreeBlock(block, m_FreeList);
    m_FreeList = block;
}

// The pool stays usable: with growth allowed, the next Allocate fetches a new chunk.
void FixedBlockPool::FreeAll()
{
    for (void* chunk : m_Chunks)
        FreeWithLabel(chunk, m_Label);
    m_Chunks.free_storage();
    m_FreeList = nullptr;
}

namespace
{
    struct FixedBlockPoolList
    {
        std::vector<FixedBlockPool*, stl_allocator<FixedBlockPool*, kMemPoolAlloc, 16>> pools;

        ~FixedBlockPoolList()
        {
            for (FixedBlockPool* pool : pools)
                VELMO_DELETE(pool, kMemPoolAlloc);
        }
    };

    RegisteredGlobal<FixedBlockPoolList> gFixedBlockPools("FixedBlockPools", "Memory", kMemPoolAlloc, 16,
                                                          kRegisteredGlobalCreateOnInitialize, 0);
}

// The list takes ownership, so a pool is registered once and not deleted by its creator.
void RegisterFixedBlockPool(FixedBlockPool* pool)
{
    if (pool == nullptr)
        return;
    // Registration may come before the initialize pass; the pass then finds the list made.
    gFixedBlockPools.Create();
    if (!gFixedBlockPools.IsCreated())
        return;
    gFixedBlockPools->pools.push_back(pool);
}

FixedBlockPool* CreateRegisteredFixedBlockPool(MemoryLabel label, const char* name, int32_t blockSize, int32_t chunkSize, int32_t alignment)
{
    FixedBlockPool* pool = VELMO_NEW(FixedBlockPool, kMemPoolAlloc)(label, false, name, blockSize, chunkSize, alignment);
    RegisterFixedBlockPool(pool);
    return pool;
}

size_t GetRegisteredFixedBlockPoolCount()
{
    // Asking for the count does not create the list; before creation the answer is 0.
    return gFixedBlockPools.IsCreated() ? gFixedBlockPools->pools.size() : 0;
}
