// The bundle's remote settings' defaults are the game's own: the document holds exactly the game's keys, each with
// the value the game falls back to without it (the reminders' parameter asset, the context's placements), so
// shipping the document changes nothing until the remote side sends a value.
#include "Platform/RemoteConfig/RemoteConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace
{
std::string ReadSource(const std::string& path)
{
    std::ifstream in(std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "name = value" of an object-tree text's first line setting that field.
std::string AssetField(const std::string& asset, const std::string& field)
{
    std::istringstream lines(asset);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(field + " = ", 0) == 0)
            return line.substr(field.size() + 3);
    return "(no " + field + ")";
}

TEST(RemoteSettingsDefaults, TheDocumentHoldsTheGamesOwnDefaults)
{
    std::map<std::string, std::string> values;
    std::string error;
    ASSERT_TRUE(remote_config::ParseValues(ReadSource("RemoteSettings/Defaults.json"), values, error)) << error;
    const std::string reminders = ReadSource("Notifications/NotificationParameters.asset");
    const std::map<std::string, std::string> expected = {
        {"ad_placements", "banner|interstitial"},
        {"player_group", ""},
        {"reminders_silent", AssetField(reminders, "silent")},
        {"reminders_keep_in_window", AssetField(reminders, "keepInWindow")},
        {"reminders_window_start", AssetField(reminders, "windowStartHour")},
        {"reminders_window_end", AssetField(reminders, "windowEndHour")},
    };
    EXPECT_EQ(values, expected);
}
} // namespace
