// The player on the Metal layer: "--graphics-api metal" takes the layer's device on Vulkan and runs the first scene.
// Draws come with the next parts of the Metal back end, so a frame shows the cameras' clears: the pixels only the
// clear covers equal those of an OpenGL ES 3 run of the same frames; the layer reports no misuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include "Classes/Tests/LevelToolOutput.h"
#include "Platform/EGL/PngReadback.h"

namespace
{
using level_tool_output::RunCommand;

struct Shot
{
    std::string output;
    uint32_t width = 0, height = 0;
    dynamic_array<uint8_t> pixels;
};

Shot RunPlayer(const std::filesystem::path& folder, const std::string& api)
{
    Shot shot;
    const std::string path = (folder / (api + ".png")).string();
    shot.output = RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle '" + VELMO_BUNDLE_PATH + "' --fixed-fps 30 --frames 90 --graphics-api " +
                             api + " -force-gfx-direct --screenshot '" + path + "' 2>&1");
    ReadPngRGBA(path.c_str(), &shot.width, &shot.height, shot.pixels);
    return shot;
}

TEST(MetalPlayerProcessTest, TheFirstScenesClearMatchesOpenGLES3)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("velmo-metal-player-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const Shot metal = RunPlayer(folder, "metal");
    if (metal.output.find("Initializing Metal device caps: ") == std::string::npos)
        GTEST_SKIP() << "no Vulkan device runs the Metal layer here: " << metal.output.substr(0, 600);
    const Shot es3 = RunPlayer(folder, "es3");
    ASSERT_FALSE(metal.pixels.empty()) << metal.output.substr(metal.output.size() > 1500 ? metal.output.size() - 1500 : 0);
    ASSERT_FALSE(es3.pixels.empty());
    ASSERT_EQ(metal.width, es3.width);
    ASSERT_EQ(metal.height, es3.height);
    EXPECT_EQ(metal.output.find("MetalKit validation"), std::string::npos) << "the layer reported misuse";
    EXPECT_EQ(es3.output.find("Initializing Metal device caps"), std::string::npos);
    // Corners and edges the board, the counter and the menu button leave to the clear.
    const uint32_t points[][2] = {{metal.width - 4, metal.height - 4}, {4, metal.height - 4}, {metal.width - 4, 4}, {metal.width / 2, metal.height - 40},
                                  {20, metal.height / 2}};
    for (const auto& point : points)
    {
        const size_t at = (size_t(point[1]) * metal.width + point[0]) * 4;
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(metal.pixels[at + channel], es3.pixels[at + channel]) << "pixel (" << point[0] << ", " << point[1] << ") channel " << channel;
    }
    std::filesystem::remove_all(folder);
}
}  // namespace
