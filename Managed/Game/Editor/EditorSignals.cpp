// Constructors of the level editor's signals that carry values (each runs its shared instantiation's constructor).
#include "Game.gen.h"

void Game_LoadLevelSignal_ctor(Game_LoadLevelSignal* receiver, const VmMethodRecord*)
{
    Game_Signal1_1_Object_ctor(reinterpret_cast<Game_Signal1_1_Object*>(receiver), nullptr);
}

void Game_BuildEditorBoardSignal_ctor(Game_BuildEditorBoardSignal* receiver, const VmMethodRecord*)
{
    Game_Signal2_2_Game_GridCoord_Boolean_ctor(reinterpret_cast<Game_Signal2_2_Game_GridCoord_Boolean*>(receiver), nullptr);
}

void Game_SaveEditorLevelSignal_ctor(Game_SaveEditorLevelSignal* receiver, const VmMethodRecord*)
{
    Game_Signal3_3_Boolean_Game_GridCoord_Object_ctor(reinterpret_cast<Game_Signal3_3_Boolean_Game_GridCoord_Object*>(receiver), nullptr);
}
