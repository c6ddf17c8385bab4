// Dictionary<TKey, TValue>'s methods, one template each (see List.h for other assemblies' instances; an instance
// needs its Enumerator and KeyValuePair instances too).
//
// The table and its order are HashTable.h's: insertion order while nothing was removed, then the most recently freed
// entry is reused first.
#pragma once

#include "mscorlib.gen.h"

#include "Managed/mscorlib/System.Collections.Generic/HashTable.h"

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

template <typename K, typename V>
Entry<K, V>* Entries(Dictionary<K, V>* d)
{
    return hashtable::Entries<Entry<K, V>>(d);
}

template <typename K, typename V>
int32_t FindEntry(Dictionary<K, V>* d, const K& key)
{
    return hashtable::FindEntry<K, Entry<K, V>>(d, key, "key");
}

// Adds the pair, or with `overwrite` replaces the value of a present key; a present key otherwise raises the
// duplicate-key error.
template <typename K, typename V>
void Insert(Dictionary<K, V>* d, const K& key, const V& value, bool overwrite)
{
    const auto [index, added] = hashtable::InsertKey<K, Entry<K, V>>(d, key, "key");
    if (!added)
    {
        if (!overwrite)
            RaiseArgument(nullptr, kDuplicateKeyText);
        d->_version += 1;
    }
    Entries<K, V>(d)[index].value = value;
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
    corvan::classlib::hashtable::Construct(receiver, capacity, comparer);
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

template <typename TKey, typename TValue>
bool System_Collections_Generic_Dictionary_2_Remove(System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver,
                                                    TKey key, const VmMethodRecord*)
{
    return corvan::classlib::hashtable::RemoveKey<TKey, corvan::classlib::dictionary::Entry<TKey, TValue>>(receiver, key, "key");
}

template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_Clear(System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver,
                                                   const VmMethodRecord*)
{
    corvan::classlib::hashtable::Clear<corvan::classlib::dictionary::Entry<TKey, TValue>>(receiver);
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
    using Entry = corvan::classlib::dictionary::Entry<TKey, TValue>;
    auto* d = receiver->_dictionary;
    const int32_t at = corvan::classlib::hashtable::NextEntry<Entry>(d, receiver->_version, &receiver->_index);
    if (at < 0)
    {
        receiver->_current = {};
        return false;
    }
    const Entry& entry = corvan::classlib::dictionary::Entries<TKey, TValue>(d)[at];
    receiver->_current.key = entry.key;
    receiver->_current.value = entry.value;
    return true;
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

// Keys and Values: collections over the dictionary, made anew on each call.
template <typename TKey, typename TValue>
System_Collections_Generic_Dictionary_2_KeyCollection<TKey, TValue>* System_Collections_Generic_Dictionary_2_get_Keys(
    System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver, const VmMethodRecord*)
{
    auto* keys = reinterpret_cast<System_Collections_Generic_Dictionary_2_KeyCollection<TKey, TValue>*>(
        corvan::vm::AllocateManagedObject(corvan::classlib::ResultClassOf(&receiver->object, "get_Keys")));
    keys->_dictionary = receiver;
    return keys;
}

template <typename TKey, typename TValue>
System_Collections_Generic_Dictionary_2_ValueCollection<TKey, TValue>* System_Collections_Generic_Dictionary_2_get_Values(
    System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver, const VmMethodRecord*)
{
    auto* values = reinterpret_cast<System_Collections_Generic_Dictionary_2_ValueCollection<TKey, TValue>*>(
        corvan::vm::AllocateManagedObject(corvan::classlib::ResultClassOf(&receiver->object, "get_Values")));
    values->_dictionary = receiver;
    return values;
}

namespace corvan::classlib::dictionary
{
// The keys (or values) copied into array[index...] in the entries' order.
template <typename K, typename V, typename Element, typename Pick>
void CopyOut(Dictionary<K, V>* d, ManagedArrayHeader* array, int32_t index, Pick pick)
{
    if (array == nullptr)
        RaiseArgumentNull("array");
    if (index < 0)
        RaiseArgumentOutOfRange("index", kNonNegativeText);
    const int32_t count = d->_count - d->_freeCount;
    if (static_cast<int64_t>(array->max_length) - index < count)
        RaiseArgument(nullptr, kDestinationTooShortText);
    auto* out = static_cast<Element*>(ManagedArrayElements(array)) + index;
    const Entry<K, V>* entries = d->_entries != nullptr ? Entries<K, V>(d) : nullptr;
    for (int32_t i = 0; i < d->_count; ++i)
        if (entries[i].hashCode >= 0)
            *out++ = pick(entries[i]);
}
} // namespace corvan::classlib::dictionary

template <typename TKey, typename TValue>
int32_t System_Collections_Generic_Dictionary_2_KeyCollection_get_Count(
    System_Collections_Generic_Dictionary_2_KeyCollection<TKey, TValue>* receiver, const VmMethodRecord*)
{
    return receiver->_dictionary->_count - receiver->_dictionary->_freeCount;
}

template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_KeyCollection_CopyTo(
    System_Collections_Generic_Dictionary_2_KeyCollection<TKey, TValue>* receiver, ManagedArrayHeader* array, int32_t index,
    const VmMethodRecord*)
{
    corvan::classlib::dictionary::CopyOut<TKey, TValue, TKey>(receiver->_dictionary, array, index,
                                                             [](const auto& entry) { return entry.key; });
}

template <typename TKey, typename TValue>
System_Collections_Generic_Dictionary_2_KeyCollection_Enumerator<TKey, TValue> System_Collections_Generic_Dictionary_2_KeyCollection_GetEnumerator(
    System_Collections_Generic_Dictionary_2_KeyCollection<TKey, TValue>* receiver, const VmMethodRecord*)
{
    System_Collections_Generic_Dictionary_2_KeyCollection_Enumerator<TKey, TValue> enumerator{};
    enumerator._dictionary = receiver->_dictionary;
    enumerator._version = receiver->_dictionary->_version;
    return enumerator;
}

template <typename TKey, typename TValue>
bool System_Collections_Generic_Dictionary_2_KeyCollection_Enumerator_MoveNext(
    System_Collections_Generic_Dictionary_2_KeyCollection_Enumerator<TKey, TValue>* receiver, const VmMethodRecord*)
{
    using Entry = corvan::classlib::dictionary::Entry<TKey, TValue>;
    const int32_t at = corvan::classlib::hashtable::NextEntry<Entry>(receiver->_dictionary, receiver->_version, &receiver->_index);
    receiver->_current = at >= 0 ? corvan::classlib::dictionary::Entries<TKey, TValue>(receiver->_dictionary)[at].key : TKey{};
    return at >= 0;
}

template <typename TKey, typename TValue>
TKey System_Collections_Generic_Dictionary_2_KeyCollection_Enumerator_get_Current(
    System_Collections_Generic_Dictionary_2_KeyCollection_Enumerator<TKey, TValue>* receiver, const VmMethodRecord*)
{
    return receiver->_current;
}

template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_KeyCollection_Enumerator_Dispose(
    System_Collections_Generic_Dictionary_2_KeyCollection_Enumerator<TKey, TValue>*, const VmMethodRecord*)
{
}

template <typename TKey, typename TValue>
int32_t System_Collections_Generic_Dictionary_2_ValueCollection_get_Count(
    System_Collections_Generic_Dictionary_2_ValueCollection<TKey, TValue>* receiver, const VmMethodRecord*)
{
    return receiver->_dictionary->_count - receiver->_dictionary->_freeCount;
}

template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_ValueCollection_CopyTo(
    System_Collections_Generic_Dictionary_2_ValueCollection<TKey, TValue>* receiver, ManagedArrayHeader* array, int32_t index,
    const VmMethodRecord*)
{
    corvan::classlib::dictionary::CopyOut<TKey, TValue, TValue>(receiver->_dictionary, array, index,
                                                               [](const auto& entry) { return entry.value; });
}

template <typename TKey, typename TValue>
System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator<TKey, TValue> System_Collections_Generic_Dictionary_2_ValueCollection_GetEnumerator(
    System_Collections_Generic_Dictionary_2_ValueCollection<TKey, TValue>* receiver, const VmMethodRecord*)
{
    System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator<TKey, TValue> enumerator{};
    enumerator._dictionary = receiver->_dictionary;
    enumerator._version = receiver->_dictionary->_version;
    return enumerator;
}

template <typename TKey, typename TValue>
bool System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator_MoveNext(
    System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator<TKey, TValue>* receiver, const VmMethodRecord*)
{
    using Entry = corvan::classlib::dictionary::Entry<TKey, TValue>;
    const int32_t at = corvan::classlib::hashtable::NextEntry<Entry>(receiver->_dictionary, receiver->_version, &receiver->_index);
    receiver->_current = at >= 0 ? corvan::classlib::dictionary::Entries<TKey, TValue>(receiver->_dictionary)[at].value : TValue{};
    return at >= 0;
}

template <typename TKey, typename TValue>
TValue System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator_get_Current(
    System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator<TKey, TValue>* receiver, const VmMethodRecord*)
{
    return receiver->_current;
}

template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator_Dispose(
    System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator<TKey, TValue>*, const VmMethodRecord*)
{
}
