/*
 * Keeps the native type records findable by ClassID and by name, and gives them the index ranges
 * behind the type tests. RegisterType fills a class's static record and stores its pointer in the
 * maps; InitializeRuntimeTypeIndices then builds the class forest from the ClassID map and fills
 * the runtime table that the derived-class search reads. Registration has to come before
 * numbering, since a record without an index fails type tests and yields no derived classes.
 * Placeholders for unknown ClassIDs live in a separate locked map and never enter the other
 * lookups. The free functions at the end forward to the process-wide instance.
 */
#include "Runtime/BaseClasses/TypeRegistry.h"
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include "Runtime/BaseClasses/TypeHierarchyBuilder.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/OpenHashTable.h"
#include "Runtime/Foundation/Utilities/StlAllocator.h"
#include "Runtime/Serialize/TransferReferenceHooks.h"

namespace
{
// 32-bit FNV-1a over the name's bytes.
struct ClassNameHash
{
    // The name must not be null; FindTypeByName filters that out before the lookup. Reading the
    // bytes as unsigned keeps the result the same whether char is signed or not. For "a" the hash
    // is 0xe40c292c.
    size_t operator()(const char* name) const
    {
        uint32_t hash = 0x811c9dc5u;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
            hash = (hash ^ *p) * 16777619u;
        return hash;
    }
};
// Compares names by content, since the same class name may reach the map through different
// pointers. Null is the name map's empty key, so it has to be comparable without reaching strcmp.
struct ClassNameEqual
{
    bool operator()(const char* a, const char* b) const
    {
        if (a == b)
            return true;
        if (a == nullptr || b == nullptr)
            return false;
        return std::strcmp(a, b) == 0;
    }
};

// The callbacks of one class. Each may be null on its own, so the walks test every pointer before
// calling it.
struct ClassCallbacks
{
    TypeRegistration::ClassCallback init;
    TypeRegistration::ClassCallback postInit;
    TypeRegistration::ClassCallback cleanup;
};

typedef core::open_hash_map<const char*, TypeRecord*, ClassNameHash, ClassNameEqual> NameMap;
typedef core::open_hash_map<int32_t, TypeRecord*> ClassIDMap;
// An ordered map, unlike the two above, because the callbacks must run in ClassID order.
typedef std::map<int32_t, ClassCallbacks, std::less<int32_t>, stl_allocator<std::pair<const int32_t, ClassCallbacks>, kMemBaseObject>> CallbackMap;

TypeRegistry* s_Registry = nullptr;
// Stands in for the table while no registry exists: its count is 0, so every index lookup against
// it gives null.
const RuntimeTypeTable s_NoRuntimeTypes = {};
}  // namespace

// Kept behind a pointer so that the header needs neither the map types nor the lock.
struct TypeRegistry::Maps
{
    Maps() : names(0, kMemPermanent), classIDs(0, kMemPermanent), placeholders(0, kMemPermanent)
    {
        // The empty keys mark unused slots, so null and -1 cannot serve as real keys. -1 is also
        // the ClassID of a record that was never registered.
        names.set_empty_key(nullptr);
        classIDs.set_empty_key(-1);
        placeholders.set_empty_key(-1);
    }

    CallbackMap callbacks;
    NameMap names;
    ClassIDMap classIDs;
    // Guards only the placeholder map, which loading threads extend while the main thread runs.
    // (No engine reader/writer lock exists yet; the standard one serves in its place.)
    mutable std::shared_mutex placeholderLock;
    // Owns its records, which are heap objects freed by the destructor; the other maps point at
    // static records.
    ClassIDMap placeholders;
};

// A second call keeps the existing registry and only sets the resolver again.
void TypeRegistry::Create()
{
    if (s_Registry == nullptr)
        s_Registry = VELMO_NEW(TypeRegistry, kMemBaseObject)();
    // Stored ClassIDs (the "Type*" fields) are turned into records by the transfer protocol.
    SetClassIDTypeResolver([](int32_t classID) { return ::FindTypeByClassID(classID); });
}

void TypeRegistry::Destroy()
{
    // Detached first, so that no stored ClassID is resolved through a registry that is being torn
    // down.
    SetClassIDTypeResolver(nullptr);
    VELMO_DELETE(s_Registry, kMemBaseObject);
    s_Registry = nullptr;
}

TypeRegistry* TypeRegistry::Get()
{
    return s_Registry;
}

TypeRegistry::TypeRegistry() : m_RuntimeTypes(VELMO_NEW(RuntimeTypeTable, kMemBaseObject)()), m_Maps(VELMO_NEW(Maps, kMemBaseObject)())
{
}

TypeRegistry::~TypeRegistry()
{
    for (auto& entry : m_Maps->placeholders)
        VELMO_FREE(kMemBaseObject, entry.second);
    // The static records outlive the registry; give them back their unregistered image so the
    // next registry numbers them afresh.
    for (auto& entry : m_Maps->classIDs)
        entry.second->ResetToUnregistered();
    // Catches records that lost their ClassID entry to a later registration but are still listed
    // under their own name.
    for (auto& entry : m_Maps->names)
        entry.second->ResetToUnregistered();
    // Catches records known only to the table, such as a base the builder added through a derived
    // class without its own registration. Resetting a record twice does no harm. The table and the
    // maps must still exist here, so they are deleted last.
    for (int32_t i = 0; i < m_RuntimeTypes->count; ++i)
        const_cast<TypeRecord*>(m_RuntimeTypes->types[i])->ResetToUnregistered();
    VELMO_DELETE(m_RuntimeTypes, kMemBaseObject);
    VELMO_DELETE(m_Maps, kMemBaseObject);
}

// Only reports; the caller goes on and replaces the entry. It stays silent when the ClassID is
// free or when the present holder is the very record named in replaces.
void TypeRegistry::CheckClassIDConflict(const TypeRegistration& registration) const
{
    ClassIDMap::const_iterator found = m_Maps->classIDs.find(registration.classID);
    if (found == m_Maps->classIDs.end() || (registration.replaces != nullptr && found->second == registration.replaces))
        return;
    char message[512];
    std::snprintf(message, sizeof(message), "ClassID %d (%s) conflicts with that of another class (%s). Please resolve the conflict.",
                  registration.classID, registration.className, found->second->className);
    ReportLogMessage(message, 0, __FILE__, __LINE__, 0x8011);
}

void TypeRegistry::RegisterType(const TypeRegistration& registration)
{
    if (registration.record == nullptr)
    {
        VELMO_LOG_ERROR("A type registration without its static record was ignored.");
        return;
    }
    // The same class met again (the class list registered before the object model comes up, and once more
    // when it does): it is registered already, so it is neither a conflict nor a second registration.
    if (FindTypeByClassID(registration.classID) == registration.record)
        return;
    // Has to run before the map is updated, because it reads the record that holds the ClassID
    // until now.
    CheckClassIDConflict(registration);

    TypeRecord& record = *registration.record;
    record.base = registration.base;
    record.factory = registration.factory;
    record.className = registration.className;
    record.classNamespace = registration.classNamespace != nullptr ? registration.classNamespace : "";
    record.classID = registration.classID;
    record.size = registration.size;
    // Without an index and descendants the class fails every type test until the next
    // InitializeRuntimeTypeIndices.
    record.runtimeTypeIndex = kUndefinedRuntimeTypeIndex;
    record.descendantCount = 0;
    record.isAbstract = registration.isAbstract;
    record.isSealed = registration.isSealed;
    record.reservedFlag = 0;
    record.isExcluded = registration.isExcluded;
    record.attributes = registration.attributes;
    record.attributeCount = registration.attributeCount;

    // A later registration of the same ClassID replaces the earlier one.
    std::pair<ClassIDMap::iterator, bool> inserted = m_Maps->classIDs.insert(std::make_pair(record.classID, &record));
    // insert leaves an existing entry untouched, so the replacement is written through the
    // returned iterator. The name map below is treated the same way.
    if (!inserted.second)
        inserted.first->second = &record;

    if (registration.initCallback != nullptr || registration.postInitCallback != nullptr || registration.cleanupCallback != nullptr)
        m_Maps->callbacks[record.classID] = ClassCallbacks{registration.initCallback, registration.postInitCallback, registration.cleanupCallback};

    // An excluded class can be found by ClassID but not by name, and the numbering does not add it
    // by itself.
    if (!record.isExcluded)
    {
        std::pair<NameMap::iterator, bool> named = m_Maps->names.insert(std::make_pair(record.className, &record));
        if (!named.second)
            named.first->second = &record;
    }
}

// Fields not set here keep the defaults of TypeRegistration, which supply the missing base,
// factory, flags and callbacks.
void TypeRegistry::RegisterValueType(int32_t classID, TypeRecord& record, const char* name, const char* classNamespace)
{
    TypeRegistration registration;
    registration.className = name;
    registration.classNamespace = classNamespace;
    registration.classID = classID;
    registration.size = 0;
    registration.record = &record;
    RegisterType(registration);
}

void TypeRegistry::InitializeRuntimeTypeIndices()
{
    TypeHierarchyBuilder builder(m_Maps->classIDs.size() + 1);
    // Indices are handed out afresh each time, so classes registered after an earlier numbering
    // (tests, late modules) join the tree instead of linking to stale positions.
    for (auto& entry : m_Maps->classIDs)
        entry.second->runtimeTypeIndex = kUndefinedRuntimeTypeIndex;
    // The root class comes first so that it takes index 0.
    if (ClassIDMap::iterator object = m_Maps->classIDs.find(0); object != m_Maps->classIDs.end() && !object->second->isExcluded)
        builder.Add(object->second);
    // Adding the root class again is a no-op, since it already has a node number. Siblings are
    // sorted by name, but further roots keep the order in which this walk meets them.
    for (auto& entry : m_Maps->classIDs)
        if (!entry.second->isExcluded)
            builder.Add(entry.second);
    builder.AssignIndices(*m_RuntimeTypes);
}

// Looks at registered classes only; a ClassID that merely has a placeholder gives null.
const TypeRecord* TypeRegistry::FindTypeByClassID(int32_t classID) const
{
    ClassIDMap::const_iterator found = m_Maps->classIDs.find(classID);
    return found != m_Maps->classIDs.end() ? found->second : nullptr;
}

const TypeRecord* TypeRegistry::FindTypeByName(const char* className) const
{
    if (className == nullptr)
        return nullptr;
    NameMap::const_iterator found = m_Maps->names.find(className);
    return found != m_Maps->names.end() ? found->second : nullptr;
}

// The usual case, a known placeholder, needs only the shared lock. The returned record keeps its
// address until the registry is destroyed, because the map stores pointers and may grow without
// moving the records. Its index stays unset, so type tests against it fail.
const TypeRecord* TypeRegistry::FindOrAddPlaceholder(int32_t classID)
{
    {
        std::shared_lock<std::shared_mutex> read(m_Maps->placeholderLock);
        ClassIDMap::const_iterator found = m_Maps->placeholders.find(classID);
        if (found != m_Maps->placeholders.end())
            return found->second;
    }
    // Allocated between the two locks to keep the exclusive section short.
    TypeRecord* record = VELMO_NEW(TypeRecord, kMemBaseObject)();
    record->classID = classID;

    std::unique_lock<std::shared_mutex> write(m_Maps->placeholderLock);
    // Another thread may have added the same ClassID after the shared lock was released; insert
    // then returns that thread's record and this one is freed.
    std::pair<ClassIDMap::iterator, bool> inserted = m_Maps->placeholders.insert(std::make_pair(classID, record));
    if (!inserted.second)
        VELMO_FREE(kMemBaseObject, record);  // another thread was first
    return inserted.first->second;
}

// The type itself comes first in its own range: index 5 with a count of 3 yields the records at 5,
// 6 and 7. Existing content of result is kept.
void TypeRegistry::FindAllDerivedClasses(const TypeRecord* type, dynamic_array<const TypeRecord*>& result, bool onlyNonAbstract) const
{
    if (type == nullptr || type->descendantCount == 0)
        return;
    result.reserve(result.size() + type->descendantCount);
    const uint32_t end = type->runtimeTypeIndex + type->descendantCount;
    // The second bound keeps the walk inside the filled part of the table even when a range
    // reaches beyond it.
    for (uint32_t i = type->runtimeTypeIndex; i < end && i < static_cast<uint32_t>(m_RuntimeTypes->count); ++i)
    {
        const TypeRecord* derived = m_RuntimeTypes->types[i];
        if (!onlyNonAbstract || !derived->isAbstract)
            result.push_back(derived);
    }
}

void TypeRegistry::CallInitializeCallbacks()
{
    for (auto& entry : m_Maps->callbacks)
        if (entry.second.init != nullptr)
            entry.second.init();
}

void TypeRegistry::CallPostInitializeCallbacks()
{
    for (auto& entry : m_Maps->callbacks)
        if (entry.second.postInit != nullptr)
            entry.second.postInit();
}

void TypeRegistry::CallCleanupCallbacks()
{
    // Walks backwards, so that classes are cleaned up in the reverse of their initialization
    // order.
    for (auto it = m_Maps->callbacks.rbegin(); it != m_Maps->callbacks.rend(); ++it)
        if (it->second.cleanup != nullptr)
            it->second.cleanup();
}

const RuntimeTypeTable& TypeRegistry::GetRuntimeTypeTable()
{
    return s_Registry != nullptr ? *s_Registry->m_RuntimeTypes : s_NoRuntimeTypes;
}

const TypeRecord* TypeRegistry::GetTypeByRuntimeIndex(uint32_t runtimeTypeIndex)
{
    const RuntimeTypeTable& table = GetRuntimeTypeTable();
    // One unsigned comparison also rejects the unset index 0x80000000, as count is at most 1024.
    return runtimeTypeIndex < static_cast<uint32_t>(table.count) ? table.types[runtimeTypeIndex] : nullptr;
}

const TypeRecord* FindTypeByClassID(int32_t classID)
{
    return s_Registry != nullptr ? s_Registry->FindTypeByClassID(classID) : nullptr;
}

const TypeRecord* FindTypeByName(const char* className)
{
    return s_Registry != nullptr ? s_Registry->FindTypeByName(className) : nullptr;
}

const TypeRecord* FindOrAddPlaceholder(int32_t classID)
{
    return s_Registry != nullptr ? s_Registry->FindOrAddPlaceholder(classID) : nullptr;
}

void FindAllDerivedClasses(const TypeRecord* type, dynamic_array<const TypeRecord*>& result, bool onlyNonAbstract)
{
    if (s_Registry != nullptr)
        s_Registry->FindAllDerivedClasses(type, result, onlyNonAbstract);
}
