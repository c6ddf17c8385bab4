// The scores the kit keeps: one JSON line per reported score in "<library>/GameKit/scores.jsonl", the file the
// game's own score reports append to as well ({"leaderboard", "score"}: the local player's, undated). A file with a
// line that cannot be read is outside input: it is logged, set aside as "scores.jsonl.damaged" and read as empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game_kit
{
struct KitScore
{
    std::string leaderboard;
    int64_t value = 0;
    int64_t date = 0;   // whole seconds since 1970-01-01 00:00 UTC
    std::string playerID;
    int64_t rank = 0;   // given when a load ranks the scores
};

std::string ScoreStorePath(const std::string& libraryFolder);
// `localPlayer` owns the lines that name no player.
bool ReadScoreStore(const std::string& path, const std::string& localPlayer, std::vector<KitScore>& scores, std::string& error);
bool ParseScoreLine(const std::string& line, const std::string& localPlayer, KitScore& score, std::string& error);
std::string ScoreLine(const KitScore& score);
} // namespace game_kit
