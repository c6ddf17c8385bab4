// Mediation on real game objects: views under a root component register with its context at Awake and get their
// bound mediators added, injected with the view and notified in binding order; the views below a view are triggered
// in reverse of the engine's order, each once; destroyed views notify live mediators only; a failing mediator leaves
// no binding behind; classes the engine cannot add, and a view bound to itself, raise the mediation errors.
#include "Managed/Game/Tests/GameSceneTestSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"

namespace game_scene_tests
{
namespace
{
using Trace = std::vector<std::string>;

class MediationTest : public GameSceneTest
{
protected:
    // "Board" with the recording root, "Panel" under it with a sample view.
    void BuildBoard()
    {
        board = Node("Board");
        root = Attach(*board, "SampleRoot");
        panel = Node("Panel", board);
        view = Attach(*panel, "SampleView");
    }
    CorvanObject* SampleViewType() { return TypeOf("GameTests.Scenes", "SampleView"); }
    bool InjectionMapHasBindingFor(Game_MediationMap* map, CorvanObject* key)
    {
        return Game_BindingRegistry_GetBinding_System_Object_Virtual(corvan::vm::AsBase<Game_BindingRegistry>(map->m_injectionMap), key) !=
               nullptr;
    }
    // The sample mediator on the game object, or null.
    GameTests_Scenes_SampleMediator* SampleMediatorOn(GameObject* holder, const char* mediator = "SampleMediator")
    {
        return reinterpret_cast<GameTests_Scenes_SampleMediator*>(
            VelmoEngine_GameObject_GetComponent(reinterpret_cast<VelmoEngine_GameObject*>(ScriptingWrapperForObject(holder)),
                                                reinterpret_cast<System_Type*>(TypeOf("GameTests.Scenes", mediator)), nullptr));
    }
    // A sample view on a new game object under the board, woken.
    struct Woken
    {
        GameObject* holder;
        CorvanObject* view;
    };
    Woken AnotherView(const char* name)
    {
        GameObject* holder = Node(name, board);
        ZiviDozavadod* added = Attach(*holder, "SampleView");
        holder->Activate();
        return {holder, added->Instance()};
    }
    // What the map keeps between views holds none of them: the kept view-class binding has no value and the
    // subtree search's list is empty.
    static void ExpectKeptStateHoldsNoView(Game_MediationMap* map)
    {
        if (Game_InjectionBinding* kept = map->m_viewBinding)
        {
            EXPECT_EQ(Game_Binding_get_value(corvan::vm::AsBase<Game_Binding>(kept), nullptr), nullptr);
        }
        if (System_Collections_Generic_List_1_Object* found = map->m_foundViews)
        {
            EXPECT_EQ(found->_size, 0);
            for (uint32_t i = 0; found->_items != nullptr && i < corvan::vm::ArrayLength(found->_items); ++i)
                EXPECT_EQ(corvan::vm::LoadArrayElement<CorvanObject*>(found->_items, i), nullptr);
        }
    }

    // The board built and woken with the sample view class bound to the sample mediator.
    Game_MediationMap* MediatedBoard()
    {
        BuildBoard();
        Game_MediationMap* map = NewMediation(board);
        BindMediators(map, SampleViewType(), {TypeOf("GameTests.Scenes", "SampleMediator")});
        board->Activate();
        return map;
    }
    // A view woken under the board got a mediator holding that view, and the view class is left bound unnamed to
    // nothing.
    GameTests_Scenes_SampleMediator* ExpectMediated(Game_MediationMap* map, const Woken& woken, const char* name)
    {
        GameTests_Scenes_SampleMediator* mediator = SampleMediatorOn(woken.holder);
        EXPECT_NE(mediator, nullptr) << name;
        if (mediator != nullptr)
        {
            EXPECT_EQ(&mediator->m_view->object, woken.view) << name;
        }
        EXPECT_FALSE(InjectionMapHasBindingFor(map, SampleViewType())) << name;
        return mediator;
    }

    // The named mediator on the game object, or null.
    GameTests_Scenes_NamedMediator* NamedMediatorOn(GameObject* holder)
    {
        return reinterpret_cast<GameTests_Scenes_NamedMediator*>(
            VelmoEngine_GameObject_GetComponent(reinterpret_cast<VelmoEngine_GameObject*>(ScriptingWrapperForObject(holder)),
                                                reinterpret_cast<System_Type*>(TypeOf("GameTests.Scenes", "NamedMediator")), nullptr));
    }
    CorvanObject* New(const char* namespaze, const char* name)
    {
        return System_Activator_CreateInstance(reinterpret_cast<System_Type*>(TypeOf(namespaze, name)), nullptr);
    }
    // The value bound under the key (and name, when given) in a binding of its own, replacing any there.
    void Rebind(Game_InjectionMap* map, CorvanObject* key, CorvanObject* value, CorvanObject* name = nullptr)
    {
        auto* registry = corvan::vm::AsBase<Game_BindingRegistry>(map);
        if (name != nullptr)
            Game_BindingRegistry_Unbind_System_Object_System_Object_Virtual(registry, key, name);
        else
            Game_BindingRegistry_Unbind_System_Object_Virtual(registry, key);
        Game_Binding* binding = corvan::vm::AsBase<Game_Binding>(Game_InjectionBinding_ToValue(BindIn(map, key), value, nullptr));
        if (name != nullptr)
            Game_Binding_ToName(binding, name, nullptr);
    }
    static CorvanObject* Named() { return &corvan::vm::NewStringFromUtf8("named")->object; }

    GameObject* board = nullptr;
    GameObject* panel = nullptr;
    ZiviDozavadod* root = nullptr;
    ZiviDozavadod* view = nullptr;
};
} // namespace

TEST_F(MediationTest, TwoMediatorsArePreRegisteredThenRegisteredInBindingOrderAndTheViewBindingOnlyLastsAnInjection)
{
    BuildBoard();
    Game_MediationMap* map = NewMediation(board);
    BindMediators(map, SampleViewType(), {TypeOf("GameTests.Scenes", "SampleMediator"), TypeOf("GameTests.Scenes", "SecondMediator")});
    board->Activate();
    EXPECT_EQ(SceneTrace(), (Trace{"RecordingContext.ctor:Board", "RecordingContext.AddView:Panel", "SampleMediator.PreRegister",
                                   "SampleMediator.OnRegister:Panel", "SecondMediator.PreRegister:Panel", "SecondMediator.OnRegister:Panel"}));
    EXPECT_FALSE(InjectionMapHasBindingFor(map, SampleViewType()));
    EXPECT_TRUE(Managed<Game_View>(view)->m_registeredWithContext);

    // The typed mediator holds the view as its own class, and the context's root object.
    auto* mediator = reinterpret_cast<GameTests_Scenes_SampleMediator*>(
        VelmoEngine_GameObject_GetComponent(reinterpret_cast<VelmoEngine_GameObject*>(ScriptingWrapperForObject(panel)),
                                            reinterpret_cast<System_Type*>(TypeOf("GameTests.Scenes", "SampleMediator")), nullptr));
    ASSERT_NE(mediator, nullptr);
    EXPECT_EQ(&mediator->m_view->object, view->Instance());
    EXPECT_EQ(&mediator->m_rootObject->object, ScriptingWrapperForObject(board));

    // Start launches the context; the registered view does not register again.
    SceneTrace().clear();
    Frame();
    EXPECT_EQ(SceneTrace(), (Trace{"RecordingContext.Start"}));
}

TEST_F(MediationTest, ViewsBelowATriggeredViewAreTriggeredInReverseOfTheEnginesOrderEachOnce)
{
    BuildBoard();
    GameObject* first = Node("First", panel);
    Attach(*first, "ChildView");
    GameObject* second = Node("Second", panel);
    Attach(*second, "ChildView");
    Game_MediationMap* map = NewMediation(board);
    BindMediators(map, SampleViewType(), {TypeOf("GameTests.Scenes", "SampleMediator")});
    BindMediators(map, TypeOf("GameTests.Scenes", "ChildView"), {TypeOf("GameTests.Scenes", "SecondMediator")});
    board->Activate();
    Frame();
    EXPECT_EQ(TraceWith("SecondMediator.OnRegister"), (Trace{"SecondMediator.OnRegister:Second", "SecondMediator.OnRegister:First"}));
    EXPECT_EQ(TraceWith("RecordingContext.AddView"), (Trace{"RecordingContext.AddView:Panel"}));
    EXPECT_EQ(TraceWith("SampleMediator.OnRegister"), (Trace{"SampleMediator.OnRegister:Panel"}));
}

TEST_F(MediationTest, ADestroyedViewTellsItsLiveMediatorsOnly)
{
    BuildBoard();
    Game_MediationMap* map = NewMediation(board);
    BindMediators(map, SampleViewType(), {TypeOf("GameTests.Scenes", "SampleMediator"), TypeOf("GameTests.Scenes", "SecondMediator")});
    board->Activate();
    Frame();
    SceneTrace().clear();
    Game_MediationMap_Trigger(map, Game_ViewEvent_Destroyed, view->Instance(), nullptr);
    EXPECT_EQ(SceneTrace(), (Trace{"SampleMediator.OnRemove:Panel", "SecondMediator.OnRemove:Panel"}));

    // With the mediators gone nothing is called.
    for (const char* mediator : {"SampleMediator", "SecondMediator"})
    {
        auto* component = VelmoEngine_GameObject_GetComponent(reinterpret_cast<VelmoEngine_GameObject*>(ScriptingWrapperForObject(panel)),
                                                              reinterpret_cast<System_Type*>(TypeOf("GameTests.Scenes", mediator)), nullptr);
        DestroyObjectChecked(static_cast<Object*>(ScriptingObjectToNative(&component->object)), false);
    }
    SceneTrace().clear();
    Game_MediationMap_Trigger(map, Game_ViewEvent_Destroyed, view->Instance(), nullptr);
    EXPECT_EQ(SceneTrace(), Trace{});

    // Destroying the view itself unregisters it through its context.
    DestroyGameObjectHierarchy(*panel);
    EXPECT_EQ(SceneTrace(), (Trace{"RecordingContext.RemoveView:Panel"}));
}

TEST_F(MediationTest, AFailingMediatorLeavesNoBindingSoTheNextViewOfItsClassIsMediated)
{
    BuildBoard();
    Game_MediationMap* map = NewMediation(board);
    BindMediators(map, SampleViewType(), {TypeOf("GameTests.Scenes", "GatedMediator")});
    {
        NonFatalExceptions nonFatal;
        CapturedLog log;
        board->Activate();
        const CapturedLog::Entry* failure = FindLogged(log, "No binding to inject");
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->instanceID, view->GetInstanceID());
    }
    EXPECT_FALSE(InjectionMapHasBindingFor(map, SampleViewType()));

    // Once the gate is bound a second view of the class is mediated (a binding left behind would be a held conflict).
    auto* gate = System_Activator_CreateInstance(reinterpret_cast<System_Type*>(TypeOf("GameTests.Scenes", "Gate")), nullptr);
    Game_InjectionBinding_ToValue(BindIn(map->m_injectionMap, TypeOf("GameTests.Scenes", "Gate")), gate, nullptr);
    GameObject* again = Node("Again", board);
    Attach(*again, "SampleView");
    again->Activate();
    EXPECT_EQ(TraceWith("GatedMediator"), (Trace{"GatedMediator.OnRegister:Again"}));
    EXPECT_FALSE(InjectionMapHasBindingFor(map, SampleViewType()));
}

// The map keeps its lookup of the last view class: unbinding the class and binding it again to another mediator is
// seen by the next view of the class.
TEST_F(MediationTest, AViewClassUnboundThenBoundToAnotherMediatorIsSeenByItsNextView)
{
    BuildBoard();
    Game_MediationMap* map = NewMediation(board);
    BindMediators(map, SampleViewType(), {TypeOf("GameTests.Scenes", "SampleMediator")});
    board->Activate();
    EXPECT_EQ(TraceWith("SampleMediator.OnRegister"), (Trace{"SampleMediator.OnRegister:Panel"}));

    Game_BindingRegistry_Unbind_System_Object_Virtual(corvan::vm::AsBase<Game_BindingRegistry>(map), SampleViewType());
    SceneTrace().clear();
    GameObject* unbound = Node("Unbound", board);
    Attach(*unbound, "SampleView");
    unbound->Activate();
    EXPECT_EQ(TraceWith("SampleMediator"), Trace{});

    BindMediators(map, SampleViewType(), {TypeOf("GameTests.Scenes", "SecondMediator")});
    GameObject* again = Node("Again", board);
    Attach(*again, "SampleView");
    again->Activate();
    EXPECT_EQ(TraceWith("SampleMediator"), Trace{});
    EXPECT_EQ(TraceWith("SecondMediator.OnRegister"), (Trace{"SecondMediator.OnRegister:Again"}));
}

TEST_F(MediationTest, AMediatorClassTheEngineCannotAddIsLoggedWithTheViewAndTheSceneRunsOn)
{
    BuildBoard();
    GameObject* other = Node("Other", board);
    Attach(*other, "ChildView");
    Game_MediationMap* map = NewMediation(board);
    BindMediators(map, SampleViewType(), {TypeOf("GameTests.Wiring", "Leaf")});
    BindMediators(map, TypeOf("GameTests.Scenes", "ChildView"), {TypeOf("GameTests.Scenes", "SecondMediator")});
    NonFatalExceptions nonFatal;
    CapturedLog log;
    board->Activate();
    Frame();
    EXPECT_NE(FindLogged(log, "AddComponent asking for \"Leaf\" which is not a Velmo engine type."), nullptr);
    const CapturedLog::Entry* failure = FindLogged(log, "got no mediator component GameTests.Wiring.Leaf (Leaf)");
    ASSERT_NE(failure, nullptr);
    EXPECT_NE(failure->message.find("GameTests.Scenes.SampleView"), std::string::npos);
    EXPECT_EQ(failure->instanceID, view->GetInstanceID());
    EXPECT_EQ(TraceWith("SecondMediator.OnRegister"), (Trace{"SecondMediator.OnRegister:Other"}));
    EXPECT_EQ(TraceWith("RecordingContext.Start"), (Trace{"RecordingContext.Start"}));
}

TEST_F(MediationTest, AViewBoundToItselfRaisesMediatorIsViewAndKeepsEarlierMediators)
{
    BuildBoard();
    Game_MediationMap* map = NewMediation(board);
    BindMediators(map, SampleViewType(), {TypeOf("GameTests.Scenes", "SecondMediator"), SampleViewType()});
    NonFatalExceptions nonFatal;
    CapturedLog log;
    board->Activate();
    const CapturedLog::Entry* failure = FindLogged(log, "is bound to itself as its mediator");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(TraceWith("SecondMediator.OnRegister"), (Trace{"SecondMediator.OnRegister:Panel"}));
    EXPECT_EQ(panel->GetComponentCount(), 3u);  // transform, view, the earlier mediator
}
// The view-class binding made for the first view is filed again for the next views of the class: each mediator gets
// its own view, nothing stays bound, and between views the map holds no view (a destroyed view is not kept alive).
TEST_F(MediationTest, EachViewOfAClassGetsItsOwnViewThroughTheKeptBindingAndNothingHoldsAViewAfterwards)
{
    Game_MediationMap* map = MediatedBoard();
    Game_InjectionBinding* kept = map->m_viewBinding;
    ASSERT_NE(kept, nullptr);
    ExpectKeptStateHoldsNoView(map);
    for (const char* name : {"Second", "Third"})
    {
        GameTests_Scenes_SampleMediator* mediator = ExpectMediated(map, AnotherView(name), name);
        ASSERT_NE(mediator, nullptr) << name;
        EXPECT_EQ(&mediator->m_rootObject->object, ScriptingWrapperForObject(board)) << name;
        ExpectKeptStateHoldsNoView(map);
    }
    EXPECT_EQ(map->m_viewBinding, kept);
    EXPECT_EQ(TraceWith("SampleMediator.OnRegister"),
              (Trace{"SampleMediator.OnRegister:Panel", "SampleMediator.OnRegister:Second", "SampleMediator.OnRegister:Third"}));

    // A destroyed view's mediators are told once (its context triggers the map), and the next view is mediated as
    // before.
    SceneTrace().clear();
    const Woken fourth = AnotherView("Fourth");
    DestroyGameObjectHierarchy(*fourth.holder);
    const Woken fifth = AnotherView("Fifth");
    EXPECT_EQ(TraceWith("SampleMediator"), (Trace{"SampleMediator.PreRegister", "SampleMediator.OnRegister:Fourth", "SampleMediator.OnRemove:Fourth",
                                                  "SampleMediator.PreRegister", "SampleMediator.OnRegister:Fifth"}));
    ASSERT_NE(SampleMediatorOn(fifth.holder), nullptr);
    EXPECT_EQ(&SampleMediatorOn(fifth.holder)->m_view->object, fifth.view);
}

// A binding of the view class made in the injection map meanwhile is met as without a kept binding: the view's
// binding is held back with it as a conflict, so the mediator's injection raises; removing the class's binding from
// the mediation map leaves the next view without mediators; binding it to the other mediator gives that one.
TEST_F(MediationTest, ChangesBetweenViewsAreSeenPastTheKeptBinding)
{
    BuildBoard();
    Game_MediationMap* map = NewMediation(board);
    BindMediators(map, SampleViewType(), {TypeOf("GameTests.Scenes", "SampleMediator"), TypeOf("GameTests.Scenes", "SecondMediator")});
    board->Activate();
    ASSERT_NE(map->m_viewBinding, nullptr);

    // One mediator class removed from the view class's binding.
    Game_Binding* viewClassBinding =
        Game_BindingRegistry_GetBinding_System_Object_Virtual(corvan::vm::AsBase<Game_BindingRegistry>(map), SampleViewType());
    Game_BindingRegistry_RemoveValue_Virtual(corvan::vm::AsBase<Game_BindingRegistry>(map), viewClassBinding,
                                             TypeOf("GameTests.Scenes", "SampleMediator"));
    SceneTrace().clear();
    const Woken second = AnotherView("Second");
    EXPECT_EQ(TraceWith("SecondMediator.OnRegister"), (Trace{"SecondMediator.OnRegister:Second"}));
    EXPECT_EQ(TraceWith("SampleMediator"), Trace{});
    EXPECT_EQ(SampleMediatorOn(second.holder), nullptr);

    // The view class bound in the injection map by someone else: a held conflict, as for a fresh binding.
    Game_InjectionBinding_ToValue(BindIn(map->m_injectionMap, SampleViewType()), view->Instance(), nullptr);
    {
        NonFatalExceptions nonFatal;
        CapturedLog log;
        const Woken third = AnotherView("Third");
        const CapturedLog::Entry* failure = FindLogged(log, "Conflicting bindings are held for the keys");
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->instanceID, third.holder->GetComponentAtIndex(1)->GetInstanceID());
    }
}

// A named binding of the view class in the injection map leaves the kept binding in use: each next view is filed
// and unbound unnamed beside it, its mediator gets that view, and the named binding stays as it was.
TEST_F(MediationTest, ANamedBindingOfTheViewClassStaysWhileTheKeptBindingIsFiledBesideIt)
{
    Game_MediationMap* map = MediatedBoard();
    Game_InjectionBinding* kept = map->m_viewBinding;
    ASSERT_NE(kept, nullptr);
    auto* injection = corvan::vm::AsBase<Game_BindingRegistry>(map->m_injectionMap);
    CorvanObject* name = &corvan::vm::NewStringFromUtf8("named")->object;
    Game_Binding_ToName(corvan::vm::AsBase<Game_Binding>(Game_InjectionBinding_ToValue(BindIn(map->m_injectionMap, SampleViewType()), view->Instance(), nullptr)),
                        name, nullptr);
    Game_Binding* named = Game_BindingRegistry_GetBinding_System_Object_System_Object_Virtual(injection, SampleViewType(), name);
    ASSERT_NE(named, nullptr);
    for (const char* holder : {"Second", "Third"})
    {
        ExpectMediated(map, AnotherView(holder), holder);
        EXPECT_EQ(map->m_viewBinding, kept) << holder;
        EXPECT_EQ(Game_BindingRegistry_GetBinding_System_Object_System_Object_Virtual(injection, SampleViewType(), name), named) << holder;
        EXPECT_EQ(Game_Binding_get_value(named, nullptr), view->Instance()) << holder;
        ExpectKeptStateHoldsNoView(map);
    }
}

// The mediation map given another injection map (a shared one over the first): the kept binding belongs to the first
// map and is not filed into the second; the next view is bound there and unbound again, and its mediator gets it.
TEST_F(MediationTest, AnotherInjectionMapGetsABindingOfItsOwn)
{
    Game_MediationMap* map = MediatedBoard();
    Game_InjectionBinding* first = map->m_viewBinding;
    ASSERT_NE(first, nullptr);
    Game_InjectionMap* earlier = map->m_injectionMap;

    auto* shared = corvan::vm::NewObject<Game_SharedInjectionMap>(GameClass("SharedInjectionMap"));
    Game_SharedInjectionMap_ctor(shared, nullptr);
    shared->m_sharedMap = earlier;
    map->m_injectionMap = corvan::vm::AsBase<Game_InjectionMap>(shared);
    const Woken second = AnotherView("Second");
    GameTests_Scenes_SampleMediator* mediator = SampleMediatorOn(second.holder);
    ASSERT_NE(mediator, nullptr);
    EXPECT_EQ(&mediator->m_view->object, second.view);
    EXPECT_EQ(&mediator->m_rootObject->object, ScriptingWrapperForObject(board));
    EXPECT_FALSE(InjectionMapHasBindingFor(map, SampleViewType()));
    map->m_injectionMap = earlier;
    EXPECT_FALSE(InjectionMapHasBindingFor(map, SampleViewType()));
    EXPECT_NE(map->m_viewBinding, first);
    ExpectKeptStateHoldsNoView(map);
}
// The mediator class's injection is planned once and kept between views: a named binding the first view's mediator
// lacked (its injection failed) is found by the next view's, an unnamed binding of the same class beside it is not
// taken for it, and keys bound again to other values between views are seen by the next view.
TEST_F(MediationTest, ANamedBindingAddedAfterTheFirstMediationAndKeysBoundAgainAreSeenByTheNextViews)
{
    BuildBoard();
    Game_MediationMap* map = NewMediation(board);
    BindMediators(map, SampleViewType(), {TypeOf("GameTests.Scenes", "NamedMediator")});
    CorvanObject* leafType = TypeOf("GameTests.Wiring", "Leaf");
    CorvanObject* serviceType = TypeOf("GameTests.Wiring", "IService");
    CorvanObject* firstLeaf = New("GameTests.Wiring", "Leaf");
    CorvanObject* unnamedService = New("GameTests.Wiring", "Service");
    Rebind(map->m_injectionMap, leafType, firstLeaf);
    Rebind(map->m_injectionMap, serviceType, unnamedService);
    {
        NonFatalExceptions nonFatal;
        CapturedLog log;
        board->Activate();
        const CapturedLog::Entry* failure = FindLogged(log, "No binding to inject");
        ASSERT_NE(failure, nullptr);
        EXPECT_NE(failure->message.find("name: named"), std::string::npos) << failure->message;
    }
    EXPECT_FALSE(InjectionMapHasBindingFor(map, SampleViewType()));

    CorvanObject* namedService = New("GameTests.Wiring", "Service");
    Rebind(map->m_injectionMap, serviceType, namedService, Named());
    const Woken second = AnotherView("Second");
    GameTests_Scenes_NamedMediator* mediator = NamedMediatorOn(second.holder);
    ASSERT_NE(mediator, nullptr);
    EXPECT_EQ(&mediator->m_view->object, second.view);
    EXPECT_EQ(&mediator->leaf_k__BackingField->object, firstLeaf);
    EXPECT_EQ(mediator->service_k__BackingField, namedService);

    // Both keys bound again to other values: the third view's mediator gets them, the fourth's too.
    CorvanObject* secondLeaf = New("GameTests.Wiring", "Leaf");
    CorvanObject* otherNamed = New("GameTests.Wiring", "Service");
    Rebind(map->m_injectionMap, leafType, secondLeaf);
    Rebind(map->m_injectionMap, serviceType, otherNamed, Named());
    for (const char* name : {"Third", "Fourth"})
    {
        const Woken next = AnotherView(name);
        GameTests_Scenes_NamedMediator* nextMediator = NamedMediatorOn(next.holder);
        ASSERT_NE(nextMediator, nullptr) << name;
        EXPECT_EQ(&nextMediator->m_view->object, next.view) << name;
        EXPECT_EQ(&nextMediator->leaf_k__BackingField->object, secondLeaf) << name;
        EXPECT_EQ(nextMediator->service_k__BackingField, otherNamed) << name;
        ExpectKeptStateHoldsNoView(map);
    }
    // The unnamed service stayed where it was, and the view class is bound only while a mediator is injected.
    EXPECT_EQ(Game_Binding_get_value(Game_BindingRegistry_GetBinding_System_Object_Virtual(
                                         corvan::vm::AsBase<Game_BindingRegistry>(map->m_injectionMap), serviceType),
                                     nullptr),
              unnamedService);
    EXPECT_FALSE(InjectionMapHasBindingFor(map, SampleViewType()));
}

// The mediator class's kept lookup of the view class is brought up to each filing of the kept binding: kept without
// an answer by an injection outside mediation (which raises for the missing binding), and again once a key bound
// meanwhile has moved the injection map's key table, it still gives each next view's mediator that view, and the
// view class is bound only while a mediator is injected.
TEST_F(MediationTest, TheMediatorsViewLookupFollowsEachFilingPastAnOutsideInjectionAndAKeyBoundMeanwhile)
{
    Game_MediationMap* map = MediatedBoard();
    ExpectMediated(map, AnotherView("Second"), "Second");

    GameObject* loose = Node("Loose");
    ZiviDozavadod* stray = Attach(*loose, "SampleMediator");
    bool raised = false;
    try
    {
        Game_Injector_Inject(map->m_injectionMap->m_injector, stray->Instance(), nullptr);
    }
    catch (const CorvanExceptionWrapper&)
    {
        raised = true;
    }
    EXPECT_TRUE(raised);
    ExpectMediated(map, AnotherView("Third"), "Third");

    Game_InjectionBinding_ToValue(BindIn(map->m_injectionMap, TypeOf("GameTests.Scenes", "Gate")), New("GameTests.Scenes", "Gate"), nullptr);
    for (const char* name : {"Fourth", "Fifth"})
    {
        ExpectMediated(map, AnotherView(name), name);
        ExpectKeptStateHoldsNoView(map);
    }
    EXPECT_EQ(TraceWith("SampleMediator.OnRegister"),
              (Trace{"SampleMediator.OnRegister:Panel", "SampleMediator.OnRegister:Second", "SampleMediator.OnRegister:Third",
                     "SampleMediator.OnRegister:Fourth", "SampleMediator.OnRegister:Fifth"}));
}

// Two contexts, each with its mediation and injection maps binding other values (and its own root object): views of
// one class woken by turns under the two boards get mediators injected from their own context's bindings.
TEST_F(MediationTest, TwoContextsWithDifferentBindingsEachInjectTheirOwn)
{
    CorvanObject* leafType = TypeOf("GameTests.Wiring", "Leaf");
    CorvanObject* serviceType = TypeOf("GameTests.Wiring", "IService");
    struct Context
    {
        GameObject* board;
        Game_MediationMap* map;
        CorvanObject* leaf;
        CorvanObject* service;
    };
    auto makeContext = [&](const char* name) {
        Context made{Node(name), nullptr, New("GameTests.Wiring", "Leaf"), New("GameTests.Wiring", "Service")};
        Attach(*made.board, "SampleRoot");
        made.map = NewMediation(made.board);
        BindMediators(made.map, SampleViewType(), {TypeOf("GameTests.Scenes", "NamedMediator")});
        Rebind(made.map->m_injectionMap, leafType, made.leaf);
        Rebind(made.map->m_injectionMap, serviceType, made.service, Named());
        made.board->Activate();
        return made;
    };
    const Context contexts[2] = {makeContext("Left"), makeContext("Right")};
    ASSERT_NE(contexts[0].map->m_injectionMap, contexts[1].map->m_injectionMap);
    for (int i = 0; i < 6; ++i)
    {
        const Context& context = contexts[i % 2];
        const std::string name = "View" + std::to_string(i);
        GameObject* holder = Node(name.c_str(), context.board);
        ZiviDozavadod* added = Attach(*holder, "SampleView");
        holder->Activate();
        GameTests_Scenes_NamedMediator* mediator = NamedMediatorOn(holder);
        ASSERT_NE(mediator, nullptr) << name;
        EXPECT_EQ(&mediator->m_view->object, added->Instance()) << name;
        EXPECT_EQ(&mediator->m_rootObject->object, ScriptingWrapperForObject(context.board)) << name;
        EXPECT_EQ(&mediator->leaf_k__BackingField->object, context.leaf) << name;
        EXPECT_EQ(mediator->service_k__BackingField, context.service) << name;
    }
}
} // namespace game_scene_tests
