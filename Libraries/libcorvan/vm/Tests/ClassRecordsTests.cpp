// Classes of type descriptors, the records the runtime makes itself, element sizes and the core library table.
#include "Libraries/libcorvan/vm/Tests/ClassSetupTestRuntime.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <cstring>

namespace corvan::vm
{
namespace
{
using testing::ClassSetupTest;

// Value-initialised, so every member but the type code starts at zero. Codes that need a payload,
// such as kElementPtr, must have `data` filled in by the caller before the descriptor is used.
TypeDescriptor Descriptor(uint8_t code)
{
    TypeDescriptor type{};
    type.type = code;
    return type;
}

TEST_F(ClassSetupTest, FillsTheCoreTableByNameAndLeavesMissingEntriesNull)
{
    const CoreLibraryClassTable& core = CoreClasses();
    ASSERT_NE(core.corlib, nullptr);
    EXPECT_STREQ(core.corlib->name, "mscorlib.dll");
    EXPECT_EQ(CoreLibraryImage(), core.corlib);
    struct Case
    {
        VmClassRecord* entry;
        const char* name;
    };
    const Case cases[] = {
        {core.object_class, "Object"}, {core.int32_class, "Int32"},       {core.uintptr_class, "UIntPtr"},
        {core.string_class, "String"}, {core.value_type_class, "ValueType"}, {core.exception_class, "Exception"},
        {core.argument_exception_class, "ArgumentException"},
    };
    for (const Case& c : cases)
    {
        // Fatal on purpose: the next two checks read through the pointer, so a missing entry has
        // to end the test here.
        ASSERT_NE(c.entry, nullptr) << c.name;
        EXPECT_STREQ(c.entry->name, c.name);
        EXPECT_STREQ(c.entry->namespaze, "System");
    }
    // Checked outside the loop because the loop expects the namespace System for each entry, and
    // this class lives in System.Text.
    ASSERT_NE(core.stringbuilder_class, nullptr);
    EXPECT_STREQ(core.stringbuilder_class->namespaze, "System.Text");
    // Declared nowhere in this core library.
    EXPECT_EQ(core.system_uri_class, nullptr);
}

TEST_F(ClassSetupTest, GivesTheClassOfEachTypeCode)
{
    const CoreLibraryClassTable& core = CoreClasses();
    struct Case
    {
        uint8_t code;
        VmClassRecord* klass;
    };
    // By-ref, function pointer and end codes name no class by themselves, so they must give null.
    // The two bare numbers at the end check that codes outside the named ones also give null
    // rather than some neighbouring table entry.
    const Case cases[] = {
        {kElementVoid, core.void_class},   {kElementBoolean, core.boolean_class}, {kElementChar, core.char_class},
        {kElementI1, core.sbyte_class},    {kElementU1, core.byte_class},       {kElementI4, core.int32_class},
        {kElementU8, core.uint64_class},   {kElementR8, core.double_class},     {kElementString, core.string_class},
        {kElementI, core.intptr_class},    {kElementU, core.uintptr_class},     {kElementObject, core.object_class},
        {kElementByRef, nullptr},          {kElementFnPtr, nullptr},            {kElementEnd, nullptr},
        {0x17, nullptr},                   {0x40, nullptr},
    };
    for (const Case& c : cases)
    {
        const TypeDescriptor type = Descriptor(c.code);
        // The cast to int makes the failure text show a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(ClassFromType(&type), c.klass) << "code " << int(c.code);
    }
    EXPECT_EQ(ClassFromType(nullptr), nullptr);
    // Round trip: a class's own by-value descriptor must lead back to the same record, not to a
    // copy.
    EXPECT_EQ(ClassFromType(Class("Fx.Dog")->byval_arg), Class("Fx.Dog"));
}

// Pointer classes are shared per element. The first request comes through a descriptor on the
// stack, the second through PointerClassOf, and both must give the same record, so the lookup
// cannot depend on the descriptor's address.
TEST_F(ClassSetupTest, MakesOnePointerClassPerElement)
{
    VmClassRecord* int32 = CoreClasses().int32_class;
    TypeDescriptor pointer = Descriptor(kElementPtr);
    pointer.data.elementType = int32->byval_arg;
    VmClassRecord* klass = ClassFromType(&pointer);
    ASSERT_NE(klass, nullptr);
    EXPECT_EQ(PointerClassOf(int32), klass);
    EXPECT_STREQ(klass->name, "Int32*");
    EXPECT_STREQ(klass->namespaze, "System");
    // Nothing here calls EnsureClassInitialized, so a pointer class must come out of its creation
    // already set up.
    EXPECT_TRUE(ClassIsInitialized(klass));
    // The size is that of the bare pointer; unlike Fx.Plain's 16 bytes, it includes no object
    // header.
    EXPECT_EQ(klass->instance_size, 8u);
    EXPECT_EQ(klass->parent, nullptr);
    EXPECT_EQ(klass->element_class, int32);
    EXPECT_EQ(klass->cast_class, int32);
    // Only the low three flag bits are taken from the element; all higher bits must be clear in
    // the pointer class.
    EXPECT_EQ(klass->flags, int32->flags & 7);
    EXPECT_EQ(klass->byval_arg->type, kElementPtr);
    EXPECT_EQ(klass->byval_arg->data.elementType, int32->byval_arg);
    EXPECT_TRUE(klass->this_arg->byref);
    EXPECT_EQ(klass->vtable_count, 0);
    EXPECT_TRUE(IsClassAssignableFrom(klass, klass));
    // Without a parent or interfaces to go by, pointer classes with different elements stay
    // unrelated: an Int64* does not pass as an Int32*.
    EXPECT_FALSE(IsClassAssignableFrom(klass, PointerClassOf(CoreClasses().int64_class)));
}

TEST_F(ClassSetupTest, SizesArrayElementsByTypeCode)
{
    const CoreLibraryClassTable& core = CoreClasses();
    struct Case
    {
        VmClassRecord* element;
        int32_t size;
    };
    // References take one 8-byte slot whatever their object's size, so Fx.Dog counts 8. Structs
    // are stored inline: Fx.Pair is a 4-byte Key, 4 bytes of padding and an 8-byte reference, 16
    // in all, while the fieldless Fx.Empty still takes 1 byte. Fx.Mood has the size of its int32
    // base type.
    const Case cases[] = {
        {core.boolean_class, 1}, {core.byte_class, 1},  {core.char_class, 2},        {core.int16_class, 2},
        {core.int32_class, 4},   {core.single_class, 4}, {core.int64_class, 8},      {core.double_class, 8},
        {core.void_class, 0},    {core.string_class, 8}, {core.object_class, 8},     {core.intptr_class, 8},
        {Class("Fx.Mood"), 4},   {Class("Fx.Pair"), 16}, {Class("Fx.Empty"), 1},     {Class("Fx.Dog"), 8},
        {PointerClassOf(core.int32_class), 8},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.element, nullptr);
        // Set up before the size is asked for, so that the structs, whose sizes depend on their
        // fields, are already laid out.
        EnsureClassInitialized(c.element);
        EXPECT_EQ(ArrayElementSize(c.element), c.size) << c.element->name;
    }
    // The answer for no class is -1, which keeps it apart from void's valid size of 0.
    EXPECT_EQ(ArrayElementSize(nullptr), -1);
}

TEST_F(ClassSetupTest, AnswersTheSmallAccessors)
{
    VmClassRecord* mood = Class("Fx.Mood");
    // Fx.Mood's declaration names no underlying type, so int32 is the default being checked. A
    // struct that is not an enum has no base type and gives null.
    EXPECT_EQ(ClassEnumBasetype(mood), CoreClasses().int32_class->byval_arg);
    EXPECT_EQ(ClassEnumBasetype(Class("Fx.Pair")), nullptr);
    // A class that is not generic counts as its own definition, so callers need not test for
    // generics first.
    EXPECT_EQ(GenericDefinitionClass(mood), mood);
    EXPECT_FALSE(ClassIsGenericInstance(mood));
    EXPECT_TRUE(ClassIsAbstract(CoreClasses().value_type_class));
    EXPECT_TRUE(ClassIsInterface(Class("Fx.IGreeter")));
    EXPECT_EQ(GenericContainerParameter(nullptr, 0), nullptr);
}
} // namespace
} // namespace corvan::vm
