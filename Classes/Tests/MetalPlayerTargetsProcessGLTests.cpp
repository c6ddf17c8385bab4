// The player on the Metal layer beyond the back buffer: cameras drawing into a render texture that a quad then shows
// (the tests' bundle, "--scene RenderTexture"), a main surface multisampled by the bundle's anti-aliasing setting
// (a bundle of the stacks scene built here), and the game's 60-frame run with the device called directly and behind
// the threaded client. Every run is compared with OpenGL ES 3's, or with the other run, pixel by pixel; the layer
// reports no misuse, the Metal device logs nothing of its own and every layer object is gone at exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/MetalPlayerShots.h"

namespace
{
namespace fs = std::filesystem;
using metal_player_shots::AwayFromEdges;
using metal_player_shots::Compare;
using metal_player_shots::CompareWhere;
using metal_player_shots::Difference;
using metal_player_shots::Shot;

const char* const kMetalCaps = "Initializing Metal device caps: ";
const char* const kNoLayerObjectLeft = "Metal layer objects live after shutdown: 0\n";

class MetalPlayerTargetsProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = fs::temp_directory_path() / ("velmo-metal-targets-" + std::to_string(getpid()));
        fs::create_directories(m_Folder);
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    // One run of a bundle (linked into a folder of its own per name, so saved progress never carries over).
    Shot Run(const std::string& name, const std::string& bundle, const std::string& arguments)
    {
        Shot shot;
        const fs::path home = m_Folder / name;
        fs::create_directories(home);
        const fs::path link = home / "Player.app";
        fs::remove(link);
        fs::create_directory_symlink(bundle, link);
        const std::string png = (home / "frame.png").string();
        shot.output = level_tool_output::RunCommand("cd '" + home.string() + "' && '" + std::string(VELMO_PLAYER_PATH) +
                                                    "' --bundle Player.app --fixed-fps 30 " + arguments + " --screenshot '" + png + "' 2>&1");
        ReadPngRGBA(png.c_str(), &shot.width, &shot.height, shot.pixels);
        return shot;
    }

    // A bundle of the stacks scene whose settings file holds `settings`.
    std::string StacksBundle(const std::string& name, const std::string& settings)
    {
        const std::string content = (m_Folder / (name + "-content")).string(), bundle = (m_Folder / (name + ".app")).string();
        fs::copy(std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")), content, fs::copy_options::recursive);
        std::ofstream(content + "/Tests/Stacks.settings", std::ios::trunc) << settings;
        const level_tool_output::CommandRun built = level_tool_output::RunCommandWithStatus(
            "'" + std::string(::velmo_test_paths::TestPath("VELMO_BUILD_DATA")) + "' '" + bundle + "' '" + content + "' Tests/Stacks 2>&1");
        EXPECT_EQ(built.status, 0) << built.output;
        fs::create_directories(bundle + "/Data/Managed");
        fs::copy(std::string(VELMO_TEST_BUNDLE_PATH) + "/Data/Managed/Metadata", bundle + "/Data/Managed/Metadata", fs::copy_options::recursive);
        fs::copy_file(std::string(VELMO_TEST_BUNDLE_PATH) + "/RemoteSettingsDefaults.json", bundle + "/RemoteSettingsDefaults.json");
        return bundle;
    }

    // A Metal run that drew, without misuse or a message of the device's, with every layer object gone at exit.
    static void ExpectCleanMetalRun(const Shot& shot, const char* what)
    {
        EXPECT_FALSE(shot.pixels.empty()) << what << ": " << shot.output.substr(shot.output.size() > 2000 ? shot.output.size() - 2000 : 0);
        EXPECT_EQ(shot.output.find("MetalKit validation"), std::string::npos) << what << ": the layer reported misuse\n" << shot.output;
        EXPECT_EQ(shot.output.find("Metal: "), std::string::npos) << what << ": the Metal device logged\n" << shot.output;
        EXPECT_NE(shot.output.find(kNoLayerObjectLeft), std::string::npos) << what << ": layer objects outlived the run\n" << shot.output;
    }

    static bool SameSize(const Shot& a, const Shot& b)
    {
        EXPECT_FALSE(a.pixels.empty());
        EXPECT_FALSE(b.pixels.empty());
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        return !a.pixels.empty() && !b.pixels.empty() && a.width == b.width && a.height == b.height;
    }

    fs::path m_Folder;
};

bool NoMetal(const Shot& shot)
{
    return shot.output.find(kMetalCaps) == std::string::npos;
}

// The texture's quad spans pixels 45..711 across and rows 317..650 (6.95 pixels a texel), the plain quad below it.
struct Sample
{
    const char* what;
    uint32_t x, y;
    int r, g, b;
};
const Sample kRenderTextureSamples[] = {
    {"the texture's clear colour (texel 8, 4)", 100, 345, 51, 102, 153},
    {"the first camera's green quad (texel 32, 24)", 267, 483, 51, 204, 77},
    {"the second camera's half-white quad over the clear colour (texel 72, 24)", 545, 483, 153, 178, 204},
    {"the main camera's background", 20, 20, 26, 26, 38},
    {"the main camera's plain blue quad", 378, 1075, 51, 102, 255},
};

TEST_F(MetalPlayerTargetsProcess, TwoCamerasIntoARenderTextureShownOnAQuadLookAsOnOpenGLES3)
{
    const std::string arguments = "--scene RenderTexture --frames 4 -force-gfx-direct";
    const Shot metal = Run("rt-metal", VELMO_TEST_BUNDLE_PATH, arguments + " --graphics-api metal");
    if (NoMetal(metal))
        GTEST_SKIP() << "no Vulkan device runs the Metal layer here";
    const Shot es3 = Run("rt-es3", VELMO_TEST_BUNDLE_PATH, arguments + " --graphics-api es3");
    ExpectCleanMetalRun(metal, "render texture");
    ASSERT_TRUE(SameSize(metal, es3)) << es3.output;
    for (const Shot* shot : {&metal, &es3})
        for (const Sample& s : kRenderTextureSamples)
        {
            const char* api = shot == &metal ? "metal" : "es3";
            EXPECT_NEAR(shot->At(s.x, s.y, 0), s.r, 3) << api << ": " << s.what;
            EXPECT_NEAR(shot->At(s.x, s.y, 1), s.g, 3) << api << ": " << s.what;
            EXPECT_NEAR(shot->At(s.x, s.y, 2), s.b, 3) << api << ": " << s.what;
        }
    const Difference d = Compare(metal, es3);
    std::printf("render texture: largest difference %d (channel %d) at pixel (%u, %u)\n", d.largest, d.channel, d.x, d.y);
    EXPECT_LE(d.largest, 2) << "pixel (" << d.x << ", " << d.y << ") channel " << d.channel;
}

// Anti-aliasing 4 without HDR: the camera draws straight into the multisampled main surface, resolved into the shown
// picture. Away from edges the frame is OpenGL ES 3's within 2; along the quads' edges, where each API's resolve
// blends its own samples, within 8. The turned quad's edges blend (the Metal frame differs from its single-sampled
// twin there and only there).
TEST_F(MetalPlayerTargetsProcess, AMultisampledMainSurfaceLooksAsOnOpenGLES3)
{
    const std::string msaaBundle = StacksBundle("msaa", "antiAliasing = 4\n");
    const std::string plainBundle = StacksBundle("plain", "antiAliasing = 0\n");
    const std::string arguments = "--frames 4 -force-gfx-direct";
    const Shot metal = Run("msaa-metal", msaaBundle, arguments + " --graphics-api metal");
    if (NoMetal(metal))
        GTEST_SKIP() << "no Vulkan device runs the Metal layer here";
    const Shot es3 = Run("msaa-es3", msaaBundle, arguments + " --graphics-api es3");
    const Shot plain = Run("plain-metal", plainBundle, arguments + " --graphics-api metal");
    ExpectCleanMetalRun(metal, "multisampled");
    ExpectCleanMetalRun(plain, "single-sampled");
    ASSERT_TRUE(SameSize(metal, es3)) << es3.output;
    ASSERT_TRUE(SameSize(metal, plain));

    const Difference away = CompareWhere(metal, es3, [&](uint32_t x, uint32_t y) { return AwayFromEdges(plain, x, y); });
    std::printf("multisampled away from edges: largest difference %d at pixel (%u, %u)\n", away.largest, away.x, away.y);
    EXPECT_LE(away.largest, 2) << "pixel (" << away.x << ", " << away.y << ") channel " << away.channel;
    // At an edge each resolve averages its own four samples, and the layer's are Vulkan's standard positions in a
    // y-down target where OpenGL ES's lie in a y-up one: a pixel may differ by one sample's share (a quarter of
    // the edge's contrast), the edge pixels on average by little.
    const Difference edges = CompareWhere(metal, es3, [&](uint32_t x, uint32_t y) { return !AwayFromEdges(plain, x, y); });
    double total = 0.0;
    int edgePixels = 0;
    for (uint32_t y = 0; y < plain.height; ++y)
        for (uint32_t x = 0; x < plain.width; ++x)
            if (!AwayFromEdges(plain, x, y))
            {
                ++edgePixels;
                for (int c = 0; c < 3; ++c)
                    total += std::abs(metal.At(x, y, c) - es3.At(x, y, c));
            }
    const double mean = edgePixels > 0 ? total / (3.0 * edgePixels) : 0.0;
    std::printf("multisampled at edges: largest difference %d (channel %d) at pixel (%u, %u), mean %.2f over %d pixels\n", edges.largest,
                edges.channel, edges.x, edges.y, mean, edgePixels);
    EXPECT_LE(edges.largest, 64) << "pixel (" << edges.x << ", " << edges.y << ") channel " << edges.channel;
    EXPECT_LE(mean, 8.0);

    int blended = 0, changedAway = 0;
    for (uint32_t y = 0; y < plain.height; ++y)
        for (uint32_t x = 0; x < plain.width; ++x)
        {
            int most = 0;
            for (int c = 0; c < 3; ++c)
                most = std::max(most, std::abs(metal.At(x, y, c) - plain.At(x, y, c)));
            if (AwayFromEdges(plain, x, y))
                changedAway += most > 1;
            else
                blended += most > 8;
        }
    EXPECT_EQ(changedAway, 0);
    // The turned quad's four edges, hundreds of pixels of them, take blended colours.
    EXPECT_GT(blended, 500);
}

// The game's bundle for 60 frames with the device called on the main thread and behind the threaded client's worker:
// the same frames (the first, drawn by no clearing camera over the frame's cleared drawable; the twentieth; the
// last), and every run as clean.
TEST_F(MetalPlayerTargetsProcess, SixtyFramesDirectAndThreadedGiveTheSameFrames)
{
    for (int frame : {1, 20, 60})
    {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const std::string arguments = "--frames 60 --graphics-api metal --screenshot-frame " + std::to_string(frame);
        const Shot direct = Run("direct", VELMO_BUNDLE_PATH, arguments + " -force-gfx-direct");
        if (NoMetal(direct))
            GTEST_SKIP() << "no Vulkan device runs the Metal layer here";
        const Shot threaded = Run("threaded", VELMO_BUNDLE_PATH, arguments + " -force-gfx-mt");
        ExpectCleanMetalRun(direct, "-force-gfx-direct");
        ExpectCleanMetalRun(threaded, "-force-gfx-mt");
        EXPECT_EQ(direct.output.find("GfxDevice: creating device client"), std::string::npos) << direct.output;
        EXPECT_NE(threaded.output.find("GfxDevice: creating device client; threaded=1"), std::string::npos) << threaded.output;
        ASSERT_TRUE(SameSize(direct, threaded));
        const Difference d = Compare(direct, threaded);
        std::printf("frame %d direct and threaded: largest difference %d (channel %d) at pixel (%u, %u)\n", frame, d.largest, d.channel, d.x, d.y);
        EXPECT_EQ(d.largest, 0) << "pixel (" << d.x << ", " << d.y << ") channel " << d.channel;
    }
}
// The engine rendering at half the screen's size (--render-size, as a script's resolution request): it draws into
// the off-screen target, and presenting scales that into the shown picture (the final blit on Metal, the system
// buffer's copy on OpenGL ES). The screenshot is the shown picture at the screen's size, the same on both.
TEST_F(MetalPlayerTargetsProcess, AnOffscreenTargetOfAnotherSizeIsShownAsOnOpenGLES3)
{
    const std::string arguments = "--frames 30 -force-gfx-direct --render-size 375x667";
    const Shot metal = Run("target-metal", VELMO_BUNDLE_PATH, arguments + " --graphics-api metal");
    if (NoMetal(metal))
        GTEST_SKIP() << "no Vulkan device runs the Metal layer here";
    const Shot es3 = Run("target-es3", VELMO_BUNDLE_PATH, arguments + " --graphics-api es3");
    ExpectCleanMetalRun(metal, "off-screen target");
    EXPECT_EQ(metal.output.find("captured from the device's back buffer"), std::string::npos) << "the drawable, not the target\n" << metal.output;
    ASSERT_TRUE(SameSize(metal, es3)) << es3.output;
    EXPECT_EQ(metal.width, 750u) << "the screen's size, not the target's";
    EXPECT_EQ(metal.height, 1334u);
    const Difference d = Compare(metal, es3);
    std::printf("off-screen target: largest difference %d (channel %d) at pixel (%u, %u)\n", d.largest, d.channel, d.x, d.y);
    EXPECT_LE(d.largest, 2) << "pixel (" << d.x << ", " << d.y << ") channel " << d.channel;
    // The game at the screen's own size: the same picture where it is flat (the background), softer edges where
    // the half-size frame was scaled up, so the request really made a smaller frame.
    const Shot full = Run("target-full", VELMO_BUNDLE_PATH, "--frames 30 -force-gfx-direct --graphics-api metal");
    ASSERT_TRUE(SameSize(metal, full));
    for (const auto& p : {std::pair<uint32_t, uint32_t>{700, 1300}, {20, 700}, {740, 20}})
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(metal.At(p.first, p.second, c), full.At(p.first, p.second, c), 2) << "background at (" << p.first << ", " << p.second << ")";
    EXPECT_GT(Compare(metal, full).largest, 8) << "the edges of a frame drawn at half the size";
}
}  // namespace
