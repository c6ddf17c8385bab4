// The values and names of an enum's members, in field order, without its "value__" field.
#include "Libraries/libcorvan/vm/EnumValues.h"

#include "Libraries/libcorvan/vm/Tests/MemberRecordFixture.h"

#include <gtest/gtest.h>

namespace corvan::vm
{
namespace
{
using EnumValueTest = fixtures::MemberRecordTest;

// Reads the two members of Game.Colour into parallel arrays and checks them by position, so 1
// belongs with "A" and 2 with "B".
TEST_F(EnumValueTest, ListsMemberValuesAndNamesInFieldOrder)
{
    VmClassRecord* colour = Class("Game.Colour");
    ManagedArrayHeader* values = nullptr;
    ManagedArrayHeader* names = nullptr;
    GetEnumValuesAndNames(colour, &values, &names);
    ASSERT_NE(values, nullptr);
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(values->max_length, 2u);
    ASSERT_EQ(names->max_length, 2u);
    // The array's element class is the enum itself, not int32. Its elements still lie there as
    // plain four-byte integers, which is why they can be read through an int32_t pointer below.
    EXPECT_EQ(values->object.klass->element_class, colour);
    const auto* numbers = static_cast<const int32_t*>(ManagedArrayElements(values));
    EXPECT_EQ(numbers[0], 1);
    EXPECT_EQ(numbers[1], 2);
    auto* const* texts = static_cast<ManagedStringHeader* const*>(ManagedArrayElements(names));
    EXPECT_EQ(Utf8(texts[0]), "A");
    EXPECT_EQ(Utf8(texts[1]), "B");
}
} // namespace
} // namespace corvan::vm
