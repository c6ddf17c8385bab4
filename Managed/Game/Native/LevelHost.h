// Running the game's level generation from native code outside a scene: the level tool, the player's start-up and
// the tests. Header-only, for programs that hold the game's managed code (it needs their generated Game.gen.h); the
// runtime must be started with the engine's random and log calls registered.
//
// The text form of a level (what the level tool prints, and what other programs may parse):
//   level <L> seed <S> attempt <A> set <id> size <W>x<H> tiles <N>     (level and attempt are "-" for a bare seed)
//   tile <id> <x> <y> <rotation> <dx>,<dy> <dx>,<dy> ...               one line per tile, x then y order; the
//                                                                      offsets are as stored, before the rotation
//   a drawing: two text lines per grid row, top row (largest y) first, even columns drawn half a row higher; each
//   tile as its id right-aligned in a cell of three characters (wider when the map holds a longer id: every cell
//   then as wide as the longest), empty cells as a right-aligned ".", cells one space apart (LevelDrawing.h).
#pragma once

#include "Game.gen.h"

#include "Managed/Game/Native/GeneratorParameterText.h"
#include "Managed/Game/Native/LevelDrawing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game_host
{
inline Game_HexMapGeneratorParameters* NewParameters(const game_content::GeneratorParameterValues& v)
{
    Game_HexMapGeneratorParameters* p = Game_OfflineLevels_NewParameters(nullptr);
    p->id = v.id, p->minWidth = v.minWidth, p->maxWidth = v.maxWidth, p->maxHeight = v.maxHeight;
    p->minPaths = v.minPaths, p->maxPaths = v.maxPaths, p->maxDepth = v.maxDepth;
    p->branchChance = v.branchChance, p->maxBranches = v.maxBranches;
    p->minExtraBranches = v.minExtraBranches, p->maxExtraBranches = v.maxExtraBranches;
    p->newTileChance = v.newTileChance, p->maxVisits = v.maxVisits;
    p->mirrorChance = v.mirrorChance, p->verticalMirrorChance = v.verticalMirrorChance;
    p->maxEmptyCells = v.maxEmptyCells, p->attemptsPerLevel = v.attemptsPerLevel;
    return p;
}

struct GeneratedLevel
{
    int32_t level = -1, seed = -1, attempt = -1, set = 0;
    Game_HexMap* map = nullptr;
};

// Searches level `level` with the generator's default set, stepping its routine to the end as the frames would.
// An exhausted search raises its managed error.
inline GeneratedLevel GenerateLevel(Game_LevelGenerator* generator, int32_t level)
{
    Game_LevelRequest* request = Game_OfflineLevels_NewRequest(nullptr);
    Game_LevelRequest_Start(request, generator, level, -1, 0, nullptr);
    while (Game_LevelRequest_Step(request, nullptr))
    {
    }
    const auto* routine = reinterpret_cast<Game_LevelGenerator_Routine*>(request->routine);
    return GeneratedLevel{level, request->seed, routine->attempt + 1, routine->parameters->id, request->map};
}

template <typename Visit>
void ForEachTile(Game_HexMap* map, Visit visit)
{
    for (int32_t x = 0; x < map->m_Size.x; ++x)
        for (int32_t y = 0; y < map->m_Size.y; ++y)
            if (Game_Tile* tile = Game_HexMap_GetTile_XY(map, x, y, nullptr))
                visit(tile);
}

inline std::vector<Game_GridCoord> StoredOffsets(Game_Tile* tile)
{
    std::vector<Game_GridCoord> offsets;
    for (int32_t i = 0; i < System_Collections_Generic_List_1_Game_GridCoord_get_Count(tile->m_Connections, nullptr); ++i)
        offsets.push_back(System_Collections_Generic_List_1_Game_GridCoord_get_Item(tile->m_Connections, i, nullptr));
    return offsets;
}

inline int32_t TileCount(Game_HexMap* map)
{
    int32_t count = 0;
    ForEachTile(map, [&](Game_Tile*) { ++count; });
    return count;
}

inline constexpr uint64_t kDigestStart = 14695981039346656037ull;

// 64-bit FNV-1a over the value's four bytes, low byte first.
inline uint64_t MixDigest(uint64_t digest, int32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        digest = (digest ^ ((static_cast<uint32_t>(value) >> shift) & 0xffu)) * 1099511628211ull;
    return digest;
}

// The digest of the map: its size, then per tile in scan order its id, position, rotation and stored offsets. Two
// maps with one digest are tile for tile the same (short of a collision).
inline uint64_t MapDigest(Game_HexMap* map, uint64_t digest = kDigestStart)
{
    digest = MixDigest(MixDigest(digest, map->m_Size.x), map->m_Size.y);
    ForEachTile(map, [&](Game_Tile* tile) {
        for (int32_t value : {tile->m_Id, tile->m_Position.x, tile->m_Position.y, tile->m_Rotation})
            digest = MixDigest(digest, value);
        const std::vector<Game_GridCoord> offsets = StoredOffsets(tile);
        digest = MixDigest(digest, static_cast<int32_t>(offsets.size()));
        for (Game_GridCoord d : offsets)
            digest = MixDigest(MixDigest(digest, d.x), d.y);
    });
    return digest;
}

// A run of levels' digest: each level's number, seed and map, in order.
inline uint64_t AddLevelToDigest(uint64_t digest, const GeneratedLevel& level)
{
    return MapDigest(level.map, MixDigest(MixDigest(digest, level.level), level.seed));
}

inline std::string LevelText(const GeneratedLevel& level)
{
    Game_HexMap* map = level.map;
    const int32_t w = map->m_Size.x, h = map->m_Size.y;
    std::string text = "level " + (level.level < 0 ? std::string("-") : std::to_string(level.level)) + " seed " +
                       std::to_string(level.seed) + " attempt " + (level.attempt < 0 ? std::string("-") : std::to_string(level.attempt)) +
                       " set " + std::to_string(level.set) + " size " + std::to_string(w) + "x" + std::to_string(h) + " tiles " +
                       std::to_string(TileCount(map)) + "\n";
    ForEachTile(map, [&](Game_Tile* tile) {
        text += "tile " + std::to_string(tile->m_Id) + " " + std::to_string(tile->m_Position.x) + " " + std::to_string(tile->m_Position.y) +
                " " + std::to_string(tile->m_Rotation);
        for (Game_GridCoord d : StoredOffsets(tile))
            text += " " + std::to_string(d.x) + "," + std::to_string(d.y);
        text += "\n";
    });
    std::vector<DrawnTile> drawn;
    for (int32_t x = 0; x < w; ++x)
        for (int32_t y = 0; y < h; ++y)
            if (Game_Tile* tile = Game_HexMap_GetTile_XY(map, x, y, nullptr))
                drawn.push_back(DrawnTile{x, y, tile->m_Id});
    text += DrawLevel(w, h, drawn);
    return text;
}
} // namespace game_host
