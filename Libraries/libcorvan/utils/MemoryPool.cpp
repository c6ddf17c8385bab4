/*
 * Hands out memory by moving a pointer through large regions, which form a list with the newest in
 * front. An allocation looks only at the newest region and puts a fresh one before it when the
 * request does not fit. Destroying the pool walks the list and releases the regions, so pointers
 * handed out end with it.
 */
#include "Libraries/libcorvan/utils/MemoryPool.h"

#include "Libraries/libcorvan/utils/MemoryHooks.h"

#include <cstdint>
#include <cstring>

namespace corvan::utils
{
namespace
{
constexpr size_t kPageSize = 4096;
constexpr size_t kSmallRegionLimit = 20480;

// Rounds up to a multiple of 4,096; anything below 20,480 becomes the default region. 0 on overflow.
size_t RegionSizeFor(size_t bytes)
{
    // The sum below would wrap this close to SIZE_MAX; NewRegion turns the 0 into null.
    if (bytes > SIZE_MAX - (kPageSize - 1))
        return 0;
    // 20481 becomes 24576, while 100 becomes 4096 and then 16384. Below the limit the rounded size
    // is at most 16384, so the default region always holds the request.
    const size_t rounded = (bytes + kPageSize - 1) & ~(kPageSize - 1);
    return rounded < kSmallRegionLimit ? kMemoryPoolDefaultRegionSize : rounded;
}

MemoryPoolRegion* NewRegion(size_t size)
{
    if (size == 0)
        return nullptr;
    MemoryPoolRegion* region = static_cast<MemoryPoolRegion*>(HookMalloc(sizeof(MemoryPoolRegion)));
    if (region == nullptr)
        return nullptr;
    region->start = static_cast<char*>(HookMalloc(size));
    if (region->start == nullptr)
    {
        HookFree(region);
        return nullptr;
    }
    region->next = nullptr;
    region->current = region->start;
    region->size = size;
    region->remaining = size;
    return region;
}
} // namespace

MemoryPool* MemoryPoolCreate(size_t initialSize)
{
    const size_t size = initialSize == 0 ? kMemoryPoolDefaultRegionSize : RegionSizeFor(initialSize);
    MemoryPoolRegion* region = NewRegion(size);
    if (region == nullptr)
        return nullptr;
    MemoryPool* pool = static_cast<MemoryPool*>(HookMalloc(sizeof(MemoryPool)));
    if (pool == nullptr)
    {
        HookFree(region->start);
        HookFree(region);
        return nullptr;
    }
    pool->regions = region;
    return pool;
}

void* MemoryPoolAlloc(MemoryPool* pool, size_t size)
{
    if (pool == nullptr || size > SIZE_MAX - 7)
        return nullptr;
    // Rounding each size keeps the next block 8-byte aligned: 1 takes 8 bytes, 9 takes 16. A size
    // of 0 takes none, so the next block gets the same address.
    const size_t rounded = (size + 7) & ~size_t(7);
    MemoryPoolRegion* region = pool->regions;
    if (region == nullptr || region->remaining < rounded)
    {
        // What was left in the older region stays unused.
        MemoryPoolRegion* fresh = NewRegion(RegionSizeFor(rounded));
        if (fresh == nullptr)
            return nullptr;
        // Linked only once it exists, so a failed allocation leaves the pool as it was.
        fresh->next = region;
        pool->regions = fresh;
        region = fresh;
    }
    void* block = region->current;
    region->current += rounded;
    region->remaining -= rounded;
    return block;
}

void* MemoryPoolCalloc(MemoryPool* pool, size_t count, size_t size)
{
    // Dividing finds an overflow before the product is formed; the test for 0 guards the division.
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    void* block = MemoryPoolAlloc(pool, count * size);
    if (block != nullptr)
        memset(block, 0, count * size);
    return block;
}

void MemoryPoolDestroy(MemoryPool* pool)
{
    if (pool == nullptr)
        return;
    MemoryPoolRegion* region = pool->regions;
    while (region != nullptr)
    {
        // Read before the header that holds it is freed.
        MemoryPoolRegion* older = region->next;
        HookFree(region->start);
        HookFree(region);
        region = older;
    }
    HookFree(pool);
}
} // namespace corvan::utils
