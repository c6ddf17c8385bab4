// The tests' animation scene in a player process (--scene Animation at 30 fixed frames a second): an Animator without
// controller answers as one: its trigger names hash to zlib's CRC-32, no playable is bound, and a trigger transition
// over it reports its duration.
#include "Classes/Tests/LevelToolOutput.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using level_tool_output::LinesWith;
using level_tool_output::RunCommand;

TEST(AnimationSceneProcessTest, AnAnimatorWithoutControllerAnswersAsOne)
{
    const std::string output = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + VELMO_TEST_BUNDLE_PATH +
                                          " --scene Animation --fixed-fps 30 --frames 60 --screen 256x256@1");
    ASSERT_FALSE(LinesWith(output, "Animator probe").empty()) << output;
    for (const char* name : {"Show", "Hide", "Pressed", "Normal", ""})
    {
        const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name))));
        const std::string line = std::string("Animator probe hash '") + name + "' " + std::to_string(crc);
        EXPECT_EQ(LinesWith(output, line).size(), 1u) << line << "\n" << output;
    }
    EXPECT_EQ(LinesWith(output, "Animator probe hasBoundPlayables false").size(), 1u) << output;
    EXPECT_EQ(LinesWith(output, "Animator probe transition show 0.25 hide 0.25").size(), 1u) << output;
    EXPECT_EQ(LinesWith(output, "Animator probe transition without animator show 0.25 hide 0.25").size(), 1u) << output;
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    // No error is logged (the extension list names "GL_KHR_no_error", the level's parameter line "mirrorChance").
    for (const std::string& line : LinesWith(output, "rror"))
        if (line.rfind("-> level 0 parameters: ", 0) != 0)
            EXPECT_NE(line.find("GL_KHR_no_error"), std::string::npos) << line;
}
}  // namespace
