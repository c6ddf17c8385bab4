/*
 * Turns scores into JSON lines and a file of such lines back into scores. ReadScoreStore takes in
 * the whole file, cuts it at line feeds and hands each piece to ParseScoreLine, whose message it
 * prefixes with the line's number. It is all or nothing: the first bad line has the file set aside
 * and leaves the caller no scores. ScoreLine writes the form ParseScoreLine accepts, but without
 * the line feed ReadScoreStore demands, so whoever appends the line must add it.
 */
#include "Platform/GameKit/GameKitScoreStore.h"

#include "Platform/Host/HostAtomicFile.h"
#include "Platform/Host/HostJsonString.h"
#include "Platform/GameKit/GameKitDamagedStore.h"

#include <rapidjson/document.h>


namespace game_kit
{
std::string ScoreStorePath(const std::string& libraryFolder)
{
    return libraryFolder + "/GameKit/scores.jsonl";
}

// The rank is not written, so a score read back has rank 0 until a load ranks it.
std::string ScoreLine(const KitScore& score)
{
    return "{\"leaderboard\": " + host_json::JsonString(score.leaderboard) + ", \"score\": " + std::to_string(score.value) +
           ", \"player\": " + host_json::JsonString(score.playerID) + ", \"date\": " + std::to_string(score.date) + "}";
}

bool ParseScoreLine(const std::string& line, const std::string& localPlayer, KitScore& score, std::string& error)
{
    rapidjson::Document document;
    document.Parse(line.data(), line.size());
    if (document.HasParseError() || !document.IsObject())
    {
        error = "a line that is no JSON object";
        return false;
    }
    // Looked up through a const view: C++20 finds a non-const member iterator's comparison with its end ambiguous
    // (the library's operators take the const iterator), a const one matches exactly.
    const rapidjson::Value& fields = document;
    const auto board = fields.FindMember("leaderboard");
    const auto value = fields.FindMember("score");
    // IsInt64 refuses a number written with a fraction, so 40 passes and 40.0 does not.
    if (board == fields.MemberEnd() || !board->value.IsString() || value == fields.MemberEnd() || !value->value.IsInt64())
    {
        error = "a line without its leaderboard and whole score";
        return false;
    }
    // The local player and date 0 stand unless the line brings its own.
    score = KitScore();
    score.leaderboard.assign(board->value.GetString(), board->value.GetStringLength());
    score.value = value->value.GetInt64();
    score.playerID = localPlayer;
    const auto player = fields.FindMember("player");
    const auto date = fields.FindMember("date");
    if ((player != fields.MemberEnd() && !player->value.IsString()) || (date != fields.MemberEnd() && !date->value.IsInt64()))
    {
        error = "a line whose player or date is of the wrong kind";
        return false;
    }
    if (player != fields.MemberEnd())
        score.playerID.assign(player->value.GetString(), player->value.GetStringLength());
    if (date != fields.MemberEnd())
        score.date = date->value.GetInt64();
    return true;
}

bool ReadScoreStore(const std::string& path, const std::string& localPlayer, std::vector<KitScore>& scores, std::string& error)
{
    scores.clear();
    std::string bytes;
    bool exists = false;
    if (!host_files::ReadWholeFile(path, bytes, exists, error))
        return false;
    std::vector<KitScore> read;
    size_t start = 0;
    size_t lineNumber = 0;
    // A missing file and an empty one both skip the loop and read as no scores.
    while (exists && start < bytes.size())
    {
        size_t end = bytes.find('\n', start);
        ++lineNumber;
        // Every line is written whole with its line feed: one without is a cut write.
        if (end == std::string::npos)
        {
            error = "line " + std::to_string(lineNumber) + " has no line feed";
            break;
        }
        KitScore score;
        if (!ParseScoreLine(bytes.substr(start, end - start), localPlayer, score, error))
        {
            error = "line " + std::to_string(lineNumber) + ": " + error;
            break;
        }
        read.push_back(score);
        start = end + 1;
    }
    // error must be empty on entry: it doubles as the sign that a line failed, so text left from
    // an earlier call would have a good store set aside.
    if (error.empty())
    {
        scores = std::move(read);
        return true;
    }
    SetDamagedStoreAside(path, "score store", error);
    return false;
}
} // namespace game_kit
