// Application contexts on real game objects: the start-up order call by call under each set of start flags, the
// root that must be an engine component, the first context and the children added to it (the shared bus, the
// bridge's relay, removal), early views mediated before the root, the launch running the commands bound to the
// context's start, the buses a context hands out, and the missing mediation map.
#include "Managed/Game/Tests/CallbackTestSupport.h"
#include "Managed/Game/Tests/GameSceneTestSupport.h"

namespace game_scene_tests
{
namespace
{
using Trace = std::vector<std::string>;
using game_tests::ErrorRaisedBy;

// Builds contexts straight from the fixture helper, with no scene root behind them, and reaches
// into their managed fields. A test can so listen on one bus (the context's own or the shared
// one), dispatch on another, and tell from the log which way the event went.
class ContextTest : public GameSceneTest
{
protected:
    // A context over a plain root component on a new game object of that name.
    Game_AppContext* MakeContext(const char* name, Game_ContextStartFlags flags = Game_ContextStartFlags_Automatic)
    {
        // The node is not activated here. The start-up runs inside the Make call, so a test may
        // read the trace as soon as this returns, without a frame in between.
        GameObject* holder = Node(name);
        ZiviDozavadod* root = Attach(*holder, "ContextRoot", "Game");
        return corvan::vm::AsBase<Game_AppContext>(GameTests_Contexts_Helpers_Make(root->Instance(), flags, nullptr));
    }
    static Game_EventBus* BusOf(Game_AppContext* context) { return reinterpret_cast<Game_EventBus*>(context->m_bus); }
    // Gives null once the context has been removed from the first one; the removal test relies on
    // that.
    static Game_EventBus* SharedBusOf(Game_AppContext* context)
    {
        return reinterpret_cast<Game_EventBus*>(corvan::vm::AsBase<Game_SharedContext>(context)->m_sharedBus);
    }
    static Game_ContextBridge* BridgeOf(Game_AppContext* context)
    {
        return Game_SharedContext_get_bridge(corvan::vm::AsBase<Game_SharedContext>(context), nullptr);
    }
    // A listener noting "plain#<id>" in the fixture log, or raising, on the bus under the key.
    GameTests_Bus_Listener* Listen(int32_t id, Game_EventBus* bus, CorvanObject* key, const char* method = "OnPlain")
    {
        // The callback is bound to this one object, so the id set on it is what tells the buses
        // apart in the log. The method name chooses between noting the event and raising.
        auto* listener = game_tests::Make<GameTests_Bus_Listener>(game_tests::FixtureClassIn("GameTests.Bus", "Listener"));
        listener->m_id = id;
        Game_EventBus_AddListener_Plain(bus, key, game_tests::Callback<Game_PlainListener>(GameClass("PlainListener"), &listener->object, method),
                                        nullptr);
        return listener;
    }
    static CorvanObject* Text(const char* text) { return &corvan::vm::NewStringFromUtf8(text)->object; }
    // Each call boxes the key anew. Two requests made with this name therefore pass different
    // objects, and getting the same bus for both shows that the name is matched by value and not
    // by identity.
    static CorvanObject* ContextBusName()
    {
        Game_ContextKey key = Game_ContextKey_ContextBus;
        return corvan::vm::BoxValue(GameClass("ContextKey"), &key);
    }
};
} // namespace

// Each row of the table starts a fresh context and compares the whole trace, so an extra, missing
// or swapped step fails. Automatic gives 2 + 3 + 2 = 7 entries at once, ManualLaunch stops after
// 5, and ManualMapping gives 2 and then 5 more on Start; with both manual flags Start adds 3.
TEST_F(ContextTest, TheStartUpRunsInItsOrderUnderEachSetOfFlags)
{
    const Trace created = {"AppContext.SetRootObject", "AppContext.AddCoreComponents"};
    const Trace started = {"AppContext.InstantiateCoreComponents", "AppContext.MapBindings", "AppContext.PostBindings"};
    // LaunchNote.Execute is the mark of the command bound to the context's start, so it has to
    // follow Launch directly.
    const Trace launched = {"AppContext.Launch", "LaunchNote.Execute"};
    const struct
    {
        Game_ContextStartFlags flags;
        bool startsItself;
        bool launches;
    } cases[] = {{Game_ContextStartFlags_Automatic, true, true},
                 {Game_ContextStartFlags_ManualMapping, false, true},
                 {static_cast<Game_ContextStartFlags>(Game_ContextStartFlags_ManualMapping | Game_ContextStartFlags_ManualLaunch), false, false},
                 {Game_ContextStartFlags_ManualLaunch, true, false}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(static_cast<int>(entry.flags));
        // Without the reset the first row's context would stay the first one, and the firstContext
        // check would fail from the second row on.
        Game_ContextStatics_Reset(nullptr);
        SceneTrace().clear();
        Game_AppContext* context = MakeContext("Board", entry.flags);
        Trace expected = created;
        if (entry.startsItself)
        {
            expected.insert(expected.end(), started.begin(), started.end());
            if (entry.launches)
                expected.insert(expected.end(), launched.begin(), launched.end());
        }
        EXPECT_EQ(SceneTrace(), expected);
        SceneTrace().clear();
        if (!entry.startsItself)
        {
            // Start by hand picks up where the creation stopped: it runs the mapping steps, and
            // the launch too unless ManualLaunch is also set. The trace was cleared just before,
            // so it holds this call's steps alone.
            Game_IContext_Start_Interface(&context->object);
            expected = started;
            if (entry.launches)
                expected.insert(expected.end(), launched.begin(), launched.end());
            EXPECT_EQ(SceneTrace(), expected);
        }
        // The first context is this one, holding its root's game object.
        EXPECT_EQ(Game_ContextStatics_get_firstContext(nullptr), &context->object);
        EXPECT_STREQ(reinterpret_cast<CorvanObject*>(corvan::vm::AsBase<Game_Context>(context)->m_rootObject)->klass->name, "GameObject");
    }
}

TEST_F(ContextTest, ARootThatIsNoEngineComponentRaisesRootNotComponent)
{
    // Two ways to be no component: no object at all, and a managed object of an unrelated class.
    // Both must end in the same error kind.
    for (CorvanObject* root : {static_cast<CorvanObject*>(nullptr), Text("Board")})
    {
        const game_tests::RaisedError raised = ErrorRaisedBy([&] { GameTests_Contexts_Helpers_Make(root, Game_ContextStartFlags_Automatic, nullptr); });
        EXPECT_EQ(raised.type, "ContextError");
        EXPECT_EQ(raised.kind, Game_ContextErrorKind_RootNotComponent) << raised.message;
        EXPECT_NE(raised.message.find("not an engine component"), std::string::npos) << raised.message;
        // Resets between the roots, so that the second one is also tried as a first context.
        Game_ContextStatics_Reset(nullptr);
    }
}

TEST_F(ContextTest, WithoutAMediationMapTheEarlyViewsCannotBeMediated)
{
    // ManualMapping ends the start-up after AddCoreComponents, so InstantiateCoreComponents has
    // not run when PostBindings is called by hand. In an automatic start the same step comes after
    // it and passes.
    Game_AppContext* context = MakeContext("Board", Game_ContextStartFlags_ManualMapping);
    const game_tests::RaisedError raised = ErrorRaisedBy([&] { Game_AppContext_PostBindings(context, nullptr); });
    EXPECT_EQ(raised.kind, Game_ContextErrorKind_NoMediationMap) << raised.message;
}

TEST_F(ContextTest, TheUnnamedBusIsNewOnEveryRequestAndTheContextBusAlwaysTheSame)
{
    Game_AppContext* context = MakeContext("Board");
    auto* shared = corvan::vm::AsBase<Game_SharedContext>(context);
    auto* busType = reinterpret_cast<System_Type*>(TypeOf("Game", "IEventBus"));
    // A null name and the overload without a name must behave alike: each hands out a bus of its
    // own, and the first is checked not to be the context's. Only the ContextBus name leads to the
    // bus the context itself uses.
    CorvanObject* first = Game_SharedContext_GetComponent_Named(shared, busType, nullptr, nullptr);
    CorvanObject* second = Game_SharedContext_GetComponent(shared, busType, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first, context->m_bus);
    EXPECT_EQ(Game_SharedContext_GetComponent_Named(shared, busType, ContextBusName(), nullptr), context->m_bus);
    EXPECT_EQ(Game_SharedContext_GetComponent_Named(shared, busType, ContextBusName(), nullptr), context->m_bus);
    // Nothing bound: null, not an error.
    EXPECT_EQ(Game_SharedContext_GetComponent(shared, reinterpret_cast<System_Type*>(TypeOf("GameTests.Scenes", "Gate")), nullptr), nullptr);
}

// The second context is the sender. Its key has to leave through the bridge to be heard elsewhere,
// while a key the bridge does not know is heard on the sender's bus alone.
TEST_F(ContextTest, ABridgedKeyReachesTheFirstContextAndTheSharedBusOnceAndAnUnboundKeyStaysInside)
{
    Game_AppContext* first = MakeContext("First");
    Game_AppContext* second = MakeContext("Second");
    ASSERT_NE(SharedBusOf(first), nullptr);
    EXPECT_EQ(SharedBusOf(second), SharedBusOf(first));
    EXPECT_EQ(BridgeOf(second), BridgeOf(first));
    CorvanObject* bridged = Text("bridged");
    CorvanObject* local = Text("local");
    // Both contexts give the same bridge, as checked above, so binding the key through the second
    // one binds it for the first as well.
    Game_BindingRegistry_Bind_Virtual(corvan::vm::AsBase<Game_BindingRegistry>(BridgeOf(second)), bridged);
    for (CorvanObject* key : {bridged, local})
    {
        Listen(1, BusOf(first), key);
        Listen(2, SharedBusOf(first), key);
        Listen(3, BusOf(second), key);
    }
    // Taking the log also empties it, so from here on it holds just what the dispatches note.
    game_tests::TakeLog();
    Game_IEventBus_Dispatch_Interface(&BusOf(second)->object, bridged, nullptr);
    game_tests::Log log = game_tests::TakeLog();
    // The order in which the three buses are served is left open, hence the sort. Each id must
    // appear once: shared events also reach the contexts' own buses, so an event coming back to
    // its sender would add a second plain#3.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (game_tests::Log{"plain#1", "plain#2", "plain#3"}));
    Game_IEventBus_Dispatch_Interface(&BusOf(second)->object, local, nullptr);
    EXPECT_EQ(game_tests::TakeLog(), (game_tests::Log{"plain#3"}));
}

TEST_F(ContextTest, AFailingSharedDispatchLeavesTheKeyFreeToBeRelayedAgain)
{
    Game_AppContext* first = MakeContext("First");
    Game_AppContext* second = MakeContext("Second");
    CorvanObject* key = Text("bridged");
    Game_BindingRegistry_Bind_Virtual(corvan::vm::AsBase<Game_BindingRegistry>(BridgeOf(second)), key);
    Listen(1, BusOf(first), key);
    // This listener sits on the shared bus and raises in the middle of the relay, so the error
    // passes through the bridge on its way back to the dispatching caller.
    Game_EventBus_AddListener_Plain(SharedBusOf(first), key,
                                    game_tests::Callback<Game_PlainListener>(
                                        GameClass("PlainListener"),
                                        &game_tests::Make<GameTests_Bus_Listener>(game_tests::FixtureClassIn("GameTests.Bus", "Listener"))->object, "OnThrow"),
                                    nullptr);
    game_tests::TakeLog();
    const game_tests::RaisedError raised = ErrorRaisedBy([&] { Game_IEventBus_Dispatch_Interface(&BusOf(second)->object, key, nullptr); });
    EXPECT_EQ(raised.message, "the listener failed");
    // The bridge lists the keys it is relaying. The raise leaves the relay half done, and the list
    // must be empty all the same, or the key would still count as being under way at the next
    // dispatch.
    EXPECT_EQ(System_Collections_Generic_List_1_Object_get_Count(BridgeOf(second)->m_eventsInProgress, nullptr), 0);
    // The next event with the key is relayed again, up to the failing listener.
    game_tests::TakeLog();
    // The second error is caught and dropped, as the log is what matters here. Two listeners hold
    // the key, one on the first context's bus and one on the shared bus, and a relay skipped the
    // second time would leave fewer than two notes.
    ErrorRaisedBy([&] { Game_IEventBus_Dispatch_Interface(&BusOf(second)->object, key, nullptr); });
    EXPECT_EQ(game_tests::TakeLog().size(), 2u);
}

TEST_F(ContextTest, RemovingAChildStopsItsSharedEventsAndClearsItsSharedBus)
{
    // Creation order decides the roles: the context made first owns the shared bus, and the second
    // is added to it as a child.
    Game_AppContext* first = MakeContext("First");
    Game_AppContext* second = MakeContext("Second");
    CorvanObject* key = Text("news");
    Listen(3, BusOf(second), key);
    // In this direction no binding is needed: an event on the shared bus reaches a child's own bus
    // although the bridge was given no key. The bridge's bindings matter for events going from a
    // context outwards.
    Game_IEventBus_Dispatch_Interface(SharedBusOf(first), key, nullptr);
    EXPECT_EQ(game_tests::TakeLog(), (game_tests::Log{"plain#3"}));
    SceneTrace().clear();
    // The removal is asked of the first context with the child as argument. Afterwards the child's
    // shared bus is null, and the dispatch below shows that its old subscription is gone too, not
    // just the field.
    Game_IContext_RemoveContext_Interface(&first->object, &second->object);
    EXPECT_EQ(SharedBusOf(second), nullptr);
    EXPECT_EQ(SceneTrace(), (Trace{"AppContext.OnRemove"}));
    Game_IEventBus_Dispatch_Interface(SharedBusOf(first), key, nullptr);
    EXPECT_EQ(game_tests::TakeLog(), game_tests::Log{});
}

// Uses a real AppRoot in a small hierarchy in place of MakeContext, so that the context comes from
// the component waking up.
TEST_F(ContextTest, AScenesRootMakesItsContextEarlyViewsAreMediatedBeforeTheRootAndTheLaunchRunsTheStartCommands)
{
    GameObject* board = Node("Board");
    Attach(*board, "AppRoot", "GameTests.Contexts");
    GameObject* panel = Node("Panel", board);
    Attach(*panel, "SampleView");
    // Root and view are attached while the board is still inactive, so one activation wakes them
    // together. Attaching the view later would test a view that meets a finished context.
    board->Activate();
    Frame();
    EXPECT_EQ(TraceWith("AppContext.PostBindings").size(), 1u);
    Trace afterPost;
    const Trace& trace = SceneTrace();
    auto post = std::find(trace.begin(), trace.end(), "AppContext.PostBindings");
    ASSERT_NE(post, trace.end());
    // Drops the steps before PostBindings, whose order the first test covers, and keeps everything
    // after it to the end of the trace.
    afterPost.assign(post, trace.end());
    // The waiting view's mediator registers before the root's own, and both before Launch, so a
    // command run at the start finds the mediators in place.
    EXPECT_EQ(afterPost, (Trace{"AppContext.PostBindings", "SampleMediator.PreRegister", "SampleMediator.OnRegister:Panel",
                                "RootMediator.OnRegister", "AppContext.Launch", "LaunchNote.Execute"}));
}

TEST_F(ContextTest, DestroyingTheFirstRootForgetsItsContextAndALaterRootsContextIsRemoved)
{
    GameObject* firstBoard = Node("First");
    Attach(*firstBoard, "AppRoot", "GameTests.Contexts");
    GameObject* secondBoard = Node("Second");
    Attach(*secondBoard, "AppRoot", "GameTests.Contexts");
    // Activation order makes the first board's context the first one and the second board's its
    // child; the two destructions below depend on that.
    firstBoard->Activate();
    secondBoard->Activate();
    Frame();
    CorvanObject* first = Game_ContextStatics_get_firstContext(nullptr);
    ASSERT_NE(first, nullptr);
    SceneTrace().clear();
    DestroyGameObjectHierarchy(*secondBoard);
    // Destroying the child's root removes its context from the first one, which shows as OnRemove,
    // and leaves the first context registered.
    EXPECT_EQ(SceneTrace(), (Trace{"AppContext.OnRemove"}));
    EXPECT_EQ(Game_ContextStatics_get_firstContext(nullptr), first);
    SceneTrace().clear();
    DestroyGameObjectHierarchy(*firstBoard);
    // The first context has no parent to be removed from, so no OnRemove appears; the static
    // reference to it is cleared instead, and a later root can become the first context again.
    EXPECT_EQ(SceneTrace(), Trace{});
    EXPECT_EQ(Game_ContextStatics_get_firstContext(nullptr), nullptr);
}

} // namespace game_scene_tests
