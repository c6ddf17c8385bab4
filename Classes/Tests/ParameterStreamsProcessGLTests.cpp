// velmo-player as a process with "--stream-builds": the GPU programs' tables build each material's parameter value
// stream once, so frames that draw the same materials build none, also where several materials share a program and
// are drawn in turn every frame (the tests' texture gallery, lit scene and board; the game's level 0), on OpenGL ES
// and on Metal, whose device takes its streams from the same tables. The frames those scenes show are checked by
// their own process tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "Classes/Tests/LevelToolOutput.h"

namespace
{
// The counts printed per reported tick: "velmo-player: tick N: K parameter streams built".
std::map<int, unsigned long long> BuildsByTick(const std::string& output)
{
    std::map<int, unsigned long long> builds;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        int tick = 0;
        unsigned long long count = 0;
        if (std::sscanf(line.c_str(), "velmo-player: tick %d: %llu parameter streams built", &tick, &count) == 2)
            builds[tick] = count;
    }
    return builds;
}

struct SceneRun
{
    const char* what;
    const char* arguments;
};

TEST(ParameterStreamsProcess, SteadyFramesBuildNoStreamAgain)
{
    const std::string tests = std::string(" --bundle ") + VELMO_TEST_BUNDLE_PATH;
    const SceneRun runs[] = {{"the game", ""},
                        {"texture gallery", " --scene TextureGallery"},
                        {"lit scene", " --scene Lit"},
                        {"tests' board", " --scene Board"},
                        {"texture gallery on Metal", " --scene TextureGallery --graphics-api metal"}};
    for (const SceneRun& run : runs)
    {
        const std::string bundle = run.arguments[0] != '\0' ? tests : std::string();
        const std::string output = level_tool_output::RunCommand(std::string(VELMO_PLAYER_PATH) + bundle + run.arguments +
                                                                 " --fixed-fps 30 --frames 200 --stream-builds");
        const std::map<int, unsigned long long> builds = BuildsByTick(output);
        ASSERT_EQ(builds.count(100), 1u) << run.what << "\n" << output;
        ASSERT_EQ(builds.count(200), 1u) << run.what << "\n" << output;
        EXPECT_GT(builds.at(100), 0u) << run.what;
        EXPECT_EQ(builds.at(200), builds.at(100)) << run.what << ": streams built between ticks 100 and 200";
    }
}

TEST(ParameterStreamsProcess, TheOptionIsInTheHelp)
{
    const std::string help = level_tool_output::RunCommand(std::string(VELMO_PLAYER_PATH) + " --help");
    EXPECT_NE(help.find("--stream-builds"), std::string::npos) << help;
}
}  // namespace
