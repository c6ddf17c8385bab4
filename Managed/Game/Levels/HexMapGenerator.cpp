// Bodies of Game.HexMapGenerator: one seed and one parameter set become one hex puzzle. Every random number comes
// from the engine's seeded generator in a fixed order; that order decides which map a seed gives, so the steps
// below draw exactly where and as often as they say.
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"

using corvan::vm::AsBase;
using game::Coord;
using game::CoordList;

namespace
{
using CheckList = System_Collections_Generic_List_1_Object;

// The random numbers drawn in this file pass through this function and the next. An added, dropped
// or moved call changes the map of every seed whose generation gets that far.
float DrawFloat() { return VelmoEngine_Random_Range(0.0f, 1.0f, nullptr); }
// The upper bound is excluded. Callers add 1 to include a greatest value, or pass a pool's size to
// get an index into it.
int32_t DrawInt(int32_t min, int32_t max) { return VelmoEngine_Random_RangeOfInts(min, max, nullptr); }

// Returns a reference, so callers can read or raise the count in place. The outer array is indexed
// by x and the inner by y; `p` must lie inside the grid that CreateGrid made.
int32_t& Visits(Game_HexMapGenerator* generator, Game_GridCoord p)
{
    return corvan::vm::ArrayElementAt<int32_t>(corvan::vm::LoadArrayElement<ManagedArrayHeader*>(generator->visits, p.x), p.y);
}

// The tile at `p`, made (next id, rotation 0, no connections) and added when the position is empty.
Game_Tile* TileAt(Game_HexMapGenerator* generator, Game_GridCoord p)
{
    Game_HexMap* map = generator->map;
    if (Game_Tile* tile = Game_HexMap_GetTile_At(map, p, nullptr))
        return tile;
    Game_Tile* tile = Game_BoardBuilder_CreateTile(Game_DirectionType_Hex, generator->nextTileId, p, 0, nullptr, nullptr);
    // Advances only when a tile is made, so ids follow the order of creation from 0.
    generator->nextTileId = corvan::vm::WrappingAdd(generator->nextTileId, 1);
    Game_HexMap_AddTile(map, tile, nullptr);
    return tile;
}

// Compares with the stored directions and takes no account of rotation. That holds during growth,
// when tiles still have the rotation 0 they were made with.
bool HasStoredConnection(Game_Tile* tile, Game_GridCoord direction)
{
    CoordList* connections = tile->m_Connections;
    for (int32_t i = 0; i < game::CountOf(connections); ++i)
        if (game::SameCoord(game::CoordAt(connections, i), direction))
            return true;
    return false;
}

// One possible step of a path: the cell it leads to and the direction that leads there.
struct Move
{
    Game_GridCoord neighbour;
    Game_GridCoord direction;
};

// The directions the tile has no connection in yet, in direction order, whose neighbour is inside the grid and is
// either empty or not yet visited `maxVisits` times.
int32_t CandidateMoves(Game_HexMapGenerator* generator, Game_Tile* tile, Move (&moves)[game::kHexDirectionCount])
{
    Game_HexMap* map = generator->map;
    int32_t count = 0;
    // The order of the offsets fixes the order of the moves, and so which move a given random
    // index picks.
    for (Game_GridCoord direction : game::kHexOffsets)
    {
        if (HasStoredConnection(tile, direction))
            continue;
        const Game_GridCoord n = Game_HexMap_GetNeighbourPosition(map, tile->m_Position, direction, nullptr);
        if (game::SameCoord(n, game::kInvalidPosition))
            continue;
        // An empty neighbour is accepted without a look at its visits. With maxVisits 2, a tile
        // visited once may still be entered and one visited twice may not.
        if (Game_HexMap_GetTile_At(map, n, nullptr) != nullptr && Visits(generator, n) >= generator->parameters->maxVisits)
            continue;
        // At most one move is stored for each direction, so the array cannot overflow.
        moves[count++] = Move{n, direction};
    }
    return count;
}
} // namespace

void Game_HexMapGeneratorParameters_ctor(Game_HexMapGeneratorParameters* receiver, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
}

void Game_HexMapGenerator_SetParameters(Game_HexMapGenerator* receiver, Game_HexMapGeneratorParameters* p, const VmMethodRecord*)
{
    // Stored before CreateChecks, which reads the limit from it. The object is kept by reference,
    // so sizes and chances edited later do take effect at the next Generate.
    receiver->parameters = p;
    Game_HexMapGenerator_CreateChecks(receiver, nullptr);
}

// The empty-cell limit is copied now: later edits of the parameter asset do not reach the check.
void Game_HexMapGenerator_CreateChecks(Game_HexMapGenerator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_HexMapGenerator_CreateChecks_Uses();
    auto* checks = corvan::vm::NewObject<System_Collections_Generic_List_1_Game_MapCheck>(uses.System_Collections_Generic_List_1_Game_MapCheck);
    auto* list = reinterpret_cast<CheckList*>(checks);
    System_Collections_Generic_List_1_Object_ctor_0(list, nullptr);

    // The check's constructor takes its limit as an array, here with a single element.
    ManagedArrayHeader* limit = corvan::vm::CodegenNewVector(uses.System_Int32_Array, 1);
    corvan::vm::StoreArrayElement<int32_t>(limit, 0, corvan::vm::CodegenNullCheck(receiver->parameters)->maxEmptyCells);
    auto* maxEmpty = corvan::vm::NewObject<Game_MaxEmptyCellsCheck>(uses.MaxEmptyCellsCheck);
    Game_MaxEmptyCellsCheck_ctor(maxEmpty, limit, nullptr);
    auto* portrait = corvan::vm::NewObject<Game_PortraitCheck>(uses.PortraitCheck);
    Game_PortraitCheck_ctor(portrait, nullptr);
    auto* solved = corvan::vm::NewObject<Game_SolvedCheck>(uses.SolvedCheck);
    Game_SolvedCheck_ctor(solved, nullptr);
    auto* isolated = corvan::vm::NewObject<Game_NoIsolatedTileCheck>(uses.NoIsolatedTileCheck);
    Game_NoIsolatedTileCheck_ctor(isolated, nullptr);
    // This is also the order in which RunChecks asks them, and it stops at the first refusal.
    for (CorvanObject* check : {&maxEmpty->object, &portrait->object, &solved->object, &isolated->object})
        System_Collections_Generic_List_1_Object_Add(list, check, nullptr);
    // Assigned last, so the generator never holds a partly filled list, and an error on the way
    // leaves the former one in place.
    receiver->checks = checks;
}

// SetParameters must have run first. The steps share their state through the receiver's fields, so
// their order is fixed: size, grid, paths, mirroring, checks, scrambling. A map that fails a check
// gives null.
Game_HexMap* Game_HexMapGenerator_Generate(Game_HexMapGenerator* receiver, int32_t seed, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver->parameters);
    // This reseeds the engine's shared generator, not a private one: draws made elsewhere
    // afterwards continue from the state this method leaves.
    VelmoEngine_Random_InitState(seed, nullptr);
    Game_HexMapGenerator_ChooseSize(receiver, nullptr);
    Game_HexMapGenerator_CreateGrid(receiver, nullptr);
    Game_HexMapGenerator_GrowPaths(receiver, nullptr);
    // Growth ran on the half grid that ChooseSize left. The visit counts still have that size, so
    // no path may be grown after this point.
    if (receiver->mirror)
        receiver->map = Game_HexMapFactory_Mirror(receiver->map, receiver->mirrorVertical, nullptr);
    // Only the return value is null on failure; receiver->map, and with it get_map, still holds
    // the refused map.
    if (!Game_HexMapGenerator_RunChecks(receiver, nullptr))
        return nullptr;
    // Comes after the checks, so they judge the tiles as they were built, before any random turn.
    Game_HexMapGenerator_ScrambleRotations(receiver, nullptr);
    return receiver->map;
}

void Game_HexMapGenerator_ChooseSize(Game_HexMapGenerator* receiver, const VmMethodRecord*)
{
    const Game_HexMapGeneratorParameters* p = receiver->parameters;
    // The height is drawn from the width upwards, so a width above maxHeight would leave that draw
    // an empty range.
    if (p->maxWidth > p->maxHeight)
        game::RaiseWithMessage(Game_HexMapGenerator_ChooseSize_Uses().Exception,
                               "The parameter set allows a grid wider than its greatest height.");
    receiver->width = DrawInt(p->minWidth, corvan::vm::WrappingAdd(p->maxWidth, 1));
    // The grid is at least as high as it is wide before any halving. With maxHeight 8, a width of
    // 5 gives a height from 5 to 8.
    receiver->height = DrawInt(receiver->width, corvan::vm::WrappingAdd(p->maxHeight, 1));
    receiver->pathCount = DrawInt(p->minPaths, corvan::vm::WrappingAdd(p->maxPaths, 1));
    // Cleared first because the generator may be used for several seeds and would otherwise keep
    // the last map's choice.
    receiver->mirror = false;
    // A mirrorChance of 1 always passes, as the draw cannot exceed it.
    if (DrawFloat() > p->mirrorChance)
        return;
    // A side can be halved only if at least 2 cells remain: 4 * 0.5 = 2 passes, 3 * 0.5 = 1.5 does
    // not.
    const bool wide = static_cast<float>(receiver->width) * 0.5f >= 2.0f;
    const bool tall = static_cast<float>(receiver->height) * 0.5f >= 2.0f;
    if (!wide && !tall)
        return;
    receiver->mirror = true;
    // The extra number is drawn only when both sides qualify; otherwise the one side that does is
    // taken. A 3 by 6 grid is mirrored vertically without a draw, and its height becomes 3.
    const bool vertical = wide && tall ? DrawFloat() <= p->verticalMirrorChance : tall;
    receiver->mirrorVertical = vertical;
    // From here on width and height describe the half that is grown. The division rounds down, so
    // 7 becomes 3.
    if (vertical)
        receiver->height /= 2;
    else
        receiver->width /= 2;
}

void Game_HexMapGenerator_CreateGrid(Game_HexMapGenerator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_HexMapGenerator_CreateGrid_Uses();
    receiver->map = Game_HexMapFactory_Create(Game_DirectionType_Hex, Coord(receiver->width, receiver->height), nullptr);
    ManagedArrayHeader* visits = corvan::vm::CodegenNewVector(uses.System_Int32_Array_Array, receiver->width);
    // One zeroed column of counts for each x, matching the [x][y] access in Visits.
    for (int32_t x = 0; x < receiver->width; ++x)
        corvan::vm::StoreArrayReference(visits, x, corvan::vm::CodegenNewVector(uses.System_Int32_Array, receiver->height));
    receiver->visits = visits;
    // Reset for each map, so that a reused generator gives the same result for a seed. The branch
    // count is then shared by all paths of the map.
    receiver->nextTileId = 0;
    receiver->branchCount = 0;
}

void Game_HexMapGenerator_GrowPaths(Game_HexMapGenerator* receiver, const VmMethodRecord*)
{
    for (int32_t i = 0; i < receiver->pathCount; ++i)
    {
        // Chosen anew for each path, since the earlier ones have filled cells. Once the grid is
        // full this gives the invalid position without a draw, and the remaining passes do
        // nothing.
        const Game_GridCoord start = Game_HexMapGenerator_PickStart(receiver, nullptr);
        if (!game::SameCoord(start, game::kInvalidPosition))
            Game_HexMapGenerator_Grow(receiver, start, 0, nullptr);
    }
}

// Interior positions whose six neighbours are all empty come first; any empty position otherwise.
Game_GridCoord Game_HexMapGenerator_PickStart(Game_HexMapGenerator* receiver, const VmMethodRecord*)
{
    Game_HexMap* map = receiver->map;
    CoordList* empty = Game_HexMap_GetEmptyPositions(map, nullptr);
    const int32_t emptyCount = game::CountOf(empty);
    if (emptyCount == 0)
        return game::kInvalidPosition;
    CoordList* free = game::NewCoordList(empty->object.klass, emptyCount);
    for (int32_t i = 0; i < emptyCount; ++i)
    {
        const Game_GridCoord p = game::CoordAt(empty, i);
        CoordList* neighbours = Game_HexMap_GetNeighbourPositions(map, p, nullptr);
        // A cell at the edge has fewer than six neighbours inside the grid and does not qualify.
        if (game::CountOf(neighbours) != game::kHexDirectionCount)
            continue;
        bool allEmpty = true;
        for (int32_t k = 0; k < game::kHexDirectionCount && allEmpty; ++k)
            allEmpty = Game_HexMap_GetTile_At(map, game::CoordAt(neighbours, k), nullptr) == nullptr;
        if (allEmpty)
            game::Append(free, p);
    }
    // `empty` has at least one position here, so the pool is never empty. Exactly one number is
    // drawn whichever list is used.
    CoordList* pool = game::CountOf(free) > 0 ? free : empty;
    return game::CoordAt(pool, DrawInt(0, game::CountOf(pool)));
}

// Grows depth first: each step follows its path to the end before the next step from this tile
// begins.
void Game_HexMapGenerator_Grow(Game_HexMapGenerator* receiver, Game_GridCoord position, int32_t depth, const VmMethodRecord*)
{
    const Game_HexMapGeneratorParameters* p = receiver->parameters;
    // The caller has already made and connected this position's tile, so a path ends on a tile
    // that is not counted as visited. With maxDepth 3, an unbranched path from depth 0 makes at
    // most 3 connections.
    if (depth >= p->maxDepth)
        return;
    // Counted before any move is chosen, so that a path looping back here during the recursion
    // sees this visit.
    Visits(receiver, position) += 1;
    Game_Tile* tile = TileAt(receiver, position);
    int32_t steps = 1;
    // The budget is tested first: once it is spent, no number is drawn for branching.
    if (receiver->branchCount < p->maxBranches && DrawFloat() < p->branchChance)
    {
        receiver->branchCount += 1;
        // The extra branches come on top of the one ordinary step. Limits of 1 and 2 give 2 or 3
        // steps.
        steps = corvan::vm::WrappingAdd(DrawInt(p->minExtraBranches, corvan::vm::WrappingAdd(p->maxExtraBranches, 1)), 1);
        // Possible only with a negative number of extra branches: -1 gives 0 steps.
        if (steps < 1)
            return;
    }
    for (int32_t step = 0; step < steps; ++step)
    {
        Move moves[game::kHexDirectionCount];
        // Collected again for each step, because the recursion of the step before may have filled
        // or connected neighbouring cells.
        const int32_t count = CandidateMoves(receiver, tile, moves);
        if (count == 0)
            return;
        Move toEmpty[game::kHexDirectionCount], toOccupied[game::kHexDirectionCount];
        int32_t emptyCount = 0, occupiedCount = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            if (Game_HexMap_GetTile_At(receiver->map, moves[i].neighbour, nullptr) == nullptr)
                toEmpty[emptyCount++] = moves[i];
            else
                toOccupied[occupiedCount++] = moves[i];
        }
        // A number is drawn only when both kinds of move exist. If just one kind does, it is used
        // whatever newTileChance says.
        const bool useEmpty = emptyCount > 0 && (occupiedCount == 0 || DrawFloat() <= p->newTileChance);
        const Move* pool = useEmpty ? toEmpty : toOccupied;
        const int32_t poolSize = useEmpty ? emptyCount : occupiedCount;
        if (poolSize == 0)
            game::RaiseWithMessage(Game_HexMapGenerator_Grow_Uses().Exception, "No move is left to grow a path.");
        const Move move = pool[DrawInt(0, poolSize)];
        Game_Tile_AddConnection(tile, move.direction, nullptr);
        const Game_GridCoord next = Game_HexMap_GetNeighbourPosition(receiver->map, tile->m_Position, move.direction, nullptr);
        Game_Tile* nextTile = TileAt(receiver, next);
        Game_GridCoord direction = move.direction;
        // Connections are stored in pairs, one on each tile in opposite directions. CandidateMoves
        // relies on this to keep the neighbour from choosing the same link again.
        Game_Tile_AddConnection(nextTile, Game_GridCoord_Negated(&direction, nullptr), nullptr);
        Game_HexMapGenerator_Grow(receiver, next, depth + 1, nullptr);
    }
}

// The first refusal ends the run, and an empty list accepts any map. The list exists only after
// SetParameters or CreateChecks.
bool Game_HexMapGenerator_RunChecks(Game_HexMapGenerator* receiver, const VmMethodRecord*)
{
    auto* checks = reinterpret_cast<CheckList*>(corvan::vm::CodegenNullCheck(receiver->checks));
    const int32_t count = System_Collections_Generic_List_1_Object_get_Count(checks, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* check = reinterpret_cast<Game_MapCheck*>(System_Collections_Generic_List_1_Object_get_Item(checks, i, nullptr));
        if (!Game_MapCheck_IsValid_Virtual(check, receiver->map))
            return false;
    }
    return true;
}

void Game_HexMapGenerator_ScrambleRotations(Game_HexMapGenerator* receiver, const VmMethodRecord*)
{
    Game_HexMap* map = receiver->map;
    // Columns outside, rows inside: this order assigns the random numbers to the tiles and must
    // stay as it is. Empty cells take no number.
    for (int32_t x = 0; x < map->m_Size.x; ++x)
        for (int32_t y = 0; y < map->m_Size.y; ++y)
            if (Game_Tile* tile = Game_HexMap_GetTile_XY(map, x, y, nullptr))
            {
                // From 0 to 5 turns, so a tile may also keep the position it was built in.
                const int32_t turns = DrawInt(0, game::kHexDirectionCount);
                for (int32_t i = 0; i < turns; ++i)
                    Game_Tile_Rotate(tile, nullptr);
            }
}

Game_HexMap* Game_HexMapGenerator_get_map(Game_HexMapGenerator* receiver, const VmMethodRecord*) { return receiver->map; }
