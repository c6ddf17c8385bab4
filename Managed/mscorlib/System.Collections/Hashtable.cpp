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
#include "Managed/mscorlib/System.Collections.Generic/List.h"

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

// Has to stay 0: NewEnumerator does not write _state and counts on a new object's zeroed field to
// mean this.
constexpr int32_t kBeforeStart = 0;
constexpr int32_t kInside = 1;
constexpr int32_t kAfterEnd = 2;

// What an enumerator answers as Current.
constexpr int32_t kPairs = 0;
// Chosen by KeyValueCollection's GetEnumerator from its _values flag. The kind affects get_Current
// alone; MoveNext, get_Key and get_Value work alike for all three.
constexpr int32_t kKeys = 1;
constexpr int32_t kValues = 2;

Entry* Entries(Table* t)
{
    return table::Entries<Entry>(t);
}

// Returns the entry's index, or a negative number if the key is missing. Callers must test the
// sign before indexing Entries with it.
int32_t Find(Table* t, Key key)
{
    return table::FindEntry<Key, Entry>(t, key, "key");
}

// Shared by set_Item, which overwrites, and Add, which does not. InsertKey finds or makes the
// entry and the value is filled in here. After a value 1 is stored under a key, Add with 2 raises
// and leaves the 1, while set_Item replaces it with 2.
void Insert(Table* t, Key key, CorvanObject* value, bool overwrite)
{
    const auto [index, added] = table::InsertKey<Key, Entry>(t, key, "key");
    if (!added)
    {
        // Raised before the value is written, so a refused Add leaves the existing pair as it was.
        if (!overwrite)
            RaiseArgument(nullptr, corvan::classlib::dictionary::kDuplicateKeyText);
        // Replacing a value adds no key but still counts as a change, so enumerators made earlier
        // raise at their next MoveNext or Reset.
        t->_version += 1;
    }
    // Runs for new and existing keys alike. The entries are fetched after InsertKey because the
    // index belongs to the array as that call leaves it.
    Entries(t)[index].val = value;
}

// Calls `visit(entry)` for every entry in enumeration order: bucket 0 to the last, each chain from its newest key.
template <typename Visit>
void ForEachEntry(Table* t, Visit visit)
{
    // A table may have no bucket array yet, and then it has no entries to visit.
    if (t->_buckets == nullptr)
        return;
    const auto size = static_cast<int32_t>(t->_buckets->max_length);
    // A bucket stores its first entry's index plus one, so 0 marks an empty bucket, while next
    // holds a plain index and a negative one ends the chain. A bucket holding 3 starts at entry 2;
    // if that entry's next is 0, entry 0 follows, and its next of -1 stops the loop. The visitor
    // must not change the table, since next is read after it returns.
    for (int32_t bucket = 0; bucket < size; ++bucket)
        for (int32_t i = table::Buckets(t)[bucket] - 1; i >= 0; i = Entries(t)[i].next)
            visit(Entries(t)[i]);
}

// The checks of ICollection.CopyTo: a one-dimensional zero-based array with room for the table's count at `index`.
void RequireRoom(Table* t, ManagedArrayHeader* array, int32_t index, const char* indexName)
{
    // The order matters: the later checks read the array, so they count on this call not returning
    // for a null one.
    if (array == nullptr)
        RaiseArgumentNull("array");
    if (index < 0)
        RaiseArgumentOutOfRange(indexName, corvan::classlib::kNonNegativeText);
    // The rank alone is not enough, as a one-dimensional array can carry explicit bounds. Those
    // are refused, since callers store from the given index on as if the array began at 0.
    if (array->object.klass->rank != 1 || array->bounds != nullptr)
        RaiseArgument("array", "Only single dimensional arrays are supported for the requested action.");
    const int64_t count = System_Collections_Hashtable_get_Count(t, nullptr);
    // Worked out in 64 bits, and the difference may be negative. Length 5, index 3 and two entries
    // pass, as 2 < 2 is false. Length 5 and index 7 give -2, which fails even for an empty table,
    // while index 5 with an empty table passes.
    if (static_cast<int64_t>(corvan::vm::ArrayLength(array)) - index < count)
        RaiseArgument(nullptr, corvan::classlib::kDestinationTooShortText);
}

CorvanObject* NewEnumerator(Table* t, int32_t kind)
{
    const auto uses = System_Collections_Hashtable_GetEnumerator_Uses();
    auto* e = corvan::vm::NewObject<Enumerator>(uses.HashtableEnumerator);
    e->_table = t;
    e->_version = t->_version;
    // Means that no chain is being walked, so MoveNext takes the next bucket. Zero would not do,
    // because it is a valid entry index. _bucket is not written and relies on the new object's
    // zero.
    e->_entry = -1;
    e->_kind = kind;
    return &e->object;
}

// The collection is a view that keeps a reference to the table and copies nothing, so its count
// and contents follow later changes to the table. Keys and Values share the class, hence the one
// class lookup for both.
CorvanObject* NewKeyValueCollection(Table* t, bool values)
{
    const auto uses = System_Collections_Hashtable_get_Keys_Uses();
    auto* collection = corvan::vm::NewObject<System_Collections_Hashtable_KeyValueCollection>(uses.KeyValueCollection);
    collection->_table = t;
    collection->_values = values;
    return &collection->object;
}

// Guards get_Current, get_Key and get_Value. Without it they would hand out the null that Reset
// and the end of the walk leave behind, which could not be told from a stored null value.
void RequireCurrent(const Enumerator* e)
{
    if (e->_state == kBeforeStart)
        RaiseInvalidOperation("Enumeration has not started. Call MoveNext.");
    if (e->_state == kAfterEnd)
        RaiseInvalidOperation("Enumeration already finished.");
}
} // namespace

// Writes nothing, so the table starts from its allocated state, without buckets; the walks and
// Clone allow for that.
void System_Collections_Hashtable_ctor(System_Collections_Hashtable*, const VmMethodRecord*)
{
}

void System_Collections_Hashtable_ctor_Capacity(System_Collections_Hashtable* receiver, int32_t capacity, const VmMethodRecord*)
{
    table::Construct(receiver, capacity, nullptr);
}

// Keys compare and hash through the comparer (null: their own Equals and GetHashCode).
void System_Collections_Hashtable_ctor_Capacity_Comparer(System_Collections_Hashtable* receiver, int32_t capacity,
                                                         CorvanObject* equalityComparer, const VmMethodRecord*)
{
    // Called for its error alone, and the interface it returns is dropped. A comparer that does
    // not fit is thus refused before the table is set up, not at the first lookup.
    if (equalityComparer != nullptr)
        table::FindObjectComparerInterface(equalityComparer);
    table::Construct(receiver, capacity, equalityComparer);
}

void System_Collections_Hashtable_ctor_Comparer(System_Collections_Hashtable* receiver, CorvanObject* equalityComparer,
                                                const VmMethodRecord*)
{
    // Capacity 0 leaves the starting size to Construct, and the comparer gets the same check as in
    // the other constructor.
    System_Collections_Hashtable_ctor_Capacity_Comparer(receiver, 0, equalityComparer, nullptr);
}

CorvanObject* System_Collections_Hashtable_get_Keys(System_Collections_Hashtable* receiver, const VmMethodRecord*)
{
    return NewKeyValueCollection(corvan::vm::CodegenNullCheck(receiver), false);
}

CorvanObject* System_Collections_Hashtable_get_Values(System_Collections_Hashtable* receiver, const VmMethodRecord*)
{
    return NewKeyValueCollection(corvan::vm::CodegenNullCheck(receiver), true);
}

int32_t System_Collections_Hashtable_get_Count(System_Collections_Hashtable* receiver, const VmMethodRecord*)
{
    // _count covers the entry slots used so far, including freed ones, and _freeCount takes the
    // freed ones off: with _count 5 and _freeCount 2 the table holds three pairs.
    return receiver->_count - receiver->_freeCount;
}

CorvanObject* System_Collections_Hashtable_get_Item(System_Collections_Hashtable* receiver, CorvanObject* key,
                                                    const VmMethodRecord*)
{
    const int32_t index = Find(receiver, key);
    // A key stored with a null value also gives null here; Contains or ContainsKey tells the two
    // cases apart.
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

// Values are not hashed, so this scans the entry slots in index order, and its cost grows with
// _count.
bool System_Collections_Hashtable_ContainsValue(System_Collections_Hashtable* receiver, CorvanObject* value,
                                                const VmMethodRecord*)
{
    for (int32_t i = 0; i < receiver->_count; ++i)
    {
        const Entry& entry = Entries(receiver)[i];
        // Freed slots remain below _count and are marked by a negative hashCode. Without that test
        // a leftover value of a removed key could still match.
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
    // Has to come first, since the next line reads the array's class and would fail on null.
    RequireRoom(receiver, array, arrayIndex, "arrayIndex");
    VmClassRecord* element = array->object.klass->element_class;
    const auto uses = System_Collections_Hashtable_HashtableEnumerator_get_Current_Uses();
    const bool asEntries = element == uses.DictionaryEntry;
    // The element type must be exactly DictionaryEntry or object; a string[] is refused. This is
    // settled before the walk, so a refused array has not been written to.
    if (!asEntries && element != corvan::vm::CoreClasses().object_class)
        RaiseArgument("array", "Target array type is not compatible with the type of items in the collection.");
    // Counts up by one for each entry visited. RequireRoom has made sure that the last of them
    // still falls inside the array.
    int64_t at = arrayIndex;
    ForEachEntry(receiver, [&](const Entry& entry) {
        System_Collections_DictionaryEntry pair{entry.key, entry.val};
        if (asEntries)
            corvan::vm::StoreArrayElement(array, at++, pair);
        else
            corvan::vm::StoreArrayElement(array, at++, corvan::vm::BoxValue(element, &pair));
    });
}

CorvanObject* System_Collections_Hashtable_GetEnumerator(System_Collections_Hashtable* receiver, const VmMethodRecord*)
{
    return NewEnumerator(corvan::vm::CodegenNullCheck(receiver), kPairs);
}

// A table of the same class with its own buckets and entries (the keys and values are shared).
CorvanObject* System_Collections_Hashtable_Clone(System_Collections_Hashtable* receiver, const VmMethodRecord*)
{
    auto* copy = reinterpret_cast<Table*>(corvan::vm::CloneObject(&receiver->object));
    if (receiver->_buckets != nullptr)
    {
        // Both arrays are cloned together because the buckets hold indexes into the entries. The
        // indexes stay valid in the copies, so nothing is rehashed, and the clone enumerates in
        // the same order as its source.
        copy->_buckets = corvan::vm::CloneArray(receiver->_buckets);
        copy->_entries = corvan::vm::CloneArray(receiver->_entries);
    }
    return &copy->object;
}

// _entry is the entry to return next, not the current one. Take buckets 0, 3, 0 where entry 2
// links to entry 0. The first call passes bucket 0, reads entry 2 from bucket 1 and leaves _entry
// at 0; the second returns entry 0 and leaves -1; the third finds the last bucket empty and ends
// the walk.
bool System_Collections_Hashtable_HashtableEnumerator_MoveNext(System_Collections_Hashtable_HashtableEnumerator* receiver,
                                                               const VmMethodRecord*)
{
    Table* t = receiver->_table;
    // Tested before the end state, so even a finished enumerator raises once the table has
    // changed. It also guards _bucket and _entry, which make sense only for the table as it was.
    if (receiver->_version != t->_version)
        RaiseInvalidOperation(corvan::classlib::kCollectionModifiedText);
    if (receiver->_state == kAfterEnd)
        return false;
    const int32_t size = t->_buckets == nullptr ? 0 : static_cast<int32_t>(t->_buckets->max_length);
    // Runs just when the last chain is used up. The bucket number is advanced as it is read, so
    // the next search starts behind this bucket.
    while (receiver->_entry < 0 && receiver->_bucket < size)
        receiver->_entry = table::Buckets(t)[receiver->_bucket++] - 1;
    if (receiver->_entry < 0)
    {
        // Recorded so that later calls return false at once and the current members raise.
        receiver->_state = kAfterEnd;
        receiver->_currentKey = nullptr;
        receiver->_currentValue = nullptr;
        return false;
    }
    const Entry& entry = Entries(t)[receiver->_entry];
    // The pair is saved because _entry moves on below; get_Current and its companions read these
    // fields and do not go back to the table.
    receiver->_currentKey = entry.key;
    receiver->_currentValue = entry.val;
    receiver->_entry = entry.next;
    receiver->_state = kInside;
    return true;
}

// The current pair as a boxed DictionaryEntry (the key or the value for a walk of Keys or Values).
CorvanObject* System_Collections_Hashtable_HashtableEnumerator_get_Current(System_Collections_Hashtable_HashtableEnumerator* receiver,
                                                                           const VmMethodRecord*)
{
    RequireCurrent(receiver);
    if (receiver->_kind == kKeys)
        return receiver->_currentKey;
    if (receiver->_kind == kValues)
        return receiver->_currentValue;
    // Built from the saved pair on each call, so changing a returned box does not affect the
    // enumerator. The initializer relies on the key field coming before the value field.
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
    // The stored version is kept, so a table changed since the enumerator was made cannot be
    // walked again with it.
    if (receiver->_version != receiver->_table->_version)
        RaiseInvalidOperation(corvan::classlib::kCollectionModifiedText);
    receiver->_bucket = 0;
    // Bucket, entry and state go back together to what NewEnumerator starts with. A leftover
    // _entry would make the next walk begin in the middle of a chain.
    receiver->_entry = -1;
    receiver->_state = kBeforeStart;
    receiver->_currentKey = nullptr;
    receiver->_currentValue = nullptr;
}

// Stores both references as given; a null key is not refused here.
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

// --- Keys and Values ------------------------------------------------------------------------------------------------

int32_t System_Collections_Hashtable_KeyValueCollection_get_Count(System_Collections_Hashtable_KeyValueCollection* receiver,
                                                                  const VmMethodRecord*)
{
    return System_Collections_Hashtable_get_Count(receiver->_table, nullptr);
}

// Into any one-dimensional array whose elements the keys or values may be stored in (the store checks each one).
void System_Collections_Hashtable_KeyValueCollection_CopyTo(System_Collections_Hashtable_KeyValueCollection* receiver,
                                                            System_Array* target, int32_t index, const VmMethodRecord*)
{
    auto* array = reinterpret_cast<ManagedArrayHeader*>(target);
    RequireRoom(receiver->_table, array, index, "index");
    // Keys and values are references, so arrays of value types are refused up front.
    if (array->object.klass->element_class->valuetype)
        RaiseArgument("array", "Target array type is not compatible with the type of items in the collection.");
    int64_t at = index;
    const bool values = receiver->_values;
    // Uses the same walk for keys and values, so the two copies of an unchanged table line up: the
    // third key belongs to the third value. If the store refuses an item, those before it stay in
    // the array.
    ForEachEntry(receiver->_table, [&](const Entry& entry) {
        corvan::vm::StoreArrayReference(array, at++, values ? entry.val : entry.key);
    });
}

CorvanObject* System_Collections_Hashtable_KeyValueCollection_GetEnumerator(System_Collections_Hashtable_KeyValueCollection* receiver,
                                                                            const VmMethodRecord*)
{
    // Walks the table itself, so a change to the table after this call makes the enumerator raise.
    return NewEnumerator(receiver->_table, receiver->_values ? kValues : kKeys);
}

namespace corvan::classlib::hashtable
{
// Never returns null: a comparer without the non-generic IEqualityComparer raises an argument
// error that names equalityComparer.
VmClassRecord* FindObjectComparerInterface(CorvanObject* comparer)
{
    VmClassRecord* itf = list::FindInterface(comparer, "System.Collections", "IEqualityComparer");
    if (itf == nullptr)
        RaiseArgument("equalityComparer", "The comparer does not compare objects.");
    return itf;
}
} // namespace corvan::classlib::hashtable
