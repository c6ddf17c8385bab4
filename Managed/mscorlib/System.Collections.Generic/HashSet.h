// HashSet<T>'s methods, one template each, over the hash table of HashTable.h (see List.h for other assemblies'
// instances; an instance needs its Enumerator instance too).
#pragma once

#include "Managed/mscorlib/System.Collections.Generic/HashTable.h"

namespace corvan::classlib::hashset
{
// The managed Slot's layout; `key` is its `item`.
template <typename T>
struct Slot
{
    int32_t hashCode;
    int32_t next;
    T key;
};
static_assert(sizeof(Slot<CorvanObject*>) == sizeof(System_Collections_Generic_HashSet_1_Slot_Object));
} // namespace corvan::classlib::hashset

template <typename T>
void System_Collections_Generic_HashSet_1_ctor_0(System_Collections_Generic_HashSet_1<T>*, const VmMethodRecord*)
{
}

template <typename T>
void System_Collections_Generic_HashSet_1_ctor_1(System_Collections_Generic_HashSet_1<T>* receiver, CorvanObject* comparer,
                                                 const VmMethodRecord*)
{
    corvan::classlib::hashtable::Construct(receiver, 0, comparer);
}

template <typename T>
int32_t System_Collections_Generic_HashSet_1_get_Count(System_Collections_Generic_HashSet_1<T>* receiver, const VmMethodRecord*)
{
    return receiver->_count - receiver->_freeCount;
}

// False when the set holds the item already. A null item is refused (System.ArgumentNullException).
template <typename T>
bool System_Collections_Generic_HashSet_1_Add(System_Collections_Generic_HashSet_1<T>* receiver, T item, const VmMethodRecord*)
{
    return corvan::classlib::hashtable::InsertKey<T, corvan::classlib::hashset::Slot<T>>(receiver, item, "item").second;
}

template <typename T>
bool System_Collections_Generic_HashSet_1_Remove(System_Collections_Generic_HashSet_1<T>* receiver, T item, const VmMethodRecord*)
{
    return corvan::classlib::hashtable::RemoveKey<T, corvan::classlib::hashset::Slot<T>>(receiver, item, "item");
}

template <typename T>
bool System_Collections_Generic_HashSet_1_Contains(System_Collections_Generic_HashSet_1<T>* receiver, T item, const VmMethodRecord*)
{
    return corvan::classlib::hashtable::FindEntry<T, corvan::classlib::hashset::Slot<T>>(receiver, item, "item") >= 0;
}

template <typename T>
void System_Collections_Generic_HashSet_1_Clear(System_Collections_Generic_HashSet_1<T>* receiver, const VmMethodRecord*)
{
    corvan::classlib::hashtable::Clear<corvan::classlib::hashset::Slot<T>>(receiver);
}

template <typename T>
System_Collections_Generic_HashSet_1_Enumerator<T> System_Collections_Generic_HashSet_1_GetEnumerator(
    System_Collections_Generic_HashSet_1<T>* receiver, const VmMethodRecord*)
{
    System_Collections_Generic_HashSet_1_Enumerator<T> enumerator{};
    enumerator._set = receiver;
    enumerator._version = receiver->_version;
    return enumerator;
}

template <typename T>
bool System_Collections_Generic_HashSet_1_Enumerator_MoveNext(System_Collections_Generic_HashSet_1_Enumerator<T>* receiver,
                                                              const VmMethodRecord*)
{
    using Slot = corvan::classlib::hashset::Slot<T>;
    const int32_t at = corvan::classlib::hashtable::NextEntry<Slot>(receiver->_set, receiver->_version, &receiver->_index);
    receiver->_current = at >= 0 ? corvan::classlib::hashtable::Entries<Slot>(receiver->_set)[at].key : T{};
    return at >= 0;
}

template <typename T>
T System_Collections_Generic_HashSet_1_Enumerator_get_Current(System_Collections_Generic_HashSet_1_Enumerator<T>* receiver,
                                                              const VmMethodRecord*)
{
    return receiver->_current;
}

template <typename T>
void System_Collections_Generic_HashSet_1_Enumerator_Dispose(System_Collections_Generic_HashSet_1_Enumerator<T>*,
                                                             const VmMethodRecord*)
{
}
