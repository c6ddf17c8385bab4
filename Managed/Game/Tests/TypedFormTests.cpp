// The framework's typed forms over the real runtime, each reached through the framework's interface as the contexts
// reach it: the type object of the argument as key, value or name, the base operation's result returned (taken as
// the derived binding class, null without an error for another class), the invalid-cast error of GetInstance<T>,
// the signal command map's forms over the injected signal object, the pools by command class and the array splice.
#include "Managed/Game/Tests/CommandTestSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"

#include <functional>

namespace game_tests
{
namespace
{
// Fixture for tests that call a typed form and compare the outcome with the untyped operation.
// Checks on bindings and type objects compare addresses, so a form passes only if it returns the
// very object the registry, map or pool holds, not an equal one.
class TypedFormTest : public CommandTest
{
protected:
    // These helpers give the managed type objects the generic calls are closed over. They are
    // compared by address with keys, values and names, which works because a class has one type
    // object in the runtime.
    static CorvanObject* Part() { return Type("GameTests.Injecting", "Part"); }
    static CorvanObject* One() { return Type("GameTests.Injecting", "One"); }
    static CorvanObject* First() { return CommandType("First"); }
    static CorvanObject* PlainSignal() { return Type("GameTests.Signals", "PlainSignal"); }
    // Unchecked cast that lets one set of call stubs take maps, bindings and other managed objects
    // alike. It relies on the object header standing at the start of the struct; null stays null.
    static CorvanObject* O(void* object) { return reinterpret_cast<CorvanObject*>(object); }

    // The binding's key, value or name: the one object it holds there (a single-entry slot is the object itself).
    static CorvanObject* KeyOf(Game_Binding* binding) { return Single(Game_Binding_get_key(binding, nullptr)); }
    static CorvanObject* ValueOf(Game_Binding* binding) { return Single(Game_Binding_get_value(binding, nullptr)); }
    // Reads a binding slot in either of its two shapes. Null gives null, a one-dimensional array
    // gives its element 0, and another object is the entry itself.
    static CorvanObject* Single(CorvanObject* slot)
    {
        if (slot != nullptr && slot->klass->rank == 1)
        {
            auto* array = reinterpret_cast<ManagedArrayHeader*>(slot);
            // A non-fatal check, because ASSERT_EQ cannot be used in a function that returns a
            // value. An array of two entries is reported here and the first one is still returned.
            EXPECT_EQ(corvan::vm::ArrayLength(array), 1u);
            return corvan::vm::LoadArrayElement<CorvanObject*>(array, 0);
        }
        return slot;
    }
    // The caller must pick a Map struct that matches the layout of the named fixture class;
    // nothing here checks that the two agree.
    template <typename Map>
    Map* NewPlain(const char* name)
    {
        auto* made = Make<Map>(FixtureClassIn("GameTests.Typed", name));
        return made;
    }
};

TEST_F(TypedFormTest, RegistryFormsPassTheTypeObjectAsKeyWithANullOrTheGivenName)
{
    // One registry holds two bindings under the same key in this test, one without a name and one
    // named, so each lookup must tell them apart by name alone.
    Game_BindingRegistry* registry = NewRegistry();
    Game_Binding* binding = GameTests_Typed_Calls_RegistryBind(O(registry), nullptr);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(KeyOf(binding), Part());
    Game_Binding_To(binding, Text("value"), nullptr);  // a binding is registered once it has a value
    EXPECT_EQ(GameTests_Typed_Calls_RegistryGetBinding(O(registry), nullptr), binding);
    EXPECT_EQ(GameTests_Typed_Calls_RegistryGetBinding(O(registry), nullptr),
              Game_BindingRegistry_GetBinding_System_Object_System_Object_Virtual(registry, Part(), nullptr));

    CorvanObject* name = Text("second");
    // The name is set before the value. Since the value is what registers a binding, this one goes
    // in as "second" and leaves the unnamed binding under the same key in place.
    Game_Binding* named = Game_Binding_ToName(GameTests_Typed_Calls_RegistryBind(O(registry), nullptr), name, nullptr);
    Game_Binding_To(named, Text("other value"), nullptr);
    EXPECT_NE(named, binding);
    EXPECT_EQ(GameTests_Typed_Calls_RegistryGetNamed(O(registry), name, nullptr), named);
    EXPECT_EQ(GameTests_Typed_Calls_RegistryGetNamed(O(registry), Text("other"), nullptr), nullptr);

    // Removing by name must take only the named binding, so the unnamed one is looked up again
    // before it is removed in turn.
    GameTests_Typed_Calls_RegistryUnbindNamed(O(registry), name, nullptr);
    EXPECT_EQ(GameTests_Typed_Calls_RegistryGetNamed(O(registry), name, nullptr), nullptr);
    EXPECT_EQ(GameTests_Typed_Calls_RegistryGetBinding(O(registry), nullptr), binding);
    GameTests_Typed_Calls_RegistryUnbind(O(registry), nullptr);
    EXPECT_EQ(GameTests_Typed_Calls_RegistryGetBinding(O(registry), nullptr), nullptr);
}

TEST_F(TypedFormTest, BindingFormsPassTheTypeObjectAsKeyValueAndName)
{
    Game_BindingRegistry* registry = NewRegistry();
    // The key starts as a plain text so that the change to the type object at the end of the test
    // can be seen.
    Game_Binding* binding = Game_BindingRegistry_Bind_Virtual(registry, Text("key"));
    EXPECT_EQ(GameTests_Typed_Calls_BindingTo(O(binding), nullptr), binding);
    EXPECT_EQ(ValueOf(binding), Part());
    // The lookup by name answers null until the binding's name is the type object, then the
    // binding itself. The same call is made before and after naming to show both answers.
    EXPECT_EQ(GameTests_Typed_Calls_BindingNamed(O(binding), nullptr), nullptr);  // not named yet
    EXPECT_EQ(GameTests_Typed_Calls_BindingToName(O(binding), nullptr), binding);
    EXPECT_EQ(Game_Binding_get_name(binding, nullptr), Part());
    EXPECT_EQ(GameTests_Typed_Calls_BindingNamed(O(binding), nullptr), binding);
    // Bind makes the type object the key (a registry's binding holds one key).
    EXPECT_EQ(GameTests_Typed_Calls_BindingBind(O(binding), nullptr), binding);
    EXPECT_EQ(KeyOf(binding), Part());
}

TEST_F(TypedFormTest, InjectionFormsReturnTheMapsBindingsAndInstances)
{
    Game_InjectionBinding* binding = GameTests_Typed_Calls_InjectionBind(O(map), nullptr);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(KeyOf(corvan::vm::AsBase<Game_Binding>(binding)), Part());
    EXPECT_EQ(GameTests_Typed_Calls_InjectionBindingTo(O(binding), nullptr), binding);
    EXPECT_EQ(GameTests_Typed_Calls_InjectionGetBinding(O(map), nullptr), binding);
    // Must come before the first instance is asked for: the checks below expect the typed and
    // untyped calls to keep returning that one object.
    Game_InjectionBinding_ToSingleton(binding, nullptr);

    CorvanObject* part = O(GameTests_Typed_Calls_InstanceOfPart(O(map), nullptr));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->klass, FixtureClassIn("GameTests.Injecting", "Part"));
    EXPECT_EQ(O(GameTests_Typed_Calls_InstanceOfPart(O(map), nullptr)), part);  // the singleton, made once
    EXPECT_EQ(GameTests_Typed_Calls_ByTypeAndName(O(map), nullptr), part);

    // Under a name: the named binding and its instance; an unbound name is the map's NullBinding error.
    CorvanObject* name = Text("spare");
    // A second binding under the same key. It becomes distinct from the singleton one by its name,
    // and it is not made a singleton itself.
    Game_InjectionBinding* named = GameTests_Typed_Calls_InjectionBind(O(map), nullptr);
    GameTests_Typed_Calls_InjectionBindingTo(O(named), nullptr);
    Game_Binding_ToName(corvan::vm::AsBase<Game_Binding>(named), name, nullptr);
    EXPECT_EQ(GameTests_Typed_Calls_InjectionGetNamed(O(map), name, nullptr), named);
    CorvanObject* spare = O(GameTests_Typed_Calls_NamedInstanceOfPart(O(map), name, nullptr));
    ASSERT_NE(spare, nullptr);
    EXPECT_NE(spare, part);
    // Only the presence of an instance is checked, because the named binding is no singleton and
    // the object need not be the earlier spare.
    EXPECT_NE(GameTests_Typed_Calls_ByTypeAndNameNamed(O(map), name, nullptr), nullptr);
    // Part is bound without a name and as "spare", yet asking for "none" fails: an unknown name
    // does not fall back to the unnamed binding.
    EXPECT_EQ(ErrorRaisedBy([&] { GameTests_Typed_Calls_NamedInstanceOfPart(O(map), Text("none"), nullptr); }).kind,
              Game_InjectionErrorKind_NullBinding);
}

TEST_F(TypedFormTest, GetInstanceOfAnotherClassIsAnInvalidCastWhileTheUntypedFormReturnsItAsItIs)
{
    Game_InjectionBinding* binding = GameTests_Typed_Calls_InjectionBind(O(map), nullptr);
    // The key says Part while the value says Leaf, so the map makes a Leaf where the typed form
    // has promised a Part.
    Game_Binding_To(corvan::vm::AsBase<Game_Binding>(binding), Type("GameTests.Wiring", "Leaf"), nullptr);
    const RaisedError raised = ErrorRaisedBy([&] { GameTests_Typed_Calls_InstanceOfPart(O(map), nullptr); });
    EXPECT_EQ(raised.type, "InvalidCastException");
    EXPECT_EQ(raised.message, "Unable to cast object of type 'Leaf' to type 'Part'.");
    CorvanObject* made = nullptr;
    // An empty error type means that nothing was raised. The untyped form has no type argument to
    // cast to, so the same binding yields the Leaf.
    EXPECT_EQ(ErrorRaisedBy([&] { made = GameTests_Typed_Calls_ByTypeAndName(O(map), nullptr); }).type, "");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->klass, FixtureClass("Leaf"));
}

// A typed override whose base result is a plain binding answers null, no error; the base typed form still has it.
TEST_F(TypedFormTest, TypedOverridesAnswerNullForABindingOfAnotherClass)
{
    // These map classes produce plain bindings, which are not of the derived class the typed
    // overrides return.
    auto* injection = NewPlain<GameTests_Typed_PlainInjectionMap>("PlainInjectionMap");
    auto* commands = NewPlain<GameTests_Typed_PlainCommandMap>("PlainCommandMap");
    // Plain bindings under the key, registered (they have a value).
    for (CorvanObject* registry : {O(injection), O(commands)})
        Game_Binding_To(GameTests_Typed_Calls_RegistryBind(registry, nullptr), Text("value"), nullptr);
    struct Case
    {
        const char* what;
        // Returns void* so that forms with different binding types fit in one table. The lambdas
        // capture by reference and are called only while the maps above are in scope.
        std::function<void*()> typed;
    };
    const Case cases[] = {
        {"InjectionMap.Bind<T>", [&] { return static_cast<void*>(GameTests_Typed_Calls_InjectionBind(O(injection), nullptr)); }},
        {"InjectionMap.GetBinding<T>", [&] { return static_cast<void*>(GameTests_Typed_Calls_InjectionGetBinding(O(injection), nullptr)); }},
        {"CommandMap.Bind<T>", [&] { return static_cast<void*>(GameTests_Typed_Calls_CommandBind(O(commands), nullptr)); }},
        {"CommandMap.GetBinding<T>", [&] { return static_cast<void*>(GameTests_Typed_Calls_CommandGetBinding(O(commands), nullptr)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts as a non-null marker, so a null afterwards proves that the call returned null and
        // did not merely leave the variable alone.
        void* result = reinterpret_cast<void*>(1);
        EXPECT_EQ(ErrorRaisedBy([&] { result = c.typed(); }).type, "");
        EXPECT_EQ(result, nullptr);
    }
    // The base typed form answers the plain bindings themselves.
    for (CorvanObject* registry : {O(injection), O(commands)})
    {
        // Finding the bindings here shows that the nulls above came from the class of the binding
        // and not from an empty registry.
        Game_Binding* found = GameTests_Typed_Calls_RegistryGetBinding(registry, nullptr);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(O(found)->klass, GameClass("Binding"));
    }
}

TEST_F(TypedFormTest, CommandFormsBindTheCommandClassAndTriggerByTheKeysClass)
{
    auto* commands = NewMap<Game_CommandMap>("CommandMap");
    Game_CommandBinding* binding = GameTests_Typed_Calls_CommandBind(O(commands), nullptr);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(KeyOf(corvan::vm::AsBase<Game_Binding>(binding)), First());
    // Key and value are different commands on purpose. Triggering by First with 5 must log
    // "Second#0:5": the type argument selects the binding, and the binding's value is the command
    // that runs.
    Game_Binding_To(corvan::vm::AsBase<Game_Binding>(binding), CommandType("Second"), nullptr);
    EXPECT_EQ(GameTests_Typed_Calls_CommandGetBinding(O(commands), nullptr), binding);
    EXPECT_TRUE(GameTests_Typed_Calls_TriggerFirst(O(commands), BoxInt(5), nullptr));
    EXPECT_EQ(TakeLog(), (Log{"Second#0:5"}));

    // A command binding's own typed steps: the command class as value, as key, as name.
    Game_CommandBinding* other = Bind(commands, Text("other"), {});
    // This binding was made with an empty command list, so First becomes its single value and
    // ValueOf can read it back.
    EXPECT_EQ(GameTests_Typed_Calls_CommandBindingTo(O(other), nullptr), other);
    EXPECT_EQ(ValueOf(corvan::vm::AsBase<Game_Binding>(other)), First());
    EXPECT_EQ(GameTests_Typed_Calls_CommandBindingToName(O(other), nullptr), other);
    EXPECT_EQ(GameTests_Typed_Calls_CommandBindingNamed(O(other), nullptr), other);
    EXPECT_EQ(GameTests_Typed_Calls_CommandBindingBind(O(other), nullptr), other);
}

// The bus relays only events other buses sent: plain data under the class's key is taken and not dispatched.
TEST_F(TypedFormTest, TheBusTakesATriggerByTheKeysClassAsItsOwnTriggerDoes)
{
    Game_EventBus* bus = NewBus();
    // The trigger answers true even though nothing is dispatched, so the return value alone does
    // not tell whether a listener ran.
    EXPECT_TRUE(GameTests_Typed_Calls_TriggerFirst(O(bus), BoxInt(7), nullptr));
    EXPECT_EQ(TakeLog(), Log{});
    // A null target raises the managed null-reference error, which the helper catches and reports
    // by type.
    EXPECT_EQ(ErrorRaisedBy([&] { GameTests_Typed_Calls_TriggerFirst(nullptr, BoxInt(7), nullptr); }).type, "NullReferenceException");
}

TEST_F(TypedFormTest, GetPoolAnswersThePoolOfTheCommandClassOrNull)
{
    auto* commands = NewMap<Game_CommandMap>("CommandMap");
    // Asked before a binding uses a pool: the form answers null and must not create a pool by
    // itself.
    EXPECT_EQ(GameTests_Typed_Calls_PoolOfPooled(O(commands), nullptr), nullptr);
    Game_CommandBinding_UsePool(Bind(commands, Text("go"), {"Pooled"}), nullptr);
    Game_Pool* pool = GameTests_Typed_Calls_PoolOfPooled(O(commands), nullptr);
    ASSERT_NE(pool, nullptr);
    // The typed form must hand out the map's own stored pool for that command class, not a new
    // one, so the two pointers are compared.
    EXPECT_EQ(O(pool), game::framework::Find(commands->m_pools, CommandType("Pooled")));
    EXPECT_EQ(&pool->m_poolType->object, CommandType("Pooled"));
    // First has not been bound with a pool, so it still gets null while Pooled has one.
    EXPECT_EQ(GameTests_Typed_Calls_PoolOfFirst(O(commands), nullptr), nullptr);
}

TEST_F(TypedFormTest, TheSignalCommandMapBindsTheInjectedSignalOfTheClassOnceAndUnbindsIt)
{
    auto* commands = NewMap<Game_SignalCommandMap>("SignalCommandMap");
    // Precondition for the test: the signal class is not yet bound in the injection map, so the
    // binding found after the first call was made by that call.
    EXPECT_FALSE(Bound(PlainSignal()));
    Game_CommandBinding* binding = GameTests_Typed_Calls_SignalBind(O(commands), nullptr);
    ASSERT_NE(binding, nullptr);
    ASSERT_TRUE(Bound(PlainSignal()));  // the first call made the singleton binding
    // The key of a signal binding is the signal instance from the injection map, not the type
    // object used as key by the other typed forms.
    CorvanObject* signal = Game_InjectionMap_GetInstance(map, PlainSignal(), nullptr);
    EXPECT_EQ(KeyOf(corvan::vm::AsBase<Game_Binding>(binding)), signal);
    Game_Binding_To(corvan::vm::AsBase<Game_Binding>(binding), First(), nullptr);
    EXPECT_EQ(GameTests_Typed_Calls_SignalGetBinding(O(commands), nullptr), binding);
    // The second call finds the singleton binding and binds the same signal object again.
    Game_CommandBinding* again = GameTests_Typed_Calls_SignalBind(O(commands), nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(KeyOf(corvan::vm::AsBase<Game_Binding>(again)), signal);
    EXPECT_EQ(Game_InjectionMap_GetInstance(map, PlainSignal(), nullptr), signal);
    Game_Signal_Dispatch(reinterpret_cast<Game_Signal*>(signal), nullptr);
    // One entry after two binds: binding the same signal again does not make the command run
    // twice. A dispatch without arguments reaches the command as null data.
    EXPECT_EQ(TakeLog(), (Log{"First#0:null"}));

    GameTests_Typed_Calls_SignalUnbind(O(commands), nullptr);
    EXPECT_EQ(GameTests_Typed_Calls_SignalGetBinding(O(commands), nullptr), nullptr);
    // Dispatches the same signal object after the unbind. The empty log shows that the map no
    // longer reacts to it, beyond the lookup returning null.
    Game_Signal_Dispatch(reinterpret_cast<Game_Signal*>(signal), nullptr);
    EXPECT_EQ(TakeLog(), Log{});
}

TEST_F(TypedFormTest, SequenceFormsTakeOnlySequenceCommandsAndAnswerSequenceBindings)
{
    auto* sequencer = NewMap<Game_CommandSequencer>("CommandSequencer");
    Game_SequenceBinding* binding = GameTests_Typed_Calls_SequenceBind(O(sequencer), nullptr);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(KeyOf(corvan::vm::AsBase<Game_Binding>(binding)), Part());
    EXPECT_EQ(GameTests_Typed_Calls_SequenceToSeqA(O(binding), nullptr), binding);
    EXPECT_EQ(ValueOf(corvan::vm::AsBase<Game_Binding>(binding)), CommandType("SeqA"));
    // First is a command but not a sequence command, so the form refuses it with the sequencer's
    // own error kind, and the message names the class.
    const RaisedError refused = ErrorRaisedBy([&] { GameTests_Typed_Calls_SequenceToFirst(O(binding), nullptr); });
    EXPECT_EQ(refused.kind, Game_SequencerErrorKind_NotASequenceCommand);
    EXPECT_NE(refused.message.find("GameTests.Commands.First"), std::string::npos) << refused.message;
    // Runs after the refusal to show that it left the binding unchanged: with data 3, only SeqA is
    // logged.
    ReactTo(sequencer, Part(), BoxInt(3));
    EXPECT_EQ(TakeLog(), (Log{"SeqA#0:3"}));
    EXPECT_EQ(GameTests_Typed_Calls_SequenceToName(O(binding), nullptr), binding);
    EXPECT_EQ(Game_Binding_get_name(corvan::vm::AsBase<Game_Binding>(binding), nullptr), Part());
    EXPECT_EQ(GameTests_Typed_Calls_SequenceBindingBind(O(binding), nullptr), binding);
}

TEST_F(TypedFormTest, DescribingByTypeArgumentIsTheMapsCachedDescription)
{
    auto* reflection = Make<Game_ReflectionMap>(GameClass("ReflectionMap"));
    // The typed form describes the class first and the untyped Get follows. Equal pointers mean
    // that both share one cached description.
    Game_ClassDescription* described = GameTests_Typed_Calls_DescribeOne(O(reflection), nullptr);
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(Game_ReflectionMap_Get(reflection, reinterpret_cast<System_Type*>(One()), nullptr), described);
}

// Builds a managed string array as long as the list; a null entry becomes a null element, so the
// splice can be tested with gaps.
ManagedArrayHeader* Texts(std::initializer_list<const char*> texts)
{
    ManagedArrayHeader* array = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().string_class, static_cast<int64_t>(texts.size()));
    int32_t i = 0;
    for (const char* text : texts)
        corvan::vm::StoreArrayReference(array, i++, text != nullptr ? Text(text) : nullptr);
    return array;
}

// Reads an array back as UTF-8 texts, with "null" for a null element. Elements are taken as
// strings without a check, so an object array works only while it holds strings or nulls.
std::vector<std::string> Contents(ManagedArrayHeader* array)
{
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < corvan::vm::ArrayLength(array); ++i)
    {
        auto* text = corvan::vm::LoadArrayElement<ManagedStringHeader*>(array, i);
        texts.push_back(text != nullptr ? corvan::vm::StringToUtf8(text) : "null");
    }
    return texts;
}

TEST_F(TypedFormTest, WithoutIndexSplicesOneElementOutIntoANewArrayOfTheArgumentsClass)
{
    struct Case
    {
        std::initializer_list<const char*> input;
        int32_t index;
        std::vector<std::string> kept;
        const char* error;
    };
    // With index 1, {a, b, c} keeps a from before the gap and c from after it. Index 3 equals the
    // length and is out of range, as is -1. An empty input would need a result of length 0 - 1 =
    // -1, which is an overflow error and not an index error.
    const Case cases[] = {
        {{"a", "b", "c"}, 1, {"a", "c"}, ""},
        {{"a", "b", "c"}, 0, {"b", "c"}, ""},
        {{"a", "b", "c"}, 2, {"a", "b"}, ""},
        {{"a", nullptr, "c"}, 0, {"null", "c"}, ""},
        {{"a", "b", "c"}, 3, {}, "IndexOutOfRangeException"},
        {{"a", "b", "c"}, -1, {}, "IndexOutOfRangeException"},
        {{}, 0, {}, "OverflowException"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " of " << c.input.size());
        ManagedArrayHeader* input = Texts(c.input);
        ManagedArrayHeader* result = nullptr;
        EXPECT_EQ(ErrorRaisedBy([&] { result = GameTests_Typed_Calls_WithoutIndexOfTexts(c.index, input, nullptr); }).type, c.error);
        // In the failing cases the call never assigned a result, so there is nothing further to
        // compare.
        if (*c.error != '\0')
            continue;
        ASSERT_NE(result, nullptr);
        EXPECT_NE(result, input);
        EXPECT_EQ(result->object.klass, input->object.klass);  // string[] stays string[]
        EXPECT_EQ(Contents(result), c.kept);
        EXPECT_EQ(Contents(input).size(), c.input.size());  // the input is untouched
    }
    EXPECT_EQ(ErrorRaisedBy([&] { GameTests_Typed_Calls_WithoutIndexOfTexts(0, nullptr, nullptr); }).type, "NullReferenceException");
    // Over object, the splice of any array of objects.
    ManagedArrayHeader* objects = GameTests_Typed_Calls_WithoutIndexOfObjects(1, Texts({"x", "y"}), nullptr);
    // The input is a string array but the result is an object array: the result's class follows
    // the type argument, not the array passed in.
    EXPECT_EQ(objects->object.klass->element_class, corvan::vm::CoreClasses().object_class);
    EXPECT_EQ(Contents(objects), (std::vector<std::string>{"x"}));
}
} // namespace
} // namespace game_tests
