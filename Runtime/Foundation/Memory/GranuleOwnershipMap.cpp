/*
 * Keeps an exact set of 16-byte-aligned block addresses as one bitmap tree per 4 GB address
 * window. The upper 32 bits of an address pick a region, and the lower 32 bits are split into
 * three child indices and a bit position in a leaf. Insert builds missing nodes on the way down,
 * and Remove frees emptied ones on the way up. A region is in use exactly while its root is
 * non-null, a rule that lookup, claiming and counting all share. Insert and Remove keep a small
 * leaf cache in step with the tree, which lets all three address operations skip the walk.
 */
#include "Runtime/Foundation/Memory/GranuleOwnershipMap.h"
#include "Runtime/Foundation/Memory/LowLevelAllocator.h"
#include <cstring>

// Covers 8 KB of addresses: 16 words of 32 bits, one bit for each 16-byte granule, so 512 in all.
struct GranuleOwnershipMap::Leaf
{
    int32_t count;
    uint32_t bits[16];      // address bits 9..12 select the word, bits 4..8 the bit
};
struct GranuleOwnershipMap::LowNode
{
    int32_t count;
    Leaf* children[32];     // address bits 13..17
};
struct GranuleOwnershipMap::MiddleNode
{
    int32_t count;
    LowNode* children[128]; // address bits 18..24
};
struct GranuleOwnershipMap::RootNode
{
    int32_t count;
    MiddleNode* children[128];  // address bits 25..31
};

namespace
{
// Child indices and bit position for the lower 32 address bits. For 0x12345670 they are root 9,
// middle 13, low 2, word 11 and bit 7.
struct Path
{
    uint32_t root, middle, low, word, bit;
};

inline Path PathOf(uintptr_t a)
{
    return Path{uint32_t((a >> 25) & 127), uint32_t((a >> 18) & 127), uint32_t((a >> 13) & 31),
                uint32_t((a >> 9) & 15), uint32_t((a >> 4) & 31)};
}
// Widened to 64 bits before the shift, because shifting a 32-bit uintptr_t by 32 is undefined.
// With 32-bit pointers the result is 0, so one region serves everything.
inline uint32_t UpperOf(uintptr_t a) { return uint32_t(uint64_t(a) >> 32); }

// The zero fill matters: a new node must start with count 0 and null children or clear bits, since
// Insert reads its child slots straight away.
template<class T>
T* NewNode() { return (T*)LowLevelAllocator::Calloc(1, sizeof(T)); }
}  // namespace

GranuleOwnershipMap::~GranuleOwnershipMap()
{
    // Frees children before their parent, as the parent holds the only pointers used to reach
    // them.
    auto release = [](RootNode* root) {
        if (!root)
            return;
        for (MiddleNode* m : root->children)
        {
            if (!m)
                continue;
            for (LowNode* l : m->children)
            {
                if (!l)
                    continue;
                for (Leaf* leaf : l->children)
                    LowLevelAllocator::Free(leaf);
                LowLevelAllocator::Free(l);
            }
            LowLevelAllocator::Free(m);
        }
        LowLevelAllocator::Free(root);
    };
    for (Region& r : m_Inline)
        release(r.root);
    for (int i = 0; i < m_ExtraCount; ++i)
        release(m_Extra[i].root);
    LowLevelAllocator::Free(m_Extra);
}

// The root test comes with the upper test because a released region keeps its old upper value.
// Callers may therefore follow the root of any region returned here.
GranuleOwnershipMap::Region* GranuleOwnershipMap::FindRegion(uint32_t upper) const
{
    for (const Region& r : m_Inline)
        if (r.root && r.upper == upper)
            return const_cast<Region*>(&r);
    for (int i = 0; i < m_ExtraCount; ++i)
        if (m_Extra[i].root && m_Extra[i].upper == upper)
            return &m_Extra[i];
    return nullptr;
}

// Reuses a rootless slot before growing the table. The slot still counts as free until Insert
// links a root, so a failed Insert leaves it claimable again.
GranuleOwnershipMap::Region* GranuleOwnershipMap::ClaimRegion(uint32_t upper)
{
    for (Region& r : m_Inline)
    {
        if (!r.root)
        {
            r.upper = upper;
            return &r;
        }
    }
    for (int i = 0; i < m_ExtraCount; ++i)
    {
        if (!m_Extra[i].root)
        {
            m_Extra[i].upper = upper;
            return &m_Extra[i];
        }
    }
    // More distinct 4 GB windows than the inline regions cover: keep tracking them in a
    // growable table, so every block stays exactly recorded.
    if (!m_ReportedExtraRegions)
    {
        m_ReportedExtraRegions = true;
        m_PendingRegionReports++;
    }
    if (m_ExtraCount == m_ExtraCapacity)
    {
        const int capacity = m_ExtraCapacity ? m_ExtraCapacity * 2 : 8;
        // Growth goes 8, 16, 32 and so on, and may move the table, so a Region pointer into it
        // must not be held across another claim.
        Region* grown = (Region*)LowLevelAllocator::Realloc(m_Extra, sizeof(Region) * size_t(capacity));
        if (!grown)
            return nullptr;
        m_Extra = grown;
        m_ExtraCapacity = capacity;
    }
    Region* r = &m_Extra[m_ExtraCount++];
    r->upper = upper;
    r->root = nullptr;
    return r;
}

// Inner nodes count their children, leaves their recorded blocks: a node is freed when its
// count falls to 0. The path to the last leaf used is kept, so that runs of blocks close
// together (the common case: the system heap hands out neighbouring addresses) skip the walk.
bool GranuleOwnershipMap::Insert(const void* pointer)
{
    const uintptr_t a = (uintptr_t)pointer;
    const Path p = PathOf(a);
    const uint32_t mask = 1u << p.bit;
    CachedLeaf& cached = m_LeafCache[CacheSlot(a >> 13)];
    // The key is the whole address above bit 12, upper half included, so a match identifies one
    // leaf across all regions.
    if (cached.key == (a >> 13))
    {
        Leaf* f = cached.leaf;
        // Inserting a recorded address again succeeds without raising the count, which must equal
        // the number of set bits.
        if ((f->bits[p.word] & mask) == 0)
        {
            f->bits[p.word] |= mask;
            f->count++;
        }
        return true;
    }
    Region* region = FindRegion(UpperOf(a));
    if (!region)
        region = ClaimRegion(UpperOf(a));
    if (!region)
        return false;

    // Allocate every missing node first, so a failure leaves the tree unchanged.
    RootNode* root = region->root;
    RootNode* newRoot = root ? nullptr : NewNode<RootNode>();
    if (!root && !newRoot)
        return false;
    RootNode* r = root ? root : newRoot;
    MiddleNode* middle = r->children[p.root];
    MiddleNode* newMiddle = middle ? nullptr : NewNode<MiddleNode>();
    MiddleNode* m = middle ? middle : newMiddle;
    LowNode* low = m ? m->children[p.middle] : nullptr;
    LowNode* newLow = low ? nullptr : NewNode<LowNode>();
    LowNode* l = low ? low : newLow;
    Leaf* leaf = l ? l->children[p.low] : nullptr;
    Leaf* newLeaf = leaf ? nullptr : NewNode<Leaf>();
    Leaf* f = leaf ? leaf : newLeaf;
    // A failure higher up leaves the nodes below it null or unlinked, so this one test covers
    // every level, and only nodes made by this call are freed.
    if (!m || !l || !f)
    {
        LowLevelAllocator::Free(newLeaf);
        LowLevelAllocator::Free(newLow);
        LowLevelAllocator::Free(newMiddle);
        LowLevelAllocator::Free(newRoot);
        return false;
    }
    if (newRoot)
    {
        region->root = newRoot;
        m_BookkeepingBytes += kRootNodeBytes;
    }
    if (newMiddle)
    {
        r->children[p.root] = newMiddle;
        r->count++;
        m_BookkeepingBytes += kMiddleNodeBytes;
    }
    if (newLow)
    {
        m->children[p.middle] = newLow;
        m->count++;
        m_BookkeepingBytes += kLowNodeBytes;
    }
    if (newLeaf)
    {
        l->children[p.low] = newLeaf;
        l->count++;
        m_BookkeepingBytes += kLeafNodeBytes;
    }
    cached.key = a >> 13;
    cached.leaf = f;
    if (f->bits[p.word] & mask)
        return true;
    f->bits[p.word] |= mask;
    f->count++;
    return true;
}

bool GranuleOwnershipMap::Remove(const void* pointer)
{
    const uintptr_t a = (uintptr_t)pointer;
    // PathOf drops the low four bits, so without this test 0x1008 would be taken for the block at
    // 0x1000.
    if (a & 15)
        return false;
    const Path p = PathOf(a);
    const uint32_t mask = 1u << p.bit;
    CachedLeaf& cached = m_LeafCache[CacheSlot(a >> 13)];
    // The shortcut needs a count above 1: removing the last block frees the leaf, and that
    // requires the parents found by the full walk.
    if (cached.key == (a >> 13) && cached.leaf->count > 1)
    {
        Leaf* f = cached.leaf;
        if ((f->bits[p.word] & mask) == 0)
            return false;
        f->bits[p.word] &= ~mask;
        f->count--;
        return true;
    }
    Region* region = FindRegion(UpperOf(a));
    if (!region)
        return false;
    RootNode* r = region->root;
    MiddleNode* m = r->children[p.root];
    LowNode* l = m ? m->children[p.middle] : nullptr;
    Leaf* f = l ? l->children[p.low] : nullptr;
    if (!f || !(f->bits[p.word] & mask))
        return false;
    f->bits[p.word] &= ~mask;
    if (--f->count > 0)
        return true;
    // Must happen before the leaf is freed, or a later call with the same key would use freed
    // memory. The slot may hold a different leaf, which stays cached.
    if (cached.leaf == f)
        cached = CachedLeaf();
    LowLevelAllocator::Free(f);
    l->children[p.low] = nullptr;
    m_BookkeepingBytes -= kLeafNodeBytes;
    if (--l->count > 0)
        return true;
    LowLevelAllocator::Free(l);
    m->children[p.middle] = nullptr;
    m_BookkeepingBytes -= kLowNodeBytes;
    if (--m->count > 0)
        return true;
    LowLevelAllocator::Free(m);
    r->children[p.root] = nullptr;
    m_BookkeepingBytes -= kMiddleNodeBytes;
    if (--r->count > 0)
        return true;
    LowLevelAllocator::Free(r);
    // A null root gives the slot back to ClaimRegion, which may reuse it for another window.
    region->root = nullptr;
    m_BookkeepingBytes -= kRootNodeBytes;
    return true;
}

bool GranuleOwnershipMap::Contains(const void* pointer) const
{
    const uintptr_t a = (uintptr_t)pointer;
    if (a & 15)
        return false;
    const Path p = PathOf(a);
    const CachedLeaf& cached = m_LeafCache[CacheSlot(a >> 13)];
    // On a key match the leaf alone decides, so a clear bit means not recorded and no walk
    // follows.
    if (cached.key == (a >> 13))
        return (cached.leaf->bits[p.word] & (1u << p.bit)) != 0;
    const Region* region = FindRegion(UpperOf(a));
    if (!region)
        return false;
    const MiddleNode* m = region->root->children[p.root];
    const LowNode* l = m ? m->children[p.middle] : nullptr;
    const Leaf* f = l ? l->children[p.low] : nullptr;
    return f && (f->bits[p.word] & (1u << p.bit)) != 0;
}

int GranuleOwnershipMap::ClaimedRegionCount() const
{
    // Counts roots rather than using m_ExtraCount, which does not drop when a region empties.
    int n = 0;
    for (const Region& r : m_Inline)
        n += r.root ? 1 : 0;
    for (int i = 0; i < m_ExtraCount; ++i)
        n += m_Extra[i].root ? 1 : 0;
    return n;
}
