/*
 * Converts achievements to and from JSON text and keeps that text in a single file. Reading goes
 * from bytes through a strict parse, where one bad entry rejects the whole store and the rejected
 * file is set aside. Writing makes the folder first, then replaces the file atomically.
 * Identifiers must be unique, because the parser refuses a store that repeats one.
 */
#include "Platform/GameKit/GameKitAchievementStore.h"

#include "Platform/Host/HostAtomicFile.h"
#include "Platform/Host/HostJsonString.h"
#include "Platform/GameKit/GameKitDamagedStore.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstdio>
#include <set>

namespace game_kit
{
std::string AchievementStorePath(const std::string& libraryFolder)
{
    return libraryFolder + "/GameKit/achievements.json";
}

std::string AchievementStoreText(const std::vector<KitAchievement>& achievements)
{
    std::string text = "{\"achievements\":[";
    for (size_t i = 0; i < achievements.size(); ++i)
    {
        const KitAchievement& a = achievements[i];
        // Seventeen significant digits let a finite double read back unchanged. The longest
        // possible tail is 79 characters plus the terminator, so 96 holds it.
        char numbers[96];
        std::snprintf(numbers, sizeof(numbers), ",\"percent\":%.17g,\"hidden\":%s,\"date\":%lld}", a.percentComplete,
                      a.hidden ? "true" : "false", static_cast<long long>(a.lastReportedDate));
        text += (i != 0 ? ",{\"identifier\":" : "{\"identifier\":") + host_json::JsonString(a.identifier) + numbers;
    }
    return text + "]}\n";
}

bool ParseAchievementStore(const std::string& text, std::vector<KitAchievement>& result, std::string& error)
{
    result.clear();
    // Entries gather in a local list and reach the result only after the last one passes, so a
    // failed parse leaves the result empty.
    std::vector<KitAchievement> achievements;
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (document.HasParseError() || !document.IsObject())
    {
        error = "not a JSON object";
        return false;
    }
    // Looked up through a const view: C++20 finds a non-const member iterator's comparison with its end ambiguous
    // (the library's operators take the const iterator), a const one matches exactly.
    const rapidjson::Value& fields = document;
    const auto list = fields.FindMember("achievements");
    if (list == fields.MemberEnd() || !list->value.IsArray())
    {
        error = "no \"achievements\" array";
        return false;
    }
    std::set<std::string> seen;
    for (const rapidjson::Value& entry : list->value.GetArray())
    {
        // The percent may be written as an integer or a fraction, but the date must be an integer
        // that fits 64 bits: 1.5 is refused.
        if (!entry.IsObject() || !entry.HasMember("identifier") || !entry["identifier"].IsString() || !entry.HasMember("percent") ||
            !entry["percent"].IsNumber() || !entry.HasMember("hidden") || !entry["hidden"].IsBool() || !entry.HasMember("date") ||
            !entry["date"].IsInt64())
        {
            error = "an achievement without its identifier, percent, hidden flag and date";
            return false;
        }
        KitAchievement achievement;
        achievement.identifier.assign(entry["identifier"].GetString(), entry["identifier"].GetStringLength());
        achievement.percentComplete = entry["percent"].GetDouble();
        achievement.hidden = entry["hidden"].GetBool();
        achievement.lastReportedDate = entry["date"].GetInt64();
        if (!std::isfinite(achievement.percentComplete) || achievement.percentComplete < 0.0 || achievement.percentComplete > 100.0)
        {
            error = "the percent of \"" + achievement.identifier + "\" is outside 0 to 100";
            return false;
        }
        if (!seen.insert(achievement.identifier).second)
        {
            error = "\"" + achievement.identifier + "\" is stored twice";
            return false;
        }
        achievements.push_back(achievement);
    }
    result = std::move(achievements);
    return true;
}

bool ReadAchievementStore(const std::string& path, std::vector<KitAchievement>& achievements, std::string& error)
{
    achievements.clear();
    std::string bytes;
    bool exists = false;
    if (!host_files::ReadWholeFile(path, bytes, exists, error))
        return false;
    // No file yet is the normal first run, so it succeeds with an empty list.
    if (!exists)
        return true;
    if (ParseAchievementStore(bytes, achievements, error))
        return true;
    achievements.clear();
    // The parse error goes in as the cause and comes back as the full logged message. A file that
    // could not be read at all returned earlier and stays where it is.
    SetDamagedStoreAside(path, "achievement store", error);
    return false;
}

bool WriteAchievementStore(const std::string& path, const std::vector<KitAchievement>& achievements, std::string& error)
{
    // The folder is made here because the library folder may not have its "GameKit" subfolder yet.
    if (!host_files::MakeFolders(host_files::FolderOfPath(path)))
    {
        error = "cannot make the folder of " + path;
        return false;
    }
    return host_files::WriteFileAtomically(path, AchievementStoreText(achievements), "GameKit", error);
}
} // namespace game_kit
