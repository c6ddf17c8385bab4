// InstanceIdMap: instance identifier -> registered object. Open addressing over a power-of-two
// bucket array (Jenkins integer hash, triangular probing, never below 32 buckets); the identifiers
// -1 and -2 mark empty and erased buckets and are never handed out. After erasures the next
// insertion shrinks the table while fewer than a fifth of the buckets are live (a reservation ahead of a batch of
// new identifiers folds that shrink and the batch's growth into one rebuild).
//
// Not locked: callers hold the object-registry mutex (ObjectRegistry.h) where other threads may
// register or delete.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/OpenHashTable.h"

class Object;

class InstanceIdMap
{
public:
    enum : int32_t { kEmptyKey = -1, kErasedKey = -2 };
    enum : size_t { kInitialBucketCount = 131072 };

    explicit InstanceIdMap(size_t bucketCount = kInitialBucketCount);

    Object* Find(int32_t instanceID) const
    {
        Map::const_iterator found = m_Map.find(instanceID);
        return found != m_Map.end() ? found->second : nullptr;
    }
    bool Contains(int32_t instanceID) const { return m_Map.find(instanceID) != m_Map.end(); }
    // An identifier that is present keeps its existing entry; answers whether this one went in.
    bool Insert(int32_t instanceID, Object* object);
    // Ahead of registering count new identifiers in a row: the table ends as those insertions one by one would leave
    // it, rebuilt once instead of shrinking after the last erasures and growing again on the way.
    void ReserveForNewIdentifiers(size_t count) { m_Map.reserve_for_new_keys(count); }
    // Answers whether the identifier was present.
    bool Erase(int32_t instanceID);
    // How many entries were ever erased: while it stays the same, every object found earlier is still the one
    // registered under its identifier (an identifier is never given to a second object while present).
    uint64_t EraseCount() const { return m_EraseCount; }

    size_t Size() const { return m_Map.size(); }
    size_t BucketCount() const { return m_Map.bucket_count(); }

    // Calls function(instanceID, object) for every entry, in bucket order.
    template<class Function>
    void ForEach(Function&& function) const
    {
        for (const auto& entry : m_Map)
            function(entry.first, entry.second);
    }

private:
    typedef core::open_hash_map<int32_t, Object*> Map;
    Map m_Map;
    uint64_t m_EraseCount = 0;
};
