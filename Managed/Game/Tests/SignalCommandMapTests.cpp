// The event and signal command maps over the real runtime: arguments bound by their classes in any order, the
// signal errors, one listener per signal, removal of that listener, event commands with their event, and failed
// creations that leave no binding behind.
#include "Managed/Game/Tests/CommandTestSupport.h"

namespace game_tests
{
namespace
{
// Each test makes its own map, binds fixture commands to a signal or event, dispatches, and
// compares the lines the commands logged. TakeLog also empties the log, so an expectation covers
// only what ran since the previous one.
class SignalCommandMapTest : public CommandTest
{
protected:
    template <typename Signal>
    static Signal* New(const char* name)
    {
        return Make<Signal>(FixtureClassIn("GameTests.Signals", name));
    }
    // The elements are plain object references, so an int has to be boxed by the caller, and a
    // null stays in the array as a null element.
    static ManagedArrayHeader* Arguments(std::initializer_list<CorvanObject*> values)
    {
        ManagedArrayHeader* array = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().object_class, static_cast<int64_t>(values.size()));
        int32_t i = 0;
        for (CorvanObject* value : values)
            corvan::vm::StoreArrayReference(array, i++, value);
        return array;
    }
    // Goes in through the base class with a ready array, which lets a test pass an order, a count
    // or a null element that the typed Dispatch would not produce.
    static void DispatchArguments(void* signal, ManagedArrayHeader* arguments)
    {
        Game_SignalBase_Dispatch_Arguments(reinterpret_cast<Game_SignalBase*>(signal), arguments, nullptr);
    }
    // Walks the previous links from the newest member to the oldest. A signal nobody subscribed to
    // gives 1, not 0, because its do-nothing callback is a member of the chain.
    static int32_t MembersOf(CorvanObject* callback)
    {
        int32_t count = 0;
        for (auto* member = reinterpret_cast<corvan::vm::DelegateObject*>(callback); member != nullptr; member = member->previous)
            ++count;
        return count;
    }
};

TEST_F(SignalCommandMapTest, ArgumentsReachTheCommandByTheirClassesInAnyOrderAndNoneStaysBound)
{
    auto* commands = NewMap<Game_SignalCommandMap>("SignalCommandMap");
    auto* signal = New<Game_Signal2_2_Int32_Object>("NumberTextSignal");
    Bind(commands, &signal->object, {"TextAndNumber"});
    // The signal declares the number first, but the text leads here. Each value is matched to a
    // parameter by its class, so "hello" and 5 still land in the right places; the next dispatch
    // uses the declared order.
    DispatchArguments(signal, Arguments({Text("hello"), BoxInt(5)}));
    Game_Signal2_2_Int32_Object_Dispatch(signal, 6, Text("again"), nullptr);
    EXPECT_EQ(TakeLog(), (Log{"TextAndNumber#0:System.Object[] text hello number 5", "TextAndNumber#0:System.Object[] text again number 6"}));
    // The values are bound by class only for the length of one dispatch. A binding left here would
    // still carry the 6 or "again" after the signal is done.
    EXPECT_FALSE(Bound(TypeObject(corvan::vm::CoreClasses().int32_class)));
    EXPECT_FALSE(Bound(TypeObject(corvan::vm::CoreClasses().string_class)));
}

TEST_F(SignalCommandMapTest, MisfittingArgumentsRaiseTheSignalErrorsAndTheNextDispatchStillWorks)
{
    auto* commands = NewMap<Game_SignalCommandMap>("SignalCommandMap");
    auto* twice = New<Game_Signal2_2_Int32_Int32>("TwoNumbersSignal");
    auto* signal = New<Game_Signal2_2_Int32_Object>("NumberTextSignal");
    Bind(commands, &twice->object, {"TextAndNumber"});
    Bind(commands, &signal->object, {"TextAndNumber"});
    // Both parameters are Int32, so a class no longer picks one value: 1 and 2 cannot be told
    // apart and the dispatch raises before any command logs.
    EXPECT_EQ(ErrorRaisedBy([&] { Game_Signal2_2_Int32_Int32_Dispatch(twice, 1, 2, nullptr); }).kind, Game_SignalErrorKind_DuplicateParameterType);
    // The 5 fits the number, and then nothing is left for the second parameter.
    EXPECT_EQ(ErrorRaisedBy([&] { DispatchArguments(signal, Arguments({BoxInt(5)})); }).kind, Game_SignalErrorKind_NoFittingArgument);
    // The count is right this time, but a null has no class to be matched by, so it gets an error
    // kind of its own.
    EXPECT_EQ(ErrorRaisedBy([&] { DispatchArguments(signal, Arguments({BoxInt(5), nullptr})); }).kind, Game_SignalErrorKind_NullArgument);
    // Signal commands take their data as an object array; a boxed int in its place fails the cast.
    EXPECT_EQ(ErrorRaisedBy([&] { ReactTo(commands, &signal->object, BoxInt(3)); }).type, "InvalidCastException");
    // A dispatch can fail after some arguments have already fitted, like the 5 above, and those
    // must not stay bound either.
    EXPECT_FALSE(Bound(TypeObject(corvan::vm::CoreClasses().int32_class)));
    // An empty type means nothing was raised. This is the same signal that has just failed three
    // times.
    EXPECT_EQ(ErrorRaisedBy([&] { Game_Signal2_2_Int32_Object_Dispatch(signal, 7, Text("fine"), nullptr); }).type, "");
    EXPECT_EQ(TakeLog(), (Log{"TextAndNumber#0:System.Object[] text fine number 7"}));
}

TEST_F(SignalCommandMapTest, ASignalGetsTheMapsListenerOnceWhicheverItsCommandsAndLosesItOnUnbindAndRemove)
{
    auto* commands = NewMap<Game_SignalCommandMap>("SignalCommandMap");
    auto* signal = New<Game_Signal>("PlainSignal");
    Game_SignalBase* base = corvan::vm::AsBase<Game_SignalBase>(signal);
    Bind(commands, &signal->object, {"First", "Second"});
    // One member is the do-nothing callback and one is the map's listener. A listener per command
    // would make 3 here and run both commands twice on each dispatch.
    EXPECT_EQ(MembersOf(&base->m_baseListener->object), 2);
    Game_Signal_Dispatch(signal, nullptr);
    EXPECT_EQ(TakeLog(), (Log{"First#0:null", "Second#1:null"}));
    Game_BindingRegistry_Unbind_System_Object_Virtual(commands, &signal->object);
    EXPECT_EQ(MembersOf(&base->m_baseListener->object), 1);
    Game_Signal_Dispatch(signal, nullptr);
    EXPECT_EQ(TakeLog(), Log{});

    // Binding again after the unbind subscribes the map anew. Without it the count would already
    // be 1 and the check after OnRemove would prove nothing.
    Bind(commands, &signal->object, {"Third"});
    // The signal holds the callback, not the map, so a removed map has to take its listeners off
    // or later dispatches would still reach it.
    Game_BindingRegistry_OnRemove_Virtual(commands);
    EXPECT_EQ(MembersOf(&base->m_baseListener->object), 1);
}

TEST_F(SignalCommandMapTest, AKeyThatIsNotASignalIsAnInvalidCastAndASignalClassBindsItsOneObject)
{
    auto* commands = NewMap<Game_SignalCommandMap>("SignalCommandMap");
    EXPECT_EQ(ErrorRaisedBy([&] { Bind(commands, Text("not a signal"), {"First"}); }).type, "InvalidCastException");

    auto* fresh = NewMap<Game_SignalCommandMap>("SignalCommandMap");
    CorvanObject* signalClass = Type("GameTests.Signals", "NumberSignal");
    // Takes the signal's class instead of an object; the object comes from the injection map and
    // becomes the key of the binding.
    Game_CommandBinding* binding = Game_SignalCommandMap_BindSignal(fresh, reinterpret_cast<System_Type*>(signalClass), nullptr);
    Game_Binding_To(corvan::vm::AsBase<Game_Binding>(binding), CommandType("First"), nullptr);
    // The injection map must give the very object used as the key. A second instance would have no
    // listener, and the dispatch below would run no command.
    CorvanObject* signal = Game_InjectionMap_GetInstance(map, signalClass, nullptr);
    EXPECT_EQ(Game_Binding_get_key(corvan::vm::AsBase<Game_Binding>(binding), nullptr), signal);
    EXPECT_EQ(Game_SignalCommandMap_GetSignalBinding(fresh, reinterpret_cast<System_Type*>(signalClass), nullptr), binding);
    Game_Signal1_1_Int32_Dispatch(reinterpret_cast<Game_Signal1_1_Int32*>(signal), 4, nullptr);
    EXPECT_EQ(TakeLog(), (Log{"First#0:System.Object[]"}));
}

TEST_F(SignalCommandMapTest, UnbindingASignalClassUnbindsItsOneObjectAndAnUnboundClassIsLeftAlone)
{
    auto* commands = NewMap<Game_SignalCommandMap>("SignalCommandMap");
    auto* signalClass = reinterpret_cast<System_Type*>(Type("GameTests.Signals", "NumberSignal"));
    // Never bound in the injection map: nothing happens, and nothing is bound there by asking.
    Game_SignalCommandMap_UnbindSignal(commands, signalClass, nullptr);
    EXPECT_EQ(Game_BindingRegistry_GetBinding_System_Object_Virtual(corvan::vm::AsBase<Game_BindingRegistry>(map), &signalClass->object), nullptr);

    Game_Binding_To(corvan::vm::AsBase<Game_Binding>(Game_SignalCommandMap_BindSignal(commands, signalClass, nullptr)), CommandType("First"), nullptr);
    // Fetched while the class is still bound, so that the dispatch at the end goes to the object
    // that had the listener and not to a newly made one.
    auto* signal = reinterpret_cast<Game_Signal1_1_Int32*>(Game_InjectionMap_GetInstance(map, &signalClass->object, nullptr));
    const RaisedError raised = ErrorRaisedBy([&] { Game_SignalCommandMap_UnbindSignal(commands, signalClass, nullptr); });
    EXPECT_EQ(raised.type, "") << raised.message;
    EXPECT_EQ(Game_SignalCommandMap_GetSignalBinding(commands, signalClass, nullptr), nullptr);
    Game_Signal1_1_Int32_Dispatch(signal, 4, nullptr);
    EXPECT_EQ(TakeLog(), Log{});
}

TEST_F(SignalCommandMapTest, AnEventCommandGetsItsEventAndTheHoldCountEndsWhereItBegan)
{
    Game_EventBus* bus = NewBus();
    auto* commands = NewMap<Game_EventCommandMap>("EventCommandMap");
    // The bus passes its events on to the command map only once the map is registered as a
    // triggerable.
    Game_EventBus_AddTriggerable(bus, &commands->object, nullptr);
    Bind(commands, Text("won"), {"EventNoting"});
    Game_EventBus_Dispatch_System_Object_System_Object_Virtual(bus, Text("won"), nullptr);
    EXPECT_EQ(TakeLog(), (Log{"EventNoting#0:Game.BusEvent event won@2"}));
    auto* pool = reinterpret_cast<Game_Pool*>(Game_EventBus_get_eventPool(nullptr));
    // The event goes back to the pool when the dispatch ends, so none counts as in use afterwards.
    EXPECT_EQ(game::framework::CountOf(pool->m_inUse), 0);
    EXPECT_FALSE(Bound(GameType("IBusEvent")));
    EXPECT_FALSE(Bound(GameType("ICommand")));

    Bind(commands, Text("lost"), {"Unmakeable"});
    // Repeated because leftovers of one failed creation would show in the next: each round must
    // raise the same error, naming the event's key.
    for (int i = 0; i < 3; ++i)
    {
        const RaisedError raised = ErrorRaisedBy([&] { Game_EventBus_Dispatch_System_Object_System_Object_Virtual(bus, Text("lost"), nullptr); });
        EXPECT_EQ(raised.kind, Game_CommandErrorKind_CommandNotCreated);
        EXPECT_NE(raised.message.find("lost"), std::string::npos) << raised.message;
    }
    EXPECT_FALSE(Bound(GameType("IBusEvent")));
    EXPECT_FALSE(Bound(GameType("ICommand")));
    Game_EventBus_Dispatch_System_Object_System_Object_Virtual(bus, Text("won"), nullptr);
    // The same line as before the three failures, with the same @2, so they left nothing held.
    EXPECT_EQ(TakeLog(), (Log{"EventNoting#0:Game.BusEvent event won@2"}));
}
} // namespace
} // namespace game_tests
