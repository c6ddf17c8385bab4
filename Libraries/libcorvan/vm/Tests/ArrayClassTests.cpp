// Array classes over the core library: one class per element and rank with the names types print by, the
// generic collection interfaces of vectors over everything their element converts to, the cast class array type
// tests compare by, and the runtime-implemented methods.
#include "Libraries/libcorvan/vm/ArrayClasses.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Tests/RuntimeFixtureTest.h"
#include "Libraries/libcorvan/vm/TypeComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace corvan::vm
{
namespace
{
const char* const kDeclaration = R"({
  "assembly": "ArrayFixture",
  "types": [
    { "namespace": "ArrayFixture", "name": "IBase", "kind": "interface" },
    { "namespace": "ArrayFixture", "name": "INamed", "kind": "interface" },
    { "namespace": "ArrayFixture", "name": "Base", "interfaces": ["ArrayFixture.IBase"] },
    { "namespace": "ArrayFixture", "name": "Named", "parent": "ArrayFixture.Base", "interfaces": ["ArrayFixture.INamed"] },
    { "namespace": "ArrayFixture", "name": "Shade", "kind": "enum", "underlying": "int16",
      "fields": [ { "name": "Light", "value": 1 } ] }
  ]
})";

class ArrayClassTest : public testing::RuntimeFixtureTest
{
protected:
    std::string TestAssembly() const override { return kDeclaration; }

    void SetUp() override
    {
        RuntimeFixtureTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(Core().array_class, nullptr);
        ASSERT_NE(Core().generic_ilist_class, nullptr);
        ASSERT_NE(Core().generic_icollection_class, nullptr);
        ASSERT_NE(Core().generic_ienumerable_class, nullptr);
    }

    VmClassRecord* Fixture(const char* name) { return ClassNamed(name); }

    // The class of IList, ICollection or IEnumerable over `element`.
    static VmClassRecord* Over(VmClassRecord* definition, VmClassRecord* element)
    {
        return GenericInstanceClassFromArguments(definition, &element->byval_arg, 1);
    }

    static std::vector<VmClassRecord*> CollectionsOver(const std::vector<VmClassRecord*>& elements)
    {
        std::vector<VmClassRecord*> interfaces;
        for (VmClassRecord* element : elements)
            for (VmClassRecord* definition :
                 {Core().generic_ilist_class, Core().generic_icollection_class, Core().generic_ienumerable_class})
                interfaces.push_back(Over(definition, element));
        return interfaces;
    }

    // The interfaces of the pairs after System.Array's own, in order.
    static std::vector<VmClassRecord*> OwnInterfaceOffsets(VmClassRecord* arrayClass)
    {
        EnsureClassInitialized(arrayClass);
        std::vector<VmClassRecord*> interfaces;
        for (uint16_t i = Core().array_class->iface_offset_count; i < arrayClass->iface_offset_count; ++i)
            interfaces.push_back(arrayClass->iface_offsets[i].interface_class);
        return interfaces;
    }
};

TEST_F(ArrayClassTest, KeepsOneClassPerElementAndRankNamedAfterIt)
{
    VmClassRecord* int32 = Core().int32_class;
    struct Case
    {
        uint32_t rank;
        bool bounded;
        const char* name;
        uint8_t code;
    };
    const Case cases[] = {
        {1, false, "Int32[]", kElementSzArray},
        {0, false, "Int32[]", kElementSzArray},
        {1, true, "Int32[*]", kElementArray},
        {2, false, "Int32[,]", kElementArray},
        {2, true, "Int32[,]", kElementArray},
        {3, false, "Int32[,,]", kElementArray},
    };
    for (const Case& c : cases)
    {
        VmClassRecord* klass = GetArrayClass(int32, c.rank, c.bounded);
        ASSERT_NE(klass, nullptr) << c.name;
        EXPECT_STREQ(klass->name, c.name);
        EXPECT_STREQ(klass->namespaze, "System");
        EXPECT_EQ(klass->image, int32->image);
        EXPECT_EQ(klass->parent, Core().array_class);
        EXPECT_EQ(klass->element_class, int32);
        EXPECT_EQ(klass->rank, c.rank < 1 ? 1 : c.rank);
        EXPECT_EQ(klass->flags, 0x2101u);
        EXPECT_EQ(klass->element_size, 4u);
        EXPECT_EQ(klass->instance_size, Core().array_class->instance_size);
        EXPECT_EQ(klass->byval_arg->type, c.code) << c.name;
        EXPECT_EQ(klass->this_arg->byref, 1u);
        EXPECT_TRUE(TypeEquals(c.code == kElementSzArray ? klass->byval_arg->data.elementType
                                                          : klass->byval_arg->data.arrayType->element_type,
                               int32->byval_arg));
    }
    EXPECT_EQ(GetArrayClass(int32, 1, false), GetVectorClass(int32));
    EXPECT_EQ(GetArrayClass(int32, 2, false), GetArrayClass(int32, 2, true));
    EXPECT_NE(GetArrayClass(int32, 1, true), GetVectorClass(int32));
    EXPECT_NE(GetVectorClass(int32), GetVectorClass(Core().int64_class));
    EXPECT_EQ(GetArrayClass(int32, 33, false), nullptr);
    EXPECT_EQ(GetArrayClass(nullptr, 1, false), nullptr);
    EXPECT_STREQ(GetVectorClass(GetVectorClass(Core().string_class))->name, "String[][]");
}

TEST_F(ArrayClassTest, VectorsImplementTheCollectionsOfEverythingTheirElementConvertsTo)
{
    VmClassRecord* intVector = GetVectorClass(Core().int32_class);
    EnsureClassInitialized(intVector);
    ASSERT_EQ(intVector->interfaces_count, 3);
    const std::vector<VmClassRecord*> overInt = CollectionsOver({Core().int32_class});
    EXPECT_EQ(std::vector<VmClassRecord*>(intVector->implemented_interfaces, intVector->implemented_interfaces + 3),
              overInt);
    EXPECT_EQ(OwnInterfaceOffsets(intVector), overInt);
    for (uint16_t i = 0; i < Core().array_class->iface_offset_count; ++i)
        EXPECT_EQ(intVector->iface_offsets[i].interface_class, Core().array_class->iface_offsets[i].interface_class);
    EXPECT_TRUE(intVector->has_references == Core().int32_class->has_references);

    // The three blocks of one element type follow each other after System.Array's slots.
    const uint16_t listMethods = Core().generic_ilist_class->method_count;
    const uint16_t collectionMethods = Core().generic_icollection_class->method_count;
    const int32_t first = Core().array_class->vtable_count;
    const VmInterfaceOffset* own = intVector->iface_offsets + Core().array_class->iface_offset_count;
    EXPECT_EQ(own[0].offset, first);
    EXPECT_EQ(own[1].offset, first + listMethods);
    EXPECT_EQ(own[2].offset, first + listMethods + collectionMethods);

    VmClassRecord* stringVector = GetVectorClass(Core().string_class);
    EXPECT_TRUE(stringVector->has_references);
    EnsureClassInitialized(stringVector);
    EXPECT_TRUE(stringVector->has_references) << "set-up must keep the element's references";
    EXPECT_EQ(stringVector->gc_descriptor, 0u);
    EXPECT_EQ(OwnInterfaceOffsets(stringVector), CollectionsOver({Core().string_class, Core().object_class}));

    VmClassRecord* named = Fixture("ArrayFixture.Named");
    EXPECT_EQ(OwnInterfaceOffsets(GetVectorClass(named)),
              CollectionsOver({named, Fixture("ArrayFixture.INamed"), Fixture("ArrayFixture.Base"),
                               Fixture("ArrayFixture.IBase"), Core().object_class}));

    // General arrays implement no interfaces of their own.
    VmClassRecord* grid = GetArrayClass(Core().int32_class, 2, false);
    EnsureClassInitialized(grid);
    EXPECT_EQ(grid->interfaces_count, 0);
    EXPECT_EQ(grid->iface_offset_count, Core().array_class->iface_offset_count);
}

TEST_F(ArrayClassTest, JaggedArraysAlsoConvertToTheCollectionsOfTheirInnerElements)
{
    std::vector<VmClassRecord*> implicitTypes;
    CollectImplicitArrayInterfaces(GetVectorClass(Core().string_class), &implicitTypes);
    // The vector itself and its own interfaces, then the collections over what its element converts to.
    VmClassRecord* stringVector = GetVectorClass(Core().string_class);
    std::vector<VmClassRecord*> expected{stringVector};
    for (VmClassRecord* inner : CollectionsOver({Core().string_class, Core().string_class, Core().object_class}))
        expected.push_back(inner);
    ASSERT_GE(implicitTypes.size(), expected.size());
    EXPECT_EQ(std::vector<VmClassRecord*>(implicitTypes.begin(), implicitTypes.begin() + expected.size()), expected);
    EXPECT_EQ(implicitTypes.back(), Core().object_class);

    std::vector<VmClassRecord*> ofValueType;
    CollectImplicitArrayInterfaces(Core().int32_class, &ofValueType);
    EXPECT_EQ(ofValueType, std::vector<VmClassRecord*>{Core().int32_class});
}

TEST_F(ArrayClassTest, ArrayTypeTestsCompareElementsByTheirCastClass)
{
    const CoreLibraryClassTable& core = Core();
    struct Case
    {
        VmClassRecord* element;
        VmClassRecord* castClass;
    };
    VmClassRecord* shade = Fixture("ArrayFixture.Shade");
    const Case cases[] = {
        {shade, core.int16_class},
        {core.sbyte_class, core.byte_class},
        {core.uint16_class, core.int16_class},
        {core.uint32_class, core.int32_class},
        {core.uint64_class, core.int64_class},
        {core.intptr_class, core.int64_class},
        {core.uintptr_class, core.int64_class},
        {core.int32_class, core.int32_class},
        {core.string_class, core.string_class},
    };
    for (const Case& c : cases)
    {
        VmClassRecord* vector = GetVectorClass(c.element);
        ASSERT_NE(vector, nullptr) << c.element->name;
        EnsureClassInitialized(vector);
        EXPECT_EQ(vector->cast_class, c.castClass) << c.element->name;
    }
    EXPECT_EQ(GetVectorClass(shade)->element_size, 2u);
}

TEST_F(ArrayClassTest, GivesEveryArrayItsRuntimeMethods)
{
    VmClassRecord* cube = GetArrayClass(Core().double_class, 3, false);
    EnsureClassInitialized(cube);
    struct Expected
    {
        const char* name;
        uint32_t indexes;
        bool element;
        uint16_t flags;
        uint16_t iflags;
    };
    const Expected expected[] = {
        {".ctor", 3, false, 0x1806, 0x1000},
        {".ctor", 6, false, 0x1806, 0x1000},
        {"Set", 3, true, 0x0006, 0x1003},
        {"Address", 3, false, 0x0006, 0x1003},
        {"Get", 3, false, 0x0006, 0x1003},
    };
    ASSERT_EQ(cube->method_count, 5);
    for (size_t i = 0; i < 5; ++i)
    {
        const VmMethodRecord* method = cube->methods[i];
        const Expected& e = expected[i];
        EXPECT_STREQ(method->name, e.name);
        EXPECT_EQ(method->declaring_class, cube);
        EXPECT_EQ(method->flags, e.flags) << e.name;
        EXPECT_EQ(method->iflags, e.iflags) << e.name;
        EXPECT_EQ(method->slot, kNoVTableSlot);
        EXPECT_EQ(method->code, nullptr);
        ASSERT_EQ(method->parameter_count, e.indexes + (e.element ? 1 : 0)) << e.name;
        for (uint32_t p = 0; p < e.indexes; ++p)
        {
            EXPECT_EQ(method->parameters[p].position, static_cast<int32_t>(p));
            EXPECT_EQ(method->parameters[p].parameter_type, Core().int32_class->byval_arg);
        }
        if (e.element)
        {
            EXPECT_EQ(method->parameters[e.indexes].parameter_type, Core().double_class->byval_arg);
        }
    }
    EXPECT_EQ(cube->methods[2]->return_type, Core().void_class->byval_arg);
    EXPECT_EQ(cube->methods[3]->return_type, Core().double_class->this_arg);
    EXPECT_EQ(cube->methods[4]->return_type, Core().double_class->byval_arg);
}

TEST_F(ArrayClassTest, VectorsImplementTheInterfaceMethodsWithSystemArraysGenericMethods)
{
    VmClassRecord* intVector = GetVectorClass(Core().int32_class);
    EnsureClassInitialized(intVector);
    // The interface methods follow the four runtime methods of a vector.
    ASSERT_GT(intVector->method_count, 4);
    std::vector<std::string> names;
    for (uint16_t i = 4; i < intVector->method_count; ++i)
    {
        const VmMethodRecord* method = intVector->methods[i];
        names.push_back(method->name);
        EXPECT_EQ(method->declaring_class, intVector);
        EXPECT_EQ(method->flags, 0);
        if (method->is_inflated)
        {
            ASSERT_NE(method->generic_method, nullptr);
            ASSERT_NE(method->generic_method->context.method_inst, nullptr);
            EXPECT_TRUE(TypeEquals(method->generic_method->context.method_inst->type_argv[0],
                                   Core().int32_class->byval_arg));
        }
        EXPECT_EQ(strncmp(method->name, "System.Collections.Generic.I", 28), 0) << method->name;
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "System.Collections.Generic.ICollection`1.get_Count"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "System.Collections.Generic.IEnumerable`1.GetEnumerator"),
              names.end());
    // Each implementation sits in the vtable at its interface block plus the interface method's slot.
    for (uint16_t p = Core().array_class->iface_offset_count; p < intVector->iface_offset_count; ++p)
    {
        const VmInterfaceOffset& pair = intVector->iface_offsets[p];
        VmClassRecord* definition = GenericDefinitionClass(pair.interface_class);
        SetupClassMethods(definition);
        for (uint16_t m = 0; m < definition->method_count; ++m)
        {
            const VmVTableEntry& entry = intVector->vtable[pair.offset + definition->methods[m]->slot];
            if (entry.method == nullptr)
                continue;
            EXPECT_EQ(entry.method->declaring_class, intVector);
            EXPECT_EQ(entry.code, entry.method->code);
        }
    }
}
} // namespace
} // namespace corvan::vm
