/*
 * Welds positions in one pass with a chained hash table, writing each kept vertex down over the
 * slots already read. Positions A B A C become A B C with remap 0 1 0 2, through which the indices
 * are then rewritten.
 */
#include "Runtime/Player/VertexWelding.h"
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
uint32_t Bits(float f)
{
    uint32_t b;
    memcpy(&b, &f, sizeof(b));
    return b;
}

// The sign bit only reaches bit 31 of the sum, which is cleared: -0 and 0 share a bucket.
uint32_t Bucket(const Vector3f& p, uint32_t mask)
{
    uint32_t h = Bits(p.x) + 11u * Bits(p.y) - 17u * Bits(p.z);
    h &= 0x7FFFFFFFu;
    // Round coordinates have empty low bits, so the high ones are folded down: (1, 0, 0) with mask
    // 7 lands in bucket 6, not 0.
    return (h ^ (h >> 12) ^ (h >> 22)) & mask;
}
}

bool WeldVertexPositions(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap)
{
    const size_t n = positions.size();
    if (n > kMaxWeldVertices)
    {
        ReportLogMessage("WeldVertexPositions: more than 65536 vertices cannot be numbered with 16-bit indices", 0, __FILE__, __LINE__,
                         kLogModeError);
        return false;
    }
    // The smallest power of two not below n: 5 vertices give 8 buckets and mask 7, none give 1 and
    // mask 0.
    size_t buckets = 1;
    while (buckets < n)
        buckets <<= 1;
    const uint32_t mask = static_cast<uint32_t>(buckets - 1);
    int32_t* scratch = static_cast<int32_t*>(AllocateWithLabel((buckets + n) * sizeof(int32_t), alignof(int32_t), kMemTempAlloc, 0, __FILE__, __LINE__));
    int32_t* heads = scratch;
    int32_t* links = scratch + buckets;
    // All bytes 0xff make each head -1, the end of a chain.
    memset(heads, 0xff, buckets * sizeof(int32_t));
    remap.resize_uninitialized(n);
    Vector3f* p = positions.data();
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const Vector3f v = p[i];
        const uint32_t bucket = Bucket(v, mask);
        int32_t j = heads[bucket];
        // A position containing NaN equals nothing, itself included, and is always kept.
        while (j >= 0 && !(p[j].x == v.x && p[j].y == v.y && p[j].z == v.z))
            j = links[j];
        if (j >= 0)
        {
            remap[i] = static_cast<uint16_t>(j);
            continue;
        }
        remap[i] = static_cast<uint16_t>(kept);
        p[kept] = v;
        links[kept] = heads[bucket];
        heads[bucket] = static_cast<int32_t>(kept);
        ++kept;
    }
    FreeWithLabel(scratch, kMemTempAlloc);
    // Nothing merged: remap is the identity and the positions are unchanged.
    if (kept == n)
        return false;
    positions.resize_uninitialized(kept);
    // Each index must be below the old vertex count, the size of remap.
    for (uint16_t& index : indices)
        index = remap[index];
    return true;
}
