// The start-up scene's context on real game objects: every row binds its key with the kind and sharing the wiring
// tables give, the pairs run their commands in order, the start-up signal goes out once after everything is bound,
// an empty remote property sets no user property, a missing scene component leaves its value empty with the
// injector's error naming the key, and the start-up runs its steps in order through to the stored level's board
// announcement.
#include "Managed/Game/Tests/CallbackTestSupport.h"
#include "Managed/Game/Tests/StartupSceneFixture.h"

#include "Platform/Host/HostDevice.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Sprites/SpriteRenderer.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"

#include <algorithm>
#include <sstream>

namespace game_scene_tests
{
namespace
{
class GameContextTest : public StartupSceneTest
{
protected:
    // The device's preferred language the platform reports, for the UI scene's crosswise pair.
    static std::string& DeviceLanguage()
    {
        static std::string language;
        return language;
    }
    static ManagedStringHeader* QueryDeviceLanguage() { return corvan::vm::NewStringFromUtf8(DeviceLanguage().c_str()); }
    // The mediator class the context's mediation map binds the view class to.
    static CorvanObject* MediatorOf(Game_AppContext* context, const char* view)
    {
        auto* binding = reinterpret_cast<Game_Binding*>(
            Game_BindingRegistry_GetBinding_System_Object_Virtual(reinterpret_cast<Game_BindingRegistry*>(context->m_mediationMap), TypeOf("Game", view)));
        if (binding == nullptr)
            return nullptr;
        ManagedArrayHeader* values = binding->m_valueSlot->m_values;
        return corvan::vm::ArrayLength(values) == 1 ? corvan::vm::LoadArrayElement<CorvanObject*>(values, 0) : nullptr;
    }
    // A probe counting the signal's dispatches.
    static GameTests_Flow_CallProbe* ProbeOn(CorvanObject* signal)
    {
        VmClassRecord* probeClass = ClassIn("GameTests", "GameTests.Flow", "CallProbe");
        auto* probe = corvan::vm::NewObject<GameTests_Flow_CallProbe>(probeClass);
        Game_Signal_AddListener(reinterpret_cast<Game_Signal*>(signal),
                                game_tests::Callback<System_Action>(ClassIn("mscorlib", "System", "Action"), &probe->object, "OnCall"), nullptr);
        return probe;
    }
    static std::vector<std::string> LinesIn(const std::string& text, const std::string& what)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.find(what) != std::string::npos)
                lines.push_back(line);
        return lines;
    }
};

TEST_F(GameContextTest, EveryRowBindsItsKeyWithItsKindAndSharing)
{
    StartupScene()->Activate();
    Frame();
    ASSERT_NE(Context(), nullptr);
    Game_InjectionMap* map = MapOf(Context());

    enum Kind
    {
        Singleton,
        Value
    };
    const struct
    {
        const char* key;
        Kind kind;
        bool shared;
    } rows[] = {
        {"PuzzleModel", Singleton, true},           {"MapReadySignal", Singleton, true},         {"LevelGenerator", Value, true},
        {"IPlayerProgress", Value, true},           {"StartLevelSignal", Singleton, true},       {"LevelCatalogue", Value, true},
        {"LevelSolvedSignal", Singleton, true},     {"RestoreLevelSignal", Singleton, true},     {"StartupSignal", Singleton, false},
        {"LevelCounter", Singleton, true},          {"InitProgressStoreSignal", Singleton, false}, {"LevelWonSignal", Singleton, true},
        {"SignalE", Singleton, true},               {"GeneralParametersProvider", Value, true},  {"GameServices", Singleton, true},
        {"GameServicesSignIn", Value, false},       {"SceneLoader", Value, true},                {"LevelEndPromptSignal", Singleton, false},
        {"ShowInfoPopupSignal", Singleton, true},   {"PromoRule", Singleton, true},              {"FireRequestSignal", Singleton, true},
        {"PaletteProvider", Value, true},           {"LevelSteppedSignal", Singleton, true},     {"EffectOrigin", Singleton, true},
        {"NextLevelSignal", Singleton, true},       {"BurstEndedSignal", Singleton, true},       {"TransitionEndedSignal", Singleton, true},
        {"LevelFollowsSignal", Singleton, true},    {"ComponentCache", Value, true},             {"ScreenFader", Value, true},
        {"ReminderScheduler", Value, true},         {"ShowPromoSignal", Singleton, true},        {"AdsService", Value, true},
        {"IAnalytics", Value, true},                {"NormalStartSignal", Singleton, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.key);
        auto* binding = reinterpret_cast<Game_InjectionBinding*>(Game_BindingRegistry_GetBinding_System_Object_Virtual(corvan::vm::AsBase<Game_BindingRegistry>(map), TypeOf("Game", row.key)));
        ASSERT_NE(binding, nullptr);
        EXPECT_EQ(binding->m_kind, row.kind == Singleton ? Game_InjectionBindingKind_Singleton : Game_InjectionBindingKind_Value);
        EXPECT_EQ(binding->m_isShared, row.shared);
    }

    EXPECT_EQ(Instance("PuzzleModel"), Instance("PuzzleModel")) << "one model for the game";
    // Value rows hold the scene's components.
    EXPECT_NE(Instance("LevelCatalogue"), nullptr);

    // The command pairs: each signal class to its commands, in order; the won level's two in sequence.
    const struct
    {
        const char* signal;
        std::vector<const char*> commands;
        bool inSequence;
    } pairs[] = {
        {"MapReadySignal", {"SetupLevelCommand"}, false},
        {"StartLevelSignal", {"StartLevelCommand"}, false},
        {"RestoreLevelSignal", {"RestoreLevelCommand"}, false},
        {"StartupSignal", {"StartupCommand"}, false},
        {"InitProgressStoreSignal", {"InitProgressStoreCommand"}, false},
        {"LevelWonSignal", {"LevelWonCommand", "ContinueIfWonCommand", "OfferLevelEndPromptsCommand"}, true},
        {"LevelEndPromptSignal", {"LevelEndPromptCommand"}, false},
        {"ShowInfoPopupSignal", {"ShowInfoPopupCommand"}, false},
        {"FireRequestSignal", {"FireSignalCommand"}, false},
        {"ShowPromoSignal", {"ShowPromoCommand"}, false},
        {"NormalStartSignal", {"StartLevelCommand"}, false},
    };
    auto* commands = reinterpret_cast<Game_SignalCommandMap*>(Context()->m_commandMap);
    for (const auto& pair : pairs)
    {
        SCOPED_TRACE(pair.signal);
        Game_CommandBinding* binding =
            Game_SignalCommandMap_GetSignalBinding(commands, reinterpret_cast<System_Type*>(TypeOf("Game", pair.signal)), nullptr);
        ASSERT_NE(binding, nullptr);
        ManagedArrayHeader* values = binding->m_valueSlot->m_values;
        ASSERT_EQ(corvan::vm::ArrayLength(values), pair.commands.size());
        for (size_t i = 0; i < pair.commands.size(); ++i)
            EXPECT_EQ(corvan::vm::LoadArrayElement<CorvanObject*>(values, i), TypeOf("Game", pair.commands[i])) << i;
        EXPECT_EQ(binding->m_inSequence, pair.inSequence);
    }
    // The board scene's continue pair is the board scene's own: the game context leaves its signal unbound, so a
    // continue is offered once.
    EXPECT_EQ(Game_BindingRegistry_GetBinding_System_Object_Virtual(corvan::vm::AsBase<Game_BindingRegistry>(map), TypeOf("Game", "ContinueIfWonSignal")),
              nullptr);

    // The prompts' rows: the popup factory by value and shared, the rating and
    // promotion buttons to their mediators.
    auto* popups = reinterpret_cast<Game_InjectionBinding*>(
        Game_BindingRegistry_GetBinding_System_Object_Virtual(corvan::vm::AsBase<Game_BindingRegistry>(map), TypeOf("Game", "PopupFactory")));
    ASSERT_NE(popups, nullptr);
    EXPECT_EQ(popups->m_kind, Game_InjectionBindingKind_Value);
    EXPECT_TRUE(popups->m_isShared);
    EXPECT_EQ(MediatorOf(Context(), "RateButtonView"), TypeOf("Game", "RateButtonMediator"));
    EXPECT_EQ(MediatorOf(Context(), "PromoButtonView"), TypeOf("Game", "PromoButtonMediator"));
}

TEST_F(GameContextTest, TheStartUpRunsOnceAfterTheBindingsInItsOrderThroughToTheStoredLevel)
{
    StartupScene()->Activate();
    Frame();
    // The start-up frame starts no level: the reminders report the start kind two frames on, and the normal start
    // starts the restored level.
    std::string console = game_fixtures::TakeConsoleText();
    EXPECT_EQ(console.find("analytics: level_start"), std::string::npos) << console;
    Frame();
    console += game_fixtures::TakeConsoleText();
    EXPECT_EQ(console.find("analytics: level_start"), std::string::npos) << console;
    Frame();
    console += game_fixtures::TakeConsoleText();
    // The progress is read (once: one start-up), the level restored from it and started: the stored level 0 is
    // the model's map, its start logged, and outside the start-up scene the board is announced.
    size_t fresh = console.find("Save store: no saved progress, starting fresh");
    ASSERT_NE(fresh, std::string::npos) << console;
    EXPECT_EQ(console.find("Save store: no saved progress", fresh + 1), std::string::npos) << "the start-up ran twice:\n" << console;
    const size_t appStart = console.find("analytics: app_start");
    const size_t levelStart = console.find("analytics: level_start level=0");
    ASSERT_NE(appStart, std::string::npos) << console;
    ASSERT_NE(levelStart, std::string::npos) << console;
    EXPECT_LT(appStart, fresh) << "the bindings come before the start-up";
    EXPECT_LT(fresh, levelStart) << "the progress is read before the level starts";
    EXPECT_EQ(console.find("analytics: user property"), std::string::npos) << "an empty remote property sets nothing";
    auto* model = reinterpret_cast<Game_PuzzleModel*>(Instance("PuzzleModel"));
    EXPECT_NE(Game_PuzzleModel_get_Map(model, nullptr), nullptr);
    auto* counter = reinterpret_cast<Game_LevelCounter*>(Instance("LevelCounter"));
    EXPECT_EQ(Game_LevelCounter_get_Value(counter, nullptr), 0);
    // The start-up's services are set up: the ads' placements from the marker-split default, handed to the general
    // parameters.
    auto* ads = reinterpret_cast<Game_AdsService*>(Instance("AdsService"));
    ASSERT_NE(ads->placements, nullptr);
    EXPECT_EQ(corvan::vm::ArrayLength(ads->placements), 2u);
    auto* parameters = reinterpret_cast<Game_GeneralParametersProvider*>(Instance("GeneralParametersProvider"));
    EXPECT_EQ(parameters->adsService, ads);
}

// A scene without one of the start-up's components: its value binding is empty and the start-up's injection fails
// with the injector's error naming the key; no native fault, and nothing after the failed step runs.
TEST_F(GameContextTest, AMissingComponentLeavesItsValueEmptyAndTheInjectorNamesIt)
{
    StartupScene("ReminderScheduler")->Activate();
    NonFatalExceptions quiet;
    CapturedLog log;
    const game_tests::RaisedError raised = game_tests::ErrorRaisedBy([&] { Frame(); });
    EXPECT_EQ(raised.type, "") << raised.message;
    EXPECT_NE(FindLogged(log, "A null value to inject into reminderScheduler of Game.StartupCommand."), nullptr);
    EXPECT_EQ(game_fixtures::TakeConsoleText().find("analytics: level_start"), std::string::npos) << "the start-up stopped before the level";
}
// The board scene's context over the start-up scene's: its command map is a signal command map; a click's signal turns exactly that tile once through the turn command and the model; the
// solving turn runs the won sequence: the highest level advances and is reported, the counter is marked completed
// and only then the continue is offered.
TEST_F(GameContextTest, TheBoardScenesContextTurnsTheClickedTileOnceAndRunsTheWonSequenceInOrder)
{
    StartUp();
    auto* store = reinterpret_cast<Game_SaveStore*>(Instance("IPlayerProgress"));
    GameObject* board = Node("Board");
    ZiviDozavadod* boardRoot = Attach(*board, "SceneContextRootA", "Game");
    board->Activate();
    Frame();
    auto* context = reinterpret_cast<Game_AppContext*>(reinterpret_cast<Game_ContextRoot*>(boardRoot->Instance())->m_context);
    ASSERT_NE(context, nullptr);
    EXPECT_STREQ(context->m_commandMap->klass->name, "SignalCommandMap");
    Game_InjectionMap* map = corvan::vm::AsBase<Game_InjectionMap>(Game_SharedContext_get_injectionMap_Virtual(corvan::vm::AsBase<Game_SharedContext>(context)));
    auto instance = [&](const char* name) { return Game_InjectionMap_GetInstance(map, TypeOf("Game", name), nullptr); };
    // One connection each, Up from the lower tile and Down from the upper one: the lower one is two turns short.
    auto tile = [](int32_t id, int32_t y, int32_t rotation, Game_GridCoord connection) {
        auto* connections = GameTests_Make_Coords(nullptr);
        System_Collections_Generic_List_1_Game_GridCoord_Add(connections, connection, nullptr);
        return Game_BoardBuilder_CreateTile(Game_DirectionType_Hex, id, Game_GridCoord{0, y}, rotation, connections, nullptr);
    };

    auto* model = reinterpret_cast<Game_PuzzleModel*>(instance("PuzzleModel"));
    Game_HexMap* level = Game_HexMapFactory_CreateHex(Game_GridCoord{1, 2}, nullptr);
    Game_Tile* turned = tile(0, 0, 4, Game_GridCoord{0, 1});
    Game_Tile* other = tile(1, 1, 0, Game_GridCoord{0, -1});
    Game_HexMap_AddTile(level, turned, nullptr);
    Game_HexMap_AddTile(level, other, nullptr);
    Game_PuzzleModel_Setup(model, level, nullptr);
    auto* solved = game_tests::Make<GameTests_Signals_Probe>(game_tests::FixtureClassIn("GameTests.Signals", "Probe"));
    solved->m_id = 9;
    Game_Signal_AddListener(reinterpret_cast<Game_Signal*>(instance("LevelSolvedSignal")),
                            game_tests::Callback<System_Action>(ClassIn("mscorlib", "System", "Action"), &solved->object, "OnPlain"),
                            nullptr);
    game_fixtures::TakeLog();
    auto* clicked = reinterpret_cast<Game_Signal1_1_Int32*>(instance("TileClickedSignal"));
    auto* counter = reinterpret_cast<Game_LevelCounter*>(instance("LevelCounter"));

    // The first click: one turn of that tile, not solved yet.
    Game_Signal1_1_Int32_Dispatch(clicked, 0, nullptr);
    EXPECT_EQ(turned->m_Rotation, 5);
    EXPECT_EQ(other->m_Rotation, 0);
    EXPECT_FALSE(counter->levelCompleted);
    EXPECT_TRUE(game_fixtures::TakeLog().empty());
    // The second solves it: the win is recorded before the continue is offered.
    Game_Signal1_1_Int32_Dispatch(clicked, 0, nullptr);
    EXPECT_EQ(turned->m_Rotation, 0);
    EXPECT_TRUE(counter->levelCompleted);
    EXPECT_EQ(Game_SaveStore_get_highestLevel(store, nullptr), 1);
    auto* services = reinterpret_cast<Game_GameServices*>(instance("GameServices"));
    EXPECT_EQ(services->reportedScores, 1);
    EXPECT_EQ(services->lastScore, 1);
    EXPECT_EQ(game_fixtures::TakeLog(), std::vector<std::string>{"plain#9"});
}
// The next level as the overlay's tap asks for it (the counter advanced, then the next-level signal): the circle
// transition grows, its end starts the advanced level, whose map the model takes and whose board is announced; the
// start says a level follows another and does not start the transition again, so the level starts once.
TEST_F(GameContextTest, TheNextLevelGrowsTheTransitionThenStartsTheAdvancedLevelOnce)
{
    StartUp();
    GameObject* board = Node("Board");
    Attach(*board, "SceneContextRootA", "Game");
    GameObject* disc = Node("Circle Transition", board);
    auto* sprite = static_cast<SpriteRenderer*>(AddComponents(*disc, SpriteRenderer::GetTypeRecordStatic(), nullptr, nullptr));
    Managed<Game_CircleTransitionView>(Attach(*disc, "CircleTransitionView", "Game"))->sprite =
        reinterpret_cast<VelmoEngine_SpriteRenderer*>(ScriptingWrapperForObject(sprite));
    GameObject* eye = Node("Main Camera");
    eye->SetTag(5);
    auto* camera = static_cast<Camera*>(AddComponents(*eye, Camera::GetTypeRecordStatic(), nullptr, nullptr));
    camera->AssignOrthographic(true);
    camera->AssignOrthographicSize(5.0f);
    eye->Activate();
    board->Activate();
    Frame();
    auto* model = reinterpret_cast<Game_PuzzleModel*>(Instance("PuzzleModel"));
    Game_HexMap* first = Game_PuzzleModel_get_Map(model, nullptr);
    ASSERT_NE(first, nullptr);
    GameTests_Flow_CallProbe* announced = ProbeOn(Instance("SignalE"));
    GameTests_Flow_CallProbe* follows = ProbeOn(Instance("LevelFollowsSignal"));
    game_fixtures::TakeConsoleText();

    // Level 1 (the counter's first setting after the restored start), then level 2, which follows another: its
    // start says so, and that does not start the transition again.
    for (int32_t next : {1, 2})
    {
        SCOPED_TRACE("level " + std::to_string(next));
        Game_HexMap* before = Game_PuzzleModel_get_Map(model, nullptr);
        Game_LevelCounter_Set(reinterpret_cast<Game_LevelCounter*>(Instance("LevelCounter")), next, nullptr);
        Game_Signal_Dispatch(reinterpret_cast<Game_Signal*>(Instance("NextLevelSignal")), nullptr);
        EXPECT_EQ(Game_PuzzleModel_get_Map(model, nullptr), before) << "the level waits for the transition's end";
        EXPECT_TRUE(sprite->GetEnabled()) << "the disc grows";
        Game_Tweens_Advance(1.0f, nullptr);
        EXPECT_FALSE(sprite->GetEnabled()) << "the disc hides at its end";
        EXPECT_NE(Game_PuzzleModel_get_Map(model, nullptr), before);
        EXPECT_EQ(announced->calls, next);
        EXPECT_EQ(follows->calls, next - 1);
        // Long after: no second start.
        Game_Tweens_Advance(2.0f, nullptr);
        for (int i = 0; i < 3; ++i)
            Frame();
        const std::string console = game_fixtures::TakeConsoleText();
        EXPECT_EQ(LinesIn(console, "analytics: level_start"), std::vector<std::string>{"analytics: level_start level=" + std::to_string(next)})
            << console;
        EXPECT_EQ(announced->calls, next);
    }
}
// The UI scene's context binds the stepper's two buttons crosswise by the device's language: in the right-to-left
// language the up button's view gets the down mediator and the other way round; any other language, a region after the
// code, or none keeps them straight. The transition button and the stepper's shared burst are bound either way.
TEST_F(GameContextTest, TheUiScenesContextBindsTheStepperButtonsCrosswiseInTheRightToLeftLanguage)
{
    EmbedApiAddInternalCall("Game.DevicePreferredLanguage::Query()", corvan::vm::InternalCallOf<&QueryDeviceLanguage>());
    StartUp();
    const struct
    {
        const char* language;
        bool swapped;
    } cases[] = {{"", false}, {"en_US", false}, {"ar", true}, {"ar_EG", true}, {"AR", false}, {"arz", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.language);
        DeviceLanguage() = c.language;
        GameObject* ui = Node("UI");
        ZiviDozavadod* uiRoot = Attach(*ui, "SceneContextRootB", "Game");
        ui->Activate();
        Frame();
        auto* context = reinterpret_cast<Game_AppContext*>(reinterpret_cast<Game_ContextRoot*>(uiRoot->Instance())->m_context);
        ASSERT_NE(context, nullptr);
        CorvanObject* up = TypeOf("Game", "LevelUpButtonMediator");
        CorvanObject* down = TypeOf("Game", "LevelDownButtonMediator");
        EXPECT_EQ(MediatorOf(context, "LevelUpButtonView"), c.swapped ? down : up);
        EXPECT_EQ(MediatorOf(context, "LevelDownButtonView"), c.swapped ? up : down);
        EXPECT_EQ(MediatorOf(context, "TransitionButtonView"), TypeOf("Game", "TransitionButtonMediator"));
        EXPECT_NE(Game_BindingRegistry_GetBinding_System_Object_Virtual(corvan::vm::AsBase<Game_BindingRegistry>(MapOf(context)), TypeOf("Game", "StepperStreak")),
                  nullptr);
        DestroyGameObjectHierarchy(*ui);
        Frame();
    }
    DeviceLanguage().clear();
}
// The start-up scene's buttons and the UI scene's menu get their mediators.
TEST_F(GameContextTest, TheMenusViewsAreBoundToTheirMediators)
{
    EmbedApiAddInternalCall("Game.DevicePreferredLanguage::Query()", corvan::vm::InternalCallOf<&QueryDeviceLanguage>());
    StartUp();
    ASSERT_NE(Context(), nullptr);
    for (const char* pair : {"ReportingButton", "RateOptOut", "QuitButton"})
        EXPECT_EQ(MediatorOf(Context(), (std::string(pair) + "View").c_str()), TypeOf("Game", (std::string(pair) + "Mediator").c_str())) << pair;
    GameObject* ui = Node("UI");
    ZiviDozavadod* uiRoot = Attach(*ui, "SceneContextRootB", "Game");
    ui->Activate();
    Frame();
    auto* context = reinterpret_cast<Game_AppContext*>(reinterpret_cast<Game_ContextRoot*>(uiRoot->Instance())->m_context);
    ASSERT_NE(context, nullptr);
    for (const char* pair : {"LeaderboardButton", "SignInToggle", "ShareButton", "ToggleButton", "AudioSettings"})
        EXPECT_EQ(MediatorOf(context, (std::string(pair) + "View").c_str()), TypeOf("Game", (std::string(pair) + "Mediator").c_str())) << pair;
    DestroyGameObjectHierarchy(*ui);
    Frame();
}

// The won sequence's end: after the continue is offered, the rating prompt is asked for, then the promotion. The
// rating prompt shows from the prompts' start level (5 in this scene) on, once a calendar day; the promotion's rule
// is asked each time (its picture is never ready here, so it shows nothing).
TEST_F(GameContextTest, AWonLevelOffersTheContinueThenAsksForTheRatingPromptThenThePromotion)
{
    // A system without its own review request: the game's rating panel (the scene's factory has no prefab for it,
    // so it is logged and nothing opens).
    HostDevice().systemVersion = "9.3";
    StartUp();
    auto* store = reinterpret_cast<Game_SaveStore*>(Instance("IPlayerProgress"));
    auto* counter = reinterpret_cast<Game_LevelCounter*>(Instance("LevelCounter"));
    int id = 1;
    for (const char* signal : {"LevelSolvedSignal", "LevelEndPromptSignal", "ShowPromoSignal"})
    {
        auto* probe = game_tests::Make<GameTests_Signals_Probe>(game_tests::FixtureClassIn("GameTests.Signals", "Probe"));
        probe->m_id = id++;
        Game_Signal_AddListener(reinterpret_cast<Game_Signal*>(Instance(signal)),
                                game_tests::Callback<System_Action>(ClassIn("mscorlib", "System", "Action"), &probe->object, "OnPlain"), nullptr);
    }
    const struct
    {
        int32_t highest;
        bool ratePrompt;
    } wins[] = {
        {4, false},  // below the prompts' start level
        {5, true},   // from it on
        {9, false},  // the same day again
    };
    for (const auto& win : wins)
    {
        SCOPED_TRACE(win.highest);
        Game_SaveStore_set_highestLevel(store, win.highest, nullptr);
        counter->levelCompleted = false;
        game_fixtures::TakeLog();
        game_fixtures::TakeConsoleText();
        const game_tests::RaisedError raised =
            game_tests::ErrorRaisedBy([&] { Game_Signal_Dispatch(reinterpret_cast<Game_Signal*>(Instance("LevelWonSignal")), nullptr); });
        ASSERT_EQ(raised.type, "") << raised.message;
        EXPECT_EQ(game_fixtures::TakeLog(), (std::vector<std::string>{"plain#1", "plain#2", "plain#3"}));
        const std::string console = game_fixtures::TakeConsoleText();
        EXPECT_EQ(LinesIn(console, "analytics: level_end_prompt").size(), 1u) << console;
        EXPECT_EQ(LinesIn(console, "analytics: rate_prompt_shown").size(), win.ratePrompt ? 1u : 0u) << console;
        EXPECT_LT(console.find("analytics: level_won"), console.find("analytics: level_end_prompt")) << console;
    }
}

// The start-up signs in only a player whose saved choice is on: a fresh progress store (off) starts no sign-in.
TEST_F(GameContextTest, TheStartUpSignsInOnlyAPlayerWhoChoseTo)
{
    StartUp();
    EXPECT_TRUE(LinesIn(game_fixtures::TakeConsoleText(), "Game services: sign in").empty()) << "a fresh install is not signed in";
    auto* store = reinterpret_cast<Game_SaveStore*>(Instance("IPlayerProgress"));
    auto* signIn = reinterpret_cast<Game_GameServicesSignIn*>(Instance("GameServicesSignIn"));
    for (const bool chosen : {false, true})
    {
        SCOPED_TRACE(chosen);
        Game_SaveStore_set_gameServicesSignIn(store, chosen, nullptr);
        Game_GameServicesSignIn_StartUp(signIn, nullptr);
        EXPECT_EQ(LinesIn(game_fixtures::TakeConsoleText(), "Game services: sign in").size(), chosen ? 1u : 0u);
    }
}
} // namespace
} // namespace game_scene_tests
