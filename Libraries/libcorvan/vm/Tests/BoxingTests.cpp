// Boxing and unboxing, with System.Nullable boxing as its argument or as null.
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

namespace corvan::vm
{
namespace
{
// Checks boxing against a hand-made Nullable class record next to classes that the runtime set up
// itself.
class BoxingTest : public testing::ObjectRuntimeTest
{
protected:
    // Looks into the core library's declaration text, so that Nullable`1 is defined exactly once,
    // either there or in the test assembly.
    bool CoreDeclaresNullable() const
    {
        return fixtures::MetadataCacheFixture::ReadText(METAGEN_MSCORLIB_DECLARATION).find("Nullable`1") != std::string::npos;
    }

    std::string TestAssembly() const override
    {
        // Until the core library declares System.Nullable`1 the test assembly stands in for its definition.
        const std::string nullable =
            CoreDeclaresNullable() ? "" : R"(, { "namespace": "System", "name": "Nullable`1", "kind": "struct", "genericParameters": ["T"] })";
        return R"({
          "assembly": "BoxingTests",
          "types": [
            { "namespace": "Tests", "name": "Pair", "kind": "struct",
              "fields": [ { "name": "a", "type": "int32" }, { "name": "b", "type": "int64" } ] },
            { "namespace": "Tests", "name": "Node" })" + nullable + "]}";
    }

    void SetUp() override
    {
        // The base class has to start the runtime first, because the class and type lookups below
        // depend on it.
        testing::ObjectRuntimeTest::SetUp();
        // System.Nullable<System.Int32>, instantiated by hand: the value, then the has-value byte.
        m_Int32 = Class("System", "Int32");
        m_Arguments[0] = m_Int32->byval_arg;
        // These records point at each other and at members of the fixture, so they stay valid for
        // the whole test.
        m_Instance = {1, m_Arguments};
        m_Generic.type_definition_index = m_Fixture.TypeIndexNamed("System.Nullable`1");
        m_Generic.context.class_inst = &m_Instance;
        // Zeroed memory leaves every field not set below null or 0.
        m_Nullable = static_cast<VmClassRecord*>(calloc(1, sizeof(VmClassRecord)));
        m_Nullable->generic_class = &m_Generic;
        m_Nullable->valuetype = 1;
        m_Nullable->initialized = 1;
        // 16 bytes of header, 4 for the integer and 1 for the flag make 21, rounded up to 24.
        m_Nullable->instance_size = 24;
        m_Nullable->name = "Nullable`1";
        m_Nullable->namespaze = "System";
    }

    void TearDown() override
    {
        // The record comes from calloc and belongs to the fixture, so it is freed here and not by
        // the runtime.
        free(m_Nullable);
        testing::ObjectRuntimeTest::TearDown();
    }

    VmClassRecord* m_Int32 = nullptr;
    const TypeDescriptor* m_Arguments[1] = {};
    GenericInstRecord m_Instance{};
    GenericClassRecord m_Generic{};
    VmClassRecord* m_Nullable = nullptr;
};

// BoxValue takes the address of the storage, for a reference type too. It returns the reference
// found there without allocating, and a stored null stays null.
TEST_F(BoxingTest, ReferenceTypesBoxAsTheStoredReference)
{
    VmClassRecord* node = Class("Tests", "Node");
    CorvanObject* object = AllocateManagedObject(node);
    CorvanObject* stored = object;
    EXPECT_EQ(BoxValue(node, &stored), object);
    stored = nullptr;
    EXPECT_EQ(BoxValue(node, &stored), nullptr);
}

TEST_F(BoxingTest, ValueTypesBoxAsACopyAfterTheHeader)
{
    VmClassRecord* pair = Class("Tests", "Pair");
    // Mirrors Pair: a at 0, four bytes of padding, b at 8, 16 bytes in all. The size check below
    // guards the memcmp.
    struct
    {
        int32_t a;
        int64_t b;
    } value{7, -9};
    ASSERT_EQ(pair->instance_size - sizeof(CorvanObject), sizeof(value));
    CorvanObject* box = BoxValue(pair, &value);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->klass, pair);
    EXPECT_EQ(UnboxValuePointer(box), reinterpret_cast<uint8_t*>(box) + 16);
    EXPECT_EQ(memcmp(UnboxValuePointer(box), &value, sizeof(value)), 0);
    value.a = 8;
    EXPECT_EQ(*static_cast<int32_t*>(UnboxValuePointer(box)), 7) << "the box is a copy";
}

TEST_F(BoxingTest, NullableBoxesAsItsArgumentOrAsNull)
{
    ASSERT_TRUE(ClassIsNullable(m_Nullable));
    struct NullableInt
    {
        int32_t value;
        uint8_t hasValue;
    };
    NullableInt some{42, 1};
    CorvanObject* box = BoxValue(m_Nullable, &some);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->klass, m_Int32);
    EXPECT_EQ(*static_cast<int32_t*>(UnboxValuePointer(box)), 42);

    // The value is still 42, so only the cleared flag can be what makes the result null.
    NullableInt none{42, 0};
    EXPECT_EQ(BoxValue(m_Nullable, &none), nullptr);

    EXPECT_EQ(AllocateManagedObject(m_Nullable)->klass, m_Int32) << "a Nullable instance is its argument's";
}

TEST_F(BoxingTest, UnboxingIntoNullableWritesTheHasValueByte)
{
    int32_t boxed = 5;
    CorvanObject* box = BoxValue(m_Int32, &boxed);
    // Four bytes for the value, one for the flag and three of padding. The 0xEE fill makes any
    // byte that was not written recognizable.
    uint8_t destination[8];
    memset(destination, 0xEE, sizeof(destination));
    UnboxNullable(box, m_Int32, destination);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(destination), 5);
    // The flag follows the value directly, so for a 4-byte integer it is at index 4.
    EXPECT_EQ(destination[4], 1);

    memset(destination, 0xEE, sizeof(destination));
    UnboxNullable(nullptr, m_Int32, destination);
    EXPECT_EQ(destination[4], 0);
    EXPECT_EQ(destination[0], 0xEE) << "without a value only the flag is written";
}
} // namespace
} // namespace corvan::vm
