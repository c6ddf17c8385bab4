/*
 * Bumps one offset through a static buffer; Mark reads that offset and Rewind lowers it, releasing
 * later placements together.
 */
#include "Runtime/Foundation/Memory/StaticArena.h"
#include <cstdint>

namespace
{
alignas(64) unsigned char s_Arena[StaticArena::kArenaBytes];
size_t s_Used = 0;
}

void* StaticArena::Allocate(size_t size, size_t alignment)
{
    const size_t start = (s_Used + alignment - 1) & ~(alignment - 1);
    // Comparing by subtraction keeps a huge size from wrapping past the check.
    if (start > kArenaBytes || size > kArenaBytes - start)
        __builtin_trap();
    s_Used = start + size;
    return s_Arena + start;
}

size_t StaticArena::Mark()
{
    return s_Used;
}

void StaticArena::Rewind(size_t mark)
{
    if (mark <= s_Used)
        s_Used = mark;
}

size_t StaticArena::BytesUsed()
{
    return s_Used;
}
