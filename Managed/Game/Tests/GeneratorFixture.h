// What the generator's tests and benchmark share: a parameter set made in code (the values serve as the game's
// default set) and a map's text form, tile by tile.
#pragma once

#include "Game.gen.h"
#include "GameTests.gen.h"
#include "Managed/Game/Native/LevelHost.h"

#include <sstream>
#include <string>

namespace game_tests
{
// The default set's values (Content/Levels/default.parameters holds the same), changed field by field by the tests.
struct GenerationSetup : game_content::GeneratorParameterValues
{
    GenerationSetup()
    {
        minWidth = 3, maxWidth = 5, maxHeight = 7, minPaths = 2, maxPaths = 3, maxDepth = 12;
        branchChance = 0.3f, maxBranches = 2, minExtraBranches = 1, maxExtraBranches = 2;
        newTileChance = 0.7f, maxVisits = 2, mirrorChance = 0.5f, verticalMirrorChance = 0.5f;
        maxEmptyCells = 100, id = 0, attemptsPerLevel = 50;
    }
};

inline Game_HexMapGeneratorParameters* Parameters(const GenerationSetup& s) { return game_host::NewParameters(s); }

inline Game_HexMapGenerator* Generator(const GenerationSetup& s)
{
    Game_HexMapGenerator* generator = GameTests_Make_Generator(nullptr);
    Game_HexMapGenerator_SetParameters(generator, Parameters(s), nullptr);
    return generator;
}

// "WxH:" then " id@x,y r<rotation>[dx,dy;...]" per tile in scan order; "null" for no map.
inline std::string Describe(Game_HexMap* map)
{
    if (map == nullptr)
        return "null";
    std::ostringstream out;
    out << map->m_Size.x << "x" << map->m_Size.y << ":";
    for (int32_t x = 0; x < map->m_Size.x; ++x)
        for (int32_t y = 0; y < map->m_Size.y; ++y)
            if (Game_Tile* t = Game_HexMap_GetTile_XY(map, x, y, nullptr))
            {
                out << " " << t->m_Id << "@" << x << "," << y << "r" << t->m_Rotation << "[";
                for (int32_t i = 0; i < System_Collections_Generic_List_1_Game_GridCoord_get_Count(t->m_Connections, nullptr); ++i)
                {
                    const Game_GridCoord d = System_Collections_Generic_List_1_Game_GridCoord_get_Item(t->m_Connections, i, nullptr);
                    out << d.x << "," << d.y << ";";
                }
                out << "]";
            }
    return out.str();
}
} // namespace game_tests
