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

#include "Classes/Tests/EditedContentRun.h"
#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/LitSceneLighting.h"
#include "Classes/Tests/TestsSceneRun.h"
#include "Platform/EGL/PngReadback.h"

namespace
{
using edited_content_run::ReadText;
using edited_content_run::RunEditedContent;

// The numbers of Content/Tests/LitShadows.scene and of the builder's grey material.
constexpr float kShadowAmbient = 0.2f;
constexpr float kShadowGrey = 0.8f;
constexpr float kShadowCameraHeight = 10.0f;
constexpr float kShadowTanHalfFov = 0.57735027f;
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
    return kShadowGrey * (kShadowAmbient + Decode(kIntensity) * nDotL * attenuation);
}

int Level(float value)
{
    return int(std::lround(std::fmin(value, 1.0f) * 255.0f));
}

// A scene's frame seen by the camera 10 above the floor looking straight down, run once for the suite.
template <typename Scene>
class DownwardSceneProcess : public tests_scene_run::SceneFrameSuite<Scene>
{
protected:
    // The pixel over the floor point (x, z).
    static int Channel(float worldX, float worldZ, int c)
    {
        const tests_scene_run::SceneFrame& frame = *DownwardSceneProcess::s_Frame;
        const float aspect = float(frame.width) / float(frame.height);
        const float ndcX = worldX / (kShadowCameraHeight * kShadowTanHalfFov * aspect);
        const float ndcY = worldZ / (kShadowCameraHeight * kShadowTanHalfFov);
        const int x = int((ndcX + 1.0f) * 0.5f * float(frame.width));
        const int y = int((1.0f - ndcY) * 0.5f * float(frame.height));
        return frame.Channel(x, y, c);
    }
};

struct LitShadowsScene
{
    static constexpr const char* kName = "LitShadows";
    static constexpr const char* kOptions = "";
};
class LitShadowsSceneProcess : public DownwardSceneProcess<LitShadowsScene>
{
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
    const int ambient = Level(kShadowGrey * kShadowAmbient);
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
// the tests' bundle's settings), with its two cascades (each drawing the casters its slice's caster planes hold) and
// with a single cascade, and with four (each read through its own entry of the receivers' matrix array): the sun's
// cascades are fitted to the casters and chosen by depth, and the frame matches the stable fit's (the tests' bundle)
// but along the shadows' edges, whose texels differ.
class LitCloseFitProcess : public testing::TestWithParam<const char*>
{
};

TEST_P(LitCloseFitProcess, TheCloseFitShadowsTheLitSceneAsTheStableFitDoes)
{
    const std::string extra = GetParam();
    tests_scene_run::SceneFrame close = RunEditedContent("Tests/Lit", [&](const std::string& content) {
        std::string settings = ReadText(content + "/Tests/Board.settings");
        if (extra != "shadowCascades = 2")
            settings.replace(settings.find("shadowCascades = 2"), 18, extra);
        std::ofstream(content + "/Tests/Lit.settings") << settings << "shadowProjection = 0\n";
    });
    tests_scene_run::SceneFrame stable;
    ASSERT_TRUE(close.read) << close.output;
    for (const std::string& line : tests_scene_run::ErrorLines(close.output))
        ADD_FAILURE() << line;
    stable.read = tests_scene_run::RunTestsScene("Lit", 12, stable.output, stable.width, stable.height, stable.pixels);
    ASSERT_TRUE(stable.read) << stable.output;
    ASSERT_EQ(close.width, stable.width);
    ASSERT_EQ(close.height, stable.height);
    // Across the step's shadow on the floor (Lit.scene: the floor at depth 10 is shaded from z 3.4 to 4.03 behind
    // the step, x -1.8 to -0.6) the umbra and the lit floor beside it are the stable fit's; only the soft edge,
    // filtered over the close fit's finer texels, is narrower.
    const float aspect = float(close.width) / float(close.height);
    const int row = int((1.0f - 3.85f / (kShadowCameraHeight * kShadowTanHalfFov)) * 0.5f * float(close.height));
    for (const float worldX : {-1.5f, -1.3f, -1.1f, -0.9f, -0.3f, -0.1f, 0.1f})
    {
        const int x = int((worldX / (kShadowCameraHeight * kShadowTanHalfFov * aspect) + 1.0f) * 0.5f * float(close.width));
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
INSTANTIATE_TEST_SUITE_P(Cascades, LitCloseFitProcess, testing::Values("shadowCascades = 2", "shadowCascades = 1", "shadowCascades = 4"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             const std::string param = info.param;
                             return param == "shadowCascades = 1" ? std::string("OneCascade")
                                    : param == "shadowCascades = 4" ? std::string("FourCascades")
                                                                     : std::string("TwoCascades");
                         });

// The scene of casters the camera never sees (Content/Tests/LitOffscreenCasters.scene): a red sun's cube beside the
// view and a green spot light's cube behind the camera. The lights' own caster culling finds them, so their shadows
// fall on the floor in view; casters taken from the camera's visible list would leave the floor lit.
struct LitOffscreenCastersScene
{
    static constexpr const char* kName = "LitOffscreenCasters";
    static constexpr const char* kOptions = "";
};
class LitOffscreenCastersProcess : public DownwardSceneProcess<LitOffscreenCastersScene>
{
};

TEST_F(LitOffscreenCastersProcess, CastersOutOfViewShadowTheFloorInView)
{
    for (const std::string& line : tests_scene_run::ErrorLines(s_Frame->output))
        ADD_FAILURE() << line;
    const int ambient = Level(kShadowGrey * kShadowAmbient);
    // The sun (colour 1, intensity 1, 45 degrees down) on the floor beside its cube's shadow.
    const int sunLit = Level(kShadowGrey * (kShadowAmbient + Decode(1.0f) * 0.70710678f));
    // The spot light 13 above the floor, range 20.
    const LocalLight spot{0.0f, 13.0f, 0.0f, 20.0f, 1};
    struct Case
    {
        const char* what;
        int channel;
        float x, z;
        int expected;
    };
    const Case cases[] = {{"the sun's cube's shadow", 0, 0.0f, -4.0f, ambient},
                          {"the sun's light across the view", 0, 0.0f, 4.0f, sunLit},
                          {"the sun's light in the spot's shadow", 0, 0.6f, 0.6f, sunLit},
                          {"the spot's cube's shadow", 1, 0.6f, 0.6f, ambient},
                          {"the spot's cube's shadow, other corner", 1, -1.0f, -0.8f, ambient},
                          {"the spot's light beside its shadow", 1, 3.0f, 3.0f, Level(LitFloor(spot, 3.0f, 3.0f))},
                          {"the spot's light in the sun's shadow", 1, 0.0f, -4.0f, Level(LitFloor(spot, 0.0f, -4.0f))}};
    for (const Case& c : cases)
        EXPECT_NEAR(Channel(c.x, c.z, c.channel), c.expected, 2) << c.what << " at (" << c.x << ", " << c.z << ")";
    EXPECT_GT(sunLit, ambient + 40);
    EXPECT_GT(Level(LitFloor(spot, 3.0f, 3.0f)), ambient + 20);
}

// The local lights' shadows scene drawn by a deferred shading camera (rendering path 3) and by a light pre-pass one
// (2): their light passes read the spot light's depth map and the point light's cube as the forward additive passes
// do, so the floor in each shadow, beside it and at the mirrored points matches the forward frame.
TEST_F(LitShadowsSceneProcess, DeferredAndPrePassLightPassesShadowTheFloorAsForwardDoes)
{
    struct Path
    {
        const char* what;
        const char* line;
    };
    const Path paths[] = {{"deferred shading", "renderingPath = 3\n"}, {"light pre-pass", "renderingPath = 2\n"}};
    struct Point
    {
        const char* what;
        float x, z;
        int channel;
    };
    const Point points[] = {{"in the spot's shadow", 0.8f, -3.5f, kSpot.channel},  {"mirrored from the spot's shadow", -0.8f, -2.5f, kSpot.channel},
                            {"beside the spot's shadow", -1.2f, -3.6f, kSpot.channel}, {"in the point's shadow", 1.0f, 3.5f, kPoint.channel},
                            {"mirrored from the point's shadow", -1.0f, 2.5f, kPoint.channel}, {"beside the point's shadow", -1.0f, 3.2f, kPoint.channel}};
    for (const Path& path : paths)
    {
        tests_scene_run::SceneFrame frame = RunEditedContent("Tests/LitShadows", [&](const std::string& content) {
            std::string scene = ReadText(content + "/Tests/LitShadows.scene");
            const std::string camera = "component Camera\n";
            scene.insert(scene.find(camera) + camera.size(), path.line);
            std::ofstream(content + "/Tests/LitShadows.scene") << scene;
            // The tests' bundle takes its quality levels (shadows on) from its first scene's settings.
            std::ofstream(content + "/Tests/LitShadows.settings") << ReadText(content + "/Tests/Board.settings");
        });
        ASSERT_TRUE(frame.read) << path.what << ": " << frame.output;
        ASSERT_EQ(frame.width, s_Frame->width);
        ASSERT_EQ(frame.height, s_Frame->height);
        for (const std::string& line : tests_scene_run::ErrorLines(frame.output))
            ADD_FAILURE() << path.what << ": " << line;
        const float aspect = float(frame.width) / float(frame.height);
        for (const Point& p : points)
        {
            const int x = int((p.x / (kShadowCameraHeight * kShadowTanHalfFov * aspect) + 1.0f) * 0.5f * float(frame.width));
            const int y = int((1.0f - p.z / (kShadowCameraHeight * kShadowTanHalfFov)) * 0.5f * float(frame.height));
            EXPECT_NEAR(frame.Channel(x, y, p.channel), Channel(p.x, p.z, p.channel), 3) << path.what << ", " << p.what;
        }
    }
}

// The scene with both lights' shadows soft ("shadows = 2"): the umbrae stay ambient while the edges widen, the spot
// light's map filtered over 5 x 5 texels instead of 3 x 3 and the point light's cube read four times around the
// point. Counted along a row from inside each shadow out across its edge: the pixels between ambient and lit.
TEST_F(LitShadowsSceneProcess, SoftLocalShadowsKeepTheUmbraAndWidenTheEdge)
{
    tests_scene_run::SceneFrame soft = RunEditedContent("Tests/LitShadows", [](const std::string& content) {
        std::string scene = ReadText(content + "/Tests/LitShadows.scene");
        for (size_t at = scene.find("shadows = 1\n"); at != std::string::npos; at = scene.find("shadows = 1\n", at))
            scene.replace(at, 11, "shadows = 2");
        std::ofstream(content + "/Tests/LitShadows.scene") << scene;
        std::ofstream(content + "/Tests/LitShadows.settings") << ReadText(content + "/Tests/Board.settings");
    });
    ASSERT_TRUE(soft.read) << soft.output;
    ASSERT_EQ(soft.width, s_Frame->width);
    ASSERT_EQ(soft.height, s_Frame->height);
    for (const std::string& line : tests_scene_run::ErrorLines(soft.output))
        ADD_FAILURE() << line;
    struct Case
    {
        const char* what;
        LocalLight light;
        float umbraX, umbraZ;
        float fromX, fromZ, toX, toZ;  // a line from inside the shadow out across its edge to the lit floor
    };
    // The point light's cube is crossed towards the light's foot, where the floor is still brightly lit.
    const Case cases[] = {{"spot", kSpot, 0.8f, -3.5f, 0.8f, -3.5f, 2.0f, -3.5f}, {"point", kPoint, 1.0f, 3.5f, 0.5f, 3.36f, 0.5f, 2.9f}};
    const int ambient = Level(kShadowGrey * kShadowAmbient);
    const float aspect = float(soft.width) / float(soft.height);
    const auto pixelX = [&](float worldX) { return int((worldX / (kShadowCameraHeight * kShadowTanHalfFov * aspect) + 1.0f) * 0.5f * float(soft.width)); };
    const auto pixelY = [&](float worldZ) { return int((1.0f - worldZ / (kShadowCameraHeight * kShadowTanHalfFov)) * 0.5f * float(soft.height)); };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(soft.Channel(pixelX(c.umbraX), pixelY(c.umbraZ), c.light.channel), ambient, 2) << c.what << ": the umbra";
        const int x0 = pixelX(c.fromX), y0 = pixelY(c.fromZ), x1 = pixelX(c.toX), y1 = pixelY(c.toZ);
        const int lit = std::max(soft.Channel(x1, y1, c.light.channel), s_Frame->Channel(x1, y1, c.light.channel));
        EXPECT_GT(lit, ambient + 30) << c.what << ": the line must end on lit floor";
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        int hardEdge = 0, softEdge = 0;
        for (int i = 0; i <= steps; ++i)
        {
            const int x = x0 + (x1 - x0) * i / std::max(steps, 1), y = y0 + (y1 - y0) * i / std::max(steps, 1);
            const auto between = [&](int v) { return v > ambient + 4 && v < lit - 4; };
            hardEdge += between(s_Frame->Channel(x, y, c.light.channel)) ? 1 : 0;
            softEdge += between(soft.Channel(x, y, c.light.channel)) ? 1 : 0;
        }
        EXPECT_GT(softEdge, hardEdge) << c.what << ": pixels between ambient and lit, soft against hard";
    }
}


// The depth passes (the shadow maps' casters, the camera's depth texture for the screen-space shadows and the deferred
// paths) hand their draws to the device's asynchronous execution; behind the threaded device client with its worker
// ("--gfx-client -force-gfx-mt") each of the shadowed scenes draws the direct device's frame byte for byte.
TEST(LitScenesThreadedDeviceProcess, TheShadowedScenesDrawTheDirectFrameBehindTheThreadedDevice)
{
    for (const char* scene : {"LitShadows", "Lit", "LitDeferred", "LitPrePass"})
    {
        SCOPED_TRACE(scene);
        tests_scene_run::SceneFrame direct, threaded;
        ASSERT_TRUE(tests_scene_run::RunTestsScene(scene, 12, direct.output, direct.width, direct.height, direct.pixels)) << direct.output;
        ASSERT_TRUE(tests_scene_run::RunTestsScene(scene, 12, threaded.output, threaded.width, threaded.height, threaded.pixels, "",
                                                   "--gfx-client -force-gfx-mt"))
            << threaded.output;
        EXPECT_NE(std::string::npos, threaded.output.find("threaded=1")) << threaded.output;
        for (const std::string& line : tests_scene_run::ErrorLines(threaded.output, {"passes"}))
            ADD_FAILURE() << line;
        ASSERT_EQ(direct.width, threaded.width);
        ASSERT_EQ(direct.height, threaded.height);
        EXPECT_EQ(0u, tests_scene_run::DifferingBytes(direct, threaded));
    }
}
}  // namespace
