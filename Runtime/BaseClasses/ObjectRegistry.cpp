/*
 * Maps instance identifiers to live objects through one process-wide map, with the persistent
 * manager's hooks as the fallback for identifiers the map lacks. ResolveInstanceID in threaded
 * mode, InstanceIDToObjectLocked with its lock option and the two collectors read the map under
 * the recursive registry mutex; the other lookups take no lock themselves. While no map exists,
 * lookups go straight to the hooks and the collectors add nothing. The object guard word is
 * separate state, kept in an atomic of its own.
 */
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include <algorithm>
#include <atomic>
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/PersistentObjectHooks.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/Mutex.h"

namespace
{
InstanceIdMap* s_InstanceIdMap = nullptr;
std::atomic<uint32_t> s_ObjectGuardFlags{0};
const uint8_t s_IsPlaying = 1;
}  // namespace

InstanceIdMap* GetInstanceIdMap()
{
    return s_InstanceIdMap;
}

void CreateInstanceIdMap()
{
    // A repeated call keeps the existing map, so objects already registered stay findable.
    if (s_InstanceIdMap == nullptr)
        s_InstanceIdMap = VELMO_NEW(InstanceIdMap, kMemBaseObject)(InstanceIdMap::kInitialBucketCount);
}

void DestroyInstanceIdMap()
{
    VELMO_DELETE(s_InstanceIdMap, kMemBaseObject);
    // Null marks the map as gone for the tests in the lookups, and lets CreateInstanceIdMap make a
    // new one.
    s_InstanceIdMap = nullptr;
}

RecursiveMutex& GetObjectRegistryMutex()
{
    // Built on first use, so it is ready whichever file asks first. Being recursive, it lets a
    // thread inside LockObjectRegistry call the lookups that lock again.
    static RecursiveMutex mutex;
    return mutex;
}

void LockObjectRegistry()
{
    GetObjectRegistryMutex().Lock();
}

void UnlockObjectRegistry()
{
    GetObjectRegistryMutex().Unlock();
}

Object* ResolveInstanceID(int32_t instanceID, bool threaded)
{
    if (!threaded)
        return PPtrBase::Resolve(instanceID);
    if (instanceID == 0)
        return nullptr;
    // Asked before the registry mutex is taken, because the manager's own mutexes come first in
    // the lock order.
    if (Object* object = PersistentObjectHooksAccess::ResolveThreaded(instanceID))
        return object;
    RecursiveMutex::AutoLock lock(GetObjectRegistryMutex());
    return s_InstanceIdMap != nullptr ? s_InstanceIdMap->Find(instanceID) : nullptr;
}

Object* InstanceIDToObjectLocked(int32_t instanceID, uint32_t options)
{
    if ((options & kInstanceIDLookupLocked) == 0)
        return PPtrBase::Resolve(instanceID);
    if (instanceID == 0)
        return nullptr;
    {
        RecursiveMutex::AutoLock lock(GetObjectRegistryMutex());
        if (s_InstanceIdMap != nullptr)
            if (Object* object = s_InstanceIdMap->Find(instanceID))
                return object;
    }
    // The scope above has already released its lock here, for the same lock order.
    return PersistentObjectHooksAccess::FindProducedUnregistered(instanceID);
}

bool IsInstanceIDAvailable(int32_t instanceID)
{
    if (s_InstanceIdMap != nullptr && s_InstanceIdMap->Find(instanceID) != nullptr)
        return true;
    return PersistentObjectHooksAccess::IsInstanceIDAvailable(instanceID);
}

void DropLoadedInstanceIDs(int32_t* instanceIDs, size_t count)
{
    if (s_InstanceIdMap == nullptr || instanceIDs == nullptr)
        return;
    // Positions are kept: with only 5 registered, {5, 0, 9} becomes {0, 0, 9}.
    for (size_t i = 0; i < count; ++i)
        if (instanceIDs[i] != 0 && s_InstanceIdMap->Contains(instanceIDs[i]))
            instanceIDs[i] = 0;
}

void CollectObjectsOfType(const TypeRecord* type, dynamic_array<Object*>& result, bool sortByInstanceID)
{
    if (type == nullptr || s_InstanceIdMap == nullptr)
        return;
    // Results are appended, so the sort starts here: if the caller's array already held 3 entries,
    // those stay in front untouched.
    const size_t first = result.size();
    {
        RecursiveMutex::AutoLock lock(GetObjectRegistryMutex());
        s_InstanceIdMap->ForEach([&](int32_t, Object* object) {
            if (object != nullptr && object->IsDerivedFrom(type))
                result.push_back(object);
        });
    }
    if (sortByInstanceID)
        std::sort(result.begin() + first, result.end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

void CollectInstanceIDsOfType(const TypeRecord* type, dynamic_array<int32_t>& result, bool sortByInstanceID)
{
    if (type == nullptr || s_InstanceIdMap == nullptr)
        return;
    const size_t first = result.size();
    {
        RecursiveMutex::AutoLock lock(GetObjectRegistryMutex());
        s_InstanceIdMap->ForEach([&](int32_t instanceID, Object* object) {
            if (object != nullptr && object->IsDerivedFrom(type))
                result.push_back(instanceID);
        });
    }
    if (sortByInstanceID)
        std::sort(result.begin() + first, result.end());
}

uint32_t ReadObjectGuardFlags()
{
    // Relaxed order makes the word itself atomic but orders no other data between threads.
    return s_ObjectGuardFlags.load(std::memory_order_relaxed);
}

uint32_t ExchangeObjectGuardFlags(uint32_t value)
{
    return s_ObjectGuardFlags.exchange(value, std::memory_order_relaxed);
}

bool IsPlayingFlag()
{
    return s_IsPlaying != 0;
}
