// The player on the Metal layer: "--graphics-api metal" takes the layer's device on Vulkan and plays the game as the
// OpenGL ES 3 device does. The same bundle, touch script and fixed clock run on both; the first frame and the frame
// after level 0 is solved agree in every pixel within 2 per channel, the layer (and Vulkan's validation layer, when
// the run asks for it) reports no misuse, the Metal device logs nothing of its own and no layer object outlives
// the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/MetalPlayerShots.h"
#include "Classes/Tests/SavedProgressRuns.h"
#include "Platform/EGL/PngReadback.h"

namespace
{
using level_tool_output::RunCommand;

using metal_player_shots::Compare;
using metal_player_shots::Difference;
using metal_player_shots::Shot;

const char* const kCapturedFromDevice = "captured from the device's back buffer before present";

class MetalPlayerProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::temp_directory_path() / ("velmo-metal-player-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // One run of the bundle (in a home folder of its own per API, so saved progress never carries over).
    Shot RunPlayer(const std::string& api, int frames, const std::string& touches)
    {
        Shot shot;
        const std::filesystem::path home = m_Folder / api;
        std::filesystem::create_directories(home);
        const std::string link = (home / "VelmoPlayer.app").string();
        std::filesystem::remove(link);
        std::filesystem::create_directory_symlink(VELMO_BUNDLE_PATH, link);
        const std::string path = (home / ("frame-" + std::to_string(frames) + ".png")).string();
        std::filesystem::remove(path);
        // No frame count: the player's default run, whose last frame is the committed picture.
        const std::string count = frames > 0 ? " --frames " + std::to_string(frames) : std::string();
        shot.output = RunCommand("cd '" + home.string() + "' && " + std::string(VELMO_PLAYER_PATH) + " --bundle VelmoPlayer.app --fixed-fps 30" + count +
                                 " --graphics-api " + api + " -force-gfx-direct --screenshot '" + path + "'" +
                                 (touches.empty() ? std::string() : " --touches '" + touches + "'") + " 2>&1");
        ReadPngRGBA(path.c_str(), &shot.width, &shot.height, shot.pixels);
        return shot;
    }

    // Runs both APIs for the frame count and compares them; false (with the test skipped) where no Vulkan device
    // runs the layer.
    bool CompareFrame(int frames, const std::string& touches, const char* what)
    {
        const Shot metal = RunPlayer("metal", frames, touches);
        if (metal.output.find("Initializing Metal device caps: ") == std::string::npos)
        {
            m_Skipped = true;
            return false;
        }
        const Shot es3 = RunPlayer("es3", frames, touches);
        EXPECT_FALSE(metal.pixels.empty()) << what << ": " << metal.output.substr(metal.output.size() > 1500 ? metal.output.size() - 1500 : 0);
        EXPECT_FALSE(es3.pixels.empty()) << what;
        if (metal.pixels.empty() || es3.pixels.empty())
            return false;
        EXPECT_EQ(metal.width, es3.width);
        EXPECT_EQ(metal.height, es3.height);
        if (metal.width != es3.width || metal.height != es3.height)
            return false;
        EXPECT_EQ(metal.output.find("MetalKit validation"), std::string::npos) << what << ": the layer reported misuse\n" << metal.output;
        EXPECT_EQ(metal.output.find("Metal: "), std::string::npos) << what << ": the Metal device logged\n" << metal.output;
        EXPECT_EQ(es3.output.find("Initializing Metal device caps"), std::string::npos);
        // Every object of the layer is gone once the engine and the shell's device are (none existed before).
        EXPECT_NE(metal.output.find("Metal layer objects live after shutdown: 0\n"), std::string::npos)
            << what << ": " << metal.output.substr(metal.output.size() > 800 ? metal.output.size() - 800 : 0);
        EXPECT_EQ(es3.output.find("Metal layer objects live"), std::string::npos);
        // Metal's shot is the engine's capture at slot 97, read back from the device; OpenGL ES reads at present.
        EXPECT_NE(metal.output.find(kCapturedFromDevice), std::string::npos) << what << "\n" << metal.output;
        EXPECT_EQ(es3.output.find(kCapturedFromDevice), std::string::npos) << what;
        const Difference d = Compare(metal, es3);
        std::printf("%s: largest difference %d (channel %d) at pixel (%u, %u)\n", what, d.largest, d.channel, d.x, d.y);
        EXPECT_LE(d.largest, 2) << what << ": pixel (" << d.x << ", " << d.y << ") channel " << d.channel;
        return true;
    }

    std::filesystem::path m_Folder;
    bool m_Skipped = false;
};

TEST_F(MetalPlayerProcessTest, TheFirstFrameMatchesOpenGLES3)
{
    CompareFrame(90, "", "level 0");
    if (m_Skipped)
        GTEST_SKIP() << "no Vulkan device runs the Metal layer here";
}

TEST_F(MetalPlayerProcessTest, TheDefaultRunsLastFrameIsTheCommittedPictureWithinTwoPerChannel)
{
    const Shot metal = RunPlayer("metal", 0, "");
    if (metal.output.find("Initializing Metal device caps: ") == std::string::npos)
        GTEST_SKIP() << "no Vulkan device runs the Metal layer here";
    Shot committed;
    ReadPngRGBA(::velmo_test_paths::TestPath("VELMO_README_PICTURE_PATH"), &committed.width, &committed.height, committed.pixels);
    ASSERT_FALSE(committed.pixels.empty());
    ASSERT_FALSE(metal.pixels.empty()) << metal.output.substr(metal.output.size() > 1500 ? metal.output.size() - 1500 : 0);
    EXPECT_NE(metal.output.find(kCapturedFromDevice), std::string::npos) << metal.output;
    ASSERT_EQ(metal.width, committed.width);
    ASSERT_EQ(metal.height, committed.height);
    const Difference d = Compare(metal, committed);
    std::printf("committed picture: largest difference %d (channel %d) at pixel (%u, %u)\n", d.largest, d.channel, d.x, d.y);
    EXPECT_LE(d.largest, 2) << "pixel (" << d.x << ", " << d.y << ") channel " << d.channel;
}

TEST_F(MetalPlayerProcessTest, TheFrameAfterLevelZeroIsSolvedMatchesOpenGLES3)
{
    const std::string solve = saved_progress::TouchScript(0, 0);
    const int lastFrame = saved_progress::LastFrameOf(solve);
    ASSERT_GT(lastFrame, 0) << solve;
    const std::string script = (m_Folder / "solve.txt").string();
    std::ofstream(script) << solve;
    CompareFrame(lastFrame + 30, script, "level 0 solved");
    if (m_Skipped)
        GTEST_SKIP() << "no Vulkan device runs the Metal layer here";
}
}  // namespace
