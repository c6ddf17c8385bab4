// The notification settings asset in the player: the tests' bundle's probe prints the settings it runs with, which
// are the content's asset (its second profile is not among the defaults); a bundle built from content whose asset
// holds an encoding nothing can use logs that once and runs with the defaults.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Tests/LevelToolOutput.h"

namespace
{
using level_tool_output::LinesStartingWith;
using level_tool_output::LinesWith;

using level_tool_output::CommandRun;

CommandRun Command(const std::string& command)
{
    return level_tool_output::RunCommandWithStatus(command);
}

// The bundle path stands in single quotes for the shell; the arguments go in bare, so that one
// string can carry several options.
CommandRun Player(const std::string& bundle, const std::string& arguments)
{
    return Command("'" + std::string(VELMO_PLAYER_PATH) + "' --bundle '" + bundle + "' " + arguments);
}

TEST(NotificationSettingsProcess, TheProbeRunsWithTheContentsSettingsAsset)
{
    const CommandRun run = Player(VELMO_TEST_BUNDLE_PATH, "--frames 3 --fixed-fps 30");
    ASSERT_EQ(run.status, 0) << run.output;
    // Comparing the whole list also requires that the probe prints its line exactly once.
    EXPECT_EQ(LinesStartingWith(run.output, "Probe notification settings:"),
              std::vector<std::string>{"Probe notification settings: token encoding 1, push off, profiles default reminder"})
        << run.output;
    // The capital N matters: the probe's own line has "notification settings:" in lower case and
    // does not count here.
    EXPECT_TRUE(LinesWith(run.output, "Notification settings:").empty()) << run.output;
}

TEST(NotificationSettingsProcess, AnAssetWithAnUnknownTokenEncodingIsLoggedAndTheDefaultsAreUsed)
{
    // mkdtemp writes the folder's name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/velmo-notification-settings-XXXXXX";
    const std::string root = mkdtemp(pattern);
    namespace fs = std::filesystem;
    // The edit below is made in a copy, so the content sources stay as they are for other tests.
    fs::copy(std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")), root + "/Content", fs::copy_options::recursive);
    const std::string asset = root + "/Content/Notifications/NotificationSettings.asset";
    std::stringstream text;
    text << std::ifstream(asset).rdbuf();
    std::string source = text.str();
    const size_t at = source.find("tokenEncoding = 1");
    // Without this stop, replace would throw on npos.
    ASSERT_NE(at, std::string::npos) << source;
    // 17 is the length of "tokenEncoding = 1"; only the digit changes.
    source.replace(at, 17, "tokenEncoding = 7");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // build reads it.
    std::ofstream(asset, std::ios::trunc) << source;
    const CommandRun built = Command("'" + std::string(::velmo_test_paths::TestPath("VELMO_BUILD_DATA")) + "' '" + root + "/Bundle' '" + root + "/Content' Tests/Board");
    ASSERT_EQ(built.status, 0) << built.output;
    // The recursive copy creates Metadata itself but not its missing parents.
    fs::create_directories(root + "/Bundle/Data/Managed");
    fs::copy(std::string(VELMO_TEST_BUNDLE_PATH) + "/Data/Managed/Metadata", root + "/Bundle/Data/Managed/Metadata", fs::copy_options::recursive);

    const CommandRun run = Player(root + "/Bundle", "--frames 3 --fixed-fps 30");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesWith(run.output, "the asset's token encoding 7 is neither 0 (Base64) nor 1 (hexadecimal); the defaults are used").size(), 1u)
        << run.output;
    // Token encoding 1 and push off match the asset's values in the first test; the missing
    // "reminder" profile is what shows the defaults.
    EXPECT_EQ(LinesStartingWith(run.output, "Probe notification settings:"),
              std::vector<std::string>{"Probe notification settings: token encoding 1, push off, profiles default"})
        << run.output;
    fs::remove_all(root);
}
} // namespace
