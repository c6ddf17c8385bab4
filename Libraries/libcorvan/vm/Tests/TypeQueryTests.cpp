// Type queries over declared types (reference, struct, enum, generic instance, underlying and element types,
// declaring types, generic arguments, named core types), type-name qualification and constant reading.
#include "Libraries/libcorvan/vm/TypeQueries.h"

#include "Libraries/libcorvan/vm/ConstantValues.h"
#include "Libraries/libcorvan/vm/Tests/ReflectionTestRuntime.h"

#include <gtest/gtest.h>

namespace corvan::vm
{
namespace
{
using testing::Units;
using TypeQueryTest = testing::ReflectionRuntimeTest;

// Each row runs all five predicates and TypeUnderlying on one type. A generic instance can be a
// struct or a reference type: Game.Pair`1<int32> expects isStruct and valueTypeInstance, while
// Game.Box`1<int32> expects reference and leaves both of those false.
TEST_F(TypeQueryTest, ClassifiesTypes)
{
    struct Case
    {
        const char* type;
        bool byRef;
        // By-reference forms are the surprising rows: System.Int32& is neither a reference nor a
        // struct, yet Game.Color& still counts as an enum.
        bool reference, isStruct, isEnum, genericInstance, valueTypeInstance;
        const char* underlying;  // null: the type itself
    };
    const Case cases[] = {
        {"int32", false, false, true, false, false, false, nullptr},
        {"System.Int32", true, false, false, false, false, false, nullptr},
        {"Game.Color", false, false, false, true, false, false, "int16"},
        {"Game.Color", true, false, false, true, false, false, nullptr},
        {"Game.Point", false, false, true, false, false, false, nullptr},
        {"Game.Pair`1<int32>", false, false, true, false, true, true, nullptr},
        {"Game.Box`1<int32>", false, true, false, false, true, false, nullptr},
        {"Game.Holder", false, true, false, false, false, false, nullptr},
        {"string", false, true, false, false, false, false, nullptr},
        {"object", false, true, false, false, false, false, nullptr},
    };
    for (const Case& c : cases)
    {
        const TypeDescriptor* type = c.byRef ? ByRefTypeOf(c.type) : TypeNamed(c.type);
        // Stops at the first name that does not resolve; otherwise the null type would go through
        // the predicates and fail for the wrong reason.
        ASSERT_NE(type, nullptr) << c.type;
        const std::string label = std::string(c.type) + (c.byRef ? "&" : "");
        EXPECT_EQ(TypeIsReference(type), c.reference) << label;
        EXPECT_EQ(TypeIsStruct(type), c.isStruct) << label;
        EXPECT_EQ(TypeIsEnum(type), c.isEnum) << label;
        EXPECT_EQ(TypeIsGenericInstance(type), c.genericInstance) << label;
        EXPECT_EQ(TypeIsValueTypeGenericInstance(type), c.valueTypeInstance) << label;
        const TypeDescriptor* underlying = TypeUnderlying(type);
        // "The type itself" is checked by descriptor address. An enum's underlying type is
        // compared through its class instead, so int16 may be represented by a different
        // descriptor than the one TypeNamed returns. Game.Color& gives itself back and is not
        // reduced to int16.
        if (c.underlying == nullptr)
            EXPECT_EQ(underlying, type) << label;
        else
            EXPECT_EQ(ClassFromType(underlying), ClassFromType(TypeNamed(c.underlying))) << label;
    }
    // Null is valid input for both queries: the predicate answers false and TypeUnderlying hands
    // the null back.
    EXPECT_FALSE(TypeIsStruct(nullptr));
    EXPECT_EQ(TypeUnderlying(nullptr), nullptr);
}

TEST_F(TypeQueryTest, FindsClassesDeclaringTypesAndGenericArguments)
{
    // Arrays of either rank lead to their element's class, while a type that is not an array leads
    // to its own class.
    EXPECT_EQ(TypeClassOrElementClass(TypeNamed("Game.Point[]")), Class("Game", "Point"));
    EXPECT_EQ(TypeClassOrElementClass(TypeNamed("Game.Point[,]")), Class("Game", "Point"));
    EXPECT_EQ(TypeClassOrElementClass(TypeNamed("Game.Holder")), Class("Game", "Holder"));
    EXPECT_EQ(TypeClassFromIndex(TypeNamed("Game.Holder")), Class("Game", "Holder"));
    // A generic instance holds a genericClass pointer in its data, so there is no class to look up
    // by index and the answer is null.
    EXPECT_EQ(TypeClassFromIndex(TypeNamed("Game.Box`1<int32>")), nullptr);

    VmClassRecord* holder = Class("Game", "Holder");
    VmClassRecord* inner = ClassForTypeDefinition(m_Fixture.TypeIndexNamed("Game.Holder/Inner"));
    // Compared by address: both calls have to yield the same reflection object for one type, not
    // two equal ones.
    EXPECT_EQ(TypeDeclaringTypeObject(inner->byval_arg), GetReflectionTypeObject(holder->byval_arg));
    EXPECT_EQ(TypeDeclaringTypeObject(holder->byval_arg), nullptr);
    // Asking through this_arg gives null although Inner is nested; only the byval_arg form reports
    // its declaring type.
    EXPECT_EQ(TypeDeclaringTypeObject(inner->this_arg), nullptr);

    VmClassRecord* box = Class("Game", "Box`1");
    // On the generic definition the arguments are its own type parameters, so Box`1 yields one
    // element of kind kElementVar, whose declaring type is Box`1 again.
    ManagedArrayHeader* parameters = TypeGenericArgumentObjects(box->byval_arg);
    ASSERT_EQ(parameters->max_length, 1u);
    CorvanObject* t = static_cast<CorvanObject**>(ArrayFirstElement(parameters))[0];
    const TypeDescriptor* tType = reinterpret_cast<ReflectionTypeObject*>(t)->type;
    EXPECT_EQ(tType->type, kElementVar);
    EXPECT_NE(TypeGenericParameter(tType), nullptr);
    EXPECT_EQ(TypeDeclaringTypeObject(tType), GetReflectionTypeObject(box->byval_arg));

    // On an instance the same call yields the concrete arguments, here the one reflection object
    // for int32.
    ManagedArrayHeader* arguments = TypeGenericArgumentObjects(TypeNamed("Game.Box`1<int32>"));
    ASSERT_EQ(arguments->max_length, 1u);
    EXPECT_EQ(static_cast<CorvanObject**>(ArrayFirstElement(arguments))[0], GetReflectionTypeObject(TypeNamed("int32")));
    // A type without generic arguments gives an empty array, never null, so callers can read
    // max_length directly.
    EXPECT_EQ(TypeGenericArgumentObjects(TypeNamed("int32"))->max_length, 0u);
    EXPECT_EQ(TypeGenericParameter(TypeNamed("int32")), nullptr);
}

TEST_F(TypeQueryTest, NamesCoreTypesOnlyFromTheCoreLibrary)
{
    EXPECT_TRUE(TypeIsSystemDBNull(TypeNamed("System.DBNull")));
    EXPECT_FALSE(TypeIsSystemDBNull(TypeNamed("object")));
    // Only the core library's DateTime counts, not a game type of that name.
    EXPECT_TRUE(TypeIsSystemDateTime(TypeNamed("System.DateTime")));
    EXPECT_FALSE(TypeIsSystemDateTime(TypeNamed("Game.DateTime")));
    EXPECT_FALSE(TypeIsSystemDecimal(TypeNamed("int32")));
    EXPECT_FALSE(TypeIsSystemDBNull(nullptr));

    // Built by hand to get an instance with no class behind its genericClass record. The
    // descriptor points at this local, so neither may be used after the test ends.
    GenericClassRecord ungenerated{kNoIndex, {nullptr, nullptr}, nullptr};
    TypeDescriptor instance{};
    instance.data.genericClass = &ungenerated;
    instance.type = kElementGenericInst;
    EXPECT_TRUE(TypeIsUngeneratedGenericInstance(&instance));
    EXPECT_FALSE(TypeIsUngeneratedGenericInstance(TypeNamed("Game.Box`1<int32>")));
}

TEST_F(TypeQueryTest, QualifiesTypeNamesWithoutAnAssembly)
{
    struct Case
    {
        const char* text;
        const char16_t* expected;  // null: the same string object back
    };
    // Only a comma outside the square brackets marks an assembly. In the List`1 row the comma
    // before mscorlib sits inside them, so ", Game" is still appended; "System.Foo, Other" already
    // has one, and the unclosed bracket leaves the name as it was.
    const Case cases[] = {
        {"System.Foo", u"System.Foo, Game"},
        {"Ns.List`1[[System.Int32, mscorlib]]", u"Ns.List`1[[System.Int32, mscorlib]], Game"},
        {"System.Foo, Other", nullptr},
        {"System.Foo[", nullptr},
    };
    for (const Case& c : cases)
    {
        ManagedStringHeader* name = NewStringFromUtf8(c.text);
        ManagedStringHeader* qualified = QualifyTypeNameIfNone(name, "Game");
        // Address equality shows that an unchanged name comes back as the same object and not as a
        // copy.
        if (c.expected == nullptr)
            EXPECT_EQ(qualified, name) << c.text;
        else
            EXPECT_EQ(Units(qualified), c.expected) << c.text;
    }
    EXPECT_EQ(QualifyTypeNameIfNone(nullptr, "Game"), nullptr);
}

TEST_F(TypeQueryTest, ReadsEmptyStringAndReferenceConstants)
{
    // These four zero bytes serve two cases: read as a string they give the shared EmptyString()
    // object, and read as a value type they are rejected with kConstantValueUnknownType.
    const uint8_t emptyString[4] = {0, 0, 0, 0};
    ManagedStringHeader* text = nullptr;
    EXPECT_EQ(ReadConstantValue(kElementString, emptyString, &text), 0);
    EXPECT_EQ(text, EmptyString());
    // Starts as a non-null address that is never dereferenced, so the null seen afterwards proves
    // that ReadConstantValue wrote to it.
    CorvanObject* reference = reinterpret_cast<CorvanObject*>(&text);
    EXPECT_EQ(ReadConstantValue(kElementClass, nullptr, &reference), 0);
    EXPECT_EQ(reference, nullptr);
    EXPECT_EQ(ReadConstantValue(kElementValueType, emptyString, &reference), kConstantValueUnknownType);
}
} // namespace
} // namespace corvan::vm
