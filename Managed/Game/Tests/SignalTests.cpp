// Signals over the real runtime: subscription, once-listeners, removal of the last equal member, the order of own,
// once and base listeners, boxed base arguments, argument classes, the shared do-nothing callbacks, and
// subscription from two threads at once.
#include "Managed/Game/Tests/CallbackTestSupport.h"

#include "Libraries/libcorvan/include/codegen/ThreadAttachScope.h"
#include "Libraries/libcorvan/vm/Exceptions.h"

#include <thread>

namespace game_tests
{
namespace
{
using Flags = Game_Signal1_1_Boolean;
using Numbers = Game_Signal1_1_Int32;
using Board = Game_Signal2_2_Game_GridCoord_Boolean;
using BaseCallback = System_Action_2_Game_SignalBase_Object_Array;

// Every probe logs its id after the #, so the log shows who was called, how often and in what
// order. A signal keeps separate callbacks for its own, once and base listeners, and the tests
// subscribe to them through On and OnBase.
class SignalTest : public GameTest
{
protected:
    // The do-nothing callbacks are shared by signals and would outlast a single test, so they are
    // reset before each one. The last call throws away anything logged so far.
    void SetUp() override
    {
        GameTest::SetUp();
        Game_SignalBase_ResetSharedCallbacks(nullptr);
        TakeLog();
    }

    static GameTests_Signals_Probe* Probe(int32_t id)
    {
        auto* probe = Make<GameTests_Signals_Probe>(FixtureClassIn("GameTests.Signals", "Probe"));
        probe->m_id = id;
        return probe;
    }
    // The name alone picks the managed class, so the caller has to pair it with the C++ type of
    // that same signal.
    template <typename Signal>
    static Signal* New(const char* name)
    {
        return Make<Signal>(FixtureClassIn("GameTests.Signals", name));
    }
    // A callback of the field's own class (the class of its starting do-nothing callback).
    template <typename Delegate>
    static Delegate* On(Delegate* field, GameTests_Signals_Probe* probe, const char* method)
    {
        return Callback<Delegate>(field->object.klass, &probe->object, method);
    }
    // Base listeners have one signature for all signals, the signal and an object array, so one
    // probe method serves them all.
    static BaseCallback* OnBase(Game_SignalBase* signal, GameTests_Signals_Probe* probe)
    {
        return On(signal->m_baseListener, probe, "OnBase");
    }
    // An unchecked cast, valid only for pointers to signals, whose layout starts with the base
    // part.
    static Game_SignalBase* Base(void* signal) { return reinterpret_cast<Game_SignalBase*>(signal); }
};

TEST_F(SignalTest, AOnceListenerRunsOnTheNextDispatchOnlyAndIsNotRemovedByRemoveListener)
{
    auto* signal = New<Flags>("FlagSignal");
    auto* always = On(signal->m_listener, Probe(1), "OnFlag");
    auto* once = On(signal->m_listener, Probe(2), "OnFlag");
    Game_Signal1_1_Boolean_AddListener(signal, always, nullptr);
    Game_Signal1_1_Boolean_AddOnce(signal, once, nullptr);
    // Looks only among the lasting listeners. The once-listener is kept in another field, so it
    // stays and still logs flag#2 below.
    Game_Signal1_1_Boolean_RemoveListener(signal, once, nullptr);
    Game_Signal1_1_Boolean_Dispatch(signal, true, nullptr);
    EXPECT_EQ(TakeLog(), (Log{"flag#1:true", "flag#2:true"}));
    Game_Signal1_1_Boolean_Dispatch(signal, false, nullptr);
    EXPECT_EQ(TakeLog(), (Log{"flag#1:false"}));
}

TEST_F(SignalTest, AOnceListenerSubscribingItselfAgainDuringTheDispatchIsDroppedByThatDispatch)
{
    auto* signal = New<Game_Signal>("PlainSignal");
    GameTests_Signals_Probe* probe = Probe(7);
    // Gives the probe the signal, so that its callback can subscribe itself again while the
    // dispatch is running.
    probe->m_signal = signal;
    Game_Signal_AddOnce(signal, On(signal->m_listener, probe, "OnceAgain"), nullptr);
    Game_Signal_Dispatch(signal, nullptr);
    EXPECT_EQ(TakeLog(), (Log{"again#7"}));
    Game_Signal_Dispatch(signal, nullptr);
    // The once-listeners are cleared after they have run, and that clearing takes the new
    // subscription along. Clearing them before the calls would make again#7 show up here a second
    // time.
    EXPECT_EQ(TakeLog(), Log{});
}

TEST_F(SignalTest, OwnAndTypedListenersAddedTwiceRunTwiceBaseListenersOnce)
{
    auto* plain = New<Game_Signal>("PlainSignal");
    auto* numbers = New<Numbers>("NumberSignal");
    GameTests_Signals_Probe* probe = Probe(1);
    auto* plainCallback = On(plain->m_listener, probe, "OnPlain");
    auto* numberCallback = On(numbers->m_listener, probe, "OnNumber");
    auto* baseCallback = OnBase(Base(numbers), Probe(2));
    // The same callback objects are added in both rounds. The signal's own lists take them twice,
    // while the base list skips one it already has.
    for (int i = 0; i < 2; ++i)
    {
        Game_Signal_AddListener(plain, plainCallback, nullptr);
        Game_Signal1_1_Int32_AddListener(numbers, numberCallback, nullptr);
        Game_SignalBase_AddListener(Base(numbers), baseCallback, nullptr);
    }
    Game_Signal_Dispatch(plain, nullptr);
    Game_Signal1_1_Int32_Dispatch(numbers, 5, nullptr);
    EXPECT_EQ(TakeLog(), (Log{"plain#1", "plain#1", "number#1:5", "number#1:5", "base#2:NumberSignal Int32(5)"}));
    Game_Signal_RemoveListener(plain, plainCallback, nullptr);
    Game_Signal1_1_Int32_RemoveListener(numbers, numberCallback, nullptr);
    Game_Signal_Dispatch(plain, nullptr);
    Game_Signal1_1_Int32_Dispatch(numbers, 6, nullptr);
    // One removal takes out one of the two equal members, so each own listener still runs once.
    EXPECT_EQ(TakeLog(), (Log{"plain#1", "number#1:6", "base#2:NumberSignal Int32(6)"}));
}

TEST_F(SignalTest, RemovalTakesOutTheLastEqualMemberAndIgnoresCallbacksNeverAdded)
{
    auto* signal = New<Numbers>("NumberSignal");
    GameTests_Signals_Probe* first = Probe(1);
    auto* a = On(signal->m_listener, first, "OnNumber");
    auto* b = On(signal->m_listener, Probe(2), "OnNumber");
    Game_Signal1_1_Int32_AddListener(signal, a, nullptr);
    Game_Signal1_1_Int32_AddListener(signal, b, nullptr);
    // Equal to `a` (same target, same function) but another object.
    Game_Signal1_1_Int32_AddListener(signal, On(signal->m_listener, first, "OnNumber"), nullptr);
    // Probe 3 was not subscribed. The target is part of the comparison, so the same method on
    // another probe matches nothing and the list stays as it is.
    Game_Signal1_1_Int32_RemoveListener(signal, On(signal->m_listener, Probe(3), "OnNumber"), nullptr);
    Game_Signal1_1_Int32_RemoveListener(signal, a, nullptr);
    Game_Signal1_1_Int32_Dispatch(signal, 1, nullptr);
    // The list was a, b and a second callback equal to a. Removing a takes the last equal member,
    // which leaves a, b and the order 1, 2; removing the first one would have given 2, 1.
    EXPECT_EQ(TakeLog(), (Log{"number#1:1", "number#2:1"}));
}

TEST_F(SignalTest, APlainSignalCallsItsListenersThenItsOnceListenersThenTheBaseListenersWithNoArray)
{
    auto* signal = New<Game_Signal>("PlainSignal");
    // Subscribed in the reverse of the calling order, base once-listener first and own listener
    // last, so the logged order 1, 2, 3, 4 can only come from the dispatch.
    Game_SignalBase_AddOnce(Base(signal), OnBase(Base(signal), Probe(4)), nullptr);
    Game_SignalBase_AddListener(Base(signal), OnBase(Base(signal), Probe(3)), nullptr);
    Game_Signal_AddOnce(signal, On(signal->m_listener, Probe(2), "OnPlain"), nullptr);
    Game_Signal_AddListener(signal, On(signal->m_listener, Probe(1), "OnPlain"), nullptr);
    Game_Signal_Dispatch(signal, nullptr);
    EXPECT_EQ(TakeLog(), (Log{"plain#1", "plain#2", "base#3:PlainSignal null", "base#4:PlainSignal null"}));
    Game_Signal_Dispatch(signal, nullptr);
    // Probes 2 and 4 were once-listeners and are gone, each from its own list.
    EXPECT_EQ(TakeLog(), (Log{"plain#1", "base#3:PlainSignal null"}));
}

TEST_F(SignalTest, TypedArgumentsReachTheBaseListenersBoxedInParameterOrderAfterTheTypedOnes)
{
    auto* signal = New<Board>("BoardSignal");
    // The base listener subscribes first and is still called after the typed one.
    Game_SignalBase_AddListener(Base(signal), OnBase(Base(signal), Probe(2)), nullptr);
    Game_Signal2_2_Game_GridCoord_Boolean_AddListener(signal, On(signal->m_listener, Probe(1), "OnBoard"), nullptr);
    Game_Signal2_2_Game_GridCoord_Boolean_Dispatch(signal, C(2, 3), false, nullptr);
    EXPECT_EQ(TakeLog(), (Log{"board#1:2,3,false", "base#2:BoardSignal GridCoord(2,3) Boolean(false)"}));

    // A reference argument goes in as it is, null included.
    auto* tiles = New<Game_Signal1_1_Object>("TileSignal");
    Game_SignalBase_AddListener(Base(tiles), OnBase(Base(tiles), Probe(3)), nullptr);
    Game_Signal1_1_Object_Dispatch(tiles, nullptr, nullptr);
    Game_Signal1_1_Object_Dispatch(tiles, &Tile(Game_DirectionType_Hex, 9, C(0, 0), 0, {{0, 1}})->object, nullptr);
    EXPECT_EQ(TakeLog(), (Log{"base#3:TileSignal null", "base#3:TileSignal Tile"}));
}

TEST_F(SignalTest, DispatchWithoutSubscribersRunsOnlyTheDoNothingCallbacks)
{
    auto* signal = New<Game_Signal3_3_Boolean_Game_GridCoord_Object>("SaveSignal");
    // The first nullptr is the signal's object argument; the last one is not an argument of the
    // signal.
    Game_Signal3_3_Boolean_Game_GridCoord_Object_Dispatch(signal, true, C(1, 1), nullptr, nullptr);
    auto* four = New<Game_Signal4_4_Object_Object_Object_Object>("FourSignal");
    // With no subscriber each field still holds a callback, so the dispatch calls them without
    // meeting a null.
    Game_Signal4_4_Object_Object_Object_Object_Dispatch(four, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(TakeLog(), Log{});
}

std::vector<std::string> TypeNames(System_Collections_Generic_List_1_System_Type* types)
{
    std::vector<std::string> names;
    // The elements are references, so the list of types can be read through the accessors for a
    // list of objects.
    auto* list = reinterpret_cast<System_Collections_Generic_List_1_Object*>(types);
    for (int32_t i = 0; i < System_Collections_Generic_List_1_Object_get_Count(list, nullptr); ++i)
        names.push_back(game::framework::TextOf(System_Collections_Generic_List_1_Object_get_Item(list, i, nullptr)));
    return names;
}

TEST_F(SignalTest, GetTypesListsTheArgumentClassesInParameterOrder)
{
    auto* save = New<Game_Signal3_3_Boolean_Game_GridCoord_Object>("SaveSignal");
    const std::vector<std::string> names = TypeNames(Game_Signal3_3_Boolean_Game_GridCoord_Object_GetTypes(save, nullptr));
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "System.Boolean");
    EXPECT_EQ(names[1], "Game.GridCoord");
    // The full name of a closed generic class also spells out the assemblies of its arguments, so
    // only the parts that matter are compared. An rfind from position 0 that returns 0 means the
    // name starts with this text.
    EXPECT_EQ(names[2].rfind("System.Collections.Generic.Dictionary`2[[System.Int32,", 0), 0u) << names[2];
    EXPECT_NE(names[2].find("[Game.Tile,"), std::string::npos) << names[2];
    // Typed as the base because only the virtual GetTypes is called; the object's own class
    // decides which list comes back.
    auto* four = New<Game_SignalBase>("FourSignal");
    EXPECT_EQ(TypeNames(Game_SignalBase_GetTypes_Virtual(four)),
              (std::vector<std::string>{"Game.Tile", "Game.HexMap", "Game.Tile", "System.Object"}));
    EXPECT_EQ(TypeNames(Game_SignalBase_GetTypes_Virtual(New<Game_SignalBase>("PlainSignal"))), std::vector<std::string>{});
}

TEST_F(SignalTest, EachInstantiationMakesItsThreeDoNothingCallbacksOnceAndNoFieldIsEverNull)
{
    auto* tiles = New<Game_Signal1_1_Object>("TileSignal");
    auto* others = New<Game_Signal1_1_Object>("OtherTileSignal");
    auto* maps = New<Game_Signal2_2_Object_Boolean>("MapSignal");
    // Both signal classes close the same generic signal, so they start with the same callback
    // objects. The map signal below closes another one and has its own.
    EXPECT_EQ(tiles->m_listener, others->m_listener);
    EXPECT_EQ(tiles->m_onceListener, others->m_onceListener);
    EXPECT_NE(tiles->m_listener, tiles->m_onceListener);
    // The two fields have different delegate types, so they are compared as plain objects.
    EXPECT_NE(&tiles->m_listener->object, &maps->m_listener->object);
    System_Action_1_Object* start = tiles->m_onceListener;
    Game_Signal1_1_Object_Dispatch(tiles, nullptr, nullptr);
    Game_Signal1_1_Object_Dispatch(others, nullptr, nullptr);
    ASSERT_NE(tiles->m_onceListener, nullptr);
    // A dispatch puts a third do-nothing callback in the once field, different from the one the
    // signal started with. That makes three for the instantiation, and the other signal receives
    // the same one.
    EXPECT_NE(tiles->m_onceListener, start);
    EXPECT_NE(tiles->m_onceListener, tiles->m_listener);
    EXPECT_EQ(tiles->m_onceListener, others->m_onceListener);

    auto* callback = On(tiles->m_listener, Probe(1), "OnTile");
    Game_Signal1_1_Object_AddListener(tiles, callback, nullptr);
    Game_Signal1_1_Object_RemoveListener(tiles, callback, nullptr);
    // The second removal finds nothing to take out. The do-nothing callback remains in the field,
    // so the next dispatch still has something to call.
    Game_Signal1_1_Object_RemoveListener(tiles, callback, nullptr);
    ASSERT_NE(tiles->m_listener, nullptr);
    Game_Signal1_1_Object_Dispatch(tiles, nullptr, nullptr);
    EXPECT_EQ(TakeLog(), Log{});
}

TEST_F(SignalTest, ResettingTheSharedCallbacksMakesNewOnesAndLeavesExistingSignalsWorking)
{
    auto* before = New<Game_Signal>("PlainSignal");
    System_Action* oldEmpty = before->m_listener;
    Game_SignalBase_ResetSharedCallbacks(nullptr);
    auto* after = New<Game_Signal>("PlainSignal");
    // The older signal still holds its callback, so that object stays alive and the new one cannot
    // have its address.
    EXPECT_NE(after->m_listener, oldEmpty);
    // The reset changes only what later signals start with; this one adds to the callback it
    // already has.
    Game_Signal_AddListener(before, On(before->m_listener, Probe(1), "OnPlain"), nullptr);
    Game_Signal_Dispatch(before, nullptr);
    EXPECT_EQ(TakeLog(), (Log{"plain#1"}));
}

TEST_F(SignalTest, TwoThreadsSubscribingAtOnceLoseNoSubscription)
{
    constexpr int32_t kEach = 300;
    auto* signal = New<Numbers>("NumberSignal");
    // Made beforehand and held by a managed array on this stack, so the collector sees them.
    ManagedArrayHeader* callbacks = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().object_class, 2 * kEach);
    // Each probe gets its index as id, so all 600 log lines differ and a lost or doubled one can
    // be told.
    for (int32_t i = 0; i < 2 * kEach; ++i)
        corvan::vm::StoreArrayReference(callbacks, i, &On(signal->m_listener, Probe(i), "OnNumber")->object);
    // One thread takes the indexes 0, 2 to 598 and the other 1, 3 to 599, so they share the signal
    // but no callback.
    auto subscribe = [&](int32_t from) {
        // A thread the runtime did not start has to be attached before it touches managed objects;
        // the scope lasts as long as the subscribing.
        corvan::vm::ThreadAttachScope attached;
        for (int32_t i = from; i < 2 * kEach; i += 2)
            Game_Signal1_1_Int32_AddListener(signal, corvan::vm::LoadArrayElement<System_Action_1_Int32*>(callbacks, i), nullptr);
    };
    std::thread even(subscribe, 0), odd(subscribe, 1);
    // Both threads must be done before the dispatch, and also before the locals that the lambda
    // captures by reference go away.
    even.join();
    odd.join();
    Game_Signal1_1_Int32_Dispatch(signal, 0, nullptr);
    Log log = TakeLog();
    // If both threads read the same old list and each stored its own extension, one subscription
    // would vanish and the count would fall below 600.
    EXPECT_EQ(log.size(), size_t(2 * kEach));
    // The threads interleave differently from run to run, so the order is not checked. Sorting
    // brings equal lines together, which std::unique needs; 600 lines without a repeat mean that
    // each probe ran exactly once.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(std::unique(log.begin(), log.end()), log.end());
}
} // namespace
} // namespace game_tests
