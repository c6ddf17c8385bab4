/*
 * Serves requests up to SmallBlockHeap::kMaxBlockSize from the small-block heap, and larger ones
 * or those it refuses from malloc; Realloc and Free tell the two kinds apart by address.
 */
#include "Runtime/Foundation/Memory/LowLevelAllocator.h"
#include "Runtime/Foundation/Memory/SmallBlockHeap.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <cstdlib>
#include <cstring>

// Small blocks come from the per-thread small-block heap (no lock, and neighbouring addresses
// per thread); the rest from the system heap.
void* LowLevelAllocator::Malloc(size_t size)
{
    if (size <= SmallBlockHeap::kMaxBlockSize)
        if (void* block = SmallBlockHeap::Alloc(size))
            return block;
    return malloc(size);
}

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    size_t total;
    if (__builtin_mul_overflow(count, size, &total))
    {
        ReportLogMessage("Overflow in memory allocator.", 0, "", 818, 0x11);
        return nullptr;
    }
    // calloc does the zeroing, so small totals come from the system heap too.
    return calloc(1, total);
}

void* LowLevelAllocator::Realloc(void* block, size_t size)
{
    if (block == nullptr || !SmallBlockHeap::InRange(block))
        return realloc(block, size);
    const size_t old = SmallBlockHeap::BlockSize(block);
    // A block of 64 bytes asked for 48 stays where it is. Size 0 goes on instead: nothing is
    // copied, and the old block is freed once Malloc(0) has returned a block.
    if (size <= old && size > 0)
        return block;
    void* moved = Malloc(size);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, block, old < size ? old : size);
    SmallBlockHeap::FreeIfOwned(block);
    return moved;
}

void LowLevelAllocator::Free(void* block)
{
    if (block == nullptr)
        return;
    if (SmallBlockHeap::InRange(block))
        SmallBlockHeap::FreeIfOwned(block);
    else
        free(block);
}
