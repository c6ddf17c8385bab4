// The entries of a Dictionary`2 whose key and value are references, read in place (every such instance shares one
// layout): in the dictionary's enumeration order, its entry array, where a removed slot has a negative hash code.
#pragma once

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"

namespace velmo_engine
{
struct DictionaryEntry
{
    int32_t hashCode;
    int32_t next;
    CorvanObject* key;
    CorvanObject* value;
};

using SharedDictionary = System_Collections_Generic_Dictionary_2_Object_Object;

// The slots in use so far (removed ones included: test hashCode); raises on a null dictionary.
template <typename Dictionary>
int32_t DictionarySlotCount(Dictionary* dictionary)
{
    auto* shared = reinterpret_cast<SharedDictionary*>(corvan::vm::CodegenNullCheck(dictionary));
    return shared->_entries != nullptr ? shared->_count : 0;
}

// Read again at each call: code run between two reads may have changed the dictionary.
template <typename Dictionary>
const DictionaryEntry& DictionarySlot(Dictionary* dictionary, int32_t index)
{
    auto* shared = reinterpret_cast<SharedDictionary*>(dictionary);
    return static_cast<const DictionaryEntry*>(ManagedArrayElements(shared->_entries))[index];
}
} // namespace velmo_engine
