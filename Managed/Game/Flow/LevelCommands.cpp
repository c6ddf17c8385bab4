// Bodies of the flow's signals with constructors of their own and of Game.RestoreLevelCommand,
// Game.SetupLevelCommand and Game.RotateTileCommand.
#include "Managed/Game/Flow/FlowSupport.h"

using corvan::vm::CodegenNullCheck;

void Game_MapReadySignal_ctor(Game_MapReadySignal* receiver, const VmMethodRecord*)
{
    Game_Signal2_2_Object_Boolean_ctor(reinterpret_cast<Game_Signal2_2_Object_Boolean*>(receiver), nullptr);
}

// levelCounter.SetSilently(progressStore.highestLevel);
void Game_RestoreLevelCommand_Execute(Game_RestoreLevelCommand* receiver, const VmMethodRecord*)
{
    const int32_t highest = Game_IPlayerProgress_get_highestLevel_Interface(CodegenNullCheck(receiver)->progressStore_k__BackingField);
    Game_LevelCounter_SetSilently(CodegenNullCheck(receiver->levelCounter_k__BackingField), highest, nullptr);
}

// The model takes the map, the level is not won yet and gets its palette; in the start-up scene the board scene
// replaces it (and the UI scene joins for a new level), elsewhere the board is ready at once.
void Game_SetupLevelCommand_Execute(Game_SetupLevelCommand* receiver, const VmMethodRecord*)
{
    const auto uses = Game_SetupLevelCommand_Execute_Uses();
    Game_PuzzleModel_Setup(CodegenNullCheck(CodegenNullCheck(receiver)->puzzleModel_k__BackingField), receiver->map_k__BackingField, nullptr);
    Game_RemoteConfigService_ActivateFetched(nullptr);
    Game_LevelCounter* counter = CodegenNullCheck(receiver->levelCounter_k__BackingField);
    counter->levelCompleted = false;
    const int32_t level = Game_LevelCounter_get_Value(counter, nullptr);
    Game_PaletteProvider_ChoosePalette(CodegenNullCheck(receiver->paletteProvider_k__BackingField), level, nullptr);
    Game_IAnalytics_LogEventWithParameter_Interface(receiver->analytics_k__BackingField, uses.Str_level_start, uses.Str_level,
                                                    game::flow::BoxInt(uses.System_Int32, level));
    VelmoEngine_SceneManagement_Scene active = VelmoEngine_SceneManagement_SceneManager_GetActiveScene(nullptr);
    ManagedStringHeader* activeName = VelmoEngine_SceneManagement_Scene_get_name(&active, nullptr);
    if (activeName != nullptr && corvan::vm::StringToUtf8(activeName) == corvan::vm::StringToUtf8(uses.Str_Startup))
    {
        Game_SceneLoader_Load(uses.Str_Board, 0, nullptr);
        if (receiver->isNewLevel_k__BackingField)
            Game_SceneLoader_Load(uses.Str_UI, 1, nullptr);
        return;
    }
    game::flow::Dispatch(receiver->boardReadySignal_k__BackingField);
}

// The one path by which a click turns a tile of the model; the model reports the turn and the solved moment itself.
void Game_RotateTileCommand_Execute(Game_RotateTileCommand* receiver, const VmMethodRecord*)
{
    Game_PuzzleModel_RotateTile(CodegenNullCheck(CodegenNullCheck(receiver)->puzzleModel_k__BackingField), receiver->tileId_k__BackingField, nullptr);
}
