// Parsing type names and assembly names given as text: namespaces, nested names, generic arguments with and without
// assembly names, modifiers in text order, escapes, and the texts that must not parse.
#include "Libraries/libcorvan/vm/TypeNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvan::vm
{
namespace
{
// Texts go to ParseTypeName or ParseAssemblyName, and the parsed fields are compared with literal
// values, mostly from tables whose failures print the text at fault. Parse serves the texts that
// must succeed; those that must fail call ParseTypeName directly, because Parse would report the
// refusal itself. Parsing needs no runtime or metadata, so invented names work as well as real
// ones. The two parsers differ in strictness: a type name with unread text fails as a whole, while
// an assembly name keeps what was read and still succeeds.
ParsedTypeName Parse(const std::string& text, bool acceptAssemblyName = true)
{
    ParsedTypeName result;
    EXPECT_TRUE(ParseTypeName(text, acceptAssemblyName, &result)) << text;
    return result;
}

TEST(TypeNameParser, SplitsNamespaceNameAndNestedNames)
{
    struct Case
    {
        const char* text;
        const char* name_space;
        const char* name;
        // Nested names run from the outside in and leave out the outermost one, which is held in
        // name.
        std::vector<std::string> nested;
    };
    // The expected names keep their arity suffixes and backslashes. An escaped full stop does not
    // split the name, so "Ns.Escaped\.Stop" has the namespace "Ns" and not "Ns.Escaped". Leading
    // blanks are dropped.
    const Case cases[] = {
        {"System.Int32", "System", "Int32", {}},
        {"N1.N2.Leaf", "N1.N2", "Leaf", {}},
        {"Leaf", "", "Leaf", {}},
        {"  \tSystem.Int32", "System", "Int32", {}},
        {"Outer+Inner", "", "Outer", {"Inner"}},
        {"Ns.Outer`1+Inner`2+Deepest", "Ns", "Outer`1", {"Inner`2", "Deepest"}},
        {"Ns.Escaped\\,Comma", "Ns", "Escaped\\,Comma", {}},
        {"Ns.Escaped\\.Stop", "Ns", "Escaped\\.Stop", {}},
        {"Ns.With Blank", "Ns", "With Blank", {}},  // blanks do not end an identifier
    };
    for (const Case& c : cases)
    {
        const ParsedTypeName parsed = Parse(c.text);
        // An arity without an argument list is accepted: "Ns.Outer`1+Inner`2+Deepest" parses with
        // no arguments.
        EXPECT_TRUE(parsed.type_arguments.empty()) << c.text;
        EXPECT_EQ(parsed.name_space, c.name_space) << c.text;
        EXPECT_EQ(parsed.name, c.name) << c.text;
        EXPECT_EQ(parsed.nested, c.nested) << c.text;
        EXPECT_TRUE(parsed.modifiers.empty()) << c.text;
        EXPECT_TRUE(parsed.assembly_name.name.empty()) << c.text;
    }
}

TEST(TypeNameParser, ReadsGenericArgumentsPlainAndBracketedWithAssemblyNames)
{
    const ParsedTypeName plain = Parse("System.Collections.Generic.Dictionary`2[System.String,System.Int32]");
    EXPECT_EQ(plain.name, "Dictionary`2");
    ASSERT_EQ(plain.type_arguments.size(), 2u);
    EXPECT_EQ(plain.type_arguments[0].name, "String");
    EXPECT_EQ(plain.type_arguments[1].name_space, "System");
    EXPECT_EQ(plain.type_arguments[1].name, "Int32");

    // The outer brackets hold the list and the inner ones wrap a single argument, so the commas
    // inside them belong to that argument's assembly name. The text after the last bracket names
    // the assembly of the whole type.
    const ParsedTypeName qualified = Parse(
        "Ns.Pair`2[[System.String, mscorlib, Version=4.0.0.0], [Ns.Thing[], Game]], Game, Culture=neutral");
    ASSERT_EQ(qualified.type_arguments.size(), 2u);
    EXPECT_EQ(qualified.type_arguments[0].assembly_name.name, "mscorlib");
    EXPECT_EQ(qualified.type_arguments[0].assembly_name.major, 4);
    EXPECT_EQ(qualified.type_arguments[1].name, "Thing");
    // The array suffix stays with the argument it was written on; 1 is the rank of the array.
    EXPECT_EQ(qualified.type_arguments[1].modifiers, std::vector<int32_t>{1});
    EXPECT_EQ(qualified.type_arguments[1].assembly_name.name, "Game");
    EXPECT_EQ(qualified.assembly_name.name, "Game");
    EXPECT_EQ(qualified.assembly_name.culture, "neutral");

    // Arguments of nested generic types count toward the whole name's arity.
    const ParsedTypeName nested = Parse("Outer`1+Inner`1[A,B]");
    // The arities of Outer and Inner add up to 1 + 1 = 2, and both arguments are held in one flat
    // list on the whole name.
    EXPECT_EQ(nested.type_arguments.size(), 2u);
    const ParsedTypeName deep = Parse("List`1[List`1[System.Int32]]");
    ASSERT_EQ(deep.type_arguments.size(), 1u);
    // An argument with its own list keeps it to itself, so the outer name still has one argument.
    EXPECT_EQ(deep.type_arguments[0].type_arguments.size(), 1u);
}

TEST(TypeNameParser, RecordsModifiersInTextOrder)
{
    struct Case
    {
        const char* text;
        // A positive number is an array of that rank, -1 a pointer and 0 a by-reference mark. The
        // pair -2, 1 stands for "[*]", which keeps it apart from "[]", written as 1 alone. So
        // "*[,]&" gives -1, 2, 0.
        std::vector<int32_t> modifiers;
    };
    // In the last case the first brackets are read as arguments because of the arity, and only the
    // second pair is an array. Blanks are allowed before and inside a suffix.
    const Case cases[] = {
        {"System.Int32[*]", {-2, 1}},
        {"System.Int32*[,]&", {-1, 2, 0}},
        {"System.Int32[]", {1}},
        {"System.Int32[][,,]", {1, 3}},
        {"System.Int32**", {-1, -1}},
        {"System.Int32 [ ] &", {1, 0}},
        {"List`1[System.Int32][]", {1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.text).modifiers, c.modifiers) << c.text;
}

TEST(TypeNameParser, RejectsMalformedNames)
{
    const char* const texts[] = {
        "",
        "   ",
        "Dictionary`2[System.String]",             // fewer arguments than the arity
        "List`1[System.String,System.Int32]",      // more
        "Plain[System.String]",                    // arguments without arity
        "List`x",                                  // backtick without a digit
        "Outer+Inner`",                            // the same in a nested name
        "System.",                                 // trailing full stop
        "System.Int32&&",                          // two by-reference marks
        "System.Int32&[]&",
        "Outer+",                                  // nothing after the plus
        "System.Int32[",                           // unclosed array
        "System.Int32[,x]",
        "List`1[System.Int32",                     // unclosed argument list
        "List`1[[System.Int32, A]",
        "System.Int32]",                           // text left over
    };
    for (const char* text : texts)
    {
        // Only the return value is checked; nothing is assumed about what a refused text leaves in
        // the result.
        ParsedTypeName result;
        EXPECT_FALSE(ParseTypeName(text, true, &result)) << text;
    }
}

TEST(TypeNameParser, AssemblyNamesOnlyWhereAccepted)
{
    ParsedTypeName result;
    // The text is the same as in the next call, so the flag alone decides the outcome.
    EXPECT_FALSE(ParseTypeName("System.Int32, mscorlib", false, &result));
    ASSERT_TRUE(ParseTypeName("System.Int32, mscorlib", true, &result));
    EXPECT_EQ(result.assembly_name.name, "mscorlib");
    // A property the reader does not know leaves text unread, so the whole name fails.
    EXPECT_FALSE(ParseTypeName("System.Int32, mscorlib, Colour=blue", true, &result));
    // A token of the wrong length ends the reading of the assembly name early. Alone that would
    // still succeed, but here the unread text makes the type name fail.
    EXPECT_FALSE(ParseTypeName("System.Int32, mscorlib, PublicKeyToken=123", true, &result));
    // An unbracketed argument cannot carry an assembly name.
    EXPECT_FALSE(ParseTypeName("List`1[System.Int32, mscorlib]", true, &result));
}

TEST(TypeNameParser, RefusesArgumentsNestedBeyondAnyRealType)
{
    std::string text;
    // The brackets balance and each arity matches its one argument, so the text can be refused
    // only for its depth. A parser that recursed without a limit could run out of stack here.
    for (int i = 0; i < 10000; ++i)
        text += "L`1[";
    text += "X";
    text.append(10000, ']');
    ParsedTypeName result;
    EXPECT_FALSE(ParseTypeName(text, true, &result));
}

TEST(AssemblyNameParser, ReadsEveryProperty)
{
    ParsedAssemblyName name;
    ASSERT_TRUE(ParseAssemblyName(
        "  Game.Core, Version=1.2.3.4, Culture=en-GB, PublicKeyToken=b77a5c561934e089, PublicKey=00240000", &name));
    EXPECT_EQ(name.name, "Game.Core");
    EXPECT_EQ(name.major, 1);
    EXPECT_EQ(name.minor, 2);
    EXPECT_EQ(name.build, 3);
    EXPECT_EQ(name.revision, 4);
    EXPECT_EQ(name.culture, "en-GB");
    EXPECT_STREQ(name.public_key_token, "b77a5c561934e089");
    EXPECT_EQ(name.public_key, "00240000");
    EXPECT_TRUE(name.hash_value.empty());

    // The result of the first parse is reused, so this also shows that old values are cleared: the
    // token, the key and the minor number 2 must not survive. The word null reads as an empty
    // value.
    ASSERT_TRUE(ParseAssemblyName("A, PublicKeyToken=null, PublicKey=null, Version=9.x.70000.1", &name));
    EXPECT_STREQ(name.public_key_token, "");
    EXPECT_TRUE(name.public_key.empty());
    EXPECT_EQ(name.minor, 0);       // not a number
    // The number is held at 65535; cutting 70000 down to 16 bits would have given 4464.
    EXPECT_EQ(name.build, 0xffff);  // beyond 16 bits
}

TEST(AssemblyNameParser, SucceedsForAnyNonBlankTextKeepingWhatItRead)
{
    struct Case
    {
        const char* text;
        const char* name;
        const char* token;
        uint16_t major;
    };
    // Reading stops at the first property that does not parse. With three version parts, major
    // stays 0 and the valid token after it is never reached; with Bogus, the earlier 7 is kept and
    // the token is lost.
    const Case cases[] = {
        {"x", "x", "", 0},
        {"A, PublicKeyToken=b77a5c561934e08", "A", "", 0},  // 15 characters
        {"A, Version=1.2.3, PublicKeyToken=b77a5c561934e089", "A", "", 0},
        {"A, Version=7.0.0.0, Bogus=1, PublicKeyToken=b77a5c561934e089", "A", "", 7},
        {"A, Culture", "A", "", 0},
        {"A, Culture=", "A", "", 0},
        {"A,", "A", "", 0},
    };
    for (const Case& c : cases)
    {
        ParsedAssemblyName name;
        ASSERT_TRUE(ParseAssemblyName(c.text, &name)) << c.text;
        EXPECT_EQ(name.name, c.name) << c.text;
        EXPECT_STREQ(name.public_key_token, c.token) << c.text;
        EXPECT_EQ(name.major, c.major) << c.text;
    }
    // Blank text is the one case that fails, as it leaves no name to keep.
    ParsedAssemblyName name;
    EXPECT_FALSE(ParseAssemblyName("", &name));
    EXPECT_FALSE(ParseAssemblyName(" \t ", &name));
}
} // namespace
} // namespace corvan::vm
