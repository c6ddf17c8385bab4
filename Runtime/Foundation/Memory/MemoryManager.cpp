// The labelled allocation entry points and the global operator new/delete replacement. They
// share one object file so that linking any labelled allocation also links the replacement.
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Memory/MemorySystem.h"
#include "Runtime/Foundation/Memory/BaseAllocator.h"
#include <cstdlib>

void* AllocateWithLabelRouted(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    MemorySystem* m = GetMemorySystem();
    // A failure takes the full path, which reports it.
    if (BaseAllocator* direct = m->DirectAllocationRoute(size, alignment, label))
        if (void* p = direct->Alloc(size, 16))
            return p;
    return m->AllocateLabeled(size, alignment, label, options, file, line);
}

void* NewWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    return GetMemorySystem()->AllocateLabeled(size, alignment, label, kAllocateOptionNone, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    return GetMemorySystem()->ReallocateLabeled(ptr, size, alignment, label, options, file, line);
}

void FreeWithLabelRouted(void* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    MemorySystem* m = GetMemorySystem();
    // A block the label's allocator does not own takes the full path to its owner.
    if (BaseAllocator* direct = m->DirectFreeRoute(label))
        if (direct->FreeIfOwned(ptr))
            return;
    m->FreeLabeled(ptr, label);
}

void FreeWithLabelNoThrow(void* ptr, MemoryLabel label)
{
    if (ptr != nullptr)
        GetMemorySystem()->FreeLabeled(ptr, label);
}

#if !defined(VELMO_NO_OPERATOR_NEW_REPLACEMENT)

namespace
{
inline void* NewOrAbort(size_t size, size_t alignment, const char* file)
{
    void* p = AllocateWithLabel(size == 0 ? 4 : size, alignment, kMemNewDelete, kAllocateOptionNone, file, 0);
    // The out-of-memory report has been written; the throwing form must never return null.
    if (p == nullptr)
        abort();
    return p;
}

inline void* NewOrNull(size_t size, size_t alignment, const char* file)
{
    return AllocateWithLabel(size, alignment, kMemNewDelete, kAllocateOptionNone, file, 0);
}
}  // namespace

void* operator new(size_t size) { return NewOrAbort(size, 16, "Overloaded New"); }
void* operator new[](size_t size) { return NewOrAbort(size, 16, "Overloaded New[]"); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return NewOrNull(size, 16, "Overloaded New"); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return NewOrNull(size, 16, "Overloaded New[]"); }
void* operator new(size_t size, std::align_val_t alignment) { return NewOrAbort(size, size_t(alignment), "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t alignment) { return NewOrAbort(size, size_t(alignment), "Overloaded New[]"); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return NewOrNull(size, size_t(alignment), "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return NewOrNull(size, size_t(alignment), "Overloaded New[]"); }

void operator delete(void* p) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete[](void* p) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete(void* p, const std::nothrow_t&) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete(void* p, size_t) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete[](void* p, size_t) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete(void* p, std::align_val_t) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete[](void* p, std::align_val_t) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { FreeWithLabel(p, kMemNewDelete); }

#endif
