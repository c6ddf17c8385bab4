// velmo-player as a process on the tests' lit scene (Content/Tests/Lit.scene, "--scene Lit"): a camera looking
// straight down at a lit floor, cube and step, clearing to a six-sided sky, with flat ambient light, a white sun, a
// red lamp and linear fog. The screenshot is sampled where the scene's geometry lands and compared with the lighting
// the shaders are given: albedo × (ambient + N·L × light colour), the lamp's attenuation curve inside its range only,
// the linear fog at each depth, the sun's shadow (ambient alone) with its filtered edge, and a sphere lit by light
// probes alone with the probes' colours interpolated at its centre. The forward camera gathers the sun's cascaded
// shadows into the screen first (the screen-space collection), so the shadow samples read through that mask.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "Classes/Tests/LitSceneLighting.h"
#include "Classes/Tests/TestsSceneRun.h"

namespace
{

// The numbers of Content/Tests/Lit.scene and of the builder's materials and sky it names.
constexpr float kAmbient = 0.2f;
constexpr float kSunIntensity = 0.5f;
constexpr float kSunNDotL = 0.8660254f;  // an upward face under a sun turned 60 degrees about x
constexpr float kFogColor[3] = {0.5f, 0.6f, 0.7f};
constexpr float kFogStart = 8.5f, kFogEnd = 13.0f;
constexpr float kGrey[3] = {0.8f, 0.8f, 0.8f};
constexpr float kOrange[3] = {0.9f, 0.5f, 0.2f};
constexpr float kSkyDown[3] = {0.25f, 0.2f, 0.5f};
constexpr float kCameraHeight = 10.0f;
constexpr float kTanHalfFov = 0.57735027f;
constexpr float kLampX = 0.0f, kLampHeight = 1.0f, kLampZ = -2.5f, kLampRange = 4.0f;

using lit_scene_lighting::Attenuation;
using lit_scene_lighting::Decode;

float Fog(float depth)
{
    return std::fmin(std::fmax((kFogEnd - depth) / (kFogEnd - kFogStart), 0.0f), 1.0f);
}

struct Shot
{
    uint32_t width = 0, height = 0;
    dynamic_array<uint8_t> pixels{kMemTempAlloc};
    int Channel(int x, int y, int c) const { return pixels[(size_t(y) * width + size_t(x)) * 4 + size_t(c)]; }
    // Where a pixel centre meets the plane at depth below the camera.
    void World(int x, int y, float depth, float& worldX, float& worldZ) const
    {
        const float ndcX = (float(x) + 0.5f) / float(width) * 2.0f - 1.0f;
        const float ndcY = 1.0f - (float(y) + 0.5f) / float(height) * 2.0f;
        worldX = ndcX * depth * kTanHalfFov * float(width) / float(height);
        worldZ = ndcY * depth * kTanHalfFov;
    }
    // The pixel over the world point at depth.
    void Pixel(float worldX, float worldZ, float depth, int& x, int& y) const
    {
        const float ndcX = worldX / (depth * kTanHalfFov * float(width) / float(height));
        const float ndcY = worldZ / (depth * kTanHalfFov);
        x = int((ndcX + 1.0f) * 0.5f * float(width));
        y = int((1.0f - ndcY) * 0.5f * float(height));
    }
};

// An upward face of the albedo at depth, lit by the ambient light and the sun, in the fog.
void Base(const float albedo[3], float depth, float out[3])
{
    const float light = kAmbient + kSunNDotL * Decode(kSunIntensity);
    const float f = Fog(depth);
    for (int c = 0; c < 3; ++c)
        out[c] = kFogColor[c] + (albedo[c] * light - kFogColor[c]) * f;
}

// An upward face of the albedo at depth in full shadow: the ambient light alone, in the fog.
void Shadowed(const float albedo[3], float depth, float out[3])
{
    const float f = Fog(depth);
    for (int c = 0; c < 3; ++c)
        out[c] = kFogColor[c] + (albedo[c] * kAmbient - kFogColor[c]) * f;
}

void ExpectPixel(const Shot& shot, int x, int y, const float expected[3], int tolerance, const std::string& what)
{
    for (int c = 0; c < 3; ++c)
    {
        const int want = int(std::lround(std::fmin(expected[c], 1.0f) * 255.0f));
        EXPECT_NEAR(shot.Channel(x, y, c), want, tolerance) << what << " at (" << x << ", " << y << ") channel " << c;
    }
}

class LitSceneProcess : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Output = new std::string();
        s_Shot = new Shot();
        s_Read = tests_scene_run::RunTestsScene("Lit", 12, *s_Output, s_Shot->width, s_Shot->height, s_Shot->pixels);
    }
    static void TearDownTestSuite()
    {
        delete s_Output;
        delete s_Shot;
        s_Output = nullptr;
        s_Shot = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_Read) << *s_Output; }
    static inline std::string* s_Output = nullptr;
    static inline Shot* s_Shot = nullptr;
    static inline bool s_Read = false;
};

TEST_F(LitSceneProcess, TheSceneLoadsWithoutAnErrorLine)
{
    EXPECT_NE(s_Output->find("Loaded scene 'Lit'"), std::string::npos) << *s_Output;
    for (const std::string& line : tests_scene_run::ErrorLines(*s_Output))
        ADD_FAILURE() << line;
}

TEST_F(LitSceneProcess, SkyPixelsHaveTheirFacesColour)
{
    const Shot& shot = *s_Shot;
    const int w = int(shot.width), h = int(shot.height);
    // Beside and beyond the floor the camera sees the sky's lower face.
    for (const auto& [x, y] : {std::pair<int, int>{10, h / 2}, {w - 10, h / 2}, {w / 2, 10}, {w / 2, h - 10}})
        ExpectPixel(shot, x, y, kSkyDown, 1, "sky");
}

TEST_F(LitSceneProcess, LitTopsMatchAmbientPlusSunWithTheFogOfTheirDepth)
{
    const Shot& shot = *s_Shot;
    struct Case
    {
        const char* what;
        float worldX, worldZ, height;
        const float* albedo;
    };
    // The cube's top (depth 8, before the fog starts), the step's top (depth 8.9) and the floor out of the lamp's
    // reach (depth 10).
    const Case cases[] = {{"cube top", 0.8f, 2.5f, 2.0f, kOrange}, {"step top", -1.2f, 2.8f, 1.1f, kGrey}, {"floor", -1.8f, 1.2f, 0.0f, kGrey}};
    for (const Case& c : cases)
    {
        const float depth = kCameraHeight - c.height;
        int x, y;
        shot.Pixel(c.worldX, c.worldZ, depth, x, y);
        float expected[3];
        Base(c.albedo, depth, expected);
        ExpectPixel(shot, x, y, expected, 2, c.what);
    }
    // The fog of the two fogged depths really differs, so both depths are seen.
    EXPECT_GT(Fog(8.9f) - Fog(10.0f), 0.2f);
    EXPECT_EQ(Fog(8.0f), 1.0f);
}

TEST_F(LitSceneProcess, TheRedLampAddsRedOnlyWithinItsRange)
{
    const Shot& shot = *s_Shot;
    float base[3];
    Base(kGrey, kCameraHeight, base);
    int inside = 0, outside = 0;
    // Along the floor through the lamp's foot, out past its range.
    for (float worldX = 0.0f; worldX <= 1.95f; worldX += 0.15f)
    {
        int x, y;
        shot.Pixel(worldX, kLampZ, kCameraHeight, x, y);
        float px, pz;
        shot.World(x, y, kCameraHeight, px, pz);
        const float d2 = (px - kLampX) * (px - kLampX) + kLampHeight * kLampHeight + (pz - kLampZ) * (pz - kLampZ);
        const float d = std::sqrt(d2);
        const float add = kGrey[0] * Decode(1.0f) * (kLampHeight / d) * Attenuation(d2 / (kLampRange * kLampRange)) * Fog(kCameraHeight);
        const float expected[3] = {base[0] + add, base[1], base[2]};
        ExpectPixel(shot, x, y, expected, 2, "floor under the lamp");
        ++inside;
    }
    // Floor points beyond the range: no red beyond the base.
    for (const auto& [worldX, worldZ] : {std::pair<float, float>{-1.8f, 1.2f}, {1.8f, 1.4f}, {-1.9f, 1.0f}})
    {
        const float d2 = worldX * worldX + kLampHeight * kLampHeight + (worldZ - kLampZ) * (worldZ - kLampZ);
        ASSERT_GT(d2, kLampRange * kLampRange);
        int x, y;
        shot.Pixel(worldX, worldZ, kCameraHeight, x, y);
        ExpectPixel(shot, x, y, base, 2, "floor beyond the lamp");
        ++outside;
    }
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 3);
}
TEST_F(LitSceneProcess, TheStepShadowsTheFloorBeyondItWithASoftEdge)
{
    const Shot& shot = *s_Shot;
    // The sun travels towards +z, 60 degrees down: the step (x -1.8 to -0.6, top 1.1 high, far side at z 3.4)
    // shades the floor from z 3.4 to 4.03, of which the camera sees the part beyond the step's top, up to the
    // floor's end at z 4. Beside it (x -0.4) the floor is lit.
    const float z = 3.85f;
    float dark[3], lit[3];
    Shadowed(kGrey, kCameraHeight, dark);
    Base(kGrey, kCameraHeight, lit);
    int x, y;
    shot.Pixel(-1.2f, z, kCameraHeight, x, y);
    ExpectPixel(shot, x, y, dark, 2, "floor in the step's shadow");
    shot.Pixel(-0.4f, z, kCameraHeight, x, y);
    ExpectPixel(shot, x, y, lit, 2, "floor beside the shadow");
    // Across the shadow's edge at x -0.6 the floor brightens without going back, through at least one value
    // between the two.
    int first = 0, last = 0, row = 0;
    shot.Pixel(-0.9f, z, kCameraHeight, first, row);
    shot.Pixel(-0.45f, z, kCameraHeight, last, y);
    const int darkRed = int(std::lround(dark[0] * 255.0f)), litRed = int(std::lround(lit[0] * 255.0f));
    ASSERT_GT(litRed - darkRed, 10);
    int between = 0, previous = 0;
    for (int px = first; px <= last; ++px)
    {
        const int red = shot.Channel(px, row, 0);
        if (px > first)
        {
            EXPECT_GE(red, previous - 2) << "at x " << px;
        }
        between += red > darkRed + 3 && red < litRed - 3 ? 1 : 0;
        previous = red;
    }
    EXPECT_GE(between, 1);
    EXPECT_NEAR(shot.Channel(first, row, 0), darkRed, 2);
    EXPECT_NEAR(shot.Channel(last, row, 0), litRed, 2);
}
TEST_F(LitSceneProcess, TheProbeLitSphereTakesTheProbesInterpolatedAtItsCentre)
{
    const Shot& shot = *s_Shot;
    // Lit.scene's probes (position, colour from every side) and the white sphere's centre.
    const float probes[4][3] = {{0.4f, 1.9f, 2.3f}, {2.4f, 1.9f, 2.3f}, {1.4f, 1.9f, 4.1f}, {1.4f, 3.7f, 2.9f}};
    const float colours[4][3] = {{1, 0.2f, 0.2f}, {0.2f, 1, 0.2f}, {0.2f, 0.2f, 1}, {1, 1, 1}};
    const float centre[3] = {1.4f, 2.6f, 3.0f};
    // The centre's barycentric weights in the tetrahedron.
    double weights[4];
    lit_scene_lighting::TetrahedronWeights(probes, centre, weights);
    for (double w : weights)
        ASSERT_GE(w, 0.0);  // the centre lies inside the cell
    float expected[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c)
            expected[c] += float(weights[i]) * colours[i][c];
    // The sphere's centre, its middle pixel and a pixel off the middle: the probes' light reaches it from every
    // side alike, so the whole sphere has the one colour.
    int x, y;
    shot.Pixel(centre[0], centre[2], kCameraHeight - centre[1], x, y);
    ExpectPixel(shot, x, y, expected, 2, "the sphere's middle");
    ExpectPixel(shot, x + 8, y - 8, expected, 2, "the sphere off its middle");
}

// The lit scene with "--lighting-allocations": in steady frames each camera's lighting set-up (its lights culled,
// each node's light roles, probes and reflections) makes at most one allocation, the culling's temporary block, and
// none per object or light. The engine renders at a fifth of the screen's sides, in its proportions: the count
// does not depend on the pixels, which at full size took nine tenths of the run's processor time on Mesa's
// software rasteriser.
TEST(LitSceneAllocations, SteadyFramesAllocateAtMostTheCullingBlockPerCamera)
{
    const std::string output = level_tool_output::RunCommand(std::string(VELMO_PLAYER_PATH) + " --bundle " + VELMO_TEST_BUNDLE_PATH +
                                                             " --scene Lit --fixed-fps 30 --frames 200 --lighting-allocations --render-size 150x267");
    unsigned long long cameras[2] = {}, allocations[2] = {};
    int found = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        int tick = 0;
        unsigned long long c = 0, a = 0;
        if (std::sscanf(line.c_str(), "velmo-player: tick %d: lighting set up for %llu cameras with %llu allocations", &tick, &c, &a) == 3 &&
            (tick == 100 || tick == 200))
        {
            cameras[tick / 200] = c;
            allocations[tick / 200] = a;
            ++found;
        }
    }
    ASSERT_EQ(found, 2) << output;
    const unsigned long long steadyCameras = cameras[1] - cameras[0];
    // One camera a frame at least (the scene's), over the hundred ticks.
    EXPECT_GE(steadyCameras, 100u);
    EXPECT_LE(allocations[1] - allocations[0], steadyCameras) << output;
}
}  // namespace
