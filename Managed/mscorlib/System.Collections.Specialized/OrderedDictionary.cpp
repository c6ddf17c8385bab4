// Method bodies of System.Collections.Specialized.OrderedDictionary: entries in two parallel arrays in insertion
// order, and an open-addressing index (entry position + 1, 0 for a free slot) at most half full.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

#include <cstring>

namespace
{
using Map = System_Collections_Specialized_OrderedDictionary;

// Steps over the array header to the first element. E is not checked against the array's class, so
// the caller must name the right type.
template <typename E>
E* ElementsOf(ManagedArrayHeader* array)
{
    return reinterpret_cast<E*>(reinterpret_cast<uint8_t*>(array) + kManagedArrayElementsOffset);
}

bool IsText(CorvanObject* key, VmClassRecord* stringClass) { return key != nullptr && key->klass == stringClass; }

VmClassRecord* StringClass() { return corvan::vm::CoreClasses().string_class; }

// Texts by their characters, anything else by identity.
bool SameKey(CorvanObject* a, CorvanObject* b, VmClassRecord* stringClass)
{
    // Settles identical objects at once, which is also the only way two keys that aren't both
    // strings can match.
    if (a == b)
        return true;
    if (!IsText(a, stringClass) || !IsText(b, stringClass))
        return false;
    auto* x = reinterpret_cast<ManagedStringHeader*>(a);
    auto* y = reinterpret_cast<ManagedStringHeader*>(b);
    // Comparing lengths first keeps memcmp within both texts. The comparison is by UTF-16 unit, so
    // "Key" and "key" are different keys.
    return x->length == y->length && std::memcmp(x->chars, y->chars, sizeof(char16_t) * size_t(x->length)) == 0;
}

// Must agree with SameKey: keys that match there need the same hash here, or Find would start at
// the wrong slot and miss the entry. So strings hash by content and other objects by address.
uint32_t HashOf(CorvanObject* key, VmClassRecord* stringClass)
{
    if (IsText(key, stringClass))
        return corvan::vm::StringHash(reinterpret_cast<ManagedStringHeader*>(key));
    const auto bits = reinterpret_cast<uintptr_t>(key);
    // The lowest four address bits are dropped and higher ones mixed in, since callers keep only
    // the low bits of the result. Address 0x500040 gives 0x50004 ^ 0x5 = 0x50001.
    return static_cast<uint32_t>((bits >> 4) ^ (bits >> 20));
}

// The entry position of the key, or -1; `slot` gets the index slot that holds it or the free slot it would take.
int32_t Find(Map* map, CorvanObject* key, uint32_t* slot)
{
    // Before the first insertion there is no index, and `slot` is left unwritten.
    if (map->m_Index == nullptr)
        return -1;
    VmClassRecord* stringClass = StringClass();
    // Index sizes start at 8 and double, so they are powers of two and the mask does the work of a
    // modulo: 8 slots give mask 7.
    const uint32_t mask = map->m_Index->max_length - 1;
    int32_t* index = ElementsOf<int32_t>(map->m_Index);
    CorvanObject** keys = ElementsOf<CorvanObject*>(map->m_Keys);
    // The probe has no bound of its own. It ends because at least half of the slots are free, a
    // rule set_Item keeps by enlarging the index.
    for (uint32_t at = HashOf(key, stringClass) & mask;; at = (at + 1) & mask)
    {
        // Insertion takes the first free slot on a key's probe path, so reaching a free one proves
        // the key absent.
        if (index[at] == 0)
        {
            if (slot != nullptr)
                *slot = at;
            return -1;
        }
        if (SameKey(keys[index[at] - 1], key, stringClass))
        {
            if (slot != nullptr)
                *slot = at;
            return index[at] - 1;
        }
    }
}

// Builds a new index from the first m_Count keys, which must already be in m_Keys. `size` must be
// a power of two and larger than m_Count, or the probing would go wrong or never end. Keys are
// taken to be distinct and are not compared.
void Reindex(Map* map, VmClassRecord* indexClass, uint32_t size)
{
    map->m_Index = corvan::vm::CodegenNewVector(indexClass, size);
    VmClassRecord* stringClass = StringClass();
    int32_t* index = ElementsOf<int32_t>(map->m_Index);
    CorvanObject** keys = ElementsOf<CorvanObject*>(map->m_Keys);
    for (int32_t i = 0; i < map->m_Count; ++i)
    {
        // With 8 slots, a key that hashes to 7 while slot 7 is taken goes on to slot 0.
        uint32_t at = HashOf(keys[i], stringClass) & (size - 1);
        while (index[at] != 0)
            at = (at + 1) & (size - 1);
        index[at] = i + 1;
    }
}

void CheckPosition(Map* map, int32_t index)
{
    // An index equal to m_Count is refused too. An empty map refuses every index, so callers that
    // get past this have their arrays.
    if (index < 0 || index >= map->m_Count)
        corvan::classlib::RaiseArgumentOutOfRange("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
}

void CheckKey(CorvanObject* key)
{
    if (key == nullptr)
        corvan::classlib::RaiseArgumentNull("key");
}
} // namespace

void System_Collections_Specialized_OrderedDictionary_ctor(Map*, const VmMethodRecord*)
{
}

int32_t System_Collections_Specialized_OrderedDictionary_get_Count(Map* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Count;
}

// Goes up with set_Item, SetValueAt and RemoveAt, even when the value stored is the same; removing
// an absent key leaves it alone.
int32_t System_Collections_Specialized_OrderedDictionary_get_Version(Map* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_Version;
}

bool System_Collections_Specialized_OrderedDictionary_Contains(Map* receiver, CorvanObject* key, const VmMethodRecord*)
{
    CheckKey(key);
    return Find(corvan::vm::CodegenNullCheck(receiver), key, nullptr) >= 0;
}

CorvanObject* System_Collections_Specialized_OrderedDictionary_get_Item(Map* receiver, CorvanObject* key, const VmMethodRecord*)
{
    CheckKey(key);
    const int32_t at = Find(corvan::vm::CodegenNullCheck(receiver), key, nullptr);
    // An absent key gives null, just like a key stored with a null value; Contains tells the two
    // apart.
    return at < 0 ? nullptr : ElementsOf<CorvanObject*>(receiver->m_Values)[at];
}

void System_Collections_Specialized_OrderedDictionary_set_Item(Map* receiver, CorvanObject* key, CorvanObject* value,
                                                               const VmMethodRecord*)
{
    CheckKey(key);
    corvan::vm::CodegenNullCheck(receiver);
    const auto uses = System_Collections_Specialized_OrderedDictionary_set_Item_Uses();
    receiver->m_Version += 1;
    const int32_t found = Find(receiver, key, nullptr);
    if (found >= 0)
    {
        // Only the value changes: the entry keeps its position and its first key object, so the
        // index stays valid.
        corvan::vm::StoreArrayReference(receiver->m_Values, found, value);
        return;
    }
    const int32_t capacity = receiver->m_Keys == nullptr ? 0 : static_cast<int32_t>(receiver->m_Keys->max_length);
    if (receiver->m_Count == capacity)
    {
        const int32_t grown = capacity < 4 ? 4 : capacity * 2;
        // Both arrays are created before either field is replaced, so m_Keys and m_Values change
        // as a pair and keep equal lengths.
        ManagedArrayHeader* keys = corvan::vm::CodegenNewVector(uses.System_Object_Array, grown);
        ManagedArrayHeader* values = corvan::vm::CodegenNewVector(uses.System_Object_Array, grown);
        if (receiver->m_Count > 0)
        {
            std::memcpy(ElementsOf<CorvanObject*>(keys), ElementsOf<CorvanObject*>(receiver->m_Keys), sizeof(void*) * size_t(receiver->m_Count));
            std::memcpy(ElementsOf<CorvanObject*>(values), ElementsOf<CorvanObject*>(receiver->m_Values), sizeof(void*) * size_t(receiver->m_Count));
        }
        receiver->m_Keys = keys;
        receiver->m_Values = values;
    }
    // The entry is stored and counted before the index is updated, because Reindex reads the keys
    // up to m_Count.
    corvan::vm::StoreArrayReference(receiver->m_Keys, receiver->m_Count, key);
    corvan::vm::StoreArrayReference(receiver->m_Values, receiver->m_Count, value);
    receiver->m_Count += 1;
    const uint32_t slots = receiver->m_Index == nullptr ? 0 : receiver->m_Index->max_length;
    // Keeps the index at most half full: the first entry creates 8 slots, and the fifth (10 > 8)
    // makes it 16. Reindex then enters the new key along with the others.
    if (uint32_t(receiver->m_Count) * 2 > slots)
        Reindex(receiver, uses.System_Int32_Array, slots < 8 ? 8 : slots * 2);
    else
    {
        uint32_t slot = 0;
        // No index slot refers to the new key yet, so this search ends at a free slot and hands it
        // back in `slot`. m_Count, already raised, is the new position + 1, the form the index
        // stores.
        Find(receiver, key, &slot);
        ElementsOf<int32_t>(receiver->m_Index)[slot] = receiver->m_Count;
    }
}

void System_Collections_Specialized_OrderedDictionary_RemoveAt(Map* receiver, int32_t index, const VmMethodRecord*)
{
    CheckPosition(corvan::vm::CodegenNullCheck(receiver), index);
    receiver->m_Version += 1;
    CorvanObject** keys = ElementsOf<CorvanObject*>(receiver->m_Keys);
    CorvanObject** values = ElementsOf<CorvanObject*>(receiver->m_Values);
    // With five entries and index 1, three later entries move down by one. The ranges overlap,
    // hence memmove.
    const size_t later = size_t(receiver->m_Count - index - 1);
    std::memmove(keys + index, keys + index + 1, sizeof(void*) * later);
    std::memmove(values + index, values + index + 1, sizeof(void*) * later);
    receiver->m_Count -= 1;
    // The last slot is now a leftover of the shift; clearing it keeps the arrays from holding the
    // key and value.
    keys[receiver->m_Count] = nullptr;
    values[receiver->m_Count] = nullptr;
    // Positions after the removed one changed: the index is rebuilt at its size.
    Reindex(receiver, receiver->m_Index->object.klass, receiver->m_Index->max_length);
}

void System_Collections_Specialized_OrderedDictionary_Remove(Map* receiver, CorvanObject* key, const VmMethodRecord*)
{
    CheckKey(key);
    const int32_t at = Find(corvan::vm::CodegenNullCheck(receiver), key, nullptr);
    if (at >= 0)
        System_Collections_Specialized_OrderedDictionary_RemoveAt(receiver, at, nullptr);
}

CorvanObject* System_Collections_Specialized_OrderedDictionary_KeyAt(Map* receiver, int32_t index, const VmMethodRecord*)
{
    CheckPosition(corvan::vm::CodegenNullCheck(receiver), index);
    return ElementsOf<CorvanObject*>(receiver->m_Keys)[index];
}

CorvanObject* System_Collections_Specialized_OrderedDictionary_ValueAt(Map* receiver, int32_t index, const VmMethodRecord*)
{
    CheckPosition(corvan::vm::CodegenNullCheck(receiver), index);
    return ElementsOf<CorvanObject*>(receiver->m_Values)[index];
}

// Replaces the value of an existing entry only; an index equal to the count raises instead of
// appending. The keys don't change, so no reindexing is needed.
void System_Collections_Specialized_OrderedDictionary_SetValueAt(Map* receiver, int32_t index, CorvanObject* value,
                                                                 const VmMethodRecord*)
{
    CheckPosition(corvan::vm::CodegenNullCheck(receiver), index);
    receiver->m_Version += 1;
    corvan::vm::StoreArrayReference(receiver->m_Values, index, value);
}
