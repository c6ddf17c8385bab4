// The process-wide map from engine texture id to the back end's native texture record. The
// graphics device creates it at start and destroys it with itself; writers take the lock
// exclusively, readers (every texture bind of the back ends) share it.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/OpenHashTable.h"
#include "Runtime/PlayerPlatform/SharedSpinLock.h"

class TextureIdMap
{
public:
    typedef core::open_hash_map<int32_t, void*> Map;
    typedef Map::iterator iterator;

    static constexpr int32_t kEmptyKey = -1;
    static constexpr int32_t kDeletedKey = -2;

    static void Initialize();
    static void Cleanup();
    static bool IsInitialized();

    // Replaces the record of an existing id or inserts the pair, under the exclusive lock.
    static void Assign(int32_t id, void* record);
    // Removes the id (its bucket becomes the deleted marker), under the exclusive lock.
    static void Erase(int32_t id);

    // Callers hold the shared lock around Find and their use of the iterator.
    static iterator Find(int32_t id);
    static iterator End();
    static SharedSpinLock& Lock();

    // Find under the shared lock; null when absent.
    static void* QueryNativeTexture(int32_t id);

    static size_t BucketCount();
    static size_t Count();
};
