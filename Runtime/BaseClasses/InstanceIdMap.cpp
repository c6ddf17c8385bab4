/*
 * Keeps the table's two marker keys out of its entries and counts the removals that really
 * happened.
 */
#include "Runtime/BaseClasses/InstanceIdMap.h"

InstanceIdMap::InstanceIdMap(size_t bucketCount) : m_Map(bucketCount, kMemPermanent)
{
    // Both markers are set before any insertion, because the table recognises empty and erased
    // buckets by them.
    m_Map.set_empty_key(kEmptyKey);
    m_Map.set_deleted_key(kErasedKey);
}

bool InstanceIdMap::Insert(int32_t instanceID, Object* object)
{
    if (instanceID == kEmptyKey || instanceID == kErasedKey)
        return false;
    return m_Map.insert(std::make_pair(instanceID, object)).second;
}

bool InstanceIdMap::Erase(int32_t instanceID)
{
    if (instanceID == kEmptyKey || instanceID == kErasedKey)
        return false;
    if (m_Map.erase(instanceID) == 0)
        return false;
    // Reached only after an entry was removed, so a failed erase does not unsettle readers that
    // compare the count.
    ++m_EraseCount;
    return true;
}
