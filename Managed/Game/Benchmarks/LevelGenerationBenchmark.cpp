// One level through the runtime (the managed generator, its checks and scramble) against the same algorithm written
// as plain C++ over std::vector with the same engine random state; both are first checked to give the same map.
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Runtime/Foundation/Math/RandomInternalCalls.h"
#include "Runtime/Foundation/Math/RandomState.h"

#include "Game.gen.h"
#include "GameTests.gen.h"
#include "Managed/Game/Tests/GeneratorFixture.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// ---- The plain version ----------------------------------------------------------------------------------------------
struct P
{
    // A P holds either a cell (column, row) or one of the six directions in kHex. A direction is a
    // label and not an offset to add to a cell: Neighbour turns it into a step that depends on the
    // column.
    int x, y;
    bool operator==(const P&) const = default;
};
// The directions stand in turning order, so adding 1 to an index modulo 6 turns by one side, and
// the opposite side is three places on: {1, 1} at index 1 faces {-1, -1} at index 4. Rotated and
// the switch in Neighbour both depend on this order, and Grow scans it to build its candidate
// lists, so reordering the table also changes which tile a given draw picks.
constexpr std::array<P, 6> kHex = {{{0, 1}, {1, 1}, {1, -1}, {0, -1}, {-1, -1}, {-1, 1}}};
// Lies outside any map, so At gives null for it and a missing neighbour needs no separate test
// there.
constexpr P kNone{-1, -1};

// Aborts on a pair that is not one of the six directions, so a badly built connection stops the
// run instead of indexing wrongly.
int HexIndex(P d)
{
    for (int i = 0; i < 6; ++i)
        if (kHex[i] == d)
            return i;
    std::abort();
}

struct PlainTile
{
    int id;
    P at;
    int rotation = 0;
    // Stored as they are before rotation; Rotated applies the rotation. Neighbouring tiles hold
    // opposite directions for a shared side.
    std::vector<P> connections;
};

struct PlainMap
{
    int w, h;
    // Indices are held rather than pointers because tiles may reallocate as it grows. In a map
    // five cells high, cell (2, 1) is entry 2 * 5 + 1 = 11.
    std::vector<int> cells; // index into tiles, -1 for empty; x-major
    std::vector<PlainTile> tiles;
    PlainMap(int width, int height) : w(width), h(height), cells(size_t(width) * size_t(height), -1) {}
    bool Inside(P p) const { return p.x >= 0 && p.y >= 0 && p.x < w && p.y < h; }
    int& Cell(P p) { return cells[size_t(p.x) * size_t(h) + size_t(p.y)]; }
    // The pointer holds only until the next Add, which can move the tiles. Null covers both an
    // empty cell and a position outside the map.
    PlainTile* At(P p) { return Inside(p) && Cell(p) >= 0 ? &tiles[size_t(Cell(p))] : nullptr; }
    P Neighbour(P p, P d) const
    {
        // Odd columns sit half a cell lower than even ones, so the row of a sideways neighbour
        // depends on the column's parity. Direction {1, 1} leads from (1, 2) to (2, 2), but from
        // (2, 2) to (3, 3); the opposite direction leads back in both cases.
        const bool odd = (p.x & 1) != 0;
        P n{};
        switch (HexIndex(d))
        {
        case 0: n = {p.x, p.y + 1}; break;
        case 1: n = odd ? P{p.x + 1, p.y} : P{p.x + 1, p.y + 1}; break;
        case 2: n = odd ? P{p.x + 1, p.y - 1} : P{p.x + 1, p.y}; break;
        case 3: n = {p.x, p.y - 1}; break;
        case 4: n = odd ? P{p.x - 1, p.y - 1} : P{p.x - 1, p.y}; break;
        default: n = odd ? P{p.x - 1, p.y} : P{p.x - 1, p.y + 1}; break;
        }
        return Inside(n) ? n : kNone;
    }
    // The cell must be inside the map and empty: nothing is checked here, and a second tile on a
    // cell would leave the first in tiles with no cell pointing to it.
    PlainTile& Add(int id, P at, std::vector<P> connections)
    {
        Cell(at) = int(tiles.size());
        tiles.push_back(PlainTile{id, at, 0, std::move(connections)});
        return tiles.back();
    }
    std::vector<P> Rotated(const PlainTile& t) const
    {
        std::vector<P> r;
        // With rotation 2, a stored {0, 1} at index 0 comes out as index 2, {1, -1}.
        for (P d : t.connections)
            r.push_back(kHex[size_t((HexIndex(d) + t.rotation) % 6)]);
        return r;
    }
};

struct PlainGenerator
{
    game_tests::GenerationSetup p;
    // A reference to the engine's global state, not a copy. The maps agree only while both
    // versions draw the same numbers in the same order, so a draw added, dropped or moved here
    // makes AcceptedSeed stop the run.
    RandomState& random = GlobalRandomState();
    std::vector<int> visits;
    int width = 0, height = 0, pathCount = 0, nextId = 0, branchCount = 0;
    bool mirror = false, vertical = false;

    float Float() { return RandomRangeFloat(random, 0.0f, 1.0f); }
    int Int(int min, int max) { return RandomRangeInt(random, min, max); }

    PlainTile& TileAt(PlainMap& map, P at)
    {
        if (PlainTile* t = map.At(at))
            return *t;
        return map.Add(nextId++, at, {});
    }

    // Walks depth first from a cell, joining it to a neighbour and going on from there. The caller
    // has already placed and joined the next tile, so reaching the depth limit still leaves a
    // connected end; that last cell just gets no visit counted.
    void Grow(PlainMap& map, P at, int depth)
    {
        if (depth >= p.maxDepth)
            return;
        visits[size_t(at.x) * size_t(height) + size_t(at.y)] += 1;
        TileAt(map, at);
        int steps = 1;
        // The chance is drawn only while branches remain; once the limit is reached, this step
        // takes nothing from the random state.
        if (branchCount < p.maxBranches && Float() < p.branchChance)
        {
            branchCount += 1;
            // The extra branches come on top of the ordinary step: a draw of 2 gives three steps.
            steps = Int(p.minExtraBranches, p.maxExtraBranches + 1) + 1;
            if (steps < 1)
                return;
        }
        for (int s = 0; s < steps; ++s)
        {
            // Looked up again for each step, because the recursion below may have added tiles and
            // moved the storage, and may have joined this very tile to others.
            const PlainTile& tile = *map.At(at);
            std::vector<std::pair<P, P>> toEmpty, toOccupied;
            for (P d : kHex)
            {
                bool has = false;
                for (P c : tile.connections)
                    has = has || c == d;
                if (has)
                    continue;
                const P n = map.Neighbour(at, d);
                if (n == kNone)
                    continue;
                const bool occupied = map.At(n) != nullptr;
                if (occupied && visits[size_t(n.x) * size_t(height) + size_t(n.y)] >= p.maxVisits)
                    continue;
                (occupied ? toOccupied : toEmpty).push_back({n, d});
            }
            if (toEmpty.empty() && toOccupied.empty())
                return;
            // The chance is drawn only when both lists have entries; with one kind of neighbour
            // the choice is forced and costs no draw.
            const bool useEmpty = !toEmpty.empty() && (toOccupied.empty() || Float() <= p.newTileChance);
            const auto& pool = useEmpty ? toEmpty : toOccupied;
            const auto [next, d] = pool[size_t(Int(0, int(pool.size())))];
            map.At(at)->connections.push_back(d);
            // Both ends are recorded together, so a side missing from this tile is missing from
            // its neighbour too, and no connection is entered twice.
            TileAt(map, next).connections.push_back(P{-d.x, -d.y});
            Grow(map, next, depth + 1);
        }
    }

    // Prefers cells whose six neighbours all exist and are empty, and falls back to any empty
    // cell. Border cells never qualify for the first list, since some of their neighbours lie
    // outside. A full map gives kNone without a draw.
    P PickStart(PlainMap& map)
    {
        std::vector<P> empty, free;
        for (int x = 0; x < map.w; ++x)
            for (int y = 0; y < map.h; ++y)
                if (!map.At({x, y}))
                    empty.push_back({x, y});
        if (empty.empty())
            return kNone;
        for (P e : empty)
        {
            int inside = 0;
            bool clear = true;
            for (P d : kHex)
                if (P n = map.Neighbour(e, d); !(n == kNone))
                    ++inside, clear = clear && map.At(n) == nullptr;
            if (inside == 6 && clear)
                free.push_back(e);
        }
        const auto& pool = free.empty() ? empty : free;
        return pool[size_t(Int(0, int(pool.size())))];
    }

    static PlainMap Mirror(PlainMap& half, bool vertical)
    {
        // Room for the reflection plus a spare row: a half four rows high becomes nine rows.
        // Unused cells stay empty and count towards the empty cell limit in Checks.
        PlainMap map(vertical ? half.w : 2 * half.w, vertical ? 2 * half.h + 1 : half.h + 1);
        int maxId = -1, minX = 1 << 30, minY = 1 << 30, maxX = 0, maxY = 0;
        for (int x = 0; x < half.w; ++x)
            for (int y = 0; y < half.h; ++y)
                if (PlainTile* t = half.At({x, y}))
                {
                    map.Add(t->id, t->at, t->connections);
                    maxId = std::max(maxId, t->id), minX = std::min(minX, x), minY = std::min(minY, y);
                    maxX = std::max(maxX, x), maxY = std::max(maxY, y);
                }
        // Returns a new list, so callers can append the result to the list it came from. For
        // upDown, 0 reflects straight up and down like the rest, 1 keeps them unchanged, and 2
        // leaves them out, which stops the axis column from getting its own vertical connections
        // twice.
        auto mirrored = [](const std::vector<P>& cs, bool acrossHorizontal, int upDown) {
            std::vector<P> r;
            for (P d : cs)
            {
                const bool ud = d.x == 0;
                if (upDown != 0 && ud)
                {
                    if (upDown == 1)
                        r.push_back(d);
                    continue;
                }
                r.push_back(acrossHorizontal ? P{d.x, -d.y} : P{-d.x, d.y});
            }
            return r;
        };
        if (vertical)
        {
            // The axis is the highest occupied row. Even columns have their centre on it, so their
            // tiles there stay single and gain the reflected connections.
            for (int x = 0; x < map.w; x += 2)
                if (PlainTile* t = map.At({x, maxY}))
                    for (P m : mirrored(t->connections, true, 0))
                        t->connections.push_back(m);
            // Odd columns lie half a cell below the axis, so their tiles in that row are reflected
            // into the row above.
            for (int x = 1; x < map.w; x += 2)
                if (PlainTile* t = map.At({x, maxY}))
                {
                    auto cs = mirrored(t->connections, true, 0);
                    map.Add(++maxId, {x, maxY + 1}, cs);
                }
            for (int x = 0; x < map.w; ++x)
                for (int y = 0; y < maxY; ++y)
                    if (PlainTile* t = map.At({x, y}))
                    {
                        // The list is built before Add, which may move the tile that t points to.
                        // With maxY 4, row 1 goes to row 7 in an even column and to row 8 in an
                        // odd one.
                        auto cs = mirrored(t->connections, true, 0);
                        map.Add(++maxId, {x, (x & 1) == 0 ? 2 * maxY - y : 2 * maxY + 1 - y}, cs);
                    }
        }
        else
        {
            for (int y = 0; y < map.h; ++y)
                if (PlainTile* t = map.At({maxX, y}))
                    for (P m : mirrored(t->connections, false, 2))
                        t->connections.push_back(m);
            for (int x = 0; x < maxX; ++x)
                for (int y = 0; y < map.h; ++y)
                    if (PlainTile* t = map.At({x, y}))
                    {
                        auto cs = mirrored(t->connections, false, 1);
                        // The column keeps its parity, so the row stays the same: with maxX 3,
                        // column 1 goes to column 5.
                        map.Add(++maxId, {2 * maxX - x, y}, cs);
                    }
        }
        (void)minX, (void)minY;
        return map;
    }

    bool Checks(PlainMap& map)
    {
        int empty = 0, minX = 1 << 30, minY = 1 << 30, maxX = 0, maxY = 0;
        for (int x = 0; x < map.w; ++x)
            for (int y = 0; y < map.h; ++y)
                if (!map.At({x, y}))
                    ++empty;
                else
                    minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
        // Besides too many empty cells, a map whose occupied part is wider than it is high is
        // refused.
        if (empty > p.maxEmptyCells || maxY - minY < maxX - minX)
            return false;
        for (const PlainTile& t : map.tiles)
            for (P d : map.Rotated(t))
            {
                // A connection leading off the map or to an empty cell finds no tile and fails the
                // map. This runs before the scramble, while the rotations are still 0.
                const PlainTile* n = map.At(map.Neighbour(t.at, d));
                bool met = false;
                if (n != nullptr)
                    for (P c : map.Rotated(*n))
                        met = met || (c.x == -d.x && c.y == -d.y);
                if (!met)
                    return false;
            }
        for (const PlainTile& t : map.tiles)
            if (t.connections.empty())
                return false;
        return true;
    }

    // A refused map returns false and leaves out untouched. The per-map fields are set anew, so
    // one generator can serve many seeds.
    bool Generate(int seed, PlainMap& out)
    {
        SeedRandomState(random, uint32_t(seed));
        width = Int(p.minWidth, p.maxWidth + 1);
        // Drawn from the width upwards, so the height is never the smaller of the two.
        height = Int(width, p.maxHeight + 1);
        pathCount = Int(p.minPaths, p.maxPaths + 1);
        mirror = false;
        if (!(Float() > p.mirrorChance))
        {
            const bool wide = width * 0.5f >= 2.0f, tall = height * 0.5f >= 2.0f;
            if (wide || tall)
            {
                mirror = true;
                // Drawn only when both sides are at least 4; otherwise the one long enough
                // decides. The chosen side is then halved, and growth and visits work on the half
                // alone.
                vertical = wide && tall ? Float() <= p.verticalMirrorChance : tall;
                (vertical ? height : width) /= 2;
            }
        }
        PlainMap map(width, height);
        visits.assign(size_t(width) * size_t(height), 0);
        nextId = 0, branchCount = 0;
        for (int i = 0; i < pathCount; ++i)
            if (P start = PickStart(map); !(start == kNone))
                Grow(map, start, 0);
        if (mirror)
            map = Mirror(map, vertical);
        if (!Checks(map))
            return false;
        // Goes by cell and not by order of creation, so the draws fall to the same tiles however
        // the tiles vector is ordered.
        for (int x = 0; x < map.w; ++x)
            for (int y = 0; y < map.h; ++y)
                if (PlainTile* t = map.At({x, y}))
                    t->rotation = (t->rotation + Int(0, 6)) % 6;
        out = std::move(map);
        return true;
    }
};

// Lists tiles by cell but connections in stored order, so the comparison also catches connections
// made in a different order.
std::string Describe(PlainMap& map)
{
    std::ostringstream out;
    out << map.w << "x" << map.h << ":";
    for (int x = 0; x < map.w; ++x)
        for (int y = 0; y < map.h; ++y)
            if (PlainTile* t = map.At({x, y}))
            {
                out << " " << t->id << "@" << x << "," << y << "r" << t->rotation << "[";
                for (P d : t->connections)
                    out << d.x << "," << d.y << ";";
                out << "]";
            }
    return out.str();
}

// ---- The managed version --------------------------------------------------------------------------------------------
Game_HexMapGenerator* ManagedGenerator()
{
    static bool started = false;
    if (!started)
    {
        // The internal calls are registered before the runtime is initialized, and the static flag
        // keeps all of this to one start per process.
        RegisterRandomInternalCalls(&EmbedApiAddInternalCall);
        // The search's information line (one per level) is dropped: the benchmark measures the generation.
        EmbedApiAddInternalCall("VelmoEngine.DebugLogHandler::Internal_Log(VelmoEngine.LogType,System.String,VelmoEngine.Object)",
                                reinterpret_cast<const void*>(+[](int32_t, void*, void*) {}));
        EmbedApiSetDataDirectory(CORVAN_PROGRAM_DATA_DIR);
        if (!EmbedApiInitialize("GameBenchmark"))
        {
            std::fprintf(stderr, "the managed runtime did not start\n");
            std::exit(1);
        }
        started = true;
    }
    return game_tests::Generator(game_tests::GenerationSetup{});
}

// The first seed both versions accept, after checking that the two give the same map (or both none) for the first
// 500 seeds.
int AcceptedSeed(Game_HexMapGenerator* managed, int* acceptedCount = nullptr)
{
    PlainGenerator plain;
    int first = -1, accepted = 0;
    for (int seed = 0; seed < 500; ++seed)
    {
        PlainMap map(0, 0);
        // Runs to its end before the managed call, so their draws from the shared state cannot
        // mix. A refusal becomes the text null, so the two must also agree on which seeds fail.
        const bool generated = plain.Generate(seed, map);
        const std::string managedText = game_tests::Describe(Game_HexMapGenerator_Generate(managed, seed, nullptr));
        const std::string plainText = generated ? Describe(map) : "null";
        if (managedText != plainText)
        {
            std::fprintf(stderr, "seed %d: managed %s\nplain %s\n", seed, managedText.c_str(), plainText.c_str());
            std::exit(1);
        }
        accepted += plainText != "null";
        if (plainText != "null" && first < 0)
            first = seed;
    }
    if (acceptedCount != nullptr)
        *acceptedCount = accepted;
    if (first < 0)
    {
        std::fprintf(stderr, "no accepted seed\n");
        std::exit(1);
    }
    return first;
}

void ManagedLevel(benchmark::State& state)
{
    Game_HexMapGenerator* generator = ManagedGenerator();
    int accepted = 0;
    const int seed = AcceptedSeed(generator, &accepted);
    // The same seed is used throughout, so the iterations repeat the same work; the search over
    // 500 seeds stays outside the timing.
    for (auto _ : state)
        benchmark::DoNotOptimize(Game_HexMapGenerator_Generate(generator, seed, nullptr));
    state.counters["acceptedOf500"] = accepted;
}
BENCHMARK(ManagedLevel);

void PlainLevel(benchmark::State& state)
{
    const int seed = AcceptedSeed(ManagedGenerator());
    PlainGenerator plain;
    for (auto _ : state)
    {
        PlainMap map(0, 0);
        benchmark::DoNotOptimize(plain.Generate(seed, map));
    }
}
BENCHMARK(PlainLevel);

// The same seed as the level search's first attempt: the generation routine, its listener and the report around
// one accepted attempt (the level whose first seed is that seed).
void ManagedLevelThroughTheRoutine(benchmark::State& state)
{
    const int seed = AcceptedSeed(ManagedGenerator());
    constexpr int kAttempts = 50;
    // Levels own blocks of 50 seeds, so only a multiple of 50 is accepted on a level's first
    // attempt: seed 100 would be level 2, while seed 7 would make the routine go through refused
    // seeds first, and the benchmark is skipped.
    if (seed % kAttempts != 0)
    {
        state.SkipWithError("the first accepted seed starts no level's block");
        return;
    }
    Game_LevelGenerator* generator = Game_OfflineLevels_NewGenerator(game_tests::Parameters(game_tests::GenerationSetup{}), nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(game_host::GenerateLevel(generator, seed / kAttempts).map);
}
BENCHMARK(ManagedLevelThroughTheRoutine);
} // namespace
