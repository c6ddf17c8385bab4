// Bodies of Game.PuzzleBoard: turning tiles, the solved test and the two callbacks that report them.
#include "Managed/Game/Puzzle/PuzzleSupport.h"

using corvan::vm::AsBase;
using game::CoordList;
using game::Subscribe;
using game::Unsubscribe;

// Runs play on one map: turning a tile by id, telling listeners, and then testing whether the
// connections all meet. The board holds only the map and two callback fields, and works out the
// solved state afresh on each request. A map must be set before a turn or a test, since both raise
// on a null one.
void Game_PuzzleBoard_ctor(Game_PuzzleBoard* receiver, Game_HexMap* map, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    receiver->m_Map = map;
}

Game_HexMap* Game_PuzzleBoard_get_map(Game_PuzzleBoard* receiver, const VmMethodRecord*) { return receiver->m_Map; }
void Game_PuzzleBoard_set_map(Game_PuzzleBoard* receiver, Game_HexMap* value, const VmMethodRecord*) { receiver->m_Map = value; }

void Game_PuzzleBoard_add_onSolved(Game_PuzzleBoard* receiver, System_Action* value, const VmMethodRecord*)
{
    // The field's address is passed because the update loop swaps the field itself, and it
    // combines again if another thread changed it meanwhile.
    Subscribe(&receiver->onSolved, value);
}

void Game_PuzzleBoard_remove_onSolved(Game_PuzzleBoard* receiver, System_Action* value, const VmMethodRecord*)
{
    // Removing the last listener leaves the field null, which is why the callers test it before
    // invoking.
    Unsubscribe(&receiver->onSolved, value);
}

void Game_PuzzleBoard_add_onTileRotated(Game_PuzzleBoard* receiver, System_Action_1_Game_Tile* value, const VmMethodRecord*)
{
    Subscribe(&receiver->onTileRotated, value);
}

void Game_PuzzleBoard_remove_onTileRotated(Game_PuzzleBoard* receiver, System_Action_1_Game_Tile* value, const VmMethodRecord*)
{
    Unsubscribe(&receiver->onTileRotated, value);
}

// An id no tile has turns nothing and reports no turn (a listener would be handed no tile), but still answers the
// solved test.
bool Game_PuzzleBoard_RotateTile(Game_PuzzleBoard* receiver, int32_t id, const VmMethodRecord*)
{
    Game_Tile* tile = Game_HexMap_FindTileById(corvan::vm::CodegenNullCheck(receiver->m_Map), id, nullptr);
    if (tile != nullptr)
    {
        // Turned before the callback, so listeners see the new rotation.
        Game_Tile_Rotate(tile, nullptr);
        if (System_Action_1_Game_Tile* rotated = receiver->onTileRotated)
            System_Action_1_Object_Invoke(reinterpret_cast<System_Action_1_Object*>(rotated), &tile->object, nullptr);
    }
    // Runs after the turn callback, so for a winning move listeners hear of the turn first and of
    // the solution second.
    return Game_PuzzleBoard_IsSolved(receiver, nullptr);
}

// Each connection needs a neighbour that connects back: offset (0, 1) needs a tile there with (0,
// -1). The first failure ends the test. Tiles without connections, and a map without tiles, pass.
bool Game_PuzzleBoard_IsSolved(Game_PuzzleBoard* receiver, const VmMethodRecord*)
{
    Game_HexMap* map = corvan::vm::CodegenNullCheck(receiver->m_Map);
    for (int32_t x = 0; x < map->m_Size.x; ++x)
        for (int32_t y = 0; y < map->m_Size.y; ++y)
        {
            Game_Tile* tile = Game_HexMap_GetTile_XY(map, x, y, nullptr);
            if (tile == nullptr)
                continue;
            // The test uses the connections as turned, not the stored list.
            CoordList* connections = Game_Tile_GetRotatedConnections(tile, nullptr);
            const int32_t count = game::CountOf(connections);
            for (int32_t i = 0; i < count; ++i)
            {
                Game_GridCoord d = game::CoordAt(connections, i);
                Game_Tile* neighbour = Game_HexMap_GetNeighbourTile(map, game::Coord(x, y), d, nullptr);
                if (neighbour == nullptr || !Game_Tile_HasConnection(neighbour, Game_GridCoord_Negated(&d, nullptr), nullptr))
                    return false;
            }
        }
    // Fires on each successful test, including one asked for directly and not through a turn.
    if (System_Action* solved = receiver->onSolved)
        System_Action_Invoke(solved, nullptr);
    return true;
}
