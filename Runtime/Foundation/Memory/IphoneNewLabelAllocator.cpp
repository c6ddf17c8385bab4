#include "Runtime/Foundation/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Foundation/Memory/SmallBlockHeap.h"
#include "Runtime/Foundation/Memory/SystemHeapBlockRecord.h"
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
// malloc already aligns to max_align_t (16 on the 64-bit targets); only larger alignments need
// the slower posix_memalign.
const size_t kMallocAlignment = alignof(std::max_align_t);

// Small blocks come from the per-thread small-block heap, whose ownership answer costs no lock;
// the rest from the system heap, recorded so that ownership stays exact.
void* SystemAlloc(size_t size, size_t alignment)
{
    if (alignment <= 16 && size <= SmallBlockHeap::kMaxBlockSize)
        if (void* block = SmallBlockHeap::Alloc(size))
            return block;
    void* p = nullptr;
    if (alignment > kMallocAlignment)
    {
        if (posix_memalign(&p, alignment, size) != 0)
            return nullptr;
    }
    else
    {
        p = malloc(size);
    }
    if (p != nullptr && !SystemHeapBlockRecord::Insert(p))
    {
        free(p);
        return nullptr;
    }
    return p;
}
}  // namespace

void* IphoneNewLabelAllocator::Alloc(size_t size, size_t alignment)
{
    return SystemAlloc(size, alignment);
}

bool IphoneNewLabelAllocator::FreeRecordedBlock(void* block)
{
    if (SmallBlockHeap::InRange(block))
        return SmallBlockHeap::FreeIfOwned(block);
    if (!SystemHeapBlockRecord::Remove(block))
        return false;
    free(block);
    return true;
}

void* IphoneNewLabelAllocator::Realloc(void* block, size_t size, size_t alignment)
{
    if (block != nullptr && !Owns(block))
        return nullptr;
    if (size == 0)
    {
        FreeRecordedBlock(block);
        return nullptr;
    }
    if (block != nullptr && SmallBlockHeap::InRange(block))
    {
        const size_t old = SmallBlockHeap::BlockSize(block);
        if (size <= old && alignment <= 16)
            return block;
        void* moved = SystemAlloc(size, alignment);
        if (moved == nullptr)
            return nullptr;
        memcpy(moved, block, old < size ? old : size);
        SmallBlockHeap::FreeIfOwned(block);
        return moved;
    }
    if (alignment > kMallocAlignment || block == nullptr)
    {
        void* moved = SystemAlloc(size, alignment);
        if (moved == nullptr)
            return nullptr;
        if (block != nullptr)
        {
            const size_t old = malloc_usable_size(block);
            memcpy(moved, block, old < size ? old : size);
            FreeRecordedBlock(block);
        }
        return moved;
    }
    // Out of the record before realloc: once the old address is released, another thread may
    // be handed it and record it again.
    SystemHeapBlockRecord::Remove(block);
    void* moved = realloc(block, size);
    if (moved == nullptr)
    {
        SystemHeapBlockRecord::Insert(block);
        return nullptr;
    }
    // Should the record fail to grow, the data is kept: the block comes back unrecorded and a
    // later free of it is refused rather than guessed at.
    SystemHeapBlockRecord::Insert(moved);
    return moved;
}

void IphoneNewLabelAllocator::Free(void* block)
{
    FreeRecordedBlock(block);
}

bool IphoneNewLabelAllocator::FreeIfOwned(void* block)
{
    if (block == nullptr)
        return true;
    return FreeRecordedBlock(block);
}

bool IphoneNewLabelAllocator::Owns(const void* pointer) const
{
    if (SmallBlockHeap::InRange(pointer))
        return SmallBlockHeap::Owns(pointer);
    return pointer != nullptr && SystemHeapBlockRecord::Contains(pointer);
}

size_t IphoneNewLabelAllocator::BlockSize(const void* block) const
{
    if (SmallBlockHeap::InRange(block))
        return SmallBlockHeap::BlockSize(block);
    return Owns(block) ? malloc_usable_size(const_cast<void*>(block)) : 0;
}
