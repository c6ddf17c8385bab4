// Camera stacks in the player: bundles built from Content/Tests/Stacks.scene, whose camera allows HDR and
// multisampling. Without its settings file the graphics tier keeps HDR off and the camera draws straight into the
// back buffer (the plain frame); with it (HDR on) the camera draws into its stack's half-float intermediate, copied
// into the back buffer at the end, and the frame is the plain one within 1 per channel; with the quality level's
// anti-aliasing 4 the intermediate is multisampled, so the frame equals the plain one away from the quads' edges and
// blends across the turned quad's edges. A script image effect on the camera (Game.MirrorImageEffect) mirrors the
// plain frame. None of the runs logs a message the plain run does not.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "Classes/Tests/LevelToolOutput.h"
#include "Platform/EGL/PngReadback.h"

namespace
{
namespace fs = std::filesystem;

using level_tool_output::CommandRun;

CommandRun Command(const std::string& command)
{
    return level_tool_output::RunCommandWithStatus(command);
}

struct Frame
{
    uint32_t width = 0, height = 0;
    dynamic_array<uint8_t> rgba{kMemTempAlloc};
    // The text of every logged message (the lines before each "(Filename:" line).
    std::set<std::string> messages;
    std::string output;

    int At(uint32_t x, uint32_t y, int c) const { return rgba[size_t(4 * (y * width + x) + c)]; }
};

// The messages of a run: each one is printed before its "(Filename: ...)" line.
std::set<std::string> Messages(const std::string& output)
{
    std::set<std::string> messages;
    std::istringstream lines(output);
    std::string line, previous, beforePrevious;
    while (std::getline(lines, line))
    {
        if (line.rfind("(Filename:", 0) == 0)
            messages.insert(previous.find_first_not_of(" ") == std::string::npos ? beforePrevious : previous);
        beforePrevious = previous;
        previous = line;
    }
    return messages;
}

class CameraStacksProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmo-camera-stacks-XXXXXX";
        m_Root = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(m_Root); }

    // A bundle of the stacks scene built from a copy of the content whose settings file is `settings` (none when
    // empty), with a script of class `cameraScript` on the camera's game object when one is named, run for a few
    // frames; its last frame and messages.
    Frame Run(const std::string& name, const std::string& settings, const std::string& cameraScript = "")
    {
        Frame frame;
        const std::string content = m_Root + "/" + name + "-content", bundle = m_Root + "/" + name + ".app";
        fs::copy(std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")), content, fs::copy_options::recursive);
        fs::remove(content + "/Tests/Stacks.settings");
        if (!settings.empty())
            std::ofstream(content + "/Tests/Stacks.settings") << settings;
        if (!cameraScript.empty())
        {
            const std::string scenePath = content + "/Tests/Stacks.scene";
            std::ifstream in(scenePath);
            std::string scene((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            in.close();
            // The camera's last line: the script becomes the camera object's next component.
            const std::string cameraEnd = "viewport = (0, 0, 1, 1)\n";
            const size_t at = scene.find(cameraEnd);
            EXPECT_NE(at, std::string::npos);
            if (at != std::string::npos)
                scene.insert(at + cameraEnd.size(), "script " + cameraScript + "\n");
            std::ofstream(scenePath, std::ios::trunc) << scene;
        }
        const CommandRun built =
            Command("'" + std::string(::velmo_test_paths::TestPath("VELMO_BUILD_DATA")) + "' '" + bundle + "' '" + content + "' Tests/Stacks");
        EXPECT_EQ(built.status, 0) << built.output;
        fs::create_directories(bundle + "/Data/Managed");
        fs::copy(std::string(VELMO_TEST_BUNDLE_PATH) + "/Data/Managed/Metadata", bundle + "/Data/Managed/Metadata", fs::copy_options::recursive);
        fs::copy_file(std::string(VELMO_TEST_BUNDLE_PATH) + "/RemoteSettingsDefaults.json", bundle + "/RemoteSettingsDefaults.json");
        const std::string png = m_Root + "/" + name + ".png";
        const CommandRun run = Command("'" + std::string(VELMO_PLAYER_PATH) + "' --bundle '" + bundle + "' --frames 4 --fixed-fps 30 --screenshot '" +
                                       png + "'");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(ReadPngRGBA(png.c_str(), &frame.width, &frame.height, frame.rgba)) << run.output;
        frame.messages = Messages(run.output);
        frame.output = run.output;
        return frame;
    }

    std::string m_Root;
};

int MaxDifference(const Frame& a, const Frame& b, uint32_t x, uint32_t y)
{
    int most = 0;
    for (int c = 0; c < 3; ++c)
        most = std::max(most, std::abs(a.At(x, y, c) - b.At(x, y, c)));
    return most;
}

// One colour over the pixel's 3 x 3 neighbourhood of the plain frame: away from every edge.
bool AwayFromEdges(const Frame& frame, uint32_t x, uint32_t y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const uint32_t nx = uint32_t(std::clamp(int(x) + dx, 0, int(frame.width) - 1));
            const uint32_t ny = uint32_t(std::clamp(int(y) + dy, 0, int(frame.height) - 1));
            for (int c = 0; c < 3; ++c)
                if (frame.At(nx, ny, c) != frame.At(x, y, c))
                    return false;
        }
    return true;
}
}  // namespace

TEST_F(CameraStacksProcess, HDRAndMultisampledFramesMatchThePlainFrame)
{
    const Frame plain = Run("plain", "");
    const Frame hdr = Run("hdr", "useHDR = true\n");
    const Frame msaa = Run("msaa", "useHDR = true\nantiAliasing = 4\n");
    ASSERT_EQ(plain.width, 750u);
    ASSERT_EQ(plain.height, 1334u);
    ASSERT_EQ(hdr.width, plain.width);
    ASSERT_EQ(msaa.width, plain.width);
    ASSERT_EQ(hdr.height, plain.height);
    ASSERT_EQ(msaa.height, plain.height);

    int hdrOff = 0, msaaOffAway = 0, away = 0, blended = 0;
    for (uint32_t y = 0; y < plain.height; ++y)
        for (uint32_t x = 0; x < plain.width; ++x)
        {
            hdrOff += MaxDifference(plain, hdr, x, y) > 1;
            if (AwayFromEdges(plain, x, y))
            {
                ++away;
                msaaOffAway += MaxDifference(plain, msaa, x, y) > 1;
            }
            else
                blended += MaxDifference(plain, msaa, x, y) > 8;
        }
    EXPECT_EQ(hdrOff, 0);
    EXPECT_GT(away, int(plain.width * plain.height) * 9 / 10);
    EXPECT_EQ(msaaOffAway, 0);
    // The turned quad's four edges, over a thousand pixels of them, take blended colours.
    EXPECT_GT(blended, 1000);

    for (const Frame* frame : {&hdr, &msaa})
        for (const std::string& message : frame->messages)
            EXPECT_TRUE(plain.messages.count(message) != 0) << "a message the plain run does not log: " << message;
}

// A script's OnRenderImage on the camera: the camera draws into an intermediate that the script copies into the back
// buffer with Graphics.Blit reading u as 1 - u, so the frame is the plain one mirrored left to right.
TEST_F(CameraStacksProcess, AScriptImageEffectMirrorsTheFrame)
{
    const Frame plain = Run("plain", "");
    const Frame mirrored = Run("mirrored", "", "Game.MirrorImageEffect");
    ASSERT_EQ(mirrored.width, plain.width);
    ASSERT_EQ(mirrored.height, plain.height);
    EXPECT_NE(mirrored.output.find("Script image effect Game.MirrorImageEffect drew its camera's picture mirrored"), std::string::npos)
        << mirrored.output;

    int away = 0, offMirrored = 0, changed = 0;
    for (uint32_t y = 0; y < plain.height; ++y)
        for (uint32_t x = 0; x < plain.width; ++x)
        {
            const uint32_t mx = plain.width - 1 - x;
            changed += MaxDifference(plain, mirrored, x, y) > 8;
            if (!AwayFromEdges(plain, mx, y))
                continue;
            ++away;
            int most = 0;
            for (int c = 0; c < 3; ++c)
                most = std::max(most, std::abs(mirrored.At(x, y, c) - plain.At(mx, y, c)));
            offMirrored += most > 1;
        }
    EXPECT_GT(away, int(plain.width * plain.height) * 9 / 10);
    EXPECT_EQ(offMirrored, 0);
    // The quads stand off the middle: mirroring moves a good part of the picture.
    EXPECT_GT(changed, int(plain.width * plain.height) / 20);
    for (const std::string& message : mirrored.messages)
        EXPECT_TRUE(plain.messages.count(message) != 0) << "a message the plain run does not log: " << message;
}
