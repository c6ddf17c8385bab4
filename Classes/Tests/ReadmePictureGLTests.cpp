// The README's picture is the main command's frame: a player run as Tools/run-player.sh makes it must still look like
// the committed docs/player-frame.png.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "Platform/EGL/PngReadback.h"

namespace
{
const char kUpdateScript[] = "Tools/update-readme-picture.sh";

// Per channel, out of 255: far above what another rasteriser's rounding of edge pixels adds up to over the whole
// frame, far below what a tile that moves or changes colour does.
const double kMeanDifferenceTolerance = 0.5;

struct Picture
{
    bool read = false;
    uint32_t width = 0;
    uint32_t height = 0;
    dynamic_array<uint8_t> rgba = dynamic_array<uint8_t>(kMemTempAlloc);
};

Picture ReadPicture(const std::string& path)
{
    Picture picture;
    picture.read = ReadPngRGBA(path.c_str(), &picture.width, &picture.height, picture.rgba);
    return picture;
}

// The rgb of every pixel is that of the first one: a black, cleared-only or empty frame.
bool IsUniform(const Picture& picture)
{
    for (size_t i = 4; i + 3 < picture.rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (picture.rgba[i + c] != picture.rgba[c])
                return false;
    return true;
}

// Why the screenshot does not stand for the committed picture; empty when it does.
std::string PictureMismatch(const Picture& shot, const Picture& committed, double tolerance)
{
    if (!committed.read)
        return "the committed picture cannot be read";
    if (!shot.read)
        return "the player wrote no readable screenshot";
    std::ostringstream why;
    if (shot.width != committed.width || shot.height != committed.height)
    {
        why << "the screenshot is " << shot.width << "x" << shot.height << ", the committed picture " << committed.width << "x"
            << committed.height;
        return why.str();
    }
    if (shot.width == 0 || shot.height == 0 || IsUniform(shot))
        return "the screenshot is one flat colour: nothing was drawn";
    double sums[3] = {0, 0, 0};
    for (size_t i = 0; i + 3 < shot.rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            sums[c] += std::abs(int(shot.rgba[i + c]) - int(committed.rgba[i + c]));
    const double pixels = double(shot.width) * double(shot.height);
    bool within = true;
    why << "mean absolute difference per channel (r, g, b):";
    for (size_t c = 0; c < 3; ++c)
    {
        why << " " << sums[c] / pixels;
        within = within && sums[c] / pixels <= tolerance;
    }
    why << ", more than " << tolerance;
    return within ? std::string() : why.str();
}

// A picture of the given size: a dark ground with a lighter square the size of its upper left quarter, shifted right by
// shift pixels.
Picture Sample(uint32_t width, uint32_t height, uint32_t shift = 0)
{
    Picture picture;
    picture.read = true;
    picture.width = width;
    picture.height = height;
    picture.rgba.resize_initialized(size_t(width) * height * 4, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            uint8_t* p = &picture.rgba[(size_t(y) * width + x) * 4];
            const bool square = x >= shift && x < width / 2 + shift && y < height / 2;
            p[0] = square ? 230 : 26;
            p[1] = square ? 150 : 26;
            p[2] = square ? 50 : 38;
            p[3] = 255;
        }
    return picture;
}

std::string PlayerOutput(const std::string& log)
{
    std::ifstream in(log);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

TEST(ReadmePicture, TheComparisonFailsOnEveryWayAShotCanGoWrong)
{
    struct Case
    {
        const char* name;
        void (*change)(Picture& shot);
        bool matches;
    };
    const Case cases[] = {
        {"the same picture", [](Picture&) {}, true},
        {"half the pixels one step off in red, as another rasteriser may round",
         [](Picture& p) {
             for (size_t i = 0; i < p.rgba.size(); i += 8)
                 p.rgba[i] = uint8_t(p.rgba[i] + 1);
         },
         true},
        {"a few edge pixels far off",
         [](Picture& p) {
             for (uint32_t y = 0; y < p.height / 2; y += 4)
                 p.rgba[(size_t(y) * p.width + p.width / 2) * 4 + 1] = 255;
         },
         true},
        {"no screenshot", [](Picture& p) { p = Picture(); }, false},
        {"another size", [](Picture& p) { p = Sample(p.width, p.height - 1); }, false},
        {"an empty picture", [](Picture& p) { p = Sample(0, 0); }, false},
        {"a black frame",
         [](Picture& p) {
             for (size_t i = 0; i < p.rgba.size(); ++i)
                 p.rgba[i] = i % 4 == 3 ? 255 : 0;
         },
         false},
        {"only the clear colour",
         [](Picture& p) {
             for (size_t i = 0; i < p.rgba.size(); i += 4)
                 p.rgba[i] = 26, p.rgba[i + 1] = 26, p.rgba[i + 2] = 38;
         },
         false},
        {"the square moved by a tenth of the width", [](Picture& p) { p = Sample(p.width, p.height, p.width / 10); }, false},
        {"the square in another colour",
         [](Picture& p) {
             for (uint32_t y = 0; y < p.height / 2; ++y)
                 for (uint32_t x = 0; x < p.width / 2; ++x)
                     p.rgba[(size_t(y) * p.width + x) * 4 + 2] = 250;
         },
         false},
    };
    const Picture committed = Sample(150, 260);
    for (const Case& c : cases)
    {
        Picture shot = Sample(150, 260);
        c.change(shot);
        EXPECT_EQ(PictureMismatch(shot, committed, kMeanDifferenceTolerance).empty(), c.matches) << c.name;
    }
    EXPECT_FALSE(PictureMismatch(committed, Picture(), kMeanDifferenceTolerance).empty());
    // A black frame committed by a broken run does not make a black run pass.
    Picture black = Sample(150, 260);
    for (size_t i = 0; i < black.rgba.size(); ++i)
        black.rgba[i] = i % 4 == 3 ? 255 : 0;
    EXPECT_FALSE(PictureMismatch(black, black, kMeanDifferenceTolerance).empty());
}

TEST(ReadmePicture, AMissingOrEmptyFileIsNoPicture)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velmo-readme-picture";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "empty.png").close();
    std::ofstream(folder / "text.png") << "not a picture\n";
    for (const char* name : {"missing.png", "empty.png", "text.png"})
        EXPECT_FALSE(ReadPicture((folder / name).string()).read) << name;
    std::filesystem::remove_all(folder);
}

TEST(ReadmePicture, TheMainCommandsFrameLooksLikeTheCommittedPicture)
{
    const std::string committedPath = ::velmo_test_paths::TestPath("VELMO_README_PICTURE_PATH");
    const Picture committed = ReadPicture(committedPath);
    ASSERT_TRUE(committed.read) << committedPath << " cannot be read; " << kUpdateScript << " writes it";
    ASSERT_FALSE(IsUniform(committed)) << committedPath << " is one flat colour; " << kUpdateScript << " rewrites it";

    char pattern[] = "/tmp/velmo-readme-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string shot = folder + "/screenshot.png";
    const std::string log = folder + "/player.txt";
    // A copy of the bundle, whose home beside it holds no saved progress: the picture is a fresh start's, whatever a
    // person's runs saved beside the built bundle.
    const std::string bundle = folder + "/VelmoPlayer.app";
    std::filesystem::copy(VELMO_BUNDLE_PATH, bundle, std::filesystem::copy_options::recursive);
    // The main command's own arguments (Tools/run-player.sh): the default 300 frames on a fixed 30 Hz clock.
    const std::string command = std::string(VELMO_PLAYER_PATH) + " --bundle " + bundle + " --fixed-fps 30 --screenshot " + shot + " > " + log +
                                " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << PlayerOutput(log);

    const std::string why = PictureMismatch(ReadPicture(shot), committed, kMeanDifferenceTolerance);
    EXPECT_TRUE(why.empty()) << "The main command's frame no longer looks like " << committedPath << ": " << why
                             << ".\nIf the scene changed on purpose, run `bash " << kUpdateScript
                             << "` and commit the new picture; the player printed:\n"
                             << PlayerOutput(log);
    std::filesystem::remove_all(folder);
}
