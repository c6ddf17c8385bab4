// The field layout rule: natural alignment in order, the size rounded to the largest alignment met; and the size
// and alignment of each kind of field type.
#include "Libraries/libcorvan/vm/FieldLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvan::vm
{
namespace
{
// Checks the placing rule on bare sizes and alignments first, then the size of each type code, and
// last both together through type descriptors.
TEST(FieldLayoutRule, PlacesFieldsAtTheirNaturalAlignment)
{
    struct Case
    {
        const char* what;
        uint64_t start;
        // The alignment to begin with. A field with a larger one raises it, but a smaller one
        // never lowers it.
        uint8_t alignment;
        std::vector<FieldSizeAndAlignment> fields;
        std::vector<uint64_t> offsets;
        // The end of the last field, before rounding; classSize is this rounded up to
        // minimumAlignment.
        uint64_t actualSize;
        uint64_t classSize;
        uint8_t minimumAlignment;
    };
    // In the first case the byte takes 16, the int64 moves from 17 up to 24 and ends at 32, and
    // the int16 ends at 34. Rounded to the largest alignment, 8, that gives 40.
    const Case cases[] = {
        {"byte, int64, int16", 16, 1, {{1, 1}, {8, 8}, {2, 2}}, {16, 24, 32}, 34, 40, 8},
        {"no fields", 16, 8, {}, {}, 16, 16, 8},
        {"no fields, start off the alignment", 17, 8, {}, {}, 17, 24, 8},
        {"value start, alignment 1", 16, 1, {{1, 1}}, {16}, 17, 17, 1},
        {"after a parent's unrounded end", 20, 8, {{4, 4}, {8, 8}}, {20, 24}, 32, 32, 8},
        {"statics from 0", 0, 1, {{2, 2}, {4, 4}, {1, 1}}, {0, 4, 8}, 9, 12, 4},
        {"a zero alignment is one", 16, 1, {{0, 0}, {1, 1}}, {16, 16}, 17, 17, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<uint64_t> offsets(c.fields.size());
        const FieldLayoutSizes sizes = LayoutFieldSizes(c.start, c.alignment, c.fields.data(), c.fields.size(), offsets.data());
        EXPECT_EQ(offsets, c.offsets) << c.what;
        EXPECT_EQ(sizes.actualSize, c.actualSize) << c.what;
        EXPECT_EQ(sizes.classSize, c.classSize) << c.what;
        EXPECT_EQ(sizes.minimumAlignment, c.minimumAlignment) << c.what;
    }
}

TEST(FieldLayoutRule, SizesEachTypeKind)
{
    struct Case
    {
        uint8_t code;
        // A by-reference type is an address whatever its code, so even void, which has no size of
        // its own, becomes 8 and 8.
        bool byRef;
        uint32_t size;
        uint32_t alignment;
    };
    const Case cases[] = {
        {kElementBoolean, false, 1, 1}, {kElementU1, false, 1, 1},     {kElementChar, false, 2, 2},
        {kElementI2, false, 2, 2},      {kElementI4, false, 4, 4},     {kElementR4, false, 4, 4},
        {kElementI8, false, 8, 8},      {kElementR8, false, 8, 8},     {kElementString, false, 8, 8},
        {kElementPtr, false, 8, 8},     {kElementClass, false, 8, 8},  {kElementVar, false, 8, 8},
        {kElementFnPtr, false, 8, 8},   {kElementObject, false, 8, 8}, {kElementSzArray, false, 8, 8},
        {kElementMVar, false, 8, 8},    {kElementI, false, 8, 8},      {kElementVoid, false, 0, 0},
        {kElementTypedByRef, false, 0, 0}, {0x17, false, 0, 0},        {0x40, false, 0, 0},
        {kElementBoolean, true, 8, 8},  {kElementVoid, true, 8, 8},
        // A generic instance whose definition is unknown is a reference: no class is made for it.
        {kElementGenericInst, false, 8, 8},
    };
    for (const Case& c : cases)
    {
        // Only the code and the flag are set and the rest stays zero, so a generic instance here
        // carries no generic class.
        TypeDescriptor type{};
        type.type = c.code;
        type.byref = c.byRef ? 1 : 0;
        const FieldSizeAndAlignment result = GetFieldSizeAndAlignment(&type);
        // The cast prints the code as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(result.size, c.size) << int(c.code) << (c.byRef ? "&" : "");
        EXPECT_EQ(result.alignment, c.alignment) << int(c.code) << (c.byRef ? "&" : "");
    }
}

TEST(FieldLayoutRule, LaysOutDescriptorsInOrder)
{
    TypeDescriptor byteType{}, longType{}, shortType{};
    byteType.type = kElementU1;
    longType.type = kElementI8;
    shortType.type = kElementI2;
    FieldLayoutData data;
    // The same fields as the first case of the placing test, now sized from their descriptors, so
    // the result has to match it: 16, 24, 32, then 34 and 40.
    LayoutFields(16, 16, 1, {&byteType, &longType, &shortType}, &data);
    EXPECT_EQ(data.offsets, (std::vector<uint64_t>{16, 24, 32}));
    EXPECT_EQ(data.actualSize, 34u);
    EXPECT_EQ(data.classSize, 40u);
    EXPECT_EQ(data.minimumAlignment, 8);
}
} // namespace
} // namespace corvan::vm
