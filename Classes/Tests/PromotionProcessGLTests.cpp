// velmo-player as a process against a loopback server that serves the remote settings (the promotion switched on,
// its picture's address) and the picture. The game activates fetched settings when it sets up a level, and the
// first set-up comes before the first frame's fetch has an answer, so each run plays the level tool's script for two
// levels: the second one's set-up (after the first one's continue) activates the settings, and the promotion
// downloads its picture through WWW, caches it and needs no request for it on the next run.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdio>
#include <csetjmp>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/SignInChoice.h"
#include "Platform/URLConnection/Tests/Support/LoopbackHttpServer.h"

namespace
{
namespace fs = std::filesystem;
using level_tool_output::LinesWith;
using level_tool_output::RunCommand;

constexpr int kWidth = 4;
constexpr int kHeight = 3;

std::string ContentPath(const std::string& path) { return std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")) + "/" + path; }

// The served picture: every texel its own colour, opaque.
std::vector<uint8_t> PicturePixels()
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels.insert(pixels.end(), {uint8_t(40 * x + 10), uint8_t(70 * y + 5), uint8_t(200 - 30 * x), 255});
    return pixels;
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// RGBA rows from the top, written with no gamma chunk: the engine's decoder corrects a file gamma towards its own
// screen gamma, and the served picture is to arrive as it is.
std::string EncodePng(const std::vector<uint8_t>& pixels)
{
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0)
    {
        png_set_write_fn(png, &bytes, &AppendBytes, nullptr);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kHeight; ++y)
            png_write_row(png, const_cast<png_bytep>(pixels.data() + size_t(y) * kWidth * 4));
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
    EXPECT_GT(bytes.size(), 8u);
    return bytes;
}

// The file's stored pixels as RGBA rows from the top, with no gamma or colour-space conversion; empty when it is no
// picture of the served size.
std::vector<uint8_t> DecodePngFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return {};
    std::vector<uint8_t> pixels;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0)
    {
        png_init_io(png, file);
        png_read_png(png, info, PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_GRAY_TO_RGB, nullptr);
        const png_uint_32 width = png_get_image_width(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        const int channels = png_get_channels(png, info);
        png_bytepp rows = png_get_rows(png, info);
        if (width == kWidth && height == kHeight && (channels == 3 || channels == 4))
            for (png_uint_32 y = 0; y < height; ++y)
                for (png_uint_32 x = 0; x < width; ++x)
                    for (int c = 0; c < 4; ++c)
                        pixels.push_back(c < channels ? rows[y][x * channels + c] : 255);
    }
    png_destroy_read_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr, nullptr);
    std::fclose(file);
    return pixels;
}

std::string FindFile(const std::string& folder, const std::string& name)
{
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename() == name)
            return entry.path().string();
    return std::string();
}

// The level tool's touch script that solves levels first ... last, and its last frame.
std::pair<std::string, int> SolvingScript(int first, int last)
{
    const std::string script = RunCommand("'" + std::string(::velmo_test_paths::TestPath("VELMO_LEVEL_TOOL")) + "' --parameters '" +
                                          ContentPath("Levels/default.parameters") + "' --content '" + ContentPath("") + "' touches " +
                                          std::to_string(first) + " " + std::to_string(last));
    int lastFrame = 0;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);)
        std::sscanf(line.c_str(), "frame %d", &lastFrame);
    return {script, lastFrame};
}

std::vector<loopback_http::Request> RequestsFor(const loopback_http::Server& server, const std::string& target)
{
    std::vector<loopback_http::Request> found;
    for (const loopback_http::Request& request : server.Requests())
        if (request.target == target)
            found.push_back(request);
    return found;
}
}  // namespace

TEST(PromotionProcess, TheRemoteSettingsPromotionDownloadsItsPictureOnceAndCachesIt)
{
    loopback_http::Server server;
    const std::vector<uint8_t> served = PicturePixels();
    loopback_http::Route picture;
    picture.headers = {{"Content-Type", "image/png"}};
    picture.body = EncodePng(served);
    server.SetRoute("/promo.png", picture);
    loopback_http::Route settings;
    settings.headers = {{"Content-Type", "application/json"}};
    settings.body = "{\"promo_enabled\": true, \"promo_image_url\": \"" + server.Address("/promo.png") +
                    "\", \"promo_link\": \"https://store.example.invalid/promo\"}";
    server.SetRoute("/settings", settings);

    char pattern[] = "/tmp/velmo-promo-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string bundle = folder + "/VelmoPlayer.app";
    fs::copy(VELMO_BUNDLE_PATH, bundle, fs::copy_options::recursive);
    saved_progress::WriteSignInChoice(folder, true);
    std::ofstream(folder + "/services.txt") << "remoteSettingsAddress = " << server.Address("/settings") << "\n";
    // Each run plays two levels from where the home's progress stands, so the second one's set-up activates.
    auto run = [&](int firstLevel) {
        const auto [script, lastFrame] = SolvingScript(firstLevel, firstLevel + 1);
        EXPECT_GT(lastFrame, 0) << script;
        const std::string touches = folder + "/solve-" + std::to_string(firstLevel) + ".txt";
        std::ofstream(touches) << script;
        return RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + bundle + " --services " + folder + "/services.txt --fixed-fps 30 --frames " +
                          std::to_string(lastFrame + 120) + " --touches " + touches);
    };

    const std::string first = run(0);
    EXPECT_EQ(RequestsFor(server, "/settings").size(), 1u) << first;
    const std::vector<loopback_http::Request> pictureRequests = RequestsFor(server, "/promo.png");
    ASSERT_EQ(pictureRequests.size(), 1u) << first;
    EXPECT_EQ(pictureRequests[0].method, "GET");
    EXPECT_EQ(pictureRequests[0].Header("X-Velmo-Version"), "2017.1.1f1");
    EXPECT_EQ(LinesWith(first, "Promotion picture: downloading " + server.Address("/promo.png")).size(), 1u) << first;
    EXPECT_FALSE(LinesWith(first, "Promotion picture ready").empty()) << first;

    const std::string cached = FindFile(folder, "promo_picture.png");
    ASSERT_FALSE(cached.empty()) << first;
    EXPECT_EQ(DecodePngFile(cached), served);

    // The next run (levels 2 and 3, where the progress stands) finds the picture of the same address in its cache.
    const std::string second = run(2);
    EXPECT_EQ(RequestsFor(server, "/settings").size(), 2u) << second;
    EXPECT_EQ(RequestsFor(server, "/promo.png").size(), 1u) << second;
    EXPECT_TRUE(LinesWith(second, "Promotion picture: downloading").empty()) << second;
    EXPECT_FALSE(LinesWith(second, "Promotion picture ready").empty()) << second;
    fs::remove_all(folder);
}
