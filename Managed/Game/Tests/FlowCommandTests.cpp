// The game's flow commands over the real runtime, each run by its signal through a signal command map over an
// injection map wired as a context wires it: the level start (stored, searched, cancelled and exhausted searches),
// the restore, a click through to the level-won command, the won commands' progress and the continue.
#include "Managed/Game/Tests/CommandTestSupport.h"
#include "Managed/Game/Tests/GameTestRuntime.h"
#include "Managed/Game/Tests/GeneratorFixture.h"
#include "Runtime/BaseClasses/ObjectModule.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

namespace game_tests
{
namespace
{
using game::framework::BindIn;
using game::framework::BindValue;

// Each case binds a signal class to a command class in a signal command map, fires the signal and
// reads what the command left behind: the level counter, the progress store, the score report, the
// console text or the fixture log. SetUp puts hand-made objects into the injection map under the
// commands' keys, so a case can set a field beforehand and check the same object afterwards.
// StartLevelTest adds a level catalogue and a generator, which a case binds before it fires the
// start. A search does not run by itself there: the case takes the waiting command's routine and
// steps it to its end.
class FlowCommandTest : public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        // A won level reports its score, which asks the social platform's local player: its placeholder picture is an
        // engine texture, so the object model must be up even when this case runs alone.
        if (!IsObjectModelInitialized())
            InitializeObjectModel();
        Recorded() = Recording{};
        // The waiting start is a static field and outlives a case; left set, it would be seen by
        // Waiting() and by the first start of the next case. The counts of MapNoted below are
        // cleared for the same reason.
        corvan::vm::StaticFieldsOf<Game_StartLevelCommand_StaticFields>(GameClass("StartLevelCommand"))->s_waiting = nullptr;
        auto* noted = corvan::vm::StaticFieldsOf<GameTests_Flow_MapNoted_StaticFields>(FixtureClassIn("GameTests.Flow", "MapNoted"));
        noted->s_count = 0;
        noted->s_last = nullptr;
        commands = NewMap<Game_SignalCommandMap>("SignalCommandMap");
        counter = Make<Game_LevelCounter>(GameClass("LevelCounter"));
        store = Make<Game_SaveStore>(GameClass("SaveStore"));
        services = Make<Game_GameServices>(GameClass("GameServices"));
        Value("LevelCounter", &counter->object);
        Value("IPlayerProgress", &store->object);
        Value("GameServices", &services->object);
        Value("IAnalytics", Game_CompositeAnalytics_MakeGameAnalytics(nullptr));
        // Taking the text empties it, so a case reads just the lines it caused itself.
        game_fixtures::TakeConsoleText();
    }

    // Binds a ready object under a key. The old binding goes first, which lets a case bind the
    // same key again, as the exhausted search does with a second generator.
    void Value(const char* key, CorvanObject* value)
    {
        game::framework::UnbindIn(map, GameType(key));
        BindValue(map, GameType(key), value);
    }

    // The signal class bound to the command class; the signal, made by the map as a singleton.
    CorvanObject* Pair(const char* signal, CorvanObject* command)
    {
        auto* signalType = reinterpret_cast<System_Type*>(GameType(signal));
        Game_CommandBinding* binding = Game_SignalCommandMap_BindSignal(commands, signalType, nullptr);
        Game_Binding_To(corvan::vm::AsBase<Game_Binding>(binding), command, nullptr);
        return Game_InjectionMap_GetInstance(map, &signalType->object, nullptr);
    }
    // For commands of the game itself; a fixture command is passed as a type object from Fixture()
    // instead.
    CorvanObject* Pair(const char* signal, const char* command) { return Pair(signal, GameType(command)); }
    CorvanObject* Instance(const char* key) { return Game_InjectionMap_GetInstance(map, GameType(key), nullptr); }
    // For signals without arguments. The tile click carries an id and needs its own typed
    // dispatch.
    static void Fire(CorvanObject* signal) { Game_Signal_Dispatch(reinterpret_cast<Game_Signal*>(signal), nullptr); }
    static CorvanObject* Fixture(const char* name) { return Type("GameTests.Flow", name); }
    static GameTests_Flow_MapNoted_StaticFields* Noted()
    {
        return corvan::vm::StaticFieldsOf<GameTests_Flow_MapNoted_StaticFields>(FixtureClassIn("GameTests.Flow", "MapNoted"));
    }

    Game_SignalCommandMap* commands = nullptr;
    Game_LevelCounter* counter = nullptr;
    Game_SaveStore* store = nullptr;
    Game_GameServices* services = nullptr;
};

TEST_F(FlowCommandTest, AWonLevelAdvancesTheProgressOnlyWhenItWasTheHighestAndNotReplayed)
{
    CorvanObject* won = Pair("LevelWonSignal", "LevelWonCommand");
    struct Case
    {
        int32_t level, highest;
        bool replayed;
        int32_t highestAfter, reports;
    };
    // Level 7 with highest 7 moves the highest to 8 and reports the score 8. Level 3 is below the
    // highest, and a replayed 7 has the override active: both leave 7 and report nothing.
    for (const Case& c : {Case{7, 7, false, 8, 1}, Case{3, 7, false, 7, 0}, Case{7, 7, true, 7, 0}})
    {
        SCOPED_TRACE(std::to_string(c.level) + " with highest " + std::to_string(c.highest) + (c.replayed ? " replayed" : ""));
        counter->overrideActive = false;
        Game_LevelCounter_Set(counter, c.level, nullptr);
        if (c.replayed)
            Game_LevelCounter_SetOverride(counter, c.level, nullptr);
        // The round before leaves this true, and a level already completed is not won again, so
        // without the reset the later rounds would log no win.
        counter->levelCompleted = false;
        store->sharedData->highestLevel = c.highest;
        services->reportedScores = 0;
        Fire(won);
        EXPECT_EQ(store->sharedData->highestLevel, c.highestAfter);
        EXPECT_EQ(services->reportedScores, c.reports);
        if (c.reports > 0)
        {
            EXPECT_EQ(services->lastScore, c.highestAfter);
            EXPECT_EQ(corvan::vm::StringToUtf8(services->lastLeaderboard), "levels_completed");
        }
        EXPECT_TRUE(counter->levelCompleted);
        const std::string console = game_fixtures::TakeConsoleText();
        // The win is logged in all three rounds, even where the progress stands still. The line
        // break in the searched text keeps level=7 from matching a longer number such as level=70.
        EXPECT_NE(console.find("analytics: level_won level=" + std::to_string(c.level) + "\n"), std::string::npos) << console;
    }
}

// The continue tap also lands on a tile of the solved board; turning a symmetric tile leaves it solved and the model
// reports the solved board again: the level is won once.
TEST_F(FlowCommandTest, ALevelSolvedAgainBeforeTheNextStartsIsNotWonTwice)
{
    CorvanObject* won = Pair("LevelWonSignal", "LevelWonCommand");
    counter->overrideActive = false;
    Game_LevelCounter_Set(counter, 4, nullptr);
    counter->levelCompleted = false;
    store->sharedData->highestLevel = 4;
    services->reportedScores = 0;
    Fire(won);
    // Drops the first win's line, so that the search at the end covers the second signal alone.
    game_fixtures::TakeConsoleText();
    Fire(won);
    EXPECT_EQ(store->sharedData->highestLevel, 5);
    EXPECT_EQ(services->reportedScores, 1);
    EXPECT_TRUE(counter->levelCompleted);
    const std::string console = game_fixtures::TakeConsoleText();
    // This check tells the two outcomes apart: after the first win level 4 is below the highest
    // level 5, so a second win would leave the highest level and the report count as they are, but
    // it would log another line.
    EXPECT_EQ(console.find("level_won"), std::string::npos) << console;
}

TEST_F(FlowCommandTest, ContinueIfWonFiresItsSignalOnlyOnceTheLevelIsCompletedAndOncePerRun)
{
    CorvanObject* ask = Pair("ContinueIfWonSignal", "ContinueIfWonCommand");
    // The fixture command writes its name to the log, which makes each dispatch of the solved
    // signal visible.
    Pair("LevelSolvedSignal", Fixture("Noted"));
    Fire(ask);
    EXPECT_EQ(TakeLog(), Log{});
    counter->levelCompleted = true;
    Fire(ask);
    Fire(ask);
    // Two runs give two entries: the command reads the completed flag and does not clear it.
    EXPECT_EQ(TakeLog(), (Log{"Noted", "Noted"}));
}

TEST_F(FlowCommandTest, RestoringTheLevelSetsTheCounterWithoutItsChangeCallback)
{
    auto* probe = Make<GameTests_Flow_CallProbe>(FixtureClassIn("GameTests.Flow", "CallProbe"));
    counter->changed = Callback<System_Action>(ClassOf("mscorlib", "System", "Action"), &probe->object, "OnCall");
    store->sharedData->highestLevel = 5;
    Fire(Pair("RestoreLevelSignal", "RestoreLevelCommand"));
    EXPECT_EQ(Game_LevelCounter_get_Value(counter, nullptr), 5);
    EXPECT_EQ(probe->calls, 0);
    // A change through Set reaches the probe, which proves the callback is wired and gives the
    // zero calls above their meaning.
    Game_LevelCounter_Set(counter, 6, nullptr);
    EXPECT_EQ(probe->calls, 1) << "the probe hears a change made by Set";
}

// Two tiles, (0, 0) Up at rotation 5 and (0, 1) Down: one turn of the first solves the board, and the model's solved
// signal is the level-won signal.
TEST_F(FlowCommandTest, AClickTurnsThatTileOnceAndTheSolvingClickWinsTheLevel)
{
    Game_HexMap* board = GameTest::Hex(1, 2);
    // The tile starts at rotation 4, so it takes two clicks: the first gives 5, the second wraps
    // round to 0, where its connection meets the other tile's.
    Game_Tile* first = Tile(Game_DirectionType_Hex, 0, C(0, 0), 4, {{0, 1}});
    Game_Tile* second = Tile(Game_DirectionType_Hex, 1, C(0, 1), 0, {{0, -1}});
    Game_HexMap_AddTile(board, first, nullptr);
    Game_HexMap_AddTile(board, second, nullptr);
    auto* model = Make<Game_PuzzleModel>(GameClass("PuzzleModel"));
    // Bound under its key so that the turn command works on this very model and its board.
    Value("PuzzleModel", &model->object);
    CorvanObject* clicked = Pair("TileClickedSignal", "RotateTileCommand");
    // The model is made by hand, not by the injection map, so its signals are filled in here. The
    // solved signal is the instance Pair returns, the one whose dispatch runs the level-won
    // command.
    model->solvedSignal_k__BackingField = reinterpret_cast<Game_LevelWonSignal*>(Pair("LevelWonSignal", "LevelWonCommand"));
    model->tileRotatedSignal_k__BackingField = reinterpret_cast<Game_Signal1_1_Game_Tile*>(
        Make<Game_Signal1_1_Object>(FixtureClassIn("GameTests.Signals", "TileSignal")));
    Game_PuzzleModel_Setup(model, board, nullptr);
    store->sharedData->highestLevel = 0;
    auto click = [&](int32_t id) { Game_Signal1_1_Int32_Dispatch(reinterpret_cast<Game_Signal1_1_Int32*>(clicked), id, nullptr); };

    click(0);
    EXPECT_EQ(first->m_Rotation, 5);
    EXPECT_EQ(second->m_Rotation, 0);
    EXPECT_FALSE(counter->levelCompleted);
    click(0);
    EXPECT_EQ(first->m_Rotation, 0);
    EXPECT_TRUE(counter->levelCompleted) << "the solving click ran the level-won command";
    EXPECT_EQ(store->sharedData->highestLevel, 1);
}

// Adds what the start command needs: an empty catalogue, a fixture that counts the maps sent out
// and one that logs when a level follows another. No generator is bound in SetUp, so each case
// calls Generator() before its first start.
class StartLevelTest : public FlowCommandTest
{
protected:
    void SetUp() override
    {
        FlowCommandTest::SetUp();
        catalogue = GameTests_Make_Catalogue(nullptr);
        catalogue->mainLevels = GameTests_Make_Container(nullptr);
        catalogue->extraLevels = GameTests_Make_Container(nullptr);
        Value("LevelCatalogue", &catalogue->object);
        Pair("MapReadySignal", Fixture("MapNoted"));
        Pair("LevelFollowsSignal", Fixture("Noted"));
        start = Pair("StartLevelSignal", "StartLevelCommand");
    }
    void Generator(const GenerationSetup& setup)
    {
        generator = Game_OfflineLevels_NewGenerator(Parameters(setup), nullptr);
        Value("LevelGenerator", &generator->object);
    }
    // Adds a 2 by 2 hex level without tile records to the main levels. The indexes are built after
    // the level is added, so that a lookup by level number can find it.
    void Store(int32_t index)
    {
        Game_LevelData* level = GameTests_Make_Level(index, true, nullptr);
        level->size = C(2, 2);
        level->isHex = true;
        level->tiles = GameTests_Make_Records(nullptr);
        GameTests_Make_AddLevel(catalogue->mainLevels, level, nullptr);
        Game_LevelObjectContainer_BuildIndex(catalogue->mainLevels, nullptr);
        Game_LevelObjectContainer_BuildIndex(catalogue->extraLevels, nullptr);
    }
    static Game_StartLevelCommand* Waiting() { return Game_StartLevelCommand_get_waiting(nullptr); }
    // The waiting start's routine stepped as the engine steps a coroutine: once per frame until it ends.
    static int32_t StepToEnd(CorvanObject* routine)
    {
        int32_t frames = 0;
        // The last call, which returns false, is not counted: a routine that yields twice gives 2
        // although it was stepped three times.
        while (System_Collections_IEnumerator_MoveNext_Interface(routine))
            ++frames;
        return frames;
    }
    // Counts the seeds tried, taking one recorded "init" draw as one attempt. The case that uses
    // it turns the recording on before the start.
    size_t Attempts() const
    {
        size_t n = 0;
        for (const Draw& d : Recorded().draws)
            n += d.kind == "init";
        return n;
    }

    Game_LevelCatalogue* catalogue = nullptr;
    Game_LevelGenerator* generator = nullptr;
    CorvanObject* start = nullptr;
};

TEST_F(StartLevelTest, AStoredLevelGoesOutAtOnceAndALevelAfterAnotherIsAnnouncedFirst)
{
    Generator(GenerationSetup{});
    Store(0);
    Fire(start);
    EXPECT_EQ(Noted()->s_count, 1) << "dispatched inside the start";
    EXPECT_NE(Noted()->s_last, nullptr);
    EXPECT_TRUE(Noted()->s_lastIsNew);
    EXPECT_EQ(TakeLog(), Log{}) << "no level came before";
    EXPECT_EQ(Waiting(), nullptr);

    // The counter's first setting (the level the game starts on) is no change of level; the next one is.
    Game_LevelCounter_Set(counter, 0, nullptr);
    Fire(start);
    EXPECT_EQ(TakeLog(), Log{});
    // The counter is set to the value it already holds, and this still counts as moving on to a
    // next level.
    Game_LevelCounter_Set(counter, 0, nullptr);
    Fire(start);
    EXPECT_EQ(TakeLog(), (Log{"Noted"}));
    Game_LevelCounter_SetOverride(counter, 0, nullptr);
    Fire(start);
    EXPECT_EQ(TakeLog(), Log{}) << "a replayed level is no next level";
    EXPECT_EQ(Noted()->s_count, 4);
}

TEST_F(StartLevelTest, ASearchedLevelTriesOneSeedPerFrameWhileTheCommandWaitsThenGoesOutOnce)
{
    GenerationSetup picky;
    picky.maxEmptyCells = 6;
    Generator(picky);
    // Nothing is stored in this case, so level 7 has to be searched for.
    Game_LevelCounter_SetSilently(counter, 7, nullptr);
    Recorded().on = true;
    Fire(start);
    Game_StartLevelCommand* waiting = Waiting();
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(corvan::vm::AsBase<Game_Command>(waiting)->m_retained);
    EXPECT_EQ(Attempts(), 0u) << "an offline generator leaves the stepping to its caller";
    // Kept in a local because stepping goes on until the command no longer waits.
    CorvanObject* routine = waiting->m_routine;
    ASSERT_NE(routine, nullptr);
    ASSERT_TRUE(System_Collections_IEnumerator_MoveNext_Interface(routine)) << "the fixture wants a level whose first seed fails";
    EXPECT_EQ(Attempts(), 1u);
    EXPECT_EQ(Noted()->s_count, 0);
    const int32_t frames = StepToEnd(routine);
    // The 2 stands for the step made above and the last step, which returns false but still tries
    // a seed. If the third seed passes, StepToEnd returns 1 and there were 3 attempts.
    EXPECT_EQ(Attempts(), size_t(frames + 2)) << "one attempt per frame";
    EXPECT_EQ(Noted()->s_count, 1);
    EXPECT_EQ(Waiting(), nullptr);
    EXPECT_FALSE(corvan::vm::AsBase<Game_Command>(waiting)->m_retained);
    // Both callbacks are gone, so a later run of the same generator cannot call back into the
    // finished command.
    EXPECT_EQ(generator->onGenerated, nullptr);
    EXPECT_EQ(generator->onExhausted, nullptr);
}

TEST_F(StartLevelTest, ANewStartCancelsTheWaitingSearchWhoseMapNeverGoesOut)
{
    GenerationSetup picky;
    picky.maxEmptyCells = 6;
    Generator(picky);
    Game_LevelCounter_SetSilently(counter, 7, nullptr);
    Fire(start);
    Game_StartLevelCommand* first = Waiting();
    ASSERT_NE(first, nullptr);
    // Taken before the second start, which cancels this command; the routine is stepped once more
    // below to show that it has ended.
    CorvanObject* firstRoutine = first->m_routine;
    Game_LevelCounter_SetSilently(counter, 8, nullptr);
    Fire(start);
    Game_StartLevelCommand* second = Waiting();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(corvan::vm::AsBase<Game_Command>(first)->m_retained) << "the cancelled start is released";
    EXPECT_FALSE(System_Collections_IEnumerator_MoveNext_Interface(firstRoutine)) << "its routine is disposed";
    StepToEnd(second->m_routine);
    EXPECT_EQ(Noted()->s_count, 1) << "only the second start's map";
    EXPECT_EQ(Waiting(), nullptr);
}

TEST_F(StartLevelTest, AnExhaustedSearchFallsBackToTheFirstStoredLevelElseKeepsTheBoard)
{
    GenerationSetup never;
    // With these limits no seed passes, and the search gives up after 3 attempts.
    never.maxDepth = 0, never.maxEmptyCells = 0, never.attemptsPerLevel = 3;
    // The round without a stored level comes first, because a level added by Store() stays in the
    // catalogue for the rest of the case.
    for (const bool stored : {false, true})
    {
        SCOPED_TRACE(stored ? "with a stored level" : "without one");
        Generator(never);
        // Level 5 is stored while level 4 is asked for, so the start still has to search and can
        // use the stored level just as a fallback.
        if (stored)
            Store(5);
        Noted()->s_count = 0;
        // Cleared each round, so that the last log line checked below was written by this round's
        // start.
        Recorded().logLines.clear();
        Game_LevelCounter_SetSilently(counter, 4, nullptr);
        Fire(start);
        Game_StartLevelCommand* waiting = Waiting();
        ASSERT_NE(waiting, nullptr);
        CorvanObject* routine = waiting->m_routine;
        // The exhausted search raises its error out of the stepping in both rounds; the fallback
        // map, the release and the log line are checked after it.
        const auto raised = RaisedBy([&] { StepToEnd(routine); });
        EXPECT_EQ(raised.second, "No seed of level 4 passed the checks within 3 attempts.");
        EXPECT_EQ(Noted()->s_count, stored ? 1 : 0);
        EXPECT_EQ(Waiting(), nullptr);
        EXPECT_FALSE(corvan::vm::AsBase<Game_Command>(waiting)->m_retained) << "released, not left waiting";
        ASSERT_FALSE(Recorded().logLines.empty());
        EXPECT_EQ(Recorded().logLines.back().first, VelmoEngine_LogType_Error);
        EXPECT_NE(Recorded().logLines.back().second.find("No map for level 4"), std::string::npos) << Recorded().logLines.back().second;
    }
}
} // namespace
} // namespace game_tests
