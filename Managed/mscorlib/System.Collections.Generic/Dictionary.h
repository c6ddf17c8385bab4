// Dictionary<TKey, TValue>'s methods, one template each (see List.h for other assemblies' instances; an instance
// needs its Enumerator and KeyValuePair instances too).
//
// The table and its order are HashTable.h's: insertion order while nothing was removed, then the most recently freed
// entry is reused first.
#pragma once

#include "mscorlib.gen.h"

#include "Managed/mscorlib/System.Collections.Generic/HashTable.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace corvan::classlib::dictionary
{
template <typename K, typename V>
using Dictionary = System_Collections_Generic_Dictionary_2<K, V>;

// The managed Entry's layout (in order, natural alignment), as the runtime lays it out.
template <typename K, typename V>
struct Entry
{
    // Negative in a free slot. Scans over the entries test this before they use the key or value.
    int32_t hashCode;
    int32_t next;
    K key;
    V value;
};
// Guards the cast from the managed array to this struct. With 8-byte pointers the int key sits at
// 8, padding fills 12 to 15 and the value sits at 16, 24 bytes in all.
static_assert(sizeof(Entry<int32_t, CorvanObject*>) == sizeof(System_Collections_Generic_Dictionary_2_Entry_Int32_Object));
using ObjectIntEntry = Entry<CorvanObject*, int32_t>;
// Checks the offset of a small value after a pointer key, which is 16 with 8-byte pointers. The
// alias above is needed because offsetof is a macro and would split the template arguments at
// their comma.
static_assert(offsetof(ObjectIntEntry, value) == offsetof(System_Collections_Generic_Dictionary_2_Entry_Object_Int32, value));

inline constexpr const char* kDuplicateKeyText = "An item with the same key has already been added.";
inline constexpr const char* kKeyNotFoundText = "The given key was not present in the dictionary.";

// Gives typed access to the entry array. Callers in this header either hold an index from a
// successful lookup, insert or step, or have tested _entries for null first.
template <typename K, typename V>
Entry<K, V>* Entries(Dictionary<K, V>* d)
{
    return hashtable::Entries<Entry<K, V>>(d);
}

// Returns an index into Entries, or a negative number when the key is absent. The index is good
// only until the table changes, because a removed slot can be reused for another key.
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
    // The key's slot is settled first and the value is written last, through Entries read after
    // the insert. A pointer taken before it could be stale if the insert replaced the array.
    const auto [index, added] = hashtable::InsertKey<K, Entry<K, V>>(d, key, "key");
    if (!added)
    {
        // Raises before the version or the value is touched, so a refused Add leaves the existing
        // pair as it was.
        if (!overwrite)
            RaiseArgument(nullptr, kDuplicateKeyText);
        // Replacing a value leaves the count alone but still counts as a change, so enumerators
        // made earlier see a different version. Setting key 5 to "a" and then to "b" takes this
        // path the second time.
        d->_version += 1;
    }
    Entries<K, V>(d)[index].value = value;
}
} // namespace corvan::classlib::dictionary

// Leaves the fields as allocation made them and builds no table. This is why ContainsValue and
// CopyOut must cope with a null _entries.
template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_ctor_0(System_Collections_Generic_Dictionary_2<TKey, TValue>*, const VmMethodRecord*)
{
}

// The constructor that does the work; ctor_1 and ctor_2 forward to it with a null comparer or a
// capacity of zero.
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
    // The final nullptr stands in for the method record, which ctor_3 does not read.
    System_Collections_Generic_Dictionary_2_ctor_3<TKey, TValue>(receiver, capacity, nullptr, nullptr);
}

template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_ctor_2(System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver,
                                                    CorvanObject* comparer, const VmMethodRecord*)
{
    System_Collections_Generic_Dictionary_2_ctor_3<TKey, TValue>(receiver, 0, comparer, nullptr);
}

// _count is the number of slots handed out, including those freed since. With _count 5 and
// _freeCount 2 the result is 3, but a scan must still run over all 5 slots.
template <typename TKey, typename TValue>
int32_t System_Collections_Generic_Dictionary_2_get_Count(System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver,
                                                          const VmMethodRecord*)
{
    return receiver->_count - receiver->_freeCount;
}

// A missing key is reported by the return value, and the output is still written, as a zero or
// null value, so the caller does not read an old one.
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
    // The raise must not return, since the line after it would index the entries with a negative
    // number.
    if (index < 0)
        corvan::vm::RaiseManagedException(corvan::vm::MakeCoreException(
            "System.Collections.Generic", "KeyNotFoundException", corvan::classlib::dictionary::kKeyNotFoundText));
    return corvan::classlib::dictionary::Entries<TKey, TValue>(receiver)[index].value;
}

// Adds a missing key or replaces the value of a present one, so unlike Add it does not raise for a
// duplicate.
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

// Values have no index, so this is a linear scan that compares each used slot until one matches.
// Its cost grows with _count, freed slots included.
template <typename TKey, typename TValue>
bool System_Collections_Generic_Dictionary_2_ContainsValue(System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver,
                                                           TValue value, const VmMethodRecord*)
{
    if (receiver->_entries == nullptr)
        return false;
    // Primitives and references are compared without a class. Other value types need their runtime
    // class, which is the dictionary's second type argument, counted from zero as 1.
    VmClassRecord* valueClass = corvan::classlib::kIsPrimitiveElement<TValue> || corvan::classlib::kIsReferenceElement<TValue>
                                    ? nullptr
                                    : corvan::classlib::TypeArgumentClass(&receiver->object, 1);
    const corvan::classlib::DefaultEquality<TValue> equal(valueClass);
    const auto* entries = corvan::classlib::dictionary::Entries<TKey, TValue>(receiver);
    // Runs to _count, not to the number of live pairs, because freed slots can lie between used
    // ones. The hashCode test comes first so that a freed slot cannot match.
    for (int32_t i = 0; i < receiver->_count; ++i)
        if (entries[i].hashCode >= 0 && equal(entries[i].value, value))
            return true;
    return false;
}

// The freed slot is the next to be reused, which can break insertion order: after adding A, B and
// C, removing B and adding D, a walk gives A, D, C.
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

// Returns a struct by value, so copies of the enumerator advance independently of each other. The
// version is taken now, and a later change to the dictionary shows up as a mismatch in MoveNext.
template <typename TKey, typename TValue>
System_Collections_Generic_Dictionary_2_Enumerator<TKey, TValue> System_Collections_Generic_Dictionary_2_GetEnumerator(
    System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver, const VmMethodRecord*)
{
    // The braces zero _index, which is where NextEntry begins, and leave _current as an empty
    // pair.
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
    // NextEntry checks the saved version, skips freed slots and moves _index on. It returns the
    // slot to read, or a negative number at the end.
    const int32_t at = corvan::classlib::hashtable::NextEntry<Entry>(d, receiver->_version, &receiver->_index);
    if (at < 0)
    {
        // Clears the pair at the end, so get_Current then gives default values and the last key
        // and value are let go.
        receiver->_current = {};
        return false;
    }
    const Entry& entry = corvan::classlib::dictionary::Entries<TKey, TValue>(d)[at];
    // The pair is copied out of the slot, so get_Current does not read the table again.
    receiver->_current.key = entry.key;
    receiver->_current.value = entry.value;
    return true;
}

// Has no state check, unlike the DictionaryEntryWalker behind the non-generic interface: before
// the first MoveNext and after the last it returns an empty pair instead of raising.
template <typename TKey, typename TValue>
System_Collections_Generic_KeyValuePair_2<TKey, TValue> System_Collections_Generic_Dictionary_2_Enumerator_get_Current(
    System_Collections_Generic_Dictionary_2_Enumerator<TKey, TValue>* receiver, const VmMethodRecord*)
{
    return receiver->_current;
}

// Nothing to release: the enumerator holds a reference to the dictionary, its position, a version
// and a copied pair.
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
    // The class to allocate is found from the result type of the managed method named here, so the
    // string must match that method's name.
    auto* keys = reinterpret_cast<System_Collections_Generic_Dictionary_2_KeyCollection<TKey, TValue>*>(
        corvan::vm::AllocateManagedObject(corvan::classlib::ResultClassOf(&receiver->object, "get_Keys")));
    // The collection keeps a reference to the dictionary and copies no keys, so it shows later
    // additions and removals.
    keys->_dictionary = receiver;
    return keys;
}

template <typename TKey, typename TValue>
System_Collections_Generic_Dictionary_2_ValueCollection<TKey, TValue>* System_Collections_Generic_Dictionary_2_get_Values(
    System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver, const VmMethodRecord*)
{
    auto* values = reinterpret_cast<System_Collections_Generic_Dictionary_2_ValueCollection<TKey, TValue>*>(
        corvan::vm::AllocateManagedObject(corvan::classlib::ResultClassOf(&receiver->object, "get_Values")));
    // A live view like the one from get_Keys: values are read from the dictionary when they are
    // asked for.
    values->_dictionary = receiver;
    return values;
}

namespace corvan::classlib::dictionary
{
// The keys (or values) copied into array[index...] in the entries' order.
template <typename K, typename V, typename Element, typename Pick>
void CopyOut(Dictionary<K, V>* d, ManagedArrayHeader* array, int32_t index, Pick pick)
{
    // All the argument checks come before the first write, so a refused call leaves the target
    // array unchanged.
    if (array == nullptr)
        RaiseArgumentNull("array");
    if (index < 0)
        RaiseArgumentOutOfRange("index", kNonNegativeText);
    const int32_t count = d->_count - d->_freeCount;
    // The subtraction is done in signed 64 bits, so an index past the end gives a negative room
    // instead of wrapping. Length 5 and index 3 leave room for 2 items: a count of 2 passes and 3
    // raises. With nothing to copy, an index equal to the length passes.
    if (static_cast<int64_t>(array->max_length) - index < count)
        RaiseArgument(nullptr, kDestinationTooShortText);
    auto* out = static_cast<Element*>(ManagedArrayElements(array)) + index;
    // A dictionary without a table has no entries to point at. The null pointer is not read,
    // because _count is then zero and the loop does not run.
    const Entry<K, V>* entries = d->_entries != nullptr ? Entries<K, V>(d) : nullptr;
    // Goes over every slot but advances the output only for used ones, so the copy has no gaps.
    // Staying inside the checked room depends on _freeCount matching the number of slots with a
    // negative hashCode.
    for (int32_t i = 0; i < d->_count; ++i)
        if (entries[i].hashCode >= 0)
            *out++ = pick(entries[i]);
}
} // namespace corvan::classlib::dictionary

template <typename TKey, typename TValue>
int32_t System_Collections_Generic_Dictionary_2_KeyCollection_get_Count(
    System_Collections_Generic_Dictionary_2_KeyCollection<TKey, TValue>* receiver, const VmMethodRecord*)
{
    // Read from the dictionary at each call, by the same subtraction as its get_Count.
    return receiver->_dictionary->_count - receiver->_dictionary->_freeCount;
}

template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_KeyCollection_CopyTo(
    System_Collections_Generic_Dictionary_2_KeyCollection<TKey, TValue>* receiver, ManagedArrayHeader* array, int32_t index,
    const VmMethodRecord*)
{
    // The element type is given explicitly, as TKey, since CopyOut cannot deduce it from the array
    // header; the lambda chooses which part of the entry is copied.
    corvan::classlib::dictionary::CopyOut<TKey, TValue, TKey>(receiver->_dictionary, array, index,
                                                             [](const auto& entry) { return entry.key; });
}

template <typename TKey, typename TValue>
System_Collections_Generic_Dictionary_2_KeyCollection_Enumerator<TKey, TValue> System_Collections_Generic_Dictionary_2_KeyCollection_GetEnumerator(
    System_Collections_Generic_Dictionary_2_KeyCollection<TKey, TValue>* receiver, const VmMethodRecord*)
{
    System_Collections_Generic_Dictionary_2_KeyCollection_Enumerator<TKey, TValue> enumerator{};
    enumerator._dictionary = receiver->_dictionary;
    // The version is taken here and not when the collection was made, so a Keys object obtained
    // before a change can still be enumerated after it.
    enumerator._version = receiver->_dictionary->_version;
    return enumerator;
}

template <typename TKey, typename TValue>
bool System_Collections_Generic_Dictionary_2_KeyCollection_Enumerator_MoveNext(
    System_Collections_Generic_Dictionary_2_KeyCollection_Enumerator<TKey, TValue>* receiver, const VmMethodRecord*)
{
    using Entry = corvan::classlib::dictionary::Entry<TKey, TValue>;
    const int32_t at = corvan::classlib::hashtable::NextEntry<Entry>(receiver->_dictionary, receiver->_version, &receiver->_index);
    // The test guards the index: at the end the slot is negative, and the current key is cleared
    // instead of read.
    receiver->_current = at >= 0 ? corvan::classlib::dictionary::Entries<TKey, TValue>(receiver->_dictionary)[at].key : TKey{};
    return at >= 0;
}

template <typename TKey, typename TValue>
TKey System_Collections_Generic_Dictionary_2_KeyCollection_Enumerator_get_Current(
    System_Collections_Generic_Dictionary_2_KeyCollection_Enumerator<TKey, TValue>* receiver, const VmMethodRecord*)
{
    // Gives the key copied by the last MoveNext, or a default key before the first call and after
    // the end.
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
    // Shares CopyOut with the keys, so both copies follow the same slot order: with no change
    // between the calls, the value at position n belongs to the key at position n.
    corvan::classlib::dictionary::CopyOut<TKey, TValue, TValue>(receiver->_dictionary, array, index,
                                                               [](const auto& entry) { return entry.value; });
}

template <typename TKey, typename TValue>
System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator<TKey, TValue> System_Collections_Generic_Dictionary_2_ValueCollection_GetEnumerator(
    System_Collections_Generic_Dictionary_2_ValueCollection<TKey, TValue>* receiver, const VmMethodRecord*)
{
    System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator<TKey, TValue> enumerator{};
    enumerator._dictionary = receiver->_dictionary;
    // Like the key enumerator, ties itself to the dictionary's version at this call, whatever the
    // age of the collection.
    enumerator._version = receiver->_dictionary->_version;
    return enumerator;
}

template <typename TKey, typename TValue>
bool System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator_MoveNext(
    System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator<TKey, TValue>* receiver, const VmMethodRecord*)
{
    using Entry = corvan::classlib::dictionary::Entry<TKey, TValue>;
    const int32_t at = corvan::classlib::hashtable::NextEntry<Entry>(receiver->_dictionary, receiver->_version, &receiver->_index);
    // Reads the slot only when there is one. After the end the current value is a default, so a
    // finished enumerator does not keep a reference alive.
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

// --- the non-generic interfaces ---------------------------------------------------------------------------------------

namespace corvan::classlib::dictionary
{
// An object as the dictionary's key (argument 0) or value (argument 1): references of the argument's class (or null),
// value types boxed exactly as it. False for anything else.
template <typename T, typename K, typename V>
bool FromObject(Dictionary<K, V>* d, uint32_t argument, CorvanObject* object, T* out)
{
    // This class comes from the dictionary's own type arguments and not from T, because different
    // reference types can share one C++ pointer type.
    VmClassRecord* klass = TypeArgumentClass(&d->object, argument);
    if constexpr (std::is_pointer_v<T>)
    {
        // Null passes as a reference, so a caller that must refuse it has to test first, as
        // KeyFromObject does. A derived class passes too.
        if (object != nullptr && vm::IsInstClass(object, klass) == nullptr)
            return false;
        *out = reinterpret_cast<T>(object);
        return true;
    }
    else
    {
        // The class must match exactly and no number is converted: a boxed Int64 holding 5 is
        // refused by a dictionary with Int32 keys.
        if (object == nullptr || object->klass != klass)
            return false;
        // Copies the bytes out of the box, so the stored value is independent of the object passed
        // in.
        std::memcpy(out, vm::UnboxValuePointer(object), sizeof(T));
        return true;
    }
}

// The reverse of FromObject. References come back as the same object, while a value type is boxed
// anew at each call, so two reads of one slot give different objects.
template <typename T, typename K, typename V>
CorvanObject* ToObject(Dictionary<K, V>* d, uint32_t argument, T value)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<CorvanObject*>(value);
    else
        return vm::BoxValue(TypeArgumentClass(&d->object, argument), &value);
}

// The key of a non-generic call, or false when the object is of another type; null raises.
template <typename K, typename V>
bool KeyFromObject(Dictionary<K, V>* d, CorvanObject* key, K* out)
{
    // Tested before the conversion, because FromObject accepts null for a reference key.
    if (key == nullptr)
        RaiseArgumentNull("key");
    return FromObject<K, K, V>(d, 0, key, out);
}

// A pair stored through the interface (Insert's `overwrite`): both must be of the dictionary's types.
template <typename K, typename V>
void InsertObjects(Dictionary<K, V>* d, CorvanObject* key, CorvanObject* value, bool overwrite)
{
    // Both objects are converted before Insert runs, so a wrong key or value raises with the table
    // unchanged. The key is checked first, and its error wins when both are wrong.
    K typedKey{};
    V typedValue{};
    if (!KeyFromObject<K, V>(d, key, &typedKey))
        RaiseArgument("key", "The key is not of the dictionary's key type.");
    if (!FromObject<V, K, V>(d, 1, value, &typedValue))
    {
        // Reached with null only when V is a value type, since FromObject accepts null for
        // references. That case gets the null error, and other mismatches get the type error.
        if (value == nullptr)
            RaiseArgumentNull("value");
        RaiseArgument("value", "The value is not of the dictionary's value type.");
    }
    Insert<K, V>(d, typedKey, typedValue, overwrite);
}

using WalkStep = bool (*)(CorvanObject* dictionary, int32_t version, int32_t* index, System_Collections_DictionaryEntry* out);

// One step of a DictionaryEntryWalker over Dictionary<K, V>: the next pair in the entries' order, boxed.
template <typename K, typename V>
bool StepEntries(CorvanObject* dictionary, int32_t version, int32_t* index, System_Collections_DictionaryEntry* out)
{
    // WalkStep hides the types, so this cast is right only if the function is paired with a
    // dictionary of the same K and V. The callers here instantiate both from the same arguments.
    auto* d = reinterpret_cast<Dictionary<K, V>*>(dictionary);
    const int32_t at = hashtable::NextEntry<Entry<K, V>>(d, version, index);
    // The output is left alone at the end, so clearing an old pair is up to the caller, as the
    // walker's MoveNext does.
    if (at < 0)
        return false;
    out->_key = ToObject<K, K, V>(d, 0, Entries<K, V>(d)[at].key);
    out->_value = ToObject<V, K, V>(d, 1, Entries<K, V>(d)[at].value);
    return true;
}

// Not a template, so it is only declared here; Dictionary.cpp defines it once for all key and
// value types.
CorvanObject* NewEntryWalker(CorvanObject* dictionary, int32_t version, WalkStep step);
} // namespace corvan::classlib::dictionary

// Returns null where the generic get_Item would raise for a missing key. A key of the wrong type
// gives null as well, but a null key raises.
template <typename TKey, typename TValue>
CorvanObject* System_Collections_Generic_Dictionary_2_System_Collections_IDictionary_get_Item(
    System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver, CorvanObject* key, const VmMethodRecord*)
{
    namespace dictionary = corvan::classlib::dictionary;
    TKey typed{};
    if (!dictionary::KeyFromObject<TKey, TValue>(receiver, key, &typed))
        return nullptr;
    const int32_t index = dictionary::FindEntry<TKey, TValue>(receiver, typed);
    // A stored null looks the same as a missing key to the caller, who needs Contains to tell them
    // apart.
    return index < 0 ? nullptr : dictionary::ToObject<TValue, TKey, TValue>(receiver, 1, dictionary::Entries<TKey, TValue>(receiver)[index].value);
}

template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_System_Collections_IDictionary_set_Item(
    System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver, CorvanObject* key, CorvanObject* value,
    const VmMethodRecord*)
{
    // Wrong types raise here, unlike in the lookups, since a pair that does not fit cannot be
    // stored.
    corvan::classlib::dictionary::InsertObjects<TKey, TValue>(receiver, key, value, true);
}

template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_System_Collections_IDictionary_Add(
    System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver, CorvanObject* key, CorvanObject* value,
    const VmMethodRecord*)
{
    corvan::classlib::dictionary::InsertObjects<TKey, TValue>(receiver, key, value, false);
}

template <typename TKey, typename TValue>
bool System_Collections_Generic_Dictionary_2_System_Collections_IDictionary_Contains(
    System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver, CorvanObject* key, const VmMethodRecord*)
{
    TKey typed{};
    // The order matters: when the object is not a key of this type, typed is still its default.
    // Looking it up anyway would make a string appear to be present in an Int32 dictionary that
    // holds key 0.
    return corvan::classlib::dictionary::KeyFromObject<TKey, TValue>(receiver, key, &typed) &&
           corvan::classlib::dictionary::FindEntry<TKey, TValue>(receiver, typed) >= 0;
}

template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_System_Collections_IDictionary_Remove(
    System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver, CorvanObject* key, const VmMethodRecord*)
{
    TKey typed{};
    // A key of the wrong type cannot be in the table, so it is ignored. The result of Remove is
    // dropped because this interface method returns nothing.
    if (corvan::classlib::dictionary::KeyFromObject<TKey, TValue>(receiver, key, &typed))
        System_Collections_Generic_Dictionary_2_Remove<TKey, TValue>(receiver, typed, nullptr);
}

template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_System_Collections_IDictionary_Clear(
    System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver, const VmMethodRecord*)
{
    System_Collections_Generic_Dictionary_2_Clear<TKey, TValue>(receiver, nullptr);
}

template <typename TKey, typename TValue>
int32_t System_Collections_Generic_Dictionary_2_System_Collections_ICollection_get_Count(
    System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver, const VmMethodRecord*)
{
    return System_Collections_Generic_Dictionary_2_get_Count<TKey, TValue>(receiver, nullptr);
}

// The pairs in the entries' order, into a DictionaryEntry[] or an object[] (boxed DictionaryEntry values).
template <typename TKey, typename TValue>
void System_Collections_Generic_Dictionary_2_System_Collections_ICollection_CopyTo(
    System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver, System_Array* target, int32_t index,
    const VmMethodRecord*)
{
    auto* array = reinterpret_cast<ManagedArrayHeader*>(target);
    // Comes first because the later checks read the array's header and class.
    if (array == nullptr)
        corvan::classlib::RaiseArgumentNull("array");
    if (index < 0)
        corvan::classlib::RaiseArgumentOutOfRange("index", corvan::classlib::kNonNegativeText);
    // A rank of 1 is not enough: an array with a bounds record is refused too, since the copy
    // places items by a plain zero-based position.
    if (array->object.klass->rank != 1 || array->bounds != nullptr)
        corvan::classlib::RaiseArgument("array", "Only single dimensional arrays are supported for the requested action.");
    // The same signed 64-bit comparison as in CopyOut, counting live pairs and not slots.
    if (static_cast<int64_t>(array->max_length) - index < receiver->_count - receiver->_freeCount)
        corvan::classlib::RaiseArgument(nullptr, corvan::classlib::kDestinationTooShortText);
    VmClassRecord* element = array->object.klass->element_class;
    const auto uses = System_Collections_Generic_DictionaryEntryWalker_get_Current_Uses();
    // The element class is compared by identity, so just DictionaryEntry and object are accepted.
    // A string array or one of generic key and value pairs raises before anything is written.
    const bool asEntries = element == uses.DictionaryEntry;
    if (!asEntries && element != corvan::vm::CoreClasses().object_class)
        corvan::classlib::RaiseArgument("array", "Target array type is not compatible with the type of items in the collection.");
    // Two positions are kept because they drift apart: next moves over table slots, freed ones
    // included, while at moves over the target. With slots A, freed, C and index 4, the pairs go
    // to 4 and 5 although C is in slot 2.
    int32_t next = 0;
    int64_t at = index;
    System_Collections_DictionaryEntry pair{};
    while (corvan::classlib::dictionary::StepEntries<TKey, TValue>(&receiver->object, receiver->_version, &next, &pair))
    {
        if (asEntries)
            corvan::vm::StoreArrayElement(array, at++, pair);
        else
            corvan::vm::StoreArrayElement(array, at++, corvan::vm::BoxValue(element, &pair));
    }
}

template <typename TKey, typename TValue>
CorvanObject* System_Collections_Generic_Dictionary_2_System_Collections_IEnumerable_GetEnumerator(
    System_Collections_Generic_Dictionary_2<TKey, TValue>* receiver, const VmMethodRecord*)
{
    // The version is taken now, so a change made before the first MoveNext is noticed. Passing
    // this instance of StepEntries is what lets the non-generic walker read entries of these
    // types.
    return corvan::classlib::dictionary::NewEntryWalker(&receiver->object, receiver->_version,
                                                        &corvan::classlib::dictionary::StepEntries<TKey, TValue>);
}
