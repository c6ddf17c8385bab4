// Bodies of the tile view actions: a turn to a rotation (its duration that of the view's turn) and the appearance.
#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

void Game_RotateTileAction_ctor(Game_RotateTileAction* receiver, int32_t steps, bool immediate, const VmMethodRecord*)
{
    Game_ViewAction_1_Object_ctor(reinterpret_cast<Game_ViewAction_1_Object*>(receiver), nullptr);
    receiver->steps = steps;
    receiver->immediate = immediate;
}

// float ApplyTo(TileView view) => view.SetRotation(steps, immediate);
float Game_RotateTileAction_ApplyTo(Game_RotateTileAction* receiver, Game_TileView* target, const VmMethodRecord*)
{
    return Game_TileView_SetRotation(corvan::vm::CodegenNullCheck(target), receiver->steps, receiver->immediate, nullptr);
}

void Game_AppearTileAction_ctor(Game_AppearTileAction* receiver, const VmMethodRecord*)
{
    Game_ViewAction_1_Object_ctor(reinterpret_cast<Game_ViewAction_1_Object*>(receiver), nullptr);
}

float Game_AppearTileAction_ApplyTo(Game_AppearTileAction*, Game_TileView* target, const VmMethodRecord*)
{
    return Game_TileView_Appear(corvan::vm::CodegenNullCheck(target), nullptr);
}
