// Bodies of the converter's way back: a board's map as a new level asset.
#include "Managed/Game/Puzzle/MapScan.h"
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"

using namespace corvan::vm;

// var level = ScriptableObject.CreateInstance<LevelData>(); level.isHex = isHex; level.tiles = records; level.size = size;
Game_LevelData* Game_LevelDataConverter_CreateLevelData(bool isHex, System_Collections_Generic_List_1_Game_TileRecord* records, Game_GridCoord size,
                                                        const VmMethodRecord*)
{
    const auto uses = Game_LevelDataConverter_CreateLevelData_Uses();
    auto* level = reinterpret_cast<Game_LevelData*>(CallStaticMethod<CorvanObject*>(uses.ScriptableObject_CreateInstanceOfType_Game_LevelData));
    CodegenNullCheck(level)->isHex = isHex;
    level->tiles = records;
    level->size = size;
    return level;
}

// for x, for y: tile = map.GetTile(x, y); if (tile != null) records.Add(new TileRecord((x, y), tile.rotation, tile.connections));
Game_LevelData* Game_LevelDataConverter_ToLevelData(Game_HexMap* map, const VmMethodRecord*)
{
    const auto uses = Game_LevelDataConverter_ToLevelData_Uses();
    auto* records = NewObject<System_Collections_Generic_List_1_Object>(uses.System_Collections_Generic_List_1_Game_TileRecord);
    System_Collections_Generic_List_1_Object_ctor_0(records, nullptr);
    game::ForEachTile(map, [&](int32_t x, int32_t y, Game_Tile* tile) {
        auto* record = NewObject<Game_TileRecord>(uses.TileRecord);
        Game_TileRecord_ctor(record, Game_GridCoord{x, y}, tile->m_Rotation, tile->m_Connections, nullptr);
        System_Collections_Generic_List_1_Object_Add(records, &record->object, nullptr);
    });
    return Game_LevelDataConverter_CreateLevelData(map->m_DirectionType == Game_DirectionType_Hex,
                                                   reinterpret_cast<System_Collections_Generic_List_1_Game_TileRecord*>(records), map->m_Size, nullptr);
}
