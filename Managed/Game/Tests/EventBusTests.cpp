// The event bus over the real runtime: changes to the listeners during a dispatch, triggerables that block or
// remove themselves, events as keys and events from other buses, the hold count, the bus's errors, the one shared
// event pool, and failing listeners that do not keep their events out of the pool.
#include "Managed/Game/Tests/CommandTestSupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

namespace game_tests
{
namespace
{
// Listeners and gates write what reaches them to one log, with their id after the #, so a test
// dispatches and then compares TakeLog with the exact calls in order. The pool counts are read
// beside the log to see whether the event came back.
class EventBusTest : public CommandTest
{
protected:
    // Only makes the object; nothing is heard until a callback on it is added to a bus. The key
    // may be null for listeners whose method does not add or remove others.
    GameTests_Bus_Listener* Listener(int32_t id, Game_EventBus* bus, CorvanObject* key)
    {
        auto* listener = Make<GameTests_Bus_Listener>(FixtureClassIn("GameTests.Bus", "Listener"));
        listener->m_id = id;
        listener->m_bus = bus;
        listener->m_key = key;
        return listener;
    }
    // Binds the callback by method name. A test that later removes or looks up a listener keeps
    // the returned callback and passes that same one again.
    static Game_PlainListener* Plain(GameTests_Bus_Listener* listener, const char* method)
    {
        return Callback<Game_PlainListener>(GameClass("PlainListener"), &listener->object, method);
    }
    static Game_EventListener* OnEvent(GameTests_Bus_Listener* listener, const char* method = "OnEvent")
    {
        return Callback<Game_EventListener>(GameClass("EventListener"), &listener->object, method);
    }
    // Unlike Listener, this adds the gate to the bus at once, so the order of the Gate calls is
    // the order in which the gates are offered the event.
    GameTests_Bus_Gate* Gate(int32_t id, Game_EventBus* bus, bool answer, bool removeSelf = false)
    {
        auto* gate = Make<GameTests_Bus_Gate>(FixtureClassIn("GameTests.Bus", "Gate"));
        gate->m_id = id, gate->m_bus = bus, gate->m_answer = answer, gate->m_removeSelf = removeSelf;
        Game_EventBus_AddTriggerable(bus, &gate->object, nullptr);
        return gate;
    }
    static void Dispatch(Game_EventBus* bus, CorvanObject* key, CorvanObject* data = nullptr)
    {
        Game_EventBus_Dispatch_System_Object_System_Object_Virtual(bus, key, data);
    }
    // Asks for the pool afresh each time because a reset replaces it. After a reset it is null
    // until the next bus is made, so InUse needs a bus first.
    static Game_Pool* Pool() { return reinterpret_cast<Game_Pool*>(Game_EventBus_get_eventPool(nullptr)); }
    static int32_t InUse() { return game::framework::CountOf(Pool()->m_inUse); }
};

TEST_F(EventBusTest, ListenersRemovedDuringADispatchAreSkippedAndOnesAddedAreNotCalled)
{
    Game_EventBus* bus = NewBus();
    CorvanObject* key = Text("tap");
    GameTests_Bus_Listener* remover = Listener(1, bus, key);
    GameTests_Bus_Listener* removed = Listener(2, bus, key);
    GameTests_Bus_Listener* adder = Listener(3, bus, key);
    // Listener 2 is registered with this very callback below, after the remover, so it is taken
    // out before the running dispatch gets to it.
    remover->m_other = Plain(removed, "OnPlain");
    adder->m_other = Plain(Listener(4, bus, key), "OnPlain");
    Game_EventBus_AddListener_Plain(bus, key, Plain(remover, "RemoveOther"), nullptr);
    Game_EventBus_AddListener_Plain(bus, key, remover->m_other, nullptr);
    Game_EventBus_AddListener_Plain(bus, key, Plain(adder, "AddOther"), nullptr);
    Game_EventBus_AddListener_Event(bus, key, OnEvent(Listener(5, bus, key)), nullptr);
    Dispatch(bus, key);
    EXPECT_EQ(TakeLog(), (Log{"remove#1", "add#3", "event tap@1#5"}));
    Dispatch(bus, key);
    // Listener 4, added while the first dispatch ran, is heard from the second one on, and last
    // because it was bound last. The adder adds it again during this dispatch, yet it is called
    // once.
    EXPECT_EQ(TakeLog(), (Log{"remove#1", "add#3", "event tap@1#5", "plain#4"}));
}

TEST_F(EventBusTest, ATriggerableAnsweringFalseBlocksDeliveryAndTheEventGoesBackToThePool)
{
    Game_EventBus* bus = NewBus();
    CorvanObject* key = Text("tap");
    Game_EventBus_AddListener_Plain(bus, key, Plain(Listener(1, bus, key), "OnPlain"), nullptr);
    Gate(7, bus, false);
    Gate(8, bus, true);
    Dispatch(bus, key);
    // The first false ends the offer: gate 8 is not asked, and listener 1 hears nothing.
    EXPECT_EQ(TakeLog(), (Log{"gate#7:tap"}));
    EXPECT_EQ(InUse(), 0);
    EXPECT_EQ(Game_Pool_get_available(Pool(), nullptr), 1);
}

TEST_F(EventBusTest, ATriggerableRemovingItselfDuringTheOfferIsRemovedWhenTheOfferEnds)
{
    Game_EventBus* bus = NewBus();
    Gate(1, bus, true, true);
    Gate(2, bus, true);
    Dispatch(bus, Text("tap"));
    // Gate 1 takes itself out while the bus is still going through its triggerables. Gate 2 must
    // be neither skipped nor asked twice, and the count drops to 1 only for the next dispatch.
    EXPECT_EQ(TakeLog(), (Log{"gate#1:tap", "gate#2:tap"}));
    EXPECT_EQ(Game_EventBus_get_triggerableCount(bus, nullptr), 1);
    Dispatch(bus, Text("tap"));
    EXPECT_EQ(TakeLog(), (Log{"gate#2:tap"}));
}

TEST_F(EventBusTest, AnEventAsKeyIsDeliveredAsItIsAndAnEventTheBusSentItselfIsNotDispatchedAgain)
{
    Game_EventBus* bus = NewBus();
    Game_EventBus* other = NewBus();
    auto* busEvent = Make<Game_BusEvent>(GameClass("BusEvent"));
    busEvent->m_type = Text("own");
    // The target is the bus that counts as the sender. Naming the other bus makes this a foreign
    // event, which the first bus may deliver and whose last release goes to the other.
    busEvent->m_target = &other->object;
    Game_EventBus_AddListener_Event(bus, &busEvent->object, OnEvent(Listener(1, bus, nullptr)), nullptr);
    Dispatch(bus, &busEvent->object);
    EXPECT_EQ(TakeLog(), (Log{"event own@1#1"}));

    // Its last release handed it back to the bus that sent it, which cleaned it.
    EXPECT_EQ(busEvent->m_type, nullptr);
    busEvent->m_type = Text("own");
    Game_EventBus_AddListener_Event(bus, Text("tap"), OnEvent(Listener(2, bus, nullptr)), nullptr);
    busEvent->m_target = &bus->object;
    // The target is now the receiving bus, so it must ignore the event; otherwise a bus that is
    // offered its own event would dispatch it again.
    Game_ITriggerable_Trigger_Interface(&bus->object, Text("tap"), &busEvent->object);
    EXPECT_EQ(TakeLog(), Log{});
    busEvent->m_target = &other->object;
    Game_ITriggerable_Trigger_Interface(&bus->object, Text("tap"), &busEvent->object);
    // The listener was found by the key tap but sees the type own, so the event was passed on
    // unchanged rather than replaced by a new one.
    EXPECT_EQ(TakeLog(), (Log{"event own@1#2"}));
}

TEST_F(EventBusTest, TwoRetainsNeedTwoReleasesAndEachWritesItsLine)
{
    NewBus();
    Game_EventBus* bus = NewBus();
    EXPECT_EQ(Game_EventBus_get_eventPool(nullptr), Game_EventBus_get_eventPool(nullptr));
    // A created event is out of the pool with a count of 0, so the first Retain writes count 1. It
    // goes back only when the count is 0 again, hence InUse is still 1 after one release.
    CorvanObject* busEvent = Game_EventBus_CreateEvent_Virtual(bus, Text("held"), nullptr);
    Game_IPoolable_Retain_Interface(busEvent);
    Game_IPoolable_Retain_Interface(busEvent);
    Game_IPoolable_Release_Interface(busEvent);
    EXPECT_EQ(InUse(), 1);
    Game_IPoolable_Release_Interface(busEvent);
    EXPECT_EQ(InUse(), 0);
    // The pointer now names an event lying in the pool; it is read only to see that the return
    // cleared its type.
    EXPECT_EQ(reinterpret_cast<Game_BusEvent*>(busEvent)->m_type, nullptr);
    EXPECT_EQ(game_fixtures::TakeConsoleText(),
              "Bus event retained, count 1\nBus event retained, count 2\nBus event released, count 1\nBus event released, count 0\n");
}

TEST_F(EventBusTest, TheBusRaisesItsErrorsForANullKeyACastFailureAndBadListeners)
{
    Game_EventBus* bus = NewBus();
    // The null key cannot say which dispatch went wrong, so the message must carry the data that
    // was sent.
    const RaisedError nullKey = ErrorRaisedBy([&] { Dispatch(bus, nullptr, Text("payload")); });
    EXPECT_EQ(nullKey.kind, Game_EventBusErrorKind_NullEventKey);
    EXPECT_NE(nullKey.message.find("payload"), std::string::npos) << nullKey.message;

    GameTests_Bus_Listener* listener = Listener(1, bus, nullptr);
    Game_EventBus_AddListener_Event(bus, Text("cast"), OnEvent(listener, "OnWrongCast"), nullptr);
    // The failed cast happens inside the listener's method. The sender gets the bus's own error
    // kind, and its message names the class and the method to look at.
    const RaisedError cast = ErrorRaisedBy([&] { Dispatch(bus, Text("cast")); });
    EXPECT_EQ(cast.kind, Game_EventBusErrorKind_ListenerCastFailed);
    EXPECT_NE(cast.message.find("GameTests.Bus.Listener"), std::string::npos) << cast.message;
    EXPECT_NE(cast.message.find("OnWrongCast"), std::string::npos) << cast.message;

    auto* binding = reinterpret_cast<Game_ListenerBinding*>(Game_BindingRegistry_Bind_Virtual(corvan::vm::AsBase<Game_BindingRegistry>(bus), Text("bad")));
    EXPECT_EQ(ErrorRaisedBy([&] { Game_ListenerBinding_To(binding, Text("not callable"), nullptr); }).kind, Game_ListenerErrorKind_BadListener);
    // A callback of two parameters, of the class of the base listeners of signals.
    VmClassRecord* twoParameters = Make<Game_SignalBase>(FixtureClassIn("GameTests.Signals", "PlainSignal"))->m_baseListener->object.klass;
    auto* two = Callback<CorvanObject>(twoParameters, &listener->object, "OnTwo");
    EXPECT_EQ(ErrorRaisedBy([&] { Game_ListenerBinding_To(binding, two, nullptr); }).kind,
              Game_ListenerErrorKind_BadListener);
    // A refusal does not leave the binding empty: after the two refused calls its value array has
    // length 2.
    EXPECT_EQ(corvan::vm::ArrayLength(reinterpret_cast<ManagedArrayHeader*>(Game_Binding_get_value(corvan::vm::AsBase<Game_Binding>(binding), nullptr))),
              2u);
    Game_PlainListener* plain = Plain(listener, "OnPlain");
    EXPECT_FALSE(Game_EventBus_HasListener_Plain(bus, Text("tap"), plain, nullptr));
    Game_EventBus_UpdateListener_Plain(bus, true, Text("tap"), plain, nullptr);
    EXPECT_TRUE(Game_EventBus_HasListener_Plain(bus, Text("tap"), plain, nullptr));
    Game_EventBus_UpdateListener_Plain(bus, false, Text("tap"), plain, nullptr);
    // Removing the last listener of a key removes the binding too, rather than leaving an empty
    // one.
    EXPECT_EQ(BindingOf(bus, Text("tap")), nullptr);
}

TEST_F(EventBusTest, FailingListenersAndTriggerablesReachTheSenderWithoutKeepingTheirEventsFromThePool)
{
    Game_EventBus* bus = NewBus();
    Game_EventBus_AddListener_Plain(bus, Text("tap"), Plain(Listener(1, bus, nullptr), "OnThrow"), nullptr);
    // Five rounds tell reuse from loss: if each failure kept its event, five would be in use and
    // the pool would have made five, instead of the one checked below.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ErrorRaisedBy([&] { Dispatch(bus, Text("tap")); }).type, "InvalidOperationException");
    EXPECT_EQ(InUse(), 0);
    EXPECT_EQ(Pool()->m_instanceCount, 1);
}

TEST_F(EventBusTest, ATriggerableThatRaisesEndsTheOfferAndTheBusGivesUpItsHold)
{
    Game_EventBus* bus = NewBus();
    auto* commands = NewMap<Game_EventCommandMap>("EventCommandMap");
    Game_EventBus_AddTriggerable(bus, &commands->object, nullptr);
    // The command map is itself the triggerable here, so the failing command raises in the middle
    // of the bus's offer, before any listener's turn.
    Bind(commands, Text("tap"), {"Failing"});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ErrorRaisedBy([&] { Dispatch(bus, Text("tap")); }).type, "InvalidOperationException");
    // Each failed command stays tracked with its event, which the map still holds; the bus's own hold is gone.
    ASSERT_EQ(InUse(), 3);
    EXPECT_EQ(game::framework::CountOf(corvan::vm::AsBase<Game_CommandMap>(commands)->m_activeCommands), 3);
    // The count of 1 is the map's hold. A bus that left its own hold behind when the error passed
    // through would make it 2, and the event could not return even after the map let go.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(reinterpret_cast<Game_BusEvent*>(game::framework::At(Pool()->m_inUse, i))->m_retainCount, 1);
    // Removal during an offer waits for the offer's end, so a flag left set by the error would
    // keep the removal below from taking effect at once.
    EXPECT_FALSE(bus->m_isTriggering);
    Game_EventBus_RemoveTriggerable(bus, &commands->object, nullptr);
    EXPECT_EQ(Game_EventBus_get_triggerableCount(bus, nullptr), 0);
}

TEST_F(EventBusTest, ResettingTheSharedPoolLetsTheNextBusMakeANewOne)
{
    NewBus();
    Game_TypedPool_1_Game_BusEvent* before = Game_EventBus_get_eventPool(nullptr);
    Game_EventBus_ResetEventPool(nullptr);
    EXPECT_EQ(Game_EventBus_get_eventPool(nullptr), nullptr);
    NewBus();
    EXPECT_NE(Game_EventBus_get_eventPool(nullptr), before);
    // The new pool must again know which class it makes, as the first one did.
    EXPECT_EQ(&reinterpret_cast<Game_Pool*>(Game_EventBus_get_eventPool(nullptr))->m_poolType->object, GameType("BusEvent"));
}
// The bus keeps its lookup of the last key's listeners: removing them all, adding again, replacing the key's binding
// and a held conflict are each seen by the next dispatch, and a key equal by text finds the same listeners.
TEST_F(EventBusTest, TheLastKeysKeptLookupFollowsBindingsAddedRemovedAndReplaced)
{
    Game_EventBus* bus = NewBus();
    auto* registry = corvan::vm::AsBase<Game_BindingRegistry>(bus);
    CorvanObject* key = Text("tap");
    Game_PlainListener* first = Plain(Listener(1, bus, key), "OnPlain");
    Game_EventBus_AddListener_Plain(bus, key, first, nullptr);
    Dispatch(bus, key);
    EXPECT_EQ(TakeLog(), (Log{"plain#1"}));
    Game_EventBus_RemoveListener_Plain(bus, key, first, nullptr);
    // The same key twice in a row is the case the kept lookup serves; after the removal it must
    // not call listener 1 from what it remembered.
    Dispatch(bus, key);
    EXPECT_EQ(TakeLog(), Log{});
    Game_EventBus_AddListener_Plain(bus, key, Plain(Listener(2, bus, key), "OnPlain"), nullptr);
    Dispatch(bus, key);
    EXPECT_EQ(TakeLog(), (Log{"plain#2"}));

    Game_BindingRegistry_Unbind_System_Object_Virtual(registry, key);
    // This binding is made through the registry and not through AddListener, so a lookup renewed
    // only by the bus's own listener methods would still call listener 2.
    auto* replacement = reinterpret_cast<Game_ListenerBinding*>(Game_BindingRegistry_Bind_Virtual(registry, key));
    Game_ListenerBinding_To(replacement, &Plain(Listener(3, bus, key), "OnPlain")->object, nullptr);
    Dispatch(bus, key);
    EXPECT_EQ(TakeLog(), (Log{"plain#3"}));
    Dispatch(bus, Text("tap"));
    EXPECT_EQ(TakeLog(), (Log{"plain#3"}));

    // The key already has a binding, so a second one is a conflict that is held until the key is
    // used. The dispatch then raises before either listener is called, and no event stays in use.
    auto* rival = reinterpret_cast<Game_ListenerBinding*>(Game_BindingRegistry_Bind_Virtual(registry, key));
    Game_ListenerBinding_To(rival, &Plain(Listener(4, bus, key), "OnPlain")->object, nullptr);
    EXPECT_EQ(ErrorRaisedBy([&] { Dispatch(bus, key); }).type, "BindingError");
    EXPECT_EQ(TakeLog(), Log{});
    EXPECT_EQ(InUse(), 0);
}
// Without a console writer a dispatch heard only by listeners without an argument leaves the event in the pool: the
// pool's counts are what the event's round trip would have left, also when a listener raises; an event listener
// still gets the pool's event.
TEST_F(EventBusTest, ADispatchNothingCouldSeeTheEventOfLeavesThePoolAsTheRoundTripWould)
{
    auto* console = corvan::vm::StaticFieldsOf<System_Console_StaticFields>(ClassOf("mscorlib", "System", "Console"));
    System_IO_TextWriter* writer = console->stdout;
    // With a writer set, retaining and releasing print a line each, so the round trip could be
    // seen. The writer is static state shared with other tests and must be put back at the end.
    console->stdout = nullptr;
    Game_EventBus* bus = NewBus();
    CorvanObject* key = Text("tap");
    Game_EventBus_AddListener_Plain(bus, key, Plain(Listener(1, bus, key), "OnPlain"), nullptr);
    Dispatch(bus, key);
    Dispatch(bus, key);
    EXPECT_EQ(TakeLog(), (Log{"plain#1", "plain#1"}));
    EXPECT_EQ(InUse(), 0);
    // A real round trip makes one event for the first dispatch and reuses it for the second, so
    // one made, one available and none in use must show here too.
    EXPECT_EQ(Pool()->m_instanceCount, 1);
    EXPECT_EQ(Game_Pool_get_available(Pool(), nullptr), 1);

    // The raising listener has a key of its own, so that the later dispatch of tap is heard by
    // listener 1 and the new event listener alone.
    Game_EventBus_AddListener_Plain(bus, Text("boom"), Plain(Listener(2, bus, nullptr), "OnThrow"), nullptr);
    EXPECT_EQ(ErrorRaisedBy([&] { Dispatch(bus, Text("boom")); }).type, "InvalidOperationException");
    EXPECT_EQ(InUse(), 0);
    EXPECT_EQ(Game_Pool_get_available(Pool(), nullptr), 1);
    TakeLog();

    Game_EventBus_AddListener_Event(bus, key, OnEvent(Listener(3, bus, key)), nullptr);
    Dispatch(bus, key);
    // With one listener that takes the event, the bus must hand out a filled one: it carries the
    // type tap, and the instance count staying at 1 shows it is the one already pooled.
    EXPECT_EQ(TakeLog(), (Log{"plain#1", "event tap@1#3"}));
    EXPECT_EQ(InUse(), 0);
    EXPECT_EQ(Pool()->m_instanceCount, 1);
    EXPECT_EQ(game_fixtures::TakeConsoleText(), "");
    console->stdout = writer;
}
} // namespace
} // namespace game_tests
