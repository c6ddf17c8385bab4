// The default equality and hash code of value types: fields compared and hashed by the runtime, and the fields it
// hands back to the class library.
#include "Libraries/libcorvan/icalls/mscorlib/System/ValueType.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace corvan::icalls
{
namespace
{
using mscorlib::System::ValueType;

// The three structs below repeat the instance fields of the managed types as raw bytes for Box, so
// member order, types and padding must match the layout the runtime gives them.
struct Label
{
    ManagedStringHeader* text;
};

// With 8-byte pointers count lies at 0, ratio at 8, flag at 16 and name at 24, 32 bytes in all.
// s_Shared has no member because a static field is not stored in the value.
struct Sample
{
    int32_t count;
    double ratio;
    uint8_t flag;
    ManagedStringHeader* name;
};

struct Outer
{
    int32_t id;
    int32_t innerX;  // Tests.Inner, one int32 field
    ManagedStringHeader* name;
};

class ValueTypeCallsTest : public vm::testing::ObjectRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        return R"({
          "assembly": "ValueTypeCallsTests",
          "types": [
            { "namespace": "Tests", "name": "Label", "kind": "struct", "fields": [ { "name": "text", "type": "string" } ] },
            { "namespace": "Tests", "name": "Sample", "kind": "struct",
              "fields": [ { "name": "count", "type": "int32" }, { "name": "ratio", "type": "float64" },
                          { "name": "flag", "type": "bool" }, { "name": "name", "type": "string" },
                          { "name": "s_Shared", "type": "int32", "attributes": ["static"] } ] },
            { "namespace": "Tests", "name": "Inner", "kind": "struct", "fields": [ { "name": "x", "type": "int32" } ] },
            { "namespace": "Tests", "name": "Outer", "kind": "struct",
              "fields": [ { "name": "id", "type": "int32" }, { "name": "inner", "type": "Tests.Inner" },
                          { "name": "name", "type": "string" } ] },
            { "namespace": "Tests", "name": "Empty", "kind": "struct" },
            { "namespace": "Tests", "name": "Level", "kind": "enum", "fields": [ { "name": "Low", "value": 1 } ] },
            { "namespace": "Tests", "name": "Tiny", "kind": "enum", "underlying": "uint8",
              "fields": [ { "name": "One", "value": 1 } ] }
          ]
        })";
    }

    // instance_size counts the object header too, so it is taken off before the comparison. A
    // mismatch would have BoxValue read the wrong bytes; it is reported with EXPECT because ASSERT
    // needs a function that returns void.
    template <typename Value>
    CorvanObject* Box(const char* name, Value value)
    {
        VmClassRecord* klass = Class("Tests", name);
        EXPECT_EQ(klass->instance_size - sizeof(CorvanObject), sizeof(Value)) << name;
        return vm::BoxValue(klass, &value);
    }

    static ManagedStringHeader* Text(const char* utf8) { return vm::NewStringFromUtf8(utf8); }

    static CorvanObject* const* Slots(ManagedArrayHeader* array)
    {
        return static_cast<CorvanObject* const*>(vm::ArrayFirstElement(array));
    }
};

TEST_F(ValueTypeCallsTest, StringFieldsCompareByContent)
{
    ManagedStringHeader* first = Text("same");
    ManagedStringHeader* second = Text("same");
    // Two separate objects with the same text are needed, since comparing references alone would
    // pass on a shared one.
    ASSERT_NE(first, second);
    // An address that is never followed: it must be replaced by null, which shows that FieldsEqual
    // writes the out parameter even when it has nothing to hand back.
    ManagedArrayHeader* fields = reinterpret_cast<ManagedArrayHeader*>(uintptr_t{1});
    EXPECT_TRUE(ValueType::FieldsEqual(Box("Label", Label{first}), Box("Label", Label{second}), &fields));
    EXPECT_EQ(fields, nullptr);
    // Same length and a different last letter, so neither the length nor the first characters can
    // settle it.
    EXPECT_FALSE(ValueType::FieldsEqual(Box("Label", Label{first}), Box("Label", Label{Text("sama")}), &fields));
    EXPECT_FALSE(ValueType::FieldsEqual(Box("Label", Label{first}), Box("Label", Label{nullptr}), &fields));
    EXPECT_TRUE(ValueType::FieldsEqual(Box("Label", Label{nullptr}), Box("Label", Label{nullptr}), &fields));
}

TEST_F(ValueTypeCallsTest, PrimitiveFieldsCompareByValueAndFloatsAsNumbers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        Sample a;
        Sample b;
        bool equal;
    };
    ManagedStringHeader* name = Text("n");
    // Every row after the first tests one field. The two zeros differ in their sign bit yet are
    // equal, and the NaN has the same bits on both sides yet is unequal, so comparing memory would
    // fail both rows.
    const Case cases[] = {
        {"equal", {1, 0.5, 1, name}, {1, 0.5, 1, name}, true},
        {"count differs", {1, 0.5, 1, name}, {2, 0.5, 1, name}, false},
        {"flag differs", {1, 0.5, 1, name}, {1, 0.5, 0, name}, false},
        {"zeros of both signs", {1, 0.0, 1, name}, {1, -0.0, 1, name}, true},
        {"NaN is not itself", {1, nan, 1, name}, {1, nan, 1, name}, false},
    };
    for (const Case& c : cases)
    {
        ManagedArrayHeader* fields = nullptr;
        EXPECT_EQ(ValueType::FieldsEqual(Box("Sample", c.a), Box("Sample", c.b), &fields), c.equal) << c.what;
        // Numbers, flags and strings are settled by the runtime itself, so no row hands anything
        // back.
        EXPECT_EQ(fields, nullptr) << c.what;
    }
    ManagedArrayHeader* untouched = reinterpret_cast<ManagedArrayHeader*>(uintptr_t{1});
    EXPECT_FALSE(ValueType::FieldsEqual(Box("Sample", cases[0].a), Box("Label", Label{name}), &untouched));
    EXPECT_EQ(untouched, reinterpret_cast<ManagedArrayHeader*>(uintptr_t{1})) << "different classes leave the fields alone";
}

TEST_F(ValueTypeCallsTest, NestedStructuresComeBackAsPairsOfBoxedFields)
{
    ManagedStringHeader* name = Text("n");
    ManagedArrayHeader* fields = nullptr;
    // id and name match, which leaves only inner. The runtime does not settle a nested structure
    // itself: it answers false and hands both values over, so the array marks this false as
    // undecided.
    EXPECT_FALSE(ValueType::FieldsEqual(Box("Outer", Outer{1, 7, name}), Box("Outer", Outer{1, 8, name}), &fields));
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->object.klass->element_class, Core().object_class);
    ASSERT_EQ(fields->max_length, 2u);
    VmClassRecord* inner = Class("Tests", "Inner");
    // A pair holds the first operand's field and then the second's, here 7 and 8.
    for (uint32_t i = 0; i < 2; ++i)
    {
        ASSERT_NE(Slots(fields)[i], nullptr);
        EXPECT_EQ(Slots(fields)[i]->klass, inner);
        EXPECT_EQ(*static_cast<int32_t*>(vm::UnboxValuePointer(Slots(fields)[i])), i == 0 ? 7 : 8);
    }

    fields = nullptr;
    EXPECT_FALSE(ValueType::FieldsEqual(Box("Outer", Outer{1, 7, name}), Box("Outer", Outer{2, 7, name}), &fields))
        << "an unequal primitive field decides at once";
    EXPECT_EQ(fields, nullptr);
    CorvanObject* raised = vm::testing::RaisedBy([&] { ValueType::FieldsEqual(Box("Outer", Outer{}), nullptr, &fields); });
    EXPECT_EQ(vm::testing::ClassNameOf(raised), "System.ArgumentNullException");
    EXPECT_EQ(vm::StringToUtf8(vm::ExceptionField<ManagedStringHeader*>(raised, vm::kArgumentExceptionParamNameOffset)),
              "that");
}

TEST_F(ValueTypeCallsTest, EnumsCompareTheirValue)
{
    // 4 and 5 are not named members of Level, so the stored number is what counts, not the
    // declared names.
    ManagedArrayHeader* fields = nullptr;
    EXPECT_TRUE(ValueType::FieldsEqual(Box("Level", int32_t{4}), Box("Level", int32_t{4}), &fields));
    EXPECT_FALSE(ValueType::FieldsEqual(Box("Level", int32_t{4}), Box("Level", int32_t{5}), &fields));
    EXPECT_TRUE(ValueType::FieldsEqual(Box("Tiny", uint8_t{200}), Box("Tiny", uint8_t{200}), &fields));
    EXPECT_FALSE(ValueType::FieldsEqual(Box("Tiny", uint8_t{200}), Box("Tiny", uint8_t{201}), &fields));
    EXPECT_EQ(fields, nullptr);
}

TEST_F(ValueTypeCallsTest, FieldsHashMixesIntsAndStringsAndHandsBackTheRest)
{
    ManagedStringHeader* name = Text("name");
    ManagedArrayHeader* fields = reinterpret_cast<ManagedArrayHeader*>(uintptr_t{1});
    const int32_t hash = ValueType::FieldsHash(Box("Outer", Outer{0x1234, 9, name}), &fields);
    // An int32 field enters the hash as its own value and a string as its StringHash, joined by
    // exclusive or; inner is not mixed in but handed back.
    EXPECT_EQ(static_cast<uint32_t>(hash), 0x1234u ^ vm::StringHash(name));
    ASSERT_NE(fields, nullptr);
    ASSERT_EQ(fields->max_length, 1u);
    EXPECT_EQ(Slots(fields)[0]->klass, Class("Tests", "Inner"));
    EXPECT_EQ(*static_cast<int32_t*>(vm::UnboxValuePointer(Slots(fields)[0])), 9);

    // The double and the flag are handed back; the static field is not a field of the value.
    ValueType::FieldsHash(Box("Sample", Sample{5, 0.25, 1, nullptr}), &fields);
    ASSERT_NE(fields, nullptr);
    // Of the four instance fields count is hashed and the null name is neither hashed nor handed
    // back, so ratio and flag remain, in declaration order.
    ASSERT_EQ(fields->max_length, 2u);
    EXPECT_EQ(Slots(fields)[0]->klass, Core().double_class);
    EXPECT_EQ(*static_cast<double*>(vm::UnboxValuePointer(Slots(fields)[0])), 0.25);
    EXPECT_EQ(Slots(fields)[1]->klass, Core().boolean_class);

    EXPECT_EQ(ValueType::FieldsHash(Box("Label", Label{nullptr}), &fields), 0) << "a null string adds nothing";
    // The variable still held the two-element array from an earlier call, so null here proves it
    // was cleared.
    EXPECT_EQ(fields, nullptr);
    // Allocated directly, since there are no field bytes for Box to hand over.
    CorvanObject* empty = vm::AllocateManagedObject(Class("Tests", "Empty"));
    fields = reinterpret_cast<ManagedArrayHeader*>(uintptr_t{1});
    EXPECT_EQ(ValueType::FieldsHash(empty, &fields), 0);
    EXPECT_EQ(fields, nullptr);
}
} // namespace
} // namespace corvan::icalls
