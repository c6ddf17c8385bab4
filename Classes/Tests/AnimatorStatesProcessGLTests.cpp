// The tests' animator-states scene in a player process (--scene AnimatorStates at 30 fixed frames a second): the
// tile's Animator plays its controller asset. It holds the first state's pose until the probe sets the trigger, then
// crosses over half a second into the second state, a blend tree of two clips at the blend parameter's default, and
// rests there. The probe's managed playables answer over the scene's assets, and each bad call raises what it names.
#include "Classes/Tests/LevelToolOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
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
