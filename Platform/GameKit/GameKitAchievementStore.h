// The player's achievements as the kit keeps them: one JSON file, "<library>/GameKit/achievements.json", written
// whole (a hard kill leaves the old file or the new one). A file that cannot be read back is outside input: it is
// logged, set aside beside itself as "achievements.json.damaged" and read as no achievements.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game_kit
{
struct KitAchievement
{
    std::string identifier;
    double percentComplete = 0.0;
    bool hidden = false;
    int64_t lastReportedDate = 0;   // whole seconds since 1970-01-01 00:00 UTC
    bool showsCompletionBanner = false;   // a report's own flag; not stored
    bool completed() const { return percentComplete >= 100.0; }
};

std::string AchievementStorePath(const std::string& libraryFolder);
// False (with `error`) when the file is damaged (then set aside) or unreadable; a missing file is no achievements.
bool ReadAchievementStore(const std::string& path, std::vector<KitAchievement>& achievements, std::string& error);
bool WriteAchievementStore(const std::string& path, const std::vector<KitAchievement>& achievements, std::string& error);
// The stored form, and its reader (false with `error` for anything but a whole, well-formed store).
std::string AchievementStoreText(const std::vector<KitAchievement>& achievements);
bool ParseAchievementStore(const std::string& text, std::vector<KitAchievement>& achievements, std::string& error);
} // namespace game_kit
