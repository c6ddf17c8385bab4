// Parameter objects: one cached array per method and reflected class, with each parameter's type, name, position,
// attributes and default value (a stored constant, null, or the Missing and DBNull placeholders).
#include "Libraries/libcorvan/vm/Reflection.h"

#include "Libraries/libcorvan/vm/Tests/ReflectionTestRuntime.h"

#include <gtest/gtest.h>

#include <cstring>

namespace corvan::vm
{
namespace
{
using testing::ClassNameOf;
using testing::Units;

// Prepare edits the generated metadata, adding a flag, a constant and two default-value records,
// and the tests read the resulting parameter objects back field by field. The Missing and DBNull
// values come from static fields, so the tests that compare them fill those fields before making
// any request; a cached array keeps the values it was built with.
class ReflectionParameterTest : public testing::ReflectionRuntimeTest
{
protected:
    // Eight bytes wide, like the uint64 parameter it becomes the default of, because its bytes are
    // copied into the table as they are.
    static constexpr uint64_t kSeven = 7;

    // Holder::Defaults(none, seven) gets HasDefault on both parameters: "none" with a null constant, "seven" with 7.
    void Prepare() override
    {
        const metagen::ResolvedMethod* defaults = nullptr;
        for (const metagen::ResolvedMethod& method : m_Fixture.program.types[m_Fixture.TypeIndexNamed("Game.Holder")].methods)
            if (method.name == "Defaults")
                defaults = &method;
        // The parameters are read through this pointer next, so a method that was not found has to
        // stop the set-up.
        ASSERT_NE(defaults, nullptr);
        for (const metagen::ResolvedParameter& parameter : defaults->parameters)
            m_Fixture.descriptors[parameter.typeUse].attrs |= kParameterAttributeHasDefault;

        // The bytes already in the table are carried over first, so that offsets recorded
        // elsewhere still lead to the same values.
        std::vector<uint8_t> data;
        for (uint32_t i = 0; i < static_cast<uint32_t>(m_Fixture.Location(kTableDefaultValueData).size); ++i)
            data.push_back(m_Fixture.image[m_Fixture.Location(kTableDefaultValueData).offset + i]);
        // The new value starts where the old data ends: with 20 bytes stored before, it would lie
        // at 20 and the table would grow to 28.
        const int32_t sevenAt = static_cast<int32_t>(data.size());
        data.resize(data.size() + sizeof(kSeven));
        memcpy(data.data() + sevenAt, &kSeven, sizeof(kSeven));
        m_Fixture.AppendTable<uint8_t>(kTableDefaultValueData, data);
        // A record names its parameter as parameterStart plus position. kNoIndex in place of a
        // data offset says that the constant is null, while the second record leads to the bytes
        // of kSeven.
        m_Fixture.AppendTable<ParameterDefaultValueRecord>(
            kTableParameterDefaultValues,
            {{defaults->parameterStart, m_Fixture.TypeUseNamed("int64"), kNoIndex},
             {defaults->parameterStart + 1, m_Fixture.TypeUseNamed("uint64"), sevenAt}});
    }

    // The elements are object references, cast here to the parameter layout. The index is not
    // compared with max_length, so callers check the length first.
    static ReflectionParameterObject* ParameterAt(ManagedArrayHeader* array, uint32_t index)
    {
        return reinterpret_cast<ReflectionParameterObject*>(static_cast<CorvanObject**>(ArrayFirstElement(array))[index]);
    }
};

TEST_F(ReflectionParameterTest, DescribesEachParameterOnceForAMethodAndReflectedClass)
{
    // Both values are stored before the first request, since the objects in the cached array keep
    // the default they were given when made.
    CorvanObject* missing = FillValueField("System.Reflection", "Missing");
    CorvanObject* dbNull = FillValueField("System", "DBNull");
    const VmMethodRecord* run = Method("Game", "Holder", "Run");
    ManagedArrayHeader* parameters = GetParameterObjects(run, nullptr);
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(parameters->max_length, 3u);
    EXPECT_EQ(ClassNameOf(&parameters->object), "System.Reflection.ParameterInfo[]");
    EXPECT_EQ(GetParameterObjects(run, nullptr), parameters);
    EXPECT_NE(GetParameterObjects(run, Class("Game", "Derived")), parameters);

    struct Case
    {
        const char16_t* name;  // null: unnamed
        const char* type;
        int32_t attributes;
        CorvanObject* defaultValue;
    };
    // None of these parameters has a stored default. The optional one therefore shows Missing and
    // the other two DBNull.
    const Case cases[] = {
        {u"count", "int32", 0, dbNull},
        {u"label", "string", static_cast<int32_t>(kParameterAttributeOptional), missing},
        {nullptr, "float64", 0, dbNull},
    };
    for (uint32_t i = 0; i < 3; ++i)
    {
        const ReflectionParameterObject* parameter = ParameterAt(parameters, i);
        EXPECT_EQ(ClassNameOf(&parameter->object), "System.Reflection.ParameterInfo") << i;
        EXPECT_EQ(parameter->parameter_type, GetReflectionTypeObject(TypeNamed(cases[i].type))) << i;
        EXPECT_EQ(parameter->member, GetMethodObject(run, nullptr)) << i;
        // The JSON gives the third parameter an empty name, and that is reported as null and not
        // as an empty string.
        if (cases[i].name == nullptr)
            EXPECT_EQ(parameter->name, nullptr) << i;
        else
            EXPECT_EQ(Units(parameter->name), cases[i].name) << i;
        EXPECT_EQ(parameter->position, static_cast<int32_t>(i));
        EXPECT_EQ(parameter->attributes, cases[i].attributes) << i;
        EXPECT_EQ(parameter->default_value, cases[i].defaultValue) << i;
    }
}

TEST_F(ReflectionParameterTest, GivesAFreshEmptyArrayForAMethodWithoutParameters)
{
    const VmMethodRecord* nothing = Method("Game", "Holder", "Nothing");
    ManagedArrayHeader* first = GetParameterObjects(nothing, nullptr);
    ManagedArrayHeader* second = GetParameterObjects(nothing, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->max_length, 0u);
    // Unlike the arrays with elements, the empty one is not shared between requests, so its
    // identity means nothing.
    EXPECT_NE(first, second);
}

TEST_F(ReflectionParameterTest, ReadsStoredDefaultsAndTheirNullConstant)
{
    ManagedArrayHeader* parameters = GetParameterObjects(Method("Game", "Holder", "Defaults"), nullptr);
    ASSERT_EQ(parameters->max_length, 2u);
    // This null is the constant itself: with HasDefault set and no data offset, neither
    // placeholder is used, although the parameter is optional too.
    EXPECT_EQ(ParameterAt(parameters, 0)->default_value, nullptr);
    CorvanObject* seven = ParameterAt(parameters, 1)->default_value;
    ASSERT_NE(seven, nullptr);
    // The stored bytes come back boxed as the type named in the default-value record, here uint64.
    EXPECT_EQ(ClassNameOf(seven), "System.UInt64");
    EXPECT_EQ(*static_cast<uint64_t*>(UnboxValuePointer(seven)), kSeven);
}

TEST_F(ReflectionParameterTest, PlaceholdersAreTheStaticValuesOfMissingAndDBNull)
{
    CorvanObject* missing = FillValueField("System.Reflection", "Missing");
    CorvanObject* dbNull = FillValueField("System", "DBNull");
    EXPECT_EQ(GetParameterDefaultPlaceholder(kParameterAttributeOptional), missing);
    // Only the optional bit decides: another bit beside it changes nothing, and HasDefault alone
    // still gives DBNull.
    EXPECT_EQ(GetParameterDefaultPlaceholder(kParameterAttributeOptional | 0x1), missing);
    EXPECT_EQ(GetParameterDefaultPlaceholder(0), dbNull);
    EXPECT_EQ(GetParameterDefaultPlaceholder(kParameterAttributeHasDefault), dbNull);
}
} // namespace
} // namespace corvan::vm
