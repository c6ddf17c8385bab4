// Invoker shapes, internal-call long names and the checks on methods native code calls, as the builder assigns them.
#include "Tools/metagen/AssemblyHeaderWriter.h"
#include "Tools/metagen/CallAdapters.h"
#include "Tools/metagen/RegistrationSourceWriter.h"
#include "Tools/metagen/Tests/TestDeclarations.h"

#include <gtest/gtest.h>

namespace metagen
{
namespace
{
// Checks what the builder assigns to methods that cross between managed and native code, and what
// the writers generate from it. Each test feeds a JSON declaration to BuildTestProgram, requires
// that no errors were reported, and then reads indices and shapes from the program or searches the
// generated text for exact fragments. The last test does the reverse and expects a given error for
// each bad declaration. This declaration is shared by three tests, so adding a reverse-callable
// method or changing a signature here can break tests that look unrelated. The others declare
// their own small assemblies.
const char* const kAdapterAssembly = R"({
  "assembly": "Adapters",
  "types": [
    { "namespace": "System", "name": "Object" },
    { "namespace": "System", "name": "ValueType", "parent": "System.Object" },
    { "namespace": "System", "name": "Enum", "parent": "System.ValueType" },
    { "namespace": "System", "name": "Int32", "kind": "struct", "fields": [ { "name": "m_value", "type": "int32" } ] },
    { "namespace": "Ns", "name": "Level", "kind": "enum", "underlying": "int32",
      "fields": [ { "name": "Low", "value": 0 } ] },
    { "namespace": "Ns", "name": "Vec", "kind": "struct",
      "fields": [ { "name": "X", "type": "float32" } ],
      "methods": [ { "name": "Scale", "return": "Ns.Vec", "parameters": [ { "name": "f", "type": "float32" } ] } ] },
    { "namespace": "Ns", "name": "List`1", "genericParameters": ["T"] },
    { "namespace": "Ns", "name": "Outer", "nested": [ { "name": "Inner" } ] },
    { "namespace": "Ns", "name": "Api",
      "methods": [
        { "name": "Add", "return": "int32", "attributes": ["static"],
          "parameters": [ { "name": "a", "type": "int32" }, { "name": "b", "type": "int32" } ] },
        { "name": "Sum", "return": "int32", "attributes": ["static"],
          "parameters": [ { "name": "a", "type": "int32" }, { "name": "b", "type": "int32" } ] },
        { "name": "Raise", "return": "Ns.Level", "attributes": ["static"],
          "parameters": [ { "name": "a", "type": "Ns.Level" }, { "name": "b", "type": "int32" } ] },
        { "name": "Grow", "return": "int32",
          "parameters": [ { "name": "a", "type": "int32" }, { "name": "b", "type": "int32" } ] },
        { "name": "Name", "return": "string", "attributes": ["static"],
          "parameters": [ { "name": "v", "type": "Ns.Vec&" }, { "name": "o", "type": "object" } ] },
        { "name": "Label", "return": "object", "attributes": ["static"],
          "parameters": [ { "name": "v", "type": "uint8*" }, { "name": "o", "type": "Ns.Outer/Inner" } ] },
        { "name": "Native", "attributes": ["static", "internalcall"],
          "parameters": [ { "name": "a", "type": "int32" }, { "name": "b", "type": "string" },
                          { "name": "c", "type": "Ns.Outer/Inner" }, { "name": "d", "type": "int32[]" },
                          { "name": "e", "type": "uint8*" }, { "name": "f", "type": "float64&" },
                          { "name": "g", "type": "Ns.List`1<int32>" }, { "name": "h", "type": "bool[,]" } ] },
        { "name": "NoArguments", "return": "intptr", "attributes": ["static", "internalcall"] },
        { "name": "Callback", "return": "bool", "attributes": ["static"], "reverseCallable": true,
          "parameters": [ { "name": "a", "type": "bool" }, { "name": "s", "type": "string" }, { "name": "v", "type": "Ns.Vec" } ] }
      ] }
  ]
})";

// Finds a method by its name alone and returns the first match, so overloads cannot be told apart;
// keep names unique within a type that is looked up here. The callers hold the program in a local
// for as long as they use the returned reference.
const ResolvedMethod& MethodNamed(const Program& program, const char* type, const char* name)
{
    for (const ResolvedMethod& method : FindTestType(program, type)->methods)
        if (method.name == name)
            return method;
    // ADD_FAILURE marks the test as failed but does not leave the function, which still has to
    // return a reference. The type's first method stands in for the missing one, so checks that
    // follow this failure describe the wrong method.
    ADD_FAILURE() << name;
    return FindTestType(program, type)->methods.front();
}

// An invoker index selects an entry in program.invokers, so equal indices mean a shared shape. The
// declared methods are chosen in pairs that differ in one respect, such as enum against integer or
// static against instance.
TEST(CallAdapters, MethodsOfOneCallShapeShareAnInvoker)
{
    Diagnostics diagnostics;
    const Program program = BuildTestProgram(kAdapterAssembly, &diagnostics);
    // A fatal check, because the indices read below mean nothing if the build reported errors.
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    const auto invoker = [&](const char* name) { return MethodNamed(program, "Ns.Api", name).invokerIndex; };
    // Without this check the equalities below would also hold if the methods shared a negative
    // index, and the index is used as a subscript further down.
    ASSERT_GE(invoker("Add"), 0);
    EXPECT_EQ(invoker("Add"), invoker("Sum"));
    // An enum travels as its underlying integer; a boxed result still takes the enum's class at run time.
    EXPECT_EQ(invoker("Raise"), invoker("Add"));
    // Grow has the same result and parameters as Add and differs only in not being static, so the
    // receiver alone must give it another shape.
    EXPECT_NE(invoker("Grow"), invoker("Add"));  // instance
    // References, by-reference values and pointers all travel as addresses; only the result kind tells them apart.
    EXPECT_EQ(invoker("Name"), invoker("Label"));
    const InvokerShape& name = program.invokers[invoker("Name")];
    // Name takes an Ns.Vec& and an object, and both become void*. Label's uint8* and
    // Ns.Outer/Inner reduce to the same pair, which is why the two share an invoker.
    EXPECT_EQ(name.parameterTypes, (std::vector<std::string>{"void*", "void*"}));
    EXPECT_FALSE(name.boxesResult);
    const InvokerShape& add = program.invokers[invoker("Add")];
    // The flags run parallel to the parameters: one for each of Add's two int32 arguments. Its
    // int32 result has to be boxed, unlike Name's string, which is already a reference.
    EXPECT_EQ(add.parameterByValue, (std::vector<bool>{true, true}));
    EXPECT_TRUE(add.boxesResult);
    // Shapes hold C++ type names, so the declared Ns.Vec appears as Ns_Vec.
    EXPECT_EQ(program.invokers[MethodNamed(program, "Ns.Vec", "Scale").invokerIndex].returnType, "Ns_Vec");
    // Internal calls have code (their wrapper), so they are invoked like any method.
    EXPECT_GE(invoker("Native"), 0);
    EXPECT_GE(MethodNamed(program, "Ns.Api", "Native").methodPointerIndex, 0);
}

TEST(CallAdapters, InternalCallsAreLookedUpByTheirLongName)
{
    Diagnostics diagnostics;
    const Program program = BuildTestProgram(kAdapterAssembly, &diagnostics);
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    // The long name spells out full type names where the declaration uses short ones: int32
    // becomes System.Int32, uint8* becomes System.Byte* and bool[,] becomes System.Boolean[,].
    // Parameters are joined by commas without spaces. The lookup uses this exact string, so a
    // change in spelling or spacing would make it miss.
    EXPECT_EQ(MethodNamed(program, "Ns.Api", "Native").internalCallName,
              "Ns.Api::Native(System.Int32,System.String,Ns.Outer/Inner,System.Int32[],System.Byte*,System.Double&,"
              "Ns.List`1<System.Int32>,System.Boolean[,])");
    // The result type is not part of the name: this method returns intptr, yet only the empty
    // parameter list follows its name.
    EXPECT_EQ(MethodNamed(program, "Ns.Api", "NoArguments").internalCallName, "Ns.Api::NoArguments()");
    EXPECT_EQ(MethodNamed(program, "Ns.Api", "Add").internalCallName, "");
    // The generated wrapper calls a filled cell at once; with an empty one its first call looks up exactly that name
    // (and raises with it on a miss).
    const std::string source = BuildRegistrationSource(program);
    EXPECT_NE(source.find("corvan::vm::CallInternalCallFirst<intptr_t>(\"Ns.Api::NoArguments()\", reinterpret_cast<void**>(&s_Target));"),
              std::string::npos);
    // The fragment spans a line break and eight spaces of indentation, so reformatting the
    // generated wrapper fails this check even if its behaviour stays the same.
    EXPECT_NE(source.find("target != nullptr) [[likely]]\n        return corvan::vm::CallInternalCallTarget<intptr_t>(target);"),
              std::string::npos);
}

// An internal call that names its engine function is declared with C linkage and listed under its short and long
// names; one without a name is looked up only.
TEST(CallAdapters, InternalCallsNamingTheirFunctionAreListedForRegistration)
{
    // Count is an instance method and names its function, while Plain is static and names none.
    // The pair covers both the receiver argument and the unlisted case.
    const char* const text = R"({ "assembly": "Listed", "types": [
        { "namespace": "System", "name": "Object" },
        { "namespace": "Ns", "name": "C", "methods": [
          { "name": "Count", "return": "int32", "attributes": ["internalcall"], "native": "C_Count" },
          { "name": "Plain", "attributes": ["static", "internalcall"] } ] } ] })";
    Diagnostics diagnostics;
    const Program program = BuildTestProgram(text, &diagnostics);
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    const std::string source = BuildRegistrationSource(program);
    // Count declares no parameters, so the single Ns_C* argument is the receiver, which comes
    // first.
    EXPECT_NE(source.find("extern \"C\"\n{\nint32_t C_Count(Ns_C*);\n}"), std::string::npos) << source;
    // The adapter converts each argument from its call shape, calls the engine function and
    // converts the result back.
    EXPECT_NE(source.find("corvan::vm::InternalCallShape<int32_t> C_Count_Shaped(corvan::vm::InternalCallShape<Ns_C*> p0)\n"
                          "{\n    return corvan::vm::ToInternalCallShape<int32_t>(C_Count(corvan::vm::FromInternalCallShape<Ns_C*>(p0)));\n}"),
              std::string::npos) << source;
    // The row holds the short name, the long name with its parameter list, and the address of the
    // adapter rather than of C_Count itself.
    EXPECT_NE(source.find("{\"Ns.C::Count\", \"Ns.C::Count()\", reinterpret_cast<const void*>(&C_Count_Shaped)},"),
              std::string::npos);
    // The count passed with the table is 1 although the type has two internal calls, since Plain
    // gets no row.
    EXPECT_NE(source.find("SetDeclaredInternalCalls(s_DeclaredInternalCalls, 1)"), std::string::npos);
    // The closing quote and comma match only a short name in a table row. Plain's long name has
    // "()" before the quote, so a wrapper that looks it up does not trip this check.
    EXPECT_EQ(source.find("\"Ns.C::Plain\", "), std::string::npos);
}

// An inline body's prototype is declared inline and the header that defines it is included after every declaration.
TEST(CallAdapters, InlineBodiesAreDeclaredInlineAndTheirHeaderIncludedLast)
{
    const char* const text = R"({ "assembly": "Fast", "inlineBodies": ["Managed/Fast/FastBodies.h"], "types": [
        { "namespace": "System", "name": "Object" },
        { "namespace": "Ns", "name": "C", "methods": [
          { "name": "Twice", "return": "int32", "parameters": [ { "name": "v", "type": "int32" } ],
            "attributes": ["static"], "body": "Ns_C_Twice", "inline": true },
          { "name": "Slow", "attributes": ["static"], "body": "Ns_C_Slow" } ] } ] })";
    Diagnostics diagnostics;
    const Program program = BuildTestProgram(text, &diagnostics);
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    const std::string header = BuildAssemblyHeader(program, 0, &diagnostics);
    // The generated prototype ends with a method record parameter that the declaration does not
    // list.
    const size_t twice = header.find("inline int32_t Ns_C_Twice(int32_t v, const VmMethodRecord* method);");
    EXPECT_NE(twice, std::string::npos) << header;
    // The leading line break pins void to the start of the line, so a prototype written as "inline
    // void" would not match.
    EXPECT_NE(header.find("\nvoid Ns_C_Slow(const VmMethodRecord* method);"), std::string::npos);
    const size_t include = header.find("#include \"Managed/Fast/FastBodies.h\"");
    // Fatal because the position is used by the next two checks.
    ASSERT_NE(include, std::string::npos);
    EXPECT_GT(include, twice);
    // The search starts at the include, so it fails if a struct is declared after it. The bodies
    // in the included header may need those types to be complete.
    EXPECT_EQ(header.find("struct", include), std::string::npos);
}

// Callback is the only method marked reverse-callable in the shared declaration. Its string
// parameter is accepted, whereas the rejection cases below refuse an object parameter and a string
// result.
TEST(CallAdapters, ReverseCallableMethodsGetAWrapperIndex)
{
    Diagnostics diagnostics;
    const Program program = BuildTestProgram(kAdapterAssembly, &diagnostics);
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    const ResolvedMethod& callback = MethodNamed(program, "Ns.Api", "Callback");
    // The exact size is required before element 0 is read.
    ASSERT_EQ(program.reverseCallWrappers.size(), 1u);
    EXPECT_EQ(callback.reverseCallWrapperIndex, 0);
    // The link runs both ways: the method holds its position in the wrapper list, and the list
    // holds the method's definition index. A method without a wrapper has -1, as Add shows.
    EXPECT_EQ(program.reverseCallWrappers[0], callback.definitionIndex);
    EXPECT_EQ(MethodNamed(program, "Ns.Api", "Add").reverseCallWrapperIndex, -1);
}

TEST(CallAdapters, RejectsMethodsThatCannotCrossTheirBoundary)
{
    // One bad method as JSON, with a fragment of the error it must cause. Only the fragment is
    // compared, so the message may carry other text around it.
    struct Case
    {
        const char* method;
        const char* error;
    };
    // To add a rule, add a row that breaks only that rule; otherwise another error could be
    // reported in place of the expected one.
    const Case cases[] = {
        {R"({ "name": "M", "reverseCallable": true })", "only static methods can be called from native code"},
        {R"({ "name": "M", "attributes": ["static"], "reverseCallable": true,
              "parameters": [ { "name": "o", "type": "object" } ] })",
         "parameter 'o' of type object cannot be passed by native code"},
        {R"({ "name": "M", "attributes": ["static"], "reverseCallable": true, "return": "string" })",
         "a result of type string cannot be returned to native code"},
        {R"({ "name": "M", "attributes": ["static"], "reverseCallable": true, "body": null })",
         "a reverse-callable method needs code of its own"},
        {R"({ "name": "M", "attributes": ["static"], "reverseCallable": 1 })", "expected true or false"},
        {R"({ "name": "M", "attributes": ["static", "internalcall"], "genericParameters": ["T"] })",
         "an internal call cannot be generic"},
        {R"({ "name": "M", "attributes": ["static"], "native": "C_M" })",
         "'native' names the engine function of an internal call only"},
        {R"({ "name": "M", "attributes": ["static"], "inline": true })",
         "'inline' needs the assembly's 'inlineBodies' header that defines the body"},
        {R"({ "name": "M", "attributes": ["static", "internalcall"], "inline": true })",
         "'inline' is for hand-written bodies; this one is generated"},
    };
    for (const Case& c : cases)
    {
        // The method is spliced in as the sole member of Ns.C, so a row can refer only to built-in
        // type names or to the types declared here.
        const std::string text = std::string(R"({ "assembly": "Bad", "types": [
            { "namespace": "System", "name": "Object" },
            { "namespace": "Ns", "name": "C", "methods": [ )") + c.method + " ] } ] }";
        // Fresh for each row, so an error left by an earlier row cannot satisfy a later one.
        Diagnostics diagnostics;
        // The returned program is ignored, since only the reported errors matter here.
        BuildTestProgram(text, &diagnostics);
        // Non-fatal, so the remaining rows still run; the method's JSON is printed to show which
        // row failed.
        EXPECT_NE(diagnostics.Joined().find(c.error), std::string::npos) << c.method << "\n" << diagnostics.Joined();
    }
}
} // namespace
} // namespace metagen
