// Bodies of Game.PuzzleModel: the current board, whose turned and solved callbacks go out on the game's signals.
#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using namespace corvan::vm;

// board = new PuzzleBoard(map); board.onSolved += OnSolved; board.onTileRotated += OnTileRotated;
void Game_PuzzleModel_Setup(Game_PuzzleModel* receiver, Game_HexMap* map, const VmMethodRecord*)
{
    const auto uses = Game_PuzzleModel_Setup_Uses();
    auto* board = NewObject<Game_PuzzleBoard>(uses.PuzzleBoard);
    // The constructor runs before the field is assigned, so if it raises, the model keeps the
    // board it had.
    Game_PuzzleBoard_ctor(board, map, nullptr);
    CodegenNullCheck(receiver)->board_k__BackingField = board;
    auto* solved = NewObject<System_Action>(uses.Action);
    // The delegate is bound to this model, so the board's solved event arrives in OnSolved below,
    // which passes it on to the signal.
    ConstructDelegate(&solved->object, &receiver->object, reinterpret_cast<intptr_t>(uses.PuzzleModel_OnSolved));
    Game_PuzzleBoard_add_onSolved(board, solved, nullptr);
    auto* rotated = NewObject<System_Action_1_Game_Tile>(uses.System_Action_1_Game_Tile);
    ConstructDelegate(&rotated->object, &receiver->object, reinterpret_cast<intptr_t>(uses.PuzzleModel_OnTileRotated));
    Game_PuzzleBoard_add_onTileRotated(board, rotated, nullptr);
}

bool Game_PuzzleModel_RotateTile(Game_PuzzleModel* receiver, int32_t id, const VmMethodRecord*)
{
    // Needs Setup to have run, since without a board the null check raises. The result is the
    // board's own answer, passed on unchanged.
    return Game_PuzzleBoard_RotateTile(CodegenNullCheck(CodegenNullCheck(receiver)->board_k__BackingField), id, nullptr);
}

void Game_PuzzleModel_OnTileRotated(Game_PuzzleModel* receiver, Game_Tile* tile, const VmMethodRecord*)
{
    // The signal must be set before a tile turns, or the null check raises inside the board's
    // callback. The cast picks the shared body for reference type arguments, and the tile travels
    // as a plain object.
    auto* signal = reinterpret_cast<Game_Signal1_1_Object*>(CodegenNullCheck(CodegenNullCheck(receiver)->tileRotatedSignal_k__BackingField));
    Game_Signal1_1_Object_Dispatch(signal, &tile->object, nullptr);
}

void Game_PuzzleModel_OnSolved(Game_PuzzleModel* receiver, const VmMethodRecord*)
{
    // Carries no argument, so a listener that needs the board has to get it from the model.
    Game_Signal_Dispatch(AsBase<Game_Signal>(CodegenNullCheck(CodegenNullCheck(receiver)->solvedSignal_k__BackingField)), nullptr);
}

Game_HexMap* Game_PuzzleModel_get_Map(Game_PuzzleModel* receiver, const VmMethodRecord*)
{
    // The map is read through the board and not kept here, so it follows whichever board the
    // latest Setup made.
    return Game_PuzzleBoard_get_map(CodegenNullCheck(CodegenNullCheck(receiver)->board_k__BackingField), nullptr);
}
