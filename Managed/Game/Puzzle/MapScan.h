// The whole-board scan of a map: x from 0 upward and inside it y from 0 upward, empty positions passed over.
#pragma once

#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

namespace game
{
// Calls `each(x, y, tile)` for every tile of the map in scan order.
template <typename Each>
inline void ForEachTile(Game_HexMap* map, Each each)
{
    const Game_GridCoord size = corvan::vm::CodegenNullCheck(map)->m_Size;
    for (int32_t x = 0; x < size.x; ++x)
        for (int32_t y = 0; y < size.y; ++y)
            if (Game_Tile* tile = Game_HexMap_GetTile_XY(map, x, y, nullptr))
                each(x, y, tile);
}
} // namespace game
