// The runtime the class set-up and type-test tests run over: the collector, the metadata cache over the core
// library declaration and a small assembly of their own, and the core library class table.
#pragma once

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Tests/RuntimeFixtureTest.h"

#include <gtest/gtest.h>

#include <string>

namespace corvan::vm::testing
{
// Word 30 onwards of Fx.Wide holds a reference: past what a collector descriptor can describe.
inline std::string WideFields()
{
    std::string fields;
    // Thirty 8-byte fields fill words 2 to 31 of the object, after the two header words, so the
    // string that follows lands on word 32. Each entry ends in a comma because m_Last comes after
    // it and closes the list without one.
    for (int i = 0; i < 30; ++i)
        fields += "{ \"name\": \"m_W" + std::to_string(i) + "\", \"type\": \"int64\" }, ";
    return fields + "{ \"name\": \"m_Last\", \"type\": \"string\" }";
}

// The declaration is the source of many numbers the tests expect, so adding, retyping or
// reordering a member can shift sizes, offsets and counts there. Animal carries the statics, the
// thread static and the finalizer; Dog adds a type initializer but no constructor of its own;
// Puppy declares nothing and so shows what is inherited; Plain and Empty are the cases without
// members.
inline std::string ClassFixtureAssembly()
{
    // The raw string is broken once, inside Fx.Wide's field list, to splice in the generated
    // fields; the second half closes that list and the document.
    return R"({
  "assembly": "ClassFixture",
  "types": [
    { "namespace": "Fx", "name": "IGreeter", "kind": "interface", "methods": [ { "name": "Greet", "return": "string" } ] },
    { "namespace": "Fx", "name": "IQuiet", "kind": "interface", "methods": [ { "name": "Hush" } ] },
    { "namespace": "Fx", "name": "Animal", "interfaces": ["Fx.IGreeter"],
      "fields": [
        { "name": "m_Name", "type": "string" },
        { "name": "m_Legs", "type": "int32" },
        { "name": "s_Count", "type": "int32", "attributes": ["static"] },
        { "name": "s_Last", "type": "Fx.Animal", "attributes": ["static"] },
        { "name": "t_Calls", "type": "int64", "attributes": ["threadStatic"] }
      ],
      "methods": [
        { "name": ".ctor" },
        { "name": "Greet", "return": "string", "attributes": ["virtual"] },
        { "name": "Speak", "parameters": [ { "name": "times", "type": "int32" }, { "name": "loud", "type": "bool" } ],
          "attributes": ["virtual"] },
        { "name": "Finalize", "attributes": ["override", "family"] },
        { "name": "GetLegs", "return": "int32" }
      ],
      "properties": [ { "name": "Legs", "get": "GetLegs" } ],
      "nested": [ { "name": "Tag", "kind": "struct", "fields": [ { "name": "Id", "type": "int32" } ] } ] },
    { "namespace": "Fx", "name": "Dog", "parent": "Fx.Animal", "interfaces": ["Fx.IQuiet"],
      "fields": [ { "name": "m_Age", "type": "int32" } ],
      "methods": [
        { "name": "Speak", "parameters": [ { "name": "times", "type": "int32" }, { "name": "loud", "type": "bool" } ],
          "attributes": ["override", "sealed"] },
        { "name": "Hush", "attributes": ["virtual"] },
        { "name": ".cctor", "attributes": ["static"] }
      ] },
    { "namespace": "Fx", "name": "Puppy", "parent": "Fx.Dog" },
    { "namespace": "Fx", "name": "Plain" },
    { "namespace": "Fx", "name": "Empty", "kind": "struct" },
    { "namespace": "Fx", "name": "Pair", "kind": "struct",
      "fields": [ { "name": "Key", "type": "int32" }, { "name": "Value", "type": "string" } ] },
    { "namespace": "Fx", "name": "HoldsPair",
      "fields": [ { "name": "m_Flag", "type": "bool" }, { "name": "m_Pair", "type": "Fx.Pair" },
                  { "name": "m_Mood", "type": "Fx.Mood" } ] },
    { "namespace": "Fx", "name": "Mood", "kind": "enum", "fields": [ { "name": "Calm", "value": 0 } ] },
    { "namespace": "Fx", "name": "Wide", "fields": [ )" +
           WideFields() + R"( ] }
  ]
})";
}

// Pairs two views of the same types: Declared gives what the metadata generator resolved, while
// Class and Method give the runtime's records. Tests compare one against the other, so most
// expected values follow the declaration instead of being written out twice.
class ClassSetupTest : public RuntimeFixtureTest
{
protected:
    std::string TestAssembly() const override { return ClassFixtureAssembly(); }

    // Not set up: tests decide when.
    VmClassRecord* Class(const std::string& fullName) const { return ClassNamed(fullName); }

    // The returned reference points into the fixture's program, so it must not outlive the
    // fixture. The index is used without a check here, so pass only full names that the program
    // declares, with nested types written as in "Fx.Animal/Tag".
    const metagen::ResolvedType& Declared(const std::string& fullName) const
    {
        return m_Fixture.program.types[m_Fixture.TypeIndexNamed(fullName)];
    }

    // Searches only the methods the type itself declares and takes the first with that name, so
    // overloads are not told apart. Method("Fx.Dog", "Speak") finds Dog's override, but asking Dog
    // for "Greet" fails, since Animal declares it. The definition index links the declared method
    // to the runtime's record.
    const VmMethodRecord* Method(const std::string& typeName, const std::string& methodName) const
    {
        const metagen::ResolvedType& type = Declared(typeName);
        for (const metagen::ResolvedMethod& method : type.methods)
            if (method.name == methodName)
                return MethodForDefinition(method.definitionIndex);
        // Google Test's fatal assertions work only in functions returning void, so this records a
        // failure and returns null; the calling test goes on and must cope with that.
        ADD_FAILURE() << "no method " << typeName << "::" << methodName;
        return nullptr;
    }

};
} // namespace corvan::vm::testing
