// Memory blocks that marshalling hands to native code. Both pairs are the platform heap, so a block from either may
// be freed by the other.
#pragma once

#include <cstddef>

namespace corvan::vm
{
// String and array marshalling, and the class library's co-task memory calls.
void* MarshalAllocate(size_t size);
void MarshalFree(void* block);
// The class library's global-memory calls.
void* MarshalAllocateGlobal(size_t size);
void MarshalFreeGlobal(void* block);
} // namespace corvan::vm
