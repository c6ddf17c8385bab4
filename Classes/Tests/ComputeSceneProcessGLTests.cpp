// velmo-player as a process on the compute scene (Content/Tests/Compute.scene): its probe's script prints whether the
// device runs compute shaders, read through SystemInfo.supportsComputeShaders, on each rendering API the player offers:
// OpenGL ES 3 on Mesa (3.2) and the Metal layer run them, OpenGL ES 2 does not.
#include <gtest/gtest.h>

#include <string>

#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/TestsSceneRun.h"

namespace
{
TEST(ComputeSceneProcess, TheScriptSeesWhetherTheDeviceRunsComputeShaders)
{
    struct Case
    {
        const char* api;
        const char* line;
        bool quiet;  // no error lines: OpenGL ES 2 warns of the bundle's shaders it cannot run
    };
    const Case cases[] = {
        {"es3", "Compute probe: supportsComputeShaders True", true},
        {"es2", "Compute probe: supportsComputeShaders False", false},
        {"metal", "Compute probe: supportsComputeShaders True", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.api);
        tests_scene_run::SceneFrame frame;
        frame.read = tests_scene_run::RunTestsScene("Compute", 4, frame.output, frame.width, frame.height, frame.pixels, "",
                                                    std::string("-force-gfx-direct --graphics-api ") + c.api);
        if (std::string(c.api) == "metal" && frame.output.find("Initializing Metal device caps: ") == std::string::npos)
            continue;  // no Vulkan device runs the Metal layer here
        ASSERT_TRUE(frame.read) << frame.output;
        if (c.quiet)
        {
            EXPECT_TRUE(tests_scene_run::ErrorLines(frame.output, {"exception"}).empty()) << frame.output;
        }
        EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
        EXPECT_EQ(level_tool_output::LinesWith(frame.output, "Compute probe"), std::vector<std::string>{c.line}) << frame.output;
    }
}
}  // namespace
