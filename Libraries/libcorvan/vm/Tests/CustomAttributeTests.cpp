// Custom attributes through the generated generators: one record per index, built once (the generator runs once)
// and shared by racing threads; the attribute classes answer HasCustomAttribute for records and reflection objects.
#include "Libraries/libcorvan/vm/CustomAttributes.h"

#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/Tests/ReflectionTestRuntime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace corvan::vm
{
namespace
{
using testing::ClassNameOf;

const char* const kAttributeAssembly = R"({
  "assembly": "Game",
  "types": [
    { "namespace": "Game", "name": "IMarker", "kind": "interface" },
    { "namespace": "Game", "name": "BaseAttribute", "parent": "System.Attribute", "attributes": ["abstract"] },
    { "namespace": "Game", "name": "TagAttribute", "parent": "Game.BaseAttribute",
      "fields": [ { "name": "m_Level", "type": "int32" } ] },
    { "namespace": "Game", "name": "MarkedAttribute", "parent": "System.Attribute", "interfaces": ["Game.IMarker"] },
    { "namespace": "Game", "name": "Tagged",
      "fields": [ { "name": "m_Value", "type": "int32" } ],
      "methods": [ { "name": "Run", "parameters": [ { "name": "speed", "type": "int32" } ] } ] },
    { "namespace": "Game", "name": "Plain" }
  ]
})";

// Attribute indexes: 1 = [Tag] on the class, 2 = [Tag, Marked] on the field, 3 = [Marked] on the method,
// 4 = [Tag] on the parameter, 5 = a range that runs past the attribute types.
enum : int32_t
{
    kClassAttributes = 1,
    kFieldAttributes = 2,
    kMethodAttributes = 3,
    kParameterAttributes = 4,
    kBrokenRange = 5,
    kGeneratorCount = 6,
};

std::atomic<int32_t> s_GeneratorRuns[kGeneratorCount];

void SetLevels(CustomAttributeCacheRecord* cache, int32_t index)
{
    s_GeneratorRuns[index].fetch_add(1);
    for (int32_t i = 0; i < cache->count; ++i)
        if (strcmp(cache->attributes[i]->klass->name, "TagAttribute") == 0)
            *reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(cache->attributes[i]) + sizeof(CorvanObject)) =
                10 * index + i;
}

template <int32_t Index>
void Generator(CustomAttributeCacheRecord* cache)
{
    SetLevels(cache, Index);
}

const CustomAttributeGenerator kGenerators[kGeneratorCount] = {
    nullptr, Generator<1>, Generator<2>, Generator<3>, Generator<4>, Generator<5>};

class CustomAttributeTest : public testing::ReflectionRuntimeTest
{
protected:
    std::string TestAssembly() const override { return kAttributeAssembly; }
    // Range 5 runs past the attribute types on purpose: the attribute cache's own check is under test.
    fixtures::MetadataCacheFixture::TableCheck Tables() const override
    {
        return fixtures::MetadataCacheFixture::TableCheck::kUnchecked;
    }

    void Prepare() override
    {
        for (std::atomic<int32_t>& runs : s_GeneratorRuns)
            runs.store(0);
        const int32_t tag = m_Fixture.TypeUseNamed("Game.TagAttribute");
        const int32_t marked = m_Fixture.TypeUseNamed("Game.MarkedAttribute");
        m_Fixture.AppendTable<int32_t>(kTableAttributeTypes, {tag, tag, marked, marked, tag});
        m_Fixture.AppendTable<IndexRange>(kTableAttributeRanges, {{0, 0}, {0, 1}, {1, 2}, {3, 1}, {4, 1}, {4, 2}});

        const metagen::ResolvedType& tagged = m_Fixture.program.types[m_Fixture.TypeIndexNamed("Game.Tagged")];
        m_Fixture.Patch<TypeDefinitionRecord>(kTableTypeDefinitions, tagged.definitionIndex).custom_attribute_index =
            kClassAttributes;
        const TypeDefinitionRecord& definition =
            m_Fixture.Patch<TypeDefinitionRecord>(kTableTypeDefinitions, tagged.definitionIndex);
        m_Fixture.Patch<FieldDefinitionRecord>(kTableFields, definition.field_start).custom_attribute_index =
            kFieldAttributes;
        m_Fixture.Patch<MethodDefinitionRecord>(kTableMethods, definition.method_start).custom_attribute_index =
            kMethodAttributes;
        m_Fixture.Patch<ParameterDefinitionRecord>(kTableParameters, tagged.methods[0].parameterStart)
            .custom_attribute_index = kParameterAttributes;

        m_Fixture.code.custom_attribute_count = kGeneratorCount;
        m_Fixture.code.custom_attribute_generators = kGenerators;
    }

    VmClassRecord* Tagged() { return Class("Game", "Tagged"); }
    VmFieldRecord* TaggedField() { return ClassFieldByName(Tagged(), "m_Value"); }
    const VmMethodRecord* TaggedRun() { return ClassMethodByName(Tagged(), "Run", -1, 0); }
};

TEST_F(CustomAttributeTest, RunsTheGeneratorOncePerIndex)
{
    const CustomAttributeCacheRecord* field = AttributeCacheForIndex(kFieldAttributes);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(AttributeCacheForIndex(kFieldAttributes), field);
    EXPECT_EQ(s_GeneratorRuns[kFieldAttributes].load(), 1);
    ASSERT_EQ(field->count, 2);
    EXPECT_EQ(ClassNameOf(field->attributes[0]), "Game.TagAttribute");
    EXPECT_EQ(ClassNameOf(field->attributes[1]), "Game.MarkedAttribute");
    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(field->attributes[0]) + sizeof(CorvanObject)), 20);

    const CustomAttributeTypesRecord* types = AttributeTypesForIndex(kFieldAttributes);
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count, 2);
    EXPECT_EQ(types->classes[0], Class("Game", "TagAttribute"));
    EXPECT_EQ(types->classes[1], Class("Game", "MarkedAttribute"));
    EXPECT_EQ(s_GeneratorRuns[kFieldAttributes].load(), 1);
}

TEST_F(CustomAttributeTest, AnswersNullForIndexesWithoutUsableAttributes)
{
    for (int32_t index : std::vector<int32_t>{kNoCustomAttributes, -1, kGeneratorCount, 1 << 20, kBrokenRange})
    {
        EXPECT_EQ(AttributeCacheForIndex(index), nullptr) << index;
        EXPECT_EQ(AttributeTypesForIndex(index), nullptr) << index;
    }
    EXPECT_EQ(s_GeneratorRuns[kBrokenRange].load(), 0);
}

TEST_F(CustomAttributeTest, RacingReadersReceiveOneRecord)
{
    constexpr int kThreads = 4;
    std::vector<const CustomAttributeCacheRecord*> seen(kThreads);
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            int stackMarker = 0;
            ASSERT_TRUE(gc::RegisterThread(&stackMarker));
            while (!go.load())
                std::this_thread::yield();
            seen[t] = AttributeCacheForIndex(kClassAttributes);
            gc::UnregisterThread();
        });
    go.store(true);
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(seen[0], nullptr);
    for (const CustomAttributeCacheRecord* record : seen)
        EXPECT_EQ(record, seen[0]);
    EXPECT_EQ(AttributeCacheForIndex(kClassAttributes), seen[0]);
}

TEST_F(CustomAttributeTest, AttributeClassesAnswerThroughAncestorsAndInterfaces)
{
    VmClassRecord* tag = Class("Game", "TagAttribute");
    VmClassRecord* base = Class("Game", "BaseAttribute");
    VmClassRecord* marked = Class("Game", "MarkedAttribute");
    VmClassRecord* marker = Class("Game", "IMarker");
    VmClassRecord* attribute = Class("System", "Attribute");
    struct Case
    {
        const char* record;
        VmClassRecord* attributeClass;
        bool expected;
    };
    const Case cases[] = {
        {"class", tag, true},     {"class", base, true},     {"class", attribute, true},
        {"class", marked, false}, {"class", marker, false},  {"class", nullptr, false},
        {"field", marked, true},  {"field", marker, true},   {"field", base, true},
        {"method", marker, true}, {"method", tag, false},    {"plain", attribute, false},
    };
    for (const Case& c : cases)
    {
        const std::string record = c.record;
        bool fromRecord = false;
        bool fromObject = false;
        if (record == "class" || record == "plain")
        {
            VmClassRecord* klass = record == "class" ? Tagged() : Class("Game", "Plain");
            fromRecord = ClassHasAttribute(klass, c.attributeClass);
            fromObject = HasCustomAttribute(GetReflectionTypeObject(klass->byval_arg), c.attributeClass);
        }
        else if (record == "field")
        {
            fromRecord = FieldHasAttribute(TaggedField(), c.attributeClass);
            fromObject = HasCustomAttribute(GetFieldObject(Tagged(), TaggedField()), c.attributeClass);
        }
        else
        {
            fromRecord = MethodHasAttribute(TaggedRun(), c.attributeClass);
            fromObject = HasCustomAttribute(GetMethodObject(TaggedRun(), nullptr), c.attributeClass);
        }
        const char* name = c.attributeClass != nullptr ? c.attributeClass->name : "null";
        EXPECT_EQ(fromRecord, c.expected) << c.record << " " << name;
        EXPECT_EQ(fromObject, c.expected) << c.record << " " << name;
    }
}

TEST_F(CustomAttributeTest, ReflectionObjectsReadTheirMembersAttributes)
{
    EXPECT_EQ(GetCustomAttributes(GetReflectionTypeObject(Tagged()->byval_arg)), AttributeCacheForIndex(kClassAttributes));
    EXPECT_EQ(GetCustomAttributes(GetFieldObject(Tagged(), TaggedField())), AttributeCacheForIndex(kFieldAttributes));
    EXPECT_EQ(GetCustomAttributeTypes(GetMethodObject(TaggedRun(), nullptr)), AttributeTypesForIndex(kMethodAttributes));
    EXPECT_EQ(GetCustomAttributes(nullptr), nullptr);

    ManagedArrayHeader* parameters = GetParameterObjects(TaggedRun(), nullptr);
    auto* parameter = reinterpret_cast<ReflectionParameterObject*>(static_cast<CorvanObject**>(ArrayFirstElement(parameters))[0]);
    EXPECT_EQ(GetCustomAttributes(&parameter->object), AttributeCacheForIndex(kParameterAttributes));

    // The object of the return value stands at position -1 and has no attributes.
    auto* returnValue = reinterpret_cast<ReflectionParameterObject*>(AllocateManagedObject(Core().parameter_info_class));
    returnValue->member = parameter->member;
    returnValue->position = -1;
    EXPECT_EQ(GetCustomAttributes(&returnValue->object), nullptr);
    returnValue->position = 5;  // beyond the parameters
    EXPECT_EQ(GetCustomAttributes(&returnValue->object), nullptr);
}
} // namespace
} // namespace corvan::vm
