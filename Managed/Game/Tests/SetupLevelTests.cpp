// The map setup command against the real scene manager: in the start-up scene it loads the board scene (and, for a new
// level, the UI scene) instead of announcing the board; elsewhere it announces the board. Either way the model takes
// the map, the level is not won yet and its palette is chosen from its number.
#include "Managed/Game/Tests/GameSceneTestSupport.h"
#include "Managed/Game/Tests/PaletteFixture.h"

#include "Runtime/SceneManager/LoadedScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"

#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

namespace game_scene_tests
{
namespace
{
class SetupLevelTest : public GameSceneTest
{
protected:
    template <typename T>
    static T* New(const char* name)
    {
        auto* made = corvan::vm::NewObject<T>(GameClass(name));
        CorvanObject* error = nullptr;
        EmbedApiRuntimeInvoke(FindManagedMethodFiltered(GameClass(name), ".ctor", 0, 0), made, nullptr, &error);
        EXPECT_EQ(error, nullptr) << name;
        return made;
    }
    // An empty scene of that name made the active one.
    static void ActiveScene(const char* name)
    {
        LoadedScene* scene = RuntimeSceneManagerInstance().CreateEmptyScene();
        scene->SetPath(core::string("Assets/") + name + ".scene");
        scene->SetLoadState(kSceneLoaded);
        ASSERT_TRUE(RuntimeSceneManagerInstance().SetActiveScene(scene));
    }
    static int32_t& LoadsStarted() { return corvan::vm::StaticFieldsOf<Game_SceneLoader_StaticFields>(GameClass("SceneLoader"))->s_loadsStarted; }

    // A command with every member it reads, as the context injects them; the palette provider's random draws are the
    // engine's, so the chosen index is read back, not predicted.
    Game_SetupLevelCommand* Command(bool isNew)
    {
        auto* command = New<Game_SetupLevelCommand>("SetupLevelCommand");
        command->puzzleModel_k__BackingField = New<Game_PuzzleModel>("PuzzleModel");
        command->map_k__BackingField = Game_HexMapFactory_CreateHex(Game_GridCoord{2, 2}, nullptr);
        command->isNewLevel_k__BackingField = isNew;
        command->levelCounter_k__BackingField = counter;
        command->analytics_k__BackingField = Game_CompositeAnalytics_MakeGameAnalytics(nullptr);
        command->paletteProvider_k__BackingField = palette;
        command->boardReadySignal_k__BackingField = boardReady;
        return command;
    }
    // A probe counting the signal's dispatches.
    static GameTests_Flow_CallProbe* ProbeOn(Game_SignalE* signal)
    {
        VmClassRecord* probeClass = ClassIn("GameTests", "GameTests.Flow", "CallProbe");
        auto* probe = corvan::vm::NewObject<GameTests_Flow_CallProbe>(probeClass);
        auto* action = reinterpret_cast<System_Action*>(corvan::vm::AllocateManagedObject(ClassIn("mscorlib", "System", "Action")));
        corvan::vm::ConstructDelegate(&action->object, &probe->object,
                                      reinterpret_cast<intptr_t>(FindManagedMethodFiltered(probeClass, "OnCall", 0, 0)));
        Game_Signal_AddListener(corvan::vm::AsBase<Game_Signal>(signal), action, nullptr);
        return probe;
    }
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // The scene manager's managed calls, registered as the player registers them.
        RegisterSceneBindingsInternalCalls();
        counter = New<Game_LevelCounter>("LevelCounter");
        Game_LevelCounter_SetSilently(counter, 12, nullptr);
        counter->levelCompleted = true;
        GameObject* go = Node("palette");
        palette = Managed<Game_PaletteProvider>(Attach(*go, "PaletteProvider", "Game"));
        palette->colorConfig = game_tests::FivePalettes(GameClass("ColorConfigContainer"), GameClass("ColorConfig"));
        palette->levelCounter_k__BackingField = counter;
        boardReady = New<Game_SignalE>("SignalE");
        LoadsStarted() = 0;
    }
    void TearDown() override
    {
        RuntimeSceneManagerInstance().DropLoadedScenes();
        GameSceneTest::TearDown();
    }
    Game_LevelCounter* counter = nullptr;
    Game_PaletteProvider* palette = nullptr;
    Game_SignalE* boardReady = nullptr;
};

TEST_F(SetupLevelTest, InTheStartUpSceneTheBoardSceneLoadsOnceAndTheUISceneToo_ForANewLevel)
{
    ActiveScene("Startup");
    GameTests_Flow_CallProbe* announced = ProbeOn(boardReady);
    for (const bool isNew : {false, true})
    {
        SCOPED_TRACE(isNew ? "new level" : "restored level");
        LoadsStarted() = 0;
        Game_SetupLevelCommand* command = Command(isNew);
        Game_Command_Execute_Virtual(command);
        EXPECT_EQ(LoadsStarted(), isNew ? 2 : 1);
        EXPECT_EQ(Game_PuzzleModel_get_Map(command->puzzleModel_k__BackingField, nullptr), command->map_k__BackingField);
        EXPECT_FALSE(counter->levelCompleted);
        counter->levelCompleted = true;
    }
    EXPECT_EQ(announced->calls, 0) << "the board scene announces its own board";
}

TEST_F(SetupLevelTest, ElsewhereTheBoardIsAnnouncedAndTheSameLevelAlwaysGetsTheSamePalette)
{
    ActiveScene("Board");
    GameTests_Flow_CallProbe* announced = ProbeOn(boardReady);
    Game_Command_Execute_Virtual(Command(true));
    EXPECT_EQ(LoadsStarted(), 0);
    EXPECT_EQ(announced->calls, 1);
    const int32_t first = palette->paletteIndex;
    Game_PaletteProvider_ChoosePalette(palette, 3, nullptr);
    Game_Command_Execute_Virtual(Command(false));
    EXPECT_EQ(palette->paletteIndex, first) << "level 12 again, its palette again";
}
} // namespace
} // namespace game_scene_tests
