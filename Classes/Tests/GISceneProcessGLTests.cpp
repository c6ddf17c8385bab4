// velmo-player as a process on the tests' realtime GI scene (Content/Tests/GI.scene, "--scene GI"): a floor and a cube,
// each its own GI system in one atlas, a white sun, flat ambient light the solver takes as its sky, and a sphere lit by
// the scene's GI probe set. The content builder wrote the scene's GI data folder; the player loads it, renders the
// surfaces' albedo, solves on its worker threads and draws the realtime lightmap. Pixels are compared with the kit
// layer's flat bounce: albedo × (direct + irradiance), irradiance = sky × albedo + the sun's bounce colour × 0.25, and
// the probes' light = sky + the sun's bounce colour × 0.25. A second run tints the sun at frame 10 through the scene's
// probe script: the indirect light follows the new colour. The same scene drawn by deferred shading and light pre-pass
// cameras (GIDeferred, GIPrePass) gives the forward frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "Classes/Tests/TestsSceneRun.h"

namespace
{
// The numbers of Content/Tests/GI.scene and of the builder's materials it names.
constexpr float kSky = 0.2f;
constexpr float kSunIntensity = 0.5f;
constexpr float kSunNDotL = 0.8660254f;  // an upward face under a sun turned 60 degrees about x
constexpr float kTint[3] = {1.0f, 0.5f, 0.25f};
constexpr float kWhite[3] = {1.0f, 1.0f, 1.0f};
constexpr float kGrey[3] = {0.8f, 0.8f, 0.8f};
constexpr float kOrange[3] = {0.9f, 0.5f, 0.2f};
// The kit layer's share of a light's bounce colour that reaches a system or a probe (docs/global-illumination.md).
constexpr float kLightBounceToIrradiance = 0.25f;
constexpr int kCpuUsagePercent = 50;  // Content/Tests/Board.settings
constexpr float kCameraHeight = 10.0f;
constexpr float kTanHalfFov = 0.57735027f;

float Decode(float x)
{
    return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
}

struct Expected
{
    float rgb[3];
};

// An upward face of the albedo in its own system under a sun of the colour.
Expected LitFace(const float albedo[3], const float sun[3])
{
    Expected e;
    for (int c = 0; c < 3; ++c)
    {
        const float light = Decode(kSunIntensity * sun[c]);
        const float irradiance = Decode(kSky) * albedo[c] + light * kLightBounceToIrradiance;
        e.rgb[c] = albedo[c] * (kSunNDotL * light + irradiance);
    }
    return e;
}

// The white sphere under the probe set's light.
Expected ProbeLit(const float sun[3])
{
    Expected e;
    for (int c = 0; c < 3; ++c)
        e.rgb[c] = Decode(kSky) + Decode(kSunIntensity * sun[c]) * kLightBounceToIrradiance;
    return e;
}

// The pixel over the world point at depth below the camera.
void Pixel(const tests_scene_run::SceneFrame& shot, float worldX, float worldZ, float depth, int& x, int& y)
{
    const float ndcX = worldX / (depth * kTanHalfFov * float(shot.width) / float(shot.height));
    const float ndcY = worldZ / (depth * kTanHalfFov);
    x = int((ndcX + 1.0f) * 0.5f * float(shot.width));
    y = int((1.0f - ndcY) * 0.5f * float(shot.height));
}

void ExpectPixel(const tests_scene_run::SceneFrame& shot, int x, int y, const Expected& expected, const std::string& what)
{
    for (int c = 0; c < 3; ++c)
    {
        const int want = int(std::lround(std::fmin(expected.rgb[c], 1.0f) * 255.0f));
        EXPECT_NEAR(shot.Channel(x, y, c), want, 2) << what << " at (" << x << ", " << y << ") channel " << c;
    }
}

struct Place
{
    const char* what;
    float worldX, worldZ, height;
    const float* albedo;  // null: the probe-lit sphere
};
// The floor away from the cube and the sphere, the cube's top, the sphere's top.
const Place kPlaces[] = {{"floor", -1.5f, 0.5f, 0.0f, kGrey}, {"cube top", 0.8f, 2.5f, 2.0f, kOrange}, {"probe-lit sphere", -1.0f, -2.5f, 3.0f, nullptr}};

Expected ExpectedAt(const Place& place, const float sun[3])
{
    return place.albedo != nullptr ? LitFace(place.albedo, sun) : ProbeLit(sun);
}

bool RunGIScene(const std::string& extra, tests_scene_run::SceneFrame& out, const char* scene = "GI")
{
    char pattern[] = "/tmp/velmo-gi-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr)
        return false;
    const std::string folder = made;
    const std::string path = folder + "/frame.png";
    out.output = level_tool_output::RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + std::string(VELMO_TEST_BUNDLE_PATH) +
                                               " --scene " + scene + " --frames 60 --screenshot " + path + extra);
    out.read = ReadPngRGBA(path.c_str(), &out.width, &out.height, out.pixels);
    std::remove(path.c_str());
    std::remove((folder + "/tint.txt").c_str());
    std::remove(folder.c_str());
    return out.read;
}

class GISceneProcess : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Plain = new tests_scene_run::SceneFrame();
        s_Tinted = new tests_scene_run::SceneFrame();
        s_Deferred = new tests_scene_run::SceneFrame();
        s_PrePass = new tests_scene_run::SceneFrame();
        RunGIScene("", *s_Plain);
        RunGIScene("", *s_Deferred, "GIDeferred");
        RunGIScene("", *s_PrePass, "GIPrePass");
        // The sun turns orange before frame 10. The solver runs on its own threads beside the frames, so the pictures
        // are taken 50 frames after the scene and the tint: room for a loaded machine.
        const std::string script = "/tmp/velmo-gi-tint-" + std::to_string(getpid()) + ".txt";
        std::ofstream(script) << "frame 10 message Sun Tint\n";
        RunGIScene(" --touches " + script, *s_Tinted);
        std::remove(script.c_str());
    }
    static void TearDownTestSuite()
    {
        delete s_Plain;
        delete s_Tinted;
        delete s_Deferred;
        delete s_PrePass;
        s_Plain = s_Tinted = s_Deferred = s_PrePass = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_Plain->read) << s_Plain->output;
        ASSERT_TRUE(s_Tinted->read) << s_Tinted->output;
        ASSERT_TRUE(s_Deferred->read) << s_Deferred->output;
        ASSERT_TRUE(s_PrePass->read) << s_PrePass->output;
    }
    static inline tests_scene_run::SceneFrame* s_Plain = nullptr;
    static inline tests_scene_run::SceneFrame* s_Tinted = nullptr;
    static inline tests_scene_run::SceneFrame* s_Deferred = nullptr;
    static inline tests_scene_run::SceneFrame* s_PrePass = nullptr;
};

TEST_F(GISceneProcess, TheSceneLoadsWithoutAnErrorLineAndSetsUpItsWorkersOnce)
{
    EXPECT_NE(s_Plain->output.find("Loaded scene 'GI'"), std::string::npos) << s_Plain->output;
    for (const std::string& line : tests_scene_run::ErrorLines(s_Plain->output))
        ADD_FAILURE() << line;
    const int cores = int(std::thread::hardware_concurrency());
    const int workers = std::max(1, std::min(cores, int(float(cores) * float(kCpuUsagePercent) / 100.0f)));
    const std::string line = "Setting up " + std::to_string(workers) + " worker threads for Enlighten.";
    const size_t first = s_Plain->output.find(line);
    EXPECT_NE(first, std::string::npos) << s_Plain->output;
    EXPECT_EQ(s_Plain->output.find("worker threads for Enlighten", first + line.size()), std::string::npos) << s_Plain->output;
}

TEST_F(GISceneProcess, SurfacesTakeTheirSystemsIrradianceAndTheSphereTheProbeSets)
{
    for (const Place& place : kPlaces)
    {
        int x, y;
        Pixel(*s_Plain, place.worldX, place.worldZ, kCameraHeight - place.height, x, y);
        ExpectPixel(*s_Plain, x, y, ExpectedAt(place, kWhite), place.what);
    }
    // The indirect part is really there: the floor is brighter than its direct light alone.
    int x, y;
    Pixel(*s_Plain, kPlaces[0].worldX, kPlaces[0].worldZ, kCameraHeight, x, y);
    EXPECT_GT(s_Plain->Channel(x, y, 0), int(kGrey[0] * kSunNDotL * Decode(kSunIntensity) * 255.0f) + 10);
}

TEST_F(GISceneProcess, TheIndirectLightFollowsTheSunsNewColour)
{
    EXPECT_NE(s_Tinted->output.find("GI probe: sun colour (1.00, 0.50, 0.25)"), std::string::npos) << s_Tinted->output;
    for (const Place& place : kPlaces)
    {
        int x, y;
        Pixel(*s_Tinted, place.worldX, place.worldZ, kCameraHeight - place.height, x, y);
        ExpectPixel(*s_Tinted, x, y, ExpectedAt(place, kTint), std::string(place.what) + " under the tinted sun");
    }
}
}  // namespace

TEST_F(GISceneProcess, DeferredAndPrePassCamerasDrawTheSameRealtimeLightmaps)
{
    for (const tests_scene_run::SceneFrame* frame : {s_Deferred, s_PrePass})
    {
        const char* what = frame == s_Deferred ? "deferred" : "light pre-pass";
        for (const std::string& line : tests_scene_run::ErrorLines(frame->output))
            ADD_FAILURE() << what << ": " << line;
        ASSERT_EQ(s_Plain->width, frame->width) << what;
        ASSERT_EQ(s_Plain->height, frame->height) << what;
        // Every eighth pixel each way within 3 of the forward frame: the irradiance, not the flat ambient, lights them.
        int off = 0;
        for (uint32_t y = 0; y < frame->height; y += 8)
            for (uint32_t x = 0; x < frame->width; x += 8)
                for (int c = 0; c < 3; ++c)
                    off += std::abs(frame->Channel(int(x), int(y), c) - s_Plain->Channel(int(x), int(y), c)) > 3;
        EXPECT_EQ(0, off) << what << ": samples further than 3 from the forward frame";
        for (const Place& place : kPlaces)
        {
            int x, y;
            Pixel(*frame, place.worldX, place.worldZ, kCameraHeight - place.height, x, y);
            ExpectPixel(*frame, x, y, ExpectedAt(place, kWhite), std::string(place.what) + " (" + what + ")");
        }
    }
}
