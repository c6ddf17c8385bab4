// Method bodies of System.Collections.Hashtable and DictionaryEntry. The table is HashTable.h's, keyed by object
// through the keys' own Equals and GetHashCode; a missing key reads as null. Enumeration walks the buckets from the
// first to the last and each bucket's chain from its most recently added key, so the order follows the keys' hash
// codes and the table's size, not the order of insertion.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Managed/mscorlib/System.Collections.Generic/Dictionary.h"
#include "Managed/mscorlib/System.Collections.Generic/HashTable.h"

namespace
{
using corvan::classlib::RaiseArgument;
using corvan::classlib::RaiseArgumentNull;
using corvan::classlib::RaiseArgumentOutOfRange;
using corvan::classlib::RaiseInvalidOperation;
namespace table = corvan::classlib::hashtable;
using Table = System_Collections_Hashtable;
using Entry = System_Collections_Hashtable_bucket;
using Enumerator = System_Collections_Hashtable_HashtableEnumerator;
using Key = CorvanObject*;

constexpr int32_t kBeforeStart = 0;
constexpr int32_t kInside = 1;
constexpr int32_t kAfterEnd = 2;

Entry* Entries(Table* t)
{
    return table::Entries<Entry>(t);
}

int32_t Find(Table* t, Key key)
{
    return table::FindEntry<Key, Entry>(t, key, "key");
}

void Insert(Table* t, Key key, CorvanObject* value, bool overwrite)
{
    const auto [index, added] = table::InsertKey<Key, Entry>(t, key, "key");
    if (!added)
    {
        if (!overwrite)
            RaiseArgument(nullptr, corvan::classlib::dictionary::kDuplicateKeyText);
        t->_version += 1;
    }
    Entries(t)[index].val = value;
}

void RequireCurrent(const Enumerator* e)
{
    if (e->_state == kBeforeStart)
        RaiseInvalidOperation("Enumeration has not started. Call MoveNext.");
    if (e->_state == kAfterEnd)
        RaiseInvalidOperation("Enumeration already finished.");
}
} // namespace

void System_Collections_Hashtable_ctor(System_Collections_Hashtable*, const VmMethodRecord*)
{
}

void System_Collections_Hashtable_ctor_Capacity(System_Collections_Hashtable* receiver, int32_t capacity, const VmMethodRecord*)
{
    table::Construct(receiver, capacity, nullptr);
}

int32_t System_Collections_Hashtable_get_Count(System_Collections_Hashtable* receiver, const VmMethodRecord*)
{
    return receiver->_count - receiver->_freeCount;
}

CorvanObject* System_Collections_Hashtable_get_Item(System_Collections_Hashtable* receiver, CorvanObject* key,
                                                    const VmMethodRecord*)
{
    const int32_t index = Find(receiver, key);
    return index < 0 ? nullptr : Entries(receiver)[index].val;
}

void System_Collections_Hashtable_set_Item(System_Collections_Hashtable* receiver, CorvanObject* key, CorvanObject* value,
                                           const VmMethodRecord*)
{
    Insert(receiver, key, value, true);
}

void System_Collections_Hashtable_Add(System_Collections_Hashtable* receiver, CorvanObject* key, CorvanObject* value,
                                      const VmMethodRecord*)
{
    Insert(receiver, key, value, false);
}

bool System_Collections_Hashtable_Contains(System_Collections_Hashtable* receiver, CorvanObject* key, const VmMethodRecord*)
{
    return Find(receiver, key) >= 0;
}

bool System_Collections_Hashtable_ContainsKey(System_Collections_Hashtable* receiver, CorvanObject* key, const VmMethodRecord*)
{
    return Find(receiver, key) >= 0;
}

bool System_Collections_Hashtable_ContainsValue(System_Collections_Hashtable* receiver, CorvanObject* value,
                                                const VmMethodRecord*)
{
    for (int32_t i = 0; i < receiver->_count; ++i)
    {
        const Entry& entry = Entries(receiver)[i];
        if (entry.hashCode >= 0 && corvan::classlib::ObjectsEqual(entry.val, value))
            return true;
    }
    return false;
}

void System_Collections_Hashtable_Remove(System_Collections_Hashtable* receiver, CorvanObject* key, const VmMethodRecord*)
{
    table::RemoveKey<Key, Entry>(receiver, key, "key");
}

void System_Collections_Hashtable_Clear(System_Collections_Hashtable* receiver, const VmMethodRecord*)
{
    table::Clear<Entry>(receiver);
}

// The pairs in enumeration order, into a DictionaryEntry[] as they are or into an object[] boxed.
void System_Collections_Hashtable_CopyTo(System_Collections_Hashtable* receiver, System_Array* target, int32_t arrayIndex,
                                         const VmMethodRecord*)
{
    auto* array = reinterpret_cast<ManagedArrayHeader*>(target);
    if (array == nullptr)
        RaiseArgumentNull("array");
    if (arrayIndex < 0)
        RaiseArgumentOutOfRange("arrayIndex", corvan::classlib::kNonNegativeText);
    const int64_t count = System_Collections_Hashtable_get_Count(receiver, nullptr);
    if (static_cast<int64_t>(corvan::vm::ArrayLength(array)) - arrayIndex < count)
        RaiseArgument(nullptr, corvan::classlib::kDestinationTooShortText);
    VmClassRecord* element = array->object.klass->element_class;
    const auto uses = System_Collections_Hashtable_HashtableEnumerator_get_Current_Uses();
    const bool asEntries = element == uses.DictionaryEntry;
    if (array->object.klass->rank != 1 || array->bounds != nullptr ||
        (!asEntries && element != corvan::vm::CoreClasses().object_class))
        RaiseArgument("array", "Target array type is not compatible with the type of items in the collection.");
    if (receiver->_buckets == nullptr)
        return;
    int64_t at = arrayIndex;
    const auto size = static_cast<int32_t>(receiver->_buckets->max_length);
    for (int32_t bucket = 0; bucket < size; ++bucket)
        for (int32_t i = table::Buckets(receiver)[bucket] - 1; i >= 0; i = Entries(receiver)[i].next)
        {
            System_Collections_DictionaryEntry pair{Entries(receiver)[i].key, Entries(receiver)[i].val};
            if (asEntries)
                corvan::vm::StoreArrayElement(array, at++, pair);
            else
                corvan::vm::StoreArrayElement(array, at++, corvan::vm::BoxValue(element, &pair));
        }
}

CorvanObject* System_Collections_Hashtable_GetEnumerator(System_Collections_Hashtable* receiver, const VmMethodRecord*)
{
    const auto uses = System_Collections_Hashtable_GetEnumerator_Uses();
    auto* e = corvan::vm::NewObject<Enumerator>(uses.HashtableEnumerator);
    e->_table = receiver;
    e->_version = receiver->_version;
    e->_entry = -1;
    return &e->object;
}

// A table of the same class with its own buckets and entries (the keys and values are shared).
CorvanObject* System_Collections_Hashtable_Clone(System_Collections_Hashtable* receiver, const VmMethodRecord*)
{
    auto* copy = reinterpret_cast<Table*>(corvan::vm::CloneObject(&receiver->object));
    if (receiver->_buckets != nullptr)
    {
        copy->_buckets = corvan::vm::CloneArray(receiver->_buckets);
        copy->_entries = corvan::vm::CloneArray(receiver->_entries);
    }
    return &copy->object;
}

bool System_Collections_Hashtable_HashtableEnumerator_MoveNext(System_Collections_Hashtable_HashtableEnumerator* receiver,
                                                               const VmMethodRecord*)
{
    Table* t = receiver->_table;
    if (receiver->_version != t->_version)
        RaiseInvalidOperation(corvan::classlib::kCollectionModifiedText);
    if (receiver->_state == kAfterEnd)
        return false;
    const int32_t size = t->_buckets == nullptr ? 0 : static_cast<int32_t>(t->_buckets->max_length);
    while (receiver->_entry < 0 && receiver->_bucket < size)
        receiver->_entry = table::Buckets(t)[receiver->_bucket++] - 1;
    if (receiver->_entry < 0)
    {
        receiver->_state = kAfterEnd;
        receiver->_currentKey = nullptr;
        receiver->_currentValue = nullptr;
        return false;
    }
    const Entry& entry = Entries(t)[receiver->_entry];
    receiver->_currentKey = entry.key;
    receiver->_currentValue = entry.val;
    receiver->_entry = entry.next;
    receiver->_state = kInside;
    return true;
}

// The current pair as a boxed DictionaryEntry.
CorvanObject* System_Collections_Hashtable_HashtableEnumerator_get_Current(System_Collections_Hashtable_HashtableEnumerator* receiver,
                                                                           const VmMethodRecord*)
{
    RequireCurrent(receiver);
    System_Collections_DictionaryEntry pair{receiver->_currentKey, receiver->_currentValue};
    return corvan::vm::BoxValue(System_Collections_Hashtable_HashtableEnumerator_get_Current_Uses().DictionaryEntry,
                                &pair);
}

CorvanObject* System_Collections_Hashtable_HashtableEnumerator_get_Key(System_Collections_Hashtable_HashtableEnumerator* receiver,
                                                                       const VmMethodRecord*)
{
    RequireCurrent(receiver);
    return receiver->_currentKey;
}

CorvanObject* System_Collections_Hashtable_HashtableEnumerator_get_Value(System_Collections_Hashtable_HashtableEnumerator* receiver,
                                                                         const VmMethodRecord*)
{
    RequireCurrent(receiver);
    return receiver->_currentValue;
}

void System_Collections_Hashtable_HashtableEnumerator_Reset(System_Collections_Hashtable_HashtableEnumerator* receiver,
                                                            const VmMethodRecord*)
{
    if (receiver->_version != receiver->_table->_version)
        RaiseInvalidOperation(corvan::classlib::kCollectionModifiedText);
    receiver->_bucket = 0;
    receiver->_entry = -1;
    receiver->_state = kBeforeStart;
    receiver->_currentKey = nullptr;
    receiver->_currentValue = nullptr;
}

void System_Collections_DictionaryEntry_ctor(System_Collections_DictionaryEntry* receiver, CorvanObject* key, CorvanObject* value,
                                             const VmMethodRecord*)
{
    receiver->_key = key;
    receiver->_value = value;
}

CorvanObject* System_Collections_DictionaryEntry_get_Key(System_Collections_DictionaryEntry* receiver, const VmMethodRecord*)
{
    return receiver->_key;
}

CorvanObject* System_Collections_DictionaryEntry_get_Value(System_Collections_DictionaryEntry* receiver, const VmMethodRecord*)
{
    return receiver->_value;
}
