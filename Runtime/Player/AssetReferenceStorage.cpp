/*
 * Counts holders per instance identifier and reports the held ones as reachable while unused
 * assets are marked. AddReference and RemoveReference change the counts at any time, but they
 * affect marking only once Install has registered the callback. One recursive mutex guards the
 * counts and the installed flag in every function.
 */
#include "Runtime/Player/AssetReferenceStorage.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Player/UnusedAssetMarking.h"
#include <unordered_map>

namespace
{
struct Storage
{
    // Recursive, because markReachable runs under the lock and may come back into the storage on
    // the same thread.
    RecursiveMutex mutex;
    std::unordered_map<int32_t, int32_t> counts;
    bool installed = false;
};

Storage& TheStorage()
{
    static Storage storage;
    return storage;
}

void MarkHeldReferences(UnusedAssetMarkingContext& context)
{
    Storage& storage = TheStorage();
    RecursiveMutex::AutoLock lock(storage.mutex);
    for (const auto& [instanceID, count] : storage.counts)
        if (count > 0 && context.markReachable != nullptr)
            context.markReachable(instanceID, context);
}
}  // namespace

void AssetReferenceStorage::AddReference(int32_t instanceID)
{
    Storage& storage = TheStorage();
    RecursiveMutex::AutoLock lock(storage.mutex);
    ++storage.counts[instanceID];
}

void AssetReferenceStorage::RemoveReference(int32_t instanceID)
{
    Storage& storage = TheStorage();
    RecursiveMutex::AutoLock lock(storage.mutex);
    auto found = storage.counts.find(instanceID);
    // Two holders go from 2 to 1 and the entry stays; the next removal reaches 0 and erases it. An
    // unknown identifier is ignored.
    if (found != storage.counts.end() && --found->second <= 0)
        storage.counts.erase(found);
}

int32_t AssetReferenceStorage::GetReferenceCount(int32_t instanceID)
{
    Storage& storage = TheStorage();
    RecursiveMutex::AutoLock lock(storage.mutex);
    auto found = storage.counts.find(instanceID);
    return found != storage.counts.end() ? found->second : 0;
}

void AssetReferenceStorage::Install()
{
    Storage& storage = TheStorage();
    RecursiveMutex::AutoLock lock(storage.mutex);
    // The flag takes Register's result, so a refused registration can be tried again.
    if (!storage.installed)
        storage.installed = UnusedAssetMarkCallbacks().Register(&MarkHeldReferences);
}

void AssetReferenceStorage::Uninstall()
{
    Storage& storage = TheStorage();
    RecursiveMutex::AutoLock lock(storage.mutex);
    if (storage.installed)
        UnusedAssetMarkCallbacks().Unregister(&MarkHeldReferences);
    storage.installed = false;
    storage.counts.clear();
}
