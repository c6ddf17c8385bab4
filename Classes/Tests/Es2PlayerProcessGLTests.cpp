// The player on OpenGL ES 2: "--graphics-api es2" takes the OpenGL ES 2 device, which draws each shader variant's
// GLSL ES 1.00 form. Level 0 (first frame and solved) and the tests' bundle scenes whose shaders have that form for
// every variant they draw come out as on OpenGL ES 3, and nothing is logged as an error. The forward lit scene and the
// texture gallery show what stays out: the lit scene lacks only the sun's shadow; the gallery's array quad, whose
// shader has no form, takes the error shader's colour, while its cube and volume quads match OpenGL ES 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
using metal_player_shots::Compare;
using metal_player_shots::Difference;
using metal_player_shots::Shot;

// Any line that reports an error (the GL extension list, one long line of names, holds none of these words).
bool LogsAnError(const std::string& output, std::string& line)
{
    size_t at = 0;
    while (at < output.size())
    {
        size_t end = output.find('\n', at);
        end = end == std::string::npos ? output.size() : end;
        line = output.substr(at, end - at);
        at = end + 1;
        if (line.find("ERROR") != std::string::npos || line.find("error:") != std::string::npos || line.find("Error") != std::string::npos ||
            line.find("failed") != std::string::npos || line.find("is not available") != std::string::npos)
            return true;
    }
    return false;
}

class Es2PlayerProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::temp_directory_path() / ("velmo-es2-player-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // One run in a home folder of its own per API and scene, so saved progress never carries over.
    Shot RunPlayer(const std::string& bundle, const std::string& api, const std::string& name, const std::string& arguments)
    {
        Shot shot;
        const std::filesystem::path home = m_Folder / (name + "-" + api);
        std::filesystem::create_directories(home);
        const std::string link = (home / "VelmoPlayer.app").string();
        std::filesystem::remove(link);
        std::filesystem::create_directory_symlink(bundle, link);
        const std::string path = (home / "frame.png").string();
        shot.output = level_tool_output::RunCommand("cd '" + home.string() + "' && " + std::string(VELMO_PLAYER_PATH) +
                                                    " --bundle VelmoPlayer.app --fixed-fps 30 --graphics-api " + api +
                                                    " -force-gfx-direct --screenshot '" + path + "' " + arguments + " 2>&1");
        ReadPngRGBA(path.c_str(), &shot.width, &shot.height, shot.pixels);
        return shot;
    }

    // Both APIs on the same arguments: the OpenGL ES 2 device ran and logged no error, and the largest difference of
    // the two frames (printed) is returned.
    Difference CompareWithEs3(const std::string& bundle, const std::string& name, const std::string& arguments, Shot* es2Shot = nullptr,
                              Shot* es3Shot = nullptr)
    {
        const Shot es2 = RunPlayer(bundle, "es2", name, arguments);
        const Shot es3 = RunPlayer(bundle, "es3", name, arguments);
        EXPECT_NE(es2.output.find("Creating OpenGL ES 2.0 graphics device"), std::string::npos) << name << "\n" << es2.output;
        EXPECT_NE(es3.output.find("Creating OpenGL ES 3"), std::string::npos) << name;
        std::string line;
        EXPECT_FALSE(LogsAnError(es2.output, line)) << name << ": " << line;
        EXPECT_FALSE(es2.pixels.empty()) << name << ": " << es2.output.substr(es2.output.size() > 1500 ? es2.output.size() - 1500 : 0);
        EXPECT_FALSE(es3.pixels.empty()) << name;
        EXPECT_EQ(es2.width, es3.width);
        EXPECT_EQ(es2.height, es3.height);
        if (es2.pixels.empty() || es3.pixels.empty() || es2.width != es3.width || es2.height != es3.height)
            return Difference{255, 0, 0, 0};
        const Difference d = Compare(es2, es3);
        std::printf("%s: largest difference %d (channel %d) at pixel (%u, %u)\n", name.c_str(), d.largest, d.channel, d.x, d.y);
        if (es2Shot != nullptr)
            *es2Shot = es2;
        if (es3Shot != nullptr)
            *es3Shot = es3;
        return d;
    }

    std::filesystem::path m_Folder;
};

TEST_F(Es2PlayerProcessTest, LevelZeroMatchesOpenGLES3)
{
    Shot es2;
    const Difference d = CompareWithEs3(VELMO_BUNDLE_PATH, "level 0", "--frames 90", &es2);
    EXPECT_LE(d.largest, 1) << "pixel (" << d.x << ", " << d.y << ") channel " << d.channel;
    // The cube filters' fragment stages choose their level, which OpenGL ES 2 cannot: the device goes without them
    // and says so as a warning.
    EXPECT_NE(es2.output.find("WARNING: Shader 'Hidden/CubeCopy' has no program for this graphics device (left out when the content was built)"),
              std::string::npos)
        << es2.output;
}

TEST_F(Es2PlayerProcessTest, LevelZeroSolvedMatchesOpenGLES3)
{
    const std::string solve = saved_progress::TouchScript(0, 0);
    const int lastFrame = saved_progress::LastFrameOf(solve);
    ASSERT_GT(lastFrame, 0) << solve;
    const std::string script = (m_Folder / "solve.txt").string();
    std::ofstream(script) << solve;
    const Difference d = CompareWithEs3(VELMO_BUNDLE_PATH, "level 0 solved", "--frames " + std::to_string(lastFrame + 30) + " --touches '" + script + "'");
    EXPECT_LE(d.largest, 1) << "pixel (" << d.x << ", " << d.y << ") channel " << d.channel;
}

class Es2PlayerSceneTest : public Es2PlayerProcessTest, public ::testing::WithParamInterface<const char*>
{
};

// Scenes whose shaders have a GLSL ES 1.00 form for what they draw (the lit scenes' shadows and the deferred and
// pre-pass lighting have none: OpenGL ES 2 draws those scenes forward and without shadows).
TEST_P(Es2PlayerSceneTest, TheSceneMatchesOpenGLES3)
{
    const std::string scene = GetParam();
    const Difference d = CompareWithEs3(VELMO_TEST_BUNDLE_PATH, scene, "--frames 60 --scene " + scene);
    // OpenGL ES 2 has no RGB9E5 textures, so the GI scene's irradiance reaches it as RGBM in eight-bit channels: the
    // bounced light's gradients come in steps of up to 5 where RGB9E5 is smooth (OpenGL ES 3 given RGBM shows the
    // same steps). Every other scene reads the same texels on both.
    const int tolerance = scene == "GI" ? 5 : 1;
    EXPECT_LE(d.largest, tolerance) << scene << ": pixel (" << d.x << ", " << d.y << ") channel " << d.channel;
}

INSTANTIATE_TEST_SUITE_P(PlainPrograms, Es2PlayerSceneTest,
                         ::testing::Values("Board", "Animation", "Physics", "IMGUI", "IMGUILayout", "GUIText", "Halos", "RenderTexture", "GI"));

// The forward lit scene differs only where the sun's soft shadow falls (the step's, on the floor behind and beside it):
// the shadow variants' filters read the map's size with textureSize, which GLSL ES 1.00 lacks, so OpenGL ES 2 draws
// the neighbour variant without the shadow keyword, with the same lights and fog. With the sun's shadow switched off
// the two frames are the same to within 1; with it, the largest difference is 25, the shadow's full depth on the grey
// floor. A dropped light, keyword or a wrong conversion would darken or tint pixels, or reach outside the shadow.
TEST_F(Es2PlayerProcessTest, TheLitSceneDiffersOnlyByTheSunsShadow)
{
    Shot es2, es3;
    const Difference d = CompareWithEs3(VELMO_TEST_BUNDLE_PATH, "Lit", "--frames 60 --scene Lit", &es2, &es3);
    EXPECT_LE(d.largest, 25) << "pixel (" << d.x << ", " << d.y << ") channel " << d.channel;
    ASSERT_FALSE(es2.pixels.empty());
    ASSERT_FALSE(es3.pixels.empty());
    int shadowed = 0;
    for (uint32_t y = 0; y < es2.height; ++y)
        for (uint32_t x = 0; x < es2.width; ++x)
        {
            int brighter = 0, darker = 0;
            for (int c = 0; c < 3; ++c)
            {
                const int step = es2.At(x, y, c) - es3.At(x, y, c);
                brighter = std::max(brighter, step);
                darker = std::max(darker, -step);
            }
            if (brighter <= 1 && darker <= 1)
                continue;
            ++shadowed;
            EXPECT_LE(darker, 1) << "pixel (" << x << ", " << y << ") is darker on OpenGL ES 2";
            EXPECT_TRUE(x >= 150 && x <= 360 && y >= 195 && y <= 500) << "pixel (" << x << ", " << y << ") differs outside the step's shadow";
            if (HasFailure())
                return;
        }
    // The shadow is there on OpenGL ES 3, so the comparison above looked at something.
    EXPECT_GT(shadowed, 1000);
}

TEST_F(Es2PlayerProcessTest, TheTextureGalleryDrawsItsArrayQuadInTheErrorColour)
{
    Shot es2, es3;
    CompareWithEs3(VELMO_TEST_BUNDLE_PATH, "texture gallery", "--frames 60 --scene TextureGallery", &es2, &es3);
    ASSERT_FALSE(es2.pixels.empty());
    ASSERT_EQ(es3.width, es2.width);
    EXPECT_NE(es2.output.find("WARNING: Shader Unsupported: 'Tests/TextureGallery Array'"), std::string::npos) << es2.output;
    // The array quad's middle: magenta, the error shader's colour.
    EXPECT_EQ(es2.At(375, 540, 0), 255);
    EXPECT_EQ(es2.At(375, 540, 1), 0);
    EXPECT_EQ(es2.At(375, 540, 2), 255);
    // The cube's faces (top) and the volume's slices (below the array) as on OpenGL ES 3.
    struct Point
    {
        uint32_t x, y;
    } points[] = {{200, 160}, {375, 160}, {540, 330}, {120, 790}, {460, 790}, {620, 790}};
    for (const Point& p : points)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(es2.At(p.x, p.y, c), es3.At(p.x, p.y, c), 1) << "pixel (" << p.x << ", " << p.y << ") channel " << c;
}
}  // namespace
