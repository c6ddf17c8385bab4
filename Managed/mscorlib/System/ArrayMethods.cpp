// Method bodies of System.Array's static methods. Vectors only: a multi-dimensional array passed to Copy or Reverse
// raises System.ArgumentException ("Only single dimensional arrays are supported
// for the requested action.").
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/Array.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/vm/Delegates.h"
#include "Managed/mscorlib/System.Collections.Generic/DefaultComparison.h"
#include "Managed/mscorlib/System.Collections.Generic/IntroSort.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
using ArrayCalls = corvan::icalls::mscorlib::System::Array;

// A change of view on the same object, without a type check; null stays null, which lets callers
// put their own null check after it.
ManagedArrayHeader* AsArray(System_Array* array)
{
    return reinterpret_cast<ManagedArrayHeader*>(array);
}

// Gives back the array as a header once it is known to be a vector. The parameter name goes into
// the error, so a two-array call such as CopyRange can tell which argument was refused.
ManagedArrayHeader* RequireVector(System_Array* array, const char* parameter)
{
    if (array == nullptr)
        corvan::classlib::RaiseArgumentNull(parameter);
    // Rank 1 alone is not enough: a one-dimensional array that carries a bounds record is refused
    // too, since the callers count positions from 0 up to max_length.
    if (array->object.klass->rank != 1 || AsArray(array)->bounds != nullptr)
        corvan::classlib::RaiseArgument(parameter, "Only single dimensional arrays are supported for the requested action.");
    return AsArray(array);
}

// index and length non-negative and inside an array of `size` elements.
void CheckRange(int64_t size, int32_t index, int32_t length, const char* tooShort)
{
    // The index is tested before the length, so a call with both negative reports the index.
    if (index < 0)
        corvan::classlib::RaiseArgumentOutOfRange("index", corvan::classlib::kNonNegativeText);
    if (length < 0)
        corvan::classlib::RaiseArgumentOutOfRange("length", corvan::classlib::kNonNegativeText);
    // Subtracting in 64 bits avoids the overflow that index + length could have in int32_t. With
    // size 5, index 3 allows length 2 but not 3; index 5 with length 0 passes, while index 6 with
    // length 0 gives -1 < 0 and raises.
    if (size - index < length)
        corvan::classlib::RaiseArgument(nullptr, tooShort);
}

// Tests for null and nothing else; an empty array passes, and the callers' loops and sorts then
// have no elements to work on.
template <typename T>
ManagedArrayHeader* RequireElements(ManagedArrayHeader* array)
{
    if (array == nullptr)
        corvan::classlib::RaiseArgumentNull("array");
    return array;
}

// The cast is unchecked: T must have the array's element size, or indexing the result lands on the
// wrong bytes.
template <typename T>
T* Elements(ManagedArrayHeader* array)
{
    return static_cast<T*>(ManagedArrayElements(array));
}

// Linear search from the front, so among duplicates the first position wins: 7 in {4, 7, 7} gives
// 1. An empty array gives -1.
template <typename T>
int32_t IndexOf(ManagedArrayHeader* array, T value)
{
    RequireElements<T>(array);
    VmClassRecord* elementClass = array->object.klass->element_class;
    // Built once, from the array's element class rather than from the class of the value sought,
    // and used for the whole scan.
    const corvan::classlib::DefaultEquality<T> equal(elementClass);
    for (uint32_t i = 0; i < array->max_length; ++i)
        if (equal(Elements<T>(array)[i], value))
            return static_cast<int32_t>(i);
    return -1;
}

// A new array of newSize holding the old one's first elements; a null array becomes a new one of the exact type.
template <typename T>
void Resize(ManagedArrayHeader** array, int32_t newSize, const VmMethodRecord* method)
{
    // The size is checked before the array reference is touched, so a negative size is the error
    // reported even when the reference itself is null.
    if (newSize < 0)
        corvan::classlib::RaiseArgumentOutOfRange("newSize", corvan::classlib::kNonNegativeText);
    // Two kinds of null differ here: a null reference raises, while a reference to a null array is
    // valid and leads to a fresh array.
    ManagedArrayHeader* old = *corvan::vm::CodegenNullCheck(array);
    // The old array's own class is kept, because the object instantiation serves arrays of any
    // reference type: a string array must stay a string array. The method context supplies the
    // class just when there is no old array to ask.
    VmClassRecord* arrayClass = old != nullptr ? old->object.klass : corvan::vm::MethodContextEntry<VmClassRecord>(method, 0);
    // An equal size leaves the caller's array in place, the same object. A null array with newSize
    // 0 does not stop here and gets a new empty array.
    if (old != nullptr && static_cast<int64_t>(old->max_length) == newSize)
        return;
    ManagedArrayHeader* resized = corvan::vm::AllocateVectorArray(arrayClass, newSize);
    // The smaller of the two lengths bounds the copy: growing from 3 to 5 copies 3 elements,
    // shrinking from 5 to 2 copies 2. The caller's reference is replaced after the copy, and other
    // holders of the old array still see it unchanged.
    if (old != nullptr)
        std::memcpy(ManagedArrayElements(resized), ManagedArrayElements(old),
                    sizeof(T) * std::min<size_t>(old->max_length, static_cast<size_t>(newSize)));
    *array = resized;
}

// Sorts the whole array in place by the default order of its element class. An introsort does not
// keep the relative order of equal elements, so callers must not depend on it.
template <typename T>
void Sort(ManagedArrayHeader* array)
{
    RequireElements<T>(array);
    const corvan::classlib::DefaultOrder<T> order(array->object.klass->element_class);
    corvan::classlib::IntroSort(Elements<T>(array), 0, static_cast<int32_t>(array->max_length), order);
}

// Same sort as Sort<T>, but ordered by the caller's delegate. The array is checked before the
// comparison, which decides the error when both are null.
template <typename T>
void SortComparison(ManagedArrayHeader* array, CorvanObject* comparison)
{
    RequireElements<T>(array);
    if (comparison == nullptr)
        corvan::classlib::RaiseArgumentNull("comparison");
    auto* chain = reinterpret_cast<corvan::vm::DelegateObject*>(comparison);
    // The sort works directly on the array's storage while the delegate runs, so a callback that
    // reads the array may find it partly sorted.
    corvan::classlib::IntroSort(Elements<T>(array), 0, static_cast<int32_t>(array->max_length),
                                [chain](const T& a, const T& b) { return corvan::vm::InvokeDelegateChain<int32_t, T, T>(chain, a, b); });
}

// The empty vector Empty<T>() hands out for an array class: made on the first call, then the same one for the
// process. The table lives in a block the collector scans as a root and never frees.
ManagedArrayHeader* CachedEmptyVector(VmClassRecord* arrayClass)
{
    // Pairs an array class with its one empty vector; the class is the lookup key, and the array
    // pointer in the block is what keeps the vector alive.
    struct Entry
    {
        VmClassRecord* arrayClass;
        ManagedArrayHeader* array;
    };
    // Guards the three table variables below together; they are read and changed with this lock
    // held.
    static std::mutex s_Lock;
    static Entry* s_Entries = nullptr;
    static size_t s_Count = 0;
    static size_t s_Capacity = 0;
    // Must be called with s_Lock held, since a concurrent growth frees the block being scanned.
    // Null means the class has no entry yet.
    auto find = [arrayClass]() -> ManagedArrayHeader* {
        for (size_t i = 0; i < s_Count; ++i)
            if (s_Entries[i].arrayClass == arrayClass)
                return s_Entries[i].array;
        return nullptr;
    };
    {
        // The inner scope releases the lock before the allocation; the mutex is not recursive, so
        // a re-entrant call on this thread would otherwise block on itself.
        const std::lock_guard<std::mutex> lock(s_Lock);
        if (ManagedArrayHeader* cached = find())
            return cached;
    }
    // Made outside the lock: the allocation may collect, and a finalizer may ask for an empty array too.
    ManagedArrayHeader* array = corvan::vm::AllocateVectorArray(arrayClass, 0);
    const std::lock_guard<std::mutex> lock(s_Lock);
    // The second lookup is needed because two threads can both miss above and both allocate. The
    // later one finds the earlier one's entry here and returns that, dropping its own array, so
    // callers share one object.
    if (ManagedArrayHeader* cached = find())
        return cached;
    if (s_Count == s_Capacity)
    {
        // Capacity starts at 16 and doubles: the 17th class moves the table to 32 entries.
        const size_t capacity = s_Capacity == 0 ? 16 : 2 * s_Capacity;
        auto* grown = static_cast<Entry*>(corvan::gc::AllocateFixed(sizeof(Entry) * capacity));
        if (grown == nullptr)
            return array;  // still a valid empty array, only not kept
        // On the first growth s_Entries is still null, and memcpy must not be given a null source
        // even for zero bytes.
        if (s_Count > 0)
            std::memcpy(grown, s_Entries, sizeof(Entry) * s_Count);
        // The order matters: the entries are copied and the new block published before the old one
        // is freed, so the cached arrays remain referenced from a scanned block throughout.
        Entry* old = s_Entries;
        s_Entries = grown;
        s_Capacity = capacity;
        if (old != nullptr)
            corvan::gc::FreeFixed(old);
    }
    // Slots from s_Count up are free; the count moves past this one as it is filled, still under
    // the lock, so find does not reach an unfilled slot.
    s_Entries[s_Count++] = {arrayClass, array};
    return array;
}

// The items move with their keys: the pairs are sorted as one array by their keys (the same steps, so the same
// order, as sorting the keys alone) and written back. No items array sorts the keys alone.
template <typename K, typename V>
void SortItems(ManagedArrayHeader* keys, ManagedArrayHeader* items)
{
    if (keys == nullptr)
        corvan::classlib::RaiseArgumentNull("keys");
    if (items == nullptr)
    {
        Sort<K>(keys);
        return;
    }
    // Longer items are accepted: positions past the last key take no part and keep their items.
    if (items->max_length < keys->max_length)
        corvan::classlib::RaiseArgument("items", "The items array is shorter than the keys array.");
    // Key and item travel as one element, so each swap of the sort moves both.
    struct Pair
    {
        K key;
        V item;
    };
    const auto count = static_cast<int32_t>(keys->max_length);
    // The arrays keep every element reachable while the comparisons run managed code; only the write-back changes
    // them.
    std::vector<Pair> pairs(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        pairs[static_cast<size_t>(i)] = {Elements<K>(keys)[i], Elements<V>(items)[i]};
    // The order comes from the keys' element class; items are not compared, so they need no
    // ordering of their own.
    const corvan::classlib::DefaultOrder<K> order(keys->object.klass->element_class);
    corvan::classlib::IntroSort(pairs.data(), 0, count, [&order](const Pair& a, const Pair& b) { return order(a.key, b.key); });
    // Keys {3, 1} with items {a, b} end as {1, 3} and {b, a}. If a comparison raises out of the
    // sort, this loop is not reached and both arrays keep their former order.
    for (int32_t i = 0; i < count; ++i)
    {
        Elements<K>(keys)[i] = pairs[static_cast<size_t>(i)].key;
        Elements<V>(items)[i] = pairs[static_cast<size_t>(i)].item;
    }
}
} // namespace

// A null receiver raises the null reference error here, not the argument error that the static
// methods below raise for a null array.
int32_t System_Array_get_Length(System_Array* receiver, const VmMethodRecord*)
{
    return static_cast<int32_t>(corvan::vm::CodegenNullCheck(AsArray(receiver))->max_length);
}

void System_Array_Clear(System_Array* array, int32_t index, int32_t length, const VmMethodRecord*)
{
    if (array == nullptr)
        corvan::classlib::RaiseArgumentNull("array");
    // The range goes to ZeroRange as given; no test of index or length is made at this level.
    ArrayCalls::ZeroRange(AsArray(array), index, length);
}

// Widening copies between primitive element types and casts between reference types are the runtime's
// (element by element when the fast copy declines).
void System_Array_CopyRange(System_Array* sourceArray, int32_t sourceIndex, System_Array* destinationArray,
                            int32_t destinationIndex, int32_t length, const VmMethodRecord*)
{
    // Both arrays and both ranges are checked before the first element moves, so a call refused by
    // these checks leaves the destination as it was.
    ManagedArrayHeader* source = RequireVector(sourceArray, "sourceArray");
    ManagedArrayHeader* destination = RequireVector(destinationArray, "destinationArray");
    CheckRange(source->max_length, sourceIndex, length,
               "Source array was not long enough. Check srcIndex and length, and the array's lower bounds.");
    CheckRange(destination->max_length, destinationIndex, length, corvan::classlib::kDestinationTooShortText);
    // True means the fast copy has done the whole range; otherwise the loop below copies it all.
    if (ArrayCalls::CopyRangeFast(source, sourceIndex, destination, destinationIndex, length))
        return;
    // When a range moves up within one array, a forward copy would overwrite elements it has yet
    // to read. Copying 3 elements of {1, 2, 3, 4} from 0 to 1 backwards gives {1, 1, 2, 3};
    // forwards it would give {1, 1, 1, 1}.
    const bool backwards = source == destination && destinationIndex > sourceIndex;
    for (int32_t step = 0; step < length; ++step)
    {
        const int32_t i = backwards ? length - 1 - step : step;
        // Elements are converted one at a time, so if a write raises, those already copied stay in
        // the destination.
        ArrayCalls::WriteAtPosition(destination, ArrayCalls::ReadAtPosition(source, sourceIndex + i), destinationIndex + i);
    }
}

void System_Array_Copy(System_Array* sourceArray, System_Array* destinationArray, int32_t length, const VmMethodRecord*)
{
    // The length is not clipped to the shorter array: one that exceeds either array raises in
    // CopyRange.
    System_Array_CopyRange(sourceArray, 0, destinationArray, 0, length, nullptr);
}

void System_Array_ReverseRange(System_Array* array, int32_t index, int32_t length, const VmMethodRecord*)
{
    ManagedArrayHeader* vector = RequireVector(array, "array");
    CheckRange(vector->max_length, index, length, corvan::classlib::kOffsetLengthText);
    // Working in bytes of the element size lets one body reverse vectors of any element type.
    const uint32_t size = vector->object.klass->element_size;
    auto* bytes = static_cast<uint8_t*>(ManagedArrayElements(vector));
    // The 64-bit positions keep index + length - 1 from overflowing, and length 0 puts j below i,
    // so nothing is swapped. Index 1 with length 3 swaps positions 1 and 3, then stops at 2, the
    // middle element. Since i < j, the swapped ranges do not overlap, as swap_ranges requires.
    for (int64_t i = index, j = static_cast<int64_t>(index) + length - 1; i < j; ++i, --j)
        std::swap_ranges(bytes + i * size, bytes + (i + 1) * size, bytes + j * size);
}

void System_Array_Reverse(System_Array* array, const VmMethodRecord*)
{
    // The check has to come before max_length is read, or a null array would be dereferenced;
    // ReverseRange then repeats it on the same array.
    ManagedArrayHeader* vector = RequireVector(array, "array");
    System_Array_ReverseRange(array, 0, static_cast<int32_t>(vector->max_length), nullptr);
}

// Defines the five exported functions for one element type: Name is pasted into the function
// names, Value is the element's C++ type and Comparison its delegate type. Resize and Empty use
// the method record, because the exact array class comes from its context; the other three leave
// it unnamed.
#define CORVAN_ARRAY_GENERIC_METHODS(Name, Value, Comparison)                                                          \
    int32_t System_Array_IndexOf_##Name(ManagedArrayHeader* array, Value value, const VmMethodRecord*)                 \
    {                                                                                                                  \
        return IndexOf<Value>(array, value);                                                                           \
    }                                                                                                                  \
    void System_Array_Resize_##Name(ManagedArrayHeader** array, int32_t newSize, const VmMethodRecord* method)         \
    {                                                                                                                  \
        Resize<Value>(array, newSize, method);                                                                         \
    }                                                                                                                  \
    void System_Array_Sort_##Name(ManagedArrayHeader* array, const VmMethodRecord*)                                    \
    {                                                                                                                  \
        Sort<Value>(array);                                                                                            \
    }                                                                                                                  \
    void System_Array_SortComparison_##Name(ManagedArrayHeader* array, Comparison* comparison, const VmMethodRecord*)  \
    {                                                                                                                  \
        SortComparison<Value>(array, reinterpret_cast<CorvanObject*>(comparison));                                     \
    }                                                                                                                  \
    ManagedArrayHeader* System_Array_Empty_##Name(const VmMethodRecord* method)                                        \
    {                                                                                                                  \
        return CachedEmptyVector(corvan::vm::MethodContextEntry<VmClassRecord>(method, 0));                            \
    }

// An element type has these functions just by a line here; this one yields
// System_Array_IndexOf_Int32 and its four companions. The Object line handles its elements as
// CorvanObject pointers.
CORVAN_ARRAY_GENERIC_METHODS(Int32, int32_t, System_Comparison_1_Int32)
CORVAN_ARRAY_GENERIC_METHODS(Single, float, System_Comparison_1_Single)
CORVAN_ARRAY_GENERIC_METHODS(Object, CorvanObject*, System_Comparison_1_Object)

#define CORVAN_ARRAY_SORT_ITEMS(KeyName, Key, ItemName, Item)                                                        \
    void System_Array_SortItems_##KeyName##_##ItemName(ManagedArrayHeader* keys, ManagedArrayHeader* items,            \
                                                       const VmMethodRecord*)                                          \
    {                                                                                                                  \
        SortItems<Key, Item>(keys, items);                                                                             \
    }

CORVAN_ARRAY_SORT_ITEMS(Int32, int32_t, Int32, int32_t)
CORVAN_ARRAY_SORT_ITEMS(Int32, int32_t, Object, CorvanObject*)
CORVAN_ARRAY_SORT_ITEMS(Single, float, Object, CorvanObject*)
