// Stack<T>'s and Queue<T>'s methods, one template each (see List.h for other assemblies' instances). Both start
// without an array, make room for 4 with the first item and double when full; Pop and Peek of an empty stack raise
// System.InvalidOperationException "Stack empty.", Dequeue and Peek of an empty queue "Queue empty.".
#pragma once

#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Managed/mscorlib/System.Collections.Generic/DefaultComparison.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

#include <cstring>

namespace corvan::classlib::ring
{
// A new array for `container` of `capacity` elements of its type argument's class.
template <typename Container>
ManagedArrayHeader* NewArray(Container* container, int64_t capacity)
{
    // The 64-bit parameter lets a doubled capacity arrive unwrapped: 0x40000000 doubled is
    // 0x80000000, which is refused here but would be negative as an int32_t. Whatever passes fits
    // the int32_t sizes and indexes used below.
    if (capacity > 0x7FEFFFFF)
        vm::RaiseOutOfMemoryException();
    // A replacement array takes the class of the one it replaces, so callers must store the new
    // array in _array only after this call. The type argument is looked up only while there is no
    // array.
    if (container->_array != nullptr)
        return vm::AllocateVectorArray(container->_array->object.klass, capacity);
    return vm::NewVectorOf(TypeArgumentClass(&container->object, 0), capacity);
}

// The capacity constructor: a negative capacity raises.
template <typename Container>
void Reserve(Container* container, int32_t capacity)
{
    if (capacity < 0)
        RaiseArgumentOutOfRange("capacity", kNonNegativeText);
    // A capacity of 0 leaves _array null, the same state as the constructor without a capacity, so
    // the first item takes the growth path.
    if (capacity > 0)
        container->_array = NewArray(container, capacity);
}

// The capacity to grow to, in 64 bits so that doubling can't overflow before NewArray checks the
// limit. Starting from no array it gives 4, then 8, then 16.
template <typename Container>
int64_t GrownCapacity(Container* container)
{
    const int64_t capacity = container->_array != nullptr ? container->_array->max_length : 0;
    return capacity == 0 ? 4 : capacity * 2;
}

// Looks at `count` items from slot `first` on, going back to slot 0 after slot `wrap` - 1. With
// first 3, count 3 and wrap 4 it reads slots 3, 0 and 1. The stack passes first 0 and its size as
// wrap, so its indexes never wrap. `wrap` must not be 0, which both callers ensure by returning
// early when empty.
template <typename T, typename Container>
bool HoldsEqual(Container* container, const T* items, int32_t first, int32_t count, int32_t wrap, const T& item)
{
    // The element class is fetched only for types that are neither primitive nor references; for
    // the others the comparison gets null.
    VmClassRecord* elementClass = kIsPrimitiveElement<T> || kIsReferenceElement<T> ? nullptr
                                                                                   : TypeArgumentClass(&container->object, 0);
    const DefaultEquality<T> equal(elementClass);
    for (int32_t i = 0; i < count; ++i)
        if (equal(items[(first + i) % wrap], item))
            return true;
    return false;
}
} // namespace corvan::classlib::ring

// Sets nothing: a null _array and a _size of 0 are the empty state that the other methods expect.
template <typename T>
void System_Collections_Generic_Stack_1_ctor_0(System_Collections_Generic_Stack_1<T>*, const VmMethodRecord*)
{
}

template <typename T>
void System_Collections_Generic_Stack_1_ctor_1(System_Collections_Generic_Stack_1<T>* receiver, int32_t capacity,
                                               const VmMethodRecord*)
{
    corvan::classlib::ring::Reserve(receiver, capacity);
}

template <typename T>
int32_t System_Collections_Generic_Stack_1_get_Count(System_Collections_Generic_Stack_1<T>* receiver, const VmMethodRecord*)
{
    return receiver->_size;
}

// Live items fill slots 0 to _size - 1 with the top last, so a push writes at index _size and then
// raises it.
template <typename T>
void System_Collections_Generic_Stack_1_Push(System_Collections_Generic_Stack_1<T>* receiver, T item, const VmMethodRecord*)
{
    const int32_t size = receiver->_size;
    if (receiver->_array == nullptr || static_cast<uint32_t>(size) == receiver->_array->max_length)
    {
        ManagedArrayHeader* grown = corvan::classlib::ring::NewArray(receiver, corvan::classlib::ring::GrownCapacity(receiver));
        // An empty stack may have no array to copy from, hence the guard.
        if (size > 0)
            std::memcpy(ManagedArrayElements(grown), ManagedArrayElements(receiver->_array), sizeof(T) * static_cast<size_t>(size));
        receiver->_array = grown;
    }
    static_cast<T*>(ManagedArrayElements(receiver->_array))[size] = item;
    receiver->_size = size + 1;
    receiver->_version += 1;
}

template <typename T>
T System_Collections_Generic_Stack_1_Peek(System_Collections_Generic_Stack_1<T>* receiver, const VmMethodRecord*)
{
    if (receiver->_size == 0)
        corvan::classlib::RaiseInvalidOperation("Stack empty.");
    return static_cast<T*>(ManagedArrayElements(receiver->_array))[receiver->_size - 1];
}

// With three items, Peek reads slot 2, _size drops to 2, and that slot is then cleared. Peek
// raises on an empty stack before any field changes.
template <typename T>
T System_Collections_Generic_Stack_1_Pop(System_Collections_Generic_Stack_1<T>* receiver, const VmMethodRecord*)
{
    const T top = System_Collections_Generic_Stack_1_Peek<T>(receiver, nullptr);
    receiver->_size -= 1;
    // _size is already lowered and so is the index of the removed item. Clearing the slot keeps
    // the array from holding on to a popped reference.
    static_cast<T*>(ManagedArrayElements(receiver->_array))[receiver->_size] = T{};
    receiver->_version += 1;
    return top;
}

template <typename T>
bool System_Collections_Generic_Stack_1_Contains(System_Collections_Generic_Stack_1<T>* receiver, T item, const VmMethodRecord*)
{
    // Past this check _array is set and the wrap passed below is not 0.
    if (receiver->_size == 0)
        return false;
    const T* items = static_cast<const T*>(ManagedArrayElements(receiver->_array));
    return corvan::classlib::ring::HoldsEqual<T>(receiver, items, 0, receiver->_size, receiver->_size, item);
}

template <typename T>
void System_Collections_Generic_Stack_1_Clear(System_Collections_Generic_Stack_1<T>* receiver, const VmMethodRecord*)
{
    // Slots above _size were cleared by Pop, so only the live ones need zeroing. The array stays,
    // and with it the capacity.
    if (receiver->_size > 0)
        std::memset(ManagedArrayElements(receiver->_array), 0, sizeof(T) * static_cast<size_t>(receiver->_size));
    receiver->_size = 0;
    receiver->_version += 1;
}

// The items from the top down, as Pop would give them.
template <typename T>
ManagedArrayHeader* System_Collections_Generic_Stack_1_ToArray(System_Collections_Generic_Stack_1<T>* receiver, const VmMethodRecord*)
{
    // An empty stack gives an array of length 0; the loop then never runs and a null _array is not
    // touched.
    ManagedArrayHeader* array = corvan::vm::NewVectorOf(corvan::classlib::TypeArgumentClass(&receiver->object, 0), receiver->_size);
    for (int32_t i = 0; i < receiver->_size; ++i)
        static_cast<T*>(ManagedArrayElements(array))[i] =
            static_cast<const T*>(ManagedArrayElements(receiver->_array))[receiver->_size - 1 - i];
    return array;
}

template <typename T>
void System_Collections_Generic_Queue_1_ctor_0(System_Collections_Generic_Queue_1<T>*, const VmMethodRecord*)
{
}

template <typename T>
void System_Collections_Generic_Queue_1_ctor_1(System_Collections_Generic_Queue_1<T>* receiver, int32_t capacity,
                                               const VmMethodRecord*)
{
    corvan::classlib::ring::Reserve(receiver, capacity);
}

template <typename T>
int32_t System_Collections_Generic_Queue_1_get_Count(System_Collections_Generic_Queue_1<T>* receiver, const VmMethodRecord*)
{
    return receiver->_size;
}

// A full ring is copied into a new array in order, head first.
template <typename T>
void System_Collections_Generic_Queue_1_Enqueue(System_Collections_Generic_Queue_1<T>* receiver, T item, const VmMethodRecord*)
{
    // _head is the slot of the oldest item and _tail the slot for the next one. They are equal
    // both in an empty and in a full ring, so fullness is judged by _size.
    if (receiver->_array == nullptr || static_cast<uint32_t>(receiver->_size) == receiver->_array->max_length)
    {
        ManagedArrayHeader* grown = corvan::classlib::ring::NewArray(receiver, corvan::classlib::ring::GrownCapacity(receiver));
        if (receiver->_size > 0)
        {
            const T* old = static_cast<const T*>(ManagedArrayElements(receiver->_array));
            const auto capacity = static_cast<int32_t>(receiver->_array->max_length);
            // The order is straightened because wrapping depends on the capacity. In a full ring
            // of 4 with _head 3, old slots 3, 0, 1, 2 become new slots 0 to 3; _head is then 0 and
            // _tail 4, the first free slot of 8.
            for (int32_t i = 0; i < receiver->_size; ++i)
                static_cast<T*>(ManagedArrayElements(grown))[i] = old[(receiver->_head + i) % capacity];
        }
        receiver->_array = grown;
        receiver->_head = 0;
        receiver->_tail = receiver->_size;
    }
    // Read again after growth, since the tail must wrap at the length of the current array.
    const auto capacity = static_cast<int32_t>(receiver->_array->max_length);
    static_cast<T*>(ManagedArrayElements(receiver->_array))[receiver->_tail] = item;
    // In an array of 4, a tail of 3 moves on to 0.
    receiver->_tail = (receiver->_tail + 1) % capacity;
    receiver->_size += 1;
    receiver->_version += 1;
}

template <typename T>
T System_Collections_Generic_Queue_1_Peek(System_Collections_Generic_Queue_1<T>* receiver, const VmMethodRecord*)
{
    if (receiver->_size == 0)
        corvan::classlib::RaiseInvalidOperation("Queue empty.");
    return static_cast<T*>(ManagedArrayElements(receiver->_array))[receiver->_head];
}

// Takes the item at _head and moves _head on, wrapping at the array's end; _tail stays where it
// is. An empty queue raises in Peek, before any change.
template <typename T>
T System_Collections_Generic_Queue_1_Dequeue(System_Collections_Generic_Queue_1<T>* receiver, const VmMethodRecord*)
{
    const T first = System_Collections_Generic_Queue_1_Peek<T>(receiver, nullptr);
    // Cleared while _head still points at the removed item, so the array keeps no reference to it.
    static_cast<T*>(ManagedArrayElements(receiver->_array))[receiver->_head] = T{};
    receiver->_head = (receiver->_head + 1) % static_cast<int32_t>(receiver->_array->max_length);
    receiver->_size -= 1;
    receiver->_version += 1;
    return first;
}

// The scan wraps at the array's length, not at the item count, because live items may run over the
// end of the array.
template <typename T>
bool System_Collections_Generic_Queue_1_Contains(System_Collections_Generic_Queue_1<T>* receiver, T item, const VmMethodRecord*)
{
    if (receiver->_size == 0)
        return false;
    const T* items = static_cast<const T*>(ManagedArrayElements(receiver->_array));
    return corvan::classlib::ring::HoldsEqual<T>(receiver, items, receiver->_head, receiver->_size,
                                                 static_cast<int32_t>(receiver->_array->max_length), item);
}

template <typename T>
void System_Collections_Generic_Queue_1_Clear(System_Collections_Generic_Queue_1<T>* receiver, const VmMethodRecord*)
{
    // The whole array is zeroed, as the live items may lie in two pieces. It is kept for reuse,
    // and _head and _tail both return to 0.
    if (receiver->_array != nullptr)
        std::memset(ManagedArrayElements(receiver->_array), 0, sizeof(T) * receiver->_array->max_length);
    receiver->_head = 0;
    receiver->_tail = 0;
    receiver->_size = 0;
    receiver->_version += 1;
}

// The items in the order Dequeue would give them.
template <typename T>
ManagedArrayHeader* System_Collections_Generic_Queue_1_ToArray(System_Collections_Generic_Queue_1<T>* receiver, const VmMethodRecord*)
{
    ManagedArrayHeader* array = corvan::vm::NewVectorOf(corvan::classlib::TypeArgumentClass(&receiver->object, 0), receiver->_size);
    // For _head 3 and two items in an array of 4, slots 3 and 0 are copied to 0 and 1. With no
    // items the body never runs, so _array may be null.
    for (int32_t i = 0; i < receiver->_size; ++i)
        static_cast<T*>(ManagedArrayElements(array))[i] = static_cast<const T*>(ManagedArrayElements(
            receiver->_array))[(receiver->_head + i) % static_cast<int32_t>(receiver->_array->max_length)];
    return array;
}
