// The human trait name tables: the finger entries follow the body's in hand order, the bone order moves bone 9 last
// with a matching inverse, and release leaves nothing behind.
#include "Runtime/Animation/Records/HumanTraitNames.h"

#include <gtest/gtest.h>

namespace
{
using namespace movrel;

// Checks tables that live outside the fixture and are reached through free functions, so every
// test shares the same state. The fixture builds them before each test and releases them
// afterwards, so a test starts from a fresh build whatever the one before did. The cases compare
// the tables with literal names and with each other.
class HumanTraitNamesTest : public ::testing::Test
{
protected:
    void SetUp() override { BuildHumanTraitNames(); }
    void TearDown() override { ReleaseHumanTraitNames(); }
};

TEST_F(HumanTraitNamesTest, FingerEntriesFollowTheBodyInHandOrder)
{
    const dynamic_array<core::string>& muscles = HumanTraitMuscleNames();
    const dynamic_array<core::string>& bones = HumanTraitBoneNames();
    ASSERT_EQ(muscles.size(), 95u);
    ASSERT_EQ(bones.size(), 55u);
    struct Case { const dynamic_array<core::string>* table; size_t index; const char* name; };
    // The rows sit on the seams between blocks. Muscles 55 to 74 are the left hand's twenty and 75
    // to 94 the right hand's; bones 25 to 39 are the left hand's fifteen and 40 to 54 the right
    // hand's.
    const Case cases[] = {
        {&muscles, 0, "Spine Front-Back"},        {&muscles, 54, "Right Hand In-Out"},
        {&muscles, 55, "Left Thumb 1 Stretched"}, {&muscles, 56, "Left Thumb Spread"},
        {&muscles, 74, "Left Little 3 Stretched"}, {&muscles, 75, "Right Thumb 1 Stretched"},
        {&muscles, 94, "Right Little 3 Stretched"}, {&bones, 0, "Hips"},
        {&bones, 24, "Jaw"},                       {&bones, 25, "Left Thumb Proximal"},
        {&bones, 39, "Left Little Distal"},        {&bones, 40, "Right Thumb Proximal"},
        {&bones, 54, "Right Little Distal"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ((*c.table)[c.index].c_str(), c.name) << c.index;
}

TEST_F(HumanTraitNamesTest, TheBoneOrderPutsBoneNineLastWithAMatchingInverse)
{
    const dynamic_array<int32_t>& order = HumanTraitBoneOrder();
    const dynamic_array<int32_t>& inverse = HumanTraitBoneOrderInverse();
    ASSERT_EQ(order.size(), 55u);
    ASSERT_EQ(inverse.size(), 55u);
    EXPECT_EQ(order[8], 8);
    EXPECT_EQ(order[9], 10);
    EXPECT_EQ(order[54], 9);
    EXPECT_EQ(inverse[9], 54);
    for (int i = 0; i < 55; ++i)
    {
        // For example, order[9] is 10, so inverse[10] must be 9.
        EXPECT_EQ(inverse[order[i]], i);
        EXPECT_EQ(HumanTraitOrderedBoneNames()[i], HumanTraitBoneNames()[order[i]]);
    }
    EXPECT_STREQ(HumanTraitOrderedBoneNames()[54].c_str(), "UpperChest");
}

TEST_F(HumanTraitNamesTest, BuildingAgainReplacesAndReleaseEmpties)
{
    BuildHumanTraitNames();
    EXPECT_EQ(HumanTraitMuscleNames().size(), 95u);
    EXPECT_EQ(HumanTraitBoneOrder().size(), 55u);
    // TearDown releases once more after this, so a second release of emptied tables has to work
    // too.
    ReleaseHumanTraitNames();
    EXPECT_TRUE(HumanTraitMuscleNames().empty());
    EXPECT_TRUE(HumanTraitBoneNames().empty());
    EXPECT_TRUE(HumanTraitBoneOrderInverse().empty());
    EXPECT_TRUE(HumanTraitOrderedBoneNames().empty());
}
} // namespace
