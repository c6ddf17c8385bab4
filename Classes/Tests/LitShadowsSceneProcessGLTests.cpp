// velmo-player as a process on the tests' scene of local lights' shadows (Content/Tests/LitShadows.scene, "--scene
// LitShadows"): a camera looking straight down at a grey floor in flat ambient light, a green spot light and a blue
// point light, each above a floating cube set off its axis. The screenshot is sampled on the floor inside each cube's
// shadow (ambient alone: the spot's depth map and the point light's cube of distances both hide the light there) and
// at the mirrored point, which a flipped map would shadow instead (ambient plus the light's attenuated N·L × colour).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/LitSceneLighting.h"
#include "Classes/Tests/TestsSceneRun.h"
#include "Platform/EGL/PngReadback.h"

namespace
{

// The numbers of Content/Tests/LitShadows.scene and of the builder's grey material.
constexpr float kAmbient = 0.2f;
constexpr float kGrey = 0.8f;
constexpr float kCameraHeight = 10.0f;
constexpr float kTanHalfFov = 0.57735027f;
constexpr float kIntensity = 2.0f;

struct LocalLight
{
    float x, y, z, range;
    int channel;  // the light's only colour channel
};
constexpr LocalLight kSpot{0.0f, 3.0f, -3.0f, 4.5f, 1};
constexpr LocalLight kPoint{0.0f, 2.0f, 3.0f, 3.0f, 2};

using lit_scene_lighting::Attenuation;
using lit_scene_lighting::Decode;

// The floor's light channel at (x, z) when the light reaches it.
float LitFloor(const LocalLight& light, float x, float z)
{
    const float dx = x - light.x, dy = -light.y, dz = z - light.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float nDotL = light.y / distance;
    const float attenuation = Attenuation(distance * distance / (light.range * light.range));
    return kGrey * (kAmbient + Decode(kIntensity) * nDotL * attenuation);
}

int Level(float value)
{
    return int(std::lround(std::fmin(value, 1.0f) * 255.0f));
}

class LitShadowsSceneProcess : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Frame = new tests_scene_run::SceneFrame();
        s_Frame->read = tests_scene_run::RunTestsScene("LitShadows", 12, s_Frame->output, s_Frame->width, s_Frame->height, s_Frame->pixels);
    }
    static void TearDownTestSuite()
    {
        delete s_Frame;
        s_Frame = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_Frame->read) << s_Frame->output; }
    // The pixel over the floor point (x, z).
    static int Channel(float worldX, float worldZ, int c)
    {
        const tests_scene_run::SceneFrame& frame = *s_Frame;
        const float aspect = float(frame.width) / float(frame.height);
        const float ndcX = worldX / (kCameraHeight * kTanHalfFov * aspect);
        const float ndcY = worldZ / (kCameraHeight * kTanHalfFov);
        const int x = int((ndcX + 1.0f) * 0.5f * float(frame.width));
        const int y = int((1.0f - ndcY) * 0.5f * float(frame.height));
        return frame.Channel(x, y, c);
    }
    static inline tests_scene_run::SceneFrame* s_Frame = nullptr;
};

TEST_F(LitShadowsSceneProcess, TheSceneLoadsWithoutAnErrorLine)
{
    EXPECT_NE(s_Frame->output.find("Loaded scene 'LitShadows'"), std::string::npos) << s_Frame->output;
    for (const std::string& line : tests_scene_run::ErrorLines(s_Frame->output))
        ADD_FAILURE() << line;
}

// Each light's caster hides it on the floor beyond the cube (away from the light's foot, where the camera sees the
// floor past the cube's side); at the point mirrored through the light's foot the light shines.
TEST_F(LitShadowsSceneProcess, EachLocalLightsCasterShadowsTheFloorAwayFromItsFoot)
{
    struct Case
    {
        const char* what;
        LocalLight light;
        float shadowX, shadowZ;  // inside the cube's shadow
    };
    const Case cases[] = {{"spot light's depth map", kSpot, 0.8f, -3.5f}, {"point light's cube (its -y face)", kPoint, 1.0f, 3.5f}};
    const int ambient = Level(kGrey * kAmbient);
    for (const Case& c : cases)
    {
        const int shadowed = Channel(c.shadowX, c.shadowZ, c.light.channel);
        EXPECT_NEAR(shadowed, ambient, 2) << c.what << ": in the shadow at (" << c.shadowX << ", " << c.shadowZ << ")";
        // Mirrored through the light's foot, in both axes: lit.
        const float litX = 2.0f * c.light.x - c.shadowX, litZ = 2.0f * c.light.z - c.shadowZ;
        const int lit = Channel(litX, litZ, c.light.channel);
        EXPECT_NEAR(lit, Level(LitFloor(c.light, litX, litZ)), 2) << c.what << ": lit at (" << litX << ", " << litZ << ")";
        EXPECT_GT(lit, ambient + 40) << c.what;
        // The other lights' channels see ambient alone there.
        for (int channel = 0; channel < 3; ++channel)
        {
            if (channel == c.light.channel)
                continue;
            EXPECT_NEAR(Channel(litX, litZ, channel), ambient, 2) << c.what << " channel " << channel;
        }
    }
}

// Beside the shadow, off both cubes, the floor takes each light in full: the maps cleared to the far value shadow
// nothing they do not hold, and the spot light's map leaves the floor outside its view lit.
TEST_F(LitShadowsSceneProcess, TheFloorBesideTheShadowsIsLitInFull)
{
    struct Case
    {
        const char* what;
        LocalLight light;
        float x, z;
    };
    const Case cases[] = {{"spot, beside its shadow", kSpot, -1.2f, -3.6f},
                          {"spot, towards the camera", kSpot, 0.0f, -1.4f},
                          {"point, beside its shadow", kPoint, -1.0f, 3.2f},
                          {"point, towards the camera", kPoint, 0.2f, 1.6f}};
    for (const Case& c : cases)
        EXPECT_NEAR(Channel(c.x, c.z, c.light.channel), Level(LitFloor(c.light, c.x, c.z)), 2) << c.what << " at (" << c.x << ", " << c.z << ")";
}

// The lit scene in a bundle of its own whose quality levels take the close fit ("shadowProjection = 0", otherwise
// the tests' bundle's settings): its sun's two cascades are fitted to the casters and chosen by depth, and the frame
// matches the stable fit's (the tests' bundle) but along the shadows' edges, whose texels differ.
TEST(LitCloseFitProcess, TheCloseFitShadowsTheLitSceneAsTheStableFitDoes)
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/velmo-close-fit-XXXXXX";
    const std::string root = mkdtemp(pattern);
    const std::string content = root + "/content", bundle = root + "/Lit.app", png = root + "/close.png";
    fs::copy(std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")), content, fs::copy_options::recursive);
    {
        std::ifstream in(content + "/Tests/Board.settings");
        std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(content + "/Tests/Lit.settings") << settings << "shadowProjection = 0\n";
    }
    const level_tool_output::CommandRun built = level_tool_output::RunCommandWithStatus(
        "'" + std::string(::velmo_test_paths::TestPath("VELMO_BUILD_DATA")) + "' '" + bundle + "' '" + content + "' Tests/Lit");
    ASSERT_EQ(built.status, 0) << built.output;
    fs::create_directories(bundle + "/Data/Managed");
    fs::copy(std::string(VELMO_TEST_BUNDLE_PATH) + "/Data/Managed/Metadata", bundle + "/Data/Managed/Metadata", fs::copy_options::recursive);
    fs::copy_file(std::string(VELMO_TEST_BUNDLE_PATH) + "/RemoteSettingsDefaults.json", bundle + "/RemoteSettingsDefaults.json");
    const level_tool_output::CommandRun run = level_tool_output::RunCommandWithStatus(
        "'" + std::string(VELMO_PLAYER_PATH) + "' --bundle '" + bundle + "' --frames 12 --screenshot '" + png + "'");
    tests_scene_run::SceneFrame close, stable;
    close.read = ReadPngRGBA(png.c_str(), &close.width, &close.height, close.pixels);
    fs::remove_all(root);
    ASSERT_TRUE(close.read) << run.output;
    for (const std::string& line : tests_scene_run::ErrorLines(run.output))
        ADD_FAILURE() << line;
    stable.read = tests_scene_run::RunTestsScene("Lit", 12, stable.output, stable.width, stable.height, stable.pixels);
    ASSERT_TRUE(stable.read) << stable.output;
    ASSERT_EQ(close.width, stable.width);
    ASSERT_EQ(close.height, stable.height);
    // Across the step's shadow on the floor (Lit.scene: the floor at depth 10 is shaded from z 3.4 to 4.03 behind
    // the step, x -1.8 to -0.6) the umbra and the lit floor beside it are the stable fit's; only the soft edge,
    // filtered over the close fit's finer texels, is narrower.
    const float aspect = float(close.width) / float(close.height);
    const int row = int((1.0f - 3.85f / (kCameraHeight * kTanHalfFov)) * 0.5f * float(close.height));
    for (const float worldX : {-1.5f, -1.3f, -1.1f, -0.9f, -0.3f, -0.1f, 0.1f})
    {
        const int x = int((worldX / (kCameraHeight * kTanHalfFov * aspect) + 1.0f) * 0.5f * float(close.width));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(close.Channel(x, row, c), stable.Channel(x, row, c), 2) << "floor at x " << worldX << " channel " << c;
    }
    // Elsewhere the frames agree but for the shadows' edges.
    size_t differing = 0;
    for (uint32_t y = 0; y < close.height; ++y)
        for (uint32_t x = 0; x < close.width; ++x)
        {
            int most = 0;
            for (int c = 0; c < 3; ++c)
                most = std::max(most, std::abs(close.Channel(int(x), int(y), c) - stable.Channel(int(x), int(y), c)));
            differing += most > 3 ? 1 : 0;
        }
    EXPECT_LT(differing, size_t(close.width) * close.height / 100) << differing << " pixels differ by more than 3";
}

}  // namespace
