/*
 * Builds and caches, per custom-attribute index, either the attribute objects or just their
 * classes. A lookup gets the shared tables, checks the index, returns a cached record if there is
 * one, and otherwise reads the index's run of attribute types and builds a record from it.
 * Building happens outside the lock, so racing threads may each build one; a compare-and-swap
 * keeps the first and the losers free theirs. Failed builds are not cached, so a later call tries
 * again. Release takes the tables away and frees the records, which ends the life of the pointers
 * handed out earlier.
 */
#include "Libraries/libcorvan/vm/CustomAttributes.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/utils/MemoryHooks.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/RegistrationRecords.h"

#include <atomic>

namespace corvan::vm
{
namespace
{
// Both tables hold one entry per generator; they are made together on first use and published with one release store.
struct AttributeTables
{
    uint32_t count;
    std::atomic<CustomAttributeCacheRecord*>* objects;
    std::atomic<CustomAttributeTypesRecord*>* types;
};

// Guards making and releasing the pair of tables; the entries inside are published by
// compare-and-swap without it.
os::OsLock s_AttributeLock;
std::atomic<AttributeTables*> s_Tables{nullptr};

// Double-checked creation: the first load serves the usual case without locking, and its acquire
// order pairs with the release store below, so a reader that sees the pointer also sees the count
// and both arrays.
AttributeTables* Tables()
{
    if (AttributeTables* tables = s_Tables.load(std::memory_order_acquire))
        return tables;
    os::OsLock::AutoLock lock(s_AttributeLock);
    // Another thread may have made the tables while this one waited for the lock.
    if (AttributeTables* tables = s_Tables.load(std::memory_order_acquire))
        return tables;
    const CodeRegistration* code = GetCodeRegistration();
    // A missing registration or a negative count becomes 0, which makes HasEntry refuse all
    // indexes.
    const uint32_t count =
        code != nullptr && code->custom_attribute_count > 0 ? static_cast<uint32_t>(code->custom_attribute_count) : 0;
    auto* tables = static_cast<AttributeTables*>(utils::HookCalloc(1, sizeof(AttributeTables)));
    tables->count = count;
    // At least one slot is requested, so a count of 0 does not depend on what a zero-sized
    // allocation returns.
    tables->objects = static_cast<std::atomic<CustomAttributeCacheRecord*>*>(
        utils::HookCalloc(count > 0 ? count : 1, sizeof(std::atomic<CustomAttributeCacheRecord*>)));
    tables->types = static_cast<std::atomic<CustomAttributeTypesRecord*>*>(
        utils::HookCalloc(count > 0 ? count : 1, sizeof(std::atomic<CustomAttributeTypesRecord*>)));
    s_Tables.store(tables, std::memory_order_release);
    return tables;
}

// The run of attribute types of an index, checked against the types table; false when the index has none usable.
bool AttributeRange(int32_t index, IndexRange* range)
{
    if (!MetadataCacheIsInitialized())
        return false;
    const GlobalMetadataFile& file = MetadataFile();
    // The cast turns a negative index into a large number, so this one comparison refuses both
    // ends.
    if (static_cast<uint32_t>(index) >= file.Count(kTableAttributeRanges))
        return false;
    *range = file.Entry<IndexRange>(kTableAttributeRanges, static_cast<uint32_t>(index));
    // Added in 64 bits so the sum cannot wrap. A start of 10 and a count of 3 give 13, which is
    // accepted when the types table has at least 13 entries.
    const uint64_t end = static_cast<uint64_t>(static_cast<uint32_t>(range->start)) + static_cast<uint32_t>(range->count);
    return range->start >= 0 && range->count >= 0 && end <= file.Count(kTableAttributeTypes);
}

// The class of the attribute type at `position` of the types table, set up; null when the type has no class.
VmClassRecord* AttributeClassAt(int32_t position)
{
    const int32_t typeIndex = MetadataFile().Entry<int32_t>(kTableAttributeTypes, static_cast<uint32_t>(position));
    VmClassRecord* klass = CachedClassForTypeIndex(typeIndex);
    if (klass == nullptr)
    {
        klass = ClassFromType(TypeByIndex(typeIndex));
        if (klass == nullptr)
            return nullptr;
        // Set up before it is stored, so a class that this function put in the cache needs no
        // further set-up on a hit.
        EnsureClassInitialized(klass);
        StoreClassForTypeIndex(typeIndex, klass);
    }
    return klass;
}

// Index 0 and indexes beyond the generators have no entry.
bool HasEntry(const AttributeTables* tables, int32_t index)
{
    return index > 0 && static_cast<uint32_t>(index) < tables->count;
}

// Frees the array and the record but not the attribute objects, which are managed. The array is
// null when the count is 0, and it has to go back through the collector because it came from
// there.
void FreeObjectRecord(CustomAttributeCacheRecord* record)
{
    if (record->attributes != nullptr)
        gc::FreeFixed(record->attributes);
    utils::HookFree(record);
}

// Allocates an object for each attribute type first and then lets the index's generator work on
// the finished array. Returns null when a type has no class; a raised exception passes on to the
// caller after the record is freed.
CustomAttributeCacheRecord* BuildObjectRecord(int32_t index, const IndexRange& range)
{
    auto* record = static_cast<CustomAttributeCacheRecord*>(utils::HookCalloc(1, sizeof(CustomAttributeCacheRecord)));
    record->count = range.count;
    if (range.count > 0)
    {
        // The array holds references to managed objects, so it comes from the collector's fixed
        // memory instead of the plain heap.
        record->attributes = static_cast<CorvanObject**>(
            gc::AllocateFixed(static_cast<size_t>(range.count) * sizeof(CorvanObject*)));
        if (record->attributes == nullptr)
        {
            utils::HookFree(record);
            RaiseOutOfMemoryException();
        }
    }
    try
    {
        for (int32_t i = 0; i < range.count; ++i)
        {
            VmClassRecord* klass = AttributeClassAt(range.start + i);
            if (klass == nullptr)
            {
                FreeObjectRecord(record);
                return nullptr;
            }
            record->attributes[i] = AllocateManagedObject(klass);
        }
        // Without a generator the record is still returned, with its objects allocated but not
        // touched by any generator.
        const CodeRegistration* code = GetCodeRegistration();
        if (code != nullptr && code->custom_attribute_generators != nullptr)
            if (CustomAttributeGenerator generator = code->custom_attribute_generators[index])
                generator(record);
    }
    catch (...)
    {
        // Class set-up, object allocation or the generator may have thrown. The record is not
        // published yet, so this is its sole owner.
        FreeObjectRecord(record);
        throw;
    }
    return record;
}

// The objectless counterpart of BuildObjectRecord: the same walk over the range, but the array
// holds class pointers and therefore comes from the plain heap.
CustomAttributeTypesRecord* BuildTypesRecord(const IndexRange& range)
{
    auto* record = static_cast<CustomAttributeTypesRecord*>(utils::HookCalloc(1, sizeof(CustomAttributeTypesRecord)));
    record->count = range.count;
    record->classes = static_cast<VmClassRecord**>(
        utils::HookCalloc(range.count > 0 ? static_cast<size_t>(range.count) : 1, sizeof(VmClassRecord*)));
    // Shared by the two failure paths, a type without a class and an exception during class
    // set-up.
    auto release = [record] {
        utils::HookFree(record->classes);
        utils::HookFree(record);
    };
    try
    {
        for (int32_t i = 0; i < range.count; ++i)
            if ((record->classes[i] = AttributeClassAt(range.start + i)) == nullptr)
            {
                release();
                return nullptr;
            }
    }
    catch (...)
    {
        release();
        throw;
    }
    return record;
}
} // namespace

const CustomAttributeCacheRecord* AttributeCacheForIndex(int32_t customAttributeIndex)
{
    if (customAttributeIndex == kNoCustomAttributes)
        return nullptr;
    AttributeTables* tables = Tables();
    if (!HasEntry(tables, customAttributeIndex))
        return nullptr;
    std::atomic<CustomAttributeCacheRecord*>& entry = tables->objects[customAttributeIndex];
    if (CustomAttributeCacheRecord* cached = entry.load(std::memory_order_acquire))
        return cached;
    // The range is read on a cache miss only; a hit has already passed these checks.
    IndexRange range{};
    if (!AttributeRange(customAttributeIndex, &range))
        return nullptr;
    CustomAttributeCacheRecord* record = BuildObjectRecord(customAttributeIndex, range);
    if (record == nullptr)
        return nullptr;
    CustomAttributeCacheRecord* expected = nullptr;
    // Succeeds only while the entry is still null. On failure the call writes the winner's record
    // into expected, which is what gets returned.
    if (!entry.compare_exchange_strong(expected, record, std::memory_order_acq_rel, std::memory_order_acquire))
    {
        // Another thread published first; its objects are the ones every reader sees.
        FreeObjectRecord(record);
        return expected;
    }
    return record;
}

// Follows the same steps as AttributeCacheForIndex over its own array, so asking for the classes
// first neither creates the objects nor fills their entry.
const CustomAttributeTypesRecord* AttributeTypesForIndex(int32_t customAttributeIndex)
{
    if (customAttributeIndex == kNoCustomAttributes)
        return nullptr;
    AttributeTables* tables = Tables();
    if (!HasEntry(tables, customAttributeIndex))
        return nullptr;
    std::atomic<CustomAttributeTypesRecord*>& entry = tables->types[customAttributeIndex];
    if (CustomAttributeTypesRecord* cached = entry.load(std::memory_order_acquire))
        return cached;
    IndexRange range{};
    if (!AttributeRange(customAttributeIndex, &range))
        return nullptr;
    CustomAttributeTypesRecord* record = BuildTypesRecord(range);
    if (record == nullptr)
        return nullptr;
    CustomAttributeTypesRecord* expected = nullptr;
    if (!entry.compare_exchange_strong(expected, record, std::memory_order_acq_rel, std::memory_order_acquire))
    {
        utils::HookFree(record->classes);
        utils::HookFree(record);
        return expected;
    }
    return record;
}

// Records returned earlier are freed here, so no reader may still hold one. A second call finds no
// tables and returns; the next lookup makes new ones from the registration then in force.
void ReleaseCustomAttributeCaches()
{
    os::OsLock::AutoLock lock(s_AttributeLock);
    // Detached before anything is freed, so a later call to Tables no longer finds the old
    // pointer.
    AttributeTables* tables = s_Tables.exchange(nullptr, std::memory_order_acq_rel);
    if (tables == nullptr)
        return;
    for (uint32_t i = 0; i < tables->count; ++i)
    {
        if (CustomAttributeCacheRecord* record = tables->objects[i].load(std::memory_order_acquire))
            FreeObjectRecord(record);
        if (CustomAttributeTypesRecord* record = tables->types[i].load(std::memory_order_acquire))
        {
            utils::HookFree(record->classes);
            utils::HookFree(record);
        }
    }
    utils::HookFree(tables->objects);
    utils::HookFree(tables->types);
    utils::HookFree(tables);
}
} // namespace corvan::vm
