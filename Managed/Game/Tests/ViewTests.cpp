// Views finding their context: the nearest root with a context, a fall-back on the first context at Start, the
// NoContext error of a view outside every context (logged with the view, from Start only) or past 100 parents, the
// early-view cache, a root's destruction forgetting the first context, and a destroyed view searching again.
#include "Managed/Game/Tests/GameSceneTestSupport.h"

namespace game_scene_tests
{
namespace
{
using Trace = std::vector<std::string>;
using ViewTest = GameSceneTest;
} // namespace

TEST_F(ViewTest, AViewOutsideEveryContextRaisesNoContextFromStartOnly)
{
    GameObject* lone = Node("Lone");
    ZiviDozavadod* view = Attach(*lone, "SampleView");
    NonFatalExceptions nonFatal;
    CapturedLog log;
    lone->Activate();
    EXPECT_EQ(FindLogged(log, "found no context"), nullptr);
    Frame();
    const CapturedLog::Entry* failure = FindLogged(log, "it is outside every context's hierarchy. View: Lone");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->instanceID, view->GetInstanceID());
}

TEST_F(ViewTest, ASearchStopsAfterAHundredParents)
{
    GameObject* top = Node("Top");
    GameObject* current = top;
    for (int i = 0; i < 100; ++i)
        current = Node("Link", current);
    GameObject* deep = Node("Deep", current);
    Attach(*deep, "SampleView");
    NonFatalExceptions nonFatal;
    CapturedLog log;
    top->Activate();
    Frame();
    EXPECT_NE(FindLogged(log, "A view found no context within 100 parents; the search stopped. View: Deep"), nullptr);
}

TEST_F(ViewTest, AViewUnderARootWithoutContextFallsBackOnTheFirstContextAtStart)
{
    GameObject* board = Node("Board");
    Attach(*board, "SampleRoot");
    GameObject* other = Node("Other");
    Attach(*other, "ContextRoot", "Game");
    GameObject* panel = Node("Panel", other);
    Attach(*panel, "SampleView");
    NewMediation(board);
    board->Activate();
    other->Activate();
    EXPECT_EQ(TraceWith("RecordingContext.AddView"), Trace{});
    Frame();
    EXPECT_EQ(TraceWith("RecordingContext.AddView"), (Trace{"RecordingContext.AddView:Panel"}));
}

TEST_F(ViewTest, AViewThatDoesNotRequireAContextRaisesNothing)
{
    GameObject* lone = Node("Lone");
    ZiviDozavadod* view = Attach(*lone, "SampleView");
    Managed<Game_View>(view)->m_requiresContext = false;
    NonFatalExceptions nonFatal;
    CapturedLog log;
    lone->Activate();
    Frame();
    EXPECT_EQ(FindLogged(log, "found no context"), nullptr);
    EXPECT_FALSE(Managed<Game_View>(view)->m_registeredWithContext);
}

TEST_F(ViewTest, EarlyViewsAreCachedUntilAMapMediatesThem)
{
    GameObject* board = Node("Board");
    Attach(*board, "SampleRoot");
    GameObject* panel = Node("Panel", board);
    Attach(*panel, "SampleView");
    board->Activate();  // no map yet: the context caches the view
    EXPECT_EQ(TraceWith("SampleMediator"), Trace{});
    Game_MediationMap* map = NewMediation(board);
    BindMediators(map, TypeOf("GameTests.Scenes", "SampleView"), {TypeOf("GameTests.Scenes", "SampleMediator")});
    Game_ContextStatics_MediateViewCache(&map->object, nullptr);
    EXPECT_EQ(TraceWith("SampleMediator.OnRegister"), (Trace{"SampleMediator.OnRegister:Panel"}));
    // The cache starts empty again.
    SceneTrace().clear();
    Game_ContextStatics_MediateViewCache(&map->object, nullptr);
    EXPECT_EQ(SceneTrace(), Trace{});
}

TEST_F(ViewTest, DestroyingTheFirstRootForgetsTheFirstContextWithoutRemovingIt)
{
    GameObject* first = Node("First");
    Attach(*first, "SampleRoot");
    GameObject* second = Node("Second");
    Attach(*second, "SampleRoot");
    first->Activate();
    second->Activate();
    EXPECT_EQ(TraceWith("RecordingContext.AddContext"), (Trace{"RecordingContext.AddContext"}));
    DestroyGameObjectHierarchy(*second);
    EXPECT_EQ(TraceWith("RecordingContext.OnRemove"), (Trace{"RecordingContext.OnRemove"}));
    ASSERT_NE(Game_ContextStatics_get_firstContext(nullptr), nullptr);
    DestroyGameObjectHierarchy(*first);
    EXPECT_EQ(Game_ContextStatics_get_firstContext(nullptr), nullptr);
    EXPECT_EQ(TraceWith("RecordingContext.OnRemove"), (Trace{"RecordingContext.OnRemove"}));
    // A root without a context does nothing when destroyed.
    GameObject* bare = Node("Bare");
    Attach(*bare, "ContextRoot", "Game");
    bare->Activate();
    DestroyGameObjectHierarchy(*bare);
    EXPECT_EQ(TraceWith("RecordingContext.OnRemove"), (Trace{"RecordingContext.OnRemove"}));
}
// A destroyed view searches its parents again: under its context's root it is removed from that context; moved out
// of every context it is removed from none, and nothing is raised.
TEST_F(ViewTest, ADestroyedViewSearchesItsParentsAgainForTheContextToLeave)
{
    GameObject* board = Node("Board");
    Attach(*board, "SampleRoot");
    GameObject* stays = Node("Stays", board);
    Attach(*stays, "SampleView");
    GameObject* moves = Node("Moves", board);
    Attach(*moves, "SampleView");
    GameObject* loose = Node("Loose");
    board->Activate();
    loose->Activate();
    EXPECT_EQ(TraceWith("RecordingContext.AddView"), (Trace{"RecordingContext.AddView:Stays", "RecordingContext.AddView:Moves"}));
    static_cast<Transform*>(moves->GetTransformComponent())->SetParent(static_cast<Transform*>(loose->GetTransformComponent()));
    NonFatalExceptions nonFatal;
    CapturedLog log;
    DestroyGameObjectHierarchy(*moves);
    EXPECT_EQ(TraceWith("RecordingContext.RemoveView"), Trace{});
    DestroyGameObjectHierarchy(*stays);
    EXPECT_EQ(TraceWith("RecordingContext.RemoveView"), (Trace{"RecordingContext.RemoveView:Stays"}));
    EXPECT_EQ(FindLogged(log, "found no context"), nullptr);
}
} // namespace game_scene_tests
