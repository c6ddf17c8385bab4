// Video on the Metal layer: the writer's clip as a full-screen movie over the paused game (both movie players) and on
// the tests' video scene's quad, on metal and on es3, screenshots compared pixel by pixel; each movie run reports the
// movie's end after the same number of shown frames; the layer reports no misuse, the Metal device logs nothing and
// no layer object outlives the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/MetalPlayerShots.h"
#include "Tools/MediaWriter/TestClipPattern.h"
#include "Tools/MediaWriter/TestClipWriter.h"

namespace
{
namespace fs = std::filesystem;
using metal_player_shots::Compare;
using metal_player_shots::Difference;
using metal_player_shots::Shot;

Shot RunMovie(const fs::path& folder, const std::string& name, const std::string& arguments)
{
    Shot shot;
    const std::string png = (folder / (name + ".png")).string();
    shot.output = level_tool_output::RunCommand(std::string(VELMO_PLAYER_PATH) + " --fixed-fps 30 --frames 90 " + arguments + " --screenshot '" +
                                                png + "' --screenshot-frame 15 2>&1");
    ReadPngRGBA(png.c_str(), &shot.width, &shot.height, shot.pixels);
    return shot;
}

void ExpectCleanMetalRun(const Shot& metal)
{
    EXPECT_EQ(metal.output.find("MetalKit validation"), std::string::npos) << metal.output;
    EXPECT_EQ(metal.output.find("Metal: "), std::string::npos) << metal.output;
    EXPECT_NE(metal.output.find("Metal layer objects live after shutdown: 0\n"), std::string::npos) << metal.output;
}

fs::path MakeFolder(const char* name)
{
    const fs::path folder = fs::temp_directory_path() / (std::string(name) + std::to_string(getpid()));
    fs::create_directories(folder);
    return folder;
}

TEST(MetalPlayerMovieProcess, AFullScreenMovieLooksAsOnOpenGLES3)
{
    const fs::path folder = MakeFolder("velmo-metal-movie-");
    const std::string clip = (folder / "bars.mp4").string();
    std::string error;
    ASSERT_TRUE(MediaWriter::WriteTestClip(clip, MediaWriter::ClipOptions(), &error)) << error;
    struct Case
    {
        const char* switches;
        int framesShown;
    };
    // Both movie players; the device behind the threaded client (the player's default here) and called directly.
    const Case cases[] = {{"", 60}, {" --movie-controller -force-gfx-direct", 61}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.switches);
        const std::string arguments = "--movie " + clip + c.switches;
        const Shot metal = RunMovie(folder, "metal", arguments + " --graphics-api metal");
        if (metal.output.find("Initializing Metal device caps: ") == std::string::npos)
            GTEST_SKIP() << "no Vulkan device runs the Metal layer here";
        const Shot es3 = RunMovie(folder, "es3", arguments + " --graphics-api es3");
        const std::string finished = "velmo-player: movie finished after " + std::to_string(c.framesShown) + " frames\n";
        for (const Shot* shot : {&metal, &es3})
        {
            EXPECT_NE(shot->output.find(finished), std::string::npos) << shot->output;
            ASSERT_EQ(shot->width, 750u) << shot->output;
            ASSERT_EQ(shot->height, 1334u) << shot->output;
        }
        ExpectCleanMetalRun(metal);
        // The clip fitted to the screen's width, centred: the bars of 0.5 s on both.
        for (int bar = 0; bar < MediaWriter::kBarCount; ++bar)
        {
            const MediaWriter::BarColour want = MediaWriter::ColourOfBar(bar, 15, 30);
            const uint32_t x = uint32_t(MediaWriter::CentreColumnOfBar(bar, 750));
            EXPECT_NEAR(metal.At(x, 667, 0), want.r, 12) << bar;
            EXPECT_NEAR(metal.At(x, 667, 1), want.g, 12) << bar;
            EXPECT_NEAR(metal.At(x, 667, 2), want.b, 12) << bar;
        }
        const Difference d = Compare(metal, es3);
        std::printf("movie%s: largest difference %d (channel %d) at pixel (%u, %u)\n", c.switches, d.largest, d.channel, d.x, d.y);
        EXPECT_LE(d.largest, 2) << "pixel (" << d.x << ", " << d.y << ") channel " << d.channel;
    }
    fs::remove_all(folder);
}
// The clip's pictures on the video scene's quad (the clip player's own texture) and its end.
TEST(MetalPlayerMovieProcess, AClipOnTheVideoScenesQuadLooksAsOnOpenGLES3)
{
    const fs::path folder = MakeFolder("velmo-metal-clip-");
    const std::string clip = (folder / "bars.mp4").string();
    std::string error;
    ASSERT_TRUE(MediaWriter::WriteTestClip(clip, MediaWriter::ClipOptions(), &error)) << error;
    const std::string arguments = "--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --scene Video -force-gfx-direct --video-clip " + clip;
    const Shot metal = RunMovie(folder, "metal", arguments + " --graphics-api metal");
    if (metal.output.find("Initializing Metal device caps: ") == std::string::npos)
        GTEST_SKIP() << "no Vulkan device runs the Metal layer here";
    const Shot es3 = RunMovie(folder, "es3", arguments + " --graphics-api es3");
    ExpectCleanMetalRun(metal);
    for (const Shot* shot : {&metal, &es3})
    {
        EXPECT_NE(shot->output.find("video: ready 320x180 30 fps 2.00 s alpha 0\n"), std::string::npos) << shot->output;
        EXPECT_NE(shot->output.find("video: end"), std::string::npos) << shot->output;
        ASSERT_FALSE(shot->pixels.empty()) << shot->output;
    }
    ASSERT_EQ(metal.width, es3.width);
    ASSERT_EQ(metal.height, es3.height);
    const Difference d = Compare(metal, es3);
    std::printf("clip on the quad: largest difference %d (channel %d) at pixel (%u, %u)\n", d.largest, d.channel, d.x, d.y);
    EXPECT_LE(d.largest, 2) << "pixel (" << d.x << ", " << d.y << ") channel " << d.channel;
    fs::remove_all(folder);
}
// The engine rendering into a video texture cache's texture (a render plug-in's request) shows the frame a plain
// target shows: on Metal the cache's texture over its pixel buffer, on es3 (no pixel buffers to render into here) the
// plain target it falls back to, said so.
TEST(MetalPlayerMovieProcess, AVideoTextureCacheTargetShowsTheFrameOfAPlainTarget)
{
    const fs::path folder = MakeFolder("velmo-metal-cache-target-");
    const std::string clip = (folder / "bars.mp4").string();
    std::string error;
    ASSERT_TRUE(MediaWriter::WriteTestClip(clip, MediaWriter::ClipOptions(), &error)) << error;
    struct Case
    {
        const char* api;
        const char* target;
    };
    const Case cases[] = {
        {"metal", "velmo-player: the engine renders into a video texture cache's texture (750x1334)\n"},
        {"es3", "velmo-player: no video texture cache target could be made (750x1334): the engine renders into a plain target\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.api);
        const std::string arguments = "--bundle " + std::string(VELMO_TEST_BUNDLE_PATH) + " --scene Video -force-gfx-direct --graphics-api " +
                                      c.api + " --video-clip " + clip;
        const Shot cached = RunMovie(folder, "cached", arguments + " --surface-texture-cache");
        if (std::string(c.api) == "metal" && cached.output.find("Initializing Metal device caps: ") == std::string::npos)
            GTEST_SKIP() << "no Vulkan device runs the Metal layer here";
        const Shot plain = RunMovie(folder, "plain", arguments);
        EXPECT_NE(cached.output.find(c.target), std::string::npos) << cached.output;
        EXPECT_EQ(plain.output.find("video texture cache"), std::string::npos) << plain.output;
        if (std::string(c.api) == "metal")
            ExpectCleanMetalRun(cached);
        ASSERT_FALSE(cached.pixels.empty()) << cached.output;
        ASSERT_EQ(cached.width, plain.width);
        ASSERT_EQ(cached.height, plain.height);
        const Difference d = Compare(cached, plain);
        std::printf("%s, texture-cache target: largest difference %d (channel %d) at pixel (%u, %u)\n", c.api, d.largest, d.channel, d.x, d.y);
        EXPECT_EQ(d.largest, 0) << "pixel (" << d.x << ", " << d.y << ") channel " << d.channel;
        // Something was drawn: the quad at the centre shows a bar of the clip, not the black a target starts with.
        EXPECT_NE(cached.At(375, 667, 0) + cached.At(375, 667, 1) + cached.At(375, 667, 2), 0);
    }
    fs::remove_all(folder);
}
}  // namespace
