// Resolving parsed type names: by assembly or through the core library, with modifiers applied in order, and the
// failures with and without the throw flag.
#include "Libraries/libcorvan/vm/TypeFromName.h"

#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/TypeNames.h"
#include "Libraries/libcorvan/vm/Tests/MemberRecordFixture.h"

#include <gtest/gtest.h>

namespace corvan::vm
{
namespace
{
class TypeFromNameTest : public fixtures::MemberRecordTest
{
protected:
    const TypeDescriptor* Resolve(const char* text, bool throwOnError = false)
    {
        ParsedTypeName name;
        EXPECT_TRUE(ParseTypeName(text, true, &name)) << text;
        return TypeFromParsedName(name, throwOnError, false);
    }
};

TEST_F(TypeFromNameTest, ResolvesPlainNamesAndModifiers)
{
    VmClassRecord* holder = Class("Game.Holder");
    VmClassRecord* int32 = CoreClasses().int32_class;
    ASSERT_NE(int32, nullptr);
    EXPECT_EQ(Resolve("Game.Holder, Game"), holder->byval_arg);
    EXPECT_EQ(Resolve("System.Int32"), int32->byval_arg);
    EXPECT_EQ(Resolve("Game.Holder&, Game"), holder->this_arg);
    EXPECT_EQ(Resolve("System.Int32[]"), GetArrayClass(int32, 1, false)->byval_arg);
    EXPECT_EQ(Resolve("System.Int32[*]"), GetArrayClass(int32, 1, true)->byval_arg);
    EXPECT_EQ(Resolve("System.Int32[,][]"), GetArrayClass(GetArrayClass(int32, 2, false), 1, false)->byval_arg);
    EXPECT_EQ(Resolve("System.Int32*"), PointerClassOf(int32)->byval_arg);
    EXPECT_EQ(Resolve("System.Int32*[]&"), GetArrayClass(PointerClassOf(int32), 1, false)->this_arg);
}

TEST_F(TypeFromNameTest, InstantiatesGenericDefinitionsOverResolvedArguments)
{
    const TypeDescriptor* pair = Resolve("Game.Pair`2[[Game.Holder, Game],System.Int32][], Game");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(GetTypeName(pair, kTypeNameFormatReflection), "Game.Pair`2[Game.Holder,System.Int32][]");
    const TypeDescriptor* again = Resolve("Game.Pair`2[[Game.Holder, Game],[System.Int32, mscorlib]][], Game");
    EXPECT_EQ(again, pair);
}

TEST_F(TypeFromNameTest, ReportsMissingTypesAsTheCallerAsks)
{
    const char* const texts[] = {"Game.Missing, Game", "Game.Holder, NoSuchAssembly", "Game.Holder",
                                 "System.Int32+Inner"};
    for (const char* text : texts)
    {
        EXPECT_EQ(Resolve(text), nullptr) << text;
        EXPECT_THROW(Resolve(text, true), CorvanExceptionWrapper) << text;
    }
}

class TypeFromMismatchedDefinitionTest : public TypeFromNameTest
{
protected:
    // The definition "Pair`2" is made to declare one parameter, so a well-formed name gives it two arguments.
    void Prepare() override
    {
        const int32_t container =
            m_Fixture.Patch<TypeDefinitionRecord>(kTableTypeDefinitions, m_Fixture.TypeIndexNamed("Game.Pair`2"))
                .generic_container_index;
        ASSERT_NE(container, kNoIndex);
        m_Fixture.Patch<GenericContainerRecord>(kTableGenericContainers, static_cast<uint32_t>(container)).type_argc = 1;
    }
};

TEST_F(TypeFromMismatchedDefinitionTest, RaisesForArgumentsThatMissTheDefinitionsArityEvenWithoutTheFlag)
{
    EXPECT_THROW(Resolve("Game.Pair`2[System.Int32,System.Int32], Game"), CorvanExceptionWrapper);
    // An argument that cannot be found is a type-load failure, raised only with the flag.
    EXPECT_EQ(Resolve("Game.Pair`2[System.Int32,Game.Missing], Game"), nullptr);
}

TEST_F(TypeFromNameTest, FindsTheClassOfAReflectionTypeObject)
{
    struct
    {
        CorvanObject header;
        const TypeDescriptor* type;
    } typeObject{{nullptr, nullptr}, Class("Game.Holder")->byval_arg};
    EXPECT_EQ(ClassOfReflectionType(&typeObject.header), Class("Game.Holder"));
    EXPECT_EQ(ClassOfReflectionType(nullptr), nullptr);
}
} // namespace
} // namespace corvan::vm

namespace corvan::vm
{
namespace
{
TEST_F(TypeFromNameTest, DeeplyNestedArrayNamesCostBoundedWork)
{
    // Ten array suffixes over a general array: each jagged level converts to the collections of every level
    // below it, so the interfaces to set up must not multiply with the depth.
    const TypeDescriptor* type = Resolve("System.Int32[,,][*,][,][][][][][][][]");
    ASSERT_NE(type, nullptr);
    VmClassRecord* klass = ClassFromType(type);
    ASSERT_NE(klass, nullptr);
    EnsureClassInitialized(klass);
    EXPECT_TRUE(ClassIsInitialized(klass));
    // Unbounded, this class held 13,113 interface pairs and 56,827 methods and took seconds to set up.
    EXPECT_LT(klass->method_count, 4096u);
    EXPECT_LT(klass->iface_offset_count, 1024u);
    EXPECT_EQ(GetTypeName(type, kTypeNameFormatReflection), "System.Int32[,,][,][,][][][][][][][]");

    // The deepest nesting a name may ask for costs no more per level; one more is not a type name.
    std::string deepest = "System.Object";
    for (int i = 0; i < 16; ++i)
        deepest += "[]";
    VmClassRecord* deep = ClassFromType(Resolve(deepest.c_str()));
    ASSERT_NE(deep, nullptr);
    EnsureClassInitialized(deep);
    EXPECT_LT(deep->method_count, 4096u);
    ParsedTypeName tooDeep;
    EXPECT_FALSE(ParseTypeName(deepest + "[]", true, &tooDeep));
    ParsedTypeName tooWide;
    EXPECT_FALSE(ParseTypeName("System.Int32[" + std::string(32, ',') + "]", true, &tooWide));
    ParsedTypeName widest;
    EXPECT_TRUE(ParseTypeName("System.Int32[" + std::string(31, ',') + "]", true, &widest));
    ParsedTypeName tooManyParameters;
    EXPECT_FALSE(ParseTypeName("System.Collections.Generic.List`1025", true, &tooManyParameters));
}
} // namespace
} // namespace corvan::vm
