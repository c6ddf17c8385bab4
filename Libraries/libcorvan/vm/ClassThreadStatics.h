// The registry of thread-static blocks: one index per class with thread statics, and the block size each index
// needs. Managed threads keep one array of kMaxThreadStaticBlocks pointers and allocate each block on first use.
#pragma once

#include <cstdint>

namespace corvan::vm
{
inline constexpr uint32_t kMaxThreadStaticBlocks = 2048;

// The index of a new block of `size` bytes, or -1 once every index is taken (the per-thread array has no room).
int32_t ReserveThreadStaticBlock(uint32_t size);
// 0 for an index that was not reserved.
uint32_t ThreadStaticBlockSize(int32_t index);
uint32_t ThreadStaticBlockCount();
// Forgets every reservation (runtime tear-down).
void ClearThreadStaticBlocks();
} // namespace corvan::vm
