// The labelled allocation entry points every engine subsystem uses.
#pragma once
#include <cstddef>
#include <new>
#include "Runtime/Foundation/Memory/MemoryLabel.h"
#include "Runtime/Foundation/Memory/TempStackFastPath.h"

// The routed forms; AllocateWithLabel and FreeWithLabel answer label-1 blocks that fit the
// calling thread's stack inline, send small requests under the directly routed labels straight
// to their allocator, and pass everything else (and whatever those refuse) to them.
void* AllocateWithLabelRouted(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
void FreeWithLabelRouted(void* ptr, MemoryLabel label);

// Built-in labels past the temporary ones, except the new-delete label (whose small blocks have a
// route of their own): their requests need none of the routing steps. Small means up to
// kDirectRouteSize bytes with alignment at most 16.
inline bool IsDirectlyRoutedLabel(MemoryLabel label)
{
    return unsigned(label - (kMemTempOverflow + 1)) < unsigned(kMemLabelCount - (kMemTempOverflow + 1)) && label != kMemNewDelete;
}
const size_t kDirectRouteSize = 4096;
// The label's allocator's Alloc(size, 16) / FreeIfOwned; null / false before initialisation.
void* AllocateDirectlyRouted(size_t size, MemoryLabel label);
bool FreeDirectlyRouted(void* ptr, MemoryLabel label);

inline void* AllocateWithLabel(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    if (label == kMemTempAlloc && alignment <= 16)
        if (StackAllocator* stack = CurrentTempStack())
            if (void* p = stack->AllocateOnTop(size + (size == 0)))
                return p;
    if (IsDirectlyRoutedLabel(label) && alignment <= 16 && size - 1 < kDirectRouteSize)
        if (void* p = AllocateDirectlyRouted(size, label))
            return p;
    return AllocateWithLabelRouted(size, alignment, label, options, file, line);
}

inline void FreeWithLabel(void* ptr, MemoryLabel label)
{
    if (label == kMemTempAlloc)
        if (StackAllocator* stack = CurrentTempStack())
            if (stack->InBuffer(ptr))
            {
                stack->FreeInBuffer(ptr);
                return;
            }
    if (IsDirectlyRoutedLabel(label) && FreeDirectlyRouted(ptr, label))
        return;
    FreeWithLabelRouted(ptr, label);
}

void* NewWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line);
void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
void FreeWithLabelNoThrow(void* ptr, MemoryLabel label);

#define VELMO_DEFAULT_ALIGNMENT 16

#define VELMO_MALLOC(label, size) AllocateWithLabel((size), VELMO_DEFAULT_ALIGNMENT, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define VELMO_MALLOC_ALIGNED(label, size, align) AllocateWithLabel((size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define VELMO_MALLOC_NULL(label, size) AllocateWithLabel((size), VELMO_DEFAULT_ALIGNMENT, (label), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define VELMO_REALLOC(label, ptr, size) ReallocateWithLabel((ptr), (size), VELMO_DEFAULT_ALIGNMENT, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define VELMO_REALLOC_ALIGNED(label, ptr, size, align) ReallocateWithLabel((ptr), (size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define VELMO_FREE(label, ptr) FreeWithLabel((ptr), (label))

// Object construction under a label: VELMO_NEW(Type, label)(constructor args...).
#define VELMO_NEW(type, label) new (NewWithLabel(sizeof(type), (label), alignof(type) > 16 ? alignof(type) : 16, __FILE__, __LINE__)) type

template<class T>
inline void VelmoDeleteWithLabel(T* object, MemoryLabel label)
{
    if (object == nullptr)
        return;
    object->~T();
    FreeWithLabel(object, label);
}
#define VELMO_DELETE(ptr, label) VelmoDeleteWithLabel((ptr), (label))
