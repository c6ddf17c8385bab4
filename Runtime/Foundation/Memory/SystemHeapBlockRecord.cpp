/*
 * Keeps a set of block addresses in 64 separately locked hash tables with linear probing. Insert,
 * Remove and Contains hash the address, lock the shard picked by the hash's top bits and probe
 * from the slot given by its low bits. Removal leaves a marker that later inserts reuse or a
 * rehash drops.
 */
#include "Runtime/Foundation/Memory/SystemHeapBlockRecord.h"
#include <cstdint>
#include <cstdlib>
#include <atomic>
#include <sched.h>
#include "Runtime/Foundation/Threads/ThreadSleep.h"

namespace
{
const uintptr_t kEmpty = 0;
const uintptr_t kDeleted = 1;
const int kShardBits = 6;
const int kShardCount = 1 << kShardBits;

// The 64-byte alignment keeps the locks of neighbouring shards off one another's cache line.
struct alignas(64) Shard
{
    std::atomic<bool> locked;
    uintptr_t* slots;
    uint32_t capacity;  // power of two, or 0
    uint32_t count;
    uint32_t used;      // count plus deleted markers
};

// Zero-initialised at load time, so the record works from the first static initialiser to
// process exit and is never torn down.
Shard s_Shards[kShardCount] = {};

inline uint64_t HashOf(uintptr_t p)
{
    // The multiplication spreads the address into the high bits, which pick the shard; the shift
    // then folds high bits into the low ones, which pick the slot.
    uint64_t h = uint64_t(p >> 4) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}
inline Shard& ShardOf(uint64_t hash) { return s_Shards[hash >> (64 - kShardBits)]; }

// A spin lock: the critical sections are a handful of loads and stores, far shorter than a
// sleeping mutex's hand-over; a holder that was preempted is waited for by yielding.
class ShardLock
{
public:
    explicit ShardLock(Shard& shard) : m_Shard(shard)
    {
        for (int spins = 0; m_Shard.locked.exchange(true, std::memory_order_acquire); ++spins)
        {
            // Waiting with plain loads avoids a write to the lock's cache line on each turn.
            while (m_Shard.locked.load(std::memory_order_relaxed))
            {
                if (++spins < 64)
                    CpuYieldHint();
                else
                    sched_yield();
            }
        }
    }
    ~ShardLock() { m_Shard.locked.store(false, std::memory_order_release); }
private:
    Shard& m_Shard;
};

// Call with the shard locked and a power-of-two capacity above its count. The old table is freed
// only once the new one is filled, so a failed calloc leaves the shard unchanged.
bool Rehash(Shard& shard, uint32_t capacity)
{
    uintptr_t* slots = (uintptr_t*)calloc(capacity, sizeof(uintptr_t));
    if (slots == nullptr)
        return false;
    const uint32_t mask = capacity - 1;
    for (uint32_t i = 0; i < shard.capacity; ++i)
    {
        const uintptr_t p = shard.slots[i];
        if (p == kEmpty || p == kDeleted)
            continue;
        uint32_t at = uint32_t(HashOf(p)) & mask;
        while (slots[at] != kEmpty)
            at = (at + 1) & mask;
        slots[at] = p;
    }
    free(shard.slots);
    shard.slots = slots;
    shard.capacity = capacity;
    shard.used = shard.count;
    return true;
}

// Index of the block's slot, or -1.
int64_t Find(const Shard& shard, uintptr_t p, uint64_t hash)
{
    if (shard.capacity == 0)
        return -1;
    const uint32_t mask = shard.capacity - 1;
    // The loop ends because Insert keeps at least half of the slots empty; deleted markers are
    // stepped over.
    for (uint32_t at = uint32_t(hash) & mask;; at = (at + 1) & mask)
    {
        const uintptr_t v = shard.slots[at];
        if (v == p)
            return at;
        if (v == kEmpty)
            return -1;
    }
}
}  // namespace

bool SystemHeapBlockRecord::Insert(const void* block)
{
    const uintptr_t p = (uintptr_t)block;
    const uint64_t hash = HashOf(p);
    Shard& shard = ShardOf(hash);
    ShardLock lock(shard);
    // Markers count towards the load, as they lengthen probes too. At capacity 64 the 33rd used
    // slot triggers a rehash: with 32 live addresses it grows to 256, with 10 it stays at 64 and
    // merely sheds markers.
    if ((shard.used + 1) * 2 > shard.capacity)
    {
        uint32_t capacity = 64;
        while (capacity < (shard.count + 1) * 4)
            capacity *= 2;
        if (!Rehash(shard, capacity))
            return false;
    }
    const uint32_t mask = shard.capacity - 1;
    uint32_t at = uint32_t(hash) & mask;
    while (shard.slots[at] != kEmpty && shard.slots[at] != kDeleted)
        at = (at + 1) & mask;
    // A reused marker is already counted in used.
    if (shard.slots[at] == kEmpty)
        shard.used++;
    shard.slots[at] = p;
    shard.count++;
    return true;
}

bool SystemHeapBlockRecord::Remove(const void* block)
{
    const uintptr_t p = (uintptr_t)block;
    // 0 and 1 are slot states, so Find would match them as if they were addresses.
    if (p <= kDeleted)
        return false;
    const uint64_t hash = HashOf(p);
    Shard& shard = ShardOf(hash);
    ShardLock lock(shard);
    const int64_t at = Find(shard, p, hash);
    if (at < 0)
        return false;
    // Emptying the slot instead would end the probe early for addresses stored beyond it.
    shard.slots[at] = kDeleted;
    shard.count--;
    return true;
}

bool SystemHeapBlockRecord::Contains(const void* block)
{
    const uintptr_t p = (uintptr_t)block;
    if (p <= kDeleted)
        return false;
    const uint64_t hash = HashOf(p);
    Shard& shard = ShardOf(hash);
    ShardLock lock(shard);
    return Find(shard, p, hash) >= 0;
}
