// Bodies of Game.BoardLayout: tile places under the board, the board's world size, the pattern match and the
// tutorial highlight. A map without tiles lays out as an empty box at the origin.
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

#include <algorithm>
#include <array>

namespace
{
constexpr float kSqrt3 = 1.7320508f;
constexpr int32_t kHexTurns = 6;

using PatternList = System_Collections_Generic_List_1_Object;

// A hex pattern text: one '0' or '1' per direction.
using HexText = std::array<char16_t, kHexTurns>;

HexText HexTextOf(ManagedStringHeader* text)
{
    HexText flags{};
    std::copy_n(corvan::vm::StringChars(text), kHexTurns, flags.begin());
    return flags;
}

// RotatePatternText's turn: a '1' at k moves to (k + 1) mod 6.
HexText Turned(const HexText& text)
{
    HexText turned;
    turned.fill(u'0');
    for (size_t k = 0; k < text.size(); ++k)
        if (text[k] == u'1')
            turned[(k + 1) % text.size()] = u'1';
    return turned;
}

// Ordinal equality of a stored pattern (null never matches) with the wanted text.
bool SameText(ManagedStringHeader* pattern, const HexText& wanted)
{
    return pattern != nullptr && corvan::vm::StringLength(pattern) == kHexTurns &&
           std::equal(wanted.begin(), wanted.end(), corvan::vm::StringChars(pattern));
}

struct Box
{
    Game_GridCoord size, min;
};

// The occupied cells' bounds; a map without tiles has none, so it gets an empty box at the origin instead of the
// scan's leftover extremes.
Box BoundsOf(Game_HexMap* map)
{
    Game_Pair_2_Game_GridCoord_Game_GridCoord* bounds = Game_HexMap_GetBounds(corvan::vm::CodegenNullCheck(map), nullptr);
    Box box{bounds->m_First, bounds->m_Second};
    if (box.size.x <= 0 || box.size.y <= 0)
        box = Box{game::Coord(0, 0), game::Coord(0, 0)};
    return box;
}

VelmoEngine_Vector2 WorldSize(Game_HexMap* map, Box box, float s)
{
    const float w = float(box.size.x);
    const float h = float(box.size.y);
    if (map->m_DirectionType == Game_DirectionType_Square)
        return VelmoEngine_Vector2{w, h};
    if (box.size.x == 0)
        return VelmoEngine_Vector2{0.0f, 0.0f};
    return VelmoEngine_Vector2{(2.0f * s / kSqrt3) * (0.75f * w + 0.25f), h + 0.5f};
}
} // namespace

VelmoEngine_Vector2 Game_BoardLayout_GetBoardWorldSize(Game_HexMap* map, float tileScaleY, const VmMethodRecord*)
{
    return WorldSize(map, BoundsOf(map), tileScaleY);
}

// x = c·((x − min.x)·1.5)·0.5 − W/2 (a column pitch of 0.75c), y = (y − min.y) + (0.5 for an even column) − H/2.
VelmoEngine_Vector3 Game_BoardLayout_HexTilePosition(Game_Tile* tile, Game_HexMap* map, float tileScaleY, const VmMethodRecord*)
{
    const Box box = BoundsOf(map);
    const VelmoEngine_Vector2 size = WorldSize(map, box, tileScaleY);
    const Game_GridCoord p = corvan::vm::CodegenNullCheck(tile)->m_Position;
    const float c = 2.0f * tileScaleY / kSqrt3;
    const float x = c * (float(p.x - box.min.x) * 1.5f) * 0.5f - 0.5f * size.x;
    // The lift follows the tile's own column number, not its column within the bounds.
    const float lift = p.x % 2 == 0 ? 0.5f : 0.0f;
    const float y = float(p.y - box.min.y) + lift - 0.5f * size.y;
    return VelmoEngine_Vector3{x, y, 0.0f};
}

VelmoEngine_Vector3 Game_BoardLayout_SquareTilePosition(Game_Tile* tile, Game_HexMap* map, const VmMethodRecord*)
{
    const Box box = BoundsOf(map);
    const Game_GridCoord p = corvan::vm::CodegenNullCheck(tile)->m_Position;
    return VelmoEngine_Vector3{float(p.x - box.min.x) - 0.5f * float(box.size.x), float(p.y - box.min.y) - 0.5f * float(box.size.y), 0.0f};
}

Game_Pair_2_Game_ConnectionPattern_Int32* Game_BoardLayout_MatchPattern(System_Collections_Generic_List_1_Game_ConnectionPattern* patterns,
                                                                         game::CoordList* connections, const VmMethodRecord*)
{
    const auto uses = Game_BoardLayout_MatchPattern_Uses();
    auto* list = reinterpret_cast<PatternList*>(corvan::vm::CodegenNullCheck(patterns));
    // The tile's text is made once and turned in place; each pattern is compared in its own characters, so a board
    // of many tiles against a long pattern list makes no text per pattern and turn.
    HexText wanted = HexTextOf(Game_PatternText_BuildHexPatternText(connections, nullptr));
    for (int32_t turns = 0; turns < kHexTurns; ++turns)
    {
        for (int32_t i = 0; i < System_Collections_Generic_List_1_Object_get_Count(list, nullptr); ++i)
        {
            auto* pattern = reinterpret_cast<Game_ConnectionPattern*>(System_Collections_Generic_List_1_Object_get_Item(list, i, nullptr));
            if (pattern == nullptr || !SameText(pattern->pattern, wanted))
                continue;
            auto* match = corvan::vm::NewObject<Game_Pair_2_Game_ConnectionPattern_Int32>(uses.Game_Pair_2_Game_ConnectionPattern_Int32);
            match->m_First = pattern;
            match->m_Second = kHexTurns - turns;
            return match;
        }
        wanted = Turned(wanted);
    }
    return nullptr;
}

Game_Pair_2_VelmoEngine_Sprite_Int32* Game_BoardLayout_FindPatternSprite(Game_ConnectionsContainer* patternSet, game::CoordList* connections,
                                                                          const VmMethodRecord*)
{
    const auto uses = Game_BoardLayout_FindPatternSprite_Uses();
    Game_Pair_2_Game_ConnectionPattern_Int32* match =
        Game_BoardLayout_MatchPattern(corvan::vm::CodegenNullCheck(patternSet)->patterns, connections, nullptr);
    if (match == nullptr)
        return nullptr;
    auto* result = corvan::vm::NewObject<Game_Pair_2_VelmoEngine_Sprite_Int32>(uses.Game_Pair_2_VelmoEngine_Sprite_Int32);
    result->m_First = reinterpret_cast<Game_ConnectionPattern*>(match->m_First)->sprite;
    result->m_Second = match->m_Second;
    return result;
}

bool Game_BoardLayout_ShouldHighlight(int32_t level, int32_t column, const VmMethodRecord*)
{
    if (level == 1 || level == 2)
        return true;
    return level == 0 && Game_BoardLayout_IsHighlightColumn(column, nullptr);
}

bool Game_BoardLayout_IsHighlightColumn(int32_t column, const VmMethodRecord*)
{
    return column == 2 || column == 4;
}

bool Game_BoardLayout_TileHighlight(int32_t level, Game_Tile* tile, const VmMethodRecord*)
{
    Game_Tile* t = corvan::vm::CodegenNullCheck(tile);
    return t->m_DirectionType == Game_DirectionType_Hex && Game_BoardLayout_ShouldHighlight(level, t->m_Position.x, nullptr);
}
