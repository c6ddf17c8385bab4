// TypeRegistry: the process-wide collection of native type records. It finds records by ClassID
// or class name, hands out placeholders for ClassIDs nobody registered, and numbers the classes so
// that each class and its descendants occupy one contiguous range of runtime type indices.
//
// Registration, numbering and the callback walks run on the main thread during start-up and
// shutdown; afterwards everything but the placeholder map is read-only and read without locks.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

// Runtime type index -> record, filled by InitializeRuntimeTypeIndices.
struct RuntimeTypeTable
{
    int32_t count;
    const TypeRecord* types[kMaxRuntimeTypeCount];
};

class TypeRegistry
{
public:
    // Make and free the process-wide registry (memory label "BaseObject"). Destroy resets every
    // registered record to its unregistered image, so a later Create starts afresh.
    static void Create();
    static void Destroy();
    static TypeRegistry* Get();

    // Logs a ClassID conflict and goes on: the later class wins the ClassID map. A record already
    // registered under its ClassID is left as it is.
    void RegisterType(const TypeRegistration& registration);
    // A non-object type: no base, no factory, size 0, no flags, attributes or callbacks.
    void RegisterValueType(int32_t classID, TypeRecord& record, const char* name, const char* classNamespace);

    // Numbers every registered, non-excluded class depth first (siblings by class name), the
    // Object tree first and each further root after it.
    void InitializeRuntimeTypeIndices();

    const TypeRecord* FindTypeByClassID(int32_t classID) const;
    const TypeRecord* FindTypeByName(const char* className) const;
    // The placeholder record of an unknown ClassID, made on first request; never fails.
    const TypeRecord* FindOrAddPlaceholder(int32_t classID);
    // Appends every runtime type of the type's range in index order (skipping abstract ones when asked).
    void FindAllDerivedClasses(const TypeRecord* type, dynamic_array<const TypeRecord*>& result, bool onlyNonAbstract) const;

    // Init and post-init callbacks in ascending ClassID order, cleanup callbacks in descending order.
    void CallInitializeCallbacks();
    void CallPostInitializeCallbacks();
    void CallCleanupCallbacks();

    // The process-wide registry's table (empty while none exists).
    static const RuntimeTypeTable& GetRuntimeTypeTable();
    // The record of a runtime type index; null for an index outside the table.
    static const TypeRecord* GetTypeByRuntimeIndex(uint32_t runtimeTypeIndex);
    const RuntimeTypeTable& GetOwnRuntimeTypeTable() const { return *m_RuntimeTypes; }

    // Create makes the process-wide registry; a registry of one's own (tests, tools) is independent
    // of it, but shares the static records it registers.
    TypeRegistry();
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

private:
    struct Maps;
    void CheckClassIDConflict(const TypeRegistration& registration) const;

    RuntimeTypeTable* m_RuntimeTypes;
    Maps* m_Maps;
};

// Global forms of the lookups; null (or nothing) while no registry exists.
const TypeRecord* FindTypeByClassID(int32_t classID);
const TypeRecord* FindTypeByName(const char* className);
const TypeRecord* FindOrAddPlaceholder(int32_t classID);
void FindAllDerivedClasses(const TypeRecord* type, dynamic_array<const TypeRecord*>& result, bool onlyNonAbstract);
