// velmo-player as a process on the tests' motion-vector scene (Content/Tests/MotionVectors.scene, "--scene
// MotionVectors --show-motion-vectors"): an orthographic camera asking for motion vectors over two columns moving up
// 0.1 a frame, the sheet by its mesh's vertices (its transform stays), the block by its transform. The frame shows the
// motion texture: green is the motion up the screen in texture units, 0.1 / (2 x the camera's half height of 1), the
// same for both columns; red (across) is 0 on both, and the still background shows no motion. Before the sheet's
// renderer kept its last positions, the sheet showed none.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Classes/Tests/TestsSceneRun.h"

namespace
{
// The numbers of Content/Tests/MotionVectors.scene.
constexpr float kHalfHeight = 1.0f;
constexpr float kStep = 0.1f;

struct Sample
{
    const char* what;
    float x, y;  // world, at the columns' depth
    int green;
};

struct MotionVectorsScene
{
    static constexpr const char* kName = "MotionVectors";
    static constexpr const char* kOptions = "--show-motion-vectors";
};

// The scene's frame, run once for the suite.
class MotionVectorsSceneProcess : public tests_scene_run::SceneFrameSuite<MotionVectorsScene>
{
protected:
    // The pixel over the world point (x, y) of the orthographic view.
    static int Channel(float worldX, float worldY, int c)
    {
        const tests_scene_run::SceneFrame& frame = *s_Frame;
        const float aspect = float(frame.width) / float(frame.height);
        const int x = int((worldX / (kHalfHeight * aspect) + 1.0f) * 0.5f * float(frame.width));
        const int y = int((1.0f - worldY / kHalfHeight) * 0.5f * float(frame.height));
        return frame.Channel(x, y, c);
    }
};

TEST_F(MotionVectorsSceneProcess, TheSceneAsksForMotionVectorsWithoutAnErrorLine)
{
    EXPECT_NE(std::string::npos, s_Frame->output.find("Motion vectors probe: depth texture mode 5")) << s_Frame->output;
    for (const std::string& line : tests_scene_run::ErrorLines(s_Frame->output))
        ADD_FAILURE() << line;
}

// Where each column is in every frame of the run (they rise 1.3 at most in 13 frames), and the background above them.
TEST_F(MotionVectorsSceneProcess, BothColumnsShowTheirMotionUpAndTheStillBackgroundNone)
{
    const int moving = int(std::lround(255.0f * kStep / (2.0f * kHalfHeight)));
    const Sample samples[] = {
        {"the sheet, moved by its vertices", -0.25f, 0.15f, moving},
        {"the block, moved by its transform", 0.25f, 0.05f, moving},
        {"the background above the columns", 0.0f, 0.95f, 0},
        {"the background between the columns", 0.0f, -0.9f, 0},
    };
    for (const Sample& s : samples)
    {
        SCOPED_TRACE(s.what);
        EXPECT_NEAR(s.green, Channel(s.x, s.y, 1), 1);
        EXPECT_LE(Channel(s.x, s.y, 0), 1);
    }
}

// Behind the threaded device client with its worker the scene draws the direct device's frame byte for byte.
TEST_F(MotionVectorsSceneProcess, TheThreadedDeviceShowsTheSameMotion)
{
    tests_scene_run::SceneFrame threaded;
    ASSERT_TRUE(tests_scene_run::RunTestsScene("MotionVectors", 12, threaded.output, threaded.width, threaded.height, threaded.pixels, "",
                                               "--show-motion-vectors --gfx-client -force-gfx-mt"))
        << threaded.output;
    EXPECT_NE(std::string::npos, threaded.output.find("threaded=1")) << threaded.output;
    ASSERT_EQ(s_Frame->width, threaded.width);
    ASSERT_EQ(s_Frame->height, threaded.height);
    EXPECT_EQ(0u, tests_scene_run::DifferingBytes(*s_Frame, threaded));
}
}  // namespace
