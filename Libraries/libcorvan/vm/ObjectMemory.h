// Raw managed blocks by allocation kind, with collector failures turned into the managed out-of-memory exception so
// that no caller ever writes through a null block.
#pragma once

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstddef>

namespace corvan::vm
{
// A block of `size` bytes for an instance or array of `klass`: the class word is stored, the monitor is null and the
// rest is zeroed whatever the kind. Small ones come from the calling thread's free lists (inline; scanned in full),
// larger classes with references are scanned by descriptor when they have one, the others come from the
// pointer-free kind.
inline CorvanObject* AllocateObjectMemory(VmClassRecord* klass, size_t size);
// The part of AllocateObjectMemory that is not a pop from a thread's list: larger sizes, and failure.
CorvanObject* AllocateObjectMemorySlow(VmClassRecord* klass, size_t size);
// Pointer-free, header set, everything after it left for the caller (strings overwrite it all anyway).
CorvanObject* AllocatePointerFreeObjectMemory(VmClassRecord* klass, size_t size);

inline CorvanObject* AllocateObjectMemory(VmClassRecord* klass, size_t size)
{
    if (size <= gc::kSmallObjectLimit)
        if (CorvanObject* object = gc::AllocateSmall(size, klass))
            return object;
    return AllocateObjectMemorySlow(klass, size);
}
} // namespace corvan::vm
