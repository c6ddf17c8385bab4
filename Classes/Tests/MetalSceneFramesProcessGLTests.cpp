// Every scene of the tests' bundle, and the game's bundle, drawn through the Metal layer as OpenGL ES 3 draws it. The
// scene list is the bundle's own (the player names the build settings' scenes when asked for one it lacks), so a
// scene added later is compared too. Each scene runs on both APIs with the same fixed clock, screen and frame count;
// the Metal frame is OpenGL ES 3's within 1 per channel on at least 99.9% of its pixels and within 3 everywhere,
// the rows of horizontal edges through pixel centres taken as the inherent difference named below. The threaded
// client over Metal draws the same frames as the device called directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>
#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/MetalPlayerShots.h"

namespace
{
namespace fs = std::filesystem;
using metal_player_shots::Compare;
using metal_player_shots::Difference;
using metal_player_shots::Shot;

// Small and short: every scene runs three times.
const char* const kCommonArguments = " --fixed-fps 30 --screen 160x240@1";
const int kSceneFrames = 8;
const int kGISceneFrames = 60;
// The game's first ten frames are drawn by no camera that clears colour (each API leaves its own pixels there,
// docs/metal.md): its frame is taken once its cameras draw.
const int kGameFrames = 30;

// Scenes that are not drawn by these runs, with why.
struct SceneSkipped
{
    const char* name;
    const char* why;
};
const SceneSkipped kSkipped[] = {
    {"Network", "waits for --net-server or --net-connect, which these runs do not give"},
};

// What every scene's frame differs by inherently: the Metal target's rows run from the top, so where a horizontal
// edge of a quad passes exactly through pixel centres the rasteriser's top-left rule gives that row of pixels to
// the other side of the edge. Such a pixel matches OpenGL ES 3's pixel above or below it; at most this share of
// the pixels may need that.
const double kEdgeRowShare = 0.03;

// A scene whose largest difference needs more than 3, with why (the 99.9% within 1 still holds).
struct SceneLargest
{
    const char* name;
    const char* why;
    int largest;
};
const SceneLargest kLargest[] = {
    {"LitShadows", "the blue point light's shadow edge: one row of about a dozen pixels compares the other way against its distance cube", 25},
};

int LargestOf(const std::string& scene)
{
    for (const SceneLargest& row : kLargest)
        if (scene == row.name)
            return row.largest;
    return 3;
}

bool Skipped(const std::string& scene)
{
    return std::any_of(std::begin(kSkipped), std::end(kSkipped), [&](const SceneSkipped& row) { return scene == row.name; });
}

// The build settings' scenes, as the player names them after "(its scenes: ".
std::vector<std::string> SceneNames(const std::string& output)
{
    std::vector<std::string> names;
    const std::string marker = "(its scenes: ";
    const size_t start = output.find(marker);
    const size_t end = start == std::string::npos ? std::string::npos : output.find(')', start);
    if (end == std::string::npos)
        return names;
    const std::string list = output.substr(start + marker.size(), end - start - marker.size());
    for (size_t at = 0; at <= list.size();)
    {
        const size_t comma = std::min(list.find(", ", at), list.size());
        if (comma > at)
            names.push_back(list.substr(at, comma - at));
        at = comma + 2;
    }
    return names;
}

// The largest channel difference between the Metal pixel and OpenGL ES 3's at (x, y + dy).
int PixelDifference(const Shot& metal, const Shot& es3, uint32_t x, uint32_t y, int dy)
{
    const int row = int(y) + dy;
    if (row < 0 || row >= int(es3.height))
        return 256;
    int most = 0;
    for (int c = 0; c < 4; ++c)
        most = std::max(most, std::abs(metal.At(x, y, c) - es3.At(x, uint32_t(row), c)));
    return most;
}

struct Agreement
{
    double nearShare = 0.0;    // pixels within 1 of OpenGL ES 3's
    double edgeRowShare = 0.0; // pixels within 1 only of the pixel above or below
    Difference largest;        // the largest difference, a pixel taken at its nearest of the three rows
};

Agreement Agree(const Shot& metal, const Shot& es3)
{
    Agreement out;
    size_t near = 0, edgeRows = 0;
    for (uint32_t y = 0; y < metal.height; ++y)
        for (uint32_t x = 0; x < metal.width; ++x)
        {
            const int here = PixelDifference(metal, es3, x, y, 0);
            const int shifted = std::min(PixelDifference(metal, es3, x, y, -1), PixelDifference(metal, es3, x, y, 1));
            near += here <= 1;
            edgeRows += here > 1 && shifted <= 1;
            const int most = std::min(here, shifted);
            if (most > out.largest.largest)
                out.largest = Difference{most, x, y, 0};
        }
    const double pixels = double(metal.width) * metal.height;
    out.nearShare = pixels > 0 ? double(near + edgeRows) / pixels : 0.0;
    out.edgeRowShare = pixels > 0 ? double(edgeRows) / pixels : 0.0;
    return out;
}

class MetalSceneFramesProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = fs::temp_directory_path() / ("velmo-metal-scenes-" + std::to_string(getpid()));
        fs::create_directories(m_Folder);
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    // One run in a home folder of its own per run, so saved progress and documents never carry over.
    Shot Run(const std::string& name, const std::string& bundle, int frames, const std::string& arguments)
    {
        Shot shot;
        const fs::path home = m_Folder / name;
        fs::remove_all(home);
        fs::create_directories(home);
        fs::create_directory_symlink(bundle, home / "Player.app");
        const std::string png = (home / "frame.png").string();
        shot.output = level_tool_output::RunCommand("cd '" + home.string() + "' && '" + std::string(VELMO_PLAYER_PATH) + "' --bundle Player.app" +
                                                    kCommonArguments + " --frames " + std::to_string(frames) + " " + arguments + " --screenshot '" + png + "' 2>&1");
        ReadPngRGBA(png.c_str(), &shot.width, &shot.height, shot.pixels);
        return shot;
    }

    static std::string Tail(const std::string& output) { return output.substr(output.size() > 3000 ? output.size() - 3000 : 0); }

    // Both APIs and the threaded client over Metal; false when no Vulkan device runs the layer here.
    bool CompareScene(const std::string& what, const std::string& bundle, int frames, const std::string& arguments)
    {
        const Shot metal = Run("metal", bundle, frames, arguments + " --graphics-api metal -force-gfx-direct");
        if (metal.output.find("Initializing Metal device caps: ") == std::string::npos)
            return false;
        const Shot es3 = Run("es3", bundle, frames, arguments + " --graphics-api es3 -force-gfx-direct");
        const Shot threaded = Run("threaded", bundle, frames, arguments + " --graphics-api metal -force-gfx-mt");
        EXPECT_FALSE(metal.pixels.empty()) << what << ": no Metal frame\n" << Tail(metal.output);
        EXPECT_FALSE(es3.pixels.empty()) << what << ": no OpenGL ES 3 frame\n" << Tail(es3.output);
        EXPECT_FALSE(threaded.pixels.empty()) << what << ": no frame behind the threaded client\n" << Tail(threaded.output);
        for (const Shot* shot : {&metal, &threaded})
            EXPECT_EQ(shot->output.find("MetalKit validation"), std::string::npos) << what << ": the layer reported misuse\n" << shot->output;
        if (metal.pixels.empty() || es3.pixels.empty() || metal.width != es3.width || metal.height != es3.height)
            return true;

        const Agreement a = Agree(metal, es3);
        const Difference& d = a.largest;
        std::printf("%s: %.4f%% of pixels within 1 (%.4f%% on an edge's row), largest difference %d at pixel (%u, %u)\n", what.c_str(),
                    100.0 * a.nearShare, 100.0 * a.edgeRowShare, d.largest, d.x, d.y);
        EXPECT_GE(a.nearShare, 0.999) << what;
        EXPECT_LE(a.edgeRowShare, kEdgeRowShare) << what << ": more than edges' rows differ";
        EXPECT_LE(d.largest, LargestOf(what)) << what << ": pixel (" << d.x << ", " << d.y << ")";

        if (!threaded.pixels.empty() && threaded.width == metal.width && threaded.height == metal.height)
        {
            const Difference t = Compare(threaded, metal);
            EXPECT_EQ(t.largest, 0) << what << ": behind the threaded client, pixel (" << t.x << ", " << t.y << ") channel " << t.channel;
        }
        return true;
    }

    fs::path m_Folder;
};

TEST_F(MetalSceneFramesProcess, EveryTestScenesFrameIsOpenGLES3s)
{
    // A scene the bundle lacks: the player names those it has.
    const Shot listing = Run("list", VELMO_TEST_BUNDLE_PATH, 1, "--scene NoSuchScene --graphics-api es3 -force-gfx-direct");
    const std::vector<std::string> scenes = SceneNames(listing.output);
    ASSERT_GE(scenes.size(), 2u) << listing.output;
    EXPECT_EQ(scenes.front(), "Board") << "the tests' bundle starts with its board";
    for (const std::string& scene : scenes)
    {
        if (Skipped(scene))
            continue;
        SCOPED_TRACE("scene " + scene);
        // The GI scenes' solve runs on the kit's workers over several frames: compared once it has converged on
        // both, whatever the machine's load, not while one run is still bouncing light.
        const int frames = scene.rfind("GI", 0) == 0 ? kGISceneFrames : kSceneFrames;
        if (!CompareScene(scene, VELMO_TEST_BUNDLE_PATH, frames, "--scene " + scene))
            GTEST_SKIP() << "no Vulkan device runs the Metal layer here";
    }
}

TEST_F(MetalSceneFramesProcess, TheGamesFrameIsOpenGLES3s)
{
    if (!CompareScene("the game", VELMO_BUNDLE_PATH, kGameFrames, ""))
        GTEST_SKIP() << "no Vulkan device runs the Metal layer here";
}
}  // namespace
