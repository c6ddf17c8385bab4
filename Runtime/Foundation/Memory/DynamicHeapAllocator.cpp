/*
 * Holds the one explicit instantiation that the header declares extern.
 */
#include "Runtime/Foundation/Memory/DynamicHeapAllocator.h"
#include "Runtime/Foundation/Memory/LowLevelAllocator.h"

template class DynamicHeapAllocator<LowLevelAllocator>;
