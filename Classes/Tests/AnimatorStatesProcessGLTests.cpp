// The tests' animator-states scene in a player process (--scene AnimatorStates at 30 fixed frames a second): the
// tile's Animator plays its controller asset. It holds the first state's pose until the probe sets the trigger, then
// crosses over half a second into the second state, a blend tree of two clips at the blend parameter's default, and
// rests there. The probe's managed playables answer over the scene's assets, and each bad call raises what it names.
// A second tile walks by root motion and matches its root to a target over a window of its state.
#include "Classes/Tests/LevelToolOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
using level_tool_output::LinesWith;
using level_tool_output::RunCommand;

std::string RunScene()
{
    return RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + VELMO_TEST_BUNDLE_PATH +
                      " --scene AnimatorStates --fixed-fps 30 --frames 62 --screen 256x256@1");
}

TEST(AnimatorStatesProcessTest, TheTileFollowsTheSecondStateAfterTheTransition)
{
    const std::string output = RunScene();
    // From Content/Tests/AnimatorStates.scene: "Left" holds (-2, 0); "Blended" blends (0, 2) and (2, 0) at 0.5, so
    // (1, 1); the probe sets "Go" in its update of frame 20 and the transition lasts 0.5 s, 15 frames. The machine
    // takes the trigger in frame 20's evaluation with the transition at 0 and writes frame 21 at 1/15, which the
    // probe reads in its update of frame 22: the weight it prints at frame f is (f - 21) / 15, within [0, 1].
    EXPECT_EQ(LinesWith(output, "Animator states probe frame 20 set Go").size(), 1u) << output;
    for (int frame = 2; frame <= 60; ++frame)
    {
        const std::vector<std::string> lines = LinesWith(output, "Animator states probe frame " + std::to_string(frame) + " position ");
        ASSERT_EQ(lines.size(), 1u) << frame << "\n" << output;
        float x = 0.0f, y = 0.0f;
        ASSERT_EQ(std::sscanf(lines[0].c_str() + lines[0].find("position ") + 9, "%f %f", &x, &y), 2) << lines[0];
        const double weight = std::clamp((frame - 21) / 15.0, 0.0, 1.0);
        EXPECT_NEAR(x, -2.0 + 3.0 * weight, 0.002) << lines[0];
        EXPECT_NEAR(y, weight, 0.002) << lines[0];
    }
    // Nothing went wrong on the way: no error (the extension list names "GL_KHR_no_error", the level's parameter line
    // "mirrorChance") and no exception but those the probe provoked and printed.
    for (const std::string& line : LinesWith(output, "rror"))
    {
        if (line.rfind("-> level 0 parameters: ", 0) != 0)
        {
            EXPECT_NE(line.find("GL_KHR_no_error"), std::string::npos) << line;
        }
    }
    for (const std::string& line : LinesWith(output, "Exception"))
    {
        EXPECT_EQ(line.rfind("Animator states probe ", 0), 0u) << line;
    }
}

// The printed position of a frame of the probe labelled `label` ("" for the stepping tile).
bool PositionAt(const std::string& output, const std::string& label, int frame, float& x, float& y)
{
    const std::vector<std::string> lines =
        LinesWith(output, "Animator states probe " + label + "frame " + std::to_string(frame) + " position ");
    return lines.size() == 1 && std::sscanf(lines[0].c_str() + lines[0].find("position ") + 9, "%f %f", &x, &y) == 2;
}

TEST(AnimatorStatesProcessTest, AMatchedRootReachesItsTargetAtTheWindowsEnd)
{
    const std::string output = RunScene();
    // From the scene: the walking tile starts at (-3, -2) and its clip moves its root 1 unit a second (1/30 a frame);
    // at frame 10 it asks to match (2, -1), x and y, over normalised times 0.25 to 0.75 of its 2-second state.
    ASSERT_EQ(LinesWith(output, "Animator states probe walker frame 10 match target, matching true").size(), 1u) << output;
    const float step = 1.0f / 30.0f;
    float x = 0, y = 0, px = 0, py = 0;
    ASSERT_TRUE(PositionAt(output, "walker ", 3, px, py)) << output;
    // Before the window (0.25 is 0.5 s in, some 15 frames) the clip alone moves it.
    for (int frame = 4; frame <= 15; ++frame)
    {
        ASSERT_TRUE(PositionAt(output, "walker ", frame, x, y)) << frame;
        EXPECT_NEAR(x - px, step, 1e-3f) << frame;
        EXPECT_FLOAT_EQ(y, -2.0f) << frame;
        px = x;
        py = y;
    }
    // Inside it the root closes in on the target, y rising without passing it, until one frame puts it there: the
    // window's end, 0.75 of the state (1.5 s in, some 30 frames after its start).
    int reached = 0;
    for (int frame = 16; frame <= 60 && reached == 0; ++frame)
    {
        ASSERT_TRUE(PositionAt(output, "walker ", frame, x, y)) << frame;
        EXPECT_GE(y, py - 1e-6f) << frame;
        EXPECT_LE(y, -1.0f + 1e-6f) << frame;
        if (std::fabs(x - 2.0f) < 1e-3f && std::fabs(y + 1.0f) < 1e-3f)
            reached = frame;
        py = y;
    }
    ASSERT_GE(reached, 44) << output;
    ASSERT_LE(reached, 50) << output;
    // Then the request is over and the clip moves it on from the target.
    px = 2.0f;
    for (int frame = reached + 1; frame <= 60; ++frame)
    {
        ASSERT_TRUE(PositionAt(output, "walker ", frame, x, y)) << frame;
        EXPECT_NEAR(x - px, step, 1e-3f) << frame;
        EXPECT_NEAR(y, -1.0f, 1e-4f) << frame;
        px = x;
    }
    EXPECT_TRUE(LinesWith(output, "Animator.MatchTarget").empty()) << output;
}

TEST(AnimatorStatesProcessTest, TheManagedPlayablesAnswerOverTheSceneAssets)
{
    const std::string output = RunScene();
    const char* const expected[] = {
        "Animator states probe controller playable controller 'Tile Steps' same true layers 1 layer 0 'Base Layer' parameters 2",
        "Animator states probe controller playable without controller valid true controller null",
        "Animator states probe clip playable clip 'At Left' same true",
        "Animator states probe layer mixer took mask 'Probe Mask' on layer 1",
        "Animator states probe mask on layer 2 of 2 raises ArgumentOutOfRangeException: layerIndex 2 must be in the range of 0 to 1.",
        "Animator states probe null mask raises ArgumentNullException: Value cannot be null.",
        "Animator states probe clip playable over a destroyed clip clip null",
        "Animator states probe destroyed mask raises ArgumentNullException: Value cannot be null.",
        "Animator states probe controller playable in a released graph raises InvalidOperationException: This "
        "PlayableGraph is invalid. It may have been deleted.",
        "Animator states probe controller playable of a released graph raises InvalidOperationException: The playable "
        "passed as an argument is invalid. It may have been deleted.",
    };
    for (const char* line : expected)
        EXPECT_EQ(LinesWith(output, line).size(), 1u) << line << "\n" << output;
    EXPECT_TRUE(LinesWith(output, "raises nothing").empty()) << output;
}
}  // namespace
