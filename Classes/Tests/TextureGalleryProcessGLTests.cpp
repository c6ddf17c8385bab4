// velmo-player as a process on the tests' texture gallery (Content/Tests/TextureGallery.scene, "--scene
// TextureGallery"): an orthographic camera over quads showing a cube's six faces, a cube array's two cubes, a 2D
// array's and a volume's slices,
// a PVRTC picture the device cannot sample (decoded at upload, with its warning once), an ASTC picture it samples as
// stored, EAC R11 and RG11 pictures (sampled as stored on OpenGL ES 3, decoded at upload on Metal), and three quads whose texture is
// left unassigned, so they show the built-in "grey", "bump" and "white". Each cell's centre in the screenshot is
// compared with the colour its picture holds.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "Classes/Tests/TestsSceneRun.h"
#include "Tools/ContentBuilder/TextureGalleryColours.h"

namespace
{
using texture_gallery::Rgb;

// The scene's camera and quads (centres and sizes in world units).
constexpr float kOrthographicSize = 4.0f;
constexpr float kCubeX = 0.0f, kCubeY = 2.5f;        // 3 x 2 cells of 1 unit
constexpr float kArrayY = 0.75f, kVolumeY = -0.75f;  // 4 x 1, one slice a unit
constexpr float kCubeArrayY = 3.75f;                 // 6 x 2 cells of 4 / 6 x 0.25 units, one cube a row
constexpr float kPVRTCX = -0.7f, kPVRTCY = -2.25f;   // 2.6 x 1, the picture's halves 1.3 units each
constexpr float kASTCX = 1.45f;                       // 1.2 x 1, beside the PVRTC picture
constexpr float kEACX = -1.9f, kEACRY = 3.0f, kEACRGY = 2.0f;  // 0.6 x 0.8 each, left of the cube
constexpr float kDefaultsY = -3.4f;
constexpr float kDefaultsX[3] = {-1.4f, 0.0f, 1.4f};  // "grey", "bump", "white"
constexpr Rgb kBackground = {26, 26, 38};             // (0.1, 0.1, 0.15)
// The built-in textures' texels: grey 0x7F each channel, the flat normal map (0x7F, 0x7F, 0xFF), white.
constexpr Rgb kDefaults[3] = {{127, 127, 127}, {127, 127, 255}, {255, 255, 255}};

// A channel as PVRTC keeps it: rounded to `bits` bits and widened back to 8 the way the decoder does (through 5).
uint8_t PVRTCChannel(uint8_t value, int bits)
{
    const int levels = (1 << bits) - 1;
    int q = (int(value) * levels + 127) / 255;
    if (bits == 4)
        q = (q << 1) | (q >> 3);
    return uint8_t((q << 3) | (q >> 2));
}

Rgb PVRTCColour(const Rgb& c) { return {PVRTCChannel(c.r, 5), PVRTCChannel(c.g, 5), PVRTCChannel(c.b, 4)}; }

struct Shot
{
    uint32_t width = 0, height = 0;
    dynamic_array<uint8_t> pixels{kMemTempAlloc};
    // The pixel over world point (x, y).
    void Pixel(float x, float y, int& px, int& py) const
    {
        const float halfWidth = kOrthographicSize * float(width) / float(height);
        px = int((x / halfWidth + 1.0f) * 0.5f * float(width));
        py = int((1.0f - y / kOrthographicSize) * 0.5f * float(height));
    }
    int Channel(int x, int y, int c) const { return pixels[(size_t(y) * width + size_t(x)) * 4 + size_t(c)]; }
};

class TextureGalleryProcess : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Output = new std::string();
        s_Shot = new Shot();
        s_Read = tests_scene_run::RunTestsScene("TextureGallery", 12, *s_Output, s_Shot->width, s_Shot->height, s_Shot->pixels);
    }
    static void TearDownTestSuite()
    {
        delete s_Output;
        delete s_Shot;
        s_Output = nullptr;
        s_Shot = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_Read) << *s_Output; }
    static void ExpectAt(float x, float y, const Rgb& want, int tolerance, const std::string& what)
    {
        int px = 0, py = 0;
        s_Shot->Pixel(x, y, px, py);
        const int expected[3] = {want.r, want.g, want.b};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(s_Shot->Channel(px, py, c), expected[c], tolerance) << what << " at (" << px << ", " << py << ") channel " << c;
    }
    static inline std::string* s_Output = nullptr;
    static inline Shot* s_Shot = nullptr;
    static inline bool s_Read = false;
};

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(TextureGalleryProcess, TheSceneLoadsAndOnlyThePVRTCDecompressionIsReported)
{
    EXPECT_NE(s_Output->find("Loaded scene 'TextureGallery'"), std::string::npos) << *s_Output;
    EXPECT_EQ(CountOf(*s_Output, "PVRTC 4BPP UNorm is not supported on this device, the texture is decompressed"), 1u) << *s_Output;
    std::istringstream lines(*s_Output);
    for (std::string line; std::getline(lines, line);)
    {
        // The device's extension list names GL_KHR_no_error; the PVRTC line is the one warning expected.
        if (line.find("GL_") != std::string::npos || line.find("PVRTC") != std::string::npos)
            continue;
        std::string lower = line;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        for (const char* word : {"error", "fail", "unsupported", "not supported", "must be", "warning"})
            EXPECT_EQ(lower.find(word), std::string::npos) << line;
    }
}

TEST_F(TextureGalleryProcess, EachCubeFaceShowsInItsCell)
{
    // Cell (column, row) of the 3 x 2 grid, row 0 at the bottom, shows face column + 3 row.
    for (int face = 0; face < 6; ++face)
        ExpectAt(kCubeX - 1.0f + float(face % 3), kCubeY - 0.5f + float(face / 3), texture_gallery::kCubeFaces[face], 1,
                 "cube face " + std::to_string(face));
}

TEST_F(TextureGalleryProcess, EachCubeOfTheCubeArrayShowsItsSixFaces)
{
    for (int cube = 0; cube < texture_gallery::kCubeArrayCubes; ++cube)
        for (int face = 0; face < 6; ++face)
            ExpectAt((float(face) + 0.5f) * 4.0f / 6.0f - 2.0f, kCubeArrayY - 0.125f + 0.25f * float(cube), texture_gallery::kCubeArrayFaces[cube][face], 1,
                     "cube " + std::to_string(cube) + " face " + std::to_string(face));
}

TEST_F(TextureGalleryProcess, ArrayAndVolumeSlicesShowSideBySide)
{
    for (int slice = 0; slice < texture_gallery::kArraySlices; ++slice)
        ExpectAt(-1.5f + float(slice), kArrayY, texture_gallery::kArrayColours[slice], 1, "array slice " + std::to_string(slice));
    for (int slice = 0; slice < texture_gallery::kVolumeSlices; ++slice)
        ExpectAt(-1.5f + float(slice), kVolumeY, texture_gallery::kVolumeColours[slice], 1, "volume slice " + std::to_string(slice));
}

TEST_F(TextureGalleryProcess, ThePVRTCPictureIsDecodedToItsHalvesColours)
{
    // Each half's middle is two blocks from the other half, where the decoder's blending between blocks cannot reach.
    ExpectAt(kPVRTCX - 0.65f, kPVRTCY, PVRTCColour(texture_gallery::kPVRTCLeft), 1, "PVRTC left half");
    ExpectAt(kPVRTCX + 0.65f, kPVRTCY, PVRTCColour(texture_gallery::kPVRTCRight), 1, "PVRTC right half");
}

TEST_F(TextureGalleryProcess, TheASTCPictureIsSampledAsStored)
{
    ExpectAt(kASTCX, kPVRTCY, texture_gallery::kASTCColour, 1, "ASTC");
}

TEST_F(TextureGalleryProcess, TheEACPicturesShowTheirChannelsWithBlueZero)
{
    ExpectAt(kEACX, kEACRY, texture_gallery::kEACRColour, 1, "EAC R11");
    ExpectAt(kEACX, kEACRGY, texture_gallery::kEACRGColour, 1, "EAC RG11");
}

TEST_F(TextureGalleryProcess, UnassignedTexturesShowTheirBuiltInDefaults)
{
    // Exact: the dimension's own default (0x80 grey, what an unbound property falls back on) is one step from "grey".
    const char* const names[3] = {"grey", "bump", "white"};
    for (int i = 0; i < 3; ++i)
        ExpectAt(kDefaultsX[i], kDefaultsY, kDefaults[i], 0, names[i]);
}

TEST_F(TextureGalleryProcess, BetweenTheQuadsIsTheClearColour)
{
    // Between the cube and the array, beside the cube, and between the volume and the PVRTC picture.
    for (const auto& [x, y] : {std::pair<float, float>{0.0f, 1.375f}, {2.0f, kCubeY}, {0.0f, -1.5f}})
        ExpectAt(x, y, kBackground, 1, "background");
}
}  // namespace
