/*
 * Checks what BuildProgram makes of declarations: vtables, interface offsets, type bits, usage
 * lists, field layout and links between assemblies, followed by header output and native sizes.
 * Input is read from the file named by METAGEN_TEST_DECLARATION or from JSON inside a test, then
 * built into a Program whose tables refer to each other by index. The helpers turn those indexes
 * back into names so that the expected values stay readable. Reading, building and header writing
 * all report through Diagnostics, and tests that examine a valid program check for errors before
 * they look inside it.
 */
#include "Tools/metagen/AssemblyHeaderWriter.h"
#include "Tools/metagen/DeclarationReader.h"
#include "Tools/metagen/NativeSize.h"
#include "Tools/metagen/ProgramBuilder.h"
#include "Tools/metagen/Tests/TestDeclarations.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <gtest/gtest.h>

namespace metagen
{
namespace
{
// Builds the declaration file as a program with a single assembly. If reading fails, the build is
// skipped and an empty program comes back, so callers must check the diagnostics before looking up
// a type.
Program BuildCorvanTests(Diagnostics* diagnostics)
{
    std::vector<AssemblyDecl> assemblies(1);
    Program program;
    if (ReadDeclarationFile(METAGEN_TEST_DECLARATION, &assemblies[0], diagnostics))
        BuildProgram(std::move(assemblies), &program, diagnostics);
    return program;
}

// Lists each slot as declaring type and method, which shows whether an entry is inherited or
// overridden. Method definition 0 is reserved, so zero or less prints as a dash and is not looked
// up. Namespaces are left out of the type name.
std::vector<std::string> VTableNames(const Program& program, const ResolvedType& type)
{
    std::vector<std::string> names;
    for (const VTableSlot& slot : type.vtable)
        names.push_back(slot.method <= 0 ? "-"
                                         : program.types[program.Method(slot.method).declaringType].name + "::" +
                                               program.Method(slot.method).name);
    return names;
}

// An interface is stored as a type use, so its name is reached through the use's definition. The
// result keeps the stored order, and the tests compare that too.
std::vector<std::pair<std::string, int32_t>> InterfaceOffsets(const Program& program, const ResolvedType& type)
{
    std::vector<std::pair<std::string, int32_t>> result;
    for (const auto& [interfaceUse, offset] : type.interfaceOffsets)
        result.emplace_back(program.types[program.uses[interfaceUse].typeDefinition].name, offset);
    return result;
}

TEST(VTables, OverridesTakeTheirBaseSlotAndInterfacesGetBlocks)
{
    Diagnostics diagnostics;
    const Program program = BuildCorvanTests(&diagnostics);
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    using Names = std::vector<std::string>;
    using Offsets = std::vector<std::pair<std::string, int32_t>>;

    const ResolvedType& shape = *FindTestType(program, "CorvanTests.Shape");
    // Slots 0 to 2 are the virtual methods of Shape. The IShape block follows with Area and Scale
    // at 3 and 4, and then INamed with Name at 5.
    EXPECT_EQ(VTableNames(program, shape),
              (Names{"Shape::Area", "Shape::Name", "Shape::Scale", "Shape::Area", "Shape::Scale", "Shape::Name"}));
    // IShape brings INamed with it.
    EXPECT_EQ(InterfaceOffsets(program, shape), (Offsets{{"IShape", 3}, {"INamed", 5}}));

    // Overrides replace the base slot and every interface entry that pointed at the overridden method.
    const ResolvedType& circle = *FindTestType(program, "CorvanTests.Circle");
    // Area is replaced at 0 and 3 and Name at 1 and 5, while Scale stays with Shape in both of its
    // places. Finalize overrides nothing here, so it is added at 6, after the inherited entries,
    // and no existing slot moves.
    EXPECT_EQ(VTableNames(program, circle), (Names{"Circle::Area", "Circle::Name", "Shape::Scale", "Circle::Area",
                                                   "Shape::Scale", "Circle::Name", "Circle::Finalize"}));
    EXPECT_EQ(InterfaceOffsets(program, circle), (Offsets{{"IShape", 3}, {"INamed", 5}}));
    for (const ResolvedMethod& method : circle.methods)
    {
        if (method.name == "Area")
        {
            // The method record itself must hold the base's slot, in agreement with the table.
            EXPECT_EQ(method.slot, 0);
        }
    }

    // An explicit implementation of a re-declared interface replaces only that interface's entry.
    const ResolvedType& square = *FindTestType(program, "CorvanTests.Square");
    // Slot 1 still holds Shape::Name, so a call through the class finds the inherited method,
    // while slot 5 gives the explicit one to callers that use INamed. The explicit method also
    // takes a slot of its own at 6.
    EXPECT_EQ(VTableNames(program, square),
              (Names{"Square::Area", "Shape::Name", "Shape::Scale", "Square::Area", "Shape::Scale",
                     "Square::CorvanTests.INamed.Name", "Square::CorvanTests.INamed.Name"}));
    // Declaring INamed again does not open a second block: the offsets are those of Shape, and
    // only the entry inside the block changes.
    EXPECT_EQ(InterfaceOffsets(program, square), (Offsets{{"IShape", 3}, {"INamed", 5}}));

    // Interface methods are numbered within their interface; value types and static classes have no slots.
    const ResolvedType& iShape = *FindTestType(program, "CorvanTests.IShape");
    // An interface call adds the method's number to the block's offset. Scale has number 1 in
    // IShape, and with the block at 3 this gives slot 4, the place where the tables above show it.
    EXPECT_EQ(iShape.methods[0].slot, 0);
    EXPECT_EQ(iShape.methods[1].slot, 1);
    EXPECT_TRUE(iShape.vtable.empty());
    EXPECT_TRUE(FindTestType(program, "CorvanTests.Point")->vtable.empty());
}

TEST(VTables, TypeBitsFollowTheDeclaration)
{
    Diagnostics diagnostics;
    const Program program = BuildCorvanTests(&diagnostics);
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    EXPECT_NE(FindTestType(program, "CorvanTests.Circle")->bitfield & kTypeDefHasFinalizer, 0u);
    EXPECT_EQ(FindTestType(program, "CorvanTests.Shape")->bitfield & kTypeDefHasFinalizer, 0u);
    // Both bits must be set, so the masked value is compared with the full mask; a test for
    // non-zero would accept either bit alone.
    EXPECT_EQ(FindTestType(program, "CorvanTests.Color")->bitfield & (kTypeDefValueType | kTypeDefEnum),
              kTypeDefValueType | kTypeDefEnum);
    EXPECT_NE(FindTestType(program, "CorvanTests.Point")->bitfield & kTypeDefBlittable, 0u);
    EXPECT_EQ(FindTestType(program, "CorvanTests.Holder/Entry")->bitfield & kTypeDefBlittable, 0u);  // has a char
    // The bitfield holds a code for the packing and not the size. The bits are masked, shifted
    // down and decoded, which gives 2 for Packed.
    EXPECT_EQ(PackingSizeFromCode((FindTestType(program, "CorvanTests.Packed")->bitfield & kTypeDefPackingMask) >>
                                  kTypeDefPackingShift),
              2u);
}

TEST(Usages, SlotsAreSharedAcrossMethodsAndEncodeTheirKind)
{
    Diagnostics diagnostics;
    const Program program = BuildCorvanTests(&diagnostics);
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    const ResolvedType& circle = *FindTestType(program, "CorvanTests.Circle");
    const ResolvedType& programType = *FindTestType(program, "CorvanTests.Program");
    const ResolvedMethod* name = nullptr;
    for (const ResolvedMethod& method : circle.methods)
        if (method.name == "Name")
            name = &method;
    ASSERT_NE(name, nullptr);
    // Taken by position, so the entry under test must remain the first method of
    // CorvanTests.Program in the declaration file.
    const ResolvedMethod& main = programType.methods[0];
    // Both ids are used as indexes into usageLists below, and a method without uses has -1.
    ASSERT_GE(name->usageListId, 0);
    ASSERT_GE(main.usageListId, 0);
    EXPECT_EQ(programType.methods[1].usageListId, -1);  // no uses, no list

    // Both use the class Circle: one slot serves both lists.
    auto classSlot = [&](const ResolvedMethod& method) {
        // Returns the slot of the first class entry, or -1 when the list has none. The cast gives
        // both return statements the same type, which the deduced return type of the lambda
        // requires.
        for (const auto& [slot, source] : program.usageLists[method.usageListId].pairs)
            if (EncodedKind(source) == kEncodedClass)
                return static_cast<int64_t>(slot);
        return int64_t(-1);
    };
    // Without this check, two lists that both lack a class would each give -1 and pass the
    // comparison that follows.
    EXPECT_GE(classSlot(*name), 0);
    EXPECT_EQ(classSlot(*name), classSlot(main));

    std::vector<EncodedIndexKind> kinds;
    for (const auto& [slot, source] : program.usageLists[main.usageListId].pairs)
    {
        kinds.push_back(EncodedKind(source));
        // Each list repeats the source of the slot it names. The two copies must agree, or a slot
        // shared by several methods would mean different things to them.
        EXPECT_EQ(program.slots[slot].source, source);
    }
    // The order is part of the expectation: class, type, two methods, field, then string literal.
    EXPECT_EQ(kinds, (std::vector<EncodedIndexKind>{kEncodedClass, kEncodedType, kEncodedMethodDefinition,
                                                    kEncodedMethodDefinition, kEncodedFieldRef,
                                                    kEncodedStringLiteral}));
    // Method definition 0 is reserved, so no real method encodes to "no method".
    for (const auto& [slot, source] : program.usageLists[main.usageListId].pairs)
    {
        if (EncodedKind(source) == kEncodedMethodDefinition)
        {
            EXPECT_NE(EncodedIndex(source), 0u);
        }
    }
}

TEST(Declarations, InvalidDeclarationsAreReportedWithTheirPlace)
{
    struct Case { const char* json; const char* expected; };
    // Each text is a complete document, and the last one is cut short so that it fails as JSON.
    // The two data cases reach one message in different ways: 0102x3 has an even length but a
    // wrong digit, and 010 has valid digits but an odd count. The overloaded case names C::M,
    // which fits both M() and M(int32).
    const Case cases[] = {
        {R"({"assembly": "A", "types": [ { "name": "C", "fieldz": [] } ]})", "unknown key 'fieldz'"},
        {R"({"assembly": "A", "types": [ { "name": "C", "parent": "Missing" } ]})", "unknown parent type 'Missing'"},
        {R"({"assembly": "A", "types": [ { "name": "C" }, { "name": "C" } ]})", "is declared twice"},
        {R"({"assembly": "A", "types": [ { "name": "C", "methods": [ { "name": "M", "attributes": ["override"] } ] } ]})",
         "no inherited virtual method"},
        {R"({"assembly": "A", "types": [ { "name": "I", "kind": "interface", "methods": [ { "name": "M" } ] },
                                         { "name": "C", "interfaces": ["I"] } ]})", "does not implement I::M()void"},
        {R"({"assembly": "A", "types": [ { "name": "B", "methods": [ { "name": "M", "attributes": ["virtual", "sealed"] } ] },
                                         { "name": "C", "parent": "B", "methods": [ { "name": "M", "attributes": ["override"] } ] } ]})",
         "overrides a sealed method"},
        {R"({"assembly": "A", "types": [ { "name": "C", "fields": [ { "name": "f", "type": "Nope" } ] } ]})", "unknown type 'Nope'"},
        {R"({"assembly": "A", "types": [ { "name": "C", "parent": "D" }, { "name": "D", "parent": "C" } ]})", "inherits from itself"},
        {R"({"assembly": "A", "types": [ { "name": "C", "methods": [ { "name": "M" }, { "name": "M", "parameters": [ { "name": "x", "type": "int32" } ] },
              { "name": "U", "uses": { "methods": ["C::M"] } } ] } ]})", "is overloaded"},
        {R"({"assembly": "A", "types": [ { "name": "C", "methods": [ { "name": "M", "attributes": ["virtual"], "implements": ["I::M"] } ] } ]})",
         "which names no interface of the type"},
        {R"({"assembly": "A", "types": [ { "name": "I", "kind": "interface", "methods": [ { "name": "M" } ] },
                                         { "name": "C", "interfaces": ["I"], "methods": [ { "name": "M" } ] } ]})", "must be virtual"},
        {R"({"assembly": "A", "types": [ { "name": "C", "fields": [ { "name": "k", "type": "string", "value": 3 } ] } ]})",
         "does not fit"},
        {R"({"assembly": "A", "types": [ { "name": "C", "fields": [ { "name": "d", "type": "int32", "data": "0102x3" } ] } ]})",
         "expected pairs of hexadecimal digits"},
        {R"({"assembly": "A", "types": [ { "name": "C", "fields": [ { "name": "d", "type": "int32", "data": "010" } ] } ]})",
         "expected pairs of hexadecimal digits"},
        {R"({"assembly": "A", "types": [ )", "invalid JSON"},
    };
    for (const Case& c : cases)
    {
        Diagnostics diagnostics;
        // The returned program is ignored, since invalid input is judged only by its messages.
        BuildTestProgram(c.json, &diagnostics);
        EXPECT_NE(diagnostics.Joined().find(c.expected), std::string::npos)
            << "expected '" << c.expected << "' for " << c.json << "\ngot: " << diagnostics.Joined();
    }
}
TEST(Assemblies, TypesResolveAcrossAssembliesAndPrimitivesFindTheirDefinitions)
{
    const char* const core = R"({ "assembly": "Core", "types": [
        { "namespace": "System", "name": "Object", "methods": [ { "name": "Finalize", "attributes": ["virtual", "family"] } ] },
        { "namespace": "System", "name": "ValueType" },
        { "namespace": "System", "name": "Int32", "kind": "struct", "fields": [ { "name": "m_value", "type": "int32" } ] },
        { "namespace": "System", "name": "String", "attributes": ["sealed"], "fields": [ { "name": "m_length", "type": "int32" } ] },
        { "namespace": "Core", "name": "Base", "fields": [ { "name": "flag", "type": "bool" } ] }
    ]})";
    // Derived relies on Core for its parent and spells one field's type as System.Int32, so both
    // names have to be found in the other assembly.
    const char* const app = R"({ "assembly": "App", "types": [
        { "namespace": "App", "name": "Derived", "parent": "Core.Base",
          "fields": [ { "name": "count", "type": "System.Int32" }, { "name": "text", "type": "string" } ],
          "methods": [ { "name": "Finalize", "attributes": ["override", "family"] } ] }
    ]})";
    std::vector<AssemblyDecl> assemblies(2);
    Diagnostics diagnostics;
    // Each read must succeed before the build, which takes over both declarations through the
    // move.
    ASSERT_TRUE(ReadDeclarationText(core, "Core.decl.json", &assemblies[0], &diagnostics));
    ASSERT_TRUE(ReadDeclarationText(app, "App.decl.json", &assemblies[1], &diagnostics));
    Program program;
    ASSERT_TRUE(BuildProgram(std::move(assemblies), &program, &diagnostics)) << diagnostics.Joined();

    const ResolvedType& int32Type = *FindTestType(program, "System.Int32");
    const ResolvedType& derived = *FindTestType(program, "App.Derived");
    // "System.Int32" and "int32" are one type use: element type I4 carrying the definition.
    const TypeUse& countUse = program.uses[derived.fields[0].typeUse];
    // The field was declared with the full type name and still gets the primitive's element type,
    // so later steps need not treat the two spellings as different types.
    EXPECT_EQ(countUse.elementType, kElementI4);
    EXPECT_EQ(countUse.typeDefinition, int32Type.definitionIndex);
    // The definition's own by-value use follows the same rule: Int32, String and Object are known
    // by their special element types and not as an ordinary struct or class.
    EXPECT_EQ(program.uses[int32Type.byvalUse].elementType, kElementI4);
    EXPECT_EQ(program.uses[FindTestType(program, "System.String")->byvalUse].elementType, kElementString);
    EXPECT_EQ(program.uses[FindTestType(program, "System.Object")->byvalUse].elementType, kElementObject);
    // Int32 names no parent, and as a struct it is given System.ValueType.
    EXPECT_EQ(int32Type.parent, FindTestType(program, "System.ValueType")->definitionIndex);
    // The 16-byte header plus the 4-byte value gives 20. The size is not rounded up to a multiple
    // of 8.
    EXPECT_EQ(int32Type.instanceSize, 20u);

    // Base after Object: the flag at 16; Derived continues at 17.
    EXPECT_EQ(derived.fields[0].tableOffset, 20);
    // The int32 count moves from 17 up to 20 for its alignment and ends at 24. That already suits
    // an 8-byte reference, so text follows without a gap and the object ends at 32.
    EXPECT_EQ(derived.fields[1].tableOffset, 24);
    EXPECT_EQ(derived.instanceSize, 32u);
    // The override of Object.Finalize takes its slot and makes the type finalizable; Object itself is not.
    EXPECT_EQ(derived.methods[0].slot, 0);
    // The bit goes to a type that overrides Finalize. If the base declaration counted as well,
    // every class derived from Object would be marked as having a finalizer.
    EXPECT_NE(derived.bitfield & kTypeDefHasFinalizer, 0u);
    EXPECT_EQ(FindTestType(program, "System.Object")->bitfield & kTypeDefHasFinalizer, 0u);

    // Index 1 selects App. Its Derived type builds on a type from Core, so the generated header
    // has to include Core's.
    const std::string header = BuildAssemblyHeader(program, 1, &diagnostics);
    EXPECT_NE(header.find("#include \"Core.gen.h\""), std::string::npos);
    // The header repeats the computed offset as a compile-time check, so C++ code that includes it
    // fails to compile if the compiler lays out the struct differently.
    EXPECT_NE(header.find("static_assert(offsetof(App_Derived, count) == 20);"), std::string::npos);
    EXPECT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
}

TEST(Headers, RefusePartlyOverlappingExplicitFields)
{
    Diagnostics diagnostics;
    // Field a covers bytes 0 to 3 and b covers 2 to 5, so they share bytes 2 and 3 without
    // starting at the same place.
    const Program program = BuildTestProgram(R"({"assembly": "A", "types": [ { "name": "S", "kind": "struct", "layout": "explicit",
        "fields": [ { "name": "a", "type": "int32", "offset": 0 }, { "name": "b", "type": "int32", "offset": 2 } ] } ]})",
                                             &diagnostics);
    // The metadata can express this layout, so the build must accept it. The refusal comes only
    // when the C++ header is written.
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    BuildAssemblyHeader(program, 0, &diagnostics);
    EXPECT_NE(diagnostics.Joined().find("partly overlap"), std::string::npos) << diagnostics.Joined();
}
} // namespace
} // namespace metagen

namespace metagen
{
namespace
{
TEST(NativeSizes, OnlyTypesWhoseValueIsTheirNativeFormHaveOne)
{
    Diagnostics diagnostics;
    // Each type in namespace T isolates one rule. Nested combines a struct, an enum and a
    // pointer-sized field with a static that must not count, Tail ends in padding, and Loose and
    // Laid differ only in their declared layout.
    const Program program = BuildTestProgram(R"({"assembly": "A", "types": [
        { "namespace": "System", "name": "Object" },
        { "namespace": "System", "name": "ValueType", "parent": "System.Object" },
        { "namespace": "System", "name": "Enum", "parent": "System.ValueType" },
        { "namespace": "T", "name": "Pair", "kind": "struct", "fields": [ { "name": "a", "type": "int32" }, { "name": "b", "type": "int32" } ] },
        { "namespace": "T", "name": "Mixed", "kind": "struct", "fields": [ { "name": "a", "type": "int8" }, { "name": "b", "type": "float64" } ] },
        { "namespace": "T", "name": "Nested", "kind": "struct", "fields": [ { "name": "p", "type": "T.Pair" }, { "name": "s", "type": "T.Shade" },
                                                                           { "name": "n", "type": "intptr" }, { "name": "k", "type": "int32", "attributes": ["static"] } ] },
        { "namespace": "T", "name": "Empty", "kind": "struct" },
        { "namespace": "T", "name": "Flag", "kind": "struct", "fields": [ { "name": "on", "type": "bool" } ] },
        { "namespace": "T", "name": "Named", "kind": "struct", "fields": [ { "name": "text", "type": "string" } ] },
        { "namespace": "T", "name": "Shade", "kind": "enum", "fields": [ { "name": "Dark", "value": 1 } ] },
        { "namespace": "T", "name": "Loose", "fields": [ { "name": "a", "type": "int32" } ] },
        { "namespace": "T", "name": "Laid", "layout": "sequential", "fields": [ { "name": "a", "type": "int32" } ] },
        { "namespace": "T", "name": "Tail", "layout": "sequential", "fields": [ { "name": "d", "type": "float64" }, { "name": "b", "type": "int8" } ] },
        { "namespace": "T", "name": "Box`1", "kind": "struct", "genericParameters": ["V"], "fields": [ { "name": "v", "type": "V" } ] }
    ]})", &diagnostics);
    // Asks for no messages at all, which is stricter than asking whether there were errors.
    ASSERT_TRUE(diagnostics.Joined().empty()) << diagnostics.Joined();
    // A size of -1 means the type has no native form. Mixed pads its int8 to 8 and ends at 16.
    // Nested has the pair at 0, the enum at 8 and the intptr at 16, which gives 24. Tail needs 9
    // bytes and is rounded up to 16. Shade gives -1 by itself, although it is accepted as a field
    // of Nested.
    const std::pair<const char*, int32_t> cases[] = {
        {"T.Pair", 8},  {"T.Mixed", 16}, {"T.Nested", 24}, {"T.Empty", 1}, {"T.Flag", -1},   {"T.Named", -1},
        {"T.Shade", -1}, {"T.Loose", -1}, {"T.Laid", 4},    {"T.Tail", 16}, {"T.Box`1", -1},
    };
    for (const auto& [name, size] : cases)
    {
        const ResolvedType* type = FindTestType(program, name);
        // Stops the test before the pointer is dereferenced on the next line, and names the type
        // that was not found.
        ASSERT_NE(type, nullptr) << name;
        EXPECT_EQ(NativeSizeOf(program, *type), size) << name;
    }
}
} // namespace
} // namespace metagen
