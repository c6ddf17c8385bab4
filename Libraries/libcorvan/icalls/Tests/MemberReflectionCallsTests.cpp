// The class library's reflection over assemblies and members: names and type lookup of assemblies, field values,
// method invocation, base definitions, generic methods and the info records filled in one call.
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/Assembly.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/FieldInfo.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MethodObjects.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/Module.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MonoEventInfo.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MonoField.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MonoMethod.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MonoMethodInfo.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/MonoPropertyInfo.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/ReflectionInfoRecords.h"
#include "Libraries/libcorvan/include/vm/MetadataFileFormat.h"
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/Assembly.h"
#include "Libraries/libcorvan/vm/FieldValues.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeFromName.h"
#include "Libraries/libcorvan/vm/Tests/InvocationTestRuntime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace corvan::icalls
{
namespace
{
namespace Refl = mscorlib::System::Reflection;
using vm::testing::ClassNameOf;
using vm::testing::ExceptionMessageOf;
using vm::testing::RaisedBy;

// Native view of a Game.Animal instance, used by casting the object pointer. It holds only because
// m_Legs is the first instance field in the assembly description below, directly behind the object
// header; putting another field before it there would make these bodies read the wrong bytes.
struct Animal
{
    CorvanObject object;
    int32_t m_Legs;
};

// Writes a non-zero count so that a test can tell an object whose constructor ran from one that
// only has zeroed fields.
void AnimalConstructor(Animal* self, const VmMethodRecord*) { self->m_Legs = 4; }
int32_t AnimalLegs(Animal* self, const VmMethodRecord*) { return self->m_Legs; }
// Ignores the target's m_Legs and returns a constant, so a result of 99 can only mean that Dog's
// override was reached.
int32_t DogLegs(Animal*, const VmMethodRecord*) { return 99; }
// Body of a static method: it takes no self, only the trailing method record, and so has to be
// paired with InvokeStaticVoid.
void AnimalFail(const VmMethodRecord*) { vm::RaiseManagedException(vm::MakeInvalidOperationException("failing on purpose")); }

// The three invokers share one signature and adapt it to a body's real one. The unnamed void** is
// the argument list, which is dropped because the methods bound in Prepare take no parameters. A
// void method yields a null object.
CorvanObject* InvokeInstanceVoid(CorvanMethodPointer code, const VmMethodRecord* method, void* self, void**)
{
    corvan::vm::CallCodeOfMethod<void>(code, method, self);
    return nullptr;
}
// Boxes the raw int32 because an invoker returns an object; the tests unbox it again with
// Unboxed<int32_t>.
CorvanObject* InvokeInstanceToInt32(CorvanMethodPointer code, const VmMethodRecord* method, void* self, void**)
{
    int32_t result = corvan::vm::CallCodeOfMethod<int32_t>(code, method, self);
    return vm::BoxValue(vm::CoreClasses().int32_class, &result);
}
// Drops the target as well and calls the body with the method record alone, which matches
// AnimalFail's parameter list.
CorvanObject* InvokeStaticVoid(CorvanMethodPointer code, const VmMethodRecord* method, void*, void**)
{
    corvan::vm::CallCodeOfMethod<void>(code, method);
    return nullptr;
}

// Fixture that describes a small assembly in JSON, binds native bodies to the methods the tests
// invoke, and keeps the reflection layer up for the duration of each test. Its helpers turn names
// into reflection objects and read fields back without going through the calls under test.
class MemberReflectionCallsTest : public vm::testing::InvocationRuntimeTest
{
protected:
    std::string TestAssembly() const override
    {
        // Many expectations follow from this text: Dog overrides the virtual Legs, Moved has no
        // raise method, Pick has a single listed instance over int32, and the version and token
        // reappear in the assembly's name. NameRecord and OddName declare fields of the same
        // names, but with different types for name, major and keyToken. Change an entry only
        // together with the tests that read it.
        return R"({
  "assembly": "Game", "version": "1.2.3.4", "publicKeyToken": "7011223344556677",
  "types": [
    { "namespace": "Game", "name": "Animal",
      "fields": [ { "name": "m_Legs", "type": "int32", "attributes": ["public"] },
                  { "name": "m_Name", "type": "string", "attributes": ["public"] },
                  { "name": "m_Maybe", "type": "System.Nullable`1<int32>", "attributes": ["public"] },
                  { "name": "s_Count", "type": "int32", "attributes": ["public", "static"] } ],
      "methods": [ { "name": ".ctor" },
                   { "name": "Legs", "return": "int32", "attributes": ["virtual"] },
                   { "name": "Rest" },
                   { "name": "Fail", "attributes": ["static"] },
                   { "name": "Pick", "genericParameters": ["T"], "return": "T", "parameters": [ { "name": "value", "type": "T" } ] },
                   { "name": "get_Size", "return": "int32" },
                   { "name": "set_Size", "parameters": [ { "name": "value", "type": "int32" } ] },
                   { "name": "add_Moved", "parameters": [ { "name": "value", "type": "object" } ] },
                   { "name": "remove_Moved", "parameters": [ { "name": "value", "type": "object" } ] } ],
      "properties": [ { "name": "Size", "get": "get_Size", "set": "set_Size" } ],
      "events": [ { "name": "Moved", "type": "object", "add": "add_Moved", "remove": "remove_Moved" } ],
      "nested": [ { "name": "Paw" } ] },
    { "namespace": "Game", "name": "Dog", "parent": "Game.Animal",
      "methods": [ { "name": "Legs", "return": "int32", "attributes": ["override"] } ] },
    { "namespace": "Game", "name": "Stranger" },
    { "namespace": "Game", "name": "Culture",
      "fields": [ { "name": "invariant_culture_info", "type": "Game.Culture", "attributes": ["static"] } ] },
    { "namespace": "Game", "name": "Version4",
      "fields": [ { "name": "_Major", "type": "int32" }, { "name": "_Minor", "type": "int32" },
                  { "name": "_Build", "type": "int32" }, { "name": "_Revision", "type": "int32" } ] },
    { "namespace": "Game", "name": "NameRecord",
      "fields": [ { "name": "name", "type": "string" }, { "name": "codebase", "type": "string" },
                  { "name": "major", "type": "int32" }, { "name": "minor", "type": "int32" },
                  { "name": "build", "type": "int32" }, { "name": "revision", "type": "int32" },
                  { "name": "cultureinfo", "type": "Game.Culture" },
                  { "name": "flags", "type": "int32" }, { "name": "hashalg", "type": "int32" },
                  { "name": "keypair", "type": "object" }, { "name": "publicKey", "type": "uint8[]" },
                  { "name": "keyToken", "type": "uint8[]" }, { "name": "versioncompat", "type": "int32" },
                  { "name": "version", "type": "Game.Version4" }, { "name": "processor_architecture", "type": "int32" } ] },
    { "namespace": "Game", "name": "OddName",
      "fields": [ { "name": "name", "type": "int64" }, { "name": "major", "type": "string" },
                  { "name": "keyToken", "type": "string" } ] }
  ],
  "genericMethodInstances": [ { "method": "Game.Animal::Pick<int32>", "body": "Game_Animal_Pick_Int32" } ]
})";
    }

    // Each body is bound together with an invoker of the same shape: an int32 instance method with
    // InvokeInstanceToInt32, a static void one with InvokeStaticVoid. Rest and the property and
    // event accessors get neither, since the tests only look them up and never invoke them.
    void Prepare() override
    {
        SetBody<&AnimalConstructor>("Game.Animal", ".ctor");
        SetInvoker("Game.Animal", ".ctor", &InvokeInstanceVoid);
        SetBody<&AnimalLegs>("Game.Animal", "Legs");
        SetInvoker("Game.Animal", "Legs", &InvokeInstanceToInt32);
        SetBody<&DogLegs>("Game.Dog", "Legs");
        SetInvoker("Game.Dog", "Legs", &InvokeInstanceToInt32);
        SetBody<&AnimalFail>("Game.Animal", "Fail");
        SetInvoker("Game.Animal", "Fail", &InvokeStaticVoid);
    }

    void SetUp() override
    {
        InvocationRuntimeTest::SetUp();
        // A fatal assertion only returns from the function it fails in, so the base SetUp can come
        // back here after failing. Without this check the reflection layer would be started on a
        // runtime that did not come up.
        if (HasFatalFailure())
            return;
        vm::InitializeReflection();
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the reflection layer goes down while the runtime beneath it
        // still exists.
        vm::ShutdownReflection();
        InvocationRuntimeTest::TearDown();
    }

    // With the default of -1 a method is found whatever its parameter count; array constructors,
    // which share one name, need the exact count instead. The check is EXPECT_NE because gtest's
    // ASSERT macros cannot be used in a function that returns a value.
    CorvanObject* MethodObject(const char* className, const char* name, int32_t parameters = -1)
    {
        const VmMethodRecord* method = vm::ClassMethodByName(Class("Game", className), name, parameters, 0);
        EXPECT_NE(method, nullptr) << className << "::" << name;
        return vm::GetMethodObject(method, nullptr);
    }

    // The field object is made with Animal as the reflected class. To see a field through Dog, a
    // test has to call GetFieldObject itself.
    CorvanObject* FieldObject(const char* name)
    {
        VmClassRecord* animal = Class("Game", "Animal");
        return vm::GetFieldObject(animal, vm::ClassFieldByName(animal, name));
    }

    // Tests compare the results by address, so they depend on repeated requests for the same type
    // giving the same object.
    CorvanObject* TypeObjectOf(VmClassRecord* klass) { return vm::GetReflectionTypeObject(klass->byval_arg); }

    CorvanObject* GameAssembly() { return vm::GetAssemblyReflectionObject(vm::AssemblyByName("Game")); }

    // Builds the object[] that Invoke takes. An empty list gives an array of length zero, which is
    // a different input from a null array, and a null entry is stored as a null element.
    ManagedArrayHeader* Arguments(std::initializer_list<CorvanObject*> values)
    {
        ManagedArrayHeader* array = vm::NewVectorOf(Core().object_class, static_cast<int64_t>(values.size()));
        auto** slots = static_cast<CorvanObject**>(vm::ArrayFirstElement(array));
        for (CorvanObject* value : values)
            *slots++ = value;
        return array;
    }

    CorvanObject* Int32(int32_t value) { return vm::BoxValue(Core().int32_class, &value); }

    // A null string becomes visible text, so a comparison against it fails with a readable message
    // instead of converting a null pointer.
    static std::string Utf8(ManagedStringHeader* text) { return text == nullptr ? "<null>" : vm::StringToUtf8(text); }

    // Looks the field up in the object's own class and copies its raw bytes into Value. Value
    // therefore has to match the field's size and layout: int32_t for an int32, a pointer for a
    // reference, a matching struct for a nullable.
    template <typename Value>
    static Value FieldOf(CorvanObject* object, const char* name)
    {
        Value value{};
        vm::FieldGetValue(object, vm::ClassFieldByName(object->klass, name), &value);
        return value;
    }
};

// Covers the null target: Legs refuses it, while .ctor accepts it and creates the object itself.
TEST_F(MemberReflectionCallsTest, AnInstanceMethodNeedsATargetExceptAConstructor)
{
    // A cell holding something, so the call is seen clearing it.
    CorvanObject* cell = TypeObjectOf(Core().object_class);
    CorvanObject* raised = RaisedBy([&] { Refl::MonoMethod::Invoke(MethodObject("Animal", "Legs"), nullptr, nullptr, &cell); });
    EXPECT_EQ(ClassNameOf(raised), "System.Reflection.TargetException");
    EXPECT_EQ(ExceptionMessageOf(raised), "Non-static method requires a target");
    // The cell is still null after the exception, so the error reached the caller by being raised
    // and not through the cell.
    EXPECT_EQ(cell, nullptr) << "the exception cell is cleared first";

    CorvanObject* made = Refl::MonoMethod::Invoke(MethodObject("Animal", ".ctor"), nullptr, nullptr, &cell);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->klass, Class("Game", "Animal"));
    // The count of 4 comes from AnimalConstructor, which shows that Invoke ran the body as well as
    // allocating the object.
    EXPECT_EQ(reinterpret_cast<Animal*>(made)->m_Legs, 4);
}

TEST_F(MemberReflectionCallsTest, InvocationDispatchesChecksAndPropagates)
{
    CorvanObject* cell = nullptr;
    CorvanObject* legs = MethodObject("Animal", "Legs");
    CorvanObject* dog = vm::AllocateManagedObject(Class("Game", "Dog"));
    // The method object names Animal's Legs but the target is a Dog, so the call has to dispatch
    // on the target's class to return 99.
    EXPECT_EQ(Unboxed<int32_t>(Refl::MonoMethod::Invoke(legs, dog, nullptr, &cell)), 99) << "the override runs";
    CorvanObject* animal = vm::AllocateManagedObject(Class("Game", "Animal"));
    // The value 6 is neither the constructor's 4 nor the override's 99, so the result can only
    // have been read from this object.
    reinterpret_cast<Animal*>(animal)->m_Legs = 6;
    // Legs takes no parameters; an empty argument array is accepted here just as the null array
    // was above.
    EXPECT_EQ(Unboxed<int32_t>(Refl::MonoMethod::Invoke(legs, animal, Arguments({}), &cell)), 6);

    // A target of another class and a wrong argument count give null without an exception.
    CorvanObject* stranger = vm::AllocateManagedObject(Class("Game", "Stranger"));
    // The inner expectation checks the null result and the outer one checks that nothing was
    // raised. Both are needed, because after an exception the inner one would never be evaluated.
    EXPECT_EQ(RaisedBy([&] { EXPECT_EQ(Refl::MonoMethod::Invoke(legs, stranger, nullptr, &cell), nullptr); }), nullptr);
    EXPECT_EQ(RaisedBy([&] { EXPECT_EQ(Refl::MonoMethod::Invoke(legs, animal, Arguments({Int32(1)}), &cell), nullptr); }),
              nullptr);

    // The method's own exception comes out unchanged.
    CorvanObject* raised = RaisedBy([&] { Refl::MonoMethod::Invoke(MethodObject("Animal", "Fail"), nullptr, nullptr, &cell); });
    EXPECT_EQ(ClassNameOf(raised), "System.InvalidOperationException");
    EXPECT_EQ(ExceptionMessageOf(raised), "failing on purpose");
    EXPECT_EQ(cell, nullptr);
}

TEST_F(MemberReflectionCallsTest, ArrayConstructorsTakeLengthsOrBoundsAndLengths)
{
    // A two-dimensional int32 array class. Its constructors are told apart by parameter count: two
    // for the lengths alone, four for lower bounds and lengths.
    VmClassRecord* grid = vm::GetArrayClass(Core().int32_class, 2, false);
    vm::EnsureClassInitialized(grid);
    CorvanObject* byLengths = vm::GetMethodObject(vm::ClassMethodByName(grid, ".ctor", 2, 0), nullptr);
    CorvanObject* byBounds = vm::GetMethodObject(vm::ClassMethodByName(grid, ".ctor", 4, 0), nullptr);
    CorvanObject* cell = nullptr;

    auto* array = reinterpret_cast<ManagedArrayHeader*>(
        Refl::MonoMethod::Invoke(byLengths, nullptr, Arguments({Int32(3), Int32(5)}), &cell));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->object.klass, grid);
    // The total element count over both dimensions: 3 * 5 = 15.
    EXPECT_EQ(array->max_length, 15u);
    // All lower bounds come first, then all lengths: -2 and 7 are the bounds, 3 and 5 the lengths.
    // Read as bound and length pairs, the second dimension would start at 3 instead of 7.
    array = reinterpret_cast<ManagedArrayHeader*>(
        Refl::MonoMethod::Invoke(byBounds, nullptr, Arguments({Int32(-2), Int32(7), Int32(3), Int32(5)}), &cell));
    ASSERT_NE(array, nullptr);
    ASSERT_NE(array->bounds, nullptr);
    EXPECT_EQ(array->bounds[0].lower_bound, -2);
    EXPECT_EQ(array->bounds[1].lower_bound, 7);
    EXPECT_EQ(array->bounds[1].length, 5);

    // The lengths are validated before use: a negative one raises an overflow, and a null element,
    // which cannot be unboxed to a length, an argument error.
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { Refl::MonoMethod::Invoke(byLengths, nullptr, Arguments({Int32(3), Int32(-1)}), &cell); })),
              "System.OverflowException");
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { Refl::MonoMethod::Invoke(byLengths, nullptr, Arguments({Int32(3), nullptr}), &cell); })),
              "System.ArgumentException");
}

// Walks one Animal through stores to value-type, nullable, reference and static fields, then
// through the target checks. Most stores are read back with FieldOf or ValueOf, so a wrong
// conversion shows up as a wrong value.
TEST_F(MemberReflectionCallsTest, FieldStoresCheckTheValueAndTheTarget)
{
    CorvanObject* animal = vm::AllocateManagedObject(Class("Game", "Animal"));
    CorvanObject* legs = FieldObject("m_Legs");
    Refl::MonoField::SetValue(legs, animal, Int32(7));
    EXPECT_EQ(FieldOf<int32_t>(animal, "m_Legs"), 7);
    EXPECT_EQ(Unboxed<int32_t>(Refl::MonoField::ValueOf(legs, animal)), 7);
    Refl::MonoField::SetValue(legs, animal, nullptr);
    EXPECT_EQ(FieldOf<int32_t>(animal, "m_Legs"), 0) << "a null value zeroes a value-type field";

    // A mismatched value is refused with a message that names both types, and the exception names
    // the parameter at fault.
    CorvanObject* raised = RaisedBy([&] { Refl::MonoField::SetValue(legs, animal, &vm::NewStringFromUtf8("seven")->object); });
    ASSERT_EQ(ClassNameOf(raised), "System.ArgumentException");
    EXPECT_EQ(ExceptionMessageOf(raised), "Object of type 'System.String' cannot be converted to type 'System.Int32'.");
    EXPECT_EQ(vm::testing::ParameterNameOf(raised), "value");

    // A nullable field takes the value with its has-value byte, and a null value clears it.
    CorvanObject* maybe = FieldObject("m_Maybe");
    // Mirrors the bytes of the nullable field: the int32 first, the flag behind it. FieldOf copies
    // straight into this struct, so the order and sizes of the members matter.
    struct NullableInt32
    {
        int32_t value;
        bool has_value;
    };
    // The value passed in is a plain boxed int32, not a boxed nullable; the store has to set
    // has_value itself.
    Refl::MonoField::SetValue(maybe, animal, Int32(12));
    EXPECT_EQ(FieldOf<NullableInt32>(animal, "m_Maybe").value, 12);
    EXPECT_TRUE(FieldOf<NullableInt32>(animal, "m_Maybe").has_value);
    Refl::MonoField::SetValue(maybe, animal, nullptr);
    // Only the flag is checked after the null store, since the value carries no meaning once the
    // flag is false.
    EXPECT_FALSE(FieldOf<NullableInt32>(animal, "m_Maybe").has_value);

    CorvanObject* name = FieldObject("m_Name");
    Refl::MonoField::SetValue(name, animal, &vm::NewStringFromUtf8("Rex")->object);
    EXPECT_EQ(Utf8(reinterpret_cast<ManagedStringHeader*>(Refl::MonoField::ValueOf(name, animal))), "Rex");

    // Statics need no target; instance fields need one of their class.
    CorvanObject* count = FieldObject("s_Count");
    Refl::MonoField::SetValue(count, nullptr, Int32(3));
    EXPECT_EQ(Unboxed<int32_t>(Refl::MonoField::ValueOf(count, nullptr)), 3);
    // The two failures differ: a missing target raises TargetException, a target of an unrelated
    // class raises ArgumentException.
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { Refl::MonoField::ValueOf(legs, nullptr); })), "System.Reflection.TargetException");
    CorvanObject* stranger = vm::AllocateManagedObject(Class("Game", "Stranger"));
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { Refl::MonoField::ValueOf(legs, stranger); })), "System.ArgumentException");
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { Refl::MonoField::SetValue(legs, stranger, Int32(1)); })), "System.ArgumentException");

    // The offset reported here starts behind the object header, so the first field is at 0. The
    // offset in the field record includes the header, as the layout check in the info record test
    // shows.
    EXPECT_EQ(Refl::MonoField::OffsetOf(legs), 0);
    EXPECT_EQ(Refl::MonoField::ParentTypeOf(legs, true), TypeObjectOf(Class("Game", "Animal")));
    VmClassRecord* dog = Class("Game", "Dog");
    // Dog inherits m_Legs, so the lookup finds Animal's field while the object is reflected
    // through Dog. Only this case separates the two answers: false gives the reflected class Dog,
    // true the declaring class Animal. For legs both would be Animal.
    CorvanObject* viaDog = vm::GetFieldObject(dog, vm::ClassFieldByName(dog, "m_Legs"));
    EXPECT_EQ(Refl::MonoField::ParentTypeOf(viaDog, false), TypeObjectOf(dog));
    EXPECT_EQ(Refl::MonoField::ParentTypeOf(viaDog, true), TypeObjectOf(Class("Game", "Animal")));
}

// Turns raw handles back into member objects, with an optional type that the handle has to fit.
// Results are compared by address, so the same member must give the same object.
TEST_F(MemberReflectionCallsTest, HandlesGiveMemberObjectsForMatchingTypes)
{
    VmClassRecord* animal = Class("Game", "Animal");
    VmClassRecord* dog = Class("Game", "Dog");
    const VmFieldRecord* legs = vm::ClassFieldByName(animal, "m_Legs");
    auto reflectedType = [&](VmClassRecord* klass) { return reinterpret_cast<ReflectionTypeObject*>(TypeObjectOf(klass)); };
    EXPECT_EQ(Refl::FieldInfo::FromHandle(legs, nullptr), vm::GetFieldObject(animal, legs));
    // A derived type is accepted for a field, yet the result is the object reflected through
    // Animal and not one reflected through Dog.
    EXPECT_EQ(Refl::FieldInfo::FromHandle(legs, reflectedType(dog)), vm::GetFieldObject(animal, legs));
    EXPECT_EQ(Refl::FieldInfo::FromHandle(legs, reflectedType(Class("Game", "Stranger"))), nullptr);

    const VmMethodRecord* rest = vm::ClassMethodByName(animal, "Rest", -1, 0);
    EXPECT_EQ(Refl::MethodObjects::FromHandle(rest, nullptr), vm::GetMethodObject(rest, animal));
    EXPECT_EQ(Refl::MethodObjects::FromHandle(rest, reflectedType(animal)), vm::GetMethodObject(rest, animal));
    // Methods are stricter than fields: Dog inherits Rest, but passing Dog gives null.
    EXPECT_EQ(Refl::MethodObjects::FromHandle(rest, reflectedType(dog)), nullptr);
    // The unary plus turns each captureless lambda into a plain function pointer. Without it the
    // two would have different closure types and the braced list could not be deduced.
    for (auto call : {+[] { Refl::FieldInfo::FromHandle(nullptr, nullptr); }, +[] { Refl::MethodObjects::FromHandle(nullptr, nullptr); }})
        EXPECT_EQ(ClassNameOf(RaisedBy(call)), "System.ArgumentException");
}

// Follows a method to the one that introduced its slot, then takes Pick from its generic
// definition to an int32 instance and checks the flags, arguments and name at each stage.
TEST_F(MemberReflectionCallsTest, BaseDefinitionsAndGenericMethods)
{
    CorvanObject* dogLegs = MethodObject("Dog", "Legs");
    auto* base = reinterpret_cast<ReflectionMethodObject*>(Refl::MonoMethod::BaseDefinition(dogLegs));
    EXPECT_EQ(base->method, vm::ClassMethodByName(Class("Game", "Animal"), "Legs", -1, 0));
    // The reflected type moves along with the method: starting from Dog's override, the answer is
    // seen through Animal.
    EXPECT_EQ(base->reflected_type, TypeObjectOf(Class("Game", "Animal")));
    CorvanObject* animalLegs = MethodObject("Animal", "Legs");
    EXPECT_EQ(Refl::MonoMethod::BaseDefinition(animalLegs), animalLegs) << "a new slot is its own base";
    CorvanObject* rest = MethodObject("Animal", "Rest");
    EXPECT_EQ(Refl::MonoMethod::BaseDefinition(rest), rest);

    CorvanObject* pick = MethodObject("Animal", "Pick");
    // A definition answers true to both questions, an instance only to IsGenericMethod, and a
    // plain method such as Rest is not generic at all.
    EXPECT_TRUE(Refl::MonoMethod::IsGenericMethodDefinition(pick));
    EXPECT_TRUE(Refl::MonoMethod::IsGenericMethod(pick));
    EXPECT_FALSE(Refl::MonoMethod::IsGenericMethod(rest));
    ManagedArrayHeader* parameters = Refl::MonoMethod::GenericArgumentsOf(pick);
    ASSERT_EQ(parameters->max_length, 1u);
    // The definition's argument is its own parameter T; after MakeGeneric the same call returns
    // int32.
    EXPECT_STREQ(vm::ClassOfReflectionType(static_cast<CorvanObject**>(vm::ArrayFirstElement(parameters))[0])->name, "T");
    // A method without generic arguments gives an empty array, not null.
    EXPECT_EQ(Refl::MonoMethod::GenericArgumentsOf(rest)->max_length, 0u);

    // A Type[] with int32 as its one element, which asks for the single Pick instance that the
    // assembly description lists.
    ManagedArrayHeader* types = vm::NewVectorOf(Core().systemtype_class, 1);
    static_cast<CorvanObject**>(vm::ArrayFirstElement(types))[0] = TypeObjectOf(Core().int32_class);
    CorvanObject* instance = Refl::MonoMethod::MakeGeneric(pick, types);
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(Refl::MonoMethod::IsGenericMethodDefinition(instance));
    EXPECT_TRUE(Refl::MonoMethod::IsGenericMethod(instance));
    ManagedArrayHeader* arguments = Refl::MonoMethod::GenericArgumentsOf(instance);
    ASSERT_EQ(arguments->max_length, 1u);
    EXPECT_EQ(static_cast<CorvanObject**>(vm::ArrayFirstElement(arguments))[0], TypeObjectOf(Core().int32_class));
    EXPECT_EQ(Utf8(Refl::MonoMethod::NameOf(instance)), "Pick");

    CorvanObject* raised = RaisedBy([&] { Refl::MonoMethod::MakeGeneric(rest, types); });
    EXPECT_EQ(ClassNameOf(raised), "System.InvalidOperationException");
    // The array has two slots, neither of them filled, while Pick takes one type. The null
    // elements decide which exception is raised, not the wrong count.
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { Refl::MonoMethod::MakeGeneric(pick, vm::NewVectorOf(Core().systemtype_class, 2)); })),
              "System.ArgumentNullException");

    EXPECT_EQ(Utf8(Refl::MonoMethod::NameOf(rest)), "Rest");
    // Reads the object's own field after NameOf has run on it, so the order of these two lines
    // matters.
    EXPECT_EQ(Utf8(reinterpret_cast<ReflectionMethodObject*>(rest)->name), "Rest") << "kept in the object";
    // Rest is not declared as a native import, yet an attribute object still comes back.
    CorvanObject* import = Refl::MonoMethod::DllImportData(rest);
    EXPECT_EQ(ClassNameOf(import), "System.Runtime.InteropServices.DllImportAttribute");
}

TEST_F(MemberReflectionCallsTest, InfoRecordsAreFilledAsTheCoreLibraryLaysThemOut)
{
    // The records' layouts agree with the core library's declarations.
    struct Layout
    {
        const char* className;
        const char* field;
        size_t offset;
    };
    // A field's offset depends on the size and order of those before it, so checking late fields
    // also catches a shift earlier in the record.
    const Layout layouts[] = {
        {"MonoMethodInfo", "iattrs", offsetof(Refl::MethodInfoRecord, implementation_attributes)},
        {"MonoPropertyInfo", "set_method", offsetof(Refl::PropertyInfoRecord, set_method)},
        {"MonoPropertyInfo", "attrs", offsetof(Refl::PropertyInfoRecord, attributes)},
        {"MonoEventInfo", "attrs", offsetof(Refl::EventInfoRecord, attributes)},
        {"MonoEventInfo", "other_methods", offsetof(Refl::EventInfoRecord, other_methods)},
    };
    for (const Layout& layout : layouts)
    {
        const VmFieldRecord* field = vm::ClassFieldByName(Class("System.Reflection", layout.className), layout.field);
        ASSERT_NE(field, nullptr) << layout.className << "::" << layout.field;
        // The field record counts from the start of a boxed object, while offsetof counts from the
        // start of the bare record, so the header size is subtracted before comparing.
        EXPECT_EQ(static_cast<size_t>(field->offset) - sizeof(CorvanObject), layout.offset) << layout.className;
    }

    VmClassRecord* animal = Class("Game", "Animal");
    const VmMethodRecord* legs = vm::ClassMethodByName(animal, "Legs", -1, 0);
    Refl::MethodInfoRecord method{};
    Refl::MonoMethodInfo::Describe(legs, &method);
    EXPECT_EQ(method.declaring_type, TypeObjectOf(animal));
    EXPECT_EQ(method.return_type, TypeObjectOf(Core().int32_class));
    EXPECT_EQ(method.attributes, legs->flags);
    const VmMethodRecord* setter = vm::ClassMethodByName(animal, "set_Size", -1, 0);
    // The method object is reflected through Dog although Animal declares the setter, so the
    // parameters have to be the ones belonging to Dog's view.
    ManagedArrayHeader* parameters = Refl::MonoMethodInfo::ParametersOf(setter, vm::GetMethodObject(setter, Class("Game", "Dog")));
    ASSERT_EQ(parameters->max_length, 1u);
    // This compares array addresses: the same method and reflected class must give the very same
    // parameter array.
    EXPECT_EQ(parameters, vm::GetParameterObjects(setter, Class("Game", "Dog")));

    void* iterator = nullptr;
    // A null iterator starts the enumeration, and Size is the only property, so the first step
    // finds it. It is taken from Animal but reflected through Dog, which lets the reflected and
    // declaring types be told apart below.
    CorvanObject* size = vm::GetPropertyObject(Class("Game", "Dog"), vm::ClassNextProperty(animal, &iterator));
    Refl::PropertyInfoRecord property{};
    // The mask selects which parts are filled. The record starts zeroed, so a part that was not
    // requested can be recognised by still being null.
    Refl::MonoPropertyInfo::Describe(size, &property, Refl::kPropertyInfoName | Refl::kPropertyInfoGetter);
    EXPECT_EQ(Utf8(property.name), "Size");
    EXPECT_NE(property.get_method, nullptr);
    EXPECT_EQ(property.set_method, nullptr) << "parts not asked for are left alone";
    EXPECT_EQ(property.reflected_type, nullptr);
    // The second call writes into the same record, and its wider mask also brings in the reflected
    // type, the declaring type and the setter.
    Refl::MonoPropertyInfo::Describe(size, &property, 63);
    EXPECT_EQ(property.reflected_type, TypeObjectOf(Class("Game", "Dog")));
    EXPECT_EQ(property.declaring_type, TypeObjectOf(animal));
    EXPECT_EQ(reinterpret_cast<ReflectionMethodObject*>(property.set_method)->method, setter);

    // The iterator still holds its position among the properties and has to be null again before
    // it can start on the events.
    iterator = nullptr;
    CorvanObject* moved = vm::GetEventObject(animal, vm::ClassNextEvent(animal, &iterator));
    Refl::EventInfoRecord event{};
    Refl::MonoEventInfo::Describe(moved, &event);
    EXPECT_EQ(Utf8(event.name), "Moved");
    EXPECT_EQ(event.declaring_type, TypeObjectOf(animal));
    EXPECT_NE(event.add_method, nullptr);
    EXPECT_NE(event.remove_method, nullptr);
    // Moved declares only add and remove: the missing raise method is null, but the list of other
    // methods is an empty array, so callers can loop over it without a null check.
    EXPECT_EQ(event.raise_method, nullptr);
    ASSERT_NE(event.other_methods, nullptr);
    EXPECT_EQ(event.other_methods->max_length, 0u);
}

TEST_F(MemberReflectionCallsTest, AssemblyNamesAndTypes)
{
    CorvanObject* game = GameAssembly();
    // The name is put together from the description's version and token; the culture, which the
    // description leaves out, is written as neutral.
    EXPECT_EQ(Utf8(Refl::Assembly::FullNameText(game)), "Game, Version=1.2.3.4, Culture=neutral, PublicKeyToken=7011223344556677");
    EXPECT_EQ(Refl::Assembly::LoadedByName(vm::NewStringFromUtf8("Game")), game);
    // Lookup by assembly name is case-sensitive, and a miss gives null instead of an exception.
    EXPECT_EQ(Refl::Assembly::LoadedByName(vm::NewStringFromUtf8("game")), nullptr);
    EXPECT_EQ(Refl::Assembly::EmptyText(game), vm::EmptyString());
    EXPECT_EQ(Refl::Assembly::NoValue(game, 1, nullptr), nullptr);
    // Without managed frames there is no calling code: the core library's assembly stands for it.
    EXPECT_EQ(Refl::Assembly::CallingAssembly(), vm::GetAssemblyReflectionObject(vm::AssemblyByName("mscorlib")));

    auto typeByName = [&](const char* name, bool throwOnError, bool ignoreCase) {
        return Refl::Assembly::TypeByName(game, nullptr, vm::NewStringFromUtf8(name), throwOnError, ignoreCase);
    };
    EXPECT_EQ(typeByName("Game.Dog", true, false), TypeObjectOf(Class("Game", "Dog")));
    // Ignoring case applies to the namespace as well as to the type name.
    EXPECT_EQ(typeByName("game.DOG", false, true), TypeObjectOf(Class("Game", "Dog")));
    // Reflection names separate a nested type with a plus sign, while the fixture's ClassNamed
    // uses a slash for the same class.
    EXPECT_EQ(typeByName("Game.Animal+Paw", true, false), TypeObjectOf(ClassNamed("Game.Animal/Paw")));
    EXPECT_EQ(typeByName("Game.Dog[]", true, false), TypeObjectOf(vm::GetVectorClass(Class("Game", "Dog"))));
    EXPECT_EQ(typeByName("System.Object", false, false), nullptr) << "only the assembly's own image is searched";
    // A missing type, a namespace with no type name behind it, an unclosed bracket and a type that
    // lives in another assembly all fail alike: null when throwOnError is false, TypeLoadException
    // when it is true.
    for (const char* name : {"Game.Nowhere", "Game.", "Game.Dog[", "System.Object"})
    {
        EXPECT_EQ(typeByName(name, false, false), nullptr) << name;
        EXPECT_EQ(ClassNameOf(RaisedBy([&] { typeByName(name, true, false); })), "System.TypeLoadException") << name;
    }
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { Refl::Assembly::TypeByName(nullptr, nullptr, vm::NewStringFromUtf8("Game.Dog"), true, false); })),
              "System.TypeLoadException");

    ManagedArrayHeader* modules = Refl::Assembly::ModulesOf(game);
    ASSERT_EQ(modules->max_length, 1u);
    CorvanObject* module = static_cast<CorvanObject**>(vm::ArrayFirstElement(modules))[0];
    EXPECT_EQ(module, vm::GetModuleObject(Class("Game", "Dog")->image));
    ManagedArrayHeader* types = Refl::Assembly::TypesOf(game);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < types->max_length; ++i)
        names.push_back(vm::ClassOfReflectionType(static_cast<CorvanObject**>(vm::ArrayFirstElement(types))[i])->name);
    EXPECT_NE(std::find(names.begin(), names.end(), "Dog"), names.end());
    // The <Module> pseudo-type that metadata carries for global members is left out of the list.
    EXPECT_EQ(std::find(names.begin(), names.end(), "<Module>"), names.end());
    // An assembly here has one module, so listing the types through either has to give the same
    // number.
    EXPECT_EQ(Refl::Module::TypesOf(module)->max_length, types->max_length);
}

// FillName writes into an object by field name. The test first checks a class with the expected
// field types, then an assembly without a token, then a class whose fields have other types.
TEST_F(MemberReflectionCallsTest, FillNameSetsTheFieldsTheClassDeclares)
{
    VmClassRecord* culture = Class("Game", "Culture");
    CorvanObject* invariant = vm::AllocateManagedObject(culture);
    // The static is set before FillName runs, because the record's cultureinfo is expected to be
    // this very object.
    vm::FieldStaticSetValue(vm::ClassFieldByName(culture, "invariant_culture_info"), invariant);

    CorvanObject* record = vm::AllocateManagedObject(Class("Game", "NameRecord"));
    Refl::Assembly::FillName(GameAssembly(), record);
    EXPECT_EQ(Utf8(FieldOf<ManagedStringHeader*>(record, "name")), "Game");
    const std::string codebase = Utf8(FieldOf<ManagedStringHeader*>(record, "codebase"));
    // Searching backwards from position 0 can only match at the start, so this tests for the
    // prefix.
    EXPECT_EQ(codebase.rfind("file://", 0), 0u) << codebase;
    // The 9 is the length of "/Game.dll" and has to change along with that text.
    EXPECT_EQ(codebase.substr(codebase.size() - 9), "/Game.dll") << codebase;
    EXPECT_EQ(FieldOf<int32_t>(record, "major"), 1);
    EXPECT_EQ(FieldOf<int32_t>(record, "revision"), 4);
    EXPECT_EQ(FieldOf<CorvanObject*>(record, "cultureinfo"), invariant);
    EXPECT_EQ(FieldOf<int32_t>(record, "versioncompat"), 2);
    EXPECT_EQ(FieldOf<int32_t>(record, "processor_architecture"), 1);
    // The description gives a token but no public key, so the key is an empty array and not null.
    EXPECT_EQ(FieldOf<ManagedArrayHeader*>(record, "publicKey")->max_length, 0u);
    ManagedArrayHeader* token = FieldOf<ManagedArrayHeader*>(record, "keyToken");
    ASSERT_NE(token, nullptr);
    ASSERT_EQ(token->max_length, 8u);
    // The token's 16 hex digits make 8 bytes in written order, so the last byte is the final pair,
    // 0x77.
    EXPECT_EQ(static_cast<uint8_t*>(vm::ArrayFirstElement(token))[7], 0x77);
    CorvanObject* version = FieldOf<CorvanObject*>(record, "version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(FieldOf<int32_t>(version, "_Minor"), 2);
    EXPECT_EQ(FieldOf<int32_t>(version, "_Build"), 3);

    // A token of eight zero bytes is no token; a class declaring the fields with other types keeps them.
    auto* game = const_cast<AssemblyRecord*>(vm::AssemblyByName("Game"));
    // Changes the loaded assembly's record in place, so this has to stay behind the token checks
    // above; every later FillName in this test sees the zeroed token.
    memset(game->aname.public_key_token, 0, sizeof(game->aname.public_key_token));
    // A fresh record, because the first one already holds a token array and could not show that
    // none was written.
    CorvanObject* untokened = vm::AllocateManagedObject(Class("Game", "NameRecord"));
    Refl::Assembly::FillName(GameAssembly(), untokened);
    EXPECT_EQ(FieldOf<ManagedArrayHeader*>(untokened, "keyToken"), nullptr);
    CorvanObject* odd = vm::AllocateManagedObject(Class("Game", "OddName"));
    Refl::Assembly::FillName(GameAssembly(), odd);
    // Fields are matched by type as well as by name. Storing a string pointer in this int64, or
    // the number 1 in the string field major, would leave something other than zero or null
    // behind.
    EXPECT_EQ(FieldOf<int64_t>(odd, "name"), 0);
    EXPECT_EQ(FieldOf<ManagedStringHeader*>(odd, "major"), nullptr);
    EXPECT_EQ(FieldOf<ManagedStringHeader*>(odd, "keyToken"), nullptr);
}
} // namespace
} // namespace corvan::icalls
