// A started runtime over the core library's declaration and a small game assembly whose classes exercise fields of
// every storage kind, literals, an enum, overloads across a parent and a generic definition.
#pragma once

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Tests/RuntimeFixtureTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace corvan::vm::fixtures
{
// Supplies the declaration text and lookup helpers on which member record tests are built.
// RuntimeFixtureTest receives the text through TestAssembly, and the helpers then find classes and
// fields by name in the started runtime. Tests depend on details of the text: Special adds a Run
// overload with as many parameters as one of Holder's, so a lookup has to choose between child and
// parent.
inline constexpr const char* kMemberRecordGameDeclaration = R"({
  "assembly": "Game", "version": "1.0.0.0",
  "types": [
    { "namespace": "Game", "name": "Colour", "kind": "enum",
      "fields": [ { "name": "A", "value": 1 }, { "name": "B", "value": 2 } ] },
    { "namespace": "Game", "name": "Point", "kind": "struct",
      "fields": [ { "name": "x", "type": "int32" }, { "name": "y", "type": "int32" } ] },
    { "namespace": "Game", "name": "Holder",
      "fields": [
        { "name": "m_Count", "type": "int32" },
        { "name": "m_Name", "type": "string" },
        { "name": "m_Ratio", "type": "float64" },
        { "name": "m_Flag", "type": "bool" },
        { "name": "m_Where", "type": "Game.Point" },
        { "name": "s_Total", "type": "int64", "attributes": ["static"] },
        { "name": "t_PerThread", "type": "int32", "attributes": ["static", "threadStatic"] },
        { "name": "Limit", "type": "int32", "value": 42 },
        { "name": "Greeting", "type": "string", "value": "hi" },
        { "name": "Shade", "type": "Game.Colour", "value": 2 }
      ],
      "methods": [
        { "name": "Run" },
        { "name": "Run", "parameters": [ { "name": "times", "type": "int32" } ] },
        { "name": "Make", "attributes": ["static"] }
      ] },
    { "namespace": "Game", "name": "Special", "parent": "Game.Holder",
      "fields": [ { "name": "m_Extra", "type": "int32" } ],
      "methods": [ { "name": "Run", "parameters": [ { "name": "label", "type": "string" } ] } ] },
    { "namespace": "Game", "name": "Pair`2", "genericParameters": ["A", "B"] }
  ] })";

class MemberRecordTest : public testing::RuntimeFixtureTest
{
protected:
    std::string TestAssembly() const override { return kMemberRecordGameDeclaration; }

    // Uses EXPECT because ASSERT macros work only in functions that return void. After the
    // recorded failure the caller still receives null.
    VmClassRecord* Class(const char* fullName)
    {
        VmClassRecord* klass = ClassNamed(fullName);
        EXPECT_NE(klass, nullptr) << fullName;
        return klass;
    }

    // The lookup goes on through the parents, so Field("Game.Special", "m_Count") gives the record
    // declared by Game.Holder.
    VmFieldRecord* Field(const char* className, const char* name)
    {
        VmFieldRecord* field = ClassFieldByName(Class(className), name);
        EXPECT_NE(field, nullptr) << className << "::" << name;
        return field;
    }

    // Turns a managed string into text for comparison, with one char for each UTF-16 unit. That
    // fits ASCII texts such as the literal "hi".
    static std::string Utf8(const ManagedStringHeader* string)
    {
        std::string text;
        // The null test is part of the loop condition, so a null string gives an empty text, just
        // as an empty string does.
        for (int32_t i = 0; string != nullptr && i < string->length; ++i)
            text.push_back(static_cast<char>(string->chars[i]));
        return text;
    }

};
} // namespace corvan::vm::fixtures
