// Declarations metagen refuses, and the names it gives slots: mistakes that used to build cleanly and fail at run
// time are reported here with the method they concern, and no name depends on declaration order.
#include "Tools/metagen/AssemblyHeaderWriter.h"
#include "Tools/metagen/MetagenRun.h"
#include "Tools/metagen/Tests/TestDeclarations.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace metagen
{
namespace
{
// Feeds small JSON declarations through BuildTestProgram, then checks either the joined
// diagnostics or the Program that comes back, chiefly its usage slots. The table-driven tests pair
// one mistake with a fragment of the message it must cause. Tests that expect a good program
// assert that there are no errors before they look inside it, so a slip in the JSON is shown by
// its own message. Two tests go on to BuildAssemblyHeader, which adds to the same Diagnostics
// object. The digest test builds no program and hashes files it writes itself.
std::vector<std::string> SlotNames(const Program& program)
{
    std::vector<std::string> names;
    for (const UsageSlot& slot : program.slots)
        names.push_back(slot.cppName);
    return names;
}

// Compares whole names. A test that knows only the start of a name, as with the hashed literals
// below, has to search for the prefix itself.
bool Has(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(CheckedDeclarations, MistakesAreErrorsNamingTheMethod)
{
    struct Case { const char* json; const char* expected; };
    // The expected text is a fragment of the message. Where two names collide, the item declared
    // later is reported and the earlier one is named as the owner: '.' and '/' both become '_', so
    // N.A_B and then N.A/B arrive at N_A_B, and the error is on N.A/B.
    const Case cases[] = {
        // "virtual" where "override" was meant: calls through the base would never reach the method.
        {R"({"assembly": "A", "types": [ { "name": "B", "methods": [ { "name": "M", "return": "int32", "attributes": ["virtual"] } ] },
              { "name": "C", "parent": "B", "methods": [ { "name": "M", "return": "int32", "attributes": ["virtual"] } ] } ]})",
         "C::M: is declared 'virtual' but an inherited virtual method has its signature; use override"},
        // Two items whose canonical names meet.
        {R"({"assembly": "A", "types": [ { "namespace": "N", "name": "A_B" },
              { "namespace": "N", "name": "A", "nested": [ { "name": "B" } ] },
              { "name": "U", "methods": [ { "name": "M", "attributes": ["static"], "uses": { "classes": ["N.A_B", "N.A/B"] } } ] } ]})",
         "N.A/B: has the C++ name N_A_B of N.A_B"},
        // A leading '_' is lost in the C++ spelling, so these two would be one struct.
        {R"({"assembly": "A", "types": [ { "namespace": "Ns", "name": "Name" }, { "namespace": "Ns", "name": "_Name" } ]})",
         "Ns._Name: has the C++ name Ns_Name of Ns.Name"},
        {R"({"assembly": "A", "types": [ { "name": "C", "methods": [ { "name": ".ctor", "generated": true,
              "parameters": [ { "name": "x", "type": "int32" } ] } ] } ]})",
         "C::.ctor: only a parameterless instance constructor"},
        {R"({"assembly": "A", "types": [ { "name": "B", "methods": [ { "name": ".ctor", "body": null } ] },
              { "name": "C", "parent": "B", "methods": [ { "name": ".ctor", "generated": true } ] } ]})",
         "C::.ctor: the generated constructor calls the parameterless constructor of B, which has none with code"},
        {R"({"assembly": "A", "types": [ { "name": "C", "methods": [ { "name": "M", "generated": 1 } ] } ]})",
         "expected true or false"},
        {R"({"assembly": "A", "types": [ { "name": "C", "methods": [ { "name": "Finalize", "generated": true, "releases": "R" } ] } ]})",
         "C::Finalize: 'releases' belongs to a generated 'Finalize' override"},
        {R"({"assembly": "A", "types": [ { "name": "C", "methods": [ { "name": "Run", "generated": true } ] } ]})",
         "C::Run: only a parameterless instance constructor, the members of a delegate type and auto-property accessors"},
        {R"({"assembly": "A", "types": [ { "name": "C", "attributes": ["flags"] } ]})",
         "the type attribute 'flags' is for enums only"},
    };
    for (const Case& c : cases)
    {
        // A fresh object for each case, so a message left by an earlier case cannot satisfy a
        // later one.
        Diagnostics diagnostics;
        // The returned program is dropped, since a refused declaration is judged by its
        // diagnostics alone.
        BuildTestProgram(c.json, &diagnostics);
        // A substring search: further messages beside the expected one do not fail the case.
        // EXPECT rather than ASSERT lets the remaining cases run after a failure.
        EXPECT_NE(diagnostics.Joined().find(c.expected), std::string::npos)
            << "expected '" << c.expected << "'\ngot: " << diagnostics.Joined();
    }
}

// An enum declared as flags carries the bit its text form reads; the metadata's type attributes stay as they were.
TEST(CheckedDeclarations, FlagsEnumsAreMarkedOnTheirDefinition)
{
    Diagnostics diagnostics;
    // Suit is the control: it is an enum in the same namespace and lacks only the "flags"
    // attribute, so a difference in the bit below comes from that attribute.
    const Program program = BuildTestProgram(
        R"({"assembly": "A", "types": [ { "namespace": "N", "name": "Sides", "kind": "enum", "attributes": ["flags"],
              "fields": [ { "name": "Left", "value": 1 } ] },
            { "namespace": "N", "name": "Suit", "kind": "enum", "fields": [ { "name": "Hearts", "value": 1 } ] } ]})",
        &diagnostics);
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    const ResolvedType* sides = FindTestType(program, "N.Sides");
    const ResolvedType* suit = FindTestType(program, "N.Suit");
    // Both pointers are dereferenced below, so a type that was not found has to end the test here.
    ASSERT_NE(sides, nullptr);
    ASSERT_NE(suit, nullptr);
    EXPECT_NE(sides->bitfield & kTypeDefFlagsEnum, 0u);
    EXPECT_EQ(suit->bitfield & kTypeDefFlagsEnum, 0u);
    // Comparing with the unmarked enum shows that the mark is kept in bitfield alone, without
    // spelling out which type attributes an enum gets.
    EXPECT_EQ(sides->flags, suit->flags);
}

TEST(CheckedDeclarations, SlotNamesAreCanonicalAndLiteralsKeepTheirNames)
{
    // Left open on purpose after method B: the methods array, type C, the types array and the
    // outer object are still unclosed. Each use below appends the closing brackets, the second one
    // after adding another method.
    const std::string head = R"({"assembly": "Game", "types": [ { "name": "C", "methods": [
        { "name": "A", "attributes": ["static"], "uses": { "classes": ["int32[]"], "strings": ["ready"] } },
        { "name": "B", "attributes": ["static"], "uses": { "classes": ["System.Int32[]"], "types": ["int32"] } } )";
    Diagnostics diagnostics;
    const Program before = BuildTestProgram(head + "] } ]}", &diagnostics);
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    // Two spellings of one type: one slot, one name.
    const std::vector<std::string> names = SlotNames(before);
    // A asks for int32[] and B for System.Int32[]. The name is built from the full type name,
    // whichever spelling was used.
    EXPECT_TRUE(Has(names, "CorvanClass_System_Int32_Array"));
    EXPECT_TRUE(Has(names, "CorvanType_System_Int32"));
    // Three slots for four uses: the array class shared by A and B, the int32 type and the string
    // "ready". A fourth would mean that the two spellings had each been given a slot.
    EXPECT_EQ(names.size(), 3u);
    EXPECT_TRUE(Has(names, "CorvanString_Game_ready"));

    // A literal added before the others renames nothing.
    const Program after = BuildTestProgram(
        head + R"(, { "name": "Z", "attributes": ["static"], "uses": { "strings": ["first", "a b"] } } ] } ]})",
        &diagnostics);
    // The object is shared by both builds. It held no errors after the first, so an error found
    // here belongs to the second.
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    // Checked as a subset, not for equality, because the second program also has slots for the
    // literals "first" and "a b".
    for (const std::string& name : names)
        EXPECT_TRUE(Has(SlotNames(after), name)) << name;
    // Text that does not survive as a name keeps a hash of itself, so "a b" and "a_b" cannot meet.
    bool hashed = false;
    // rfind with position 0 can match only at the start, which makes it a prefix test. The final
    // '_' of the prefix matters: a plain CorvanString_Game_a_b with nothing after it would not
    // count.
    for (const std::string& name : SlotNames(after))
        hashed = hashed || name.rfind("CorvanString_Game_a_b_", 0) == 0;
    EXPECT_TRUE(hashed);
}

TEST(CheckedDeclarations, TheFirstMethodSpecificationIsNotIndexZero)
{
    Diagnostics diagnostics;
    // Max is generic over T, and M's use of U::Max<int32> is the one generic method use in the
    // program, so it must receive the first specification.
    const Program program = BuildTestProgram(R"({"assembly": "A", "types": [ { "name": "U", "methods": [
        { "name": "Max", "genericParameters": ["T"], "return": "T", "attributes": ["static"],
          "parameters": [ { "name": "a", "type": "T" } ] },
        { "name": "M", "attributes": ["static"], "uses": { "methods": ["U::Max<int32>"] } } ] } ]})", &diagnostics);
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    // Encoded index 0 names nothing whatever its kind, so the only generic method use is specification 1.
    uint32_t encoded = 0;
    // With a single slot of this kind the loop needs no break. The slot's source holds the encoded
    // value, so the index has to be taken out of it with EncodedIndex before it is compared.
    for (const UsageSlot& slot : program.slots)
        if (slot.kind == kEncodedMethodSpec)
            encoded = slot.source;
    EXPECT_EQ(EncodedIndex(encoded), 1u);
}

TEST(CheckedDeclarations, HeadersGiveTypedAccessorsAndCallStubs)
{
    Diagnostics diagnostics;
    // One declaration for each kind of output: the interface method leads to an _Interface stub,
    // the virtual methods to _Virtual stubs, and the "uses" of Describe to a record of typed
    // members. float64 becomes double and float32 becomes float.
    const Program program = BuildTestProgram(R"({"assembly": "A", "types": [
        { "namespace": "N", "name": "IArea", "kind": "interface", "methods": [ { "name": "Area", "return": "float64" } ] },
        { "namespace": "N", "name": "Shape", "interfaces": ["N.IArea"], "methods": [
          { "name": "Area", "return": "float64", "attributes": ["virtual"] },
          { "name": "Grow", "attributes": ["virtual"], "parameters": [ { "name": "by", "type": "float32" } ] },
          { "name": "Describe", "return": "string", "uses": { "strings": ["shape"], "classes": ["N.Shape"] } } ] } ]})",
                                             &diagnostics);
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    // 0 is the index of the program's only assembly.
    const std::string header = BuildAssemblyHeader(program, 0, &diagnostics);
    // The fragments are matched byte for byte, including the four spaces before the members, so a
    // change of layout in the generated header also has to be made here. Functions carry the
    // namespace prefix (N_Shape_...), while the class member inside the record is just Shape.
    for (const char* expected : {
             "inline N_Shape_Describe_UsesRecord N_Shape_Describe_Uses()",
             "    ManagedStringHeader* Str_shape;",
             "    VmClassRecord* Shape;",
             "inline double N_Shape_Area_Virtual(Receiver* receiver)",
             // The exact parameter type: a double cannot pass for the float the method takes without a conversion
             // the compiler sees.
             "inline void N_Shape_Grow_Virtual(Receiver* receiver, float by)",
             "inline double N_IArea_Area_Interface(Receiver* receiver)",
             "namespace corvan_usage_slots",
         })
        EXPECT_NE(header.find(expected), std::string::npos) << expected << "\n" << header;
}

// These mistakes are found while the header is built, not while the declarations are read: each
// case must first give a program without errors, and only BuildAssemblyHeader adds the message.
TEST(CheckedDeclarations, MarshalledTypesWithoutANativeFormAreErrorsNamingTheMember)
{
    // Ends in a comma so that it can stand directly before another type in the array. The delegate
    // cases need it because their parent class has to be declared in the test assembly too.
    const std::string delegateBase = R"({ "namespace": "System", "name": "MulticastDelegate" },)";
    // types is a std::string because several cases join delegateBase to a literal at run time; a
    // const char* into that temporary would dangle once the table was built.
    struct Case { std::string types; const char* expected; };
    // In the first case Outer is marked and Inner is not, and the error is placed on the field
    // that joins them. The delegate cases fail in turn on an array parameter, a string result and
    // a missing Invoke.
    const Case cases[] = {
        {R"({ "name": "Inner", "kind": "struct", "fields": [ { "name": "b", "type": "bool" } ] },
            { "name": "Outer", "kind": "struct", "marshalled": true, "fields": [ { "name": "inner", "type": "Inner" } ] })",
         "Outer::inner: the field's type has no native form; mark its struct \"marshalled\""},
        {delegateBase + R"({ "name": "D", "parent": "System.MulticastDelegate", "marshalled": true, "methods": [
              { "name": "Invoke", "attributes": ["virtual"], "parameters": [ { "name": "values", "type": "int32[]" } ] } ] })",
         "D::Invoke: parameter 'values' cannot be passed to a native function"},
        {delegateBase + R"({ "name": "D", "parent": "System.MulticastDelegate", "marshalled": true, "methods": [
              { "name": "Invoke", "return": "string", "attributes": ["virtual"] } ] })",
         "D::Invoke: the result cannot come back from a native function"},
        {delegateBase + R"({ "name": "D", "parent": "System.MulticastDelegate", "marshalled": true })",
         "D: a marshalled delegate type needs an Invoke method"},
        {R"({ "name": "I", "kind": "interface", "marshalled": true })", "I: \"marshalled\" is for records"},
        {R"({ "name": "G`1", "kind": "struct", "genericParameters": ["T"], "marshalled": true })",
         "G`1: a generic type cannot be marshalled"},
    };
    for (const Case& c : cases)
    {
        Diagnostics diagnostics;
        const Program program = BuildTestProgram(R"({"assembly": "A", "types": [)" + c.types + "]}", &diagnostics);
        // An ASSERT inside the loop leaves the whole test, so a case that fails here also keeps
        // the later ones from running.
        ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
        // The header text is not needed; the call is made for the diagnostics it adds.
        BuildAssemblyHeader(program, 0, &diagnostics);
        EXPECT_NE(diagnostics.Joined().find(c.expected), std::string::npos)
            << "expected '" << c.expected << "'\ngot: " << diagnostics.Joined();
    }
}

TEST(CheckedDeclarations, TheInputsDigestFollowsEveryByteAndTheOrder)
{
    // The process id keeps test processes that run at the same time from writing to each other's
    // files.
    const std::string first = testing::TempDir() + "/digest-a-" + std::to_string(getpid()) + ".json";
    const std::string second = testing::TempDir() + "/digest-b-" + std::to_string(getpid()) + ".json";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the digest reads it.
    std::ofstream(first) << "{\"assembly\": \"A\"}";
    std::ofstream(second) << "{\"assembly\": \"B\"}";
    const uint64_t ab = DigestOfFiles({first, second});
    EXPECT_NE(ab, 0u);
    // Hashing the same list again must give the same value, or the inequalities below would prove
    // nothing.
    EXPECT_EQ(ab, DigestOfFiles({first, second}));
    EXPECT_NE(ab, DigestOfFiles({second, first}));
    // Opening the stream truncates the file. Only one letter changes, B to C, and the length stays
    // the same, so a digest made from names or sizes alone would not notice.
    std::ofstream(second) << "{\"assembly\": \"C\"}";
    EXPECT_NE(ab, DigestOfFiles({first, second}));
    // The checks above are EXPECTs, so a failed comparison still reaches this cleanup.
    std::remove(first.c_str());
    std::remove(second.c_str());
}
} // namespace
} // namespace metagen
