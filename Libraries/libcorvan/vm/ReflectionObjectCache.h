// One cache of reflection objects of a kind: a hash map from a key to an index into an array of object pointers
// that the collector scans. Objects are never removed, so every cached object lives for the rest of the process.
// Callers serialise all access through the reflection lock.
#pragma once

#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"
#include "Libraries/libcorvan/vm/GenericWrappedKey.h"

#include <cstdint>

namespace corvan::vm
{
// The growing array of cached objects, in fixed (uncollected, scanned) collector memory: 8 entries at the first
// add, doubled when full. It is grown under the collector's allocation lock, so a collection scans either the old
// array or the whole new one.
class ReflectionValueArray
{
public:
    static constexpr uint32_t kInitialCapacity = 8;

    // The index the object was stored at; raises System.OutOfMemoryException when the array cannot grow.
    uint32_t Append(CorvanObject* object);
    CorvanObject* At(uint32_t index) const { return m_Values[index]; }
    uint32_t Count() const { return m_Count; }
    uint32_t Capacity() const { return m_Capacity; }
    void Release();

private:
    CorvanObject** m_Values = nullptr;
    uint32_t m_Count = 0;
    uint32_t m_Capacity = 0;
};

// Pair keys are equal when both pointers are identical; only the first pointer is hashed.
struct ReflectionPairKey
{
    const void* first;
    const void* second;
};

inline uint64_t ReflectionPairKeyHash(const ReflectionPairKey& key)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key.first)) >> 3;
}
inline bool ReflectionPairKeyEquals(const ReflectionPairKey& a, const ReflectionPairKey& b)
{
    return a.first == b.first && a.second == b.second;
}

template <typename Key, auto HashFunction, auto EqualsFunction>
class ReflectionObjectCache
{
public:
    CorvanObject* Find(const Key& key) const
    {
        const auto found = m_Indexes.find(RealKey(key));
        return found != m_Indexes.end() ? m_Values.At(found->second) : nullptr;
    }

    // False (and nothing changed) when the key is present already.
    bool Add(const Key& key, CorvanObject* object)
    {
        if (m_Indexes.find(RealKey(key)) != m_Indexes.end())
            return false;
        const uint32_t index = m_Values.Append(object);
        m_Indexes.insert({RealKey(key), index});
        return true;
    }

    const ReflectionValueArray& Values() const { return m_Values; }
    void Release() { m_Values.Release(); }

private:
    WrappedKeyMap<Key, uint32_t, HashFunction, EqualsFunction> m_Indexes;
    ReflectionValueArray m_Values;
};

using ReflectionPairCache = ReflectionObjectCache<ReflectionPairKey, ReflectionPairKeyHash, ReflectionPairKeyEquals>;
} // namespace corvan::vm
