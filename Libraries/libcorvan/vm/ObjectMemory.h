// Raw managed blocks by allocation kind, with collector failures turned into the managed out-of-memory exception so
// that no caller ever writes through a null block.
#pragma once

#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"

#include <cstddef>

namespace corvan::vm
{
// A block of `size` bytes for an instance or array of `klass`: the class word is stored, the monitor is null and the
// rest is zeroed whatever the kind. Classes with references are scanned (by descriptor when they have one); the
// others come from the pointer-free kind.
CorvanObject* AllocateObjectMemory(VmClassRecord* klass, size_t size);
// Pointer-free, header set, everything after it left for the caller (strings overwrite it all anyway).
CorvanObject* AllocatePointerFreeObjectMemory(VmClassRecord* klass, size_t size);
} // namespace corvan::vm
