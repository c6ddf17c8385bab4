// velmo-player as a process on the compute scene (Content/Tests/Compute.scene): its probe's script prints whether the
// device runs compute shaders, read through SystemInfo.supportsComputeShaders, on each rendering API the player offers:
// OpenGL ES 3 on Mesa (3.2) and the Metal layer run them, OpenGL ES 2 does not. Where they run, the probe's command
// buffer has the built-in "Gradient" kernel write the scene's 32 x 32 render texture, which the quad in the middle
// shows: the screenshot holds the kernel's texels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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

// The scene's camera (orthographic, 1 unit up from the centre) and the quad (1 x 1 at the centre); the kernel's tint.
constexpr float kOrthographicSize = 1.0f;
constexpr int kTargetSide = 32;
constexpr float kTint[4] = {1.0f, 1.0f, 0.25f, 1.0f};

TEST(ComputeSceneProcess, TheKernelsTexelsShowOnTheQuad)
{
    // OpenGL ES 3 also behind the threaded device client, whose kernel and constant buffer are made through it.
    for (const char* options : {"-force-gfx-direct --graphics-api es3", "-force-gfx-mt --graphics-api es3", "-force-gfx-direct --graphics-api metal"})
    {
        SCOPED_TRACE(options);
        tests_scene_run::SceneFrame frame;
        frame.read = tests_scene_run::RunTestsScene("Compute", 4, frame.output, frame.width, frame.height, frame.pixels, "", options);
        if (std::string(options).find("metal") != std::string::npos && frame.output.find("Initializing Metal device caps: ") == std::string::npos)
            continue;  // no Vulkan device runs the Metal layer here
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_EQ(level_tool_output::LinesWith(frame.output, "Compute dispatch"),
                  std::vector<std::string>{"Compute dispatch: Gradient in 4 x 4 groups"})
            << frame.output;
        EXPECT_TRUE(tests_scene_run::ErrorLines(frame.output, {"exception", "validation"}).empty()) << frame.output;
        // Texel centres across the texture: red rises with the column, green with the row (row 0 at the bottom).
        const float halfWidth = kOrthographicSize * float(frame.width) / float(frame.height);
        for (const auto& [column, row] : {std::pair<int, int>{2, 2}, {29, 2}, {2, 29}, {16, 16}, {25, 9}})
        {
            const float u = (float(column) + 0.5f) / float(kTargetSide), v = (float(row) + 0.5f) / float(kTargetSide);
            const int px = int((((u - 0.5f) / halfWidth) + 1.0f) * 0.5f * float(frame.width));
            const int py = int((1.0f - (v - 0.5f) / kOrthographicSize) * 0.5f * float(frame.height));
            const int expected[3] = {int(std::lround(u * kTint[0] * 255.0f)), int(std::lround(v * kTint[1] * 255.0f)), int(std::lround(kTint[2] * 255.0f))};
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(frame.Channel(px, py, c), expected[c], 2) << "texel (" << column << ", " << row << ") at (" << px << ", " << py << ") channel " << c;
        }
    }
}
}  // namespace
