/*
 * Keeps the single sorting group registry and ties it to a player-loop slot, through which the
 * loop reaches Update. An update refreshes the dirty groups, then writes records whose positions
 * in the list match those of the groups, so a group's index also finds its record. Create and
 * Destroy may be repeated; the extra calls return early.
 */
#include "Runtime/Player/SortingGroupRegistry.h"
#include <new>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerLoop.h"

namespace
{
SortingGroupRegistry* s_Instance = nullptr;
}

void SortingGroupRegistry::Create(void*)
{
    if (s_Instance != nullptr)
        return;
    // Built by placement new in labelled memory, so Destroy has to run the destructor by hand and
    // free with the same label.
    void* memory = NewWithLabel(sizeof(SortingGroupRegistry), kMemRenderer, alignof(SortingGroupRegistry), __FILE__, __LINE__);
    s_Instance = new (memory) SortingGroupRegistry();
    g_PlayerLoopSlots.slots[kSlotUpdateSortingGroups] = &SortingGroupRegistry::UpdateCallback;
}

void SortingGroupRegistry::Destroy(void*)
{
    if (s_Instance == nullptr)
        return;
    g_PlayerLoopSlots.slots[kSlotUpdateSortingGroups] = nullptr;
    s_Instance->~SortingGroupRegistry();
    FreeWithLabel(s_Instance, kMemRenderer);
    s_Instance = nullptr;
}

SortingGroupRegistry* SortingGroupRegistry::Instance()
{
    return s_Instance;
}

void SortingGroupRegistry::UpdateCallback()
{
    if (s_Instance != nullptr)
        s_Instance->Update();
}

uint32_t SortingGroupRegistry::SortKey(int32_t sortValue)
{
    // Flipping the top bit of each half makes negative values sort below positive ones in an
    // unsigned compare. The low half of the value decides first: 0x00010002 gives 0x80028001, 0
    // gives 0x80008000 and -1 gives 0x7FFF7FFF.
    const uint32_t value = static_cast<uint32_t>(sortValue);
    return ((value << 16) ^ 0x80000000u) | static_cast<uint32_t>(((sortValue >> 16) + 0x8000) & 0xFFFF);
}

void SortingGroupRegistry::Update()
{
    if (m_Groups.empty())
        return;
    // Must come before the loop below, which reads the sort values that this refreshes.
    for (SortingGroup* group : m_DirtyGroups)
        group->RefreshSortData();
    m_DirtyGroups.clear_elements();
    m_Records.resize_uninitialized(m_Groups.size());
    for (size_t i = 0; i < m_Groups.size(); ++i)
    {
        SortingGroup* group = m_Groups[i];
        if (group->GetOwnGroupIndex() != kInvalidSortingGroupIndex)
            continue;  // nested groups keep their record
        SortingGroupRecord& record = m_Records[i];
        group->GetWorldPosition(record.position);
        record.scale[0] = record.scale[1] = record.scale[2] = 1.0f;
        record.sortKey = SortKey(group->GetSortValue());
    }
}

void SortingGroupRegistry::UpdateRendererGroup(SortingGroupMember& renderer)
{
    // No group component class is registered in this build, so no game object carries one.
    for (int slot = 0; slot < renderer.GetMaterialSlotCount(); ++slot)
        renderer.SetMaterialSortingGroup(slot, kInvalidSortingGroupIndex);
}

void SortingGroupRegistry::CopyRecords(dynamic_array<SortingGroupRecord>& out) const
{
    // Update is what sizes m_Records, so its length can differ from the group count here; the copy
    // stops at the shorter of the two.
    out.resize_uninitialized(m_Groups.size());
    for (size_t i = 0; i < m_Records.size() && i < out.size(); ++i)
        out[i] = m_Records[i];
}
