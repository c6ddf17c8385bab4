// A running runtime for the reflection tests: the object runtime over a small game assembly with members of every
// kind, generic types and methods, with the reflection caches brought down after each test.
#pragma once

#include "Libraries/libcorvan/vm/FieldValues.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <string>

namespace corvan::vm::testing
{
// The fixture below starts reflection on top of the object runtime, over the assembly this JSON
// describes. Its helpers reach that assembly in two ways: descriptors come straight from the
// fixture's type table, while methods and static fields are looked up through runtime classes.
// Holder carries most of the member cases, and Derived declares nothing of its own, so a member
// seen through it is an inherited one.
inline const char* const kReflectionGameAssembly = R"({
  "assembly": "Game",
  "types": [
    { "namespace": "Game", "name": "Box`1", "genericParameters": ["T"],
      "fields": [ { "name": "m_Value", "type": "T" } ],
      "methods": [ { "name": "Get", "return": "T" } ] },
    { "namespace": "Game", "name": "Color", "kind": "enum", "underlying": "int16",
      "fields": [ { "name": "Red", "value": 1 } ] },
    { "namespace": "Game", "name": "Point", "kind": "struct", "fields": [ { "name": "x", "type": "int32" } ] },
    { "namespace": "Game", "name": "Pair`1", "kind": "struct", "genericParameters": ["T"],
      "fields": [ { "name": "first", "type": "T" } ] },
    { "namespace": "Game", "name": "Holder",
      "fields": [ { "name": "m_Ints", "type": "Game.Box`1<int32>" }, { "name": "m_Count", "type": "int32", "attributes": ["public"] },
                  { "name": "m_Pair", "type": "Game.Pair`1<int32>" } ],
      "methods": [
        { "name": ".ctor" },
        { "name": "Run", "attributes": ["virtual"], "parameters": [
            { "name": "count", "type": "int32" }, { "name": "label", "type": "string", "attributes": ["optional"] },
            { "name": "", "type": "float64" } ] },
        { "name": "Nothing" },
        { "name": "Defaults", "parameters": [ { "name": "none", "type": "int64", "attributes": ["optional"] },
                                               { "name": "seven", "type": "uint64", "attributes": ["optional"] } ] },
        { "name": "Refs", "parameters": [ { "name": "i", "type": "int32&" }, { "name": "c", "type": "Game.Color&" } ] },
        { "name": "Grids", "parameters": [ { "name": "row", "type": "Game.Point[]" }, { "name": "grid", "type": "Game.Point[,]" } ] },
        { "name": "add_Changed", "parameters": [ { "name": "value", "type": "object" } ] },
        { "name": "get_Count", "return": "int32" }
      ],
      "properties": [ { "name": "Count", "get": "get_Count" } ],
      "events": [ { "name": "Changed", "type": "object", "add": "add_Changed" } ],
      "nested": [ { "name": "Inner" } ] },
    { "namespace": "Game", "name": "Derived", "parent": "Game.Holder" },
    { "namespace": "Game", "name": "DateTime", "kind": "struct" }
  ],
  "genericMethodInstances": [ { "method": "Game.Box`1<int32>::Get", "body": "Game_Box_1_Int32_Get" } ]
})";

class ReflectionRuntimeTest : public ObjectRuntimeTest
{
protected:
    std::string TestAssembly() const override { return kReflectionGameAssembly; }

    void SetUp() override
    {
        ObjectRuntimeTest::SetUp();
        // A fatal assertion in the base SetUp only returns from there, so this check keeps
        // reflection from starting over an object runtime that is not up.
        if (HasFatalFailure())
            return;
        InitializeReflection();
    }

    void TearDown() override
    {
        // Reflection goes down first, while the object runtime that its cached objects belong to
        // is still running.
        ShutdownReflection();
        ObjectRuntimeTest::TearDown();
    }

    // The text is a type use as the JSON spells it, such as "int32" or "Game.Box`1<int32>". A name
    // that is not found marks the test as failed and returns null; the test itself carries on, so
    // callers must not count on a descriptor.
    const TypeDescriptor* TypeNamed(const std::string& text) const
    {
        const int32_t use = m_Fixture.TypeUseNamed(text);
        EXPECT_GE(use, 0) << text;
        return use >= 0 ? m_Fixture.types[use] : nullptr;
    }

    // The by-reference use of a declared type.
    const TypeDescriptor* ByRefTypeOf(const std::string& fullName) const
    {
        // Takes the full name of a declared type, "System.Int32" and not "int32". The index found
        // for it is used unchecked; only a missing by-reference use is reported, and then null is
        // returned.
        const int32_t use = m_Fixture.program.types[m_Fixture.TypeIndexNamed(fullName)].byrefUse;
        EXPECT_GE(use, 0) << fullName;
        return use >= 0 ? m_Fixture.types[use] : nullptr;
    }

    const VmMethodRecord* Method(const char* namespaze, const char* name, const char* methodName)
    {
        VmClassRecord* klass = Class(namespaze, name);
        // The -1 does not narrow the search by parameter count: Run with its three parameters and
        // .ctor with none are both found this way. An unknown class gives null.
        return klass != nullptr ? ClassMethodByName(klass, methodName, -1, 0) : nullptr;
    }

    // Box`1<int32>::Get, a method of a generic instance.
    const VmMethodRecord* InflatedGet()
    {
        VmClassRecord* instance = ClassFromType(TypeNamed("Game.Box`1<int32>"));
        // The class of the instance is initialized before its methods are searched, so Get is
        // looked up on a class that is ready.
        EnsureClassInitialized(instance);
        return ClassMethodByName(instance, "Get", -1, 0);
    }

    // Stores a fresh object of the class in its static field "Value", as the class library's static constructor does.
    CorvanObject* FillValueField(const char* namespaze, const char* name)
    {
        VmClassRecord* klass = Class(namespaze, name);
        // The object is allocated but no constructor runs, which is enough because the tests
        // compare only its identity. Each call stores a new object over the previous one, so a
        // test has to keep the pointer returned last.
        CorvanObject* value = AllocateManagedObject(klass);
        FieldStaticSetValue(ClassFieldByName(klass, "Value"), value);
        return value;
    }
};
} // namespace corvan::vm::testing
