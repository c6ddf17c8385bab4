#include "Runtime/Serialize/PendingObjectTable.h"

PendingObjectTable::PendingObjectTable(MemoryLabel label) : m_Index(0, label), m_Slots(label), m_FreeSlots(label)
{
    m_Index.set_empty_key(-1);
    m_Index.set_deleted_key(-2);
}

uint32_t PendingObjectTable::Find(int32_t instanceID) const
{
    auto found = m_Index.find(instanceID);
    return found != m_Index.end() ? found->second : uint32_t(kNoSlot);
}

PendingObject* PendingObjectTable::FindEntry(int32_t instanceID)
{
    uint32_t slot = Find(instanceID);
    return slot != kNoSlot ? &m_Slots[slot] : nullptr;
}

uint32_t PendingObjectTable::FindOrInsert(const PendingObject& entry, bool& inserted)
{
    uint32_t slot;
    if (!m_FreeSlots.empty())
        slot = m_FreeSlots.back();
    else
        slot = static_cast<uint32_t>(m_Slots.size());
    auto result = m_Index.insert({entry.instanceID, slot});
    inserted = result.second;
    if (!inserted)
        return result.first->second;
    if (!m_FreeSlots.empty())
    {
        m_FreeSlots.pop_back();
        m_Slots[slot] = entry;
    }
    else
        m_Slots.push_back(entry);
    return slot;
}

void PendingObjectTable::Erase(int32_t instanceID)
{
    auto found = m_Index.find(instanceID);
    if (found == m_Index.end())
        return;
    m_FreeSlots.push_back(found->second);
    m_Index.erase(found);
    // Erased buckets stay as markers that later probes walk over; an empty table starts afresh.
    if (m_Index.empty())
        Clear();
}

void PendingObjectTable::Clear()
{
    m_Index.clear();
    m_Slots.clear_elements();
    m_FreeSlots.clear_elements();
}

void PendingObjectTable::Reserve(size_t count)
{
    m_Index.resize(m_Index.size() + count);
    m_Slots.reserve(m_Slots.size() + count);
}
