// Generic instances completed by the runtime: their own layout, inflated members and vtables, and the casts that
// treat System.Nullable specially.
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Tests/RuntimeFixtureTest.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <gtest/gtest.h>

#include <cstring>

namespace corvan::vm
{
namespace
{
// Gx.Uses exists so that the tests can reach closed instances through its declared field types,
// and FieldClass picks them by position: 0 is Nothing`1<int32>, 1 is Nullable`1<int32>, 2 is
// Box`1<string>, 3 is Box`1<bool>. Inserting or reordering those fields makes the tests below look
// at another class. In Box`1 the bool stands before the T, so the offset of m_Value depends on the
// alignment of the argument.
const char* const kGenericAssembly = R"({
  "assembly": "GenericFixture",
  "types": [
    { "namespace": "Gx", "name": "Box`1", "genericParameters": ["T"],
      "fields": [ { "name": "m_Flag", "type": "bool" }, { "name": "m_Value", "type": "T" },
                  { "name": "s_Made", "type": "int32", "attributes": ["static"] } ],
      "methods": [ { "name": "Get", "return": "T", "attributes": ["virtual"] } ] },
    { "namespace": "Gx", "name": "Nothing`1", "kind": "struct", "genericParameters": ["T"] },
    { "namespace": "Gx", "name": "IntBox", "parent": "Gx.Box`1<int32>" },
    { "namespace": "Gx", "name": "Uses",
      "fields": [ { "name": "m_Nothing", "type": "Gx.Nothing`1<int32>" },
                  { "name": "m_Maybe", "type": "System.Nullable`1<int32>" },
                  { "name": "m_Strings", "type": "Gx.Box`1<string>" },
                  { "name": "m_Flags", "type": "Gx.Box`1<bool>" } ] }
  ],
  "genericMethodInstances": [ { "method": "Gx.Box`1<int32>::Get", "body": "Gx_Box_1_Int32_Get" } ]
})";

class ClassGenericInstanceTest : public testing::RuntimeFixtureTest
{
protected:
    std::string TestAssembly() const override { return kGenericAssembly; }

    VmClassRecord* Class(const std::string& fullName) const { return ClassNamed(fullName); }

    // The class of field `index` of `owner`'s declared type.
    VmClassRecord* FieldClass(const char* owner, int index)
    {
        // SetupClassFields has to run before klass->fields is indexed. The class of the field
        // itself is returned without being initialized here, which the static-access test relies
        // on and the other tests make up for with EnsureClassInitialized.
        VmClassRecord* klass = Class(owner);
        SetupClassFields(klass);
        return ClassFromType(klass->fields[index].type);
    }

};

TEST_F(ClassGenericInstanceTest, LaysOutInstancesFromTheirArguments)
{
    // Just the derived class is initialized by the test; the checks on boxOfInt therefore also
    // show that initializing a class brings its generic parent to the initialized state.
    VmClassRecord* intBox = Class("Gx.IntBox");
    EnsureClassInitialized(intBox);
    VmClassRecord* boxOfInt = intBox->parent;
    ASSERT_NE(boxOfInt, nullptr);
    ASSERT_TRUE(ClassIsGenericInstance(boxOfInt));
    EXPECT_TRUE(ClassIsInitialized(boxOfInt));
    EXPECT_STREQ(boxOfInt->name, "Box`1");
    EXPECT_EQ(boxOfInt->byval_arg->type, kElementGenericInst);
    EXPECT_EQ(boxOfInt->instance_size, 24u);  // bool at 16, int32 at 20
    ASSERT_NE(boxOfInt->fields, nullptr);
    EXPECT_EQ(boxOfInt->fields[0].offset, 16);
    EXPECT_EQ(boxOfInt->fields[1].offset, 20);
    EXPECT_EQ(boxOfInt->fields[1].type->type, kElementI4);
    EXPECT_EQ(boxOfInt->fields[1].parent, boxOfInt);
    // The single int32 s_Made makes up these four bytes; it adds nothing to instance_size.
    EXPECT_EQ(boxOfInt->static_fields_size, 4u);
    EXPECT_NE(boxOfInt->static_data, nullptr);
    EXPECT_FALSE(boxOfInt->has_references);
    EXPECT_EQ(intBox->instance_size, 24u);
    EXPECT_EQ(GenericDefinitionClass(boxOfInt), Class("Gx.Box`1"));
    EXPECT_TRUE(IsClassAssignableFrom(boxOfInt, intBox));

    VmClassRecord* boxOfString = FieldClass("Gx.Uses", 2);
    ASSERT_NE(boxOfString, nullptr);
    EnsureClassInitialized(boxOfString);
    // A string reference takes 8 bytes and must be aligned to 8, so m_Value moves from 20 to 24
    // and the object ends at 32. The same definition thus gives 24 bytes for int32 and 32 for
    // string.
    EXPECT_EQ(boxOfString->instance_size, 32u);
    EXPECT_TRUE(boxOfString->has_references);
    EXPECT_NE(boxOfString->gc_descriptor, 0u);
    EXPECT_FALSE(IsClassAssignableFrom(boxOfInt, boxOfString)) << "no variance between instances";

    // The slot of Get is the instance's own method.
    ASSERT_EQ(boxOfInt->vtable_count, Class("Gx.Box`1")->vtable_count);
    ASSERT_GE(boxOfInt->vtable_count, 1);
    const VmMethodRecord* get = nullptr;
    // The search goes by name because the slot number of Get depends on how many virtual methods
    // are inherited, and a slot may hold no method. What matters is the declaring class
    // afterwards: the instance, not the open definition.
    for (uint16_t i = 0; i < boxOfInt->vtable_count; ++i)
        if (boxOfInt->vtable[i].method != nullptr && strcmp(boxOfInt->vtable[i].method->name, "Get") == 0)
            get = boxOfInt->vtable[i].method;
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(get->declaring_class, boxOfInt);
}

// An instance reached only through its static fields (a static getter called before any object or reflection laid
// the class out) gets its static block on that first access.
TEST_F(ClassGenericInstanceTest, AnInstancesStaticFieldsAreThereOnTheirFirstAccess)
{
    VmClassRecord* boxOfBool = FieldClass("Gx.Uses", 3);
    ASSERT_NE(boxOfBool, nullptr);
    // This is the precondition of the test: if an earlier step had laid the class out,
    // StaticFieldsOf would no longer be the first access.
    ASSERT_FALSE(ClassFlagAcquire(boxOfBool, kClassFlagFieldsLaidOut));
    int32_t* made = StaticFieldsOf<int32_t>(boxOfBool);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(*made, 0);
    EXPECT_EQ(boxOfBool->static_fields_size, 4u);
}

TEST_F(ClassGenericInstanceTest, AValueTypeInstanceWithoutFieldsOccupiesOneByte)
{
    VmClassRecord* nothing = FieldClass("Gx.Uses", 0);
    ASSERT_NE(nothing, nullptr);
    EnsureClassInitialized(nothing);
    EXPECT_TRUE(nothing->valuetype);
    // Sixteen bytes of object header plus the one byte that an empty struct still occupies.
    EXPECT_EQ(nothing->instance_size, 17u);
    void* iterator = nullptr;
    EXPECT_EQ(ClassNextNestedType(nothing, &iterator), nullptr);
    EXPECT_EQ(ClassNextField(nothing, &iterator), nullptr);
}

TEST_F(ClassGenericInstanceTest, ANullableIsAssignableFromItsArgument)
{
    VmClassRecord* maybe = FieldClass("Gx.Uses", 1);
    ASSERT_NE(maybe, nullptr);
    EXPECT_TRUE(ClassIsNullable(maybe));
    // element_class carries the argument of the Nullable. The casts compare against exactly that
    // class, so int64 is refused although int32 is accepted, and the Nullable itself still
    // converts to object.
    EXPECT_EQ(maybe->element_class, CoreClasses().int32_class);
    EXPECT_TRUE(IsClassAssignableFrom(maybe, CoreClasses().int32_class));
    EXPECT_FALSE(IsClassAssignableFrom(maybe, CoreClasses().int64_class));
    EXPECT_TRUE(IsClassAssignableFrom(CoreClasses().object_class, maybe));
}
} // namespace
} // namespace corvan::vm
