// System.Enum's calls over the underlying integer, and the enum information record.
#include "Libraries/libcorvan/icalls/mscorlib/System/Enum.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/MonoEnumInfo.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Tests/ReflectionTestRuntime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace corvan::icalls
{
namespace
{
using mscorlib::System::Enum;
using mscorlib::System::MonoEnumInfo;
using mscorlib::System::MonoEnumInfoRecord;

// The tests call the enum operations directly on boxed native values and check that results follow
// the width and signedness of each enum's underlying integer. Enums and one struct come from a
// JSON test assembly; Game looks a type up by name, Box and TypeOf turn native data into the
// arguments the calls take, and Unboxed reads a result back. Bad arguments are expected to raise
// managed exceptions, which RaisedBy hands back so that class, message and parameter name can be
// compared. The last test ties the native information record to its managed layout before letting
// Describe fill one.
class EnumCallsTest : public vm::testing::ReflectionRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        // Level names no underlying type, and the tests read it as int32. Point is a struct, there
        // to be refused wherever an enum type is required.
        return R"({
          "assembly": "EnumCallsTests",
          "types": [
            { "namespace": "Tests", "name": "Level", "kind": "enum",
              "fields": [ { "name": "Low", "value": -2 }, { "name": "High", "value": 300 } ] },
            { "namespace": "Tests", "name": "Small", "kind": "enum", "underlying": "int16", "fields": [ { "name": "A", "value": 1 } ] },
            { "namespace": "Tests", "name": "Signed", "kind": "enum", "underlying": "int8", "fields": [ { "name": "A", "value": 1 } ] },
            { "namespace": "Tests", "name": "Tiny", "kind": "enum", "underlying": "uint8", "fields": [ { "name": "A", "value": 1 } ] },
            { "namespace": "Tests", "name": "Wide", "kind": "enum", "underlying": "uint16", "fields": [ { "name": "A", "value": 1 } ] },
            { "namespace": "Tests", "name": "Huge", "kind": "enum", "underlying": "uint64", "fields": [ { "name": "A", "value": 1 } ] },
            { "namespace": "Tests", "name": "Long", "kind": "enum", "underlying": "int64", "fields": [ { "name": "A", "value": 1 } ] },
            { "namespace": "Tests", "name": "Point", "kind": "struct", "fields": [ { "name": "x", "type": "int32" } ] }
          ]
        })";
    }

    VmClassRecord* Game(const char* name) { return Class("Tests", name); }

    template <typename Value>
    CorvanObject* Box(VmClassRecord* klass, Value value)
    {
        // BoxValue receives only an address, so a Value of the wrong width would go unnoticed
        // there. Small, for instance, must leave exactly 2 bytes after the object header. The
        // check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_EQ(klass->instance_size - sizeof(CorvanObject), sizeof(Value)) << klass->name;
        return vm::BoxValue(klass, &value);
    }

    ReflectionTypeObject* TypeOf(VmClassRecord* klass)
    {
        return reinterpret_cast<ReflectionTypeObject*>(vm::GetReflectionTypeObject(klass->byval_arg));
    }

    // Nothing here compares sizes: the caller must pick a Value as wide as the boxed payload,
    // since a wider one would read past it.
    template <typename Value>
    static Value Unboxed(CorvanObject* box)
    {
        Value value;
        memcpy(&value, vm::UnboxValuePointer(box), sizeof(value));
        return value;
    }
};

TEST_F(EnumCallsTest, FromIntegerExtendsByTheValuesTypeAndKeepsTheEnumsWidth)
{
    // 200 must be zero-extended because its own type is unsigned; read as a signed byte it would
    // arrive as -56.
    CorvanObject* level = Enum::FromInteger(TypeOf(Game("Level")), Box(Core().byte_class, uint8_t{200}));
    EXPECT_EQ(level->klass, Game("Level"));
    EXPECT_EQ(Unboxed<int32_t>(level), 200);
    // The signed counterpart: the byte 0xFF is sign-extended to 0xFFFFFFFF, which is -1 in Level.
    EXPECT_EQ(Unboxed<int32_t>(Enum::FromInteger(TypeOf(Game("Level")), Box(Core().sbyte_class, int8_t{-1}))), -1);
    EXPECT_EQ(Unboxed<int32_t>(Enum::FromInteger(TypeOf(Game("Level")), Box(Core().uint16_class, uint16_t{0xffff}))), 0xffff);
    // Narrowing keeps the low 16 bits without raising, so 0x12345678 becomes 0x5678.
    EXPECT_EQ(Unboxed<int16_t>(Enum::FromInteger(TypeOf(Game("Small")), Box(Core().int64_class, int64_t{0x12345678}))),
              0x5678);
    // The source's sign decides the extension even when the target is unsigned: -1 fills all 64
    // bits instead of stopping at 0xFFFFFFFF.
    EXPECT_EQ(Unboxed<uint64_t>(Enum::FromInteger(TypeOf(Game("Huge")), Box(Core().int32_class, int32_t{-1}))), UINT64_MAX);
    EXPECT_EQ(Unboxed<int32_t>(Enum::FromInteger(TypeOf(Game("Level")), Box(Game("Small"), int16_t{-3}))), -3)
        << "an enum value is read by its underlying type";
    // A value that is not an integer gives a zero enum; it is neither truncated to 2 nor refused.
    EXPECT_EQ(Unboxed<int32_t>(Enum::FromInteger(TypeOf(Game("Level")), Box(Core().double_class, 2.0))), 0);

    // Each failing call has a single bad argument, so the parameter name shows which check raised.
    CorvanObject* raised = vm::testing::RaisedBy([&] { Enum::FromInteger(nullptr, Box(Core().int32_class, 1)); });
    EXPECT_EQ(vm::testing::ClassNameOf(raised), "System.ArgumentNullException");
    EXPECT_EQ(vm::testing::ParameterNameOf(raised), "enumType");
    raised = vm::testing::RaisedBy([&] { Enum::FromInteger(TypeOf(Game("Level")), nullptr); });
    EXPECT_EQ(vm::testing::ParameterNameOf(raised), "value");
    raised = vm::testing::RaisedBy([&] { Enum::FromInteger(TypeOf(Game("Point")), Box(Core().int32_class, 1)); });
    EXPECT_EQ(vm::testing::ClassNameOf(raised), "System.ArgumentException");
    EXPECT_EQ(vm::testing::ExceptionMessageOf(raised), "Type must be a type provided by the runtime.");
    EXPECT_EQ(vm::testing::ParameterNameOf(raised), "enumType");
}

TEST_F(EnumCallsTest, ValueHashAndCompareValuesFollowTheUnderlyingType)
{
    // The 16-bit hash is the zero-extended bit pattern, 0xFFFF = 65535, while the signed byte
    // below keeps its sign and hashes to -1.
    EXPECT_EQ(Enum::ValueHash(Box(Game("Small"), int16_t{-1})), 65535);
    EXPECT_EQ(Enum::ValueHash(Box(Game("Signed"), int8_t{-1})), -1);
    EXPECT_EQ(Enum::ValueHash(Box(Game("Tiny"), uint8_t{200})), 200);
    EXPECT_EQ(Enum::ValueHash(Box(Game("Level"), int32_t{-7})), -7);
    // A 64-bit value is folded by xor of its halves: 5 ^ 3 = 6.
    EXPECT_EQ(Enum::ValueHash(Box(Game("Huge"), uint64_t{0x0000000500000003})), 6);

    struct Case
    {
        const char* what;
        CorvanObject* self;
        CorvanObject* other;
        int32_t expected;
    };
    // Results are -1, 0 or 1 except for the UInt16 enum, which returns the plain difference, 5 -
    // 65535 = -65530. The unsigned rows use values whose top bit is set: 200 as a signed byte
    // would be -56 and UINT64_MAX as a signed number -1, and both would then compare as less.
    const Case cases[] = {
        {"signed less", Box(Game("Level"), int32_t{-2}), Box(Game("Level"), int32_t{3}), -1},
        {"signed equal", Box(Game("Level"), int32_t{3}), Box(Game("Level"), int32_t{3}), 0},
        {"signed 64-bit greater", Box(Game("Long"), int64_t{1} << 40), Box(Game("Long"), int64_t{-1}), 1},
        {"sbyte less", Box(Game("Signed"), int8_t{-1}), Box(Game("Signed"), int8_t{1}), -1},
        {"unsigned byte greater", Box(Game("Tiny"), uint8_t{200}), Box(Game("Tiny"), uint8_t{1}), 1},
        {"unsigned 64-bit greater", Box(Game("Huge"), UINT64_MAX), Box(Game("Huge"), uint64_t{1}), 1},
        {"UInt16 difference", Box(Game("Wide"), uint16_t{5}), Box(Game("Wide"), uint16_t{65535}), 5 - 65535},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Enum::CompareValues(c.self, c.other), c.expected) << c.what;

    // Both sides hold 1, so the differing enum types alone cause the refusal.
    EXPECT_EQ(vm::testing::ClassNameOf(vm::testing::RaisedBy(
                  [&] { Enum::CompareValues(Box(Game("Level"), int32_t{1}), Box(Game("Small"), int16_t{1})); })),
              "System.ArgumentException");
    EXPECT_EQ(vm::testing::ClassNameOf(vm::testing::RaisedBy([&] { Enum::CompareValues(Box(Game("Level"), int32_t{1}), nullptr); })),
              "System.ArgumentNullException");
}

TEST_F(EnumCallsTest, UnderlyingTypeAndBoxedUnderlyingValue)
{
    // Compared by address: asking twice for the reflection object of one type must give the same
    // object.
    EXPECT_EQ(Enum::UnderlyingTypeOf(TypeOf(Game("Small"))), vm::GetReflectionTypeObject(Core().int16_class->byval_arg));
    // Int32 is a genuine runtime type but no enum, and it gets the same message as a struct does.
    CorvanObject* raised = vm::testing::RaisedBy([&] { Enum::UnderlyingTypeOf(TypeOf(Core().int32_class)); });
    EXPECT_EQ(vm::testing::ClassNameOf(raised), "System.ArgumentException");
    EXPECT_EQ(vm::testing::ParameterNameOf(raised), "enumType");
    EXPECT_EQ(vm::testing::ExceptionMessageOf(raised), "Type must be a type provided by the runtime.");

    CorvanObject* boxed = Enum::BoxUnderlyingValue(Box(Game("Small"), int16_t{-5}));
    ASSERT_NE(boxed, nullptr);
    // The new box has the class Int16 itself, not Small, while the value -5 is carried over
    // unchanged.
    EXPECT_EQ(boxed->klass, Core().int16_class);
    EXPECT_EQ(Unboxed<int16_t>(boxed), -5);
    // Null passes through as null, whereas a boxed non-enum raises.
    EXPECT_EQ(Enum::BoxUnderlyingValue(nullptr), nullptr);
    EXPECT_EQ(vm::testing::ClassNameOf(vm::testing::RaisedBy([&] { Enum::BoxUnderlyingValue(Box(Core().int32_class, 1)); })),
              "System.ArgumentException");
}

TEST_F(EnumCallsTest, DescribeFillsTheInformationRecordInDeclarationOrder)
{
    VmClassRecord* info = Core().enum_info_class;
    ASSERT_NE(info, nullptr);
    vm::EnsureClassInitialized(info);
    // Pairs each managed field name with the place of its native counterpart. The record is
    // addressed through the native struct, so a field that moved on one side alone would put
    // references into the wrong slots.
    const struct
    {
        const char* field;
        size_t offset;
    } layout[] = {{"m_underlyingType", offsetof(MonoEnumInfoRecord, underlying_type)},
                  {"m_values", offsetof(MonoEnumInfoRecord, values)},
                  {"m_names", offsetof(MonoEnumInfoRecord, names)}};
    for (const auto& l : layout)
    {
        VmFieldRecord* field = vm::ClassFieldByName(info, l.field);
        ASSERT_NE(field, nullptr) << l.field;
        // Managed offsets count from the start of the object, header included, while the native
        // record is only the payload; the header size has to come off before the two can be
        // compared.
        EXPECT_EQ(static_cast<size_t>(field->offset) - sizeof(CorvanObject), l.offset) << l.field;
    }

    // Starts zeroed, so the non-null checks below prove that Describe wrote the fields.
    MonoEnumInfoRecord record{};
    MonoEnumInfo::Describe(TypeOf(Game("Level")), &record);
    EXPECT_EQ(record.underlying_type, vm::GetReflectionTypeObject(Core().int32_class->byval_arg));
    ASSERT_NE(record.values, nullptr);
    ASSERT_NE(record.names, nullptr);
    // The array's element type is the enum, not Int32, although its elements are stored as plain
    // int32 values and are read that way below.
    EXPECT_EQ(record.values->object.klass->element_class, Game("Level"));
    // Lengths are asserted fatally because the lines below index both arrays up to element 1.
    ASSERT_EQ(record.values->max_length, 2u);
    ASSERT_EQ(record.names->max_length, 2u);
    const auto* values = static_cast<const int32_t*>(vm::ArrayFirstElement(record.values));
    EXPECT_EQ(values[0], -2);
    EXPECT_EQ(values[1], 300);
    auto* const* names = static_cast<ManagedStringHeader* const*>(vm::ArrayFirstElement(record.names));
    EXPECT_EQ(vm::StringToUtf8(names[0]), "Low");
    EXPECT_EQ(vm::StringToUtf8(names[1]), "High");

    // The record is a usable one here, so the struct type is the only reason to raise; the next
    // call turns this round with a good type and no record.
    EXPECT_EQ(vm::testing::ClassNameOf(vm::testing::RaisedBy([&] { MonoEnumInfo::Describe(TypeOf(Game("Point")), &record); })),
              "System.ArgumentException");
    EXPECT_EQ(vm::testing::ClassNameOf(vm::testing::RaisedBy([&] { MonoEnumInfo::Describe(TypeOf(Game("Level")), nullptr); })),
              "System.ArgumentNullException");
}
} // namespace
} // namespace corvan::icalls
