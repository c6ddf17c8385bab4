// VR in the player: a bundle of Content/Tests/VR.scene, whose build enables "None", the test headset and the
// Cardboard device. Without "-vrmode" there is no device and the camera's quad stands in the middle of the screen.
// With "-vrmode testhmd" the camera renders each eye into the headset's eye textures with the eye's offset view, and
// the mirror puts the left eye on the left half of the screen and the right eye on the right half: the quad shows
// twice, right of the left half's centre and left of the right half's. With no eye-texture sets the eyes draw into
// the back buffer's halves directly, the same picture. The headset's occlusion mesh blacks out each eye's
// lower-left corner and leaves the rest of the eye as it was. A settings file the headset cannot read refuses the device, and
// so does the Cardboard device without its library, the next requested name being loaded instead. With the library
// (our own phone viewer), "-vrmode cardboard" renders the eyes into the library's swap chain and the library shows
// them through its lenses.
#include <gtest/gtest.h>
#include <algorithm>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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
    std::string output;
    // The quad is the scene's only green.
    bool Green(uint32_t x, uint32_t y) const
    {
        const size_t at = size_t(4 * (y * width + x));
        return rgba[at + 1] > 150 && rgba[at] < 120 && rgba[at + 2] < 120;
    }
    // The splash scene's dark red clear.
    bool DarkRed(uint32_t x, uint32_t y) const
    {
        const size_t at = size_t(4 * (y * width + x));
        return rgba[at] > 80 && rgba[at] < 130 && rgba[at + 1] < 20 && rgba[at + 2] < 20;
    }
    bool Black(uint32_t x, uint32_t y) const
    {
        const size_t at = size_t(4 * (y * width + x));
        return rgba[at] < 10 && rgba[at + 1] < 10 && rgba[at + 2] < 10;
    }
    // The brightest channel: the splash picture is orange and blue, each with one channel at 255.
    int Brightest(uint32_t x, uint32_t y) const
    {
        const size_t at = size_t(4 * (y * width + x));
        return std::max({int(rgba[at]), int(rgba[at + 1]), int(rgba[at + 2])});
    }
    bool Ground(uint32_t x, uint32_t y) const
    {
        const size_t at = size_t(4 * (y * width + x));
        return rgba[at] < 40 && rgba[at + 1] < 40 && rgba[at + 2] > 50;
    }
};

class VRProcess : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/velmo-vr-XXXXXX";
        s_Root = mkdtemp(pattern);
        s_Bundle = s_Root + "/VR.app";
        BuildBundle(s_Bundle, "Tests/VR");
        s_SplashBundle = s_Root + "/VRSplash.app";
        BuildBundle(s_SplashBundle, "Tests/VRSplash");
    }
    static void BuildBundle(const std::string& bundle, const std::string& scene)
    {
        const CommandRun built = Command("'" + std::string(::velmo_test_paths::TestPath("VELMO_BUILD_DATA")) + "' '" + bundle + "' '" +
                                         std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")) + "' " + scene);
        ASSERT_EQ(built.status, 0) << built.output;
        fs::create_directories(bundle + "/Data/Managed");
        fs::copy(std::string(VELMO_TEST_BUNDLE_PATH) + "/Data/Managed/Metadata", bundle + "/Data/Managed/Metadata", fs::copy_options::recursive);
        fs::copy_file(std::string(VELMO_TEST_BUNDLE_PATH) + "/RemoteSettingsDefaults.json", bundle + "/RemoteSettingsDefaults.json");
    }
    static void TearDownTestSuite() { fs::remove_all(s_Root); }

    Frame Run(const std::string& name, const std::string& arguments, const std::string& bundle = s_Bundle, int frames = 4)
    {
        Frame frame;
        const std::string png = s_Root + "/" + name + ".png";
        const CommandRun run = Command("'" + std::string(VELMO_PLAYER_PATH) + "' --bundle '" + bundle + "' --frames " + std::to_string(frames) +
                                       " --fixed-fps 30 --screenshot '" + png + "' " + arguments);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(ReadPngRGBA(png.c_str(), &frame.width, &frame.height, frame.rgba)) << run.output;
        frame.output = run.output;
        return frame;
    }
    std::string Settings(const std::string& name, const std::string& text)
    {
        const std::string path = s_Root + "/" + name + ".txt";
        std::ofstream(path) << text;
        return path;
    }

    static std::string s_Root;
    static std::string s_Bundle;
    static std::string s_SplashBundle;
};
std::string VRProcess::s_Root;
std::string VRProcess::s_Bundle;
std::string VRProcess::s_SplashBundle;

// Columns at 750 points wide: the quad's middle without VR, and each eye's quad in its half (left eye 202..316,
// right eye 433..547); the rows are the screen's middle.
void ExpectTwoEyes(const Frame& frame)
{
    ASSERT_EQ(frame.width, 750u);
    const uint32_t y = frame.height / 2;
    EXPECT_TRUE(frame.Green(259, y)) << "the left eye sees the quad right of its centre";
    EXPECT_TRUE(frame.Green(490, y)) << "the right eye sees it left of its centre";
    EXPECT_TRUE(frame.Ground(187, y)) << "the left half's middle";
    EXPECT_TRUE(frame.Ground(375, y)) << "between the eyes";
    EXPECT_TRUE(frame.Ground(562, y)) << "the right half's middle";
    EXPECT_TRUE(frame.Green(259, y - 300) && frame.Green(490, y + 300)) << "the quad is tall in both eyes";
}
}  // namespace

TEST_F(VRProcess, WithoutADeviceTheQuadStandsInTheMiddle)
{
    const Frame frame = Run("mono", "");
    ASSERT_EQ(frame.width, 750u);
    const uint32_t y = frame.height / 2;
    EXPECT_TRUE(frame.Green(375, y));
    EXPECT_TRUE(frame.Ground(259, y));
    EXPECT_TRUE(frame.Ground(490, y));
    EXPECT_EQ(frame.output.find("[VRDevice]"), std::string::npos) << frame.output;
    EXPECT_NE(frame.output.find("VR probe: enabled False"), std::string::npos) << frame.output;
}

TEST_F(VRProcess, TheTestHeadsetRendersBothEyesIntoItsTexturesAndMirrorsThemSideBySide)
{
    const Frame frame = Run("testhmd", "-vrmode testhmd");
    EXPECT_NE(frame.output.find("[VRDevice] Successfully created device testhmd."), std::string::npos) << frame.output;
    EXPECT_NE(frame.output.find("VR probe: enabled True"), std::string::npos) << "a script sees VRSettings.enabled\n" << frame.output;
    ExpectTwoEyes(frame);
}

TEST_F(VRProcess, WithoutEyeTexturesTheEyesDrawIntoTheBackBuffersHalves)
{
    const Frame frame = Run("halves", "-vrmode testhmd -testhmdSettings '" + Settings("halves", "setCount = 0\nmirrorMode = 0\n") + "'");
    ExpectTwoEyes(frame);
}

// Mirror mode 4 draws each eye through the headset's barrel grid: the middles keep the eyes' pictures, but the
// grid's edges no longer reach the corners of each half nor the line between the halves, which stay black.
TEST_F(VRProcess, TheLensDistortionMirrorBendsEachEyeIntoItsHalf)
{
    const Frame frame = Run("distortion", "-vrmode testhmd -testhmdSettings '" + Settings("distortion", "mirrorMode = 4\n") + "'");
    ASSERT_EQ(frame.width, 750u);
    const uint32_t y = frame.height / 2;
    EXPECT_TRUE(frame.Green(259, y) && frame.Green(490, y)) << "each eye still sees the quad near its centre";
    EXPECT_TRUE(frame.Ground(187, y) && frame.Ground(562, y)) << "the halves' middles";
    EXPECT_TRUE(frame.Black(375, y)) << "between the eyes the grids' edges leave the cleared screen";
    for (const uint32_t x : {4u, 370u, 380u, 745u})
        EXPECT_TRUE(frame.Black(x, 4) && frame.Black(x, frame.height - 5)) << "corner at x " << x;
    EXPECT_TRUE(frame.Green(259, y - 250)) << "the quad's upper part bends but stays in the left eye";
}

TEST_F(VRProcess, TheOcclusionMeshMasksEachEyesLowerLeftCorner)
{
    const Frame plain = Run("unmasked", "-vrmode testhmd");
    const Frame masked = Run("masked", "-vrmode testhmd -testhmdSettings '" + Settings("masked", "occlusionMesh = true\n") + "'");
    ASSERT_EQ(masked.width, plain.width);
    const uint32_t half = masked.width / 2, h = masked.height;
    // The png's rows run top down: the eye's lower-left corner is at the bottom of each half.
    for (uint32_t left : {0u, half})
    {
        const uint32_t x = left + half / 40, y = h - 1 - h / 40;
        EXPECT_FALSE(plain.Black(x, y)) << left;
        EXPECT_TRUE(masked.Black(x, y)) << left;
        // Above the mask's diagonal the eye is drawn as without it.
        const size_t outside = size_t(4 * ((h / 2) * masked.width + left + half / 40));
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(masked.rgba[outside + c], plain.rgba[outside + c]) << left;
    }
}

TEST_F(VRProcess, AHeadsetWhoseSettingsCannotBeReadIsRefused)
{
    const Frame frame = Run("refused", "-vrmode testhmd -testhmdSettings '" + Settings("refused", "eyeWidth = wide\n") + "'");
    EXPECT_NE(frame.output.find("testhmd: "), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("Successfully created device"), std::string::npos) << frame.output;
    ASSERT_EQ(frame.width, 750u);
    EXPECT_TRUE(frame.Green(375, frame.height / 2)) << "no device: the plain picture";
}

TEST_F(VRProcess, CardboardWithoutItsLibraryIsRefusedAndTheNextNameIsLoaded)
{
    const Frame frame = Run("cardboard", "-vrmode cardboard,testhmd -noViewerLibrary");
    EXPECT_EQ(frame.output.find("Successfully created device cardboard"), std::string::npos) << frame.output;
    EXPECT_NE(frame.output.find("[VRDevice] Successfully created device testhmd."), std::string::npos) << frame.output;
    ExpectTwoEyes(frame);
}

// Over the phone viewer's library the eyes render into the library's buffers (the eye textures wrap them) and each
// submitted frame shows them through the lenses: each eye's quad stands off its half's centre towards the nose, the
// halves' corners and the line between them are black, and the lens bends the eyes' top edges (the middle of a half
// reaches higher than its sides). Behind the threaded client the library runs on the worker, in the frame's order.
TEST_F(VRProcess, CardboardShowsBothEyesThroughTheViewersLenses)
{
    for (const char* threading : {"", "--gfx-client -force-gfx-mt"})
    {
        SCOPED_TRACE(threading);
        const Frame frame = Run("cardboard-lenses", std::string("-vrmode cardboard ") + threading);
        EXPECT_NE(frame.output.find("[VRDevice] Successfully created device cardboard."), std::string::npos) << frame.output;
        EXPECT_NE(frame.output.find("VR probe: enabled True"), std::string::npos) << frame.output;
        ASSERT_EQ(frame.width, 750u);
        const uint32_t y = frame.height / 2;
        EXPECT_TRUE(frame.Green(221, y) && frame.Green(221, y - 210) && frame.Green(221, y + 210)) << "the left eye's quad";
        EXPECT_TRUE(frame.Green(528, y)) << "the right eye's quad";
        EXPECT_TRUE(frame.Ground(187, y) && frame.Ground(562, y)) << "the halves' middles";
        EXPECT_TRUE(frame.Ground(259, y) && frame.Ground(490, y)) << "where the mirrored test headset's quads stand";
        EXPECT_TRUE(frame.Black(375, y)) << "between the lenses";
        for (const uint32_t x : {4u, 370u, 380u, 745u})
            EXPECT_TRUE(frame.Black(x, 4) && frame.Black(x, frame.height - 5)) << "corner at x " << x;
        for (const uint32_t middle : {187u, 562u})
        {
            EXPECT_TRUE(frame.Ground(middle, 55)) << "the top edge bulges up in the middle of the half at " << middle;
            EXPECT_TRUE(frame.Black(middle - 157, 55)) << "and stays lower at its side";
            EXPECT_TRUE(frame.Black(middle, 20));
        }
    }
}

// The splash bundle names a VR splash picture: with the test headset its camera's black room shows first and the
// scene's dark red only after the 4.5 s show (the test clock steps 1/30 s a tick); without a device the scene shows
// at once.
TEST_F(VRProcess, TheVRSplashShowsFirstAndTheFirstSceneAfterIt)
{
    const Frame mono = Run("splash-mono", "", s_SplashBundle);
    ASSERT_EQ(mono.width, 750u);
    EXPECT_TRUE(mono.DarkRed(10, 10) && mono.DarkRed(375, mono.height / 2)) << "no device: no splash";

    const Frame early = Run("splash-early", "-vrmode testhmd", s_SplashBundle, 30);
    ASSERT_EQ(early.width, 750u);
    EXPECT_TRUE(early.Black(10, 10) && early.Black(187, early.height / 4) && early.Black(562, 3 * early.height / 4)) << "the splash's room";
    // The 2:1 picture stands ahead in both eyes: a band across each half around the middle row, at the picture's
    // own brightness (the quad's colour is half value, which the GUI texture shader doubles).
    for (uint32_t x : {60u, 300u, 435u, 690u})
    {
        EXPECT_FALSE(early.Black(x, early.height / 2)) << "the picture at column " << x;
        EXPECT_GE(early.Brightest(x, early.height / 2), 230) << "the picture at full brightness at column " << x;
    }

    const Frame late = Run("splash-late", "-vrmode testhmd", s_SplashBundle, 150);
    EXPECT_TRUE(late.DarkRed(10, 10) && late.DarkRed(187, late.height / 2) && late.DarkRed(562, late.height / 2)) << "the scene after the splash";
}
