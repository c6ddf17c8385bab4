// The animation name tables: identifiers equal the published CRC-32, the human attribute order, and the sorted
// identifier table holding every attribute once.
#include "Runtime/Animation/Records/AnimationNameTables.h"
#include "Runtime/Animation/Records/ValueArrayBlending.h"

#include <gtest/gtest.h>

#include <set>
#include <zlib.h>

namespace
{
using namespace movrel;

// The reference value comes straight from zlib: the checksum starts from 0 and runs over strlen
// bytes, so the terminating zero is not hashed.
uint32_t ZlibCrc(const char* text)
{
    return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(strlen(text))));
}

TEST(AnimationNameTablesTest, BindingIdentifiersEqualZlibsCrc32)
{
    const BindingName* table = GetBindingNameTable();
    // A second call has to give the same pointer, so entries read through the first one stay those
    // of the one table.
    EXPECT_EQ(table, GetBindingNameTable());
    EXPECT_STREQ(table[0].name, "T");
    EXPECT_EQ(table[0].id, ZlibCrc("T"));
    EXPECT_STREQ(table[67].name, "LeftFoot.WeightT");
    EXPECT_EQ(table[67].id, ZlibCrc("LeftFoot.WeightT"));
    // The dot is part of the hashed text; dropping it from the name gives another identifier.
    EXPECT_NE(table[67].id, ZlibCrc("LeftFootWeightT"));
    EXPECT_EQ(GetBindingNameId(kBindingGravityWeight), ZlibCrc("GravityWeight"));
    EXPECT_STREQ(table[102].name, "DynamicCurve");
}

TEST(AnimationNameTablesTest, HumanAttributesFollowTheirBlocksAndAreEachInTheSortedTableOnce)
{
    // The names have to be built before either table is read; the release at the end empties them
    // again.
    BuildHumanAttributeNames();
    const dynamic_array<core::string>& names = HumanAttributeNames();
    ASSERT_EQ(names.size(), 161u);
    const std::pair<int, const char*> expected[] = {
        {0, "MotionT.x"},       {13, "RootQ.w"},          {14, "LeftFootT.x"},
        {41, "RightHandQ.w"},   {42, "Spine Front-Back"}, {96, "Right Hand In-Out"},
        {97, "LeftHand.Thumb.1 Stretched"}, {116, "LeftHand.Little.3 Stretched"},
        {117, "RightHand.Thumb.1 Stretched"}, {137, "SpineTDOF.x"}, {160, "RightShoulderTDOF.z"},
    };
    for (const auto& [index, name] : expected)
        EXPECT_EQ(names[index], name) << index;

    const dynamic_array<HumanAttributeId>& ids = HumanAttributeIds();
    ASSERT_EQ(ids.size(), 161u);
    // Collects the name index of each entry. With 161 entries, a set of 161 indices means no name
    // is missing and none is listed twice.
    std::set<uint32_t> indices;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        indices.insert(ids[i].index);
        EXPECT_EQ(ids[i].id, ZlibCrc(names[ids[i].index].c_str()));
        if (i > 0)
        {
            // Strictly less, so two equal identifiers next to each other would fail as well as a
            // wrong order.
            EXPECT_LT(ids[i - 1].id, ids[i].id);
        }
    }
    EXPECT_EQ(indices.size(), 161u);
    EXPECT_EQ(FindHumanAttribute(ZlibCrc("SpineTDOF.x")), 137);
    EXPECT_EQ(FindHumanAttribute(ZlibCrc("NoSuchMuscle")), -1);
    ReleaseHumanAttributeNames();
    EXPECT_EQ(HumanAttributeNames().size(), 0u);
    // After the release a name that was found at 137 is reported as unknown, -1, just like a name
    // that never existed.
    EXPECT_EQ(FindHumanAttribute(ZlibCrc("SpineTDOF.x")), -1);
}
} // namespace
