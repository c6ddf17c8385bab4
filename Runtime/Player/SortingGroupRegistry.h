// The registry of live sorting groups: gives each renderer the index of the group it sorts within
// and builds one sort record per top-level group every frame. No group component class is part of
// this build, so renderers always get the invalid index and the record list stays empty.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class GameObject;

enum : uint32_t { kInvalidSortingGroupIndex = 0xFFFFF };

struct SortingGroupRecord
{
    float position[3];
    float scale[3];
    uint32_t sortKey;
};

// What the registry needs of a renderer (renderers and sprite masks implement it).
class SortingGroupMember
{
public:
    virtual ~SortingGroupMember() = default;
    virtual GameObject* GetSortingGroupSearchStart() const = 0;
    virtual int GetMaterialSlotCount() const = 0;
    virtual void SetMaterialSortingGroup(int materialSlot, uint32_t groupIndex) = 0;
};

// A registered group component (none exists in this build).
class SortingGroup
{
public:
    virtual ~SortingGroup() = default;
    virtual void RefreshSortData() = 0;
    virtual uint32_t GetOwnGroupIndex() const = 0;
    virtual int32_t GetSortValue() const = 0;
    virtual void GetWorldPosition(float out[3]) const = 0;
};

class SortingGroupRegistry
{
public:
    // Made and torn down with the runtime's ordered initialisation; Create installs Update into
    // player-loop slot 89 and Destroy clears it.
    static void Create(void* userData = nullptr);
    static void Destroy(void* userData = nullptr);
    static SortingGroupRegistry* Instance();

    static void UpdateCallback();
    void Update();
    // Gives every material slot of the renderer its group's index (the invalid index when none).
    void UpdateRendererGroup(SortingGroupMember& renderer);
    void CopyRecords(dynamic_array<SortingGroupRecord>& out) const;

    // The key of a group's 32-bit sort value: both 16-bit halves biased to unsigned, swapped.
    static uint32_t SortKey(int32_t sortValue);

private:
    dynamic_array<SortingGroup*> m_Groups;
    dynamic_array<SortingGroupRecord> m_Records;
    dynamic_array<SortingGroup*> m_DirtyGroups;
};
