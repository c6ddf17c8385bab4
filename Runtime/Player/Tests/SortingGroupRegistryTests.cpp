/*
 * Checks the sorting group registry: its place in the player loop, the index it gives a renderer
 * that belongs to no group, and the key it sorts by. The registry is a single shared instance, so
 * each test that uses it creates it first and destroys it at the end.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/SortingGroupRegistry.h"

namespace
{
class ThreeMaterialRenderer : public SortingGroupMember
{
public:
    GameObject* GetSortingGroupSearchStart() const override { return nullptr; }
    int GetMaterialSlotCount() const override { return 3; }
    void SetMaterialSortingGroup(int slot, uint32_t index) override { groups[slot] = index; }
    // Starts at 7 so that a slot the registry failed to write stands out from one set to the
    // invalid index.
    uint32_t groups[3] = {7, 7, 7};
};

TEST(SortingGroupRegistryTest, CreateInstallsTheSlotAndDestroyClearsIt)
{
    // Begins from a known state, even if something earlier in the process left a registry behind.
    SortingGroupRegistry::Destroy();
    EXPECT_EQ(g_PlayerLoopSlots.slots[kSlotUpdateSortingGroups], nullptr);
    SortingGroupRegistry::Create();
    ASSERT_NE(SortingGroupRegistry::Instance(), nullptr);
    EXPECT_EQ(g_PlayerLoopSlots.slots[kSlotUpdateSortingGroups], &SortingGroupRegistry::UpdateCallback);
    SortingGroupRegistry::Destroy();
    EXPECT_EQ(SortingGroupRegistry::Instance(), nullptr);
    EXPECT_EQ(g_PlayerLoopSlots.slots[kSlotUpdateSortingGroups], nullptr);
}

TEST(SortingGroupRegistryTest, RendererWithoutGroupGetsTheInvalidIndexInEverySlot)
{
    SortingGroupRegistry::Create();
    ThreeMaterialRenderer renderer;
    SortingGroupRegistry::Instance()->UpdateRendererGroup(renderer);
    for (uint32_t group : renderer.groups)
        EXPECT_EQ(group, 0xFFFFFu);
    SortingGroupRegistry::Instance()->Update();
    dynamic_array<SortingGroupRecord> records;
    // The list is given four elements beforehand, so finding it empty shows that CopyRecords sets
    // the size itself and does not append.
    records.resize_uninitialized(4);
    SortingGroupRegistry::Instance()->CopyRecords(records);
    EXPECT_TRUE(records.empty());
    SortingGroupRegistry::Destroy();
}

TEST(SortingGroupRegistryTest, SortKeySwapsTheBiasedHalves)
{
    EXPECT_EQ(SortingGroupRegistry::SortKey(0), 0x80008000u);
    // Each 16-bit half has its top bit flipped, so that signed halves compare correctly as
    // unsigned, and then the halves change places. 0x0001 and 0x0002 become 0x8001 and 0x8002,
    // giving 0x80028001, where the low half of the input now weighs more.
    EXPECT_EQ(SortingGroupRegistry::SortKey(0x00010002), 0x80028001u);
    EXPECT_EQ(SortingGroupRegistry::SortKey(-1), 0x7FFF7FFFu);
}
}
