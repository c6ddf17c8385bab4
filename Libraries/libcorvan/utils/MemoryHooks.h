// The fixed table of native allocation functions that the runtime's allocations outside the collected
// heap go through, and copies of texts made with it.
#pragma once

#include <cstddef>

namespace corvan::utils
{
struct MemoryHooks
{
    void* (*allocate)(size_t size);
    void* (*allocateAligned)(size_t size, size_t alignment);
    void (*free)(void* block);
    void (*freeAligned)(void* block);
    void* (*allocateZeroed)(size_t count, size_t size);
    void* (*reallocate)(void* block, size_t size);
    void* (*reallocateAligned)(void* block, size_t size, size_t alignment);
};

const MemoryHooks& GetMemoryHooks();

void* HookMalloc(size_t size);
void* HookAlignedMalloc(size_t size, size_t alignment);
void HookFree(void* block);
void HookAlignedFree(void* block);
void* HookCalloc(size_t count, size_t size);
void* HookRealloc(void* block, size_t size);
void* HookAlignedRealloc(void* block, size_t size, size_t alignment);

// Copies released with HookFree; null in gives null out.
char* CopyCString(const char* text);
char16_t* CopyUtf16(const char16_t* units, size_t count); // count units and a terminator
} // namespace corvan::utils
