// Plain access to an editor tile's connection toggles for the board's whole-board edits (keeping connections across
// a rebuild, filling empty tiles at random): directions as plain values, so nothing managed is held in native
// memory while new tiles are made.
#pragma once

#include "Managed/Game/Board/BoardSupport.h"
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"

#include <vector>

namespace game::editor
{
// The board's tiles in the dictionary's order, taken before a visit (a visit that changes the dictionary changes no
// running enumeration). The dictionary keeps them reachable meanwhile.
inline std::vector<Game_EditorTileView*> TilesInOrder(Game_BoardEditorView* view)
{
    std::vector<Game_EditorTileView*> tiles;
    auto* dictionary = reinterpret_cast<System_Collections_Generic_Dictionary_2_Int32_Object*>(corvan::vm::CodegenNullCheck(view)->m_tiles);
    if (dictionary == nullptr)
        return tiles;
    auto* values = System_Collections_Generic_Dictionary_2_Int32_Object_get_Values(dictionary, nullptr);
    auto cursor = System_Collections_Generic_Dictionary_2_ValueCollection_Int32_Object_GetEnumerator(values, nullptr);
    while (System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator_Int32_Object_MoveNext(&cursor, nullptr))
        tiles.push_back(reinterpret_cast<Game_EditorTileView*>(
            System_Collections_Generic_Dictionary_2_ValueCollection_Enumerator_Int32_Object_get_Current(&cursor, nullptr)));
    return tiles;
}

inline uint32_t ToggleCount(Game_EditorTileView* tile)
{
    return tile == nullptr || tile->connectionToggles == nullptr ? 0 : corvan::vm::ArrayLength(reinterpret_cast<ManagedArrayHeader*>(tile->connectionToggles));
}

inline Game_EditorConnectionToggle* ToggleAt(Game_EditorTileView* tile, uint32_t i)
{
    return corvan::vm::LoadArrayElement<Game_EditorConnectionToggle*>(reinterpret_cast<ManagedArrayHeader*>(tile->connectionToggles), i);
}

// The directions of the tile's active toggles, in toggle order.
inline std::vector<Game_GridCoord> ActiveDirections(Game_EditorTileView* tile)
{
    std::vector<Game_GridCoord> directions;
    for (uint32_t i = 0; i < ToggleCount(tile); ++i)
        if (Game_EditorConnectionToggle* toggle = ToggleAt(tile, i); toggle != nullptr && toggle->active)
            directions.push_back(toggle->direction);
    return directions;
}

// Each toggle on exactly when its direction is listed (a direction the tile's grid kind lacks is dropped), then the
// tile's picture and arms follow.
inline void ApplyDirections(Game_EditorTileView* tile, const std::vector<Game_GridCoord>& directions)
{
    for (uint32_t i = 0; i < ToggleCount(tile); ++i)
        if (Game_EditorConnectionToggle* toggle = ToggleAt(tile, i); toggle != nullptr)
        {
            toggle->active = false;
            for (const Game_GridCoord& direction : directions)
                toggle->active = toggle->active || SameCoord(direction, toggle->direction);
        }
    Game_EditorTileView_Refresh(tile, nullptr);
}

// The cell beside `position` in `direction` (a hex offset from kHexOffsets, or a square offset), on a grid of that
// kind; kInvalidPosition for an offset that is no hex direction.
inline Game_GridCoord NeighbourOf(Game_GridCoord position, Game_GridCoord direction, bool isHex)
{
    if (!isHex)
        return Coord(position.x + direction.x, position.y + direction.y);
    for (int32_t value = 0; value < kHexDirectionCount; ++value)
        if (SameCoord(kHexOffsets[value], direction))
            return HexNeighbour(position, value);
    return kInvalidPosition;
}
} // namespace game::editor
