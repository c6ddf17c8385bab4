// GranuleOwnershipMap: one bit per 16-byte granule of every block start an allocator handed
// out, in a four-level radix tree per 4 GB region of the address space. Exact: an address is
// owned only when a block starts at it. Regions are claimed as addresses arrive, without a
// fixed bound. Not thread-safe: the owning allocator locks around it.
#pragma once
#include <cstddef>
#include <cstdint>

class GranuleOwnershipMap
{
public:
    enum
    {
        kInlineRegions = 5,
        kRootNodeBytes = 1032,
        kMiddleNodeBytes = 1032,
        kLowNodeBytes = 264,
        kLeafNodeBytes = 136,
    };

    GranuleOwnershipMap() = default;
    ~GranuleOwnershipMap();
    GranuleOwnershipMap(const GranuleOwnershipMap&) = delete;
    GranuleOwnershipMap& operator=(const GranuleOwnershipMap&) = delete;

    // Records a block start (16-byte aligned); false when a node could not be allocated.
    bool Insert(const void* pointer);
    // Clears a recorded block start; false (and nothing changed) when it was not recorded.
    bool Remove(const void* pointer);
    bool Contains(const void* pointer) const;
    // Bytes held by the tree nodes, counted with the node sizes above.
    size_t BookkeepingBytes() const { return m_BookkeepingBytes; }
    int ClaimedRegionCount() const;
    // 1 when regions beyond the inline ones were first claimed since the last call (reported once
    // per map). The owner reports it once its lock is released (reporting may allocate).
    bool HasPendingRegionReports() const { return m_PendingRegionReports != 0; }
    int TakePendingRegionReports()
    {
        const int n = m_PendingRegionReports;
        m_PendingRegionReports = 0;
        return n;
    }

private:
    struct Leaf;
    struct LowNode;
    struct MiddleNode;
    struct RootNode;
    struct Region
    {
        uint32_t upper;
        RootNode* root;
    };

    Region* FindRegion(uint32_t upper) const;
    Region* ClaimRegion(uint32_t upper);

    static constexpr uintptr_t kNoCachedKey = ~uintptr_t(0);

    Region m_Inline[kInlineRegions] = {};
    // Leaves used lately, direct-mapped by address >> 13 (the part of the address a leaf covers).
    enum { kLeafCacheBits = 6, kLeafCacheSize = 1 << kLeafCacheBits };
    struct CachedLeaf
    {
        uintptr_t key = kNoCachedKey;
        Leaf* leaf = nullptr;
    };
    static size_t CacheSlot(uintptr_t key) { return size_t((uint64_t(key) * 0x9E3779B97F4A7C15ull) >> (64 - kLeafCacheBits)); }
    CachedLeaf m_LeafCache[kLeafCacheSize];
    Region* m_Extra = nullptr;
    int m_ExtraCount = 0;
    int m_ExtraCapacity = 0;
    size_t m_BookkeepingBytes = 0;
    int m_PendingRegionReports = 0;
    bool m_ReportedExtraRegions = false;  // reported once per map: the regions are tracked anyway
};
