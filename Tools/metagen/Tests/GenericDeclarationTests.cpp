// Generic types and methods in declarations: containers and parameters, instances, method specifications, vtables
// of classes deriving from generic instances, generic context entries, generic method code and the errors.
#include "Tools/metagen/AssemblyHeaderWriter.h"
#include "Tools/metagen/CppNames.h"
#include "Tools/metagen/MetadataFileWriter.h"
#include "Tools/metagen/RegistrationSourceWriter.h"
#include "Tools/metagen/Tests/TestDeclarations.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <gtest/gtest.h>

namespace metagen
{
namespace
{
// Input for each test of the Generics fixture. Field, method and interface order all matter: the
// tests spell out offsets, vtable slots, parameter positions and list orders that follow from it.
// IntList overrides Add but not Get, so its vtable mixes its own method with an inherited one, and
// ConvertAll declares a second T to hide the type's.
const char* const kGenerics = R"({ "assembly": "G", "types": [
  { "namespace": "System", "name": "Object", "methods": [ { "name": "ToString", "return": "string", "attributes": ["virtual"] } ] },
  { "namespace": "System", "name": "ValueType" },
  { "namespace": "G", "name": "IBox`1", "kind": "interface", "genericParameters": ["T"],
    "methods": [ { "name": "Get", "return": "T" } ] },
  { "namespace": "G", "name": "IList`1", "kind": "interface", "genericParameters": ["T"], "interfaces": ["G.IBox`1<T>"],
    "methods": [ { "name": "Add", "parameters": [ { "name": "item", "type": "T" } ] } ] },
  { "namespace": "G", "name": "List`1", "genericParameters": ["T"], "interfaces": ["G.IList`1<T>"],
    "rgctx": [ { "type": "T[]" }, { "class": "G.List`1<T>" }, { "method": "G.Util::Max<T>" } ],
    "fields": [ { "name": "_items", "type": "T[]" }, { "name": "_size", "type": "int32" },
                { "name": "s_empty", "type": "T[]", "attributes": ["static"] } ],
    "methods": [
      { "name": "Add", "parameters": [ { "name": "item", "type": "T" } ], "attributes": ["virtual"] },
      { "name": "Get", "return": "T", "attributes": ["virtual"] },
      { "name": "ConvertAll", "genericParameters": ["U", "T"], "return": "G.List`1<U>", "parameters": [ { "name": "f", "type": "T" } ] }
    ] },
  { "namespace": "G", "name": "IntList", "parent": "G.List`1<int32>",
    "fields": [ { "name": "extra", "type": "int8" } ],
    "methods": [ { "name": "Add", "parameters": [ { "name": "item", "type": "int32" } ], "attributes": ["override"] },
                 { "name": "Use", "uses": { "methods": ["G.List`1<int32>::Get", "G.Util::Max<int32>", "G.Util::Twice"],
                                            "classes": ["G.List`1<string>"], "fields": ["G.List`1<int32>::_size"] } } ] },
  { "namespace": "G", "name": "Pair`2", "kind": "struct", "genericParameters": ["K", "V"],
    "fields": [ { "name": "Key", "type": "K" }, { "name": "Value", "type": "V" } ] },
  { "namespace": "G", "name": "Holder",
    "fields": [ { "name": "p", "type": "G.Pair`2<int8,int64>" }, { "name": "grid", "type": "int32[,]" },
                { "name": "bounded", "type": "int32[*]" }, { "name": "nested", "type": "G.List`1<G.Pair`2<int32, string>>[]" } ] },
  { "namespace": "G", "name": "Util",
    "methods": [ { "name": "Max", "genericParameters": ["T"], "return": "T", "attributes": ["static"],
                   "parameters": [ { "name": "a", "type": "T" }, { "name": "b", "type": "T" } ], "rgctx": [ { "type": "T&" } ] },
                 { "name": "Twice", "return": "int32", "attributes": ["static"] } ] }
 ],
 "genericMethodInstances": [
   { "method": "G.Util::Max<int32>", "body": "G_Util_Max_Int32" },
   { "method": "G.List`1<int32>::Get", "body": "G_List_1_Int32_Get" }
 ]
})";

class Generics : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so no test indexes into a program
    // that was only partly built.
    void SetUp() override
    {
        m_Program = BuildTestProgram(kGenerics, &m_Diagnostics);
        ASSERT_FALSE(m_Diagnostics.HasErrors()) << m_Diagnostics.Joined();
    }

    // The name is the full one with its arity suffix, such as G.List`1, and kGenerics must declare
    // it, because the lookup result is dereferenced at once.
    const ResolvedType& Type(const char* name) { return *FindTestType(m_Program, name); }
    // Returns the first method of that name, so an overloaded name gives its first declaration. A
    // miss is recorded as a failure, but the test goes on with method 0 in place of a dangling
    // reference; the type must therefore have at least one method.
    const ResolvedMethod& MethodOf(const char* type, const char* name)
    {
        for (const ResolvedMethod& method : Type(type).methods)
            if (method.name == name)
                return method;
        ADD_FAILURE() << name;
        return Type(type).methods[0];
    }
    // Turns an index into the program's type uses into its spelling, so a test can compare
    // G.List`1<int32> and need not know the order in which uses were created.
    std::string Display(int32_t use) { return DisplayNameOfUse(m_Program, use); }
    // Spells a method specification as type, method, class arguments, method arguments. Both
    // argument lists are always printed, so Get on List<int32> gives G.List`1::Get<int32><> and
    // Max<int32> gives G.Util::Max<><int32>; the position of the empty pair tells the two apart.
    std::string SpecText(int32_t spec)
    {
        const MethodSpec& record = m_Program.methodSpecs[spec];
        auto inst = [&](int32_t index) {
            std::string text;
            // A negative index means that side has no argument list. It must not be used to index
            // genericInsts and leaves the text empty, which prints as <>.
            if (index >= 0)
                for (int32_t argument : m_Program.genericInsts[index].arguments)
                    text += (text.empty() ? "" : ",") + Display(argument);
            return "<" + text + ">";
        };
        // The record names the open definition, so the type prints as G.List`1 without arguments;
        // what makes it an instance comes only from the two lists appended below.
        const ResolvedMethod& method = m_Program.Method(record.method);
        return m_Program.types[method.declaringType].fullName + "::" + method.name + inst(record.classInst) +
               inst(record.methodInst);
    }

    // The test framework makes a new fixture object for each test, so neither the diagnostics nor
    // the program carries over from one test to the next.
    Diagnostics m_Diagnostics;
    Program m_Program;
};

TEST_F(Generics, DefinitionsCarryContainersAndParametersAreVarOrMvar)
{
    const ResolvedType& list = Type("G.List`1");
    // Has to hold before the next line uses the value as an index.
    ASSERT_GE(list.genericContainer, 0);
    const GenericContainer& container = m_Program.genericContainers[list.genericContainer];
    EXPECT_EQ(container.owner, list.definitionIndex);
    EXPECT_FALSE(container.isMethod);
    EXPECT_EQ(container.count, 1);
    EXPECT_EQ(m_Program.genericParameters[container.firstParameter].name, "T");

    // T[] holds VAR T; ConvertAll's own T shadows the type's and is MVAR at position 1.
    const TypeUse& items = m_Program.uses[m_Program.uses[list.fields[0].typeUse].elementUse];
    // Field 0 is T[], so one step through elementUse leads from the array to T itself. The use
    // holds an index into the program-wide parameter table, which is why it can be compared
    // directly with the container's firstParameter.
    EXPECT_EQ(items.elementType, kElementVar);
    EXPECT_EQ(items.genericParameter, container.firstParameter);
    const ResolvedMethod& convert = MethodOf("G.List`1", "ConvertAll");
    const TypeUse& f = m_Program.uses[convert.parameters[0].typeUse];
    EXPECT_EQ(f.elementType, kElementMVar);
    // ConvertAll lists U and then T, so U has position 0 and T position 1. The type's own T would
    // be at position 0.
    EXPECT_EQ(m_Program.genericParameters[f.genericParameter].position, 1);
    // The name T cannot tell which declaration was meant. Going from the parameter to its
    // container and on to the owner shows that it belongs to the method and not to List`1.
    EXPECT_EQ(m_Program.genericContainers[m_Program.genericParameters[f.genericParameter].container].owner,
              convert.definitionIndex);
    // An instance over a parameter that is still open prints the parameter's name.
    EXPECT_EQ(Display(convert.returnUse), "G.List`1<U>");

    // Methods of generic definitions have no code of their own; definitions allocate no statics.
    EXPECT_EQ(MethodOf("G.List`1", "Add").methodPointerIndex, -1);
    // List`1 does declare a static field, s_empty, and still reports zero bytes here.
    EXPECT_EQ(list.staticSize, 0u);
}

TEST_F(Generics, InstancesAreInternedAndLaidOutByTheRuntimeRule)
{
    const ResolvedType& holder = Type("G.Holder");
    EXPECT_EQ(Display(holder.fields[0].typeUse), "G.Pair`2<int8,int64>");
    const TypeUse& pair = m_Program.uses[holder.fields[0].typeUse];
    ASSERT_EQ(pair.elementType, kElementGenericInst);
    const GenericClass& pairClass = m_Program.genericClasses[pair.genericClass];
    EXPECT_EQ(pairClass.typeDefinition, Type("G.Pair`2").definitionIndex);
    // Offsets count from the start of the boxed object, whose header takes 16 bytes. The int8 key
    // sits at 16, and the int64 value moves from 17 up to 24 for its alignment. It ends at 32, so
    // the bare value is 32 - 16 = 16 bytes.
    EXPECT_EQ(pairClass.fieldOffsets, (std::vector<uint64_t>{16, 24}));
    EXPECT_EQ(pairClass.instanceSize, 32u);
    // The value is embedded: the next field follows its 16 bytes.
    EXPECT_EQ(holder.fields[1].tableOffset, 32);
    // After the embedded pair come three array references of 8 bytes each, at 32, 40 and 48, which
    // end at 56.
    EXPECT_EQ(holder.instanceSize, 56u);

    const TypeUse& grid = m_Program.uses[holder.fields[1].typeUse];
    EXPECT_EQ(grid.elementType, kElementArray);
    EXPECT_EQ(grid.rank, 2);
    EXPECT_EQ(Display(holder.fields[1].typeUse), "int32[,]");
    // An int32[*] has a single dimension, yet it keeps its own spelling and is not folded into the
    // plain int32[].
    EXPECT_EQ(m_Program.uses[holder.fields[2].typeUse].rank, 1);
    EXPECT_EQ(Display(holder.fields[2].typeUse), "int32[*]");
    // The declaration has a space after the comma inside the inner pair and the display has none,
    // so spacing does not make a different type.
    EXPECT_EQ(Display(holder.fields[3].typeUse), "G.List`1<G.Pair`2<int32,string>>[]");

    // A derived class continues after its generic parent instance's fields.
    const ResolvedType& intList = Type("G.IntList");
    // List<int32> puts _items at 16 to 24 and _size at 24 to 28, while the static s_empty takes no
    // room in the object. An int8 needs no alignment, so extra starts at 28 and no padding is
    // added before it.
    EXPECT_EQ(intList.fields[0].tableOffset, 28);
    // One record per distinct instance.
    int lists = 0;
    // The declarations name List<int32> as a parent, in method and field uses and in a generic
    // method instance. Each matching record adds 1, so a second record for the same arguments
    // would make the count 2.
    for (const GenericClass& record : m_Program.genericClasses)
        lists += record.typeDefinition == Type("G.List`1").definitionIndex &&
                 Display(record.use) == "G.List`1<int32>";
    EXPECT_EQ(lists, 1);
}

TEST_F(Generics, SlotsInheritedFromAGenericInstanceAreMethodSpecifications)
{
    const ResolvedType& intList = Type("G.IntList");
    // System.Object::ToString, List::Add (overridden), List::Get, then IList`1<int32> and IBox`1<int32> blocks.
    ASSERT_EQ(intList.vtable.size(), 5u);
    // Gives each slot a prefix for its encoding, because a specification and a definition can
    // carry the same method name. The encoded index leads to methodSpecs in the first case, while
    // the second reads the slot's method.
    auto slotText = [&](const VTableSlot& slot) {
        return EncodedKind(slot.encoded) == kEncodedMethodSpec ? "spec " + SpecText(EncodedIndex(slot.encoded))
                                                               : "def " + m_Program.Method(slot.method).name;
    };
    EXPECT_EQ(slotText(intList.vtable[0]), "def ToString");
    EXPECT_EQ(slotText(intList.vtable[1]), "def Add");
    // List`1 has a method called Add too, so the name in the slot proves nothing until the
    // declaring type is checked.
    EXPECT_EQ(m_Program.Method(intList.vtable[1].method).declaringType, intList.definitionIndex);
    // IntList does not override Get. The inherited code depends on the argument the parent was
    // given, so the slot has to carry int32 next to the open definition.
    EXPECT_EQ(slotText(intList.vtable[2]), "spec G.List`1::Get<int32><>");
    EXPECT_EQ(slotText(intList.vtable[3]), "def Add");
    EXPECT_EQ(slotText(intList.vtable[4]), "spec G.List`1::Get<int32><>");
    // The class's three slots, 0 to 2, come first, so the IList block starts at 3. IList has the
    // one method Add, which leaves slot 4 for IBox's Get. IntList lists neither interface: both
    // come through its parent, with T replaced by int32.
    ASSERT_EQ(intList.interfaceOffsets.size(), 2u);
    EXPECT_EQ(Display(intList.interfaceOffsets[0].first), "G.IList`1<int32>");
    EXPECT_EQ(intList.interfaceOffsets[0].second, 3);
    EXPECT_EQ(Display(intList.interfaceOffsets[1].first), "G.IBox`1<int32>");

    // The definition's own table holds its own methods as definitions and names its interfaces open.
    const ResolvedType& list = Type("G.List`1");
    // Inside the definition there are no arguments to bind, so none of its slots needs a method
    // specification.
    for (const VTableSlot& slot : list.vtable)
        EXPECT_EQ(EncodedKind(slot.encoded), kEncodedMethodDefinition);
    EXPECT_EQ(Display(list.interfaceOffsets[0].first), "G.IList`1<T>");
}

TEST_F(Generics, ContextEntriesUsesAndCodeNameInstances)
{
    const ResolvedType& list = Type("G.List`1");
    ASSERT_EQ(list.rgctxCount, 3);
    // The entries of one owner lie next to each other in a program-wide table. The count asserted
    // above makes the indexes 0 to 2 valid from this start.
    const RgctxEntry* entries = &m_Program.rgctxEntries[list.rgctxStart];
    // The kind decides what data refers to: for kinds 1 and 2 it is a type use, shown with
    // Display, and for kind 3 a method specification, shown with SpecText. Reading it the wrong
    // way would index another table.
    EXPECT_EQ(entries[0].kind, 1);
    EXPECT_EQ(Display(entries[0].data), "T[]");
    EXPECT_EQ(entries[1].kind, 2);
    EXPECT_EQ(Display(entries[1].data), "G.List`1<T>");
    EXPECT_EQ(entries[2].kind, 3);
    // T here is the type parameter of List`1, passed on as Max's method argument. The class list
    // is empty because Util is not generic.
    EXPECT_EQ(SpecText(entries[2].data), "G.Util::Max<><T>");
    const ResolvedMethod& max = MethodOf("G.Util", "Max");
    ASSERT_EQ(max.rgctxCount, 1);
    // The T& entry is marked by a flag on the use itself.
    EXPECT_TRUE(m_Program.uses[m_Program.rgctxEntries[max.rgctxStart].data].byRef);

    // Uses of instance members are method specifications (kind 6); plain ones stay definitions.
    const ResolvedMethod& use = MethodOf("G.IntList", "Use");
    std::vector<std::string> methods;
    // The list also holds the class that Use names, which the branches below pass over. Methods
    // are collected in list order, which the comparison after the loop relies on.
    for (const auto& [slot, source] : m_Program.usageLists[use.usageListId].pairs)
    {
        // The index part means nothing without its kind: it may point into methodSpecs, the method
        // definitions or fieldRefs.
        if (EncodedKind(source) == kEncodedMethodSpec)
            methods.push_back(SpecText(EncodedIndex(source)));
        else if (EncodedKind(source) == kEncodedMethodDefinition)
            methods.push_back(m_Program.Method(EncodedIndex(source)).name);
        else if (EncodedKind(source) == kEncodedFieldRef)
        {
            // A field reference keeps the type use of the instance, so the int32 in the declared
            // G.List`1<int32>::_size is not lost.
            EXPECT_EQ(Display(m_Program.fieldRefs[EncodedIndex(source)].typeUse), "G.List`1<int32>");
        }
    }
    // Get needs a class argument and Max a method argument, so both are specifications. Twice is a
    // plain method of a plain class and appears by its bare name.
    EXPECT_EQ(methods, (std::vector<std::string>{"G.List`1::Get<int32><>", "G.Util::Max<><int32>", "Twice"}));

    ASSERT_EQ(m_Program.genericMethodInstances.size(), 2u);
    EXPECT_EQ(SpecText(m_Program.genericMethodInstances[0].methodSpec), "G.Util::Max<><int32>");
    // Get is the second entry of genericMethodInstances and has pointer index 1.
    EXPECT_EQ(m_Program.genericMethodInstances[1].pointerIndex, 1);

    // The file carries the containers the records name, and the source the instance records.
    const std::vector<uint8_t> image = BuildMetadataImage(m_Program);
    // The header is read in place, so image must outlive both header and the types pointer below.
    const MetadataHeader& header = *reinterpret_cast<const MetadataHeader*>(image.data());
    // A table's size is given in bytes, so the number of containers is multiplied by the record
    // size.
    EXPECT_EQ(header.tables[kTableGenericContainers].size,
              static_cast<int32_t>(m_Program.genericContainers.size() * sizeof(GenericContainerRecord)));
    const TypeDefinitionRecord* types =
        reinterpret_cast<const TypeDefinitionRecord*>(image.data() + header.tables[kTableTypeDefinitions].offset);
    // The definition index works as the position in the file's table as well, so the records must
    // be written in the program's type order.
    EXPECT_EQ(types[list.definitionIndex].generic_container_index, list.genericContainer);
    // The file stores the parent as a type use. A definition index could name only the open List`1
    // and would lose the int32 that IntList derives from.
    EXPECT_EQ(types[Type("G.IntList").definitionIndex].parent_index, Type("G.IntList").parentUse);
    const std::string source = BuildRegistrationSource(m_Program);
    // The declared body name must turn up as an address in the generated source, because that ties
    // the instance to its code.
    EXPECT_NE(source.find("&G_Util_Max_Int32"), std::string::npos);
    EXPECT_NE(source.find("{.genericClass = &s_GenericClass"), std::string::npos);
}

TEST(GenericDeclarations, BadDeclarationsAreReported)
{
    // The types text is pasted between the brackets of a types array, so one case may hold several
    // types separated by commas.
    struct Case { const char* types; const char* expected; };
    // The suffix of a generic name must match its parameter count: L`2 with one parameter and a
    // bare L both get the message asking for `1. The later cases cover argument counts, scope,
    // context entries and the kinds of type that cannot be generic or serve as a parent.
    const Case cases[] = {
        {R"({ "name": "L`2", "genericParameters": ["T"] })", "must end in '`1'"},
        {R"({ "name": "L", "genericParameters": ["T"] })", "must end in '`1'"},
        {R"({ "name": "L`1" })", "arity suffix but no 'genericParameters'"},
        {R"({ "name": "L`1", "genericParameters": ["T"], "fields": [ { "name": "f", "type": "U" } ] })", "unknown type 'U'"},
        {R"({ "name": "L`1", "genericParameters": ["T", "T"] })", "declared twice"},
        {R"({ "name": "L`1", "genericParameters": ["T"] }, { "name": "C", "fields": [ { "name": "f", "type": "L`1<int32,int32>" } ] })",
         "takes 1 type argument, not 2"},
        {R"({ "name": "L`1", "genericParameters": ["T"] }, { "name": "C", "fields": [ { "name": "f", "type": "L`1" } ] })",
         "takes 1 type argument, not 0"},
        {R"({ "name": "C", "fields": [ { "name": "f", "type": "int32<int32>" } ] })", "takes 0 type arguments"},
        {R"({ "name": "C", "fields": [ { "name": "f", "type": "int32[" } ] })", "cannot be read"},
        {R"({ "name": "C", "methods": [ { "name": "M", "genericParameters": ["T"], "body": "X" } ] })", "genericMethodInstances"},
        {R"({ "name": "C", "methods": [ { "name": "M", "genericParameters": ["T"], "rgctx": [ { "type": "T", "class": "T" } ] } ] })",
         "exactly one"},
        {R"({ "name": "C", "rgctx": [ { "type": "int32" } ] })", "only generic types"},
        {R"({ "name": "C", "methods": [ { "name": "M", "genericParameters": ["T"], "uses": { "methods": ["C::M<int32,int32>"] } } ] })",
         "takes 1 type argument, not 2"},
        {R"({ "name": "E`1", "kind": "enum", "genericParameters": ["T"] })", "an enum cannot be generic"},
        {R"({ "name": "L`1", "genericParameters": ["T"], "parent": "T" })", "cannot derive from 'T'"},
    };
    for (const Case& c : cases)
    {
        Diagnostics diagnostics;
        BuildTestProgram(std::string(R"({"assembly": "A", "types": [ )") + c.types + "]}", &diagnostics);
        // Looks for part of the joined text, so a case passes even when the same mistake also
        // leads to further messages.
        EXPECT_NE(diagnostics.Joined().find(c.expected), std::string::npos)
            << "expected '" << c.expected << "' for " << c.types << "\ngot: " << diagnostics.Joined();
    }
    // This case needs a key beside the types array, which the table's wrapper has no place for. M
    // takes no type parameters and its class is not generic, so there is nothing to instantiate
    // and the entry is refused.
    Diagnostics diagnostics;
    BuildTestProgram(R"({"assembly": "A", "types": [ { "name": "C", "methods": [ { "name": "M", "attributes": ["static"] } ] } ],
        "genericMethodInstances": [ { "method": "C::M", "body": "C_M" } ] })", &diagnostics);
    EXPECT_NE(diagnostics.Joined().find("not generic"), std::string::npos) << diagnostics.Joined();
}
// Only the items of a types array, without the brackets that BoxProgram adds. Box`1 gathers the
// methods an instance must treat differently: a plain one, two overloads, one with its own type
// parameter and one with a null body. P serves as a struct argument and IGet`1 as an interface
// that cannot be instantiated.
const char* const kBoxTypes = R"(
  { "namespace": "System", "name": "Object" },
  { "namespace": "System", "name": "ValueType" },
  { "namespace": "G", "name": "P", "kind": "struct", "fields": [ { "name": "x", "type": "int32" } ] },
  { "namespace": "G", "name": "IGet`1", "kind": "interface", "genericParameters": ["T"], "methods": [ { "name": "Get", "return": "T" } ] },
  { "namespace": "G", "name": "Box`1", "genericParameters": ["T"],
    "fields": [ { "name": "v", "type": "T" } ],
    "methods": [ { "name": "Get", "return": "T", "attributes": ["virtual"] },
                 { "name": "Set", "parameters": [ { "name": "value", "type": "T" } ] },
                 { "name": "Set", "parameters": [ { "name": "other", "type": "G.Box`1<T>" } ] },
                 { "name": "Map", "genericParameters": ["U"], "return": "U" },
                 { "name": "Nothing", "body": null } ] })";

// Both arguments are raw JSON text. The instances are list items and may be empty, which gives an
// empty array; more follows the closed array directly, so it must begin with its own comma.
std::string BoxProgram(const std::string& instances, const std::string& more = "")
{
    return std::string(R"({ "assembly": "G", "types": [)") + kBoxTypes + "], \"instances\": [" + instances + "]" + more + "}";
}

// The header of a program that must build without errors.
std::string CleanHeader(const Program& program, const Diagnostics& built)
{
    // Build errors and header errors are checked through separate objects, so a failure shows
    // which stage caused it. These are EXPECT checks, so the header text is returned even when one
    // fails.
    EXPECT_FALSE(built.HasErrors()) << built.Joined();
    Diagnostics diagnostics;
    const std::string header = BuildAssemblyHeader(program, 0, &diagnostics);
    EXPECT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    return header;
}

// Every text must occur somewhere in the header, in any order. A miss prints the whole header and
// the loop continues, so one run shows all missing texts.
void ExpectHolds(const std::string& header, std::initializer_list<const char*> texts)
{
    for (const char* text : texts)
        EXPECT_NE(header.find(text), std::string::npos) << text << "\n" << header;
}

TEST(GenericDeclarations, TypeInstancesForwardToOneTemplateAndShareReferenceArguments)
{
    Diagnostics diagnostics;
    const Program program = BuildTestProgram(
        BoxProgram(R"("G.Box`1<int32>", "G.Box`1<G.P>", "G.Box`1<string>", "G.Box`1<object>", "G.Box`1<int32[]>")"),
        &diagnostics);
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    // Three shared instances (string and int32[] share object's) of three methods with code each; the generic
    // method Map is instantiated per method argument list, Nothing has no code.
    std::vector<std::string> symbols;
    for (const GenericMethodInstance& instance : program.genericMethodInstances)
        symbols.push_back(instance.symbol + " -> " + instance.templateSymbol);
    // Instances keep the order of the request and methods the order of the type. The two Set
    // overloads get the suffixes _0 and _1 because their names alone would clash. The string
    // instance is requested before the object one, yet the shared code still carries the name
    // Object.
    EXPECT_EQ(symbols, (std::vector<std::string>{
                           "G_Box_1_Int32_Get -> G_Box_1_Get", "G_Box_1_Int32_Set_0 -> G_Box_1_Set_0",
                           "G_Box_1_Int32_Set_1 -> G_Box_1_Set_1", "G_Box_1_G_P_Get -> G_Box_1_Get",
                           "G_Box_1_G_P_Set_0 -> G_Box_1_Set_0", "G_Box_1_G_P_Set_1 -> G_Box_1_Set_1",
                           "G_Box_1_Object_Get -> G_Box_1_Get", "G_Box_1_Object_Set_0 -> G_Box_1_Set_0",
                           "G_Box_1_Object_Set_1 -> G_Box_1_Set_1"}));
    const std::string header = CleanHeader(program, diagnostics);
    // These texts form a chain. The Instance specialisation maps a C++ argument to the concrete
    // struct, the alias reads it, the template signatures use the alias, and the entry point in
    // the macro forwards to the template with its arguments spelled out. Box is a class, so other
    // is passed as a pointer.
    ExpectHolds(header,
         {"struct G_Box_1_Instance<G_P>\n{\n    using type = G_Box_1_G_P;\n};",
          "template <typename T>\nusing G_Box_1 = typename G_Box_1_Instance<T>::type;",
          "template <typename T>\nT G_Box_1_Get(G_Box_1<T>* receiver, const VmMethodRecord* method);",
          "void G_Box_1_Set_1(G_Box_1<T>* receiver, G_Box_1<T>* other, const VmMethodRecord* method);",
          "#define CORVAN_ENTRY_POINTS_G_Box_1 \\\n",
          "CorvanObject* G_Box_1_Object_Get(G_Box_1_Object* receiver, const VmMethodRecord* method) { return "
          "G_Box_1_Get<CorvanObject*>(receiver, method); }"});
    // Box<string> runs the code of Box<object>, so a name of its own anywhere in the header would
    // mean that the sharing had failed.
    EXPECT_EQ(header.find("G_Box_1_String"), std::string::npos);
    // Registration needs a symbol whose address can be taken, so it names the entry point of the
    // instance.
    EXPECT_NE(BuildRegistrationSource(program).find("&G_Box_1_G_P_Set_1"), std::string::npos);
}

TEST(GenericDeclarations, TypeInstancesOfAGenericStructTakeTheValueAndGetAdjustors)
{
    Diagnostics diagnostics;
    // The second instance has a struct instance as its argument, with a reference inside. It shows
    // that sharing has to reach into nested arguments as well.
    const Program program = BuildTestProgram(R"({ "assembly": "G", "types": [
        { "namespace": "System", "name": "Object" },
        { "namespace": "System", "name": "ValueType" },
        { "namespace": "G", "name": "Pair`2", "kind": "struct", "genericParameters": ["K", "V"],
          "fields": [ { "name": "k", "type": "K" }, { "name": "v", "type": "V" } ],
          "methods": [ { "name": "Key", "return": "K" }, { "name": "Make", "attributes": ["static"], "return": "G.Pair`2<K,V>",
                         "parameters": [ { "name": "k", "type": "K" }, { "name": "v", "type": "V" } ] } ] } ],
        "instances": ["G.Pair`2<int32, string>", "G.Pair`2<int32, G.Pair`2<int8, string>>"] })", &diagnostics);
    const std::string header = CleanHeader(program, diagnostics);
    // Pair is a struct, so Make returns it by value, while Key still receives a pointer to it.
    // Make is static and has no receiver in front of k. The string argument becomes CorvanObject*,
    // which is why the instance is named Int32_Object.
    ExpectHolds(header,
         {"struct G_Pair_2_Instance<int32_t, CorvanObject*>\n{\n    using type = G_Pair_2_Int32_Object;\n};",
          "template <typename K, typename V>\nK G_Pair_2_Key(G_Pair_2<K, V>* receiver, const VmMethodRecord* method);",
          "G_Pair_2<K, V> G_Pair_2_Make(K k, V v, const VmMethodRecord* method);",
          "G_Pair_2_Int32_Object G_Pair_2_Int32_Object_Make(int32_t k, CorvanObject* v, const VmMethodRecord* method) { "
          "return G_Pair_2_Make<int32_t, CorvanObject*>(k, v, method); }"});
    // A struct instance argument shares over its own shared arguments.
    EXPECT_NE(header.find("G_Pair_2_Int32_G_Pair_2_SByte_Object_Key("), std::string::npos) << header;
    // The inner Pair<int8,string> must appear as SByte_Object. A name with String in it would mean
    // that only the outer arguments had been shared.
    EXPECT_EQ(header.find("G_Pair_2_Int32_G_Pair_2_SByte_String_Key("), std::string::npos) << header;
    // Method records and vtables call an instance method of a value type with the boxed object.
    EXPECT_NE(BuildRegistrationSource(program).find("G_Pair_2_Int32_Object_Key_Adjustor"), std::string::npos);
}

TEST(GenericDeclarations, BadTypeInstancesAreReported)
{
    struct Case { const char* instances; const char* more; const char* expected; };
    // An instance must be a generic type with its arguments and nothing around them, so a plain
    // struct and a by-reference type are both refused. No T is in scope at assembly level. The
    // last case would give Get two bodies, one from the type instance and one listed by hand.
    const Case cases[] = {
        {R"("G.P")", "", "is not an instance of a generic type"},
        {R"("G.Box`1<int32>&")", "", "is not an instance of a generic type"},
        {R"("G.IGet`1<int32>")", "", "an interface has no code"},
        {R"("G.Box`1<T>")", "", "unknown type 'T'"},
        {R"("G.Box`1<int32>")", R"(, "genericMethodInstances": [ { "method": "G.Box`1<int32>::Get", "body": "X" } ])",
         "'G.Box`1::Get()T' already has a body in 'genericMethodInstances'"},
    };
    for (const Case& c : cases)
    {
        Diagnostics diagnostics;
        BuildTestProgram(BoxProgram(c.instances, c.more), &diagnostics);
        EXPECT_NE(diagnostics.Joined().find(c.expected), std::string::npos)
            << "expected '" << c.expected << "' for " << c.instances << "\ngot: " << diagnostics.Joined();
    }
    // A template signature naming an instance whose shared form no line declares (Box<T[]> is Box<object>'s code)
    // is named when the header is written.
    Diagnostics diagnostics;
    // With T as int32, Wrap's parameter is Box<int32[]>. An array is a reference, so that type
    // shares Box<object>, and the instances list names only Box<int32>.
    const Program program = BuildTestProgram(R"({ "assembly": "G", "types": [
        { "namespace": "System", "name": "Object" },
        { "namespace": "G", "name": "Box`1", "genericParameters": ["T"],
          "methods": [ { "name": "Wrap", "parameters": [ { "name": "b", "type": "G.Box`1<T[]>" } ] } ] } ],
        "instances": ["G.Box`1<int32>"] })", &diagnostics);
    // The declarations are valid as metadata, so building must succeed. The same object is passed
    // on to the header writer, and the messages found below can then only come from there.
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    BuildAssemblyHeader(program, 0, &diagnostics);
    EXPECT_NE(diagnostics.Joined().find("G.Box`1::Wrap(G.Box`1<T[]>)void"), std::string::npos) << diagnostics.Joined();
    EXPECT_NE(diagnostics.Joined().find("its template names G.Box`1<T[]>, which is no instance of its type"),
              std::string::npos) << diagnostics.Joined();
    // Two instances whose arguments are one C++ type cannot both specialise the template.
    Diagnostics same;
    // The metadata keeps int64 and intptr apart, so the build succeeds, but both are spelled
    // int64_t in C++. Two specialisations of G_Box_1_Instance for one argument could not stand
    // together.
    const Program twins = BuildTestProgram(BoxProgram(R"("G.Box`1<int64>", "G.Box`1<intptr>")"), &same);
    ASSERT_FALSE(same.HasErrors()) << same.Joined();
    BuildAssemblyHeader(twins, 0, &same);
    EXPECT_NE(same.Joined().find("G_Box_1_Int64 and G_Box_1_IntPtr have the same C++ arguments <int64_t>"),
              std::string::npos) << same.Joined();
}
// Arguments that are references whatever the parameters are (T[], a class instance over T) are the shared `object`
// argument in template signatures: Box<T[]> inside Box<T> is Box<CorvanObject*>.
TEST(GenericDeclarations, TemplateSignaturesSpellReferenceArgumentsAsTheSharedInstance)
{
    Diagnostics diagnostics;
    // T[] and Box<T> are references for any T, so both inner arguments are spelled CorvanObject*.
    // The instance over object has to be listed, since without it these signatures would name a
    // shared form that nothing declares.
    const Program program = BuildTestProgram(R"({ "assembly": "G", "types": [
        { "namespace": "System", "name": "Object" },
        { "namespace": "G", "name": "Box`1", "genericParameters": ["T"],
          "methods": [ { "name": "Wrap", "return": "G.Box`1<T[]>", "parameters": [ { "name": "b", "type": "G.Box`1<G.Box`1<T>>" } ] } ] } ],
        "instances": ["G.Box`1<int32>", "G.Box`1<object>"] })", &diagnostics);
    const std::string header = CleanHeader(program, diagnostics);
    ExpectHolds(header, {"template <typename T>\nG_Box_1<CorvanObject*>* G_Box_1_Wrap(G_Box_1<T>* receiver, "
                         "G_Box_1<CorvanObject*>* b, const VmMethodRecord* method);"});
}

// Another assembly instantiates the core type for its own struct: its header specialises the alias and holds a
// macro of its own; a shared instance adds nothing, and a type its assembly never instantiates has no templates.
TEST(GenericDeclarations, AnotherAssemblysInstancesGetTheirOwnEntryPointMacro)
{
    // Builds the core types as assembly 0 and the game types as assembly 1. Only the core's
    // instance list varies, and an empty string means the core declares none.
    auto build = [](const std::string& coreInstances, Diagnostics* diagnostics) {
        std::vector<AssemblyDecl> assemblies(2);
        Program program;
        const std::string core = BoxProgram(coreInstances);
        const std::string game = R"({ "assembly": "H", "types": [
            { "namespace": "H", "name": "Q", "kind": "struct", "fields": [ { "name": "a", "type": "int32" } ] } ],
            "instances": ["G.Box`1<H.Q>", "G.Box`1<string>"] })";
        // A failed read skips the build and leaves the program empty. The caller learns of it only
        // through the diagnostics and must check them before using the result.
        if (ReadDeclarationText(core, "g.decl.json", &assemblies[0], diagnostics) &&
            ReadDeclarationText(game, "h.decl.json", &assemblies[1], diagnostics))
            BuildProgram(std::move(assemblies), &program, diagnostics);
        return program;
    };
    Diagnostics diagnostics;
    const Program program = build(R"("G.Box`1<object>")", &diagnostics);
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    size_t gameInstances = 0;
    // The assembly field tells whose source holds the code, and 1 is the position of H in the list
    // passed to BuildProgram.
    for (const GenericMethodInstance& instance : program.genericMethodInstances)
        gameInstances += instance.assembly == 1;
    EXPECT_EQ(gameInstances, 3u) << "Box<H.Q>'s three methods; Box<string> shares the core's Box<object>";
    Diagnostics headers;
    // Index 1 asks for the header of H. The first argument is still the whole program, since H's
    // instance is of a type defined in G.
    const std::string header = BuildAssemblyHeader(program, 1, &headers);
    EXPECT_FALSE(headers.HasErrors()) << headers.Joined();
    ExpectHolds(header, {"struct G_Box_1_Instance<H_Q>\n{\n    using type = G_Box_1_H_Q;\n};",
                         "#define CORVAN_ENTRY_POINTS_G_Box_1_FOR_H \\\n",
                         "H_Q G_Box_1_H_Q_Get(G_Box_1_H_Q* receiver, const VmMethodRecord* method) { return G_Box_1_Get<H_Q>(receiver, method); }"});
    EXPECT_EQ(header.find("using G_Box_1 ="), std::string::npos) << "the alias is the defining assembly's";

    Diagnostics refused;
    // The returned program is dropped because only the message matters. Without an instance in the
    // core there are no templates for H's entry points to forward to.
    build("", &refused);
    EXPECT_NE(refused.Joined().find("the assembly that defines 'G.Box`1' declares no instance of it"), std::string::npos)
        << refused.Joined();
}
} // namespace
} // namespace metagen
