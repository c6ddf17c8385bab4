// Field values by reflection: instance fields of every kind of type, statics, literals decoded from their default
// values, thread statics reading as null, boxed values, and the value copy by type on its own.
#include "Libraries/libcorvan/vm/FieldValues.h"

#include "Libraries/libcorvan/vm/ConstantValues.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Tests/MemberRecordFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace corvan::vm
{
namespace
{
using FieldValueTest = fixtures::MemberRecordTest;

// Writes one field of each kind into a Game.Holder and reads it back, first as raw values and then
// as objects. Values travel through pointers to the caller's storage, while references are handed
// over directly when set.
TEST_F(FieldValueTest, GetsAndSetsInstanceFieldsThroughTheirType)
{
    CorvanObject* holder = AllocateManagedObject(Class("Game.Holder"));
    ASSERT_NE(holder, nullptr);

    int32_t count = 7;
    double ratio = 2.5;
    bool flag = true;
    const int32_t where[2] = {3, -4};
    FieldSetValue(holder, Field("Game.Holder", "m_Count"), &count);
    FieldSetValue(holder, Field("Game.Holder", "m_Ratio"), &ratio);
    FieldSetValue(holder, Field("Game.Holder", "m_Flag"), &flag);
    // The setter takes a non-const pointer, hence the cast. The field is a value type of two
    // int32, so both halves are checked after reading.
    FieldSetValue(holder, Field("Game.Holder", "m_Where"), const_cast<int32_t*>(where));
    ManagedStringHeader* name = NewStringFromUtf8("box");
    // A reference is passed as itself, not as the address of a variable holding it. Reading is
    // different: FieldGetValue below is given the address of nameOut.
    FieldSetValue(holder, Field("Game.Holder", "m_Name"), name);

    int32_t countOut = 0;
    double ratioOut = 0;
    bool flagOut = false;
    int32_t whereOut[2] = {};
    ManagedStringHeader* nameOut = nullptr;
    FieldGetValue(holder, Field("Game.Holder", "m_Count"), &countOut);
    FieldGetValue(holder, Field("Game.Holder", "m_Ratio"), &ratioOut);
    FieldGetValue(holder, Field("Game.Holder", "m_Flag"), &flagOut);
    FieldGetValue(holder, Field("Game.Holder", "m_Where"), whereOut);
    FieldGetValue(holder, Field("Game.Holder", "m_Name"), &nameOut);
    EXPECT_EQ(countOut, 7);
    EXPECT_EQ(ratioOut, 2.5);
    EXPECT_TRUE(flagOut);
    EXPECT_EQ(whereOut[0], 3);
    EXPECT_EQ(whereOut[1], -4);
    EXPECT_EQ(nameOut, name);

    CorvanObject* boxed = FieldGetValueObject(Field("Game.Holder", "m_Count"), holder);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(ObjectClass(boxed), CoreClasses().int32_class);
    EXPECT_EQ(*static_cast<int32_t*>(UnboxValuePointer(boxed)), 7);
    // A reference field needs no box: the result is the very string that was stored.
    EXPECT_EQ(FieldGetValueObject(Field("Game.Holder", "m_Name"), holder), reinterpret_cast<CorvanObject*>(name));
}

// An instance field has no storage without an object, so each accessor raises a managed exception
// on null.
TEST_F(FieldValueTest, RefusesANullObjectForInstanceFields)
{
    int32_t value = 0;
    EXPECT_THROW(FieldGetValue(nullptr, Field("Game.Holder", "m_Count"), &value), CorvanExceptionWrapper);
    EXPECT_THROW(FieldSetValue(nullptr, Field("Game.Holder", "m_Count"), &value), CorvanExceptionWrapper);
    EXPECT_THROW(FieldGetValueObject(Field("Game.Holder", "m_Count"), nullptr), CorvanExceptionWrapper);
}

TEST_F(FieldValueTest, KeepsStaticsInStaticStorage)
{
    const VmFieldRecord* total = Field("Game.Holder", "s_Total");
    // Too large for 32 bits, so a copy of only half the field would show.
    int64_t value = 1234567890123;
    FieldStaticSetValue(total, &value);
    int64_t out = 0;
    FieldStaticGetValue(total, &out);
    EXPECT_EQ(out, 1234567890123);
    // A static given to the instance accessors is still read from static storage.
    out = 0;
    FieldGetValue(nullptr, total, &out);
    EXPECT_EQ(out, 1234567890123);
    // Here the field comes first and the object second, the reverse of FieldGetValue. A static
    // needs no object.
    CorvanObject* boxed = FieldGetValueObject(total, nullptr);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(*static_cast<int64_t*>(UnboxValuePointer(boxed)), 1234567890123);
}

TEST_F(FieldValueTest, DecodesLiteralsFromTheirDefaultValues)
{
    int32_t limit = 0;
    FieldStaticGetValue(Field("Game.Holder", "Limit"), &limit);
    EXPECT_EQ(limit, 42);
    // An enum literal read raw gives its underlying int32; only the boxed form below carries the
    // enum's class.
    int32_t shade = 0;
    FieldStaticGetValue(Field("Game.Holder", "Shade"), &shade);
    EXPECT_EQ(shade, 2);
    ManagedStringHeader* greeting = nullptr;
    FieldStaticGetValue(Field("Game.Holder", "Greeting"), &greeting);
    EXPECT_EQ(Utf8(greeting), "hi");

    CorvanObject* boxedShade = FieldGetValueObject(Field("Game.Holder", "Shade"), nullptr);
    ASSERT_NE(boxedShade, nullptr);
    EXPECT_EQ(ObjectClass(boxedShade), Class("Game.Colour"));
    EXPECT_EQ(*static_cast<int32_t*>(UnboxValuePointer(boxedShade)), 2);
    CorvanObject* boxedGreeting = FieldGetValueObject(Field("Game.Holder", "Greeting"), nullptr);
    EXPECT_EQ(Utf8(reinterpret_cast<ManagedStringHeader*>(boxedGreeting)), "hi");

    const TypeDescriptor* type = nullptr;
    const uint8_t* data = FieldDefaultValueData(Field("Game.Holder", "Limit"), &type);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->type, kElementI4);
    int32_t stored = 0;
    // The data is a plain byte pointer, so it is copied out and not read through an int32_t
    // pointer, which would need alignment.
    memcpy(&stored, data, 4);
    EXPECT_EQ(stored, 42);
    // A field without a default value is told apart by null data.
    EXPECT_EQ(FieldDefaultValueData(Field("Game.Holder", "m_Count"), &type), nullptr);
}

TEST_F(FieldValueTest, ReadsThreadStaticsAsNull)
{
    const VmFieldRecord* perThread = Field("Game.Holder", "t_PerThread");
    int32_t value = 5;
    FieldStaticSetValue(perThread, &value);
    // Starts at -1 so that the 0 expected below proves the getter wrote to it. The 5 set before is
    // not visible through these accessors.
    int32_t out = -1;
    FieldStaticGetValue(perThread, &out);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(FieldGetValueObject(perThread, nullptr), nullptr);
}

TEST_F(FieldValueTest, DecodesConstantBlobsByElementType)
{
    const uint8_t emptyString[4] = {0, 0, 0, 0};
    ManagedStringHeader* text = nullptr;
    // An empty string constant makes a real string of length 0. Only missing data, as in the
    // second call, gives a null reference.
    EXPECT_EQ(ReadConstantValue(kElementString, emptyString, &text), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->length, 0);
    EXPECT_EQ(ReadConstantValue(kElementString, nullptr, &text), 0);
    EXPECT_EQ(text, nullptr);

    // Starts non-null, so the null expected afterwards must have been written by the read.
    void* reference = &text;
    EXPECT_EQ(ReadConstantValue(kElementClass, emptyString, &reference), 0);
    EXPECT_EQ(reference, nullptr);

    const uint8_t bytes[8] = {0x2a, 0, 0, 0, 0, 0, 0, 0x80};
    int64_t wide = 0;
    EXPECT_EQ(ReadConstantValue(kElementI8, bytes, &wide), 0);
    // The first byte is the lowest and the last the highest. The top bit is set, making the int64
    // negative, so it is compared as unsigned.
    EXPECT_EQ(static_cast<uint64_t>(wide), 0x800000000000002aull);
    int32_t untouched = 7;
    EXPECT_EQ(ReadConstantValue(kElementValueType, bytes, &untouched), kConstantValueUnknownType);
    // An element type that cannot be decoded leaves the destination as it was.
    EXPECT_EQ(untouched, 7);
    // Data that would run past the default-value table is refused, not read.
    EXPECT_EQ(ReadDefaultValueData(kElementI8, INT32_MAX - 2, &wide), kConstantValueUnknownType);
    // The refused read clears the destination, which still held the value from above. The offset
    // plus eight bytes exceeds INT32_MAX, so a bounds sum made in int32 would overflow.
    EXPECT_EQ(wide, 0);
}

// Copies each primitive type from a source and then from null. The byte just past the type's width
// has to survive both, so neither the copy nor the zeroing may run over.
TEST(CopyValueByType, CopiesTheWidthOfEachTypeAndZeroesWithoutASource)
{
    struct Case
    {
        uint8_t type;
        size_t width;
    };
    const Case cases[] = {
        {kElementBoolean, 1}, {kElementU1, 1}, {kElementChar, 2}, {kElementI2, 2}, {kElementI4, 4},
        {kElementR4, 4},      {kElementI8, 8}, {kElementR8, 8},   {kElementI, sizeof(void*)},
        {kElementU, sizeof(void*)},
    };
    const uint8_t source[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (const Case& c : cases)
    {
        TypeDescriptor type{};
        type.type = c.type;
        uint8_t destination[16];
        // The filler 0xee does not occur in the source and is not zero, so a byte written too far
        // is noticed in both passes.
        memset(destination, 0xee, sizeof(destination));
        CopyValueByType(&type, destination, source, true);
        EXPECT_EQ(memcmp(destination, source, c.width), 0) << int(c.type);
        EXPECT_EQ(destination[c.width], 0xee) << int(c.type);
        CopyValueByType(&type, destination, nullptr, true);
        for (size_t i = 0; i < c.width; ++i)
            EXPECT_EQ(destination[i], 0) << int(c.type);
        EXPECT_EQ(destination[c.width], 0xee) << int(c.type);
    }
}

TEST(CopyValueByType, StoresReferencesAndAddressesAndNothingForOpenTypes)
{
    void* reference = reinterpret_cast<void*>(0x1234);
    void* out = nullptr;
    TypeDescriptor object{};
    object.type = kElementObject;
    // With true the source is the address of a variable holding the reference; with false, as in
    // the next call, the source is the reference itself.
    CopyValueByType(&object, &out, &reference, true);
    EXPECT_EQ(out, reference);
    CopyValueByType(&object, &out, reference, false);
    EXPECT_EQ(out, reference);
    CopyValueByType(&object, &out, nullptr, true);
    EXPECT_EQ(out, nullptr);

    TypeDescriptor byRef{};
    byRef.type = kElementI4;
    byRef.byref = 1;
    int32_t target = 0;
    // For a by-reference type the source pointer is the value: out receives the address of target,
    // not the int32 stored there.
    CopyValueByType(&byRef, &out, &target, true);
    EXPECT_EQ(out, &target);

    for (uint8_t code : {kElementVar, kElementMVar, kElementTypedByRef})
    {
        TypeDescriptor open{};
        open.type = code;
        // The by-reference copy above left another address in out, so it is reset before each type
        // to show that nothing is written.
        out = reference;
        CopyValueByType(&open, &out, &target, true);
        EXPECT_EQ(out, reference) << int(code);
    }
}
} // namespace
} // namespace corvan::vm
