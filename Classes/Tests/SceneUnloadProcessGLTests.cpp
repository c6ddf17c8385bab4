// velmo-player as the main command runs it: the game's single load of the board scene unloads what nothing uses any
// more (its report after the board's load line), while the "UI" scene queued behind it still finds every asset it
// references: the last frame is byte for byte the committed picture and the mixed audio is unchanged.
#include "Runtime/Foundation/Utilities/Tests/FileBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

}  // namespace

TEST(SceneUnloadProcess, TheBoardLoadUnloadsUnusedAssetsAndTheFrameStaysExactlyTheSame)
{
    char pattern[] = "/tmp/velmo-unload-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string bundle = folder + "/VelmoPlayer.app";
    fs::copy(VELMO_BUNDLE_PATH, bundle, fs::copy_options::recursive);
    const std::string shot = folder + "/screenshot.png";
    const std::string log = folder + "/player.txt";
    const std::string command = std::string(VELMO_PLAYER_PATH) + " --bundle " + bundle + " --fixed-fps 30 --screenshot " + shot + " > " + log + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFileText(log);
    const std::string output = ReadFileText(log);

    const size_t board = output.find("Loaded scene 'Board'");
    ASSERT_NE(board, std::string::npos) << output;
    const std::regex report("\nUnloading ([0-9]+) unused Assets to reduce memory usage\\. Loaded Objects now: ([0-9]+)\\.\n"
                            "Total: [0-9.]+ ms \\(FindLiveObjects: [0-9.]+ ms CreateObjectMapping: [0-9.]+ ms MarkObjects: [0-9.]+ ms  "
                            "DeleteObjects: [0-9.]+ ms\\)\n");
    std::smatch found;
    const std::string afterBoard = output.substr(board);
    ASSERT_TRUE(std::regex_search(afterBoard, found, report)) << output;
    EXPECT_GT(std::stoi(found[1].str()), 0);
    EXPECT_GT(std::stoi(found[2].str()), 0);
    // Once: only the single load queues it.
    EXPECT_FALSE(std::regex_search(found.suffix().first, afterBoard.cend(), report)) << output;
    EXPECT_NE(output.find("scene load finished UI"), std::string::npos) << output;
    EXPECT_NE(output.find("audio mixed 481600 frames at 48000 Hz, peak 0.5076"), std::string::npos) << output;

    const std::string committed = ReadFileText(::velmo_test_paths::TestPath("VELMO_README_PICTURE_PATH"));
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(ReadFileText(shot) == committed) << "the last frame differs from docs/player-frame.png";
    fs::remove_all(folder);
}
