// Bodies of the stored level records and their conversion into maps.
#include "Managed/Game/Puzzle/PuzzleSupport.h"

void Game_TileRecord_ctor(Game_TileRecord* receiver, Game_GridCoord position, int32_t rotation, game::CoordList* connections,
                          const VmMethodRecord*)
{
    System_Object_ctor(corvan::vm::AsBase<System_Object>(receiver), nullptr);
    receiver->position = position;
    receiver->rotation = rotation;
    receiver->connections = connections;
}

// A record off the grid raises the map's index error and two records at one position its duplicate-tile error:
// both managed errors the caller can catch, never a read outside the tile arrays.
Game_HexMap* Game_LevelDataConverter_CreateMap(bool isHex, System_Collections_Generic_List_1_Game_TileRecord* records,
                                               Game_GridCoord size, const VmMethodRecord*)
{
    const Game_DirectionType kind = isHex ? Game_DirectionType_Hex : Game_DirectionType_Square;
    Game_HexMap* map = Game_HexMapFactory_Create(kind, size, nullptr);
    auto* list = reinterpret_cast<System_Collections_Generic_List_1_Object*>(corvan::vm::CodegenNullCheck(records));
    const int32_t count = System_Collections_Generic_List_1_Object_get_Count(list, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* record = reinterpret_cast<Game_TileRecord*>(System_Collections_Generic_List_1_Object_get_Item(list, i, nullptr));
        corvan::vm::CodegenNullCheck(record);
        Game_HexMap_AddTile(map, Game_BoardBuilder_CreateTile(kind, i, record->position, record->rotation, record->connections, nullptr),
                            nullptr);
    }
    return map;
}

Game_HexMap* Game_LevelDataConverter_ToHexMap(Game_LevelData* level, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(level);
    return Game_LevelDataConverter_CreateMap(level->isHex, level->tiles, level->size, nullptr);
}
