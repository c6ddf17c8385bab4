/*
 * Sends native allocations through one constant table of function pointers, filled from the C
 * library and OsMemory, and builds two text copies on it. The Hook functions pass arguments and
 * results on unchanged. Plain and aligned blocks have separate release entries, so a block must go
 * back through the one that matches its allocation.
 */
#include "Libraries/libcorvan/utils/MemoryHooks.h"

#include "Libraries/libcorvan/os/OsMemory.h"

#include <cstdlib>
#include <cstring>

namespace corvan::utils
{
namespace
{
// Filled by position, so the order must follow the fields of MemoryHooks. Some entries share a
// signature, such as the two free functions, and would still compile if swapped.
constexpr MemoryHooks kHooks = {
    &::malloc,
    &os::OsMemory::AlignedAllocate,
    &::free,
    &os::OsMemory::AlignedFree,
    &::calloc,
    &::realloc,
    &os::OsMemory::AlignedReallocate,
};
} // namespace

const MemoryHooks& GetMemoryHooks()
{
    return kHooks;
}

void* HookMalloc(size_t size)
{
    return kHooks.allocate(size);
}

void* HookAlignedMalloc(size_t size, size_t alignment)
{
    return kHooks.allocateAligned(size, alignment);
}

void HookFree(void* block)
{
    kHooks.free(block);
}

void HookAlignedFree(void* block)
{
    kHooks.freeAligned(block);
}

void* HookCalloc(size_t count, size_t size)
{
    return kHooks.allocateZeroed(count, size);
}

void* HookRealloc(void* block, size_t size)
{
    return kHooks.reallocate(block, size);
}

void* HookAlignedRealloc(void* block, size_t size, size_t alignment)
{
    return kHooks.reallocateAligned(block, size, alignment);
}

char* CopyCString(const char* text)
{
    if (text == nullptr)
        return nullptr;
    // The terminator is counted, so memcpy brings it along: "metadata" copies 9 bytes.
    const size_t size = strlen(text) + 1;
    char* copy = static_cast<char*>(HookMalloc(size));
    if (copy != nullptr)
        memcpy(copy, text, size);
    return copy;
}

char16_t* CopyUtf16(const char16_t* units, size_t count)
{
    if (units == nullptr)
        return nullptr;
    char16_t* copy = static_cast<char16_t*>(HookMalloc((count + 1) * sizeof(char16_t)));
    if (copy == nullptr)
        return nullptr;
    memcpy(copy, units, count * sizeof(char16_t));
    copy[count] = 0;
    return copy;
}
} // namespace corvan::utils
