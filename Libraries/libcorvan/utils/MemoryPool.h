// Bump-allocating memory pool of the metadata side: allocations are never freed one by one, the whole
// pool is freed at once. No lock: users serialise access.
#pragma once

#include <cstddef>

namespace corvan::utils
{
struct MemoryPoolRegion
{
    MemoryPoolRegion* next; // older region
    char* start;
    char* current;
    size_t size;
    size_t remaining;
};

struct MemoryPool
{
    MemoryPoolRegion* regions; // newest first
};

constexpr size_t kMemoryPoolDefaultRegionSize = 16384;

// initialSize 0 selects the default. Null when no memory could be had.
MemoryPool* MemoryPoolCreate(size_t initialSize = 0);
// 8-byte granular; null when no region could be had or the size is absurd.
void* MemoryPoolAlloc(MemoryPool* pool, size_t size);
void* MemoryPoolCalloc(MemoryPool* pool, size_t count, size_t size);
void MemoryPoolDestroy(MemoryPool* pool);
} // namespace corvan::utils
