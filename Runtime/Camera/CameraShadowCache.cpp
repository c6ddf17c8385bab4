/*
 * Keeps a sorted array of shadow maps by light id, searched by bisection. Insert takes over the
 * record's map, and Clear, which the destructor also runs, hands the maps back to the temporary
 * pool.
 */
#include "Runtime/Camera/CameraShadowCache.h"
#include <algorithm>
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"

namespace
{
// Works only while the entries are sorted by key; gives the first entry whose key is not below the
// one sought, or the end.
template<class Entries>
auto LowerBound(Entries& entries, int32_t key)
{
    return std::lower_bound(entries.begin(), entries.end(), key, [](const auto& entry, int32_t k) { return entry.key < k; });
}
}  // namespace

CachedLightShadow* CameraShadowCache::Find(int32_t lightInstanceID)
{
    Entry* found = LowerBound(m_Entries, lightInstanceID);
    return found != m_Entries.end() && found->key == lightInstanceID ? &found->shadow : nullptr;
}

void CameraShadowCache::Insert(const CachedLightShadow& record, int32_t lightInstanceID)
{
    Entry* place = LowerBound(m_Entries, lightInstanceID);
    if (place != m_Entries.end() && place->key == lightInstanceID)
    {
        // The same map inserted twice must not be released, as the kept entry still uses it.
        if (record.shadowMap != nullptr && record.shadowMap != place->shadow.shadowMap)
            TempRenderTexturePool::Instance().Release(record.shadowMap);
        return;
    }
    m_Entries.insert(place, Entry{lightInstanceID, record});
}

void CameraShadowCache::Clear()
{
    for (Entry& entry : m_Entries)
        if (entry.shadow.shadowMap != nullptr)
            TempRenderTexturePool::Instance().Release(entry.shadow.shadowMap);
    // Emptying the array keeps a second Clear from releasing the maps again.
    m_Entries.resize_uninitialized(0);
}
