/*
 * Compiles the allocator template's members once, for LowLevelAllocator.
 */
#include "Runtime/Foundation/Memory/VelmoDefaultAllocator.h"
#include "Runtime/Foundation/Memory/LowLevelAllocator.h"

// The header's extern template declaration needs this to link.
template class VelmoDefaultAllocator<LowLevelAllocator>;
