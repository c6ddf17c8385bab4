// Type names in the four formats: namespaces and nested classes, vectors, general arrays, pointers, by-reference
// types, generic parameters, and the names of methods and generic argument lists.
#include "Libraries/libcorvan/vm/TypeNames.h"

#include "Libraries/libcorvan/vm/AssemblyNames.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Tests/MetadataCacheFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace corvan::vm
{
namespace
{
// Two small assemblies are declared as text, built into metadata and loaded, and types taken from
// them or put together by hand are written out and compared with expected strings. SetUp must
// build and start the fixture before a class can be looked up, and it registers the core library
// that names such as System.IntPtr come from. Most tests pass one type to ExpectNames with a
// string for each format of interest. Descriptors made on the stack borrow their element types
// from the loaded classes, so they are valid only while the fixture runs.
constexpr const char* kCoreDeclaration = R"({
  "assembly": "mscorlib", "version": "4.0.0.0", "publicKeyToken": "b77a5c561934e089",
  "types": [
    { "namespace": "System", "name": "Object" },
    { "namespace": "System", "name": "ValueType", "parent": "System.Object", "attributes": ["abstract"] },
    { "namespace": "System", "name": "Int32", "kind": "struct", "fields": [ { "name": "m_value", "type": "int32" } ] },
    { "namespace": "System", "name": "IntPtr", "kind": "struct", "fields": [ { "name": "m_value", "type": "intptr" } ] },
    { "namespace": "System", "name": "String", "fields": [ { "name": "m_stringLength", "type": "int32" } ] },
    { "namespace": "System.Collections.Generic", "name": "List`1", "genericParameters": ["T"] },
    { "namespace": "System.Collections.Generic", "name": "Dictionary`2", "genericParameters": ["TKey", "TValue"] }
  ] })";

// The field m_Map supplies a closed generic instance for the tests. Make and Run are the only
// methods of their classes, so method_start leads straight to them.
constexpr const char* kGameDeclaration = R"({
  "assembly": "Game", "version": "1.0.0.0",
  "types": [
    { "namespace": "Game", "name": "Outer",
      "fields": [ { "name": "m_Map", "type": "System.Collections.Generic.Dictionary`2<string,int32>" } ],
      "methods": [ { "name": "Make", "attributes": ["static"] } ],
      "nested": [ { "name": "Inner", "methods": [ { "name": "Run" } ] } ] },
  ] })";

// These names repeat the version and key token of the declarations above and have to change with
// them. Game declares no token, which is written as null.
constexpr const char* kCoreDisplayName = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
constexpr const char* kGameDisplayName = "Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

class TypeNameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Fixture.Build({kCoreDeclaration, kGameDeclaration}, &error)) << error;
        ASSERT_TRUE(m_Fixture.Start(&error)) << error;
        // The index 0 depends on the core declaration coming first in the list given to Build.
        SetCoreLibraryImage(ImageByIndex(0));
    }

    void TearDown() override { fixtures::MetadataCacheFixture::Stop(); }

    // The fixture's look-up writes nested classes with a slash, as in "Game.Outer/Inner", unlike
    // any of the formats under test.
    VmClassRecord* Class(const char* fullName) { return ClassForTypeDefinition(m_Fixture.TypeIndexNamed(fullName)); }
    const TypeDescriptor* Int32() { return Class("System.Int32")->byval_arg; }
    // The list definition's only parameter, "T".
    int32_t ListParameterIndex()
    {
        const GenericContainerRecord* container =
            GenericContainerByIndex(Class("System.Collections.Generic.List`1")->generic_container_index);
        // This check does not leave the function, and the fatal form cannot be used where a value
        // is returned, so a missing container yields -1 instead of a null dereference.
        EXPECT_NE(container, nullptr);
        return container != nullptr ? container->generic_parameter_start : -1;
    }

    fixtures::MetadataCacheFixture m_Fixture;
};

struct FormatCase
{
    TypeNameFormat format;
    std::string expected;
};

void ExpectNames(const TypeDescriptor* type, const std::vector<FormatCase>& cases)
{
    for (const FormatCase& c : cases)
        EXPECT_EQ(GetTypeName(type, c.format), c.expected) << "format " << c.format;
}

TEST_F(TypeNameTest, WritesNamespaceAndNameAndQualifiesWithTheAssembly)
{
    ExpectNames(Int32(), {{kTypeNameFormatIL, "System.Int32"},
                          {kTypeNameFormatReflection, "System.Int32"},
                          {kTypeNameFormatFullName, "System.Int32"},
                          {kTypeNameFormatAssemblyQualified, std::string("System.Int32, ") + kCoreDisplayName}});
    // The by-reference mark belongs to the type and comes before the comma, not after the assembly
    // name.
    ExpectNames(Class("System.Int32")->this_arg,
                {{kTypeNameFormatFullName, "System.Int32&"},
                 {kTypeNameFormatAssemblyQualified, std::string("System.Int32&, ") + kCoreDisplayName}});
}

TEST_F(TypeNameTest, JoinsNestedClassesByFormat)
{
    const TypeDescriptor* inner = Class("Game.Outer/Inner")->byval_arg;
    // Only the IL format joins nested names with a full stop; the other three use a plus.
    ExpectNames(inner, {{kTypeNameFormatIL, "Game.Outer.Inner"},
                        {kTypeNameFormatReflection, "Game.Outer+Inner"},
                        {kTypeNameFormatFullName, "Game.Outer+Inner"},
                        {kTypeNameFormatAssemblyQualified, std::string("Game.Outer+Inner, ") + kGameDisplayName}});
}

TEST_F(TypeNameTest, WritesGenericInstancesAndDefinitionsByFormat)
{
    const VmFieldRecord* map = ClassFieldByName(Class("Game.Outer"), "m_Map");
    ASSERT_NE(map, nullptr);
    const std::string a = kCoreDisplayName;
    // The full name qualifies each argument, in brackets of its own, but not the generic type
    // itself. The assembly-qualified format adds that last part, so it is this string followed by
    // the assembly of Dictionary`2.
    const std::string fullName =
        "System.Collections.Generic.Dictionary`2[[System.String, " + a + "],[System.Int32, " + a + "]]";
    // The IL format drops the arity suffix and uses angle brackets, while the reflection format
    // keeps the suffix and leaves the arguments unqualified.
    ExpectNames(map->type,
                {{kTypeNameFormatIL, "System.Collections.Generic.Dictionary<System.String,System.Int32>"},
                 {kTypeNameFormatReflection, "System.Collections.Generic.Dictionary`2[System.String,System.Int32]"},
                 {kTypeNameFormatFullName, fullName},
                 {kTypeNameFormatAssemblyQualified, fullName + ", " + a}});

    // For the definition itself, the IL and reflection formats list the parameter T, while the two
    // longer ones stop after the arity.
    ExpectNames(Class("System.Collections.Generic.List`1")->byval_arg,
                {{kTypeNameFormatIL, "System.Collections.Generic.List<T>"},
                 {kTypeNameFormatReflection, "System.Collections.Generic.List`1[T]"},
                 {kTypeNameFormatFullName, "System.Collections.Generic.List`1"},
                 {kTypeNameFormatAssemblyQualified, "System.Collections.Generic.List`1, " + a}});
}

TEST_F(TypeNameTest, WritesElementTypesWithTheirSuffixes)
{
    // The empty braces zero the descriptor, so byref stays off unless a test sets it.
    TypeDescriptor vector{};
    vector.type = kElementSzArray;
    vector.data.elementType = Int32();
    ExpectNames(&vector, {{kTypeNameFormatFullName, "System.Int32[]"},
                          {kTypeNameFormatAssemblyQualified, std::string("System.Int32[], ") + kCoreDisplayName}});

    TypeDescriptor pointerByRef{};
    pointerByRef.type = kElementPtr;
    pointerByRef.data.elementType = Int32();
    // The flag sits on the pointer's own descriptor, so the mark follows the star: a reference to
    // a pointer.
    pointerByRef.byref = 1;
    ExpectNames(&pointerByRef, {{kTypeNameFormatIL, "System.Int32*&"}, {kTypeNameFormatFullName, "System.Int32*&"}});

    // One dimension in a general array is written "[*]", which tells it from the vector's "[]".
    // Higher ranks are written with one comma fewer than their dimensions, so rank 3 gives "[,,]".
    ArrayTypeRecord bounded{Int32(), 1, 0, 0, nullptr, nullptr};
    ArrayTypeRecord matrix{Class("Game.Outer/Inner")->byval_arg, 3, 0, 0, nullptr, nullptr};
    TypeDescriptor boundedType{};
    boundedType.type = kElementArray;
    boundedType.data.arrayType = &bounded;
    // The copy keeps the element kind, and only its pointer to the array record is replaced below,
    // so boundedType still describes the one-dimensional array.
    TypeDescriptor matrixType = boundedType;
    matrixType.data.arrayType = &matrix;
    ExpectNames(&boundedType, {{kTypeNameFormatFullName, "System.Int32[*]"}});
    ExpectNames(&matrixType, {{kTypeNameFormatIL, "Game.Outer.Inner[,,]"},
                              {kTypeNameFormatAssemblyQualified, std::string("Game.Outer+Inner[,,], ") + kGameDisplayName}});

    // A vector of vectors is qualified once, by the innermost element's assembly.
    TypeDescriptor jagged{};
    jagged.type = kElementSzArray;
    jagged.data.elementType = &vector;
    ExpectNames(&jagged, {{kTypeNameFormatAssemblyQualified, std::string("System.Int32[][], ") + kCoreDisplayName}});
}

TEST_F(TypeNameTest, WritesGenericParametersAsTheirBareName)
{
    TypeDescriptor methodParameter{};
    methodParameter.type = kElementMVar;
    // The name is found through the parameter's index, so the list's type parameter serves for the
    // method kind here and for the type kind below. Neither gets an assembly name, even in the
    // qualified format.
    methodParameter.data.genericParameterIndex = ListParameterIndex();
    ExpectNames(&methodParameter, {{kTypeNameFormatIL, "T"}, {kTypeNameFormatAssemblyQualified, "T"}});
    TypeDescriptor typeParameter = methodParameter;
    typeParameter.type = kElementVar;
    typeParameter.byref = 1;
    ExpectNames(&typeParameter, {{kTypeNameFormatReflection, "T&"}, {kTypeNameFormatAssemblyQualified, "T&"}});
}

TEST_F(TypeNameTest, NamesFunctionPointersAsPointerSizedIntegers)
{
    // No signature is attached, because the name does not depend on one. IntPtr has to be declared
    // in the core assembly for this to resolve.
    TypeDescriptor function{};
    function.type = kElementFnPtr;
    ExpectNames(&function, {{kTypeNameFormatIL, "System.IntPtr"},
                            {kTypeNameFormatAssemblyQualified, std::string("System.IntPtr, ") + kCoreDisplayName}});
}

TEST_F(TypeNameTest, FormatsArgumentListsAndMethodNames)
{
    // A missing list gives empty text, so a method name without class or method arguments can be
    // built with the same call.
    EXPECT_EQ(FormatGenericArguments(nullptr), "");
    const TypeDescriptor* arguments[] = {Int32(), Class("Game.Outer/Inner")->byval_arg};
    const GenericInstRecord list{2, arguments};
    // Arguments are separated by a comma and a blank here, unlike in type names, and nested
    // classes are joined with a plus.
    EXPECT_EQ(FormatGenericArguments(&list), "<System.Int32, Game.Outer+Inner>");

    const VmMethodRecord* make = MethodForDefinition(Class("Game.Outer")->type_definition->method_start);
    ASSERT_NE(make, nullptr);
    // Shares the array above but counts only its first entry, so Int32 is the sole method
    // argument.
    const GenericInstRecord methodArguments{1, arguments};
    const GenericMethodRecord generic{make, {nullptr, &methodArguments}};
    EXPECT_EQ(FormatGenericMethodName(&generic), "Game.Outer::Make<System.Int32>");
    // Class arguments follow the class name and method arguments the method name. Outer and Make
    // declare no generic parameters, which shows that the lists are written as given and not
    // checked against the definitions.
    const GenericMethodRecord overClass{make, {&list, &methodArguments}};
    EXPECT_EQ(FormatGenericMethodName(&overClass), "Game.Outer<System.Int32, Game.Outer+Inner>::Make<System.Int32>");

    const VmMethodRecord* run = MethodForDefinition(Class("Game.Outer/Inner")->type_definition->method_start);
    ASSERT_NE(run, nullptr);
    // The full name of a method holds the class and method names but no return type or parameter
    // list.
    EXPECT_EQ(MethodFullName(run), "Game.Outer+Inner::Run");
}
} // namespace
} // namespace corvan::vm
