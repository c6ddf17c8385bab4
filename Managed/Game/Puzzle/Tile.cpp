// Bodies of Game.Tile and of the tile factory.
#include "Managed/Game/Puzzle/PuzzleSupport.h"

using corvan::vm::AsBase;
using game::CoordList;

// Makes puzzle tiles and answers which directions a tile connects to as it is turned now. The
// connection list is held unrotated: turning a tile changes its rotation number alone, and a query
// has the rules object turn the list for that number. The factory picks square or hex rules by
// direction type and hands them to the constructor, so the tile's own code has no branch on the
// shape.
void Game_Tile_ctor(Game_Tile* receiver, Game_DirectionType directionType, int32_t id, Game_GridCoord position, int32_t rotation,
                    CoordList* connections, Game_TileRotationRules* rotationRules, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    receiver->m_DirectionType = directionType;
    receiver->m_Id = id;
    receiver->m_Position = position;
    // Stored as given, with no range check; the rules object gives the number its meaning.
    receiver->m_Rotation = rotation;
    // A given list is kept itself: the level data and the tile share it.
    receiver->m_Connections =
        connections != nullptr ? connections
                               : game::NewCoordList(Game_Tile_ctor_Uses().System_Collections_Generic_List_1_Game_GridCoord, 0);
    receiver->m_RotationRules = rotationRules;
}

int32_t Game_Tile_get_id(Game_Tile* receiver, const VmMethodRecord*) { return receiver->m_Id; }
void Game_Tile_set_id(Game_Tile* receiver, int32_t value, const VmMethodRecord*) { receiver->m_Id = value; }
Game_GridCoord Game_Tile_get_position(Game_Tile* receiver, const VmMethodRecord*) { return receiver->m_Position; }
void Game_Tile_set_position(Game_Tile* receiver, Game_GridCoord value, const VmMethodRecord*) { receiver->m_Position = value; }
int32_t Game_Tile_get_rotation(Game_Tile* receiver, const VmMethodRecord*) { return receiver->m_Rotation; }
void Game_Tile_set_rotation(Game_Tile* receiver, int32_t value, const VmMethodRecord*) { receiver->m_Rotation = value; }
CoordList* Game_Tile_get_connections(Game_Tile* receiver, const VmMethodRecord*) { return receiver->m_Connections; }
// Swaps the list itself without looking for duplicates, and accepts null, which AddConnection then
// answers with the null-reference error.
void Game_Tile_set_connections(Game_Tile* receiver, CoordList* value, const VmMethodRecord*) { receiver->m_Connections = value; }
Game_DirectionType Game_Tile_get_directionType(Game_Tile* receiver, const VmMethodRecord*) { return receiver->m_DirectionType; }
void Game_Tile_set_directionType(Game_Tile* receiver, Game_DirectionType value, const VmMethodRecord*)
{
    receiver->m_DirectionType = value;
}
Game_TileRotationRules* Game_Tile_get_rotationRules(Game_Tile* receiver, const VmMethodRecord*) { return receiver->m_RotationRules; }

// Takes an unrotated direction and compares it with the unrotated list, so on a turned tile
// HasConnection does not tell whether a direction can still be added. With (0,1) in the list, a
// second (0,1) raises.
void Game_Tile_AddConnection(Game_Tile* receiver, Game_GridCoord direction, const VmMethodRecord*)
{
    CoordList* connections = corvan::vm::CodegenNullCheck(receiver->m_Connections);
    const int32_t count = game::CountOf(connections);
    for (int32_t i = 0; i < count; ++i)
        if (game::SameCoord(game::CoordAt(connections, i), direction))
            game::RaiseWithMessage(Game_Tile_AddConnection_Uses().Exception,
                                   "The tile already has a connection " + game::CoordText(direction) + ".");
    // The list may be the one the caller passed in, so its other holders see the new entry too.
    game::Append(connections, direction);
}

CoordList* Game_Tile_GetRotatedConnections(Game_Tile* receiver, const VmMethodRecord*)
{
    return Game_TileRotationRules_RotateConnections_Virtual(receiver->m_RotationRules, receiver->m_Connections, receiver->m_Rotation);
}

// The direction is meant as the tile lies now: the list is turned first and then searched, up to
// the first match.
bool Game_Tile_HasConnection(Game_Tile* receiver, Game_GridCoord direction, const VmMethodRecord*)
{
    CoordList* rotated = Game_Tile_GetRotatedConnections(receiver, nullptr);
    const int32_t count = game::CountOf(rotated);
    for (int32_t i = 0; i < count; ++i)
        if (game::SameCoord(game::CoordAt(rotated, i), direction))
            return true;
    return false;
}

void Game_Tile_Rotate(Game_Tile* receiver, const VmMethodRecord*)
{
    // The rules decide what follows the current number; the connection list stays untouched.
    receiver->m_Rotation = Game_TileRotationRules_NextRotation_Virtual(receiver->m_RotationRules, receiver->m_Rotation);
}

// Any direction type but square and hex gives null before a tile is allocated, so callers must
// expect null. A null connection list is fine, as the constructor puts an empty one in its place.
Game_Tile* Game_BoardBuilder_CreateTile(Game_DirectionType directionType, int32_t id, Game_GridCoord position, int32_t rotation,
                                        CoordList* connections, const VmMethodRecord*)
{
    const auto uses = Game_BoardBuilder_CreateTile_Uses();
    Game_TileRotationRules* rules = nullptr;
    if (directionType == Game_DirectionType_Square)
    {
        auto* square = corvan::vm::NewObject<Game_SquareRotationRules>(uses.SquareRotationRules);
        Game_SquareRotationRules_ctor(square, nullptr);
        rules = AsBase<Game_TileRotationRules>(square);
    }
    else if (directionType == Game_DirectionType_Hex)
    {
        auto* hex = corvan::vm::NewObject<Game_HexRotationRules>(uses.HexRotationRules);
        Game_HexRotationRules_ctor(hex, nullptr);
        rules = AsBase<Game_TileRotationRules>(hex);
    }
    else
        return nullptr;
    auto* tile = corvan::vm::NewObject<Game_Tile>(uses.Tile);
    Game_Tile_ctor(tile, directionType, id, position, rotation, connections, rules, nullptr);
    return tile;
}
