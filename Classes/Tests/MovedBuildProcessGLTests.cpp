// velmo-player copied with its bundle into another folder: without --bundle it reads the bundle beside itself and
// keeps its home there, whatever folder it was built in and whatever the working folder is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "Classes/Tests/LevelToolOutput.h"

namespace
{
using level_tool_output::RunCommand;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }
} // namespace

TEST(MovedBuild, ACopiedPlayerReadsTheBundleBesideItAndKeepsItsHomeThere)
{
    char pattern[] = "/tmp/velmo-moved-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    const std::filesystem::path copy = folder / "copy";
    std::filesystem::create_directories(copy);
    std::filesystem::copy_file(VELMO_PLAYER_PATH, copy / "velmo-player");
    std::filesystem::copy(VELMO_BUNDLE_PATH, copy / "VelmoPlayer.app", std::filesystem::copy_options::recursive);
    // Run from another working folder, so neither the build folder nor the working folder can stand in.
    const std::filesystem::path elsewhere = folder / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    const std::string player = Quoted((copy / "velmo-player").string());

    const std::string help = RunCommand("cd " + Quoted(elsewhere.string()) + " && " + player + " --help 2>&1");
    EXPECT_NE(help.find("--bundle DIR           the application bundle (default: " + (copy / "VelmoPlayer.app").string() + ")"), std::string::npos)
        << help;

    const std::string output = RunCommand("cd " + Quoted(elsewhere.string()) + " && " + player + " --fixed-fps 30 --frames 5 2>&1; echo \"exit $?\"");
    EXPECT_NE(output.find("managed runtime started over " + (copy / "VelmoPlayer.app/Data/Managed").string() + "\n"), std::string::npos) << output;
    EXPECT_NE(output.find("\nexit 0\n"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::is_directory(copy / "velmo-home/Library")) << output;
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "velmo-home"));
    std::filesystem::remove_all(folder);
}
