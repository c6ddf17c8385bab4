/*
 * Maps a generic type definition index and an argument list to one class record. Lookups build a
 * temporary key on the stack, while entries are keyed by the stored record itself, which therefore
 * has to outlive its entry. FindGenericClass only looks, FindOrCreateGenericClass adds what is
 * missing, and both hold the set's lock until they return.
 */
#include "Libraries/libcorvan/vm/GenericClassSet.h"

#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/GenericWrappedKey.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

namespace corvan::vm
{
namespace
{
using GenericClassMap = WrappedKeyMap<const GenericClassRecord*, GenericClassRecord*, GenericClassHash, GenericClassEquals>;

struct GenericClassSet
{
    os::OsLock lock;
    GenericClassMap map;
};

GenericClassSet& Set()
{
    static GenericClassSet set;
    return set;
}

GenericClassRecord KeyOf(int32_t typeDefinitionIndex, const GenericInstRecord* classInstance)
{
    // Only the definition and the class arguments are filled in; the method arguments and the
    // cached class stay null.
    return GenericClassRecord{typeDefinitionIndex, GenericContext{classInstance, nullptr}, nullptr};
}
} // namespace

void RegisterGenericClass(GenericClassRecord* record)
{
    if (record == nullptr || record->type_definition_index == -1)
        return;
    record->cached_class = nullptr;
    Set().map.insert({RealKey<const GenericClassRecord*>(record), record});
}

GenericClassRecord* FindGenericClass(int32_t typeDefinitionIndex, const GenericInstRecord* classInstance)
{
    GenericClassSet& set = Set();
    const GenericClassRecord key = KeyOf(typeDefinitionIndex, classInstance);
    os::OsLock::AutoLock lock(set.lock);
    return set.map.Find(&key, nullptr);
}

GenericClassRecord* FindOrCreateGenericClass(int32_t typeDefinitionIndex, const GenericInstRecord* classInstance)
{
    GenericClassSet& set = Set();
    const GenericClassRecord key = KeyOf(typeDefinitionIndex, classInstance);
    os::OsLock::AutoLock lock(set.lock);
    // Lookup and insertion share one lock hold, so two threads asking for the same pair cannot
    // both add a record.
    if (GenericClassRecord* found = set.map.Find(&key, nullptr))
        return found;
    GenericClassRecord* record = AllocGenericClassRecord();
    if (record == nullptr)
        return nullptr;
    // Both fields are set before the insertion, because the map hashes and compares the record's
    // contents.
    record->type_definition_index = typeDefinitionIndex;
    record->context.class_inst = classInstance;
    set.map.insert({RealKey<const GenericClassRecord*>(record), record});
    return record;
}

void ClearGenericClasses()
{
    GenericClassSet& set = Set();
    os::OsLock::AutoLock lock(set.lock);
    // Drops the entries only; no record is freed here.
    set.map.clear();
}
} // namespace corvan::vm
