// velmo-player as a process on the game's bundle started in the level editor scene (--scene Editor): the scene's
// 3 x 2 hex board is built, a touch on the save button (its place on screen worked out from the scene's camera)
// saves the board and the player prints the saved file's path; the level tool reads the file back as the scene's
// board, empty and so solved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "Classes/Tests/LevelToolOutput.h"

namespace
{
using level_tool_output::LinesWith;
using level_tool_output::RunCommand;

// The editor scene's camera: orthographic over 8 units of height, at the origin, on a 375 x 667 point screen at
// scale 2 (the player's default).
constexpr float kPointsPerUnit = 667.0f / 8.0f;
struct World
{
    float x, y;
};

std::string Point(World w)
{
    std::ostringstream text;
    text << 187.5f + w.x * kPointsPerUnit << " " << 333.5f - w.y * kPointsPerUnit;
    return text.str();
}


} // namespace

TEST(LevelEditorProcess, TheEditorSceneStartsByNameAndItsSaveButtonWritesALevelFileTheToolReadsBack)
{
    char pattern[] = "/tmp/velmo-editor-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string bundle = folder + "/VelmoPlayer.app";
    ASSERT_EQ(symlink(VELMO_BUNDLE_PATH, bundle.c_str()), 0);
    const World save{0.0f, -2.5f};
    std::ostringstream script;
    script << "frame 32 began 0 " << Point(save) << "\nframe 33 ended 0 " << Point(save) << "\n";
    const std::string scriptPath = folder + "/edit.txt";
    std::ofstream(scriptPath) << script.str();
    const std::string output =
        RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + bundle + " --scene Editor --fixed-fps 30 --frames 45 --touches " + scriptPath);
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    EXPECT_EQ(output.find("Loaded scene 'Startup'"), std::string::npos) << "the named scene is the first";

    const std::string saved = "-> level saved: ";
    const size_t at = output.find(saved);
    ASSERT_NE(at, std::string::npos) << output;
    const std::string path = output.substr(at + saved.size(), output.find('\n', at) - at - saved.size());
    EXPECT_NE(path.find("/Levels/Edited/Edited.level"), std::string::npos) << path;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const std::string read = RunCommand("'" + std::string(::velmo_test_paths::TestPath("VELMO_LEVEL_TOOL")) + "' file '" + path + "'");
    EXPECT_NE(read.find(" name Edited index 0 grid hex size 3x2 tiles 0 solved yes\n"), std::string::npos) << read;

    const std::string missing = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + bundle + " --scene Nowhere --fixed-fps 30 --frames 3");
    EXPECT_NE(missing.find("the scene \"Nowhere\" is not in the build settings; no scene is loaded"), std::string::npos) << missing;
    std::filesystem::remove_all(folder);
}
