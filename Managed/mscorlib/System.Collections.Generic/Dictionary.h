// Dictionary<TKey, TValue>'s methods, one template each (see List.h for other assemblies' instances; an instance
// needs its Enumerator and KeyValuePair instances too).
//
// Layout and order: buckets hold 1 + the index of their first entry (0: empty); each entry holds its key's hash code
// (-1 once freed), the next entry of its bucket, the key and the value. Entries are used in order, so enumeration
// gives the insertion order while nothing was removed; Remove puts the entry at the head of the free list, and the
// next new key takes the most recently freed entry first. Sizes are primes: the first of at least the capacity,
// then of at least twice the count.
#pragma once

#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Managed/mscorlib/System.Collections.Generic/DefaultComparison.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

#include <cstddef>
#include <cstring>

namespace corvan::classlib::dictionary
{
template <typename K, typename V>
using Dictionary = System_Collections_Generic_Dictionary_2<K, V>;

// The managed Entry's layout (in order, natural alignment), as the runtime lays it out.
template <typename K, typename V>
struct Entry
{
    int32_t hashCode;
    int32_t next;
    K key;
    V value;
};
static_assert(sizeof(Entry<int32_t, CorvanObject*>) == sizeof(System_Collections_Generic_Dictionary_2_Entry_Int32_Object));
using ObjectIntEntry = Entry<CorvanObject*, int32_t>;
static_assert(offsetof(ObjectIntEntry, value) == offsetof(System_Collections_Generic_Dictionary_2_Entry_Object_Int32, value));

inline constexpr const char* kDuplicateKeyText = "An item with the same key has already been added.";
inline constexpr const char* kKeyNotFoundText = "The given key was not present in the dictionary.";

// The smallest prime of at least `minimum` (3 for anything smaller).
int32_t PrimeAtLeast(int64_t minimum);
// The class of the entries array's elements (the dictionary's Entry instance).
VmClassRecord* EntryClass(CorvanObject* dictionary);
VmClassRecord* FindComparerInterface(CorvanObject* comparer, VmClassRecord* keyClass);
[[noreturn]] void RaiseConcurrentChange();

template <typename K, typename V>
Entry<K, V>* Entries(Dictionary<K, V>* d)
{
    return static_cast<Entry<K, V>*>(ManagedArrayElements(d->_entries));
}

template <typename K, typename V>
int32_t* Buckets(Dictionary<K, V>* d)
{
    return static_cast<int32_t*>(ManagedArrayElements(d->_buckets));
}

// Equality and hash of keys: the dictionary's comparer when it has one, else the default.
template <typename K, typename V>
class KeyOps
{
public:
    explicit KeyOps(Dictionary<K, V>* d) : m_Comparer(reinterpret_cast<CorvanObject*>(d->_comparer))
    {
        if (m_Comparer != nullptr || (!kIsPrimitiveElement<K> && !kIsReferenceElement<K>))
            m_KeyClass = TypeArgumentClass(&d->object, 0);
        if (m_Comparer != nullptr)
            m_Interface = FindComparerInterface(m_Comparer, m_KeyClass);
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
void RequireKey(const K& key)
{
    if constexpr (kIsReferenceElement<K>)
        if (key == nullptr)
            RaiseArgumentNull("key");
}

template <typename K, typename V>
void Initialize(Dictionary<K, V>* d, int32_t capacity)
{
    const int32_t size = PrimeAtLeast(capacity);
    d->_buckets = vm::NewVectorOf(vm::CoreClasses().int32_class, size);
    d->_entries = vm::NewVectorOf(EntryClass(&d->object), size);
    d->_freeList = -1;
}

template <typename K, typename V>
void Resize(Dictionary<K, V>* d)
{
    const int32_t size = PrimeAtLeast(2 * static_cast<int64_t>(d->_count));
    ManagedArrayHeader* entries = vm::NewVectorOf(EntryClass(&d->object), size);
    std::memcpy(ManagedArrayElements(entries), Entries<K, V>(d), sizeof(Entry<K, V>) * static_cast<size_t>(d->_count));
    ManagedArrayHeader* buckets = vm::NewVectorOf(vm::CoreClasses().int32_class, size);
    auto* at = static_cast<Entry<K, V>*>(ManagedArrayElements(entries));
    auto* heads = static_cast<int32_t*>(ManagedArrayElements(buckets));
    for (int32_t i = 0; i < d->_count; ++i)
        if (at[i].hashCode >= 0)
        {
            const int32_t bucket = at[i].hashCode % size;
            at[i].next = heads[bucket] - 1;
            heads[bucket] = i + 1;
        }
    d->_buckets = buckets;
    d->_entries = entries;
}

// The entry of `key`, or -1.
template <typename K, typename V>
int32_t FindEntry(Dictionary<K, V>* d, const K& key)
{
    RequireKey(key);
    if (d->_buckets == nullptr)
        return -1;
    const KeyOps<K, V> ops(d);
    const int32_t hash = ops.Hash(key);
    const auto size = static_cast<int32_t>(d->_buckets->max_length);
    const Entry<K, V>* entries = Entries<K, V>(d);
    uint32_t steps = 0;
    for (int32_t i = Buckets<K, V>(d)[hash % size] - 1; i >= 0; i = entries[i].next)
    {
        if (entries[i].hashCode == hash && ops.Equal(entries[i].key, key))
            return i;
        if (++steps > static_cast<uint32_t>(size))
            RaiseConcurrentChange();
    }
    return -1;
}

// Adds the pair, or with `overwrite` replaces the value of a present key; a present key otherwise raises the
// duplicate-key error.
template <typename K, typename V>
void Insert(Dictionary<K, V>* d, const K& key, const V& value, bool overwrite)
{
    RequireKey(key);
    if (d->_buckets == nullptr)
        Initialize<K, V>(d, 0);
    const KeyOps<K, V> ops(d);
    const int32_t hash = ops.Hash(key);
    int32_t size = static_cast<int32_t>(d->_buckets->max_length);
    Entry<K, V>* entries = Entries<K, V>(d);
    uint32_t steps = 0;
    for (int32_t i = Buckets<K, V>(d)[hash % size] - 1; i >= 0; i = entries[i].next)
    {
        if (entries[i].hashCode == hash && ops.Equal(entries[i].key, key))
        {
            if (!overwrite)
                RaiseArgument(nullptr, kDuplicateKeyText);
            entries[i].value = value;
            d->_version += 1;
            return;
        }
        if (++steps > static_cast<uint32_t>(size))
            RaiseConcurrentChange();
    }
    int32_t index;
    if (d->_freeCount > 0)
    {
        index = d->_freeList;
        d->_freeList = entries[index].next;
        d->_freeCount -= 1;
    }
    else
    {
        if (d->_count == size)
        {
            Resize<K, V>(d);
            size = static_cast<int32_t>(d->_buckets->max_length);
            entries = Entries<K, V>(d);
        }
        index = d->_count;
        d->_count += 1;
    }
    int32_t& head = Buckets<K, V>(d)[hash % size];
    entries[index] = Entry<K, V>{hash, head - 1, key, value};
    head = index + 1;
    d->_version += 1;
}
} // namespace corvan::classlib::dictionary

template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_ctor_0(System_Collections_Generic_Dictionary_2<TKey, TValue>*, const VmMethodRecord*)
{
}

template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_ctor_3(System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver,
                                                    int32_t capacity, CorvanObject* comparer, const VmMethodRecord*)
{
    if (capacity < 0)
        corvan::classlib::RaiseArgumentOutOfRange("capacity", corvan::classlib::kNonNegativeText);
    if (capacity > 0)
        corvan::classlib::dictionary::Initialize<TKey, TValue>(receiver, capacity);
    receiver->_comparer = reinterpret_cast<decltype(receiver->_comparer)>(comparer);
}

template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_ctor_1(System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver,
                                                    int32_t capacity, const VmMethodRecord*)
{
    System_Collections_Generic_Dictionary_2_ctor_3<TKey, TValue>(receiver, capacity, nullptr, nullptr);
}

template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_ctor_2(System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver,
                                                    CorvanObject* comparer, const VmMethodRecord*)
{
    System_Collections_Generic_Dictionary_2_ctor_3<TKey, TValue>(receiver, 0, comparer, nullptr);
}

template <typename TKey, typename TValue>
int32_t System_Collections_Generic_Dictionary_2_get_Count(System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver,
                                                          const VmMethodRecord*)
{
    return receiver->_count - receiver->_freeCount;
}

template <typename TKey, typename TValue>
bool System_Collections_Generic_Dictionary_2_TryGetValue(System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver,
                                                         TKey key, TValue* value, const VmMethodRecord*)
{
    const int32_t index = corvan::classlib::dictionary::FindEntry<TKey, TValue>(receiver, key);
    if (index < 0)
    {
        *value = TValue{};
        return false;
    }
    *value = corvan::classlib::dictionary::Entries<TKey, TValue>(receiver)[index].value;
    return true;
}

template <typename TKey, typename TValue>
TValue System_Collections_Generic_Dictionary_2_get_Item(System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver,
                                                        TKey key, const VmMethodRecord*)
{
    const int32_t index = corvan::classlib::dictionary::FindEntry<TKey, TValue>(receiver, key);
    if (index < 0)
        corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException(
            "System.Collections.Generic", "KeyNotFoundException", corvan::classlib::dictionary::kKeyNotFoundText));
    return corvan::classlib::dictionary::Entries<TKey, TValue>(receiver)[index].value;
}

template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_set_Item(System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver,
                                                      TKey key, TValue value, const VmMethodRecord*)
{
    corvan::classlib::dictionary::Insert<TKey, TValue>(receiver, key, value, true);
}

template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_Add(System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver,
                                                 TKey key, TValue value, const VmMethodRecord*)
{
    corvan::classlib::dictionary::Insert<TKey, TValue>(receiver, key, value, false);
}

template <typename TKey, typename TValue>
bool System_Collections_Generic_Dictionary_2_ContainsKey(System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver,
                                                         TKey key, const VmMethodRecord*)
{
    return corvan::classlib::dictionary::FindEntry<TKey, TValue>(receiver, key) >= 0;
}

template <typename TKey, typename TValue>
bool System_Collections_Generic_Dictionary_2_ContainsValue(System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver,
                                                           TValue value, const VmMethodRecord*)
{
    if (receiver->_entries == nullptr)
        return false;
    VmClassRecord* valueClass = corvan::classlib::kIsPrimitiveElement<TValue> || corvan::classlib::kIsReferenceElement<TValue>
                                    ? nullptr
                                    : corvan::classlib::TypeArgumentClass(&receiver->object, 1);
    const corvan::classlib::DefaultEquality<TValue> equal(valueClass);
    const auto* entries = corvan::classlib::dictionary::Entries<TKey, TValue>(receiver);
    for (int32_t i = 0; i < receiver->_count; ++i)
        if (entries[i].hashCode >= 0 && equal(entries[i].value, value))
            return true;
    return false;
}

// The entry leaves its bucket's chain and becomes the head of the free list.
template <typename TKey, typename TValue>
bool System_Collections_Generic_Dictionary_2_Remove(System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver,
                                                    TKey key, const VmMethodRecord*)
{
    using namespace corvan::classlib::dictionary;
    RequireKey(key);
    if (receiver->_buckets == nullptr)
        return false;
    const KeyOps<TKey, TValue> ops(receiver);
    const int32_t hash = ops.Hash(key);
    const auto size = static_cast<int32_t>(receiver->_buckets->max_length);
    Entry<TKey, TValue>* entries = Entries<TKey, TValue>(receiver);
    int32_t& head = Buckets<TKey, TValue>(receiver)[hash % size];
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
            entries[i] = Entry<TKey, TValue>{-1, receiver->_freeList, TKey{}, TValue{}};
            receiver->_freeList = i;
            receiver->_freeCount += 1;
            receiver->_version += 1;
            return true;
        }
        if (++steps > static_cast<uint32_t>(size))
            RaiseConcurrentChange();
    }
    return false;
}

template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_Clear(System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver,
                                                   const VmMethodRecord*)
{
    if (receiver->_count > 0)
    {
        std::memset(ManagedArrayElements(receiver->_buckets), 0, sizeof(int32_t) * receiver->_buckets->max_length);
        std::memset(static_cast<void*>(corvan::classlib::dictionary::Entries<TKey, TValue>(receiver)), 0,
                    sizeof(corvan::classlib::dictionary::Entry<TKey, TValue>) * static_cast<size_t>(receiver->_count));
        receiver->_count = 0;
        receiver->_freeList = -1;
        receiver->_freeCount = 0;
    }
    receiver->_version += 1;
}

template <typename TKey, typename TValue>
System_Collections_Generic_Dictionary_2_Enumerator<TKey, TValue> System_Collections_Generic_Dictionary_2_GetEnumerator(
    System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver, const VmMethodRecord*)
{
    System_Collections_Generic_Dictionary_2_Enumerator<TKey, TValue> enumerator{};
    enumerator._dictionary = receiver;
    enumerator._version = receiver->_version;
    return enumerator;
}

template <typename TKey, typename TValue>
bool System_Collections_Generic_Dictionary_2_Enumerator_MoveNext(
    System_Collections_Generic_Dictionary_2_Enumerator<TKey, TValue>* receiver, const VmMethodRecord*)
{
    auto* d = receiver->_dictionary;
    if (receiver->_version != d->_version)
        corvan::classlib::RaiseInvalidOperation(corvan::classlib::kCollectionModifiedText);
    while (static_cast<uint32_t>(receiver->_index) < static_cast<uint32_t>(d->_count))
    {
        const auto& entry = corvan::classlib::dictionary::Entries<TKey, TValue>(d)[receiver->_index];
        receiver->_index += 1;
        if (entry.hashCode >= 0)
        {
            receiver->_current.key = entry.key;
            receiver->_current.value = entry.value;
            return true;
        }
    }
    receiver->_index = d->_count + 1;
    receiver->_current = {};
    return false;
}

template <typename TKey, typename TValue>
System_Collections_Generic_KeyValuePair_2<TKey, TValue> System_Collections_Generic_Dictionary_2_Enumerator_get_Current(
    System_Collections_Generic_Dictionary_2_Enumerator<TKey, TValue>* receiver, const VmMethodRecord*)
{
    return receiver->_current;
}

template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_Enumerator_Dispose(System_Collections_Generic_Dictionary_2_Enumerator<TKey, TValue>*,
                                                                const VmMethodRecord*)
{
}

template <typename TKey, typename TValue>
TKey System_Collections_Generic_KeyValuePair_2_get_Key(System_Collections_Generic_KeyValuePair_2<TKey, TValue>* receiver,
                                                       const VmMethodRecord*)
{
    return receiver->key;
}

template <typename TKey, typename TValue>
TValue System_Collections_Generic_KeyValuePair_2_get_Value(System_Collections_Generic_KeyValuePair_2<TKey, TValue>* receiver,
                                                           const VmMethodRecord*)
{
    return receiver->value;
}
