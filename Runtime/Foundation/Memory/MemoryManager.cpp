// The labelled allocation entry points and the global operator new/delete replacement. They
// share one object file so that linking any labelled allocation also links the replacement.
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include "Runtime/Foundation/Memory/SmallBlockHeap.h"
#include "Runtime/Foundation/Memory/ThreadAllocationCount.h"
#include <cstdlib>

namespace
{
// Counted at the entry points, per thread, so that a stretch of one thread's work is counted exactly while other
// threads allocate (the allocators' own counts are process-wide, and the default allocator keeps none).
thread_local uint64_t t_Allocations = 0;
}  // namespace

// Counts requests, not live blocks: the entry points add one before they allocate, frees subtract
// nothing, and a reallocation counts like an allocation. The difference between two readings on
// the same thread gives the requests made in between.
uint64_t ThreadAllocationCount()
{
    return t_Allocations;
}

void* AllocateWithLabelRouted(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    ++t_Allocations;
    return GetMemorySystem()->AllocateLabeled(size, alignment, label, options, file, line);
}

// Null tells AllocateWithLabel to go on to the routed form, so a refusal here is not yet a failed
// allocation. The alignment can be fixed at 16 because the caller sends only requests with
// alignment up to 16 this way.
void* AllocateDirectlyRouted(size_t size, MemoryLabel label)
{
    ++t_Allocations;
    BaseAllocator* allocator = GetMemorySystem()->DirectRoute(label);
    return allocator != nullptr ? allocator->Alloc(size, 16) : nullptr;
}

// False means the block was not released here, and FreeWithLabel then passes it to
// FreeWithLabelRouted. Null is tested before FreeIfOwned, which may answer true for it, as
// IphoneNewLabelAllocator does; the routed form then ignores the null.
bool FreeDirectlyRouted(void* ptr, MemoryLabel label)
{
    BaseAllocator* allocator = GetMemorySystem()->DirectRoute(label);
    return allocator != nullptr && ptr != nullptr && allocator->FreeIfOwned(ptr);
}

// Serves VELMO_NEW and goes straight to AllocateLabeled, without the temp-stack and direct-route
// attempts that AllocateWithLabel makes first.
void* NewWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    ++t_Allocations;
    return GetMemorySystem()->AllocateLabeled(size, alignment, label, kAllocateOptionNone, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    ++t_Allocations;
    return GetMemorySystem()->ReallocateLabeled(ptr, size, alignment, label, options, file, line);
}

void FreeWithLabelRouted(void* ptr, MemoryLabel label)
{
    if (ptr != nullptr)
        GetMemorySystem()->FreeLabeled(ptr, label);
}

void FreeWithLabelNoThrow(void* ptr, MemoryLabel label)
{
    if (ptr != nullptr)
        GetMemorySystem()->FreeLabeled(ptr, label);
}

#if !defined(VELMO_NO_OPERATOR_NEW_REPLACEMENT)

namespace
{
// What the labelled path gives a small operator-new block, without the routing.
inline void* SmallNewBlock(size_t size, size_t alignment)
{
    // Alignment must be exactly 16: an aligned new asking for 32, or for 8, takes the labelled
    // path. A null result, from these tests or from the heap itself, sends the callers on to that
    // path as well.
    if (alignment == 16 && size <= SmallBlockHeap::kMaxBlockSize && GetMemorySystem()->NewDeleteUsesSmallBlocks())
    {
        ++t_Allocations;
        return SmallBlockHeap::Alloc(size);
    }
    return nullptr;
}

inline void DeleteBlock(void* p)
{
    if (p == nullptr)
        return;
    // The order matters: the address test comes first, and FreeIfOwned runs last because it
    // releases the block when it answers true. If any of the three fails, the block is still
    // allocated and goes to the labelled free.
    if (SmallBlockHeap::InRange(p) && GetMemorySystem()->NewDeleteUsesSmallBlocks() && SmallBlockHeap::FreeIfOwned(p))
        return;
    FreeWithLabelRouted(p, kMemNewDelete);
}

// Zero bytes become 4, since operator new must return a non-null pointer for an empty request too.
// The small-block route is tried first; the labelled call then carries kMemNewDelete, which
// IsDirectlyRoutedLabel excludes, so it ends in AllocateWithLabelRouted.
inline void* NewOrAbort(size_t size, size_t alignment, const char* file)
{
    if (void* small = SmallNewBlock(size == 0 ? 4 : size, alignment))
        return small;
    void* p = AllocateWithLabel(size == 0 ? 4 : size, alignment, kMemNewDelete, kAllocateOptionNone, file, 0);
    // The out-of-memory report has been written; the throwing form must never return null.
    if (p == nullptr)
        abort();
    return p;
}

// Unlike NewOrAbort, a failure comes back to the caller as null. Zero is raised to 1 for the
// small-block attempt only; the labelled call gets the size as it was passed.
inline void* NewOrNull(size_t size, size_t alignment, const char* file)
{
    if (void* small = SmallNewBlock(size == 0 ? 1 : size, alignment))
        return small;
    return AllocateWithLabel(size, alignment, kMemNewDelete, kAllocateOptionNone, file, 0);
}
}  // namespace

// The plain forms ask for 16-byte alignment, which is what opens the small-block route; the
// align_val_t forms pass their own value.
void* operator new(size_t size) { return NewOrAbort(size, 16, "Overloaded New"); }
void* operator new[](size_t size) { return NewOrAbort(size, 16, "Overloaded New[]"); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return NewOrNull(size, 16, "Overloaded New"); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return NewOrNull(size, 16, "Overloaded New[]"); }
void* operator new(size_t size, std::align_val_t alignment) { return NewOrAbort(size, size_t(alignment), "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t alignment) { return NewOrAbort(size, size_t(alignment), "Overloaded New[]"); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return NewOrNull(size, size_t(alignment), "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return NewOrNull(size, size_t(alignment), "Overloaded New[]"); }

// The size and alignment arguments of the delete forms are dropped, because DeleteBlock finds the
// block's route from its address.
void operator delete(void* p) noexcept { DeleteBlock(p); }
void operator delete[](void* p) noexcept { DeleteBlock(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { DeleteBlock(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { DeleteBlock(p); }
void operator delete(void* p, size_t) noexcept { DeleteBlock(p); }
void operator delete[](void* p, size_t) noexcept { DeleteBlock(p); }
void operator delete(void* p, std::align_val_t) noexcept { DeleteBlock(p); }
void operator delete[](void* p, std::align_val_t) noexcept { DeleteBlock(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { DeleteBlock(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { DeleteBlock(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { DeleteBlock(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { DeleteBlock(p); }

#endif
