// The generated registration source and header of the test assembly, compiled with its hand-written bodies against
// the runtime: the header's static_asserts hold, the static initialiser hands the records over at start-up, and
// the records agree with the metadata file written in the same run.
#include "CorvanTests.gen.h"

#include "Libraries/libcorvan/vm/MetadataLoader.h"
#include "Libraries/libcorvan/vm/RegistrationRecords.h"
#include "Libraries/libcorvan/vm/StartupCallbacks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Loads the two halves of the generator's output for each test: the registration records compiled
// into this binary and the metadata file on disk. The tests take an index from one half and use it
// in the other, so both must come from the same generator run.
class GeneratedCode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The records arrive through a start-up callback, so the callbacks have to run before the
        // registration is asked for.
        corvan::vm::RunStartupCallbacks();
        ASSERT_NE(corvan::vm::GetCodeRegistration(), nullptr);
        corvan::vm::MetadataFileCheck check;
        ASSERT_TRUE(corvan::vm::LoadMetadataFileAtPath(std::string(METAGEN_TEST_OUTPUT) + "/Metadata/global-metadata.dat",
                                                       &m_File, &check))
            << check.message;
    }

    // Google Test calls this even when SetUp failed an assertion, so it can run for a file that
    // was not loaded. Pointers obtained from m_File must not be used after it.
    void TearDown() override
    {
        corvan::vm::UnmapMetadataFile(&m_File);
        corvan::vm::ClearMetadataRecords();
    }

    // Compares the simple name only, without the namespace, and returns the first match, or -1 if
    // there is none. Most callers use the result as an index straight away, so the name has to
    // exist in the test declaration.
    int32_t TypeIndex(const char* name) const
    {
        for (uint32_t t = 0; t < m_File.Count(kTableTypeDefinitions); ++t)
            if (strcmp(m_File.String(m_File.Entry<TypeDefinitionRecord>(kTableTypeDefinitions, t).name_index), name) == 0)
                return static_cast<int32_t>(t);
        return -1;
    }

    // Finds a method by walking the type's run of entries, which starts at method_start and is
    // method_count long. Overloads are not told apart: the first one with the name is returned, or
    // null if there is none. The result points into the file's method table itself, which lets a
    // caller turn it back into an index by subtraction.
    const MethodDefinitionRecord* Method(const char* typeName, const char* methodName) const
    {
        const TypeDefinitionRecord& type = m_File.Entry<TypeDefinitionRecord>(kTableTypeDefinitions, TypeIndex(typeName));
        for (uint32_t m = 0; m < type.method_count; ++m)
        {
            const MethodDefinitionRecord& method = m_File.Entry<MethodDefinitionRecord>(kTableMethods, type.method_start + m);
            if (strcmp(m_File.String(method.name_index), methodName) == 0)
                return &method;
        }
        return nullptr;
    }

    corvan::vm::GlobalMetadataFile m_File;
};

TEST_F(GeneratedCode, StaticInitialiserHandsTheRecordsOverAtStartUp)
{
    // A lower bound, since other code linked into the binary may add callbacks of its own.
    EXPECT_GE(corvan::vm::StartupCallbackCount(), 1u);
    const MetadataRegistration* metadata = corvan::vm::GetMetadataRegistration();
    ASSERT_NE(metadata, nullptr);
    ASSERT_NE(corvan::vm::GetCodeGenOptions(), nullptr);
    EXPECT_EQ(corvan::vm::GetCodeGenOptions()->enable_primitive_value_type_generic_sharing, 0);
    // Field offsets and type sizes are tables parallel to the type definitions, selected by the
    // same type index, so the counts have to be equal.
    EXPECT_EQ(metadata->field_offsets_count, static_cast<int32_t>(m_File.Count(kTableTypeDefinitions)));
    EXPECT_EQ(metadata->type_definitions_sizes_count, static_cast<int32_t>(m_File.Count(kTableTypeDefinitions)));
    // Every type index in the file selects a descriptor of the table.
    for (uint32_t t = 0; t < m_File.Count(kTableTypeDefinitions); ++t)
    {
        const TypeDefinitionRecord& type = m_File.Entry<TypeDefinitionRecord>(kTableTypeDefinitions, t);
        ASSERT_LT(type.byval_type_index, metadata->types_count);
        const TypeDescriptor* byval = metadata->types[type.byval_type_index];
        const TypeDescriptor* byref = metadata->types[type.byref_type_index];
        // The two descriptors of a type differ in the by-ref flag but share the element type.
        EXPECT_EQ(byval->byref, 0u);
        EXPECT_EQ(byref->byref, 1u);
        EXPECT_EQ(byval->type, byref->type);
    }
}

TEST_F(GeneratedCode, TypeDescriptorBitsSitWhereTheRuntimeReadsThem)
{
    const MetadataRegistration* metadata = corvan::vm::GetMetadataRegistration();
    const TypeDefinitionRecord& holder = m_File.Entry<TypeDefinitionRecord>(kTableTypeDefinitions, TypeIndex("Holder"));
    const TypeDescriptor* byref = metadata->types[holder.byref_type_index];
    uint32_t word = 0;
    // Reads the raw word behind the 8-byte data member instead of the named bit-fields, because
    // the position of the bits is what is being tested. The type code has to be in bits 16 to 23.
    // Copying with memcpy avoids reading the descriptor through a pointer of an unrelated type.
    memcpy(&word, reinterpret_cast<const uint8_t*>(byref) + 8, 4);
    EXPECT_EQ((word >> 16) & 0xff, uint32_t(kElementClass));
    EXPECT_NE(word & kTypeDescriptorByRefBit, 0u);
    // For a class the data member holds the index of its type definition, so the descriptor leads
    // back to the type it was taken from.
    EXPECT_EQ(byref->data.typeDefinitionIndex, TypeIndex("Holder"));
    // A static field's descriptor carries the field's attribute bits.
    const TypeDefinitionRecord& shape = m_File.Entry<TypeDefinitionRecord>(kTableTypeDefinitions, TypeIndex("Shape"));
    // The third field of Shape. The position is fixed here, so the name check below catches a
    // declaration whose fields were reordered.
    const FieldDefinitionRecord& count = m_File.Entry<FieldDefinitionRecord>(kTableFields, shape.field_start + 2);
    EXPECT_STREQ(m_File.String(count.name_index), "s_Count");
    EXPECT_EQ(metadata->types[count.type_index]->attrs & 0x10u, 0x10u);
    EXPECT_EQ(metadata->types[count.type_index]->type, uint32_t(kElementI4));
}

TEST_F(GeneratedCode, MethodPointersReachTheHandWrittenBodies)
{
    const CodeRegistration* code = corvan::vm::GetCodeRegistration();
    const MethodDefinitionRecord* area = Method("Circle", "Area");
    ASSERT_NE(area, nullptr);
    // The index is signed and -1 stands for no code, so the sign is checked before the cast to
    // unsigned.
    ASSERT_GE(area->method_index, 0);
    ASSERT_LT(static_cast<uint32_t>(area->method_index), code->method_pointers_count);
    // Circle is a class, so the table holds the body itself; for a value type it would hold an
    // adjustor, as a later test shows.
    EXPECT_EQ(code->method_pointers[area->method_index], reinterpret_cast<CorvanMethodPointer>(&CorvanTests_Circle_Area));

    // A zeroed struct with a radius is enough for this body, so no live runtime is needed. With
    // radius 2 the area is pi times 4.
    CorvanTests_Circle circle{};
    circle.m_Radius = 2.0;
    using AreaFunction = double (*)(CorvanTests_Circle*, const VmMethodRecord*);
    const double result = reinterpret_cast<AreaFunction>(code->method_pointers[area->method_index])(&circle, nullptr);
    EXPECT_DOUBLE_EQ(result, 3.141592653589793 * 4.0);

    // Abstract methods have no code.
    EXPECT_EQ(Method("Shape", "Area")->method_index, -1);
}

TEST_F(GeneratedCode, EveryMethodWithCodeHasAnInvokerOfTheTable)
{
    const CodeRegistration* code = corvan::vm::GetCodeRegistration();
    ASSERT_GT(code->invoker_pointers_count, 0u);
    for (uint32_t m = 1; m < m_File.Count(kTableMethods); ++m)
    {
        const MethodDefinitionRecord& method = m_File.Entry<MethodDefinitionRecord>(kTableMethods, m);
        // A method without code must not have an invoker either. This covers abstract methods such
        // as Shape::Area and also methods of a generic definition such as Box`1::Get, whose code
        // belongs to the instances.
        if (method.method_index < 0)
        {
            EXPECT_EQ(method.invoker_index, -1) << m_File.String(method.name_index);
            continue;
        }
        ASSERT_GE(method.invoker_index, 0) << m_File.String(method.name_index);
        ASSERT_LT(static_cast<uint32_t>(method.invoker_index), code->invoker_pointers_count);
        EXPECT_NE(code->invoker_pointers[method.invoker_index], nullptr);
    }
    // One invoker per call shape: two overrides of one signature share theirs.
    EXPECT_EQ(Method("Circle", "Area")->invoker_index, Method("Square", "Area")->invoker_index);
    // Area returns a double and LengthSquared a float, so they cannot share an invoker.
    EXPECT_NE(Method("Circle", "Area")->invoker_index, Method("Point", "LengthSquared")->invoker_index);
    // This entry is Box<int32>::Get. It carries its own invoker index because the method
    // definition it comes from has none.
    const GenericMethodTableEntry& entry = corvan::vm::GetMetadataRegistration()->generic_method_table[0];
    EXPECT_EQ(entry.invoker_index, Method("Shape", "GetId")->invoker_index);  // instance int32 ()

    // The internal call's code is its generated wrapper; the reverse-callable method has its wrapper.
    const MethodDefinitionRecord* twice = Method("Program", "Twice");
    ASSERT_GE(twice->method_index, 0);
    // An internal call has no hand-written body here, so callers that go through the table and
    // callers that name the function both reach the same wrapper.
    EXPECT_EQ(code->method_pointers[twice->method_index], reinterpret_cast<CorvanMethodPointer>(&CorvanTests_Program_Twice));
    EXPECT_EQ(code->reverse_call_wrapper_count, 1u);
    EXPECT_EQ(Method("Program", "OnNativeEvent")->reverse_call_wrapper_index, 0);
}

TEST_F(GeneratedCode, FieldOffsetsAndSizesMatchTheGeneratedStructs)
{
    const MetadataRegistration* metadata = corvan::vm::GetMetadataRegistration();
    const int32_t holder = TypeIndex("Holder");
    // One row per type, with one offset per field in declaration order. The positions 1, 5 and 9
    // used below shift if a field is inserted earlier in the declaration of Holder.
    const int32_t* offsets = metadata->field_offsets[holder];
    ASSERT_NE(offsets, nullptr);
    EXPECT_EQ(offsets[1], static_cast<int32_t>(offsetof(CorvanTests_Holder, m_Point)));
    EXPECT_EQ(offsets[5], static_cast<int32_t>(offsetof(CorvanTests_Holder, m_Packed)));
    EXPECT_EQ(offsets[9], static_cast<int32_t>(offsetof(CorvanTests_Holder, m_Entry)));
    // The generated struct of a class begins with the object header, so sizeof and offsetof
    // compare directly with the runtime's numbers.
    EXPECT_EQ(metadata->type_definitions_sizes[holder]->instance_size, sizeof(CorvanTests_Holder));
    // Value types: the instance size includes the header the embedded value does not have.
    EXPECT_EQ(metadata->type_definitions_sizes[TypeIndex("Packed")]->instance_size, 16 + sizeof(CorvanTests_Packed));
    // The 16-byte header plus the one byte that a value type without fields still occupies.
    EXPECT_EQ(metadata->type_definitions_sizes[TypeIndex("Empty")]->instance_size, 17u);
    const int32_t shape = TypeIndex("Shape");
    EXPECT_EQ(metadata->type_definitions_sizes[shape]->static_fields_size, sizeof(CorvanTests_Shape_StaticFields));
    EXPECT_EQ(metadata->type_definitions_sizes[shape]->thread_static_fields_size,
              sizeof(CorvanTests_Shape_ThreadStaticFields));
    EXPECT_EQ(metadata->field_offsets[shape][3], -1);  // thread statics are found through their block
    // A type's row may be null, so a row has to be checked before it is indexed.
    EXPECT_EQ(metadata->field_offsets[TypeIndex("Program")], nullptr);
}

TEST_F(GeneratedCode, GenericInstancesHaveStructsRecordsAndCode)
{
    // Box<int32>: the flag at 16, the int32 value at 20; the holder embeds the pair after the box reference.
    EXPECT_EQ(offsetof(CorvanTests_Box_1_Int32, m_Value), 20u);
    // 16 bytes of header and 8 of reference put the pair at 24.
    EXPECT_EQ(offsetof(CorvanTests_GenericHolder, m_Pair), 24u);
    // The signed byte takes offset 0 and the double needs alignment 8, so it starts at 8 and the
    // pair ends at 16.
    EXPECT_EQ(sizeof(CorvanTests_Pair_2_SByte_Double), 16u);
    const MetadataRegistration* metadata = corvan::vm::GetMetadataRegistration();
    const CodeRegistration* code = corvan::vm::GetCodeRegistration();
    const int32_t box = TypeIndex("Box`1");
    ASSERT_GE(metadata->generic_classes_count, 1);
    const GenericClassRecord* boxOfInt = nullptr;
    // Instances are found by the definition they come from. If Box`1 had several, the last would
    // be kept, and the argument check below would then depend on the order of the table.
    for (int32_t i = 0; i < metadata->generic_classes_count; ++i)
        if (metadata->generic_classes[i]->type_definition_index == box)
            boxOfInt = metadata->generic_classes[i];
    ASSERT_NE(boxOfInt, nullptr);
    ASSERT_EQ(boxOfInt->context.class_inst->type_argc, 1u);
    EXPECT_EQ(boxOfInt->context.class_inst->type_argv[0]->type, uint32_t(kElementI4));
    EXPECT_EQ(boxOfInt->cached_class, nullptr);

    // The generic method table names Box<int32>::Get, whose pointer is the hand-written body.
    ASSERT_EQ(metadata->generic_method_table_count, 2);
    // Entry 0 is the Box instance and entry 1 the Pair instance. Other tests use these positions
    // too, so the order in which the generator writes them matters.
    const GenericMethodTableEntry& entry = metadata->generic_method_table[0];
    const MethodSpecRecord& spec = metadata->method_specs[entry.method_spec_index];
    // Both pointers lie in the file's method table, so their difference is the method's index.
    EXPECT_EQ(spec.method_definition_index, Method("Box`1", "Get") - &m_File.Entry<MethodDefinitionRecord>(kTableMethods, 0));
    // Compares addresses, not contents: the method spec and the generic class must share one
    // record for the argument list.
    EXPECT_EQ(metadata->generic_insts[spec.class_inst_index], boxOfInt->context.class_inst);
    // Get has no type parameters of its own, only those of its class, so the spec names no method
    // instance.
    EXPECT_EQ(spec.method_inst_index, -1);
    ASSERT_LT(static_cast<uint32_t>(entry.generic_method_pointer_index), code->generic_method_pointers_count);
    EXPECT_EQ(code->generic_method_pointers[entry.generic_method_pointer_index],
              reinterpret_cast<CorvanMethodPointer>(&CorvanTests_Box_1_Int32_Get));
    const TypeDefinitionRecord& definition = m_File.Entry<TypeDefinitionRecord>(kTableTypeDefinitions, box);
    ASSERT_GE(definition.generic_container_index, 0);
    // The links run both ways: the definition selects its container, and the container names the
    // definition as its owner.
    EXPECT_EQ(m_File.Entry<GenericContainerRecord>(kTableGenericContainers, definition.generic_container_index).owner_index,
              box);
    // The open definition has no entry among the ordinary method pointers; the instance's code is
    // reached through the generic method pointers only.
    EXPECT_EQ(Method("Box`1", "Get")->method_index, -1);
}

TEST_F(GeneratedCode, ValueTypeMethodPointersAreAdjustorsOverTheBoxedValue)
{
    // A boxed value as the runtime lays it out: the object header, then the value.
    struct BoxedPoint
    {
        // The header has to come first, since the adjustor is given the address of the object and
        // finds the value behind it.
        CorvanObject header;
        CorvanTests_Point value;
    };
    struct BoxedPair
    {
        CorvanObject header;
        CorvanTests_Pair_2_SByte_Double value;
    };
    // Built on the stack with empty headers, so the adjustors are tested without a collector or a
    // metadata cache.
    BoxedPoint point{{}, {3.0f, 4.0f}};
    BoxedPair pair{{}, {7, 2.5}};
    const CodeRegistration* code = corvan::vm::GetCodeRegistration();

    using LengthSquared = float (*)(CorvanObject*, const VmMethodRecord*);
    // Called with the object, not the point. A plain body in this slot would read the header as
    // coordinates, while the adjustor reaches the value and gives 3 * 3 + 4 * 4 = 25.
    const auto lengthSquared = reinterpret_cast<LengthSquared>(code->method_pointers[Method("Point", "LengthSquared")->method_index]);
    EXPECT_FLOAT_EQ(lengthSquared(&point.header, nullptr), 25.0f);
    // Generic method instances on value-type instances get theirs too.
    const GenericMethodTableEntry& entry = corvan::vm::GetMetadataRegistration()->generic_method_table[1];
    using GetValue = double (*)(CorvanObject*, const VmMethodRecord*);
    // Entry 1 belongs to the pair, and the expected 2.5 is its second member. That member lies
    // behind the padding after the signed byte, so the result also depends on the struct's layout.
    const auto getValue = reinterpret_cast<GetValue>(code->generic_method_pointers[entry.generic_method_pointer_index]);
    EXPECT_DOUBLE_EQ(getValue(&pair.header, nullptr), 2.5);
}

TEST_F(GeneratedCode, UsageListsNameTheGeneratedSlots)
{
    // The slots under the accessors: canonical names, whatever the declaration's spelling ("int32" is System.Int32),
    // and literals named by assembly and text.
    using namespace corvan_usage_slots;
    const MetadataRegistration* metadata = corvan::vm::GetMetadataRegistration();
    // The list id in the generated header counts from the base of this assembly, so the base has
    // to be added to get an index into the file's table.
    const UsageListRecord& list = m_File.Entry<UsageListRecord>(kTableUsageLists, CorvanTests_MethodUsageListBase + CorvanTests_Program_Main_UsageListId);
    // Fatal, because the loop below uses the list's count to index an array of six entries.
    ASSERT_EQ(list.count, 6u);
    // The slots are pointers of different types while the table stores void**, and C++ has no
    // direct static_cast between those, hence the step through void*. The order has to match the
    // order of the pairs in the list.
    void** const expected[] = {
        static_cast<void**>(static_cast<void*>(&CorvanClass_CorvanTests_Circle)),
        static_cast<void**>(static_cast<void*>(&CorvanType_System_Int32)),
        static_cast<void**>(static_cast<void*>(&CorvanMethod_CorvanTests_Circle_ctor)),
        static_cast<void**>(static_cast<void*>(&CorvanMethod_CorvanTests_Shape_Area)),
        static_cast<void**>(static_cast<void*>(&CorvanField_CorvanTests_Shape_m_Id)),
        static_cast<void**>(static_cast<void*>(&CorvanString_CorvanTests_hello_world_4d0ea41d)),
    };
    for (uint32_t p = 0; p < list.count; ++p)
    {
        const UsagePairRecord& pair = m_File.Entry<UsagePairRecord>(kTableUsagePairs, list.start + p);
        ASSERT_LT(pair.destination_index, metadata->metadata_usages_count);
        // Compares the address of the slot, not what it holds. The path runs from the list to a
        // pair, from the pair's destination index to the usage table, and from there to the
        // generated variable.
        EXPECT_EQ(metadata->metadata_usages[pair.destination_index], expected[p]) << "pair " << p;
    }
    // Looking up the slots must not count as initialising them, so the flag for Main is still 0.
    EXPECT_EQ(CorvanTests_Program_Main_Initialized, 0);
}
} // namespace
