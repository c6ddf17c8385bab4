// Member lookup by name through the parents, method overloads by parameter count and flags, parameter accessors
// and property signature equality.
#include "Libraries/libcorvan/vm/MemberRecords.h"

#include "Libraries/libcorvan/vm/Tests/MemberRecordFixture.h"

#include <gtest/gtest.h>

namespace corvan::vm
{
namespace
{
using MemberRecordTest = fixtures::MemberRecordTest;

// Checks how member lookups walk from a class to its parents and how method overloads are told
// apart, using the Special and Holder classes of the fixture. A lookup starts at Special, and the
// declaring class of the result shows where it stopped. The property test needs no runtime, since
// it builds its method and property records by hand.
TEST_F(MemberRecordTest, FindsFieldsInTheClassBeforeItsParents)
{
    VmClassRecord* special = Class("Game.Special");
    VmFieldRecord* extra = ClassFieldByName(special, "m_Extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(FieldGetParent(extra), special);
    VmFieldRecord* count = ClassFieldByName(special, "m_Count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(FieldGetParent(count), Class("Game.Holder"));
    EXPECT_EQ(ClassFieldByName(special, "m_Missing"), nullptr);
    EXPECT_EQ(ClassFieldByName(special, nullptr), nullptr);
}

TEST_F(MemberRecordTest, FindsMethodsByNameCountAndFlags)
{
    VmClassRecord* special = Class("Game.Special");
    VmClassRecord* holder = Class("Game.Holder");
    struct Case
    {
        const char* name;
        int32_t parameterCount;
        uint16_t flags;
        VmClassRecord* declaringClass;  // null: not found
        int32_t expectedCount;
    };
    // A count of -1 accepts any number of parameters, and flags of 0 accept any method. "Run" with
    // 0 passes over Special's one-parameter overload and ends at Holder's. With 1 both classes
    // have a match, and Special's string overload wins over Holder's int32 one. "R" and "Running"
    // show that whole names are compared.
    const Case cases[] = {
        {"Run", -1, 0, special, 1},  // the class's own overload comes before its parent's
        {"Run", 0, 0, holder, 0},
        {"Run", 1, 0, special, 1},
        {"Run", 2, 0, nullptr, 0},
        {"Make", -1, kMethodAttributeStatic, holder, 0},
        {"Run", -1, kMethodAttributeStatic, nullptr, 0},
        {"R", -1, 0, nullptr, 0},
        {"Running", -1, 0, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        const VmMethodRecord* method = ClassMethodByName(special, c.name, c.parameterCount, c.flags);
        if (c.declaringClass == nullptr)
        {
            EXPECT_EQ(method, nullptr) << c.name << "/" << c.parameterCount;
            continue;
        }
        ASSERT_NE(method, nullptr) << c.name << "/" << c.parameterCount;
        EXPECT_EQ(MethodGetDeclaringClass(method), c.declaringClass) << c.name << "/" << c.parameterCount;
        EXPECT_EQ(MethodParameterCount(method), static_cast<uint32_t>(c.expectedCount)) << c.name;
    }
    const VmMethodRecord* run = ClassMethodByName(special, "Run", 1, 0);
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(MethodIsInstance(run));
    // The only parameter has index 0, so index 1 is just past the end and gives null.
    EXPECT_EQ(MethodGetParameterType(run, 1), nullptr);
    EXPECT_EQ(MethodFullName(run), "Game.Special::Run");
}

// Only index parameters count, so a setter's trailing value has to be left out before two
// signatures are compared.
TEST(PropertySignature, ComparesIndexParametersOfGettersAndSetters)
{
    TypeDescriptor intType{};
    intType.type = kElementI4;
    TypeDescriptor intByRef = intType;
    intByRef.byref = 1;
    // Getter and setter share this array. The getter's count of 1 stops after "i", while the
    // setter's count of 2 takes in "value" too.
    const VmParameterRecord index[] = {{"i", 0, 0, 0, &intType}, {"value", 1, 0, 0, &intType}};
    const VmParameterRecord byRefIndex[] = {{"i", 0, 0, 0, &intByRef}};
    VmMethodRecord getter{};
    getter.parameters = index;
    getter.parameter_count = 1;
    VmMethodRecord setter{};
    setter.parameters = index;
    setter.parameter_count = 2;
    VmMethodRecord byRefGetter{};
    byRefGetter.parameters = byRefIndex;
    byRefGetter.parameter_count = 1;
    // With no parameters set, this stands for an ordinary property without an index.
    VmMethodRecord plainGetter{};

    const VmPropertyRecord indexer{nullptr, "Item", &getter, nullptr, 0, 0, 0};
    const VmPropertyRecord setOnly{nullptr, "Item", nullptr, &setter, 0, 0, 0};
    const VmPropertyRecord byRefIndexer{nullptr, "Item", &byRefGetter, nullptr, 0, 0, 0};
    const VmPropertyRecord plain{nullptr, "Size", &plainGetter, nullptr, 0, 0, 0};
    // The setter's two parameters less its value leave one int32 index, the same as the getter's.
    EXPECT_TRUE(PropertySignatureEquals(&indexer, &setOnly));
    // Both have one int32 index, so the byref flag alone makes them differ.
    EXPECT_FALSE(PropertySignatureEquals(&indexer, &byRefIndexer));
    // One index against none: the counts already differ.
    EXPECT_FALSE(PropertySignatureEquals(&indexer, &plain));
    EXPECT_TRUE(PropertySignatureEquals(&plain, &plain));
}
} // namespace
} // namespace corvan::vm
