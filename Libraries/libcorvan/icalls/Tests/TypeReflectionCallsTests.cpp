// The class library's reflection over types: facts about a type, member queries by binding flags, type codes, types
// by name and the types made from a type.
#include "Libraries/libcorvan/icalls/mscorlib/System/CustomAttributes.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/MonoType.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/Type.h"
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/Assembly.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeFromName.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace corvan::icalls
{
namespace
{
using mscorlib::System::MonoType;
using mscorlib::System::Type;
namespace Sys = mscorlib::System;

constexpr int32_t kInstance = Sys::kBindingInstance;
constexpr int32_t kStatic = Sys::kBindingStatic;
constexpr int32_t kPublic = Sys::kBindingPublic;
constexpr int32_t kNonPublic = Sys::kBindingNonPublic;
constexpr int32_t kDeclaredOnly = Sys::kBindingDeclaredOnly;
// Inherited static members are found only with this flag; inherited instance members do not need
// it.
constexpr int32_t kFlatten = Sys::kBindingFlattenHierarchy;
constexpr int32_t kTypeReflectionCallsIgnoreCase = Sys::kBindingIgnoreCase;
// Both kinds and both visibilities, but without flattening, declared-only or ignored case, so
// static members of a parent still stay out.
constexpr int32_t kEverything = kInstance | kStatic | kPublic | kNonPublic;

// Describes a small assembly, Game, starts the runtime with it and turns its classes into the type
// objects that the reflection calls take. The static helpers turn the returned arrays into text or
// vectors that can be compared.
class TypeReflectionCallsTest : public vm::testing::ObjectRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        // Each entry serves a case below. Derived overrides Speak but only redeclares get_Size,
        // Base mixes private, family, public and static members, and Uses exists to give the tests
        // an instance of Box`1 over int32.
        return R"({
  "assembly": "Game",
  "types": [
    { "namespace": "Game", "name": "IShape", "kind": "interface",
      "methods": [ { "name": "Area", "return": "int32", "attributes": ["virtual", "abstract"] } ] },
    { "namespace": "Game", "name": "IWide", "kind": "interface" },
    { "namespace": "Game", "name": "Base", "interfaces": ["Game.IShape"],
      "fields": [ { "name": "m_Secret", "type": "int32" },
                  { "name": "m_Open", "type": "int32", "attributes": ["public"] },
                  { "name": "m_Kin", "type": "int32", "attributes": ["family"] },
                  { "name": "s_Shared", "type": "int32", "attributes": ["public", "static"] } ],
      "methods": [ { "name": ".ctor" }, { "name": ".cctor", "attributes": ["private", "static"] },
                   { "name": "Speak", "attributes": ["virtual"] },
                   { "name": "Area", "return": "int32", "attributes": ["virtual"] },
                   { "name": "Hidden", "attributes": ["private"] },
                   { "name": "Make", "attributes": ["static"] },
                   { "name": "get_Size", "return": "int32" },
                   { "name": "add_Moved", "parameters": [ { "name": "value", "type": "object" } ] },
                   { "name": "add_Gone", "attributes": ["private"], "parameters": [ { "name": "value", "type": "object" } ] } ],
      "properties": [ { "name": "Size", "get": "get_Size" } ],
      "events": [ { "name": "Moved", "type": "object", "add": "add_Moved" },
                  { "name": "Gone", "type": "object", "add": "add_Gone" } ] },
    { "namespace": "Game", "name": "Derived", "parent": "Game.Base", "interfaces": ["Game.IWide"],
      "fields": [ { "name": "m_Own", "type": "int32", "attributes": ["public"] } ],
      "methods": [ { "name": "Speak", "attributes": ["override"] }, { "name": "get_Size", "return": "int32" } ],
      "properties": [ { "name": "Size", "get": "get_Size" } ] },
    { "namespace": "Game", "name": "Small", "kind": "enum", "underlying": "int16", "fields": [ { "name": "A", "value": 1 } ] },
    { "namespace": "Game", "name": "Outer",
      "nested": [ { "name": "Open", "attributes": ["public"] }, { "name": "Closed", "attributes": ["private"] } ] },
    { "namespace": "Game", "name": "Box`1", "genericParameters": ["T"], "fields": [ { "name": "m_Value", "type": "T" } ] },
    { "namespace": "Game", "name": "Uses", "fields": [ { "name": "m_Ints", "type": "Game.Box`1<int32>" } ] }
  ]
})";
    }

    void SetUp() override
    {
        ObjectRuntimeTest::SetUp();
        // An ASSERT that fails in the base SetUp returns only from there, so reflection must not
        // be started on a runtime that did not come up.
        if (HasFatalFailure())
            return;
        vm::InitializeReflection();
    }

    void TearDown() override
    {
        // Reflection goes down first, while the runtime it was started on still exists: the
        // reverse of SetUp.
        vm::ShutdownReflection();
        ObjectRuntimeTest::TearDown();
    }

    // Tests compare the results by address, relying on one type always giving the same object.
    ReflectionTypeObject* TypeOf(const TypeDescriptor* type)
    {
        return reinterpret_cast<ReflectionTypeObject*>(vm::GetReflectionTypeObject(type));
    }
    // A class record carries two descriptors: byval_arg for the type itself and this_arg for a
    // reference to it. This overload takes the first, ByRefOf the second.
    ReflectionTypeObject* TypeOf(VmClassRecord* klass) { return TypeOf(klass->byval_arg); }
    ReflectionTypeObject* TypeOf(const char* fullName) { return TypeOf(ClassNamed(fullName)); }
    ReflectionTypeObject* ByRefOf(const char* fullName) { return TypeOf(ClassNamed(fullName)->this_arg); }

    // Copies the object pointers out of the array's slots; an empty array gives an empty vector.
    static std::vector<CorvanObject*> Elements(ManagedArrayHeader* array)
    {
        auto** slots = static_cast<CorvanObject**>(vm::ArrayFirstElement(array));
        return std::vector<CorvanObject*>(slots, slots + array->max_length);
    }

    // "Class::member" for each member object of the array, by the record it holds.
    template <typename Layout, typename Describe>
    static std::vector<std::string> Names(ManagedArrayHeader* array, Describe describe)
    {
        std::vector<std::string> names;
        // The cast is unchecked: Layout has to match the kind of member object that the array
        // holds.
        for (CorvanObject* object : Elements(array))
            names.push_back(describe(reinterpret_cast<Layout*>(object)));
        return names;
    }

    // Names the class that declares the field, not the one queried, which is how the tests tell
    // inherited members from own ones.
    static std::vector<std::string> FieldNames(ManagedArrayHeader* array)
    {
        return Names<ReflectionFieldObject>(array, [](const ReflectionFieldObject* field) {
            return std::string(field->field->parent->name) + "::" + field->field->name;
        });
    }
    static std::vector<std::string> MethodNames(ManagedArrayHeader* array)
    {
        return Names<ReflectionMethodObject>(array, [](const ReflectionMethodObject* method) {
            return std::string(method->method->declaring_class->name) + "::" + method->method->name;
        });
    }

    // Keeps a null string distinct from an empty one in comparisons and failure messages.
    static std::string Utf8(ManagedStringHeader* text) { return text == nullptr ? "<null>" : vm::StringToUtf8(text); }
};

TEST_F(TypeReflectionCallsTest, AnOverrideIsListedOnceAsTheDerivedMethod)
{
    ReflectionTypeObject* derived = TypeOf("Game.Derived");
    const std::vector<std::string> speak =
        MethodNames(MonoType::MethodsByName(derived, vm::NewStringFromUtf8("Speak"), kInstance | kPublic | kNonPublic, false, derived));
    EXPECT_EQ(speak, std::vector<std::string>{"Derived::Speak"});
    // The fourth argument ignores case; the same spelling with false finds nothing in the next
    // check.
    EXPECT_EQ(MethodNames(MonoType::MethodsByName(derived, vm::NewStringFromUtf8("sPEAK"), kInstance | kPublic, true, derived)),
              std::vector<std::string>{"Derived::Speak"});
    EXPECT_TRUE(Elements(MonoType::MethodsByName(derived, vm::NewStringFromUtf8("sPEAK"), kInstance | kPublic, false, derived)).empty());

    // Every method without a name: constructors never, the base's private method never, its static only flattened.
    const std::vector<std::string> all = MethodNames(MonoType::MethodsByName(derived, nullptr, kEverything, false, derived));
    // The order is part of the check: the class's own methods come first, then each parent's in
    // turn. Base::Speak is missing because it is overridden, while Base::get_Size stays beside
    // Derived::get_Size because that one is a new method, not an override.
    EXPECT_EQ(all, (std::vector<std::string>{"Derived::Speak", "Derived::get_Size", "Base::Area", "Base::get_Size",
                                             "Base::add_Moved", "Object::Equals", "Object::Finalize",
                                             "Object::GetHashCode", "Object::ToString", "Object::GetType",
                                             "Object::MemberwiseClone"}));
    const std::vector<std::string> flattened =
        MethodNames(MonoType::MethodsByName(derived, nullptr, kEverything | kFlatten, false, derived));
    // Only the presence of the static method is checked here, not the whole flattened list.
    EXPECT_NE(std::find(flattened.begin(), flattened.end(), "Base::Make"), flattened.end());
    // Declared-only stops the walk at the class itself, so nothing from Base or Object appears.
    EXPECT_EQ(MethodNames(MonoType::MethodsByName(derived, nullptr, kEverything | kDeclaredOnly, false, derived)),
              (std::vector<std::string>{"Derived::Speak", "Derived::get_Size"}));
    // The objects reflect the queried type.
    for (CorvanObject* method : Elements(MonoType::MethodsByName(derived, nullptr, kEverything, false, derived)))
        EXPECT_EQ(reinterpret_cast<ReflectionMethodObject*>(method)->reflected_type, &derived->object);
}

TEST_F(TypeReflectionCallsTest, APrivateBaseFieldIsNeverReturned)
{
    ReflectionTypeObject* derived = TypeOf("Game.Derived");
    struct Case
    {
        int32_t flags;
        std::vector<std::string> fields;
    };
    // m_Kin is family and therefore inherited, while m_Secret has no attributes, counts as private
    // and is left out. The static field needs flattening, and the last case selects neither
    // instance nor static members and so gets nothing.
    const Case cases[] = {
        {kInstance | kPublic | kNonPublic, {"Derived::m_Own", "Base::m_Open", "Base::m_Kin"}},
        {kInstance | kPublic | kNonPublic | kDeclaredOnly, {"Derived::m_Own"}},
        {kStatic | kPublic, {}},
        {kStatic | kPublic | kFlatten, {"Base::s_Shared"}},
        {kPublic | kNonPublic, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldNames(MonoType::Fields(nullptr, c.flags, derived)), c.fields) << c.flags;

    // On the class itself the private field is there.
    ReflectionTypeObject* base = TypeOf("Game.Base");
    // The same flags leave out m_Open, which is public.
    EXPECT_EQ(FieldNames(MonoType::Fields(nullptr, kInstance | kNonPublic, base)),
              (std::vector<std::string>{"Base::m_Secret", "Base::m_Kin"}));
    EXPECT_NE(MonoType::FieldByName(base, vm::NewStringFromUtf8("m_Secret"), kInstance | kNonPublic), nullptr);
    // Looking the field up by name follows the same rule as listing: neither non-public access nor
    // flattening brings a parent's private field back.
    for (int32_t flags : {kInstance | kNonPublic, kInstance | kNonPublic | kDeclaredOnly, kEverything | kFlatten})
        EXPECT_EQ(MonoType::FieldByName(derived, vm::NewStringFromUtf8("m_Secret"), flags), nullptr) << flags;

    auto* open = reinterpret_cast<ReflectionFieldObject*>(
        MonoType::FieldByName(derived, vm::NewStringFromUtf8("M_OPEN"), kInstance | kPublic | kTypeReflectionCallsIgnoreCase));
    ASSERT_NE(open, nullptr);
    // The field is declared in Base, but the object remembers the class through which it was asked
    // for.
    EXPECT_EQ(open->reflected_class, ClassNamed("Game.Derived"));
    EXPECT_EQ(MonoType::FieldByName(derived, vm::NewStringFromUtf8("M_OPEN"), kInstance | kPublic), nullptr);
    // Lookup by name also needs the flattening flag for an inherited static field.
    EXPECT_EQ(MonoType::FieldByName(derived, vm::NewStringFromUtf8("s_Shared"), kStatic | kPublic), nullptr);
    EXPECT_NE(MonoType::FieldByName(derived, vm::NewStringFromUtf8("s_Shared"), kStatic | kPublic | kFlatten), nullptr);
}

TEST_F(TypeReflectionCallsTest, ConstructorsPropertiesEventsAndNestedTypes)
{
    ReflectionTypeObject* base = TypeOf("Game.Base");
    ReflectionTypeObject* derived = TypeOf("Game.Derived");
    // The instance constructor is public and the static one private, so each pair of flags picks
    // exactly one of the two.
    EXPECT_EQ(MethodNames(MonoType::Constructors(base, kInstance | kPublic, base)), std::vector<std::string>{"Base::.ctor"});
    EXPECT_EQ(MethodNames(MonoType::Constructors(base, kStatic | kNonPublic, base)), std::vector<std::string>{"Base::.cctor"});
    EXPECT_TRUE(Elements(MonoType::Constructors(derived, kEverything, derived)).empty()) << "parents are not searched";
    // The first argument is the type searched and the last the one recorded as reflected: the two
    // constructors of Base come back, marked with Derived.
    ManagedArrayHeader* constructors = MonoType::Constructors(base, kEverything, derived);
    ASSERT_EQ(constructors->max_length, 2u);
    EXPECT_EQ(reinterpret_cast<ReflectionMethodObject*>(Elements(constructors)[0])->reflected_type, &derived->object);
    // Constructors share the method object layout but come in an array with an element class of
    // their own.
    EXPECT_STREQ(constructors->object.klass->element_class->name, "ConstructorInfo");

    // The derived property hides the base one of the same name and signature.
    ManagedArrayHeader* sizes = MonoType::PropertiesByName(derived, vm::NewStringFromUtf8("Size"), kInstance | kPublic, false, derived);
    // Unlike the get_Size methods, which are both listed, properties of equal name and signature
    // collapse to the most derived one.
    ASSERT_EQ(sizes->max_length, 1u);
    EXPECT_EQ(reinterpret_cast<ReflectionPropertyObject*>(Elements(sizes)[0])->property->parent, ClassNamed("Game.Derived"));

    // A private event of the base is not inherited; the public one is listed once.
    ManagedArrayHeader* events = MonoType::Events(derived, kEverything);
    // Gone has no visibility of its own in the description; its add method is private, and that
    // makes the event private.
    ASSERT_EQ(events->max_length, 1u);
    EXPECT_STREQ(reinterpret_cast<ReflectionEventObject*>(Elements(events)[0])->event->name, "Moved");
    EXPECT_EQ(MonoType::Events(base, kEverything)->max_length, 2u);
    EXPECT_NE(MonoType::EventByName(derived, vm::NewStringFromUtf8("moved"), kInstance | kPublic | kTypeReflectionCallsIgnoreCase), nullptr);
    // Not even the full set of flags finds the parent's private event by name.
    EXPECT_EQ(MonoType::EventByName(derived, vm::NewStringFromUtf8("Gone"), kEverything), nullptr);

    ReflectionTypeObject* outer = TypeOf("Game.Outer");
    // Collects the simple names of the nested types that a set of flags selects, in the order
    // returned.
    auto nestedNames = [&](int32_t flags) {
        std::vector<std::string> names;
        for (CorvanObject* type : Elements(MonoType::NestedTypes(outer, flags)))
            names.push_back(vm::ClassOfReflectionType(type)->name);
        return names;
    };
    // Nested types are chosen by visibility alone: public works here without an instance or static
    // flag, which fields would need.
    EXPECT_EQ(nestedNames(kPublic), std::vector<std::string>{"Open"});
    EXPECT_EQ(nestedNames(kNonPublic), std::vector<std::string>{"Closed"});
    // An instance flag without a visibility flag selects nothing.
    EXPECT_EQ(nestedNames(kInstance), std::vector<std::string>{});
}

TEST_F(TypeReflectionCallsTest, QueriesOnAByRefTypeGiveEmptyArraysOfTheirOwnElementClass)
{
    // A reference to a type has no members of its own, even though the class behind it has plenty.
    ReflectionTypeObject* byRef = ByRefOf("Game.Derived");
    struct Case
    {
        const char* elementClass;
        ManagedArrayHeader* array;
    };
    // The element class is checked as well as the length, since a caller casts the array to its
    // own member type even when it is empty. Nested types come as an array of MonoType.
    const Case cases[] = {
        {"FieldInfo", MonoType::Fields(nullptr, kEverything, byRef)},
        {"MethodInfo", MonoType::MethodsByName(nullptr, nullptr, kEverything, false, byRef)},
        {"PropertyInfo", MonoType::PropertiesByName(nullptr, nullptr, kEverything, false, byRef)},
        {"EventInfo", MonoType::Events(byRef, kEverything)},
        {"MonoType", MonoType::NestedTypes(byRef, kEverything)},
        {"ConstructorInfo", MonoType::Constructors(byRef, kEverything, byRef)},
        // Flags that select neither instance nor static members give the same.
        {"FieldInfo", MonoType::Fields(nullptr, kPublic | kNonPublic, TypeOf("Game.Derived"))},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.array, nullptr) << c.elementClass;
        EXPECT_EQ(c.array->max_length, 0u) << c.elementClass;
        EXPECT_STREQ(c.array->object.klass->element_class->name, c.elementClass);
    }
    // Lookups of a single member answer with null where the listing calls answer with an empty
    // array.
    EXPECT_EQ(MonoType::FieldByName(byRef, vm::NewStringFromUtf8("m_Own"), kEverything), nullptr);
    EXPECT_EQ(MonoType::EventByName(byRef, vm::NewStringFromUtf8("Moved"), kEverything), nullptr);
    std::string className;
    // The missing name is reported even for a by-reference type, so the argument check comes
    // before the shortcut that would return null.
    CorvanObject* raised = vm::testing::RaisedBy([&] { MonoType::FieldByName(byRef, nullptr, kEverything); });
    EXPECT_EQ(vm::testing::ClassNameOf(raised), "System.ArgumentNullException");
}

TEST_F(TypeReflectionCallsTest, TypeCodes)
{
    const vm::CoreLibraryClassTable& core = Core();
    struct Case
    {
        const TypeDescriptor* type;
        int32_t code;
    };
    // An enum reports the code of its underlying type, so Small gives Int16. Arrays, by-reference
    // types and IntPtr have no code of their own and fall back to Object, even when the type
    // behind them, such as int32, has one.
    std::vector<Case> cases = {
        {ClassNamed("Game.Small")->byval_arg, Sys::kTypeCodeInt16},
        {vm::GetVectorClass(core.string_class)->byval_arg, Sys::kTypeCodeObject},
        {core.string_class->byval_arg, Sys::kTypeCodeString},
        {core.int32_class->byval_arg, Sys::kTypeCodeInt32},
        {core.int32_class->this_arg, Sys::kTypeCodeObject},
        {core.boolean_class->byval_arg, Sys::kTypeCodeBoolean},
        {core.double_class->byval_arg, Sys::kTypeCodeDouble},
        {core.char_class->byval_arg, Sys::kTypeCodeChar},
        {core.uint64_class->byval_arg, Sys::kTypeCodeUInt64},
        {core.intptr_class->byval_arg, Sys::kTypeCodeObject},
        {core.object_class->byval_arg, Sys::kTypeCodeObject},
        {core.dbnull_class->byval_arg, Sys::kTypeCodeDBNull},
        {ClassNamed("Game.Base")->byval_arg, Sys::kTypeCodeObject},
    };
    // Decimal is looked up by name and tested only if the core library in use has it.
    if (VmClassRecord* decimal = vm::ImageClassFromName(vm::CoreLibraryImage(), "System", "Decimal"))
        cases.push_back({decimal->byval_arg, Sys::kTypeCodeDecimal});
    for (const Case& c : cases)
        EXPECT_EQ(Type::TypeCodeOf(TypeOf(c.type)), c.code) << vm::ClassFromType(c.type)->name;
}

TEST_F(TypeReflectionCallsTest, FromNameGivesNullOrRaisesForMalformedNames)
{
    // Names that break off in the middle: after a namespace dot, after the backtick without a
    // count, or inside an open bracket.
    for (const char* malformed : {"Game.", "Game.Box`", "Game.Box`1[", "", "System.Int32[,"})
    {
        // The second argument chooses between null and an exception for the same bad name; the
        // third ignores case.
        EXPECT_EQ(Type::FromName(vm::NewStringFromUtf8(malformed), false, false), nullptr) << malformed;
        CorvanObject* raised = vm::testing::RaisedBy([&] { Type::FromName(vm::NewStringFromUtf8(malformed), true, false); });
        // Stops here on another class, because the parameter name read next belongs to argument
        // exceptions.
        ASSERT_EQ(vm::testing::ClassNameOf(raised), "System.ArgumentException") << malformed;
        EXPECT_EQ(vm::testing::ParameterNameOf(raised),
                  "typeName");
        EXPECT_EQ(vm::ExceptionMessageUtf8(raised), "Invalid type name");
    }
    // Without managed frames the calling image is the core library's; other images are named.
    EXPECT_EQ(Type::FromName(vm::NewStringFromUtf8("System.Object"), true, false), &TypeOf(Core().object_class)->object);
    // The part after the comma names the assembly to search, and ignoring case lets the lower-case
    // type name match.
    EXPECT_EQ(Type::FromName(vm::NewStringFromUtf8("game.derived, Game"), false, true), &TypeOf("Game.Derived")->object);
    // Without an assembly part only the calling image is searched, here the core library, so a
    // type of Game is not found.
    EXPECT_EQ(Type::FromName(vm::NewStringFromUtf8("Game.Derived"), false, false), nullptr);
    // A well-formed name of a type that does not exist raises a different exception from a
    // malformed one.
    EXPECT_EQ(vm::testing::ClassNameOf(vm::testing::RaisedBy(
                  [&] { Type::FromName(vm::NewStringFromUtf8("Game.Missing, Game"), true, false); })),
              "System.TypeLoadException");
    // The outer brackets hold the argument list and the inner ones a single argument. The result
    // must be the very object of the type that the field m_Ints already uses, not an equal copy.
    EXPECT_EQ(Type::FromName(vm::NewStringFromUtf8("Game.Box`1[[System.Int32]], Game"), true, false),
              &TypeOf(vm::ClassFromType(vm::ClassFieldByName(ClassNamed("Game.Uses"), "m_Ints")->type))->object);
}

TEST_F(TypeReflectionCallsTest, FactsAndNames)
{
    ReflectionTypeObject* derived = TypeOf("Game.Derived");
    // A by-reference type adds an ampersand to the name of the type it refers to.
    EXPECT_EQ(Utf8(MonoType::NameOf(ByRefOf("Game.Derived"))), "Derived&");
    EXPECT_EQ(Utf8(MonoType::NameOf(derived)), "Derived");
    EXPECT_EQ(MonoType::BaseTypeOf(derived), &TypeOf("Game.Base")->object);
    EXPECT_EQ(MonoType::ElementTypeOf(ByRefOf("Game.Derived")), &derived->object);
    EXPECT_EQ(MonoType::ElementTypeOf(TypeOf(vm::GetVectorClass(Core().string_class))), &TypeOf(Core().string_class)->object);
    // Only types built on another type have an element type; a plain class gives null.
    EXPECT_EQ(MonoType::ElementTypeOf(derived), nullptr);
    EXPECT_TRUE(MonoType::IsByRef(ByRefOf("Game.Derived")));
    EXPECT_TRUE(MonoType::IsPrimitive(TypeOf(Core().int32_class)));
    // A reference to a primitive is not itself primitive, although both descriptors belong to the
    // same class record.
    EXPECT_FALSE(MonoType::IsPrimitive(TypeOf(Core().int32_class->this_arg)));
    EXPECT_FALSE(MonoType::IsPrimitive(TypeOf(Core().string_class)));
    EXPECT_EQ(MonoType::ArrayRank(TypeOf(vm::GetArrayClass(Core().int32_class, 2, false))), 2);
    EXPECT_TRUE(Type::IsArray(TypeOf(vm::GetVectorClass(Core().int32_class))));

    // The runtime's lookup separates a nested type with a slash, while the formatted names below
    // use a plus sign.
    VmClassRecord* open = ClassNamed("Game.Outer/Open");
    // A nested type reports the namespace of its enclosing type; the description gives Open none.
    EXPECT_EQ(Utf8(MonoType::NamespaceOf(TypeOf(open))), "Game");
    // A type outside any namespace gives null rather than an empty string.
    EXPECT_EQ(MonoType::NamespaceOf(TypeOf(ClassNamed("<Module>"))), nullptr);
    EXPECT_EQ(MonoType::DeclaringTypeOf(TypeOf(open)), &TypeOf("Game.Outer")->object);
    // The first flag asks for the full name and the second adds the assembly; with both off, a
    // nested type still shows its namespace and enclosing type.
    EXPECT_EQ(Utf8(MonoType::FormattedName(TypeOf(open), false, false)), "Game.Outer+Open");
    EXPECT_EQ(Utf8(MonoType::FormattedName(TypeOf(open), true, true)),
              "Game.Outer+Open, Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(MonoType::AssemblyOf(derived), vm::GetAssemblyReflectionObject(vm::AssemblyByName("Game")));
    EXPECT_EQ(MonoType::ModuleOf(derived), vm::GetModuleObject(ClassNamed("Game.Derived")->image));

    // Interfaces of the class and its parents, each once, by class record address.
    std::vector<CorvanObject*> interfaces = Elements(MonoType::Interfaces(derived));
    ASSERT_EQ(interfaces.size(), 2u);
    std::vector<VmClassRecord*> expected{ClassNamed("Game.IShape"), ClassNamed("Game.IWide")};
    // Record addresses differ from run to run, so the expectation is sorted the same way instead
    // of fixing an order. IShape comes from Base and IWide from Derived itself.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(vm::ClassOfReflectionType(interfaces[0]), expected[0]);
    EXPECT_EQ(vm::ClassOfReflectionType(interfaces[1]), expected[1]);
}

TEST_F(TypeReflectionCallsTest, GenericShapesAndMadeTypes)
{
    ReflectionTypeObject* definition = TypeOf("Game.Box`1");
    // The field's type supplies an existing instance of Box`1 over int32 to compare with.
    ReflectionTypeObject* instance = TypeOf(vm::ClassFromType(vm::ClassFieldByName(ClassNamed("Game.Uses"), "m_Ints")->type));
    EXPECT_TRUE(Type::IsGenericTypeDefinition(definition));
    EXPECT_FALSE(Type::IsGenericTypeDefinition(instance));
    EXPECT_TRUE(Type::IsGenericType(instance));
    EXPECT_FALSE(Type::IsGenericType(TypeOf("Game.Base")));
    // A definition is its own definition, as the next check shows, while a type that is not
    // generic gives null.
    EXPECT_EQ(Type::GenericDefinitionOf(instance), &definition->object);
    EXPECT_EQ(Type::GenericDefinitionOf(definition), &definition->object);
    EXPECT_EQ(Type::GenericDefinitionOf(TypeOf("Game.Base")), nullptr);
    EXPECT_EQ(MonoType::GenericArgumentsOf(instance)->max_length, 1u);
    EXPECT_EQ(Utf8(MonoType::FormattedName(definition, true, false)), "Game.Box`1");
    // On the definition the argument is the parameter T itself, a type object like others.
    CorvanObject* parameter = Elements(MonoType::GenericArgumentsOf(definition))[0];
    EXPECT_TRUE(MonoType::IsGenericParameter(reinterpret_cast<ReflectionTypeObject*>(parameter)));
    // A generic parameter has no full name, so null is expected; the short form still gives T.
    EXPECT_EQ(MonoType::FormattedName(reinterpret_cast<ReflectionTypeObject*>(parameter), true, false), nullptr);
    EXPECT_EQ(Utf8(MonoType::FormattedName(reinterpret_cast<ReflectionTypeObject*>(parameter), false, false)), "T");

    ManagedArrayHeader* arguments = vm::NewVectorOf(Core().systemtype_class, 1);
    static_cast<CorvanObject**>(vm::ArrayFirstElement(arguments))[0] = &TypeOf(Core().int32_class)->object;
    // Making an instance that already exists returns its object, so identity of types holds for
    // made types too.
    EXPECT_EQ(Type::MakeGeneric(definition, arguments), &instance->object);
    // One parameter needs one argument; an array of length zero is refused as a bad argument.
    ManagedArrayHeader* none = vm::NewVectorOf(Core().systemtype_class, 0);
    EXPECT_EQ(vm::testing::ClassNameOf(vm::testing::RaisedBy([&] { Type::MakeGeneric(definition, none); })),
              "System.ArgumentException");
    // The argument array is fine here; the failure is that Base is not a generic definition.
    EXPECT_EQ(vm::testing::ClassNameOf(vm::testing::RaisedBy([&] { Type::MakeGeneric(TypeOf("Game.Base"), arguments); })),
              "System.InvalidOperationException");
    // The only slot is left unfilled and so holds null, which is reported apart from a wrong
    // number of arguments.
    ManagedArrayHeader* holes = vm::NewVectorOf(Core().systemtype_class, 1);
    EXPECT_EQ(vm::testing::ClassNameOf(vm::testing::RaisedBy([&] { Type::MakeGeneric(definition, holes); })),
              "System.ArgumentNullException");

    ReflectionTypeObject* byRef = reinterpret_cast<ReflectionTypeObject*>(Type::MakeByRef(TypeOf("Game.Base")));
    EXPECT_EQ(byRef, ByRefOf("Game.Base"));
    // A reference to a generic definition does not count as generic, although the definition
    // itself does.
    EXPECT_FALSE(Type::IsGenericType(TypeOf(ClassNamed("Game.Box`1")->this_arg)));
}

TEST_F(TypeReflectionCallsTest, IdentityInstancesAndAssignability)
{
    ReflectionTypeObject* base = TypeOf("Game.Base");
    ReflectionTypeObject* derived = TypeOf("Game.Derived");
    EXPECT_TRUE(Type::SameType(base, base));
    EXPECT_FALSE(Type::SameType(base, derived));
    EXPECT_FALSE(Type::SameType(base, nullptr));
    // The handle is the by-reference descriptor, yet the object returned is that of the class
    // itself.
    EXPECT_EQ(Type::FromHandle(ClassNamed("Game.Base")->this_arg), &base->object);
    EXPECT_EQ(Type::FromHandle(nullptr), nullptr);

    CorvanObject* object = vm::AllocateManagedObject(ClassNamed("Game.Derived"));
    EXPECT_TRUE(Type::IsInstance(base, object));
    EXPECT_FALSE(Type::IsInstance(derived, vm::AllocateManagedObject(ClassNamed("Game.Base"))));
    // A null object is an instance of nothing, and the call answers false instead of raising.
    EXPECT_FALSE(Type::IsInstance(base, nullptr));
    // The first argument is the target and the second the source, so a Derived fits where a Base
    // is wanted but not the other way round.
    EXPECT_TRUE(Type::IsAssignable(base, derived));
    EXPECT_FALSE(Type::IsAssignable(derived, base));
    EXPECT_FALSE(Type::IsAssignable(ByRefOf("Game.Base"), derived)) << "a by-reference type takes only by-reference types";
    EXPECT_TRUE(Type::IsAssignable(ByRefOf("Game.Base"), ByRefOf("Game.Derived")));
    // Here the order is reversed: the type tested comes first and the supposed parent second.
    EXPECT_TRUE(Type::IsSubclass(derived, base, false));
    EXPECT_FALSE(Type::IsSubclass(derived, nullptr, true));
    // The last argument lets interfaces count as parents; IShape is reached through Base, since
    // Derived declares only IWide.
    EXPECT_TRUE(Type::IsSubclass(derived, TypeOf("Game.IShape"), true));

    // A member without attributes has none to list.
    ManagedArrayHeader* attributes = Sys::CustomAttributes::Get(&base->object, nullptr);
    EXPECT_EQ(attributes->max_length, 0u);
    // Without a filter type the empty array has Object as its element class.
    EXPECT_EQ(attributes->object.klass->element_class, Core().object_class);
    EXPECT_FALSE(Sys::CustomAttributes::IsDefined(&base->object, derived));
    EXPECT_EQ(Sys::CustomAttributes::GetData(&base->object)->max_length, 0u);
}
} // namespace
} // namespace corvan::icalls
