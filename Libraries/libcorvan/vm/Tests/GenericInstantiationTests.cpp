// Generic instantiation over a small program: argument lists and generic method references interned by value,
// one generic class record per key, type substitution, the nesting limit, and the method records of instances built
// once (also when their own generic context asks for them while they are being filled).
#include "Libraries/libcorvan/vm/GenericInstantiation.h"

#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/GenericClassSet.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Tests/MetadataCacheFixture.h"
#include "Libraries/libcorvan/vm/TypeComparison.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace corvan::vm
{
namespace
{
// Builds a one-class program, adds generic parameter records to it and checks how generic types
// and methods over it are interned, substituted, measured and turned into method records. Each
// test first changes the tables or metadata it needs and then calls Start itself, since the
// fixture's SetUp only builds. Helpers make descriptors by hand, so that two equal ones can have
// different addresses and comparison by value can be told from comparison by pointer. A second
// fixture adds the core library, method specifications and code tables for tests about generated
// code and runtime generic contexts.
const char* const kDeclaration = R"({
  "assembly": "GenericsFixture",
  "types": [
    { "namespace": "Gen", "name": "Holder",
      "methods": [
        { "name": "Make", "return": "int32", "parameters": [ { "name": "value", "type": "int32" } ] },
        { "name": "Other", "return": "int32" },
        { "name": "Broken", "return": "int32" }
      ] }
  ]
})";

// The tests use these functions only for their addresses, which tell whether an instance got its
// own code or the shared code.
void SpecializedBody() {}
void SharedBody() {}
CorvanObject* SpecializedInvoker(CorvanMethodPointer, const VmMethodRecord*, void*, void**) { return nullptr; }

// Zeroes the whole descriptor first, so the by-reference flag and the attribute bits start clear.
// Callers needing other data than an index, such as Of and Instance, store it afterwards.
TypeDescriptor Type(ElementTypeCode code, int32_t index = 0)
{
    TypeDescriptor t{};
    t.data.typeDefinitionIndex = index;
    t.type = code;
    return t;
}

class GenericInstantiationTest : public ::testing::Test
{
protected:
    // Generic parameter records: 0 and 1 are positions 0 and 1 of a class, 2 is position 0 of a method.
    static constexpr int32_t kClassParameter0 = 0;
    // These numbers count from the first appended record, not from the start of the table;
    // Parameter adds m_FirstParameter to them.
    static constexpr int32_t kClassParameter1 = 1;
    static constexpr int32_t kMethodParameter0 = 2;
    static constexpr int32_t kListDefinition = 7;  // a definition index the set only uses as a key

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Fixture.Build(Declarations(), &error)) << error;
        AppendRecords<GenericParameterRecord>(kTableGenericParameters,
                                              {{0, 0, 0, 0, 0}, {0, 0, 0, 1, 0}, {1, 0, 0, 0, 0}}, &m_FirstParameter);
    }

    // Appends `records` after the table's own; `first` receives the index of the first appended record.
    template <typename Record>
    void AppendRecords(MetadataTable table, const std::vector<Record>& records, int32_t* first)
    {
        // The table is known by its byte size, so dividing by the record size gives the count,
        // which is also the index the first new record will get. With 4 records present, the new
        // ones start at 4.
        const uint32_t count = static_cast<uint32_t>(m_Fixture.Location(table).size / sizeof(Record));
        std::vector<Record> all;
        // The existing records are copied in front of the new ones, so every index already used by
        // the program keeps its meaning.
        for (uint32_t i = 0; i < count; ++i)
            all.push_back(m_Fixture.Patch<Record>(table, i));
        *first = static_cast<int32_t>(count);
        all.insert(all.end(), records.begin(), records.end());
        m_Fixture.AppendTable<Record>(table, all);
    }

    // Builds the program of `declarations` (the test declaration when empty).
    virtual std::vector<std::string> Declarations() const { return {kDeclaration}; }

    // The parameter records appended above belong to no container: the readers' own guards are under test.
    void Start()
    {
        std::string error;
        ASSERT_TRUE(m_Fixture.Start(&error, fixtures::MetadataCacheFixture::TableCheck::kUnchecked)) << error;
    }

    void TearDown() override { fixtures::MetadataCacheFixture::Stop(); }

    const TypeDescriptor* Keep(const TypeDescriptor& type)
    {
        // A deque does not move its elements when it grows at the end, so addresses handed out
        // earlier stay valid until the test object is destroyed. A vector could move them and
        // leave other descriptors pointing at freed memory.
        m_Descriptors.push_back(type);
        return &m_Descriptors.back();
    }

    const TypeDescriptor* Parameter(ElementTypeCode code, int32_t parameter, bool byref = false, uint16_t attrs = 0)
    {
        // Needs m_FirstParameter, so it may be called only after SetUp has appended the parameter
        // records.
        TypeDescriptor t = Type(code, m_FirstParameter + parameter);
        t.byref = byref ? 1 : 0;
        t.attrs = attrs;
        return Keep(t);
    }

    const TypeDescriptor* Of(ElementTypeCode code, const TypeDescriptor* element)
    {
        TypeDescriptor t = Type(code);
        t.data.elementType = element;
        return Keep(t);
    }

    // A descriptor of the generic instance (definition, arguments), built without the generic class set.
    const TypeDescriptor* Instance(int32_t definition, std::vector<const TypeDescriptor*> arguments)
    {
        // The list is stored before its address is taken, because the record made next points into
        // it. The chain runs from descriptor to class record, to argument list, to arguments, and
        // each link lives in a deque that keeps its address.
        m_ArgumentLists.push_back(std::move(arguments));
        std::vector<const TypeDescriptor*>& stored = m_ArgumentLists.back();
        m_Lists.push_back(GenericInstRecord{static_cast<uint32_t>(stored.size()), stored.data()});
        m_Classes.push_back(GenericClassRecord{definition, GenericContext{&m_Lists.back(), nullptr}, nullptr});
        TypeDescriptor t = Type(kElementGenericInst);
        t.data.genericClass = &m_Classes.back();
        return Keep(t);
    }

    const GenericInstRecord* List(std::vector<const TypeDescriptor*> arguments)
    {
        // Goes through the interning set, unlike Instance, so tests can compare the returned
        // pointers directly.
        return InternGenericInstFromList(arguments);
    }

    // `depth` generic instances wrapped around int32.
    const TypeDescriptor* Nested(uint32_t depth)
    {
        // A depth of 0 is int32 itself, and a depth of 2 is a list of lists of int32. Each call
        // with a depth above 0 builds new descriptors, so two results of the same depth are equal
        // only by value.
        const TypeDescriptor* type = m_Int32;
        for (uint32_t i = 0; i < depth; ++i)
            type = Instance(kListDefinition, {type});
        return type;
    }

    fixtures::MetadataCacheFixture m_Fixture;
    int32_t m_FirstParameter = 0;
    // Has to be declared before m_Int32 and m_String: their initialisers call Keep, which appends
    // to this deque, and members are initialised in declaration order.
    std::deque<TypeDescriptor> m_Descriptors;
    std::deque<std::vector<const TypeDescriptor*>> m_ArgumentLists;
    std::deque<GenericInstRecord> m_Lists;
    std::deque<GenericClassRecord> m_Classes;
    const TypeDescriptor* m_Int32 = Keep(Type(kElementI4, 3));
    const TypeDescriptor* m_String = Keep(Type(kElementString, 4));
};

TEST_F(GenericInstantiationTest, InternsEqualArgumentListsAsOneRecord)
{
    Start();
    // Same contents as m_Int32 at another address, so a set that compared argument pointers would
    // make a second record.
    const TypeDescriptor* otherInt32 = Keep(Type(kElementI4, 3));
    const GenericInstRecord* first = List({m_Int32, m_String});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(List({otherInt32, Keep(Type(kElementString, 4))}), first);
    // Order and length are part of the key: the same two arguments swapped, or only the first of
    // them, give another record.
    EXPECT_NE(List({m_String, m_Int32}), first);
    EXPECT_NE(List({m_Int32}), first);
    EXPECT_EQ(List({}), List({}));
    // The two nested arguments are built separately, so the comparison has to follow generic
    // instances down into their own arguments.
    EXPECT_EQ(List({Nested(2)}), List({Nested(2)}));
    EXPECT_NE(List({Nested(2)}), List({Nested(3)}));
}

TEST_F(GenericInstantiationTest, FindsGeneratedArgumentListsAndClassRecordsFirst)
{
    std::vector<const TypeDescriptor*> arguments{m_Int32};
    const GenericInstRecord generated{1, arguments.data()};
    const GenericInstRecord* generatedLists[] = {&generated};
    GenericClassRecord generatedClass{kListDefinition, {&generated, nullptr}, nullptr};
    // A record with definition index -1 must not be found, even when asked for by that same index,
    // as the last check does.
    GenericClassRecord unregistered{-1, {&generated, nullptr}, nullptr};
    GenericClassRecord* generatedClasses[] = {&unregistered, &generatedClass};
    // The generated records are put into the metadata before Start, which is when the cache takes
    // the program over.
    m_Fixture.metadata.generic_insts_count = 1;
    m_Fixture.metadata.generic_insts = generatedLists;
    m_Fixture.metadata.generic_classes_count = 2;
    m_Fixture.metadata.generic_classes = generatedClasses;
    Start();

    // An equal list made at run time leads back to the generated record, so pointer comparison
    // keeps working between generated code and the runtime.
    EXPECT_EQ(List({Keep(Type(kElementI4, 3))}), &generated);
    EXPECT_EQ(GetGenericClass(kListDefinition, &generated), &generatedClass);
    EXPECT_EQ(GetGenericClass(kListDefinition, List({m_Int32})), &generatedClass);
    EXPECT_EQ(FindGenericClass(-1, &generated), nullptr);
}

TEST_F(GenericInstantiationTest, KeepsOneGenericClassRecordPerDefinitionAndArguments)
{
    Start();
    GenericClassRecord* listOfInt = GetGenericClass(kListDefinition, List({m_Int32}));
    ASSERT_NE(listOfInt, nullptr);
    EXPECT_EQ(listOfInt->type_definition_index, kListDefinition);
    EXPECT_EQ(listOfInt->context.class_inst, List({m_Int32}));
    EXPECT_EQ(listOfInt->context.method_inst, nullptr);
    // Asking for the record makes no class yet; the cached class stays null.
    EXPECT_EQ(listOfInt->cached_class, nullptr);
    EXPECT_EQ(GetGenericClass(kListDefinition, List({Keep(Type(kElementI4, 3))})), listOfInt);
    EXPECT_NE(GetGenericClass(kListDefinition + 1, List({m_Int32})), listOfInt);
    EXPECT_NE(GetGenericClass(kListDefinition, List({m_String})), listOfInt);
}

TEST_F(GenericInstantiationTest, HashesAndComparesGenericRecordsByValue)
{
    Start();
    // Two separately built descriptors of a list of int: equal and of equal hash; by reference, greater.
    const TypeDescriptor* listA = Instance(kListDefinition, {m_Int32});
    const TypeDescriptor* listB = Instance(kListDefinition, {Keep(Type(kElementI4, 3))});
    // A copy that differs from listA only in the by-reference flag, so the order found below comes
    // from that flag alone.
    TypeDescriptor byRef = *listA;
    byRef.byref = 1;
    EXPECT_EQ(TypeHash(listA), TypeHash(listB));
    EXPECT_TRUE(TypeEquals(listA, listB));
    EXPECT_EQ(TypeCompare(&byRef, listA), 1);

    // Copies of the two list records, so even the records have addresses of their own and only
    // their contents can make them equal.
    const GenericInstRecord lists[] = {listA->data.genericClass->context.class_inst[0],
                                       listB->data.genericClass->context.class_inst[0]};
    EXPECT_TRUE(GenericInstEquals(&lists[0], &lists[1]));
    EXPECT_EQ(GenericInstHash(&lists[0]), GenericInstHash(&lists[1]));
    EXPECT_FALSE(GenericInstEquals(&lists[0], nullptr));

    const GenericContext classOnly{&lists[0], nullptr};
    const GenericContext methodOnly{nullptr, &lists[0]};
    const GenericContext classOnlyAgain{&lists[1], nullptr};
    EXPECT_TRUE(GenericContextEquals(&classOnly, &classOnlyAgain));
    EXPECT_EQ(GenericContextHash(&classOnly), GenericContextHash(&classOnlyAgain));
    // The same list as class arguments and as method arguments makes two different contexts.
    EXPECT_FALSE(GenericContextEquals(&classOnly, &methodOnly));
    // Without method arguments, the context's hash is the class list's hash times the multiplier;
    // the absent list adds nothing.
    EXPECT_EQ(GenericContextHash(&classOnly), GenericInstHash(&lists[0]) * kTypeHashMultiplier);

    VmMethodRecord definition{};
    definition.token = 0x06000002;
    // A copy with the same token at another address. It must count as another definition, because
    // generic method records compare their definition by pointer.
    VmMethodRecord sameToken = definition;
    const GenericMethodRecord a{&definition, classOnly};
    const GenericMethodRecord b{&definition, classOnlyAgain};
    const GenericMethodRecord other{&sameToken, classOnly};
    EXPECT_TRUE(GenericMethodEquals(&a, &b));
    EXPECT_EQ(GenericMethodHash(&a), GenericMethodHash(&b));
    EXPECT_FALSE(GenericMethodEquals(&a, &other));  // definitions by identity, not by token
    // Both calls pass equal class arguments from different list records and get one record; in the
    // next check the same list moved to the method arguments gives another.
    EXPECT_EQ(InternGenericMethod(&definition, &lists[0], nullptr), InternGenericMethod(&definition, &lists[1], nullptr));
    EXPECT_NE(InternGenericMethod(&definition, &lists[0], nullptr), InternGenericMethod(&definition, nullptr, &lists[0]));
}

TEST_F(GenericInstantiationTest, InflatesTypesByTheirKind)
{
    Start();
    // Has class arguments but no method arguments, which lets the checks below show what happens
    // to a method parameter that nothing can replace.
    const GenericContext classOfInt{List({m_Int32, m_String}), nullptr};
    const GenericContext methodOfString{List({m_Int32}), List({m_String})};

    // Returned as they are.
    EXPECT_EQ(InflateType(m_Int32, &classOfInt), m_Int32);
    // A pointer type comes back unchanged although its element is a type parameter: substitution
    // does not look inside pointers.
    const TypeDescriptor* pointerToParameter = Of(kElementPtr, Parameter(kElementVar, kClassParameter0));
    EXPECT_EQ(InflateType(pointerToParameter, &classOfInt), pointerToParameter);
    const TypeDescriptor* methodParameter = Parameter(kElementMVar, kMethodParameter0);
    // The context has no method arguments, so the parameter stays open and the same descriptor is
    // returned.
    EXPECT_EQ(InflateType(methodParameter, &classOfInt), methodParameter);

    // A by-reference parameter keeps its flag and its attribute bits.
    const TypeDescriptor* byRefParameter = Parameter(kElementVar, kClassParameter0, true, 0x0002);
    // The flag and the bits come from the parameter and the type from the argument, so the result
    // cannot be m_Int32 itself, whose flag is clear.
    const TypeDescriptor* byRefInt = InflateType(byRefParameter, &classOfInt);
    EXPECT_EQ(byRefInt->type, kElementI4);
    EXPECT_EQ(byRefInt->data.typeDefinitionIndex, 3);
    EXPECT_EQ(byRefInt->byref, 1u);
    EXPECT_EQ(byRefInt->attrs, 0x0002u);

    struct Case
    {
        const char* what;
        const TypeDescriptor* type;
        const GenericContext* context;
        const TypeDescriptor* expected;
    };
    const TypeDescriptor* secondParameter = Parameter(kElementVar, kClassParameter1);
    ArrayTypeRecord shapeOfParameter{secondParameter, 2, 0, 0, nullptr, nullptr};
    ArrayTypeRecord shapeOfString{m_String, 2, 0, 0, nullptr, nullptr};
    // General arrays keep their element in a separate shape record, so Of, which stores a plain
    // element pointer, cannot build them.
    TypeDescriptor arrayOfParameter = Type(kElementArray);
    arrayOfParameter.data.arrayType = &shapeOfParameter;
    TypeDescriptor arrayOfString = Type(kElementArray);
    arrayOfString.data.arrayType = &shapeOfString;
    const Case cases[] = {
        {"type parameter", secondParameter, &classOfInt, m_String},
        {"method parameter", methodParameter, &methodOfString, m_String},
        {"vector", Of(kElementSzArray, secondParameter), &classOfInt, Of(kElementSzArray, m_String)},
        {"general array", &arrayOfParameter, &classOfInt, &arrayOfString},
        {"generic instance", Instance(kListDefinition, {Of(kElementSzArray, Parameter(kElementVar, kClassParameter0))}),
         &classOfInt, Instance(kListDefinition, {Of(kElementSzArray, m_Int32)})},
    };
    for (const Case& c : cases)
    {
        const TypeDescriptor* inflated = InflateType(c.type, c.context);
        // The substituted type is a different descriptor from the one passed in, so a type that
        // was returned untouched would fail here and not only in the comparison by value.
        EXPECT_NE(inflated, c.type) << c.what;
        EXPECT_TRUE(TypeEquals(inflated, c.expected)) << c.what;
    }
    const TypeDescriptor* inflatedList = InflateType(cases[4].type, &classOfInt);
    // The inflated instance uses the interned class record, so it is the same pointer that
    // GetGenericClass gives for these arguments.
    EXPECT_EQ(inflatedList->data.genericClass,
              GetGenericClass(kListDefinition, List({Of(kElementSzArray, m_Int32)})));
    EXPECT_EQ(InflateType(&arrayOfParameter, &classOfInt)->data.arrayType->rank, 2);
}

TEST_F(GenericInstantiationTest, MeasuresNestingAndRefusesInstancesDeeperThanEight)
{
    Start();
    EXPECT_EQ(GenericNestingDepth(nullptr), 0u);
    EXPECT_EQ(GenericNestingDepth(List({m_Int32, m_String})), 0u);
    EXPECT_EQ(GenericNestingDepth(List({Nested(3)})), 3u);
    // The depths of the arguments are added, not compared: 2 and 3 give 5. Plain arguments add 0,
    // and each generic instance adds one to the depth of its own arguments.
    EXPECT_EQ(GenericNestingDepth(List({Nested(2), Nested(3)})), 5u);

    VmMethodRecord definition{};
    definition.token = 0x06000001;
    // With an empty context nothing is substituted, so the measured depth is exactly the one
    // built.
    const GenericContext none{nullptr, nullptr};
    struct Case
    {
        uint32_t depth;
        bool asMethodArgument;
        bool inflates;
    };
    // Tries both sides of the limit, 8 and 9, once in the class arguments and once in the method
    // arguments.
    for (const Case c : {Case{8, false, true}, Case{9, false, false}, Case{8, true, true}, Case{9, true, false}})
    {
        const GenericInstRecord* arguments = List({Nested(c.depth)});
        const GenericMethodRecord source{&definition, c.asMethodArgument ? GenericContext{nullptr, arguments}
                                                                          : GenericContext{arguments, nullptr}};
        const GenericMethodRecord* inflated = InflateGenericMethod(&source, &none);
        // An instance past the limit gives null and not an exception, so callers have to test the
        // result.
        EXPECT_EQ(inflated != nullptr, c.inflates) << c.depth << (c.asMethodArgument ? " method" : " class");
    }

    // An argument that only becomes deep through the context is measured after substitution.
    const GenericMethodRecord overParameter{&definition, {nullptr, List({Parameter(kElementMVar, kMethodParameter0)})}};
    const GenericContext deep{nullptr, List({Nested(9)})};
    EXPECT_EQ(InflateGenericMethod(&overParameter, &deep), nullptr);
    const GenericContext shallow{nullptr, List({Nested(8)})};
    const GenericMethodRecord* inflated = InflateGenericMethod(&overParameter, &shallow);
    ASSERT_NE(inflated, nullptr);
    // The accepted result is interned as well: it is the record that a direct request with the
    // finished arguments finds.
    EXPECT_EQ(inflated, InternGenericMethod(&definition, nullptr, List({Nested(8)})));
    // Null in gives null out, so a refused inflation can be passed straight on.
    EXPECT_EQ(GetInflatedMethod(nullptr), nullptr);
}

TEST_F(GenericInstantiationTest, BuildsOneMethodRecordPerInstanceWithoutParameterAttributes)
{
    Start();
    VmClassRecord declaring{};
    // Each parameter has an attribute index of its own, 5 and 6, which the instance must replace
    // with kNoCustomAttributes. The method's own index, 9, is kept.
    VmParameterRecord parameters[] = {
        {"first", 0, 0x08000001, 5, Parameter(kElementMVar, kMethodParameter0, false, 0x0010)},
        {"second", 1, 0x08000002, 6, m_String},
    };
    VmMethodRecord definition{};
    definition.name = "Pick";
    definition.declaring_class = &declaring;
    definition.return_type = Parameter(kElementMVar, kMethodParameter0);
    definition.parameters = parameters;
    definition.parameter_count = 2;
    definition.flags = 0x0016;
    definition.slot = 4;
    definition.token = 0x06000003;
    definition.custom_attribute_index = 9;
    definition.is_generic = 1;

    const GenericMethodRecord* instance = InternGenericMethod(&definition, nullptr, List({m_Int32}));
    const VmMethodRecord* method = GetInflatedMethod(instance);
    ASSERT_NE(method, nullptr);
    // The argument is a fresh descriptor, yet the request leads to the same interned method
    // reference and therefore to the same method record.
    EXPECT_EQ(GetInflatedMethod(InternGenericMethod(&definition, nullptr, List({Keep(Type(kElementI4, 3))}))), method);
    EXPECT_NE(GetInflatedMethod(InternGenericMethod(&definition, nullptr, List({m_String}))), method);

    EXPECT_STREQ(method->name, "Pick");
    EXPECT_EQ(method->declaring_class, &declaring);
    // The definition is generic and the instance is not: its arguments are filled in, so the two
    // flags swap.
    EXPECT_TRUE(method->is_inflated);
    EXPECT_FALSE(method->is_generic);
    EXPECT_EQ(method->generic_method, instance);
    // The context is the one inside the interned reference, not a copy, so it is valid as long as
    // that reference is.
    EXPECT_EQ(MethodGenericContext(method), &instance->context);
    EXPECT_EQ(method->flags, 0x0016);
    EXPECT_EQ(method->slot, 4);
    EXPECT_EQ(method->token, 0x06000003u);
    EXPECT_EQ(method->custom_attribute_index, 9);
    EXPECT_TRUE(TypeEquals(method->return_type, m_Int32));
    ASSERT_EQ(method->parameter_count, 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_STREQ(method->parameters[i].name, parameters[i].name);
        EXPECT_EQ(method->parameters[i].position, i);
        EXPECT_EQ(method->parameters[i].token, parameters[i].token);
        EXPECT_EQ(method->parameters[i].custom_attribute_index, kNoCustomAttributes);
    }
    EXPECT_TRUE(TypeEquals(method->parameters[0].parameter_type, m_Int32));
    // The parameter's attribute bits survive the substitution, though its type now comes from
    // m_Int32, which has none.
    EXPECT_EQ(method->parameters[0].parameter_type->attrs, 0x0010u);
    EXPECT_EQ(method->code, nullptr);  // no generated code for this instance

    // The same definition over the instance's own arguments: one record.
    EXPECT_EQ(InflateGenericMethodDefinition(&definition, &m_Int32, 1), method);
    // An instance may be passed in place of its definition; the same record comes back and not an
    // instance of an instance.
    EXPECT_EQ(InflateGenericMethodDefinition(method, &m_Int32, 1), method);
}

// A method whose runtime generic context names the method itself: the request made while filling it gets the
// record being filled. The usage of a method specification and the generated code of an instance (its own, or the
// code shared by reference arguments) are found too. The core library supplies System.Object for sharing.
class GenericMethodSpecificationTest : public GenericInstantiationTest
{
protected:
    std::vector<std::string> Declarations() const override
    {
        // The core library's declaration is read from disk and built together with the test's own,
        // so the program has System.Object and the exception classes that a failing request needs.
        return {fixtures::MetadataCacheFixture::ReadText(METAGEN_MSCORLIB_DECLARATION), kDeclaration};
    }

    void SetUp() override
    {
        gc::Initialize();
        GenericInstantiationTest::SetUp();
        const int32_t holder = m_Fixture.TypeIndexNamed("Gen.Holder");
        // The methods of Gen.Holder lie next to each other in declaration order: m_Make is Make,
        // m_Make + 1 is Other and m_Make + 2 is Broken.
        m_Make = m_Fixture.Patch<TypeDefinitionRecord>(kTableTypeDefinitions, holder).method_start;
        int32_t firstEntry = 0;
        // A type whose generic definition does not exist: making its class fails.
        TypeDescriptor broken = Type(kElementGenericInst);
        broken.data.genericClass = &m_BrokenClass;
        m_Fixture.types.push_back(Keep(broken));
        // Adding to the vector may have moved its storage, so the metadata's pointer and count are
        // taken again after it.
        m_Fixture.metadata.types = m_Fixture.types.data();
        m_Fixture.metadata.types_count = static_cast<int32_t>(m_Fixture.types.size());
        const int32_t brokenType = m_Fixture.metadata.types_count - 1;
        // The first entry names specification 1, which is an instance of Make itself and so closes
        // the circle. The second asks for the int32 type, and the third for the class of the
        // broken type.
        AppendRecords<RgctxDefinitionRecord>(kTableRgctxEntries,
                                             {{3, 1}, {1, TypeIndexOf(kElementI4)}, {2, brokenType}}, &firstEntry);
        auto& brokenMethod = m_Fixture.Patch<MethodDefinitionRecord>(kTableMethods, m_Make + 2);
        // Broken gets just the last of the three entries, while Make gets the first two, so only
        // filling an instance of Broken fails.
        brokenMethod.rgctx_start_index = firstEntry + 2;
        brokenMethod.rgctx_count = 1;
        auto& make = m_Fixture.Patch<MethodDefinitionRecord>(kTableMethods, m_Make);
        make.rgctx_start_index = firstEntry;
        make.rgctx_count = 2;
        make.generic_container_index = kNoIndex;

        m_ObjectArgument[0] = m_Fixture.types[TypeIndexOf(kElementObject)];
        // List 0 holds int32 and list 1 holds System.Object. The specifications below refer to
        // them by these numbers.
        m_Lists[0] = {1, m_IntArgument};
        m_Lists[1] = {1, m_ObjectArgument};
        m_Generated[0] = &m_Lists[0];
        m_Generated[1] = &m_Lists[1];
        m_Specs[0] = {m_Make, -1, -1};  // index 0 names nothing in encoded usages
        // A specification names a method, a class argument list and a method argument list, with
        // -1 for no list. This one is Make over int32.
        m_Specs[1] = {m_Make, -1, 0};
        m_Specs[2] = {m_Make + 1, -1, 0};
        m_Specs[3] = {m_Make, -1, 1};
        m_Specs[4] = {m_Make + 2, -1, 0};
        // An entry joins a specification to a code index and an invoker index. Specification 1
        // gets SpecializedBody with its invoker, and specification 3, over System.Object, gets
        // SharedBody with no invoker.
        m_Table[0] = {1, 0, 0};
        m_Table[1] = {2, -1, 5};  // indexes outside the code tables give no code
        m_Table[2] = {3, 1, -1};
        m_Fixture.metadata.generic_insts_count = 2;
        m_Fixture.metadata.generic_insts = m_Generated;
        m_Fixture.metadata.method_specs_count = 5;
        m_Fixture.metadata.method_specs = m_Specs;
        m_Fixture.metadata.generic_method_table_count = 3;
        m_Fixture.metadata.generic_method_table = m_Table;
        m_Fixture.code.generic_method_pointers_count = 2;
        m_Fixture.code.generic_method_pointers = m_Pointers;
        m_Fixture.code.invoker_pointers_count = 1;
        m_Fixture.code.invoker_pointers = m_Invokers;
    }

    void TearDown() override
    {
        // The core class table is global state that refers to this program's classes, so it is
        // emptied before the base class stops the cache.
        ClearCoreLibraryClassTable();
        GenericInstantiationTest::TearDown();
    }

    int32_t TypeIndexOf(ElementTypeCode code)
    {
        // The position found among the descriptors is used as a type index, so both arrays have to
        // be in the same order. SetUp indexes with the result directly, so the program must
        // contain the type asked for.
        for (size_t i = 0; i < m_Fixture.descriptors.size(); ++i)
            if (m_Fixture.descriptors[i].type == code && !m_Fixture.descriptors[i].byref)
                return static_cast<int32_t>(i);
        return -1;
    }

    int32_t m_Make = -1;
    const TypeDescriptor* m_IntArgument[1] = {m_Int32};
    const TypeDescriptor* m_ObjectArgument[1] = {};
    // Hides the base class's deque of the same name. Instance still stores its lists in that
    // deque, while this fixed array serves as the generated lists.
    GenericInstRecord m_Lists[2];
    const GenericInstRecord* m_Generated[2];
    MethodSpecRecord m_Specs[5];
    // The definition index lies outside the program, so no class can be made from it. Taking the
    // address of m_Lists[0] here is fine because SetUp fills the list before Start.
    GenericClassRecord m_BrokenClass{0x7ffffff, {&m_Lists[0], nullptr}, nullptr};
    GenericMethodTableEntry m_Table[3];
    CorvanMethodPointer m_Pointers[2] = {&SpecializedBody, &SharedBody};
    CorvanInvoker m_Invokers[1] = {&SpecializedInvoker};
};

TEST_F(GenericMethodSpecificationTest, ResolvesARecursiveGenericContextToTheRecordBeingFilled)
{
    Start();
    const GenericMethodRecord* instance = GenericMethodForSpec(1);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(GenericMethodForSpec(1), instance);
    EXPECT_EQ(instance->method_definition, MethodForDefinition(m_Make));
    EXPECT_EQ(instance->context.method_inst, &m_Lists[0]);
    // There are five specifications, 0 to 4, so 5 is the first index out of range and gives null.
    EXPECT_EQ(GenericMethodForSpec(5), nullptr);

    const VmMethodRecord* method = GetInflatedMethod(instance);
    ASSERT_NE(method, nullptr);
    ASSERT_NE(method->rgctx_data, nullptr);
    void* const* context = reinterpret_cast<void* const*>(method->rgctx_data);
    // The first slot of the method's runtime context is the method itself. The record therefore
    // has to be findable before its context is filled, or the request would start building it
    // again without end.
    EXPECT_EQ(context[0], method);
    EXPECT_TRUE(TypeEquals(static_cast<const TypeDescriptor*>(context[1]), m_Int32));

    EXPECT_EQ(MethodForEncodedIndex(EncodeIndex(kEncodedMethodSpec, 1)), method);
    // Specification 0 exists in the table, but an encoded usage with index 0 stands for no method.
    EXPECT_EQ(MethodForEncodedIndex(EncodeIndex(kEncodedMethodSpec, 0)), nullptr);
    EXPECT_EQ(method->code, &SpecializedBody);
    EXPECT_EQ(method->invoker, &SpecializedInvoker);

    const VmMethodRecord* other = GetInflatedMethod(GenericMethodForSpec(2));
    ASSERT_NE(other, nullptr);
    // This entry's indexes, -1 and 5, fall outside the two code pointers and the one invoker, so
    // the record is made without either.
    EXPECT_EQ(other->code, nullptr);
    EXPECT_EQ(other->invoker, nullptr);
    EXPECT_EQ(GenericMethodCode(MethodForDefinition(m_Make), &instance->context), &SpecializedBody);
    // No entry covers a double argument, and a double is not a reference that could use the code
    // made for System.Object, so there is no code.
    const GenericContext unknown{nullptr, List({Keep(Type(kElementR8, 5))})};
    EXPECT_EQ(GenericMethodCode(MethodForDefinition(m_Make), &unknown), nullptr);
}

TEST_F(GenericMethodSpecificationTest, LeavesNoHalfBuiltRecordWhenFillingFails)
{
    Start();
    // Filling has to raise a managed exception, whose class comes from this table.
    ASSERT_TRUE(FillCoreLibraryClassTable());
    const GenericMethodRecord* instance = GenericMethodForSpec(4);
    ASSERT_NE(instance, nullptr);
    ::testing::internal::CaptureStderr();  // the cache names the missing definition
    EXPECT_THROW(GetInflatedMethod(instance), CorvanExceptionWrapper);
    // Asked again, it fails again instead of handing out the record the first attempt left unfinished.
    EXPECT_THROW(GetInflatedMethod(instance), CorvanExceptionWrapper);
    ::testing::internal::GetCapturedStderr();
}

TEST_F(GenericMethodSpecificationTest, FindsTheSharedCodeOfAnInstanceOverReferenceArguments)
{
    Start();
    ASSERT_TRUE(FillCoreLibraryClassTable());
    // No specification exists for string. The lookup falls back to the instance over
    // System.Object, which is specification 3 and leads to SharedBody.
    const VmMethodRecord* overString = InflateGenericMethodDefinition(MethodForDefinition(m_Make), &m_String, 1);
    ASSERT_NE(overString, nullptr);
    EXPECT_EQ(overString->code, &SharedBody);
    EXPECT_EQ(overString->invoker, nullptr);
    // Only reference arguments are replaced by System.Object for sharing. The int32 stays, since
    // its size and layout differ, so string and int32 become object and int32.
    EXPECT_EQ(SharedGenericInst(List({m_String, m_Int32})), List({m_ObjectArgument[0], m_Int32}));
    EXPECT_EQ(SharedGenericInst(nullptr), nullptr);
    // Its own code wins over the shared one.
    EXPECT_EQ(InflateGenericMethodDefinition(MethodForDefinition(m_Make), &m_Int32, 1)->code, &SpecializedBody);
}
} // namespace
} // namespace corvan::vm
