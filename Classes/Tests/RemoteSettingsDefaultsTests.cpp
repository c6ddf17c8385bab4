// The bundle's remote settings' defaults are the game's own: the document holds exactly the game's keys, each with
// the value the game falls back to without it (the start-up scene's reminder fields, the context's placements), so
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

// "name = value" of the first script block of that class in an object-tree text.
std::string SceneField(const std::string& scene, const std::string& script, const std::string& field)
{
    const size_t block = scene.find("script " + script + "\n");
    if (block == std::string::npos)
        return "(no " + script + ")";
    std::istringstream lines(scene.substr(block + script.size() + 8));
    for (std::string line; std::getline(lines, line) && line.rfind("script ", 0) != 0;)
        if (line.rfind(field + " = ", 0) == 0)
            return line.substr(field.size() + 3);
    return "(no " + field + ")";
}

TEST(RemoteSettingsDefaults, TheDocumentHoldsTheGamesOwnDefaults)
{
    std::map<std::string, std::string> values;
    std::string error;
    ASSERT_TRUE(remote_config::ParseValues(ReadSource("RemoteSettings/Defaults.json"), values, error)) << error;
    const std::string startup = ReadSource("Scenes/Startup.scene");
    const std::map<std::string, std::string> expected = {
        {"ad_placements", "banner|interstitial"},
        {"player_group", ""},
        {"reminders_on", SceneField(startup, "Game.ReminderScheduler", "remindersOn")},
        {"reminders_sound", SceneField(startup, "Game.ReminderScheduler", "soundOn")},
        {"reminders_first_delay", SceneField(startup, "Game.ReminderScheduler", "firstDelayHours")},
        {"reminders_repeat_days", SceneField(startup, "Game.ReminderScheduler", "repeatDays")},
    };
    EXPECT_EQ(values, expected);
}
} // namespace
