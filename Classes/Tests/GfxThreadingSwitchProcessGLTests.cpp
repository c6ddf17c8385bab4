// The graphics threading switches in a player process: OpenGL ES is never put behind the threaded
// client, so "-force-gfx-mt" or "-force-gfx-st" prints no client line and draws the same frame as a run
// without a switch.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <string>
#include "Classes/Tests/LevelToolOutput.h"
#include "Runtime/Foundation/Utilities/Tests/FileBytes.h"

namespace
{
using level_tool_output::RunCommand;

TEST(GfxThreadingSwitchProcessTest, OpenGLESStaysDirectWithEveryThreadingSwitch)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("velmo-gfx-threading-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto run = [&](const std::string& name, const std::string& switches) {
        const std::string shot = (folder / (name + ".png")).string();
        const std::string output = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle '" + VELMO_BUNDLE_PATH + "' --fixed-fps 30 --frames 45 " +
                                              switches + " --screenshot '" + shot + "'");
        EXPECT_EQ(output.find("GfxDevice: creating device client"), std::string::npos) << name << ": " << output.substr(0, 2000);
        return ReadFileText(shot);
    };
    const std::string plain = run("plain", "");
    ASSERT_FALSE(plain.empty());
    EXPECT_TRUE(run("mt", "-force-gfx-mt") == plain) << "-force-gfx-mt changed the frame";
    EXPECT_TRUE(run("st", "-force-gfx-st") == plain) << "-force-gfx-st changed the frame";
    std::filesystem::remove_all(folder);
}
}  // namespace
