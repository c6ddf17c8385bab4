// The launch image of the game's bundle in a player process, for each device the shell names one for: the printed
// line names the image the shell picked for the screen, the image is the screen's size in pixels with the hex tile
// at its centre over the board's background, and the first frame, which takes the launch screen's place, is drawn at
// the size the launch screen gave the player.
#include "Classes/Tests/LevelToolOutput.h"
#include "Platform/EGL/PngReadback.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
using level_tool_output::LinesWith;
using level_tool_output::RunCommandWithStatus;

struct Pixels
{
    uint32_t width = 0, height = 0;
    dynamic_array<uint8_t> rgba{kMemTempAlloc};
    bool Read(const std::string& path) { return ReadPngRGBA(path.c_str(), &width, &height, rgba); }
    const uint8_t* At(uint32_t x, uint32_t y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

::testing::AssertionResult SameColour(const uint8_t* a, const uint8_t* b)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > 2)
            return ::testing::AssertionFailure() << "(" << int(a[0]) << ", " << int(a[1]) << ", " << int(a[2]) << ") is not (" << int(b[0])
                                                 << ", " << int(b[1]) << ", " << int(b[2]) << ")";
    return ::testing::AssertionSuccess();
}

class LaunchImageProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/velmo-launch-image-XXXXXX";
        folder = mkdtemp(pattern);
        std::ofstream(folder + "/tablet.txt") << "model = iPad6,11\nidiom = 1\n";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder;
};

TEST_F(LaunchImageProcessTest, EachScreenShowsItsOwnLaunchImageUntilTheFirstFrame)
{
    struct Case
    {
        const char* screen;
        bool tablet;
        const char* image;
        uint32_t width, height;  // the image's pixels: the screen's own, or the other phones' 320x480@2
        uint32_t frameWidth, frameHeight;
    };
    const Case cases[] = {
        {"375x667@2", false, "LaunchImage-800-667h@2x.png", 750, 1334, 750, 1334},
        {"320x568@2", false, "LaunchImage-700-568h@2x.png", 640, 1136, 640, 1136},
        {"414x736@3", false, "LaunchImage-800-Portrait-736h@3x.png", 1242, 2208, 1242, 2208},
        {"768x1024@2", true, "LaunchImage-700-Portrait@2x~ipad.png", 1536, 2048, 1536, 2048},
        {"768x1024@1", true, "LaunchImage-700-Portrait~ipad.png", 768, 1024, 768, 1024},
        // A phone of a height the shell has no name for gets the phones' general image, stretched to the screen.
        {"768x1024@2", false, "LaunchImage-700@2x.png", 640, 960, 1536, 2048},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.screen) + (c.tablet ? " tablet" : " phone"));
        const std::string shot = folder + "/first.png";
        const auto run = RunCommandWithStatus(std::string(VELMO_PLAYER_PATH) + " --bundle '" + VELMO_BUNDLE_PATH +
                                              "' --fixed-fps 30 --frames 1 --screenshot-frame 1 --screenshot '" + shot + "' --screen " +
                                              c.screen + (c.tablet ? " --device '" + folder + "/tablet.txt'" : std::string()));
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(LinesWith(run.output, "launch screen"),
                  (std::vector<std::string>{std::string("launch screen: ") + c.image + ", orientation 1", "launch screen removed"}))
            << run.output;

        Pixels image, frame;
        ASSERT_TRUE(image.Read(std::string(VELMO_BUNDLE_PATH) + "/" + c.image));
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        ASSERT_TRUE(frame.Read(shot));
        // The tile sits at the centre, a third of the image's shorter side across: its middle is the tile's blue,
        // just inside its left and right corners too, and past them the background again.
        const uint32_t cx = image.width / 2, cy = image.height / 2, side = std::min(image.width, image.height) / 3;
        const uint8_t tileBlue[3] = {90, 170, 220};
        EXPECT_TRUE(SameColour(image.At(cx, cy), tileBlue));
        EXPECT_GT(image.At(cx - side * 2 / 5, cy)[2], 150);
        EXPECT_GT(image.At(cx + side * 2 / 5, cy)[2], 150);
        const uint8_t background[3] = {26, 26, 38};
        EXPECT_TRUE(SameColour(image.At(cx - side * 3 / 5, cy), background));
        EXPECT_TRUE(SameColour(image.At(cx + side * 3 / 5, cy), background));
        EXPECT_TRUE(SameColour(image.At(cx, cy - side * 3 / 5), background));
        for (const auto& [x, y] : {std::pair<uint32_t, uint32_t>{1, 1}, {image.width - 2, 1}, {1, image.height - 2}, {image.width - 2, image.height - 2}})
            EXPECT_TRUE(SameColour(image.At(x, y), background)) << x << ", " << y;
        // The first frame is the game's, in the screen's pixels: its corner is the start-up cover, not the image.
        EXPECT_EQ(frame.width, c.frameWidth);
        EXPECT_EQ(frame.height, c.frameHeight);
        const uint8_t cover[3] = {38, 38, 46};
        EXPECT_TRUE(SameColour(frame.At(1, 1), cover)) << "the first frame's corner";
    }
}
// A launch image that is there but does not decode is named with the decoder's reason; the run goes on without a
// launch image, as it does when there is none.
TEST_F(LaunchImageProcessTest, ALaunchImageThatDoesNotDecodeIsNamedWithTheReason)
{
    const std::string bundle = folder + "/VelmoPlayer.app";
    std::filesystem::copy(VELMO_BUNDLE_PATH, bundle, std::filesystem::copy_options::recursive);
    const std::string image = bundle + "/LaunchImage-800-667h@2x.png";
    std::filesystem::resize_file(image, 10);
    const auto run = RunCommandWithStatus(std::string(VELMO_PLAYER_PATH) + " --bundle '" + bundle + "' --fixed-fps 30 --frames 1 --screen 375x667@2");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesWith(run.output, "launch screen"),
              (std::vector<std::string>{"launch screen: " + image + " does not decode (it ends after 10 bytes, inside the PNG header)",
                                        "launch screen: none, orientation 1", "launch screen removed"}))
        << run.output;
}
} // namespace
