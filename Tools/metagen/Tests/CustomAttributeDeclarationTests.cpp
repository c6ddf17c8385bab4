// Applied attributes: which constructor each declaration picks, what the metadata file records for them and what the
// generators pass; declarations that cannot be made into attributes are errors naming their place.
#include "Tools/metagen/MetadataFileWriter.h"
#include "Tools/metagen/RegistrationSourceWriter.h"
#include "Tools/metagen/Tests/TestDeclarations.h"

#include <gtest/gtest.h>

#include <cstring>

namespace metagen
{
namespace
{
// An assembly with its own System.Attribute, an attribute class of three constructors and a type to apply them to.
std::string Assembly(const std::string& applied, const std::string& fieldAttributes = "[]",
                     const std::string& methodAttributes = "[]", const std::string& assemblyAttributes = "[]",
                     const std::string& propertyAttributes = "[]")
{
    // Each parameter is the text of a JSON array, pasted in as the "customAttributes" of one
    // place: the assembly, the type N.Target, its field f, its method M or its property P. The
    // default "[]" leaves a place without attributes. The constructors of N.Tag are all named
    // .ctor, so the tests tell them apart by their "body" symbol; the one taking a bool has a null
    // body and serves the case of a constructor without code.
    return R"({"assembly": "A", "customAttributes": )" + assemblyAttributes + R"(, "types": [
        { "namespace": "System", "name": "Attribute", "attributes": ["abstract"],
          "methods": [ { "name": ".ctor", "attributes": ["family"], "body": "Attribute_ctor" } ] },
        { "namespace": "System", "name": "Type" },
        { "namespace": "N", "name": "Mode", "kind": "enum", "fields": [ { "name": "On", "value": 1 } ] },
        { "namespace": "N", "name": "Tag", "parent": "System.Attribute",
          "methods": [
            { "name": ".ctor", "body": "Tag_Text", "parameters": [ { "name": "t", "type": "string" }, { "name": "n", "type": "int32" } ] },
            { "name": ".ctor", "body": "Tag_Kind", "parameters": [ { "name": "d", "type": "float64" }, { "name": "k", "type": "System.Type" } ] },
            { "name": ".ctor", "body": "Tag_Mode", "parameters": [ { "name": "m", "type": "N.Mode" } ] },
            { "name": ".ctor", "body": null, "parameters": [ { "name": "b", "type": "bool" } ] } ] },
        { "namespace": "N", "name": "Plain" },
        { "namespace": "N", "name": "Target", "customAttributes": )" + applied + R"(,
          "fields": [ { "name": "f", "type": "int32", "customAttributes": )" + fieldAttributes + R"( } ],
          "methods": [ { "name": "M", "body": "M", "customAttributes": )" + methodAttributes + R"( },
                       { "name": "get_P", "return": "int32", "body": "get_P" } ],
          "properties": [ { "name": "P", "get": "get_P", "customAttributes": )" + propertyAttributes + R"( } ] } ]})";
}

TEST(CustomAttributeDeclarations, ConstructorsArePickedByTheirArgumentsAndRecorded)
{
    Diagnostics diagnostics;
    // The type gets two attributes and the field, the method and the assembly one each: five
    // attributes in four sets. The property keeps its empty default.
    const Program program = BuildTestProgram(
        Assembly(R"([ { "type": "N.Tag", "arguments": ["a\"\\\n?é", 3] }, { "type": "N.Tag", "arguments": [2, "N.Plain"] } ])",
                 R"([ { "type": "N.Tag", "arguments": [null, -1] } ])", R"([ { "type": "N.Tag", "arguments": [1] } ])",
                 R"([ { "type": "N.Tag", "arguments": [0.5, null] } ])"),
        &diagnostics);
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    const ResolvedType* target = FindTestType(program, "N.Target");
    ASSERT_NE(target, nullptr);
    // Indexes in declaration order, after 0 ("none"): the type, its field, its method, then the assembly.
    EXPECT_EQ(target->customAttributeIndex, 1);
    EXPECT_EQ(target->fields[0].customAttributeIndex, 2);
    EXPECT_EQ(target->methods[0].customAttributeIndex, 3);
    EXPECT_EQ(program.resolvedAssemblies[0].customAttributeIndex, 4);
    // A type without attributes holds the constant, not the index of an empty set.
    EXPECT_EQ(FindTestType(program, "N.Plain")->customAttributeIndex, kNoCustomAttributes);
    // The property's empty list makes no set. attributeSets counts from 0 while the indexes on the
    // records count from 1, so record index 1 is attributeSets[0].
    ASSERT_EQ(program.attributeSets.size(), 4u);

    using Kind = AttributeArgument::Kind;
    // set is the position in attributeSets, one less than the index on the record; attribute is
    // the position within that set.
    struct Expected
    {
        int set;
        int attribute;
        const char* constructor;
        std::vector<Kind> kinds;
    };
    // The arguments decide by number and by kind. [null, -1] goes to Tag_Text, since null can be a
    // string and -1 an int32, whereas -1 cannot be a System.Type. [2, "N.Plain"] goes to Tag_Kind,
    // where the text is read as a type name because the parameter is a System.Type.
    const Expected expected[] = {
        {0, 0, "Tag_Text", {Kind::kString, Kind::kInteger}},
        {0, 1, "Tag_Kind", {Kind::kFloat, Kind::kType}},  // an integer for a float64 parameter becomes a float
        {1, 0, "Tag_Text", {Kind::kNull, Kind::kInteger}},
        {2, 0, "Tag_Mode", {Kind::kInteger}},             // an enum takes its integer
        {3, 0, "Tag_Kind", {Kind::kFloat, Kind::kNull}},
    };
    for (const Expected& e : expected)
    {
        // Adds the constructor's symbol to the failures of this pass, which would otherwise not
        // say which row they came from.
        SCOPED_TRACE(e.constructor);
        const AttributeUse& use = program.attributeSets[e.set].attributes[e.attribute];
        // symbol is the "body" text of the declaration.
        EXPECT_EQ(program.Method(use.constructor).symbol, e.constructor);
        std::vector<Kind> kinds;
        for (const AttributeArgument& argument : use.arguments)
            kinds.push_back(argument.kind);
        EXPECT_EQ(kinds, e.kinds);
    }
    // The text "N.Plain" was resolved to the type itself, not kept as a string.
    EXPECT_EQ(program.attributeSets[0].attributes[1].arguments[1].typeUse, FindTestType(program, "N.Plain")->byvalUse);

    // The metadata file: one range per set over the attribute types, the indexes on the records.
    const std::vector<uint8_t> image = BuildMetadataImage(program);
    MetadataHeader header{};
    // Records are copied out with memcpy because the image is a plain byte vector: a cast pointer
    // would have neither the alignment nor the object type guaranteed.
    memcpy(&header, image.data(), sizeof(header));
    const MetadataTableLocation ranges = header.tables[kTableAttributeRanges];
    const MetadataTableLocation types = header.tables[kTableAttributeTypes];
    // Five ranges for four sets: entry 0 stands for "none", so that a record's index can be used
    // directly as a position in this table.
    ASSERT_EQ(ranges.size, static_cast<int32_t>(5 * sizeof(IndexRange)));
    // One entry for each applied attribute: 2 on the type and 1 each on the field, the method and
    // the assembly. Table sizes are in bytes.
    ASSERT_EQ(types.size, static_cast<int32_t>(5 * sizeof(int32_t)));
    IndexRange first{};
    // Skips the entry for "none" and reads range 1, the set of N.Target. Its two attributes start
    // at position 0 of the attribute types.
    memcpy(&first, image.data() + ranges.offset + sizeof(IndexRange), sizeof(first));
    EXPECT_EQ(first.start, 0);
    EXPECT_EQ(first.count, 2);
    int32_t typeUse = -1;
    memcpy(&typeUse, image.data() + types.offset, sizeof(typeUse));
    EXPECT_EQ(typeUse, FindTestType(program, "N.Tag")->byvalUse);
    TypeDefinitionRecord definition{};
    // A record's place is the table's offset plus its index times the record size, here with the
    // type's definitionIndex.
    memcpy(&definition,
           image.data() + header.tables[kTableTypeDefinitions].offset + target->definitionIndex * sizeof(TypeDefinitionRecord),
           sizeof(definition));
    EXPECT_EQ(definition.custom_attribute_index, 1);

    // The generators run the chosen constructors; texts keep every byte.
    const std::string source = BuildRegistrationSource(program);
    // The JSON text is a, a quote, a backslash, a line feed, a question mark and é. The first five
    // take one byte each and é two in UTF-8 (\303\251), which gives the length 7 passed beside the
    // text. An octal escape ends after three digits at the latest, so a digit that follows cannot
    // be drawn into it.
    EXPECT_NE(source.find("Tag_Text(reinterpret_cast<N_Tag*>(cache->attributes[0]),\n        "
                          "reinterpret_cast<ManagedStringHeader*>(corvan::vm::AttributeStringArgument("
                          "\"a\\042\\134\\012\\077\\303\\251\", 7)),\n        static_cast<int32_t>(3ll), nullptr);"),
              std::string::npos)
        << source.substr(source.find("CustomAttributeGenerator_1"), 600);
    // The count is again the four sets plus the entry for "none".
    EXPECT_NE(source.find("5, s_AttributeGenerators"), std::string::npos);
}

TEST(CustomAttributeDeclarations, AttributesThatCannotBeMadeAreErrors)
{
    struct Case
    {
        const char* applied;
        const char* expected;
    };
    // Messages about a place give the type, the attribute's position and its class. ["x"] fails
    // because the constructors with one parameter take an N.Mode or a bool. [true] does fit the
    // bool one, and the error comes after the choice, from its null body. [1, "N.Nowhere"] can fit
    // only the constructor with a System.Type, and no such type is declared.
    const Case cases[] = {
        {R"([ { "type": "N.Missing" } ])", "N.Target attribute 0 (N.Missing)"},
        {R"([ { "type": "N.Plain" } ])", "an attribute must be a class deriving from System.Attribute"},
        {R"([ { "type": "System.Attribute" } ])", "an abstract attribute class cannot be applied"},
        {R"([ { "type": "N.Tag", "arguments": ["x"] } ])", "no constructor takes 1 arguments of these kinds"},
        {R"([ { "type": "N.Tag", "arguments": [true] } ])", "the chosen constructor has no code"},
        {R"([ { "type": "N.Tag", "arguments": [1, "N.Nowhere"] } ])", "N.Target attribute 0 (N.Tag)"},
        {R"([ { "type": "N.Tag", "argument": [] } ])", "unknown key 'argument'"},
        {R"([ { "type": "N.Tag", "arguments": [[1]] } ])", "a constant must be a number, a boolean or a string"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.applied);
        Diagnostics diagnostics;
        // Only the type's list is given. The other places stay empty, so the errors can come only
        // from the case.
        BuildTestProgram(Assembly(c.applied), &diagnostics);
        EXPECT_NE(diagnostics.Joined().find(c.expected), std::string::npos) << diagnostics.Joined();
    }
    // Two constructors that both take the arguments.
    Diagnostics diagnostics;
    // Needs an assembly of its own because no two constructors of N.Tag accept the same arguments.
    // Here "x" fits both a string and an object parameter, and the closer match is not preferred:
    // the choice is reported as ambiguous.
    BuildTestProgram(R"({"assembly": "A", "types": [
        { "namespace": "System", "name": "Attribute", "methods": [ { "name": ".ctor", "body": "Attribute_ctor" } ] },
        { "name": "Two", "parent": "System.Attribute", "methods": [
          { "name": ".ctor", "body": "Two_S", "parameters": [ { "name": "s", "type": "string" } ] },
          { "name": ".ctor", "body": "Two_O", "parameters": [ { "name": "o", "type": "object" } ] } ] },
        { "name": "T", "customAttributes": [ { "type": "Two", "arguments": ["x"] } ] } ]})",
                     &diagnostics);
    EXPECT_NE(diagnostics.Joined().find("T attribute 0 (Two): the arguments fit more than one constructor"), std::string::npos)
        << diagnostics.Joined();
}
// Properties carry attribute sets too: numbered after the type's methods, recorded on the property's metadata record,
// and a set that cannot be made names the property.
TEST(CustomAttributeDeclarations, PropertyAttributesAreRecordedAndTheirErrorsNameTheProperty)
{
    Diagnostics diagnostics;
    // The type, the field and the assembly have empty lists and use up no numbers, so the method's
    // set is 1 and the property's is 2.
    const Program program = BuildTestProgram(Assembly("[]", "[]", R"([ { "type": "N.Tag", "arguments": [1] } ])", "[]",
                                                      R"([ { "type": "N.Tag", "arguments": ["name", 2] } ])"),
                                             &diagnostics);
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    const ResolvedType* target = FindTestType(program, "N.Target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->methods[0].customAttributeIndex, 1);
    ASSERT_EQ(target->properties.size(), 1u);
    EXPECT_EQ(target->properties[0].customAttributeIndex, 2);
    ASSERT_EQ(program.attributeSets.size(), 2u);
    // attributeSets[1] is the set with index 2. ["name", 2] matches the string and int32
    // constructor.
    EXPECT_EQ(program.Method(program.attributeSets[1].attributes[0].constructor).symbol, "Tag_Text");

    const std::vector<uint8_t> image = BuildMetadataImage(program);
    MetadataHeader header{};
    memcpy(&header, image.data(), sizeof(header));
    const MetadataTableLocation properties = header.tables[kTableProperties];
    bool found = false;
    // size is in bytes, so the loop steps by whole records and stops before one that would run
    // past the end of the table.
    for (int32_t offset = 0; offset + static_cast<int32_t>(sizeof(PropertyDefinitionRecord)) <= properties.size;
         offset += static_cast<int32_t>(sizeof(PropertyDefinitionRecord)))
    {
        PropertyDefinitionRecord record{};
        memcpy(&record, image.data() + properties.offset + offset, sizeof(record));
        // The record is found by its token, so the test does not depend on the order of the
        // property table.
        if (record.token == target->properties[0].token)
        {
            found = true;
            EXPECT_EQ(record.custom_attribute_index, 2);
        }
    }
    // Without this check a table lacking the property would pass, as the comparison inside the
    // loop would never run.
    EXPECT_TRUE(found);

    struct Case
    {
        const char* applied;
        const char* expected;
    };
    // The same kinds of mistake as on a type, but the place now reads "N.Target property P", which
    // tells the property's list from the type's own.
    const Case cases[] = {
        {R"([ { "type": "N.Missing" } ])", "N.Target property P attribute 0 (N.Missing)"},
        {R"([ { "type": "N.Tag", "arguments": ["x"] } ])",
         "N.Target property P attribute 0 (N.Tag): no constructor takes 1 arguments of these kinds"},
        {R"([ { "type": "N.Tag", "argument": [] } ])", "unknown key 'argument'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.applied);
        Diagnostics errors;
        // The property's list is the last parameter, so the four before it have to be written out
        // as empty.
        BuildTestProgram(Assembly("[]", "[]", "[]", "[]", c.applied), &errors);
        EXPECT_NE(errors.Joined().find(c.expected), std::string::npos) << errors.Joined();
    }
}
} // namespace
} // namespace metagen
