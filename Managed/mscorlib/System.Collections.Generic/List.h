// List<T>'s methods, one template each, for every instance: the core library's own (List.cpp) and other
// assemblies' value-type instances (a body file of theirs includes this header and expands
// CORVAN_ENTRY_POINTS_System_Collections_Generic_List_1_FOR_<Assembly>). An instance List<X> needs Predicate<X>,
// Action<X> and Comparison<X> instances too (their aliases appear in the signatures).
//
// Growth: an empty list has no array; the first item makes room for 4, and a full list doubles its capacity.
// Sort is an introspective sort (IntroSort.h), so not stable. Every change raises the version, which the enumerator
// checks at each step.
#pragma once

#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Managed/mscorlib/System.Collections.Generic/DefaultComparison.h"
#include "Managed/mscorlib/System.Collections.Generic/IntroSort.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

#include <algorithm>
#include <cstring>

// Native code fills lists through these three fields: their places are a contract.
static_assert(offsetof(System_Collections_Generic_List_1_Int32, _items) == 16);
static_assert(offsetof(System_Collections_Generic_List_1_Int32, _size) == 24);
static_assert(offsetof(System_Collections_Generic_List_1_Int32, _version) == 28);
static_assert(offsetof(System_Collections_Generic_List_1_Object, _items) == 16);
static_assert(offsetof(System_Collections_Generic_List_1_Object, _size) == 24);
static_assert(offsetof(System_Collections_Generic_List_1_Object, _version) == 28);

namespace corvan::classlib::list
{
template <typename T>
using List = System_Collections_Generic_List_1<T>;

inline constexpr int32_t kDefaultCapacity = 4;
inline constexpr int32_t kMaxCapacity = 0x7FEFFFFF;

template <typename T>
T* Items(List<T>* list)
{
    return list->_items != nullptr ? static_cast<T*>(ManagedArrayElements(list->_items)) : nullptr;
}

template <typename T>
int32_t Capacity(const List<T>* list)
{
    return list->_items != nullptr ? static_cast<int32_t>(list->_items->max_length) : 0;
}

template <typename T>
VmClassRecord* ElementClass(List<T>* list)
{
    return TypeArgumentClass(&list->object, 0);
}

template <typename T>
void Reallocate(List<T>* list, int32_t capacity)
{
    if (capacity == 0)
    {
        list->_items = nullptr;
        return;
    }
    // A list that has an array reuses its class (no lookup of the element's vector class).
    ManagedArrayHeader* items = list->_items != nullptr ? vm::AllocateVectorArray(list->_items->object.klass, capacity)
                                                        : vm::NewVectorOf(ElementClass<T>(list), capacity);
    if (list->_size > 0)
        std::memcpy(ManagedArrayElements(items), Items<T>(list), sizeof(T) * static_cast<size_t>(list->_size));
    list->_items = items;
}

// Room for at least `minimum` items: 4 for the first, else double, at most the largest array.
template <typename T>
void EnsureCapacity(List<T>* list, int64_t minimum)
{
    const int32_t capacity = Capacity<T>(list);
    if (capacity >= minimum)
        return;
    if (minimum > kMaxCapacity)
        vm::RaiseOutOfMemoryException();
    int64_t grown = capacity == 0 ? kDefaultCapacity : static_cast<int64_t>(capacity) * 2;
    if (grown > kMaxCapacity)
        grown = kMaxCapacity;
    if (grown < minimum)
        grown = minimum;
    Reallocate<T>(list, static_cast<int32_t>(grown));
}

template <typename T>
void CheckIndex(const List<T>* list, int32_t index)
{
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(list->_size))
        RaiseArgumentOutOfRange("index", kIndexOutOfRangeText);
}

// index >= 0, count >= 0 and the range inside the list.
template <typename T>
void CheckRange(const List<T>* list, int32_t index, int32_t count)
{
    if (index < 0)
        RaiseArgumentOutOfRange("index", kNonNegativeText);
    if (count < 0)
        RaiseArgumentOutOfRange("count", kNonNegativeText);
    if (static_cast<int64_t>(list->_size) - index < count)
        RaiseArgument(nullptr, kOffsetLengthText);
}

template <typename T>
void Touch(List<T>* list)
{
    list->_version += 1;
}

template <typename T>
bool Matches(System_Predicate_1<T>* match, T item)
{
    return vm::InvokeDelegateChain<bool, T>(reinterpret_cast<vm::DelegateObject*>(match), item);
}

// The interface instance `name` (ICollection`1) over the element class among the object's interfaces, or null.
VmClassRecord* FindGenericInterface(CorvanObject* object, const char* name, VmClassRecord* elementClass);

// The non-generic interface `namespaze`.`name` among the object's interfaces, or null.
VmClassRecord* FindInterface(CorvanObject* object, const char* namespaze, const char* name);

// The items an IEnumerable<T> that is no collection yields, in a new array of the element class that doubles as it
// fills (`*count` of its elements used); its enumerator is disposed after the last item.
template <typename T>
ManagedArrayHeader* CopyOfEnumeration(VmClassRecord* elementClass, CorvanObject* collection, int32_t* count)
{
    VmClassRecord* enumerable = FindGenericInterface(collection, "IEnumerable`1", elementClass);
    if (enumerable == nullptr)
        RaiseArgument("collection", "The collection does not enumerate the list's element type.");
    CorvanObject* enumerator = vm::CallInterfaceSlot<CorvanObject*>(enumerable, 0, collection);  // GetEnumerator
    if (enumerator == nullptr)
        vm::RaiseNullReferenceException();
    VmClassRecord* typed = FindGenericInterface(enumerator, "IEnumerator`1", elementClass);
    VmClassRecord* untyped = FindInterface(enumerator, "System.Collections", "IEnumerator");
    if (typed == nullptr || untyped == nullptr)
        RaiseNotSupported("The collection's enumerator is not an IEnumerator<T>.");
    ManagedArrayHeader* items = vm::NewVectorOf(elementClass, kDefaultCapacity);
    int32_t used = 0;
    while (vm::CallInterfaceSlot<bool>(untyped, 0, enumerator))  // MoveNext
    {
        if (static_cast<uint64_t>(used) == items->max_length)
        {
            if (used >= kMaxCapacity)
                vm::RaiseOutOfMemoryException();
            const int64_t grown = std::min<int64_t>(2 * static_cast<int64_t>(used), kMaxCapacity);
            ManagedArrayHeader* larger = vm::NewVectorOf(elementClass, grown);
            std::memcpy(ManagedArrayElements(larger), ManagedArrayElements(items), sizeof(T) * static_cast<size_t>(used));
            items = larger;
        }
        static_cast<T*>(ManagedArrayElements(items))[used++] = vm::CallInterfaceSlot<T>(typed, 0, enumerator);  // Current
    }
    if (VmClassRecord* disposable = FindInterface(enumerator, "System", "IDisposable"); disposable != nullptr)
        vm::CallInterfaceSlot<void>(disposable, 0, enumerator);
    *count = used;
    return items;
}

// A collection's items copied into a new array of the element class: lists and arrays directly, every other
// ICollection<T> through its Count and CopyTo, any other IEnumerable<T> by enumerating it.
template <typename T>
ManagedArrayHeader* CopyOfCollection(List<T>* list, CorvanObject* collection, int32_t* count)
{
    if (collection == nullptr)
        RaiseArgumentNull("collection");
    VmClassRecord* elementClass = ElementClass<T>(list);
    if (collection->klass == list->object.klass)
    {
        auto* source = reinterpret_cast<List<T>*>(collection);
        *count = source->_size;
        ManagedArrayHeader* copy = vm::NewVectorOf(elementClass, source->_size);
        if (source->_size > 0)
            std::memcpy(ManagedArrayElements(copy), Items<T>(source), sizeof(T) * static_cast<size_t>(source->_size));
        return copy;
    }
    if (collection->klass->rank == 1 && collection->klass->element_class == elementClass)
    {
        auto* source = reinterpret_cast<ManagedArrayHeader*>(collection);
        *count = static_cast<int32_t>(source->max_length);
        ManagedArrayHeader* copy = vm::NewVectorOf(elementClass, *count);
        std::memcpy(ManagedArrayElements(copy), ManagedArrayElements(source), sizeof(T) * static_cast<size_t>(*count));
        return copy;
    }
    VmClassRecord* itf = FindGenericInterface(collection, "ICollection`1", elementClass);
    if (itf == nullptr)
        return CopyOfEnumeration<T>(elementClass, collection, count);
    *count = vm::CallInterfaceSlot<int32_t>(itf, 0, collection);  // Count
    if (*count < 0)
        RaiseArgumentOutOfRange("count", kNonNegativeText);
    ManagedArrayHeader* copy = vm::NewVectorOf(elementClass, *count);
    vm::CallInterfaceSlot<void>(itf, 5, collection, copy, int32_t{0});  // CopyTo(array, 0)
    return copy;
}

template <typename T>
void InsertItems(List<T>* list, int32_t index, const T* items, int32_t count)
{
    if (count == 0)
        return;
    EnsureCapacity<T>(list, static_cast<int64_t>(list->_size) + count);
    T* at = Items<T>(list);
    std::memmove(at + index + count, at + index, sizeof(T) * static_cast<size_t>(list->_size - index));
    std::memcpy(at + index, items, sizeof(T) * static_cast<size_t>(count));
    list->_size += count;
    Touch<T>(list);
}

template <typename T>
void RemoveItems(List<T>* list, int32_t index, int32_t count)
{
    if (count == 0)
        return;
    T* at = Items<T>(list);
    std::memmove(at + index, at + index + count, sizeof(T) * static_cast<size_t>(list->_size - index - count));
    list->_size -= count;
    // Cleared so the collector does not keep what the list no longer holds.
    std::memset(static_cast<void*>(at + list->_size), 0, sizeof(T) * static_cast<size_t>(count));
    Touch<T>(list);
}
} // namespace corvan::classlib::list

template <typename T>
void System_Collections_Generic_List_1_ctor_0(System_Collections_Generic_List_1<T>*, const VmMethodRecord*)
{
}

template <typename T>
void System_Collections_Generic_List_1_ctor_1(System_Collections_Generic_List_1<T>* receiver, int32_t capacity,
                                              const VmMethodRecord*)
{
    if (capacity < 0)
        corvan::classlib::RaiseArgumentOutOfRange("capacity", corvan::classlib::kNonNegativeText);
    corvan::classlib::list::Reallocate<T>(receiver, capacity);
}

template <typename T>
void System_Collections_Generic_List_1_ctor_2(System_Collections_Generic_List_1<T>* receiver, CorvanObject* collection,
                                              const VmMethodRecord*)
{
    int32_t count = 0;
    ManagedArrayHeader* copy = corvan::classlib::list::CopyOfCollection<T>(receiver, collection, &count);
    receiver->_items = count > 0 ? copy : nullptr;
    receiver->_size = count;
}

template <typename T>
int32_t System_Collections_Generic_List_1_get_Count(System_Collections_Generic_List_1<T>* receiver, const VmMethodRecord*)
{
    return receiver->_size;
}

template <typename T>
bool System_Collections_Generic_List_1_get_IsReadOnly(System_Collections_Generic_List_1<T>*, const VmMethodRecord*)
{
    return false;
}

template <typename T>
int32_t System_Collections_Generic_List_1_get_Capacity(System_Collections_Generic_List_1<T>* receiver,
                                                       const VmMethodRecord*)
{
    return corvan::classlib::list::Capacity<T>(receiver);
}

template <typename T>
void System_Collections_Generic_List_1_set_Capacity(System_Collections_Generic_List_1<T>* receiver, int32_t value,
                                                    const VmMethodRecord*)
{
    if (value < receiver->_size)
        corvan::classlib::RaiseArgumentOutOfRange("value", "capacity was less than the current size.");
    if (value != corvan::classlib::list::Capacity<T>(receiver))
        corvan::classlib::list::Reallocate<T>(receiver, value);
}

template <typename T>
T System_Collections_Generic_List_1_get_Item(System_Collections_Generic_List_1<T>* receiver, int32_t index,
                                             const VmMethodRecord*)
{
    corvan::classlib::list::CheckIndex<T>(receiver, index);
    return static_cast<const T*>(ManagedArrayElements(receiver->_items))[index];  // a valid index has an array
}

template <typename T>
void System_Collections_Generic_List_1_set_Item(System_Collections_Generic_List_1<T>* receiver, int32_t index, T value,
                                                const VmMethodRecord*)
{
    corvan::classlib::list::CheckIndex<T>(receiver, index);
    corvan::classlib::list::Items<T>(receiver)[index] = value;
    corvan::classlib::list::Touch<T>(receiver);
}

// The fields are read once into locals: a store into an int list's items could otherwise be taken for a store into
// its count.
template <typename T>
void System_Collections_Generic_List_1_Add(System_Collections_Generic_List_1<T>* receiver, T item, const VmMethodRecord*)
{
    const int32_t size = receiver->_size;
    const int32_t version = receiver->_version;
    ManagedArrayHeader* items = receiver->_items;
    if (items == nullptr || static_cast<uint32_t>(size) == items->max_length) [[unlikely]]
    {
        corvan::classlib::list::EnsureCapacity<T>(receiver, static_cast<int64_t>(size) + 1);
        items = receiver->_items;
    }
    static_cast<T*>(ManagedArrayElements(items))[size] = item;
    receiver->_size = size + 1;
    receiver->_version = version + 1;
}

template <typename T>
void System_Collections_Generic_List_1_InsertRange(System_Collections_Generic_List_1<T>* receiver, int32_t index,
                                                   CorvanObject* collection, const VmMethodRecord*)
{
    if (static_cast<uint32_t>(index) > static_cast<uint32_t>(receiver->_size))
        corvan::classlib::RaiseArgumentOutOfRange("index", "Index must be within the bounds of the List.");
    int32_t count = 0;
    ManagedArrayHeader* copy = corvan::classlib::list::CopyOfCollection<T>(receiver, collection, &count);
    if (count > 0)
        corvan::classlib::list::InsertItems<T>(receiver, index, static_cast<const T*>(ManagedArrayElements(copy)), count);
}

template <typename T>
void System_Collections_Generic_List_1_AddRange(System_Collections_Generic_List_1<T>* receiver, CorvanObject* collection,
                                                const VmMethodRecord*)
{
    System_Collections_Generic_List_1_InsertRange<T>(receiver, receiver->_size, collection, nullptr);
}

template <typename T>
void System_Collections_Generic_List_1_Insert(System_Collections_Generic_List_1<T>* receiver, int32_t index, T item,
                                              const VmMethodRecord*)
{
    if (static_cast<uint32_t>(index) > static_cast<uint32_t>(receiver->_size))
        corvan::classlib::RaiseArgumentOutOfRange("index", "Index must be within the bounds of the List.");
    corvan::classlib::list::InsertItems<T>(receiver, index, &item, 1);
}

template <typename T>
int32_t System_Collections_Generic_List_1_IndexOf(System_Collections_Generic_List_1<T>* receiver, T item,
                                                  const VmMethodRecord*)
{
    const corvan::classlib::DefaultEquality<T> equal(corvan::classlib::list::ElementClass<T>(receiver));
    const T* items = corvan::classlib::list::Items<T>(receiver);
    for (int32_t i = 0; i < receiver->_size; ++i)
        if (equal(items[i], item))
            return i;
    return -1;
}

template <typename T>
int32_t System_Collections_Generic_List_1_LastIndexOf(System_Collections_Generic_List_1<T>* receiver, T item,
                                                      const VmMethodRecord*)
{
    const corvan::classlib::DefaultEquality<T> equal(corvan::classlib::list::ElementClass<T>(receiver));
    const T* items = corvan::classlib::list::Items<T>(receiver);
    for (int32_t i = receiver->_size - 1; i >= 0; --i)
        if (equal(items[i], item))
            return i;
    return -1;
}

template <typename T>
bool System_Collections_Generic_List_1_Contains(System_Collections_Generic_List_1<T>* receiver, T item,
                                                const VmMethodRecord*)
{
    return System_Collections_Generic_List_1_IndexOf<T>(receiver, item, nullptr) >= 0;
}

template <typename T>
void System_Collections_Generic_List_1_RemoveAt(System_Collections_Generic_List_1<T>* receiver, int32_t index,
                                                const VmMethodRecord*)
{
    corvan::classlib::list::CheckIndex<T>(receiver, index);
    corvan::classlib::list::RemoveItems<T>(receiver, index, 1);
}

template <typename T>
bool System_Collections_Generic_List_1_Remove(System_Collections_Generic_List_1<T>* receiver, T item,
                                              const VmMethodRecord*)
{
    const int32_t index = System_Collections_Generic_List_1_IndexOf<T>(receiver, item, nullptr);
    if (index < 0)
        return false;
    corvan::classlib::list::RemoveItems<T>(receiver, index, 1);
    return true;
}

// Keeps the items the predicate refuses, in order; answers how many went.
template <typename T>
int32_t System_Collections_Generic_List_1_RemoveAll(System_Collections_Generic_List_1<T>* receiver,
                                                    System_Predicate_1<T>* match, const VmMethodRecord*)
{
    if (match == nullptr)
        corvan::classlib::RaiseArgumentNull("match");
    T* items = corvan::classlib::list::Items<T>(receiver);
    int32_t kept = 0;
    for (int32_t i = 0; i < receiver->_size; ++i)
        if (!corvan::classlib::list::Matches<T>(match, items[i]))
            items[kept++] = items[i];
    const int32_t removed = receiver->_size - kept;
    if (removed > 0)
    {
        std::memset(static_cast<void*>(items + kept), 0, sizeof(T) * static_cast<size_t>(removed));
        receiver->_size = kept;
        corvan::classlib::list::Touch<T>(receiver);
    }
    return removed;
}

template <typename T>
void System_Collections_Generic_List_1_RemoveRange(System_Collections_Generic_List_1<T>* receiver, int32_t index,
                                                   int32_t count, const VmMethodRecord*)
{
    corvan::classlib::list::CheckRange<T>(receiver, index, count);
    corvan::classlib::list::RemoveItems<T>(receiver, index, count);
}

template <typename T>
void System_Collections_Generic_List_1_Clear(System_Collections_Generic_List_1<T>* receiver, const VmMethodRecord*)
{
    if (receiver->_size > 0)
        std::memset(static_cast<void*>(corvan::classlib::list::Items<T>(receiver)), 0,
                    sizeof(T) * static_cast<size_t>(receiver->_size));
    receiver->_size = 0;
    corvan::classlib::list::Touch<T>(receiver);
}

template <typename T>
int32_t System_Collections_Generic_List_1_FindIndex(System_Collections_Generic_List_1<T>* receiver,
                                                    System_Predicate_1<T>* match, const VmMethodRecord*)
{
    if (match == nullptr)
        corvan::classlib::RaiseArgumentNull("match");
    const T* items = corvan::classlib::list::Items<T>(receiver);
    for (int32_t i = 0; i < receiver->_size; ++i)
        if (corvan::classlib::list::Matches<T>(match, items[i]))
            return i;
    return -1;
}

// The first match, or the default value.
template <typename T>
T System_Collections_Generic_List_1_Find(System_Collections_Generic_List_1<T>* receiver, System_Predicate_1<T>* match,
                                         const VmMethodRecord*)
{
    const int32_t index = System_Collections_Generic_List_1_FindIndex<T>(receiver, match, nullptr);
    return index >= 0 ? corvan::classlib::list::Items<T>(receiver)[index] : T{};
}

template <typename T>
bool System_Collections_Generic_List_1_Exists(System_Collections_Generic_List_1<T>* receiver,
                                              System_Predicate_1<T>* match, const VmMethodRecord*)
{
    return System_Collections_Generic_List_1_FindIndex<T>(receiver, match, nullptr) >= 0;
}

// A change made by the action ends the walk with System.InvalidOperationException.
template <typename T>
void System_Collections_Generic_List_1_ForEach(System_Collections_Generic_List_1<T>* receiver,
                                               System_Action_1<T>* action, const VmMethodRecord*)
{
    if (action == nullptr)
        corvan::classlib::RaiseArgumentNull("action");
    const int32_t version = receiver->_version;
    for (int32_t i = 0; i < receiver->_size; ++i)
    {
        corvan::vm::InvokeDelegateChain<void, T>(reinterpret_cast<corvan::vm::DelegateObject*>(action),
                                                 corvan::classlib::list::Items<T>(receiver)[i]);
        if (version != receiver->_version)
            corvan::classlib::RaiseInvalidOperation(corvan::classlib::kCollectionModifiedText);
    }
}

template <typename T>
ManagedArrayHeader* System_Collections_Generic_List_1_ToArray(System_Collections_Generic_List_1<T>* receiver,
                                                              const VmMethodRecord*)
{
    ManagedArrayHeader* array = corvan::vm::NewVectorOf(corvan::classlib::list::ElementClass<T>(receiver), receiver->_size);
    if (receiver->_size > 0)
        std::memcpy(ManagedArrayElements(array), corvan::classlib::list::Items<T>(receiver),
                    sizeof(T) * static_cast<size_t>(receiver->_size));
    return array;
}

template <typename T>
void System_Collections_Generic_List_1_CopyTo(System_Collections_Generic_List_1<T>* receiver, ManagedArrayHeader* array,
                                              int32_t arrayIndex, const VmMethodRecord*)
{
    if (array == nullptr)
        corvan::classlib::RaiseArgumentNull("array");
    if (arrayIndex < 0)
        corvan::classlib::RaiseArgumentOutOfRange("arrayIndex", corvan::classlib::kNonNegativeText);
    if (static_cast<int64_t>(array->max_length) - arrayIndex < receiver->_size)
        corvan::classlib::RaiseArgument(nullptr, corvan::classlib::kDestinationTooShortText);
    if (array->object.klass->element_class != corvan::classlib::list::ElementClass<T>(receiver))
        corvan::classlib::RaiseArgument("array", "Target array type is not compatible with the type of items in the collection.");
    if (receiver->_size > 0)
        std::memcpy(static_cast<T*>(ManagedArrayElements(array)) + arrayIndex, corvan::classlib::list::Items<T>(receiver),
                    sizeof(T) * static_cast<size_t>(receiver->_size));
}

template <typename T>
System_Collections_Generic_List_1<T>* System_Collections_Generic_List_1_GetRange(System_Collections_Generic_List_1<T>* receiver,
                                                                                int32_t index, int32_t count,
                                                                                const VmMethodRecord*)
{
    corvan::classlib::list::CheckRange<T>(receiver, index, count);
    auto* range = reinterpret_cast<System_Collections_Generic_List_1<T>*>(corvan::vm::AllocateManagedObject(receiver->object.klass));
    corvan::classlib::list::Reallocate<T>(range, count);
    if (count > 0)
        std::memcpy(corvan::classlib::list::Items<T>(range), corvan::classlib::list::Items<T>(receiver) + index,
                    sizeof(T) * static_cast<size_t>(count));
    range->_size = count;
    return range;
}

template <typename T>
void System_Collections_Generic_List_1_Reverse(System_Collections_Generic_List_1<T>* receiver, const VmMethodRecord*)
{
    T* items = corvan::classlib::list::Items<T>(receiver);
    for (int32_t i = 0, j = receiver->_size - 1; i < j; ++i, --j)
        std::swap(items[i], items[j]);
    corvan::classlib::list::Touch<T>(receiver);
}

// Sort(): Comparer<T>.Default.
template <typename T>
void System_Collections_Generic_List_1_Sort_0(System_Collections_Generic_List_1<T>* receiver, const VmMethodRecord*)
{
    if (receiver->_size > 1)
    {
        const corvan::classlib::DefaultOrder<T> order(corvan::classlib::list::ElementClass<T>(receiver));
        corvan::classlib::IntroSort(corvan::classlib::list::Items<T>(receiver), 0, receiver->_size, order);
    }
    corvan::classlib::list::Touch<T>(receiver);
}

template <typename T>
void System_Collections_Generic_List_1_Sort_1(System_Collections_Generic_List_1<T>* receiver,
                                              System_Comparison_1<T>* comparison, const VmMethodRecord*)
{
    if (comparison == nullptr)
        corvan::classlib::RaiseArgumentNull("comparison");
    auto* chain = reinterpret_cast<corvan::vm::DelegateObject*>(comparison);
    corvan::classlib::IntroSort(corvan::classlib::list::Items<T>(receiver), 0, receiver->_size,
                                [chain](const T& a, const T& b) { return corvan::vm::InvokeDelegateChain<int32_t, T, T>(chain, a, b); });
    corvan::classlib::list::Touch<T>(receiver);
}

// Sort(IComparer<T>): a null comparer is the default order.
template <typename T>
void System_Collections_Generic_List_1_Sort_2(System_Collections_Generic_List_1<T>* receiver, CorvanObject* comparer,
                                              const VmMethodRecord*)
{
    if (comparer == nullptr)
    {
        System_Collections_Generic_List_1_Sort_0<T>(receiver, nullptr);
        return;
    }
    VmClassRecord* itf = corvan::classlib::list::FindGenericInterface(comparer, "IComparer`1",
                                                                      corvan::classlib::list::ElementClass<T>(receiver));
    if (itf == nullptr)
        corvan::classlib::RaiseArgument("comparer", "The comparer does not compare the list's items.");
    corvan::classlib::IntroSort(corvan::classlib::list::Items<T>(receiver), 0, receiver->_size, [itf, comparer](const T& a, const T& b) {
        return corvan::vm::CallInterfaceSlot<int32_t>(itf, 0, comparer, a, b);
    });
    corvan::classlib::list::Touch<T>(receiver);
}

template <typename T>
System_Collections_Generic_List_1_Enumerator<T> System_Collections_Generic_List_1_GetEnumerator(
    System_Collections_Generic_List_1<T>* receiver, const VmMethodRecord*)
{
    System_Collections_Generic_List_1_Enumerator<T> enumerator{};
    enumerator._list = receiver;
    enumerator._version = receiver->_version;
    return enumerator;
}

// IEnumerable<T>.GetEnumerator(): the enumerator boxed.
template <typename T>
CorvanObject* System_Collections_Generic_List_1_System_Collections_Generic_IEnumerable_T_GetEnumerator(
    System_Collections_Generic_List_1<T>* receiver, const VmMethodRecord*)
{
    auto enumerator = System_Collections_Generic_List_1_GetEnumerator<T>(receiver, nullptr);
    return corvan::vm::BoxValue(corvan::classlib::ResultClassOf(&receiver->object, "GetEnumerator"), &enumerator);
}

template <typename T>
bool System_Collections_Generic_List_1_Enumerator_MoveNext(System_Collections_Generic_List_1_Enumerator<T>* receiver,
                                                           const VmMethodRecord*)
{
    auto* list = receiver->_list;
    if (receiver->_version != list->_version)
        corvan::classlib::RaiseInvalidOperation(corvan::classlib::kCollectionModifiedText);
    if (static_cast<uint32_t>(receiver->_index) < static_cast<uint32_t>(list->_size))
    {
        receiver->_current = corvan::classlib::list::Items<T>(list)[receiver->_index];
        receiver->_index += 1;
        return true;
    }
    receiver->_index = list->_size + 1;
    receiver->_current = T{};
    return false;
}

template <typename T>
T System_Collections_Generic_List_1_Enumerator_get_Current(System_Collections_Generic_List_1_Enumerator<T>* receiver,
                                                           const VmMethodRecord*)
{
    return receiver->_current;
}

template <typename T>
void System_Collections_Generic_List_1_Enumerator_Dispose(System_Collections_Generic_List_1_Enumerator<T>*,
                                                          const VmMethodRecord*)
{
}
