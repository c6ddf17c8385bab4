// Bodies of Game.EmptyCommand and Game.ReloadCurrentLevelCommand.
#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

using corvan::vm::CodegenNullCheck;

// Does nothing when executed, so it can stand wherever a command is required but no action is
// wanted.
void Game_EmptyCommand_Execute(Game_EmptyCommand*, const VmMethodRecord*) {}

// mapReadySignal.Dispatch(LevelDataConverter.ToHexMap(levelSource.currentLevel), false);
void Game_ReloadCurrentLevelCommand_Execute(Game_ReloadCurrentLevelCommand* receiver, const VmMethodRecord*)
{
    // The level is read from the source on each execution, so the map follows whatever level is
    // current then.
    Game_LevelData* level = Game_ILevelSource_get_currentLevel_Interface(CodegenNullCheck(CodegenNullCheck(receiver)->levelSource_k__BackingField));
    Game_HexMap* map = Game_LevelDataConverter_ToHexMap(level, nullptr);
    // The signal is null-checked after the conversion.
    Game_Signal2_2_Object_Boolean_Dispatch(reinterpret_cast<Game_Signal2_2_Object_Boolean*>(CodegenNullCheck(receiver->mapReadySignal_k__BackingField)),
                                           &map->object, false, nullptr);
}
