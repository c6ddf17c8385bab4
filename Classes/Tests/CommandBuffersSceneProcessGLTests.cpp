// velmo-player as a process on the command-buffer scene (Content/Tests/CommandBuffers.scene): the probe's script
// records a buffer (a render-target change to the camera's target, a blit of the disc picture over the active target,
// a draw of the sprite quad in green) and adds it to the main camera after its transparent objects, so the frame the
// camera cleared to grey shows the blit's picture over all of it (the disc picture is white, its disc only in its
// alpha, which the plain copy leaves out) and the green quad left of the centre.
#include <gtest/gtest.h>

#include <string>

#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/TestsSceneRun.h"

namespace
{
// CommandBuffers.scene's numbers: the view is 2 units high; the quad is half a unit across, centred half a unit left.
constexpr double kViewHeight = 2.0;
constexpr double kQuadCentreX = -0.5;

TEST(CommandBuffersSceneProcess, TheScriptsBufferBlitsAndDrawsIntoTheCamerasFrame)
{
    tests_scene_run::SceneFrame frame;
    frame.read = tests_scene_run::RunTestsScene("CommandBuffers", 4, frame.output, frame.width, frame.height, frame.pixels);
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_TRUE(tests_scene_run::ErrorLines(frame.output, {"exception"}).empty()) << frame.output;
    EXPECT_EQ(level_tool_output::LinesWith(frame.output, "Command buffer probe"),
              std::vector<std::string>{"Command buffer probe: 1 buffer on the main camera"});
    const int w = int(frame.width), h = int(frame.height);
    const double pixelsPerUnit = h / kViewHeight;
    struct Sample
    {
        const char* what;
        int x, y;
        int low[3], high[3];
    };
    const Sample samples[] = {
        // The blit covers the camera's grey everywhere, the disc's middle and its corners alike.
        {"right of the centre", w / 2 + int(0.3 * pixelsPerUnit), h / 2, {230, 230, 230}, {255, 255, 255}},
        {"a corner", 2, 2, {230, 230, 230}, {255, 255, 255}},
        {"the other corner", w - 3, h - 3, {230, 230, 230}, {255, 255, 255}},
        // The quad drawn after the blit.
        {"the quad's centre", int(w / 2 + kQuadCentreX * pixelsPerUnit), h / 2, {0, 150, 0}, {90, 255, 90}},
    };
    for (const Sample& s : samples)
        for (int c = 0; c < 3; ++c)
        {
            const int value = frame.Channel(s.x, s.y, c);
            EXPECT_GE(value, s.low[c]) << s.what << " channel " << c << " at " << s.x << "," << s.y;
            EXPECT_LE(value, s.high[c]) << s.what << " channel " << c << " at " << s.x << "," << s.y;
        }
}
}  // namespace
