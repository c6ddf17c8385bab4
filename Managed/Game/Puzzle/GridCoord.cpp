// Bodies of Game.GridCoord: the arithmetic of positions and offsets, the table of canonical offsets and the direction
// conversions of both grid kinds.
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <cmath>

using corvan::vm::WrappingAdd;
using corvan::vm::WrappingMultiply;
using corvan::vm::WrappingNegate;
using corvan::vm::WrappingSubtract;
using game::Coord;

namespace
{
// Table indices, in the order the static initialiser writes them.
enum TableIndex : int32_t
{
    // The order must match the entries in the static initialiser. The six hex entries must also
    // stay together and in the order of the direction numbers, because the conversions compute
    // kHexUp + value.
    kSquareUp, kSquareRight, kSquareDown, kSquareLeft, kOne,
    kHexUp, kHexUpRight, kHexDownRight, kHexDown, kHexDownLeft, kHexUpLeft,
    kZero, kInvalid, kTableSize
};

// Returns a copy, so callers cannot change the shared table through the result.
Game_GridCoord TableEntry(VmClassRecord* gridCoord, int32_t index)
{
    ManagedArrayHeader* table = corvan::vm::StaticFieldsOf<Game_GridCoord_StaticFields>(gridCoord)->s_Table;
    return corvan::vm::LoadArrayElement<Game_GridCoord>(table, index);
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : (value > high ? high : value); }
} // namespace

void Game_GridCoord_ctor(Game_GridCoord* receiver, int32_t x, int32_t y, const VmMethodRecord*)
{
    receiver->x = x;
    receiver->y = y;
}

void Game_GridCoord_cctor(const VmMethodRecord*)
{
    const auto uses = Game_GridCoord_cctor_Uses();
    // Some values occur twice: {0, 1} is both square up and hex up, and {-1, -1} is both hex
    // down-left and the invalid entry. A coordinate alone therefore does not tell which entry it
    // came from.
    static constexpr Game_GridCoord kEntries[kTableSize] = {
        {0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1},
        {0, 1}, {1, 1}, {1, -1}, {0, -1}, {-1, -1}, {-1, 1},
        {0, 0}, {-1, -1}};
    ManagedArrayHeader* table = corvan::vm::CodegenNewVector(uses.GridCoord_Array, kTableSize);
    for (int32_t i = 0; i < kTableSize; ++i)
        corvan::vm::StoreArrayElement<Game_GridCoord>(table, i, kEntries[i]);
    // The field is set after the loop, so the table it refers to has all its entries.
    static_cast<Game_GridCoord_StaticFields*>(uses.GridCoord->static_data)->s_Table = table;
}

VelmoEngine_Vector3 Game_GridCoord_ToVector3(Game_GridCoord* receiver, const VmMethodRecord*)
{
    // A float holds whole numbers exactly up to 16777216; larger coordinates may be rounded.
    return VelmoEngine_Vector3{static_cast<float>(receiver->x), static_cast<float>(receiver->y), 0.0f};
}

ManagedStringHeader* Game_GridCoord_ToString(Game_GridCoord* receiver, const VmMethodRecord*)
{
    return corvan::vm::NewStringFromUtf8(game::CoordText(*receiver).c_str());
}

// Another type or null is simply not equal: callers compare against whatever a collection holds.
bool Game_GridCoord_Equals(Game_GridCoord* receiver, CorvanObject* obj, const VmMethodRecord*)
{
    const auto uses = Game_GridCoord_Equals_Uses();
    // The class has to be GridCoord itself, and this must be settled before the box is read as one
    // below.
    if (obj == nullptr || obj->klass != uses.GridCoord)
        return false;
    return game::SameCoord(*receiver, *static_cast<Game_GridCoord*>(corvan::vm::UnboxValuePointer(obj)));
}

int32_t Game_GridCoord_GetHashCode(Game_GridCoord* receiver, const VmMethodRecord*)
{
    // Equal coordinates give equal hashes, as collections need. The multiplication makes the order
    // of x and y count: (1, 2) gives 397 ^ 2 = 399, while (2, 1) gives 794 ^ 1 = 795. It wraps for
    // large x instead of overflowing.
    return WrappingMultiply(receiver->x, 397) ^ receiver->y;
}

bool Game_GridCoord_op_Equality(Game_GridCoord a, Game_GridCoord b, const VmMethodRecord*) { return game::SameCoord(a, b); }
bool Game_GridCoord_op_Inequality(Game_GridCoord a, Game_GridCoord b, const VmMethodRecord*) { return !game::SameCoord(a, b); }

Game_GridCoord Game_GridCoord_op_Addition(Game_GridCoord a, Game_GridCoord b, const VmMethodRecord*)
{
    // Wraps around at the ends of the 32-bit range: 2147483647 + 1 becomes -2147483648. Plain
    // signed addition would be undefined there in C++.
    return Coord(WrappingAdd(a.x, b.x), WrappingAdd(a.y, b.y));
}

Game_GridCoord Game_GridCoord_op_Subtraction(Game_GridCoord a, Game_GridCoord b, const VmMethodRecord*)
{
    return Coord(WrappingSubtract(a.x, b.x), WrappingSubtract(a.y, b.y));
}

Game_GridCoord Game_GridCoord_op_Multiply_ScalarFirst(int32_t k, Game_GridCoord a, const VmMethodRecord*)
{
    return Coord(WrappingMultiply(a.x, k), WrappingMultiply(a.y, k));
}

Game_GridCoord Game_GridCoord_op_Multiply_CoordFirst(Game_GridCoord a, int32_t k, const VmMethodRecord*)
{
    // The product reads nothing from the table, but this operator still makes sure that the type's
    // initialiser has run.
    corvan::vm::EnsureTypeInitialized(Game_GridCoord_op_Multiply_CoordFirst_Uses().GridCoord);
    return Coord(WrappingMultiply(a.x, k), WrappingMultiply(a.y, k));
}

Game_GridCoord Game_GridCoord_Negated(Game_GridCoord* receiver, const VmMethodRecord*)
{
    // -2147483648 has no positive counterpart in 32 bits and stays as it is.
    return Coord(WrappingNegate(receiver->x), WrappingNegate(receiver->y));
}

Game_GridCoord Game_GridCoord_Mirrored(Game_GridCoord* receiver, bool acrossHorizontal, const VmMethodRecord*)
{
    // Mirroring across the horizontal flips y, so (2, 3) becomes (2, -3); otherwise x flips and
    // the result is (-2, 3).
    return acrossHorizontal ? Coord(receiver->x, WrappingNegate(receiver->y)) : Coord(WrappingNegate(receiver->x), receiver->y);
}

Game_GridCoord Game_GridCoord_ClampedToUnit(Game_GridCoord* receiver, const VmMethodRecord*)
{
    // Each axis is limited by itself, so (5, -3) becomes (1, -1) and (0, 4) becomes (0, 1). The
    // result is one of nine offsets, including zero, and need not be a direction of either grid.
    return Coord(Clamp(receiver->x, -1, 1), Clamp(receiver->y, -1, 1));
}

float Game_GridCoord_AngleDegrees(Game_GridCoord* receiver, const VmMethodRecord*)
{
    // atan2 takes y first. The angle runs counterclockwise from the positive x axis, between -180
    // and 180 degrees: (0, 1) gives about 90, (1, 1) about 45 and (0, 0) gives 0.
    const float radians = static_cast<float>(std::atan2(static_cast<double>(receiver->y), static_cast<double>(receiver->x)));
    return radians * 180.0f / 3.1415927f;
}

Game_GridCoord Game_GridCoord_FromSquareDirection(int32_t d, const VmMethodRecord*)
{
    const auto uses = Game_GridCoord_FromSquareDirection_Uses();
    switch (d)
    {
    case Game_SquareDirection_Right: return TableEntry(uses.GridCoord, kSquareRight);
    case Game_SquareDirection_Left: return TableEntry(uses.GridCoord, kSquareLeft);
    case Game_SquareDirection_Up: return TableEntry(uses.GridCoord, kSquareUp);
    case Game_SquareDirection_Down: return TableEntry(uses.GridCoord, kSquareDown);
    // An unknown direction gives the zero offset instead of an error, unlike an unknown hex
    // direction in DirectionToOffset.
    default: return TableEntry(uses.GridCoord, kZero);
    }
}

int32_t Game_GridCoord_ToSquareDirection(Game_GridCoord* receiver, const VmMethodRecord*)
{
    const auto uses = Game_GridCoord_ToSquareDirection_Uses();
    const Game_GridCoord c = *receiver;
    if (game::SameCoord(c, TableEntry(uses.GridCoord, kSquareUp)))
        return Game_SquareDirection_Up;
    if (game::SameCoord(c, TableEntry(uses.GridCoord, kSquareDown)))
        return Game_SquareDirection_Down;
    if (game::SameCoord(c, TableEntry(uses.GridCoord, kSquareLeft)))
        return Game_SquareDirection_Left;
    if (game::SameCoord(c, TableEntry(uses.GridCoord, kSquareRight)))
        return Game_SquareDirection_Right;
    // Only the four unit offsets match, so (0, 2) or a diagonal ends here. The call raises and
    // does not come back, which is why no return follows.
    game::RaiseWithMessage(uses.Exception, "The offset " + game::CoordText(c) + " is no square direction.");
}

int32_t Game_GridCoord_OffsetToDirection(Game_GridCoord* receiver, Game_DirectionType kind, const VmMethodRecord*)
{
    const auto uses = Game_GridCoord_OffsetToDirection_Uses();
    if (kind == Game_DirectionType_Square)
        return Game_GridCoord_ToSquareDirection(receiver, nullptr);
    if (kind == Game_DirectionType_Hex)
    {
        // The position among the hex entries is the direction number: (1, -1) is the third of them
        // and gives 2. An offset that matches none, or a kind that is neither square nor hex,
        // reaches the error below.
        for (int32_t value = 0; value < game::kHexDirectionCount; ++value)
            if (game::SameCoord(*receiver, TableEntry(uses.GridCoord, kHexUp + value)))
                return value;
    }
    game::RaiseWithMessage(uses.Exception, "The offset " + game::CoordText(*receiver) + " is no direction of this grid.");
}

Game_GridCoord Game_GridCoord_DirectionToOffset(Game_DirectionType kind, int32_t value, const VmMethodRecord*)
{
    const auto uses = Game_GridCoord_DirectionToOffset_Uses();
    if (kind == Game_DirectionType_Square)
        return Game_GridCoord_FromSquareDirection(value, nullptr);
    // Any kind other than square is treated as hex. The range check must come before the lookup,
    // since the neighbouring entries are valid table slots: 6 would read the zero offset and -1
    // the entry for One.
    if (value < 0 || value >= game::kHexDirectionCount)
        game::RaiseArgumentError(uses.ArgumentException, "A hex direction is a number from 0 to 5.");
    return TableEntry(uses.GridCoord, kHexUp + value);
}

// The name is pasted into the getter, its uses function and the table index, so all three must be
// spelled alike.
#define GAME_GRID_COORD_TABLE_GETTER(Name) \
    Game_GridCoord Game_GridCoord_get_##Name(const VmMethodRecord*) { return TableEntry(Game_GridCoord_get_##Name##_Uses().GridCoord, k##Name); }
GAME_GRID_COORD_TABLE_GETTER(SquareUp)
GAME_GRID_COORD_TABLE_GETTER(SquareRight)
GAME_GRID_COORD_TABLE_GETTER(SquareDown)
GAME_GRID_COORD_TABLE_GETTER(SquareLeft)
GAME_GRID_COORD_TABLE_GETTER(One)
GAME_GRID_COORD_TABLE_GETTER(HexUp)
GAME_GRID_COORD_TABLE_GETTER(HexUpRight)
GAME_GRID_COORD_TABLE_GETTER(HexDownRight)
GAME_GRID_COORD_TABLE_GETTER(HexDown)
GAME_GRID_COORD_TABLE_GETTER(HexDownLeft)
GAME_GRID_COORD_TABLE_GETTER(HexUpLeft)
GAME_GRID_COORD_TABLE_GETTER(Zero)
GAME_GRID_COORD_TABLE_GETTER(Invalid)
#undef GAME_GRID_COORD_TABLE_GETTER
