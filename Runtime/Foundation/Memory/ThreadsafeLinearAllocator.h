// ThreadsafeLinearAllocator: the job temp allocator shared by all threads. Allocation is one
// atomic add on the current block; blocks are reused once their live count drops to zero.
// Requests that do not fit (or when every block is busy) overflow to label 3. Every block must
// be freed within four frame maintenances.
#pragma once
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include <atomic>

class ThreadsafeLinearAllocator : public BaseAllocator
{
public:
    enum { kHeaderSize = 16, kFrameSlots = 4 };

    ThreadsafeLinearAllocator(int blockSize, int maxBlockCount, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Alloc(size_t size, size_t alignment) override;
    void* Realloc(void* block, size_t size, size_t alignment) override;
    // A pointer without the live marker is reported and left alone.
    void Free(void* block) override;
    // Frees its own live blocks; anything else is left for other owners.
    bool FreeIfOwned(void* block) override;
    bool Owns(const void* pointer) const override;
    size_t BlockSize(const void* block) const override;
    size_t BytesRequested() const override;
    size_t BytesReserved() const override;
    void FrameMaintenance(bool cleanup) override;

    int BlockCount() const { return m_NumBlocks.load(); }
    int CurrentBlockIndex() const { return m_CurrentBlock.load(); }
    int LiveOverflowCount() const { return m_OverflowLive.load(); }
    // True when the block came from label 3 rather than one of the blocks.
    static bool IsOverflowAllocation(const void* block);

private:
    struct Block
    {
        char* memory;
        // Used bytes in the low 32 bits, live allocations in the high 32 bits: one atomic word,
        // so a block is reset to empty only at an instant when nothing in it is live.
        std::atomic<uint64_t> usedAndLive;
    };

    bool InBlocks(const void* pointer) const;
    bool IsLiveOverflowBlock(const void* pointer) const;
    bool MakeNextBlockCurrent(int oldIndex);
    bool TryReset(int index);
    void* AllocOverflow(size_t range, size_t alignment, size_t size);
    void* Finish(char* rangeStart, size_t size, size_t alignment, int blockIndex, bool overflow);

    // Read on every allocation: kept apart from the counters every allocation and free writes.
    alignas(64) Block* m_Blocks;
    std::atomic<int32_t> m_CurrentBlock{-1};
    std::atomic<int32_t> m_NumBlocks{0};
    std::atomic<int32_t> m_OverflowLive{0};
    int32_t m_BlockSize;
    int32_t m_MaxBlockCount;
    mutable RecursiveMutex m_Mutex;
    std::atomic<int32_t> m_FrameSlot{0};
    alignas(64) std::atomic<int32_t> m_FrameCounters[kFrameSlots] = {};
};
