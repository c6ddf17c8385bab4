/*
 * Checks field layout at two levels. The first tests feed sizes and alignments straight into the
 * layout functions; the later ones pass JSON declarations through BuildTestProgram and read
 * offsets, sizes and flags from the resolved types. Expected numbers are worked out by hand, so a
 * change to the layout rule has to be traced through them again. A declaration test has to look at
 * its Diagnostics first, because the resolved types mean something only when no error was
 * reported.
 */
#include "Tools/metagen/FieldLayout.h"
#include "Tools/metagen/Tests/TestDeclarations.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <gtest/gtest.h>

namespace metagen
{
namespace
{
TEST(FieldLayout, PlacesFieldsAtNaturalAlignmentAndRoundsToTheLargest)
{
    // byte, int64, int16 from offset 16 with alignment 1.
    const FieldLayoutResult result = LayoutFields(16, 1, {{1, 1}, {8, 8}, {2, 2}});
    // The byte takes 16, the int64 moves from 17 up to 24 and ends at 32, and the int16 fits
    // there, ending at 34. The actual size stops at that last byte; only the class size is
    // rounded, from 34 to the next multiple of 8, which is 40.
    EXPECT_EQ(result.offsets, (std::vector<uint64_t>{16, 24, 32}));
    EXPECT_EQ(result.actualSize, 34u);
    EXPECT_EQ(result.minimumAlignment, 8);
    EXPECT_EQ(result.classSize, 40u);
}

TEST(FieldLayout, WithoutFieldsKeepsTheStartRoundedToTheInitialAlignment)
{
    // With no field to raise it, the initial alignment of 8 still counts: 20 rounds up to 24 for
    // the class size, while the actual size stays at the start offset.
    const FieldLayoutResult result = LayoutFields(20, 8, {});
    EXPECT_TRUE(result.offsets.empty());
    EXPECT_EQ(result.actualSize, 20u);
    EXPECT_EQ(result.classSize, 24u);
}

TEST(FieldLayout, PackingCapsEachFieldsAlignment)
{
    // The last argument is the packing. It lowers an alignment but never raises one: the byte
    // keeps 1, while 4 and 8 both become 2. So the second field goes to 18 instead of 20, the
    // third to 22 instead of 24, and the end at 30 is already a multiple of 2.
    const FieldLayoutResult result = LayoutFields(16, 1, {{1, 1}, {4, 4}, {8, 8}}, 2);
    EXPECT_EQ(result.offsets, (std::vector<uint64_t>{16, 18, 22}));
    EXPECT_EQ(result.minimumAlignment, 2);
    EXPECT_EQ(result.classSize, 30u);
}

TEST(FieldLayout, ElementSizesFollowTheTypeCodes)
{
    // By-ref decides before the type code does: kElementU1 is expected at 8 bytes here because the
    // field holds a reference, not the byte itself.
    struct Case { uint8_t type; bool byRef; uint32_t size; uint32_t alignment; };
    const Case cases[] = {
        {kElementBoolean, false, 1, 1}, {kElementChar, false, 2, 2}, {kElementR4, false, 4, 4},
        {kElementR8, false, 8, 8},      {kElementString, false, 8, 8}, {kElementSzArray, false, 8, 8},
        {kElementU1, true, 8, 8},       {kElementTypedByRef, false, 0, 0}, {kElementVoid, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        const FieldSizeAndAlignment result = ElementSizeAndAlignment(c.type, c.byRef);
        // The cast makes the message show a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(result.size, c.size) << "type " << int(c.type);
        EXPECT_EQ(result.alignment, c.alignment) << "type " << int(c.type);
    }
}

// Declared types, laid out as the runtime will read them: field offsets include the 16-byte object header.
const char* const kLayoutDeclaration = R"({
  "assembly": "Layouts",
  "types": [
    { "namespace": "L", "name": "Base", "fields": [ { "name": "a", "type": "int64" }, { "name": "b", "type": "uint8" } ] },
    { "namespace": "L", "name": "Derived", "parent": "L.Base", "fields": [ { "name": "c", "type": "int16" } ] },
    { "namespace": "L", "name": "Small", "kind": "struct", "fields": [ { "name": "x", "type": "uint8" }, { "name": "y", "type": "uint8" } ] },
    { "namespace": "L", "name": "Empty", "kind": "struct" },
    { "namespace": "L", "name": "E", "kind": "enum", "underlying": "int32", "fields": [ { "name": "One", "value": 1 } ] },
    { "namespace": "L", "name": "Packed", "kind": "struct", "packing": 1, "fields": [ { "name": "b", "type": "uint8" }, { "name": "d", "type": "float64" } ] },
    { "namespace": "L", "name": "Union", "kind": "struct", "layout": "explicit",
      "fields": [ { "name": "i", "type": "int32", "offset": 0 }, { "name": "f", "type": "float32", "offset": 0 }, { "name": "tail", "type": "uint8", "offset": 6 } ] },
    { "namespace": "L", "name": "Holder",
      "fields": [ { "name": "flag", "type": "bool" }, { "name": "small", "type": "L.Small" }, { "name": "e", "type": "L.E" },
                  { "name": "empty", "type": "L.Empty" }, { "name": "packed", "type": "L.Packed" }, { "name": "ref", "type": "int32&" },
                  { "name": "s1", "type": "uint8", "attributes": ["static"] }, { "name": "s2", "type": "int64", "attributes": ["static"] },
                  { "name": "t1", "type": "int32", "attributes": ["threadStatic"] }, { "name": "k", "type": "int32", "value": 7 } ] }
  ]
})";

TEST(FieldLayout, DeclaredTypesFollowTheRule)
{
    Diagnostics diagnostics;
    const Program program = BuildTestProgram(kLayoutDeclaration, &diagnostics);
    // Stops here on a declaration error, so that a bad declaration is reported with its own
    // messages instead of as a series of wrong offsets.
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();

    // The offsets stand in declaration order and cover each field, including statics, thread
    // statics and literals, so a field added to the declaration needs an entry at the same
    // position here. In L.Union the tail sits at 16 + 6 = 22 and ends at 23, which rounds to 24
    // for the alignment of 4.
    struct Case { const char* type; std::vector<int32_t> offsets; uint32_t instanceSize; uint32_t actualSize; uint8_t alignment; };
    const Case cases[] = {
        // Without a declared System.Object a class starts after the header with alignment 8.
        {"L.Base", {16, 24}, 32, 25, 8},
        // A derived class continues at the parent's actual size, not its rounded size.
        {"L.Derived", {26}, 32, 28, 8},
        {"L.Small", {16, 17}, 18, 18, 1},
        // A value type without fields still occupies one byte.
        {"L.Empty", {}, 17, 16, 1},
        // value__ plus the literal member, which takes no storage.
        {"L.E", {16, 0}, 20, 20, 4},
        {"L.Packed", {16, 17}, 25, 25, 1},
        {"L.Union", {16, 16, 22}, 24, 23, 4},
        // bool 16; Small (2, align 1) 17; enum (4) 20; Empty (1) 24; Packed (9, align 1) 25; by-ref 40.
        // Statics lay out from 0 (1 byte, then 8 aligned); the thread static's offset reads -1; the literal 0.
        {"L.Holder", {16, 17, 20, 24, 25, 40, 0, 8, -1, 0}, 48, 48, 8},
    };
    for (const Case& c : cases)
    {
        const ResolvedType* type = FindTestType(program, c.type);
        // Fatal because the type is dereferenced next; it also ends the whole test, so the
        // remaining cases do not run.
        ASSERT_NE(type, nullptr) << c.type;
        std::vector<int32_t> offsets;
        for (const ResolvedField& field : type->fields)
            offsets.push_back(field.tableOffset);
        EXPECT_EQ(offsets, c.offsets) << c.type;
        EXPECT_EQ(type->instanceSize, c.instanceSize) << c.type;
        EXPECT_EQ(type->actualSize, c.actualSize) << c.type;
        EXPECT_EQ(type->minimumAlignment, c.alignment) << c.type;
    }
    const ResolvedType* holder = FindTestType(program, "L.Holder");
    // s1 takes byte 0 and s2 bytes 8 to 15, giving 16. The thread static is counted in its own
    // block, so its 4 bytes do not appear in this size.
    EXPECT_EQ(holder->staticSize, 16u);
    EXPECT_EQ(holder->threadStaticSize, 4u);
}

// Statics have a block of their own, so a value type may keep a default of its own type there; only a static of
// another type that is not blittable makes it not blittable.
TEST(FieldLayout, AValueTypeMayHoldAStaticOfItsOwnType)
{
    Diagnostics diagnostics;
    const Program program = BuildTestProgram(R"({"assembly": "A", "types": [
        { "name": "V", "kind": "struct", "fields": [ { "name": "x", "type": "float32" }, { "name": "c", "type": "uint8" },
                                                     { "name": "zero", "type": "V", "attributes": ["static"] },
                                                     { "name": "count", "type": "int32", "attributes": ["static"] } ] },
        { "name": "W", "kind": "struct", "fields": [ { "name": "x", "type": "int32" }, { "name": "name", "type": "char", "attributes": ["static"] },
                                                     { "name": "zero", "type": "W", "attributes": ["static"] } ] } ]})",
                                             &diagnostics);
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    const ResolvedType* v = FindTestType(program, "V");
    ASSERT_NE(v, nullptr);
    // The float ends at 20 and the byte at 21, rounded up to 24 for the alignment of 4. Without
    // the 16-byte header a V is 8 bytes, which is the room its static copy takes below.
    EXPECT_EQ(v->instanceSize, 24u);
    EXPECT_EQ(v->staticSize, 12u) << "8 bytes of V, then the int at 8";
    // Index 3 is count, since the resolved fields keep declaration order with statics among them.
    EXPECT_EQ(v->fields[3].tableOffset, 8);
    EXPECT_NE(v->bitfield & kTypeDefBlittable, 0u);
    const ResolvedType* w = FindTestType(program, "W");
    ASSERT_NE(w, nullptr);
    // W also has a static of its own type, which V has just shown to be harmless, so the char
    // static alone accounts for the cleared bit.
    EXPECT_EQ(w->bitfield & kTypeDefBlittable, 0u) << "a char static counts, as before";
}

TEST(FieldLayout, RejectsBadLayoutDeclarations)
{
    // In order: a struct that contains itself by value and so has no finite size, an explicit
    // layout whose field gives no offset, an offset on a struct that is not explicit, and a
    // packing that is not a power of two.
    const char* const cases[] = {
        R"({"assembly": "A", "types": [ { "name": "S", "kind": "struct", "fields": [ { "name": "self", "type": "S" } ] } ]})",
        R"({"assembly": "A", "types": [ { "name": "S", "kind": "struct", "layout": "explicit", "fields": [ { "name": "x", "type": "int32" } ] } ]})",
        R"({"assembly": "A", "types": [ { "name": "S", "kind": "struct", "fields": [ { "name": "x", "type": "int32", "offset": 4 } ] } ]})",
        R"({"assembly": "A", "types": [ { "name": "S", "kind": "struct", "packing": 3 } ]})",
    };
    for (const char* json : cases)
    {
        // A new Diagnostics for each case, or an error from an earlier declaration would let a
        // later one pass unnoticed.
        Diagnostics diagnostics;
        BuildTestProgram(json, &diagnostics);
        EXPECT_TRUE(diagnostics.HasErrors()) << json;
    }
}
} // namespace
} // namespace metagen
