// The hash table under Dictionary<TKey, TValue> and HashSet<T>: buckets hold 1 + the index of their first entry
// (0: empty); each entry starts with its key's hash code (-1 once freed), the next entry of its bucket and the key.
// Entries are used in order, so walking them gives the insertion order while nothing was removed; a removed entry
// becomes the head of the free list, and the next new key takes the most recently freed entry first. Sizes are
// primes: the first of at least the capacity, then of at least twice the count. A table is any generated struct with
// the fields _buckets, _entries, _count, _freeList, _freeCount, _version and _comparer, its key its first type
// argument.
#pragma once

#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Managed/mscorlib/System.Collections.Generic/DefaultComparison.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace corvan::classlib::hashtable
{
// The smallest prime of at least `minimum` (3 for anything smaller).
int32_t PrimeAtLeast(int64_t minimum);
// The class of the entries array's elements (the table's Entry instance).
VmClassRecord* EntryClass(CorvanObject* table);
VmClassRecord* FindComparerInterface(CorvanObject* comparer, VmClassRecord* keyClass);
// Hashtable's comparer: System.Collections.IEqualityComparer, whose slots are those of IEqualityComparer<T>.
VmClassRecord* FindObjectComparerInterface(CorvanObject* comparer);
[[noreturn]] void RaiseConcurrentChange();

// The bucket of a hash code (0 .. 2^31 - 1) in a table of `size` buckets: hash % size without the division, which
// was a third of a dictionary lookup (a registry's request makes seventeen). The remainder is exact for every 32-bit
// hash and size (multiply by ceil(2^64 / size), keep the low 64 bits, take their high 64 bits of a product with
// size). Each thread keeps the multipliers of the last sizes it met, sixteen slots by the size's low bits.
struct BucketDivisor
{
    uint32_t size = 0;
    uint64_t multiplier = 0;
};
inline thread_local BucketDivisor t_bucketDivisors[16];

inline int32_t BucketOf(int32_t hash, int32_t size)
{
    const auto divisor = static_cast<uint32_t>(size);
    BucketDivisor& slot = t_bucketDivisors[divisor & 15u];
    if (slot.size != divisor)
    {
        slot.size = divisor;
        slot.multiplier = UINT64_MAX / divisor + 1;
    }
    const uint64_t fraction = slot.multiplier * static_cast<uint32_t>(hash);
    return static_cast<int32_t>((static_cast<unsigned __int128>(fraction) * divisor) >> 64);
}

template <typename E, typename Table>
E* Entries(Table* t)
{
    return static_cast<E*>(ManagedArrayElements(t->_entries));
}

template <typename Table>
int32_t* Buckets(Table* t)
{
    return static_cast<int32_t*>(ManagedArrayElements(t->_buckets));
}

// Equality and hash of keys: the table's comparer when it has one, else the default.
template <typename K>
class KeyOps
{
public:
    template <typename Table>
    explicit KeyOps(Table* t) : m_Comparer(reinterpret_cast<CorvanObject*>(t->_comparer))
    {
        if constexpr (!kIsPrimitiveElement<K> && !kIsReferenceElement<K>)
            m_KeyClass = TypeArgumentClass(&t->object, 0);
        if (m_Comparer == nullptr)
            return;
        if constexpr (std::is_same_v<Table, System_Collections_Hashtable>)
            m_Interface = FindObjectComparerInterface(m_Comparer);
        else
            m_Interface = FindComparerInterface(m_Comparer, TypeArgumentClass(&t->object, 0));
    }

    int32_t Hash(const K& key) const
    {
        if (m_Interface != nullptr)
            return vm::CallInterfaceSlot<int32_t>(m_Interface, 1, m_Comparer, key) & 0x7FFFFFFF;
        return DefaultHash<K>(m_KeyClass)(key) & 0x7FFFFFFF;
    }

    bool Equal(const K& a, const K& b) const
    {
        if (m_Interface != nullptr)
            return vm::CallInterfaceSlot<bool>(m_Interface, 0, m_Comparer, a, b);
        if constexpr (kIsPrimitiveElement<K>)
            return PrimitiveEquals(a, b);
        else
            return DefaultEquality<K>(m_KeyClass)(a, b);
    }

private:
    CorvanObject* m_Comparer;
    VmClassRecord* m_KeyClass = nullptr;
    VmClassRecord* m_Interface = nullptr;
};

template <typename K>
void RequireKey(const K& key, const char* parameter)
{
    if constexpr (kIsReferenceElement<K>)
        if (key == nullptr)
            RaiseArgumentNull(parameter);
}

template <typename Table>
void Initialize(Table* t, int32_t capacity)
{
    const int32_t size = PrimeAtLeast(capacity);
    t->_buckets = vm::NewVectorOf(vm::CoreClasses().int32_class, size);
    t->_entries = vm::NewVectorOf(EntryClass(&t->object), size);
    t->_freeList = -1;
}

template <typename E, typename Table>
void Resize(Table* t)
{
    const int32_t size = PrimeAtLeast(2 * static_cast<int64_t>(t->_count));
    ManagedArrayHeader* entries = vm::AllocateVectorArray(t->_entries->object.klass, size);
    std::memcpy(ManagedArrayElements(entries), Entries<E>(t), sizeof(E) * static_cast<size_t>(t->_count));
    ManagedArrayHeader* buckets = vm::AllocateVectorArray(t->_buckets->object.klass, size);
    auto* at = static_cast<E*>(ManagedArrayElements(entries));
    auto* heads = static_cast<int32_t*>(ManagedArrayElements(buckets));
    for (int32_t i = 0; i < t->_count; ++i)
        if (at[i].hashCode >= 0)
        {
            const int32_t bucket = BucketOf(at[i].hashCode, size);
            at[i].next = heads[bucket] - 1;
            heads[bucket] = i + 1;
        }
    t->_buckets = buckets;
    t->_entries = entries;
}

// The entry of `key`, or -1.
template <typename K, typename E, typename Table>
int32_t FindEntry(Table* t, const K& key, const char* parameter)
{
    RequireKey(key, parameter);
    if (t->_buckets == nullptr)
        return -1;
    const KeyOps<K> ops(t);
    const int32_t hash = ops.Hash(key);
    const auto size = static_cast<int32_t>(t->_buckets->max_length);
    const E* entries = Entries<E>(t);
    uint32_t steps = 0;
    for (int32_t i = Buckets(t)[BucketOf(hash, size)] - 1; i >= 0; i = entries[i].next)
    {
        if (entries[i].hashCode == hash && ops.Equal(entries[i].key, key))
            return i;
        if (++steps > static_cast<uint32_t>(size))
            RaiseConcurrentChange();
    }
    return -1;
}

// The entry of `key` and true when it was added now (hash code, link and key written; the rest is the caller's), or
// the entry that holds it and false.
template <typename K, typename E, typename Table>
std::pair<int32_t, bool> InsertKey(Table* t, const K& key, const char* parameter)
{
    RequireKey(key, parameter);
    if (t->_buckets == nullptr)
        Initialize(t, 0);
    const KeyOps<K> ops(t);
    const int32_t hash = ops.Hash(key);
    int32_t size = static_cast<int32_t>(t->_buckets->max_length);
    E* entries = Entries<E>(t);
    uint32_t steps = 0;
    for (int32_t i = Buckets(t)[BucketOf(hash, size)] - 1; i >= 0; i = entries[i].next)
    {
        if (entries[i].hashCode == hash && ops.Equal(entries[i].key, key))
            return {i, false};
        if (++steps > static_cast<uint32_t>(size))
            RaiseConcurrentChange();
    }
    int32_t index;
    if (t->_freeCount > 0)
    {
        index = t->_freeList;
        t->_freeList = entries[index].next;
        t->_freeCount -= 1;
    }
    else
    {
        if (t->_count == size)
        {
            Resize<E>(t);
            size = static_cast<int32_t>(t->_buckets->max_length);
            entries = Entries<E>(t);
        }
        index = t->_count;
        t->_count += 1;
    }
    int32_t& head = Buckets(t)[BucketOf(hash, size)];
    entries[index] = E{};
    entries[index].hashCode = hash;
    entries[index].next = head - 1;
    entries[index].key = key;
    head = index + 1;
    t->_version += 1;
    return {index, true};
}

// The entry leaves its bucket's chain, is cleared and becomes the head of the free list.
template <typename K, typename E, typename Table>
bool RemoveKey(Table* t, const K& key, const char* parameter)
{
    RequireKey(key, parameter);
    if (t->_buckets == nullptr)
        return false;
    const KeyOps<K> ops(t);
    const int32_t hash = ops.Hash(key);
    const auto size = static_cast<int32_t>(t->_buckets->max_length);
    E* entries = Entries<E>(t);
    int32_t& head = Buckets(t)[BucketOf(hash, size)];
    int32_t last = -1;
    uint32_t steps = 0;
    for (int32_t i = head - 1; i >= 0; last = i, i = entries[i].next)
    {
        if (entries[i].hashCode == hash && ops.Equal(entries[i].key, key))
        {
            if (last < 0)
                head = entries[i].next + 1;
            else
                entries[last].next = entries[i].next;
            entries[i] = E{};
            entries[i].hashCode = -1;
            entries[i].next = t->_freeList;
            t->_freeList = i;
            t->_freeCount += 1;
            t->_version += 1;
            return true;
        }
        if (++steps > static_cast<uint32_t>(size))
            RaiseConcurrentChange();
    }
    return false;
}

template <typename E, typename Table>
void Clear(Table* t)
{
    if (t->_count > 0)
    {
        std::memset(ManagedArrayElements(t->_buckets), 0, sizeof(int32_t) * t->_buckets->max_length);
        std::memset(static_cast<void*>(Entries<E>(t)), 0, sizeof(E) * static_cast<size_t>(t->_count));
        t->_count = 0;
        t->_freeList = -1;
        t->_freeCount = 0;
    }
    t->_version += 1;
}

template <typename Table>
void Construct(Table* t, int32_t capacity, CorvanObject* comparer)
{
    if (capacity < 0)
        RaiseArgumentOutOfRange("capacity", kNonNegativeText);
    if (capacity > 0)
        Initialize(t, capacity);
    t->_comparer = reinterpret_cast<decltype(t->_comparer)>(comparer);
}

// The next used entry at or after `*index` (advanced past it), or -1 at the end; a changed table raises.
template <typename E, typename Table>
int32_t NextEntry(Table* t, int32_t version, int32_t* index)
{
    if (version != t->_version)
        RaiseInvalidOperation(kCollectionModifiedText);
    while (static_cast<uint32_t>(*index) < static_cast<uint32_t>(t->_count))
    {
        const int32_t at = (*index)++;
        if (Entries<E>(t)[at].hashCode >= 0)
            return at;
    }
    *index = t->_count + 1;
    return -1;
}
} // namespace corvan::classlib::hashtable
