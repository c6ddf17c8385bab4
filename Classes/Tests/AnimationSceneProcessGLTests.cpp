// The tests' animation scene in a player process (--scene Animation at 30 fixed frames a second): an Animator without
// controller answers as one: its trigger names hash to zlib's CRC-32, no playable is bound, a trigger transition
// over it reports its duration, and a tap on a UI button with the Animator transition passes without a word. Below it a sampled clip slides a second tile from x -2 to 2 in two seconds, and above it a
// third walks the same way by its clip's root motion: the frames of two ticks show both where their clips put them.
#include "Classes/Tests/LevelToolOutput.h"
#include "Platform/EGL/PngReadback.h"

#include <gtest/gtest.h>
#include <zlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using level_tool_output::LinesWith;
using level_tool_output::RunCommand;

// The columns whose pixels are brighter than the background anywhere in rows [top, bottom], as {first, last}; {-1, -1}
// when none is.
std::pair<int, int> BrightColumns(const dynamic_array<uint8_t>& pixels, int width, int top, int bottom)
{
    std::pair<int, int> columns{-1, -1};
    for (int row = top; row <= bottom; ++row)
        for (int x = 0; x < width; ++x)
            if (pixels[size_t((row * width + x) * 4)] > 200)
            {
                columns.first = columns.first < 0 ? x : std::min(columns.first, x);
                columns.second = std::max(columns.second, x);
            }
    return columns;
}

TEST(AnimationSceneProcessTest, ASampledClipSlidesItsTileAcrossTheScreen)
{
    char pattern[] = "/tmp/velmo-animation-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    // 256 x 256 at scale 1, the camera over x and y -4 .. 4: 32 pixels a unit, 0 in the middle. The still tile at
    // (0, 0) covers columns 111..132 of rows 117..132; the sliding one is at y -2 (rows 181..196), at x -2 + 2t after t
    // seconds; the walking one, moved by its root motion alone, at y 2 (rows 53..68) and the same x.
    struct Tick
    {
        int tick;
        double x;
    };
    for (const Tick& t : {Tick{15, -1.0}, Tick{45, 1.0}})
    {
        const std::string shot = folder + "/tick" + std::to_string(t.tick) + ".png";
        const std::string output = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + VELMO_TEST_BUNDLE_PATH +
                                              " --scene Animation --fixed-fps 30 --frames " + std::to_string(t.tick) +
                                              " --screen 256x256@1 --screenshot " + shot);
        ASSERT_NE(output.find("screenshot of frame " + std::to_string(t.tick) + " written"), std::string::npos) << output;
        EXPECT_TRUE(LinesWith(output, "SampledClipPlayer").empty()) << output;
        uint32_t width = 0, height = 0;
        dynamic_array<uint8_t> pixels(kMemTempAlloc);
        ASSERT_TRUE(ReadPngRGBA(shot.c_str(), &width, &height, pixels));
        ASSERT_EQ(width, 256u);
        // The still tile stays where the scene put it.
        EXPECT_EQ(BrightColumns(pixels, 256, 117, 132), std::make_pair(111, 132)) << t.tick;
        // The sliding tile is the still one's shape moved by the clip's x (within a tenth of a unit) and y -2.
        const std::pair<int, int> sliding = BrightColumns(pixels, 256, 170, 210);
        EXPECT_EQ(sliding.second - sliding.first, 21) << t.tick;
        EXPECT_NEAR(sliding.first, 111 + 32.0 * t.x, 3.2) << t.tick;
        EXPECT_EQ(BrightColumns(pixels, 256, 170, 180), std::make_pair(-1, -1)) << t.tick;
        const std::pair<int, int> walking = BrightColumns(pixels, 256, 45, 75);
        EXPECT_EQ(walking.second - walking.first, 21) << t.tick;
        EXPECT_NEAR(walking.first, 111 + 32.0 * t.x, 3.2) << t.tick;
    }
    std::filesystem::remove_all(folder);
}

TEST(AnimationSceneProcessTest, AnAnimatorWithoutControllerAnswersAsOne)
{
    const std::string output = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + VELMO_TEST_BUNDLE_PATH +
                                          " --scene Animation --fixed-fps 30 --frames 60 --screen 256x256@1"
                                          // A tap on the UI button with the Animator transition.
                                          " --touch 'frame 10 began 0 32 20' --touch 'frame 11 ended 0 32 20'");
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
    // The tap reached the button; its animator triggers went to an Animator without bound playables, silently.
    EXPECT_EQ(LinesWith(output, "UI probe down Animated Button").size(), 1u) << output;
    EXPECT_EQ(LinesWith(output, "UI probe click Animated Button").size(), 1u) << output;
    EXPECT_TRUE(LinesWith(output, "Parameter").empty()) << output;
    EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
    // No error is logged (the extension list names "GL_KHR_no_error", the level's parameter line "mirrorChance").
    for (const std::string& line : LinesWith(output, "rror"))
    {
        if (line.rfind("-> level 0 parameters: ", 0) != 0)
        {
            EXPECT_NE(line.find("GL_KHR_no_error"), std::string::npos) << line;
        }
    }
}
}  // namespace
