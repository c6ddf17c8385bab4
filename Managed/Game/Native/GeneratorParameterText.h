// The text form of a generator parameter set, as the game's content authors it (Content/Levels/*.parameters) and the
// level tool reads it: one "key = value" line per field, "#" comments and blank lines ignored, every field given
// exactly once. Reading checks each value against what the generator can run with, so a set that would overflow the
// generator's recursion, allocate an absurd grid or make it raise is refused with the line that says so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game_content
{
struct GeneratorParameterValues
{
    int32_t id = 0;
    int32_t minWidth = 0, maxWidth = 0, maxHeight = 0;
    int32_t minPaths = 0, maxPaths = 0, maxDepth = 0;
    float branchChance = 0;
    int32_t maxBranches = 0, minExtraBranches = 0, maxExtraBranches = 0;
    float newTileChance = 0;
    int32_t maxVisits = 0;
    float mirrorChance = 0, verticalMirrorChance = 0;
    int32_t maxEmptyCells = 0;
    int32_t attemptsPerLevel = 0;
};

// Limits a readable set keeps to. The generator recurses once per path step, so the depth bounds its native stack.
inline constexpr int32_t kMaxGridSide = 64;
inline constexpr int32_t kMaxPaths = 256;
inline constexpr int32_t kMaxDepth = 1024;
inline constexpr int32_t kMaxBranchCount = 256;
inline constexpr int32_t kMaxAttemptsPerLevel = 1000000;

// False with `error` set to "line N: ..." (or a whole-text message, such as a missing field) when the text is not a
// valid set; `out` is written only on success.
bool ReadGeneratorParameters(std::string_view text, GeneratorParameterValues& out, std::string& error);

// The text form ReadGeneratorParameters reads back to the same values (floats in their shortest exact form).
std::string WriteGeneratorParameters(const GeneratorParameterValues& values);
} // namespace game_content
