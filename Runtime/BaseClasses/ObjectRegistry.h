// The object registry: the process-wide InstanceIdMap, the recursive mutex that guards it and
// registration, the lookups by instance identifier, and the process-wide object guard word.
//
// Lock order: the persistent manager's load mutex, then its integration mutex, then this one.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/BaseClasses/InstanceIdMap.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Object;
class RecursiveMutex;
struct TypeRecord;

// Made with 131072 buckets when the class Object is registered; null before and after.
InstanceIdMap* GetInstanceIdMap();
void CreateInstanceIdMap();
void DestroyInstanceIdMap();

RecursiveMutex& GetObjectRegistryMutex();
void LockObjectRegistry();
void UnlockObjectRegistry();

// threaded false: PPtr::Resolve; true: the persistent manager's threaded lookup (without one, the
// map under the registry mutex).
Object* ResolveInstanceID(int32_t instanceID, bool threaded);

enum : uint32_t { kInstanceIDLookupLocked = 1u << 0 };
// With kInstanceIDLookupLocked: the map under the mutex, then objects another thread produced but
// has not registered yet. Without it: PPtr::Resolve.
Object* InstanceIDToObjectLocked(int32_t instanceID, uint32_t options);

// True when the map holds an object for the identifier, else the persistent manager's answer.
bool IsInstanceIDAvailable(int32_t instanceID);
// Sets to 0 every identifier of the array that the map holds, leaving those still to be loaded.
void DropLoadedInstanceIDs(int32_t* instanceIDs, size_t count);

// Every registered object of the type or a class derived from it, sorted by ascending identifier
// when asked (bucket order otherwise).
void CollectObjectsOfType(const TypeRecord* type, dynamic_array<Object*>& result, bool sortByInstanceID);
void CollectInstanceIDsOfType(const TypeRecord* type, dynamic_array<int32_t>& result, bool sortByInstanceID);

// Bits of the object guard word, set by code that runs callbacks and restored afterwards.
enum : uint32_t
{
    kObjectGuardForbidImmediateDestroy = 1u << 0,
    kObjectGuardForbidSendMessage = 1u << 2
};
uint32_t ReadObjectGuardFlags();
// Stores the value and answers the previous one.
uint32_t ExchangeObjectGuardFlags(uint32_t value);

// Sets the guard word for a scope of callbacks and restores the previous word afterwards.
class ObjectGuardScope
{
public:
    explicit ObjectGuardScope(uint32_t word) : m_Previous(ExchangeObjectGuardFlags(word)) {}
    ~ObjectGuardScope() { ExchangeObjectGuardFlags(m_Previous); }
    ObjectGuardScope(const ObjectGuardScope&) = delete;
    ObjectGuardScope& operator=(const ObjectGuardScope&) = delete;

private:
    uint32_t m_Previous;
};

// Whether the world is playing: always true in the player.
bool IsPlayingFlag();
