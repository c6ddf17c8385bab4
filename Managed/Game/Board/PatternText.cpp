// Bodies of Game.PatternText: connection lists as texts of '0' and '1', one character per direction, and their turn.
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"

#include <string>

namespace
{
// Neighbouring entries are a quarter turn apart and the last leads back to the first, so moving a
// '1' to the next character turns the connection by one step. The order is therefore part of the
// text's meaning.
constexpr Game_GridCoord kSquareOffsets[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

bool Holds(game::CoordList* connections, Game_GridCoord direction)
{
    // A linear search by value; a direction listed twice still gives a single '1'.
    for (int32_t i = 0; i < game::CountOf(connections); ++i)
        if (game::SameCoord(game::CoordAt(connections, i), direction))
            return true;
    return false;
}

template <size_t N>
ManagedStringHeader* Over(game::CoordList* connections, const Game_GridCoord (&directions)[N])
{
    std::string text;
    // The text has one character per direction whatever the list holds: connections (1, 0) and
    // (-1, 0) over the square offsets give "0101". A connection outside the table leaves no mark.
    for (const Game_GridCoord& direction : directions)
        text += Holds(corvan::vm::CodegenNullCheck(connections), direction) ? '1' : '0';
    return corvan::vm::NewStringFromUtf8(text.c_str());
}
} // namespace

ManagedStringHeader* Game_PatternText_BuildPatternText(game::CoordList* connections, ManagedArrayHeader* directions, const VmMethodRecord*)
{
    std::string text;
    // The caller's array sets both the length and the order of the text, so texts are comparable
    // only when built over the same directions.
    for (uint32_t i = 0; i < corvan::vm::ArrayLength(directions); ++i)
        text += Holds(corvan::vm::CodegenNullCheck(connections), corvan::vm::LoadArrayElement<Game_GridCoord>(directions, i)) ? '1' : '0';
    return corvan::vm::NewStringFromUtf8(text.c_str());
}

ManagedStringHeader* Game_PatternText_BuildSquarePatternText(game::CoordList* connections, const VmMethodRecord*)
{
    return Over(connections, kSquareOffsets);
}

ManagedStringHeader* Game_PatternText_BuildHexPatternText(game::CoordList* connections, const VmMethodRecord*)
{
    return Over(connections, game::kHexOffsets);
}

// A '1' at k moves to (k + 1) mod n; any other character counts as '0'.
ManagedStringHeader* Game_PatternText_RotatePatternText(ManagedStringHeader* text, const VmMethodRecord*)
{
    const std::string from = corvan::vm::StringToUtf8(corvan::vm::CodegenNullCheck(text));
    std::string turned(from.size(), '0');
    // Reads from one text and writes to another, so a moved '1' is not moved again: "0011" becomes
    // "1001", the last one wrapping to the front. For an empty text the loop does not run, so the
    // modulo by zero is not reached.
    for (size_t k = 0; k < from.size(); ++k)
        if (from[k] == '1')
            turned[(k + 1) % from.size()] = '1';
    return corvan::vm::NewStringFromUtf8(turned.c_str());
}
