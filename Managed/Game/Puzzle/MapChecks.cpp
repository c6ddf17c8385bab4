// Bodies of the acceptance tests of generated maps.
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"

using corvan::vm::AsBase;

namespace
{
// Decides whether a map is acceptable, with one question per check class. The constructors all
// pass a settings array to the shared base; the empty-cell check takes its limit from it, while
// the other checks pass an empty array and judge by the map alone. The solved check and the
// isolated-tile check also write an error line to the engine's log when they reject a map.
void LogError(const char* text)
{
    VelmoEngine_Debug_LogErrorMessage(&corvan::vm::NewStringFromUtf8(text)->object, nullptr);
}
} // namespace

void Game_MapCheck_ctor(Game_MapCheck* receiver, ManagedArrayHeader* settings, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    // The array is kept by reference, so a later change to its entries changes the check.
    receiver->settings = settings;
}

void Game_MaxEmptyCellsCheck_ctor(Game_MaxEmptyCellsCheck* receiver, ManagedArrayHeader* settings, const VmMethodRecord*)
{
    Game_MapCheck_ctor(AsBase<Game_MapCheck>(receiver), settings, nullptr);
}

// Entry 0 of the settings is the largest number of empty positions allowed, itself included: with
// a limit of 3, a map with 3 passes and one with 4 fails. The array must have at least that one
// entry.
bool Game_MaxEmptyCellsCheck_IsValid(Game_MaxEmptyCellsCheck* receiver, Game_HexMap* map, const VmMethodRecord*)
{
    const int32_t empty = game::CountOf(Game_HexMap_GetEmptyPositions(map, nullptr));
    return empty <= corvan::vm::LoadArrayElement<int32_t>(receiver->settings, 0);
}

void Game_PortraitCheck_ctor(Game_PortraitCheck* receiver, const VmMethodRecord*)
{
    Game_MapCheck_ctor(AsBase<Game_MapCheck>(receiver), corvan::vm::CodegenNewVector(Game_PortraitCheck_ctor_Uses().System_Int32_Array, 0), nullptr);
}

// Measures the box around the tiles and not the map's own size. Tiles spanning 4 columns and 3
// rows fail even on a taller map, and a box with equal sides passes.
bool Game_PortraitCheck_IsValid(Game_PortraitCheck*, Game_HexMap* map, const VmMethodRecord*)
{
    const Game_GridCoord size = Game_HexMap_GetBounds(map, nullptr)->m_First;
    return size.y >= size.x;
}

void Game_SolvedCheck_ctor(Game_SolvedCheck* receiver, const VmMethodRecord*)
{
    Game_MapCheck_ctor(AsBase<Game_MapCheck>(receiver), corvan::vm::CodegenNewVector(Game_SolvedCheck_ctor_Uses().System_Int32_Array, 0), nullptr);
}

bool Game_SolvedCheck_IsValid(Game_SolvedCheck* receiver, Game_HexMap* map, const VmMethodRecord*)
{
    // A new board has no listeners yet, so passing the test notifies nobody.
    auto* board = corvan::vm::NewObject<Game_PuzzleBoard>(Game_SolvedCheck_IsValid_Uses().PuzzleBoard);
    Game_PuzzleBoard_ctor(board, map, nullptr);
    // Stored before the test, so the board stays reachable from the check after either result.
    receiver->board = board;
    if (Game_PuzzleBoard_IsSolved(board, nullptr))
        return true;
    LogError("A generated map has a connection that no neighbour meets.");
    return false;
}

void Game_NoIsolatedTileCheck_ctor(Game_NoIsolatedTileCheck* receiver, const VmMethodRecord*)
{
    Game_MapCheck_ctor(AsBase<Game_MapCheck>(receiver),
                       corvan::vm::CodegenNewVector(Game_NoIsolatedTileCheck_ctor_Uses().System_Int32_Array, 0), nullptr);
}

// Stops at the first tile whose stored connection list is empty. Empty positions don't count, and
// a map without tiles passes.
bool Game_NoIsolatedTileCheck_IsValid(Game_NoIsolatedTileCheck*, Game_HexMap* map, const VmMethodRecord*)
{
    for (int32_t x = 0; x < map->m_Size.x; ++x)
        for (int32_t y = 0; y < map->m_Size.y; ++y)
        {
            Game_Tile* tile = Game_HexMap_GetTile_XY(map, x, y, nullptr);
            if (tile != nullptr && game::CountOf(tile->m_Connections) == 0)
            {
                LogError("A generated map has a tile without connections.");
                return false;
            }
        }
    return true;
}
