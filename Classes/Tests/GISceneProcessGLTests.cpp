// velmo-player as a process on the tests' realtime GI scene (Content/Tests/GI.scene, "--scene GI"): a floor, a cube and
// a red wall, each its own GI system in one atlas, a white sun, flat ambient light the solver takes as its sky, and a
// sphere lit by the scene's GI probe set. The content builder precomputed the scene's light transport; the player loads
// it, renders the surfaces' albedo, solves the bounces on its worker threads and draws the realtime lightmap. The red
// wall's bounce tints the floor beside it; the probe-lit sphere shows what the solve's probes say (the player prints
// each probe's coefficients once the solve converged). A second run tints the sun at frame 10 through the scene's probe
// script: the bounced light follows within the frames left. The same scene drawn by deferred shading and light
// pre-pass cameras (GIDeferred, GIPrePass) gives the forward frame.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Classes/Tests/TestsSceneRun.h"

namespace
{
// The numbers of Content/Tests/GI.scene and of the builder's materials it names.
constexpr float kSunIntensity = 1.0f;
constexpr float kSunNDotL = 0.8660254f;  // an upward face under a sun turned 60 degrees down
constexpr float kGrey[3] = {0.8f, 0.8f, 0.8f};
constexpr int kCpuUsagePercent = 50;  // Content/Tests/Board.settings
constexpr float kCameraHeight = 10.0f;
constexpr float kTanHalfFov = 0.57735027f;
// The probe-lit sphere's centre and the four probes of its cell.
constexpr float kSphere[3] = {-1.0f, 2.5f, -2.5f};
constexpr float kProbes[4][3] = {{-2, 2, -3.5f}, {0, 2, -3.5f}, {-1, 2, -1}, {-1, 4, -2.5f}};

float Decode(float x)
{
    return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
}

struct Expected
{
    float rgb[3];
};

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

int ChannelAt(const tests_scene_run::SceneFrame& shot, float worldX, float worldZ, float height, int c)
{
    int x, y;
    Pixel(shot, worldX, worldZ, kCameraHeight - height, x, y);
    return shot.Channel(x, y, c);
}

// The last coefficients the player printed for each probe ("GI probe i of n: 27 numbers"), and where the last of them
// stands in the output; false when a probe has none.
bool LastProbeOutput(const std::string& output, std::array<std::array<float, 27>, 4>& probes, size_t& at)
{
    bool seen[4] = {false, false, false, false};
    size_t from = 0;
    for (;;)
    {
        const size_t line = output.find("GI probe ", from);
        if (line == std::string::npos)
            break;
        from = line + 1;
        int index = -1, count = 0;
        int used = 0;
        if (std::sscanf(output.c_str() + line, "GI probe %d of %d:%n", &index, &count, &used) != 2 || index < 0 || index >= 4 || count != 4)
            continue;
        std::istringstream numbers(output.substr(line + size_t(used), output.find('\n', line) - line - size_t(used)));
        for (float& v : probes[size_t(index)])
            numbers >> v;
        seen[index] = bool(numbers);
        at = line;
    }
    return seen[0] && seen[1] && seen[2] && seen[3];
}

// The sphere's top as the lit shader draws it: the probes interpolated at the sphere's centre (barycentric in their
// tetrahedron), evaluated at the upward normal, on the white albedo.
Expected ProbeLitTop(const std::array<std::array<float, 27>, 4>& probes)
{
    // Solve p - p3 = Σ w_i (p_i - p3), i < 3, by Cramer's rule.
    float m[3][3], r[3];
    for (int k = 0; k < 3; ++k)
    {
        for (int i = 0; i < 3; ++i)
            m[k][i] = kProbes[i][k] - kProbes[3][k];
        r[k] = kSphere[k] - kProbes[3][k];
    }
    const auto det = [](const float a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    float w[4];
    w[3] = 1.0f;
    for (int i = 0; i < 3; ++i)
    {
        float mi[3][3];
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                mi[k][j] = j == i ? r[k] : m[k][j];
        w[i] = det(mi) / det(m);
        w[3] -= w[i];
    }
    Expected e;
    for (int c = 0; c < 3; ++c)
    {
        e.rgb[c] = 0.0f;
        for (int p = 0; p < 4; ++p)
        {
            const float* sh = &probes[size_t(p)][size_t(c) * 9];
            // At the normal (0, 1, 0): s0 + s1 y + s6 (3z² - 1) + s8 (x² - y²).
            e.rgb[c] += w[p] * (sh[0] + sh[1] - sh[6] - sh[8]);
        }
    }
    return e;
}

// Floor points: beside the wall, and far from it (and from the cube and the sphere).
constexpr float kNearWall[2] = {-1.8f, -1.0f};
constexpr float kFarFromWall[2] = {1.6f, -1.5f};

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

TEST_F(GISceneProcess, TheRedWallTintsTheFloorBesideItAndTheSphereShowsTheSolvesProbes)
{
    // The floor far from the wall is brighter than its direct light alone: the indirect light is there.
    EXPECT_GT(ChannelAt(*s_Plain, kFarFromWall[0], kFarFromWall[1], 0.0f, 1), int(kGrey[1] * kSunNDotL * Decode(kSunIntensity) * 255.0f) + 3);
    // Colour bleeding: beside the wall the floor's red stands further above its green than far away.
    const float nearRatio = float(ChannelAt(*s_Plain, kNearWall[0], kNearWall[1], 0.0f, 0)) / float(std::max(1, ChannelAt(*s_Plain, kNearWall[0], kNearWall[1], 0.0f, 1)));
    const float farRatio =
        float(ChannelAt(*s_Plain, kFarFromWall[0], kFarFromWall[1], 0.0f, 0)) / float(std::max(1, ChannelAt(*s_Plain, kFarFromWall[0], kFarFromWall[1], 0.0f, 1)));
    EXPECT_GT(nearRatio, farRatio * 1.04f) << "near " << nearRatio << ", far " << farRatio;
    std::array<std::array<float, 27>, 4> probes{};
    size_t at = 0;
    ASSERT_TRUE(LastProbeOutput(s_Plain->output, probes, at)) << s_Plain->output;
    // The probes see the red wall: their red stands above their green.
    EXPECT_GT(probes[0][0], probes[0][9]);
    int x, y;
    Pixel(*s_Plain, kSphere[0], kSphere[2], kCameraHeight - 3.0f, x, y);
    ExpectPixel(*s_Plain, x, y, ProbeLitTop(probes), "probe-lit sphere");
}

TEST_F(GISceneProcess, TheBouncedLightFollowsTheSunsNewColourWithinTheFramesLeft)
{
    const size_t tinted = s_Tinted->output.find("GI probe: sun colour (1.00, 0.50, 0.25)");
    ASSERT_NE(tinted, std::string::npos) << s_Tinted->output;
    std::array<std::array<float, 27>, 4> probes{};
    size_t at = 0;
    ASSERT_TRUE(LastProbeOutput(s_Tinted->output, probes, at)) << s_Tinted->output;
    // The solve converged again after the tint, before the picture.
    EXPECT_GT(at, tinted) << s_Tinted->output;
    int x, y;
    Pixel(*s_Tinted, kSphere[0], kSphere[2], kCameraHeight - 3.0f, x, y);
    ExpectPixel(*s_Tinted, x, y, ProbeLitTop(probes), "probe-lit sphere under the tinted sun");
    // The probes see bounced light only (and the grey sky): under the orange sun their green fell against their red.
    std::array<std::array<float, 27>, 4> plain{};
    size_t plainAt = 0;
    ASSERT_TRUE(LastProbeOutput(s_Plain->output, plain, plainAt)) << s_Plain->output;
    for (size_t p = 0; p < 4; ++p)
        EXPECT_LT(probes[p][9] / probes[p][0], 0.6f * plain[p][9] / plain[p][0]) << "probe " << p;
    // The floor far from the wall: its bounced light (and direct light) lost blue too.
    EXPECT_LT(ChannelAt(*s_Tinted, kFarFromWall[0], kFarFromWall[1], 0.0f, 2), ChannelAt(*s_Plain, kFarFromWall[0], kFarFromWall[1], 0.0f, 2) - 10);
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
        // Every eighth pixel each way within 2 of the forward frame: the solved irradiance, not the flat ambient,
        // lights them.
        int off = 0;
        for (uint32_t y = 0; y < frame->height; y += 8)
            for (uint32_t x = 0; x < frame->width; x += 8)
                for (int c = 0; c < 3; ++c)
                    off += std::abs(frame->Channel(int(x), int(y), c) - s_Plain->Channel(int(x), int(y), c)) > 2;
        EXPECT_EQ(0, off) << what << ": samples further than 2 from the forward frame";
    }
}
