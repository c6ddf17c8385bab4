// open_hash_map / open_hash_set: open addressing with triangular probing over a power-of-two
// table (at least 32 buckets, load kept at or below one half). Like every marker-based table
// it needs set_empty_key before use and set_deleted_key before erase; the markers must never
// be inserted as keys.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace core
{
// 32-bit integer hash (Jenkins).
inline uint32_t HashInteger32(uint32_t a)
{
    // Unsigned arithmetic wraps, so no step can overflow. The left shifts spread low bits upwards
    // and the right shifts bring high bits down, which matters because Probe keeps only the low
    // bits of the result.
    a = (a + 0x7ed55d16) + (a << 12);
    a = (a ^ 0xc761c23c) ^ (a >> 19);
    a = (a + 0x165667b1) + (a << 5);
    a = (a + 0xd3a2646c) ^ (a << 9);
    a = (a + 0xfd7046c5) + (a << 3);
    a = (a ^ 0xb55a4f09) ^ (a >> 16);
    return a;
}

// Each step can be undone (a shifted xor, or a product with an odd constant modulo 2^64), so two
// different inputs never give the same 64-bit result; they collide only once it is cut down to a
// bucket index. Zero maps to zero.
inline uint64_t HashInteger64(uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

// Hash of a byte range (used for string keys).
size_t HashBytes(const void* data, size_t length);

// Only declared, so a key type that fits none of the specializations below fails to compile unless
// the container is given its own Hash.
template<class K, class Enable = void>
struct hash;

// Negative keys are sign-extended by the cast: an int16_t of -1 hashes as 0xffffffff.
template<class K>
struct hash<K, std::enable_if_t<(std::is_integral_v<K> || std::is_enum_v<K>) && sizeof(K) <= 4>>
{
    size_t operator()(K key) const { return HashInteger32(static_cast<uint32_t>(key)); }
};
template<class K>
struct hash<K, std::enable_if_t<(std::is_integral_v<K> || std::is_enum_v<K>) && sizeof(K) == 8>>
{
    size_t operator()(K key) const { return static_cast<size_t>(HashInteger64(static_cast<uint64_t>(key))); }
};
// Hashes the address, not what it points to: two equal texts at different addresses are different
// const char* keys, in agreement with equal_to, which compares the pointers.
template<class K>
struct hash<K*, void>
{
    size_t operator()(const K* key) const { return static_cast<size_t>(HashInteger64(reinterpret_cast<uintptr_t>(key))); }
};
// Any string type with c_str() and size() (core::string among them).
template<class K>
struct hash<K, std::enable_if_t<!std::is_pointer_v<K> && requires(const K& k) { k.c_str(); k.size(); }>>
{
    size_t operator()(const K& key) const { return HashBytes(key.c_str(), key.size() * sizeof(*key.c_str())); }
};

// Key equality by operator== (kept here so the header needs no <functional>).
template<class K>
struct equal_to
{
    bool operator()(const K& a, const K& b) const { return a == b; }
};

// Reports a table used before its markers were set.
void ReportHashTableMisuse(const char* message);

// The table reads keys out of buckets only through a Get like this one, so the same code serves
// sets, where the bucket is the key, and maps, where the key is the first half of a pair.
template<class Bucket>
struct OpenHashIdentityKey
{
    typedef Bucket key_type;
    static const key_type& Get(const Bucket& b) { return b; }
};
template<class Bucket>
struct OpenHashFirstKey
{
    typedef typename Bucket::first_type key_type;
    static const key_type& Get(const Bucket& b) { return b.first; }
};

// Each bucket in use by the table holds a constructed object: the empty marker, the deleted marker
// or a live element, told apart by comparing keys. m_ElementCount counts live and deleted buckets
// together, so the growth check in ResizeDelta always leaves empty buckets; Probe relies on that,
// as it stops only at a match or an empty bucket. An insertion may call Rebuild, which invalidates
// iterators, pointers and references into the table; an erasure moves nothing.
template<class Bucket, class KeyOf, class Hash, class Equal>
class open_hash_table
{
public:
    typedef typename KeyOf::key_type key_type;
    typedef Bucket value_type;
    // Must stay a power of two: the other sizes come from it by doubling and halving, and probing
    // masks with the bucket count minus one.
    static constexpr size_t kMinBuckets = 32;

    // Walks the bucket array in storage order, stepping over free buckets, so the order follows
    // the hashes and can change with a rebuild. It keeps the table pointer because the markers
    // that tell a free bucket are stored there.
    template<bool Const>
    class iterator_base
    {
    public:
        typedef std::conditional_t<Const, const Bucket, Bucket> reference_target;
        typedef std::conditional_t<Const, const open_hash_table*, open_hash_table*> table_pointer;
        iterator_base() : m_Table(nullptr), m_Pos(nullptr), m_End(nullptr) {}
        // skip is true for begin, whose first bucket may be free; end, find and insert pass a
        // position that is already right.
        iterator_base(table_pointer table, reference_target* pos, reference_target* end, bool skip)
            : m_Table(table), m_Pos(pos), m_End(end)
        {
            if (skip)
                SkipFree();
        }
        // Lets an iterator become a const_iterator but not the reverse: the constraint removes
        // this constructor when Const is false.
        template<bool C = Const, class = std::enable_if_t<C>>
        iterator_base(const iterator_base<false>& other) : m_Table(other.m_Table), m_Pos(other.m_Pos), m_End(other.m_End) {}

        // The key can be reached here without const but must not be changed: the element would
        // stay in the bucket chosen for its old key, and lookups would miss it.
        reference_target& operator*() const { return *m_Pos; }
        reference_target* operator->() const { return m_Pos; }
        iterator_base& operator++() { ++m_Pos; SkipFree(); return *this; }
        iterator_base operator++(int) { iterator_base old = *this; ++*this; return old; }
        bool operator==(const iterator_base& other) const { return m_Pos == other.m_Pos; }
        bool operator!=(const iterator_base& other) const { return m_Pos != other.m_Pos; }

    private:
        friend class open_hash_table;
        template<bool>
        friend class iterator_base;
        void SkipFree()
        {
            // The end test comes first because m_End is one past the last bucket and must not be
            // read.
            while (m_Pos != m_End && m_Table->IsFree(*m_Pos))
                ++m_Pos;
        }
        table_pointer m_Table;
        reference_target* m_Pos;
        reference_target* m_End;
    };
    typedef iterator_base<false> iterator;
    typedef iterator_base<true> const_iterator;

    // Allocates no table: the buckets cannot be filled until set_empty_bucket supplies the marker.
    // minBuckets counts buckets, not elements, and is rounded up: 100 gives 128 buckets, which
    // take 64 elements before growing.
    explicit open_hash_table(size_t minBuckets = 0, MemoryLabel label = kMemSTL)
        : m_DeletedCount(0), m_UseDeleted(false), m_EmptySet(false), m_DeletedBucket(), m_EmptyBucket(), m_Table(nullptr),
          m_BucketCount(MinBucketsFor(minBuckets)), m_ElementCount(0), m_ConsiderShrink(false), m_Label(label)
    {
        SetThresholds();
    }
    // Copies the live elements into a table of the same bucket count. Erased buckets are left
    // behind, so the deleted count starts at zero.
    open_hash_table(const open_hash_table& other)
        : m_Hash(other.m_Hash), m_Equal(other.m_Equal), m_DeletedCount(0), m_UseDeleted(other.m_UseDeleted), m_EmptySet(other.m_EmptySet),
          m_DeletedBucket(other.m_DeletedBucket), m_EmptyBucket(other.m_EmptyBucket), m_Table(nullptr), m_BucketCount(other.m_BucketCount),
          m_ElementCount(0), m_ConsiderShrink(false), m_Label(other.m_Label)
    {
        SetThresholds();
        if (other.m_Table == nullptr)
            return;
        m_Table = AllocateTable(m_BucketCount);
        // FindEmptySlot has already destroyed the marker in the slot it returns, so the element is
        // constructed there, not assigned.
        for (const Bucket& b : other)
            new (m_Table + FindEmptySlot(KeyOf::Get(b))) Bucket(b);
        m_ElementCount = other.size();
    }
    // Takes over the table and leaves the source without one and with its empty marker unset, so
    // the source needs set_empty_key again before it can take elements.
    open_hash_table(open_hash_table&& other) noexcept
        : m_Hash(other.m_Hash), m_Equal(other.m_Equal), m_DeletedCount(other.m_DeletedCount), m_UseDeleted(other.m_UseDeleted),
          m_EmptySet(other.m_EmptySet), m_DeletedBucket(std::move(other.m_DeletedBucket)), m_EmptyBucket(std::move(other.m_EmptyBucket)),
          m_Table(other.m_Table), m_BucketCount(other.m_BucketCount), m_ElementCount(other.m_ElementCount),
          m_ShrinkThreshold(other.m_ShrinkThreshold), m_EnlargeThreshold(other.m_EnlargeThreshold), m_ConsiderShrink(other.m_ConsiderShrink),
          m_Label(other.m_Label)
    {
        other.m_Table = nullptr;
        other.m_EmptySet = false;
        other.m_ElementCount = 0;
        other.m_DeletedCount = 0;
    }
    open_hash_table& operator=(const open_hash_table& other)
    {
        if (this != &other)
        {
            // The copy is complete before the swap, and the old contents are freed by its
            // destructor. The memory label comes over from other along with the table.
            open_hash_table copy(other);
            swap(copy);
        }
        return *this;
    }
    open_hash_table& operator=(open_hash_table&& other) noexcept
    {
        if (this != &other)
        {
            // Going through a temporary frees this table's old elements at the end of the block; a
            // direct swap would leave them in other.
            open_hash_table moved(std::move(other));
            swap(moved);
        }
        return *this;
    }
    ~open_hash_table() { FreeTable(m_Table, m_BucketCount); }

    // The label has to travel with the table, since FreeTable gives the memory back under m_Label,
    // and the thresholds with the bucket count they were computed from.
    void swap(open_hash_table& other)
    {
        std::swap(m_Hash, other.m_Hash);
        std::swap(m_Equal, other.m_Equal);
        std::swap(m_DeletedCount, other.m_DeletedCount);
        std::swap(m_UseDeleted, other.m_UseDeleted);
        std::swap(m_EmptySet, other.m_EmptySet);
        std::swap(m_DeletedBucket, other.m_DeletedBucket);
        std::swap(m_EmptyBucket, other.m_EmptyBucket);
        std::swap(m_Table, other.m_Table);
        std::swap(m_BucketCount, other.m_BucketCount);
        std::swap(m_ElementCount, other.m_ElementCount);
        std::swap(m_ShrinkThreshold, other.m_ShrinkThreshold);
        std::swap(m_EnlargeThreshold, other.m_EnlargeThreshold);
        std::swap(m_ConsiderShrink, other.m_ConsiderShrink);
        std::swap(m_Label, other.m_Label);
    }

    // Must come before any other use: stores the free marker and allocates the table.
    void set_empty_bucket(const Bucket& bucket)
    {
        if (m_EmptySet)
        {
            ReportHashTableMisuse("open_hash_table: the empty key is already set");
            return;
        }
        // Stored before the allocation because AllocateTable fills the buckets with copies of it.
        m_EmptyBucket = bucket;
        m_EmptySet = true;
        m_Table = AllocateTable(m_BucketCount);
    }
    void set_deleted_bucket(const Bucket& bucket)
    {
        // Buckets already erased hold the old marker and would pass for live elements once it
        // changes, so a rebuild drops them first.
        if (m_DeletedCount != 0)
            Rebuild(m_BucketCount);
        m_DeletedBucket = bucket;
        m_UseDeleted = true;
    }

    // Scans from the first bucket to the first live element. Without a table, begin and end are
    // both null, so a loop runs zero times.
    iterator begin() { return iterator(this, m_Table, m_Table + TableSize(), true); }
    iterator end() { return iterator(this, m_Table + TableSize(), m_Table + TableSize(), false); }
    const_iterator begin() const { return const_iterator(this, m_Table, m_Table + TableSize(), true); }
    const_iterator end() const { return const_iterator(this, m_Table + TableSize(), m_Table + TableSize(), false); }

    // m_ElementCount still includes erased buckets: 16 occupied buckets, 10 of them erased, give a
    // size of 6.
    size_t size() const { return m_ElementCount - m_DeletedCount; }
    bool empty() const { return size() == 0; }
    size_t bucket_count() const { return m_BucketCount; }
    MemoryLabel get_memory_label() const { return m_Label; }

    iterator find(const key_type& key)
    {
        // Also keeps Probe away from a missing table, whose size is 0.
        if (size() == 0)
            return end();
        size_t found, insertAt;
        if (!Probe(key, found, insertAt))
            return end();
        return iterator(this, m_Table + found, m_Table + TableSize(), false);
    }
    const_iterator find(const key_type& key) const
    {
        if (size() == 0)
            return end();
        size_t found, insertAt;
        if (!Probe(key, found, insertAt))
            return end();
        return const_iterator(this, m_Table + found, m_Table + TableSize(), false);
    }
    size_t count(const key_type& key) const { return find(key) != end() ? 1 : 0; }
    bool contains(const key_type& key) const { return find(key) != end(); }

    // A present key keeps its stored bucket; inserted is false then.
    std::pair<iterator, bool> insert(const Bucket& bucket)
    {
        // Without the empty marker there is no table to probe, so the misuse is reported and
        // nothing is inserted.
        if (!m_EmptySet)
        {
            ReportHashTableMisuse("open_hash_table: insert before set_empty_key");
            return std::pair<iterator, bool>(end(), false);
        }
        // Must run before the probe, because a rebuild would make the position found worthless.
        // The check runs even when the key turns out to be present.
        ResizeDelta(1, 0);
        return InsertNoResize(bucket);
    }
    std::pair<iterator, bool> insert(Bucket&& bucket)
    {
        if (!m_EmptySet)
        {
            ReportHashTableMisuse("open_hash_table: insert before set_empty_key");
            return std::pair<iterator, bool>(end(), false);
        }
        ResizeDelta(1, 0);
        return InsertNoResize(std::move(bucket));
    }

    // The table does not shrink here; the check is left to a later insertion or resize, so
    // iterators to other elements stay valid.
    size_t erase(const key_type& key)
    {
        if (!m_UseDeleted)
        {
            ReportHashTableMisuse("open_hash_table: erase before set_deleted_key");
            return 0;
        }
        if (size() == 0)
            return 0;
        size_t found, insertAt;
        if (!Probe(key, found, insertAt))
            return 0;
        MarkDeleted(found);
        return 1;
    }
    // The iterator must be end() or point at a live element of this table. As nothing moves,
    // incrementing it afterwards goes on to the next live element.
    void erase(iterator it)
    {
        if (!m_UseDeleted)
        {
            ReportHashTableMisuse("open_hash_table: erase before set_deleted_key");
            return;
        }
        if (it == end())
            return;
        MarkDeleted(static_cast<size_t>(it.m_Pos - m_Table));
    }

    // Back to 32 empty buckets.
    void clear()
    {
        if (!m_EmptySet)
            return;
        // Both markers stay set, so the table can be filled again right away, but a larger size
        // asked for earlier is not kept.
        FreeTable(m_Table, m_BucketCount);
        m_BucketCount = kMinBuckets;
        m_Table = AllocateTable(m_BucketCount);
        m_ElementCount = 0;
        m_DeletedCount = 0;
        m_ConsiderShrink = false;
        SetThresholds();
    }
    // Makes room for at least minBuckets buckets.
    void resize(size_t minBuckets)
    {
        if (m_EmptySet)
            ResizeDelta(0, minBuckets);
        else if (minBuckets > m_BucketCount)
        {
            // There is no table yet, so only the size that set_empty_bucket will allocate is
            // changed.
            m_BucketCount = MinBucketsFor(minBuckets);
            SetThresholds();
        }
    }

    // Makes room for count insertions of keys that are not present, leaving the table as inserting them one by one
    // would: the shrink check an erasure armed and every growth on the way become one rebuild at the size they end
    // at. With erased buckets left and no shrink due, the insertions may land in those buckets, so the table is left
    // to them. Fewer insertions than announced leave it larger than they alone would.
    void reserve_for_new_keys(size_t count)
    {
        if (!m_EmptySet || count == 0)
            return;
        const size_t live = size();
        size_t buckets = m_BucketCount;
        bool rebuild = false;
        if (m_ConsiderShrink)
        {
            // The same test as in MaybeShrink, but the shrunk size only serves as the starting
            // point for the growth below, which saves a second rebuild.
            if (live < m_ShrinkThreshold && m_BucketCount > kMinBuckets)
            {
                buckets = ShrunkBucketCount(live);
                rebuild = true;
            }
            m_ConsiderShrink = false;
        }
        if (!rebuild && DeletionsExist())
            return;
        // Each growth on the way doubles the table: the k-th insertion grows it when live + k passes half.
        while (live + count > static_cast<size_t>(static_cast<float>(buckets) * 0.5f))
            buckets *= 2;
        // With 32 buckets, 10 live elements and a count of 30, the total of 40 passes 16 and then
        // 32, so buckets ends at 128, whose half is 64.
        if (rebuild || buckets != m_BucketCount)
            Rebuild(buckets);
    }

protected:
    // Finds the bucket for key (or the insertion position for an absent key) and places the bucket,
    // running the resize check first; used by map's operator[].
    template<class B>
    std::pair<iterator, bool> InsertNoResize(B&& bucket)
    {
        // The resize check must already have been made by the caller. When the key is present, the
        // passed bucket is left as it was, not moved from.
        size_t found, insertAt;
        if (Probe(KeyOf::Get(bucket), found, insertAt))
            return std::pair<iterator, bool>(iterator(this, m_Table + found, m_Table + TableSize(), false), false);
        // A reused erased bucket is already part of m_ElementCount, so only the deleted count
        // falls; a fresh bucket raises the element count.
        if (DeletionsExist() && m_Equal(KeyOf::Get(m_Table[insertAt]), KeyOf::Get(m_DeletedBucket)))
            --m_DeletedCount;
        else
            ++m_ElementCount;
        // Assignment, not construction, because the slot still holds a marker object.
        m_Table[insertAt] = std::forward<B>(bucket);
        return std::pair<iterator, bool>(iterator(this, m_Table + insertAt, m_Table + TableSize(), false), true);
    }
    bool ReadyForInsert()
    {
        if (m_EmptySet)
            return true;
        ReportHashTableMisuse("open_hash_table: insert before set_empty_key");
        return false;
    }
    void ResizeForOneMore() { ResizeDelta(1, 0); }
    Bucket* FindBucket(const key_type& key)
    {
        if (size() == 0)
            return nullptr;
        size_t found, insertAt;
        return Probe(key, found, insertAt) ? m_Table + found : nullptr;
    }

private:
    // Zero while there is no table, although m_BucketCount already holds the planned size.
    size_t TableSize() const { return m_Table ? m_BucketCount : 0; }
    bool DeletionsExist() const { return m_UseDeleted && m_DeletedCount > 0; }
    // The deleted marker is compared only while erased buckets exist. Before set_deleted_key it is
    // just a default value, which may equal a real key, such as 0 for an integer.
    bool IsFree(const Bucket& b) const
    {
        const key_type& key = KeyOf::Get(b);
        if (m_Equal(key, KeyOf::Get(m_EmptyBucket)))
            return true;
        return DeletionsExist() && m_Equal(key, KeyOf::Get(m_DeletedBucket));
    }

    static size_t MinBucketsFor(size_t minimum)
    {
        size_t n = kMinBuckets;
        while (n < minimum)
            n *= 2;
        return n;
    }
    void SetThresholds()
    {
        // Fractions are cut off: 32 buckets give 6 and 16, 64 buckets give 12 and 32.
        m_ShrinkThreshold = static_cast<size_t>(static_cast<float>(m_BucketCount) * 0.2f);
        m_EnlargeThreshold = static_cast<size_t>(static_cast<float>(m_BucketCount) * 0.5f);
    }

    // Triangular probing. Answers whether key is present (at found); insertAt is where an absent key goes.
    bool Probe(const key_type& key, size_t& found, size_t& insertAt) const
    {
        const size_t mask = m_BucketCount - 1;
        size_t i = static_cast<size_t>(m_Hash(key)) & mask;
        size_t probe = 1;
        size_t firstDeleted = SIZE_MAX;
        const bool deletions = DeletionsExist();
        const key_type& emptyKey = KeyOf::Get(m_EmptyBucket);
        for (;;)
        {
            const key_type& here = KeyOf::Get(m_Table[i]);
            if (m_Equal(here, emptyKey))
            {
                // An erased bucket met earlier on the path is reused in preference to the empty
                // one. That can be settled only here, since the key might still have been stored
                // further along the path.
                insertAt = firstDeleted != SIZE_MAX ? firstDeleted : i;
                return false;
            }
            if (deletions && m_Equal(here, KeyOf::Get(m_DeletedBucket)))
            {
                if (firstDeleted == SIZE_MAX)
                    firstDeleted = i;
            }
            else if (m_Equal(here, key))
            {
                found = i;
                return true;
            }
            // The growing steps reach every bucket of a power-of-two table, so an empty one is met
            // in the end. From bucket 5 the walk goes to 6, 8, 11 and 15.
            i = (i + probe) & mask;
            ++probe;
        }
    }
    // Where a key goes in a table without deleted buckets (rebuild and copy).
    size_t FindEmptySlot(const key_type& key) const
    {
        const size_t mask = m_BucketCount - 1;
        size_t i = static_cast<size_t>(m_Hash(key)) & mask;
        const key_type& emptyKey = KeyOf::Get(m_EmptyBucket);
        for (size_t probe = 1; !m_Equal(KeyOf::Get(m_Table[i]), emptyKey); ++probe)
            i = (i + probe) & mask;
        // Leaves the slot without an object: the caller must construct a bucket there at once,
        // because FreeTable later destroys every slot.
        m_Table[i].~Bucket();
        return i;
    }

    void MarkDeleted(size_t index)
    {
        // The empty marker would not do here: it would end the probe path early and hide elements
        // stored beyond this bucket.
        m_Table[index] = m_DeletedBucket;
        ++m_DeletedCount;
        m_ConsiderShrink = true;
    }

    // Settles a shrink check left by an erasure, then grows the table if delta more occupied
    // buckets would pass half of it or minBuckets is not yet reached.
    void ResizeDelta(size_t delta, size_t minBuckets)
    {
        if (m_ConsiderShrink)
            MaybeShrink();
        size_t needed = m_ElementCount + delta;
        if (m_BucketCount > minBuckets && needed <= m_EnlargeThreshold)
            return;
        size_t target = kMinBuckets;
        while (target < minBuckets || static_cast<float>(needed) >= static_cast<float>(target) * 0.5f)
            target *= 2;
        if (m_BucketCount >= target)
            return;
        // A rebuild drops erased buckets, so the new size is worked out from live elements alone.
        // With 32 buckets, 16 occupied and 10 of those erased, one insertion makes needed 17 and
        // target 64, but live is 7, so the table is rebuilt at 32 just to clear the markers.
        size_t live = needed - m_DeletedCount;
        size_t size = kMinBuckets;
        while (size < minBuckets || static_cast<float>(live) >= static_cast<float>(size) * 0.5f)
            size *= 2;
        Rebuild(size);
    }
    void MaybeShrink()
    {
        size_t live = size();
        if (live < m_ShrinkThreshold && m_BucketCount > kMinBuckets)
            Rebuild(ShrunkBucketCount(live));
        m_ConsiderShrink = false;
    }
    // Halves until the live elements fill at least a fifth, or 32 is reached. With 256 buckets and
    // 20 live elements, 128 is still too many (20 is below 25.6) but 64 is not (20 is above 12.8).
    // A size is halved only when under a fifth full, so the result is under two fifths full and
    // has room to insert.
    size_t ShrunkBucketCount(size_t live) const
    {
        size_t newSize = m_BucketCount / 2;
        while (newSize > kMinBuckets && static_cast<float>(live) < static_cast<float>(newSize) * 0.2f)
            newSize /= 2;
        return newSize;
    }

    void Rebuild(size_t newSize)
    {
        Bucket* old = m_Table;
        size_t oldCount = m_BucketCount;
        // Count and table are replaced before the loop because FindEmptySlot works on the members.
        m_BucketCount = newSize;
        m_Table = AllocateTable(newSize);
        if (old != nullptr)
        {
            const bool deletions = DeletionsExist();
            const key_type& emptyKey = KeyOf::Get(m_EmptyBucket);
            for (size_t i = 0; i < oldCount; ++i)
            {
                const key_type& key = KeyOf::Get(old[i]);
                if (m_Equal(key, emptyKey) || (deletions && m_Equal(key, KeyOf::Get(m_DeletedBucket))))
                    continue;
                new (m_Table + FindEmptySlot(key)) Bucket(std::move(old[i]));
            }
        }
        // Reset only after the loop's test for erased buckets was set up from the old count;
        // otherwise their markers would be carried over as live elements.
        m_ElementCount -= m_DeletedCount;
        m_DeletedCount = 0;
        SetThresholds();
        // Moved-from buckets are still objects to destroy, over the old count rather than
        // m_BucketCount.
        FreeTable(old, oldCount);
    }

    Bucket* AllocateTable(size_t count) const
    {
        constexpr size_t alignment = alignof(Bucket) > 16 ? alignof(Bucket) : 16;
        Bucket* table = static_cast<Bucket*>(AllocateWithLabel(count * sizeof(Bucket), alignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        // Each bucket is a full copy of the empty marker, so a map also constructs one V per
        // bucket, used or not.
        for (size_t i = 0; i < count; ++i)
            new (table + i) Bucket(m_EmptyBucket);
        return table;
    }
    // count must be the one the table was allocated with, since markers and live elements alike
    // are destroyed.
    void FreeTable(Bucket* table, size_t count) const
    {
        if (table == nullptr)
            return;
        if constexpr (!std::is_trivially_destructible_v<Bucket>)
            for (size_t i = 0; i < count; ++i)
                table[i].~Bucket();
        FreeWithLabel(table, m_Label);
    }

    [[no_unique_address]] Hash m_Hash;
    [[no_unique_address]] Equal m_Equal;
    // Buckets that hold the deleted marker; m_ElementCount includes them until they are reused or
    // a rebuild drops them.
    uint64_t m_DeletedCount;
    bool m_UseDeleted;
    bool m_EmptySet;
    Bucket m_DeletedBucket;
    Bucket m_EmptyBucket;
    Bucket* m_Table;
    uint64_t m_BucketCount;
    uint64_t m_ElementCount;
    uint64_t m_ShrinkThreshold;
    uint64_t m_EnlargeThreshold;
    // Set by an erasure; the next resize check or reserve_for_new_keys acts on it and clears it.
    bool m_ConsiderShrink;
    MemoryLabel m_Label;
};

template<class K, class V, class Hash = core::hash<K>, class Equal = core::equal_to<K>>
class open_hash_map : public open_hash_table<std::pair<K, V>, OpenHashFirstKey<std::pair<K, V>>, Hash, Equal>
{
    typedef open_hash_table<std::pair<K, V>, OpenHashFirstKey<std::pair<K, V>>, Hash, Equal> base;

public:
    typedef K key_type;
    typedef V mapped_type;
    typedef std::pair<K, V> value_type;

    explicit open_hash_map(size_t minBuckets = 0, MemoryLabel label = kMemSTL) : base(minBuckets, label) {}

    // The value half of a marker is only filler, as keys alone are compared, but it requires V to
    // be default-constructible.
    void set_empty_key(const K& key) { this->set_empty_bucket(value_type(key, V())); }
    void set_deleted_key(const K& key) { this->set_deleted_bucket(value_type(key, V())); }

    // Finds key, inserting it with a default value when absent.
    V& operator[](const K& key)
    {
        // Looking up first means that access to a present key never resizes the table, so
        // references to its values stay valid.
        if (value_type* found = this->FindBucket(key))
            return found->second;
        if (!this->ReadyForInsert())
        {
            // One object shared by all maps of this type, reset on each such call so that a value
            // written through an earlier reference is not read back.
            static V dummy;
            dummy = V();
            return dummy;
        }
        this->ResizeForOneMore();
        return this->InsertNoResize(value_type(key, V())).first->second;
    }
};

template<class K, class Hash = core::hash<K>, class Equal = core::equal_to<K>>
class open_hash_set : public open_hash_table<K, OpenHashIdentityKey<K>, Hash, Equal>
{
    typedef open_hash_table<K, OpenHashIdentityKey<K>, Hash, Equal> base;

public:
    typedef K key_type;
    typedef K value_type;

    explicit open_hash_set(size_t minBuckets = 0, MemoryLabel label = kMemSTL) : base(minBuckets, label) {}

    void set_empty_key(const K& key) { this->set_empty_bucket(key); }
    void set_deleted_key(const K& key) { this->set_deleted_bucket(key); }
};

}  // namespace core

using core::open_hash_map;
using core::open_hash_set;
