// velmo-player as a process on the lit scene three times: as Lit.scene draws it (forward), as LitDeferred.scene does
// (the same scene through a deferred shading camera) and as LitPrePass.scene does (through a light pre-pass camera).
// The deferred and pre-pass shaders use the lit shader's lighting terms, so every pixel of either frame lies within 3
// of the forward one (the pre-pass frame once the light its lightmap adds beyond the ambient is taken off the floor);
// the red lamp lights the floor only within its range there too. The pre-pass scene's floor and cube take their
// ambient light from the lightmap the builder solves with the GI kit: the floor shows the stored lightmap's light,
// the cube's bounce beside it. A variant whose direct bake also holds a green lamp the scene does not light in real
// time shows that lamp's light on the floor alone, as its numbers give it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "Classes/Tests/EditedContentRun.h"
#include "Classes/Tests/LitSceneLighting.h"
#include "Classes/Tests/StoredLightmap.h"
#include "Classes/Tests/TestsSceneRun.h"

namespace
{
using Frame = tests_scene_run::SceneFrame;

// The scenes drawn another way than forward, each compared with the forward frame.
constexpr const char* kOtherPaths[] = {"LitDeferred", "LitPrePass"};
constexpr int kOtherPathCount = 2;
constexpr int kPrePass = 1;

// Lit.scene's camera and numbers: 10 above the floor looking down, 60 degrees vertical field; the grey albedo 0.8; the
// flat ambient 0.2; the fog from 8.5 to 13; the floor 4 wide (x) and 8 deep (z) at height 0.
constexpr float kLitCameraHeight = 10.0f, kLitTanHalfFov = 0.57735027f, kLitGrey = 0.8f, kLitAmbient = 0.2f;
constexpr float kLitFogStart = 8.5f, kLitFogEnd = 13.0f;

// What a pixel's centre sees of the pre-pass scene, by its objects' boxes (LitPrePass.scene's numbers).
enum class Surface
{
    kOther,      // the sky, the cube's top, the step, the sphere
    kFloor,      // lit from the floor's rectangle of the lightmap
    kCubeSide,   // lit from the cube's rectangle, which the test does not model
};

struct PrePassBox
{
    float min[3], max[3];
};
constexpr PrePassBox kPrePassCube{{-0.2f, 0.0f, 1.5f}, {1.8f, 2.0f, 3.5f}};
constexpr PrePassBox kPrePassStep{{-1.8f, -0.1f, 2.2f}, {-0.6f, 1.1f, 3.4f}};
constexpr float kPrePassSphere[3] = {1.4f, 2.6f, 3.0f};

// The distance along the ray from o (direction d) to the box, the face's axis hit first (-1: a miss).
float HitPrePassBox(const PrePassBox& box, const float o[3], const float d[3], int& axis)
{
    float near = -1e30f, far = 1e30f;
    axis = -1;
    for (int a = 0; a < 3; ++a)
    {
        if (std::fabs(d[a]) < 1e-9f)
        {
            if (o[a] < box.min[a] || o[a] > box.max[a])
                return -1.0f;
            continue;
        }
        float t0 = (box.min[a] - o[a]) / d[a], t1 = (box.max[a] - o[a]) / d[a];
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > near)
            near = t0, axis = a;
        far = std::min(far, t1);
    }
    return near <= far && near > 0.0f ? near : -1.0f;
}

// The surface under the pixel centre (px, py) of a width x height frame, with the floor point it shows.
Surface SurfaceAt(float px, float py, uint32_t width, uint32_t height, float& worldX, float& worldZ)
{
    const float aspect = float(width) / float(height);
    const float o[3] = {0.0f, kLitCameraHeight, 0.0f};
    const float d[3] = {(px / float(width) * 2.0f - 1.0f) * kLitTanHalfFov * aspect, -1.0f, (1.0f - py / float(height) * 2.0f) * kLitTanHalfFov};
    float nearest = kLitCameraHeight;  // the floor's plane
    worldX = o[0] + d[0] * nearest;
    worldZ = o[2] + d[2] * nearest;
    Surface surface = std::fabs(worldX) <= 2.0f && std::fabs(worldZ) <= 4.0f ? Surface::kFloor : Surface::kOther;
    int axis = -1;
    const float cube = HitPrePassBox(kPrePassCube, o, d, axis);
    if (cube > 0.0f && cube < nearest)
        nearest = cube, surface = axis == 1 ? Surface::kOther : Surface::kCubeSide;
    const float step = HitPrePassBox(kPrePassStep, o, d, axis);
    if (step > 0.0f && step < nearest)
        nearest = step, surface = Surface::kOther;
    // The sphere (radius 0.5), wherever the ray comes nearer its centre than that.
    const float to[3] = {kPrePassSphere[0] - o[0], kPrePassSphere[1] - o[1], kPrePassSphere[2] - o[2]};
    const float dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2], along = (to[0] * d[0] + to[1] * d[1] + to[2] * d[2]) / dd;
    const float miss2 = (to[0] * to[0] + to[1] * to[1] + to[2] * to[2]) - along * along * dd;
    if (miss2 < 0.25f && along > 0.0f && along < nearest)
        surface = Surface::kOther;
    return surface;
}

// The light (0..1, channel c) the stored lightmap gives the floor point: the floor's rectangle (0, 0) of 32 x 16
// texels, its uv1 u = z / 8 + 0.5 over the 32 texel centres and v = x / 4 + 0.5 over the 16.
float FloorLightmapLight(const stored_lightmap::Lightmap& lightmap, float worldX, float worldZ, int c)
{
    return lightmap.At((worldZ / 8.0f + 0.5f) * 31.0f, (worldX / 4.0f + 0.5f) * 15.0f, c);
}

// What the floor's pixel gains (bytes) from the lightmap's light beyond the flat ambient: grey times it, under the fog.
int FloorGain(const stored_lightmap::Lightmap& lightmap, float worldX, float worldZ, int c)
{
    const float fog = (kLitFogEnd - kLitCameraHeight) / (kLitFogEnd - kLitFogStart);
    return int(std::lround(fog * kLitGrey * (FloorLightmapLight(lightmap, worldX, worldZ, c) - kLitAmbient) * 255.0f));
}

class LitDeferredSceneProcess : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Forward = new Frame();
        s_Forward->read = tests_scene_run::RunTestsScene("Lit", 12, s_Forward->output, s_Forward->width, s_Forward->height, s_Forward->pixels);
        for (int i = 0; i < kOtherPathCount; ++i)
        {
            s_Others[i] = new Frame();
            Frame& frame = *s_Others[i];
            frame.read = tests_scene_run::RunTestsScene(kOtherPaths[i], 12, frame.output, frame.width, frame.height, frame.pixels);
        }
        s_Lightmap = new stored_lightmap::Lightmap();
        s_LightmapRead = stored_lightmap::ReadSceneLightmap(std::string(VELMO_TEST_BUNDLE_PATH) + "/Data", "LitPrePass", *s_Lightmap, s_LightmapWhy);
        // The pre-pass frame less the light its lightmap adds to the floor beyond the ambient; pixels whose centre or a
        // neighbour's sees another surface (edges), or a side of the cube, are not modelled.
        const Frame& prePass = *s_Others[kPrePass];
        s_PrePassLessBake = new Frame(prePass);
        s_Modelled.assign(size_t(prePass.width) * prePass.height, true);
        for (uint32_t y = 0; s_LightmapRead && y < prePass.height; ++y)
            for (uint32_t x = 0; x < prePass.width; ++x)
            {
                float worldX = 0, worldZ = 0, otherX = 0, otherZ = 0;
                const Surface centre = SurfaceAt(float(x) + 0.5f, float(y) + 0.5f, prePass.width, prePass.height, worldX, worldZ);
                bool edge = false;
                for (const auto& [dx, dy] : {std::pair{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}})
                    edge = edge || SurfaceAt(float(x) + 0.5f + dx, float(y) + 0.5f + dy, prePass.width, prePass.height, otherX, otherZ) != centre;
                if (edge || centre == Surface::kCubeSide)
                {
                    s_Modelled[size_t(y) * prePass.width + x] = false;
                    continue;
                }
                if (centre != Surface::kFloor)
                    continue;
                for (int c = 0; c < 3; ++c)
                {
                    uint8_t& byte = s_PrePassLessBake->pixels[(size_t(y) * prePass.width + x) * 4 + size_t(c)];
                    byte = uint8_t(std::clamp(int(byte) - FloorGain(*s_Lightmap, worldX, worldZ, c), 0, 255));
                }
            }
    }
    static void TearDownTestSuite()
    {
        delete s_Forward;
        s_Forward = nullptr;
        for (Frame*& frame : s_Others)
        {
            delete frame;
            frame = nullptr;
        }
        delete s_PrePassLessBake;
        s_PrePassLessBake = nullptr;
        delete s_Lightmap;
        s_Lightmap = nullptr;
        s_Modelled.clear();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_Forward->read) << s_Forward->output;
        for (const Frame* frame : s_Others)
        {
            ASSERT_TRUE(frame->read) << frame->output;
            ASSERT_EQ(s_Forward->width, frame->width);
            ASSERT_EQ(s_Forward->height, frame->height);
        }
        ASSERT_TRUE(s_LightmapRead) << s_LightmapWhy;
        ASSERT_EQ(32, s_Lightmap->width);
        ASSERT_EQ(32, s_Lightmap->height);
    }
    // The frame of path i as the forward frame is compared with: the pre-pass one less its lightmap's gain.
    static const Frame& Compared(int i) { return i == kPrePass ? *s_PrePassLessBake : *s_Others[i]; }
    static bool Modelled(int i, int x, int y) { return i != kPrePass || s_Modelled[size_t(y) * s_Forward->width + size_t(x)]; }
    static inline Frame* s_Forward = nullptr;
    static inline Frame* s_Others[kOtherPathCount] = {};
    static inline Frame* s_PrePassLessBake = nullptr;
    static inline std::vector<bool> s_Modelled;
    static inline stored_lightmap::Lightmap* s_Lightmap = nullptr;
    static inline bool s_LightmapRead = false;
    static inline std::string s_LightmapWhy;
};

TEST_F(LitDeferredSceneProcess, TheDeferredAndPrePassScenesLoadWithoutAnErrorLine)
{
    for (int i = 0; i < kOtherPathCount; ++i)
    {
        SCOPED_TRACE(kOtherPaths[i]);
        EXPECT_NE(s_Others[i]->output.find(std::string("Loaded scene '") + kOtherPaths[i] + "'"), std::string::npos) << s_Others[i]->output;
        for (const std::string& line : tests_scene_run::ErrorLines(s_Others[i]->output, {"passes"}))
            ADD_FAILURE() << line;
    }
}

TEST_F(LitDeferredSceneProcess, EveryPixelLiesWithinThreeOfTheForwardFrame)
{
    const Frame& forward = *s_Forward;
    for (int i = 0; i < kOtherPathCount; ++i)
    {
        SCOPED_TRACE(kOtherPaths[i]);
        const Frame& other = Compared(i);
        int worst = 0, worstX = 0, worstY = 0, differing = 0, unmodelled = 0;
        for (int y = 0; y < int(forward.height); ++y)
            for (int x = 0; x < int(forward.width); ++x)
            {
                if (!Modelled(i, x, y))
                {
                    ++unmodelled;
                    continue;
                }
                for (int c = 0; c < 3; ++c)
                {
                    const int d = std::abs(forward.Channel(x, y, c) - other.Channel(x, y, c));
                    differing += d != 0 ? 1 : 0;
                    if (d > worst)
                        worst = d, worstX = x, worstY = y;
                }
            }
        EXPECT_LE(worst, 3) << "at (" << worstX << ", " << worstY << ")";
        // The edges and the cube's sides are a sliver of the frame.
        EXPECT_LT(unmodelled, int(forward.width * forward.height) / 50);
        // Drawn another way: a camera that fell back to forward drawing would give the same bytes.
        EXPECT_GT(differing, 0);
    }
}

TEST_F(LitDeferredSceneProcess, TheRedLampLightsTheFloorOnlyWithinItsRange)
{
    for (int i = 0; i < kOtherPathCount; ++i)
    {
        SCOPED_TRACE(kOtherPaths[i]);
        const Frame& frame = Compared(i);
        // Lit.scene's camera: 10 above the floor looking down, 60 degrees vertical field; the lamp 1 above the floor
        // at (0, -2.5) with range 4.
        const float depth = 10.0f, tanHalfFov = 0.57735027f, lampZ = -2.5f, lampHeight = 1.0f, range = 4.0f;
        auto pixel = [&](float worldX, float worldZ, int& x, int& y) {
            const float aspect = float(frame.width) / float(frame.height);
            x = int((worldX / (depth * tanHalfFov * aspect) + 1.0f) * 0.5f * float(frame.width));
            y = int((1.0f - worldZ / (depth * tanHalfFov)) * 0.5f * float(frame.height));
        };
        // The floor's base colour, from a floor point far beyond the lamp.
        int bx, by;
        pixel(-1.8f, 1.2f, bx, by);
        const int baseRed = frame.Channel(bx, by, 0);
        struct Case
        {
            float worldX, worldZ;
            bool reached;
        };
        const Case cases[] = {{0.0f, lampZ, true}, {1.0f, lampZ, true}, {0.0f, -1.0f, true}, {1.8f, 1.4f, false}, {-1.9f, 1.0f, false}};
        for (const Case& c : cases)
        {
            const float d2 = c.worldX * c.worldX + lampHeight * lampHeight + (c.worldZ - lampZ) * (c.worldZ - lampZ);
            ASSERT_EQ(d2 < range * range, c.reached);
            int x, y;
            pixel(c.worldX, c.worldZ, x, y);
            if (c.reached)
                EXPECT_GT(frame.Channel(x, y, 0), baseRed + 3) << "floor under the lamp at (" << c.worldX << ", " << c.worldZ << ")";
            else
                EXPECT_NEAR(frame.Channel(x, y, 0), baseRed, 1) << "floor beyond the lamp at (" << c.worldX << ", " << c.worldZ << ")";
            // Green and blue are the floor's alone, lamp or not.
            EXPECT_NEAR(frame.Channel(x, y, 1), frame.Channel(bx, by, 1), 1);
        }
    }
}

// LitPrePass.scene with a green lamp baked directly into the floor's lightmap: the lamp's object is inactive, so it lights
// nothing in real time and its light reaches the floor through the pre-pass final pass's lightmap alone. It stands over
// a texel centre of the floor (32 texel centres along z from edge to edge, 16 along x), 0.6 above it, with range 1.5.
TEST_F(LitDeferredSceneProcess, ThePrePassFloorShowsTheLightItsBakedLightmapHolds)
{
    const float lampX = -2.0f + 3.0f * 4.0f / 15.0f, lampZ = -4.0f + 17.0f * 8.0f / 31.0f, lampHeight = 0.6f, lampRange = 1.5f;
    const Frame baked = edited_content_run::RunEditedContent("Tests/LitPrePass", [&](const std::string& content) {
        std::string scene = edited_content_run::ReadText(content + "/Tests/LitPrePass.scene");
        // The builder's direct bake of the floor alone in place of the solve: the ambient and the lamp.
        const size_t bake = scene.find("bakedLightmaps = {");
        scene.replace(bake, scene.find('\n', bake) - bake,
                      "bakedLightmaps = { size = 32, lights = [&bakedLamp], renderers = [{ renderer = &floor, offset = (0, 0), size = (32, 16) }] }");
        scene += "\nobject bakedLamp \"Baked Lamp\"\nactive = false\nposition = (" + std::to_string(lampX) + ", " + std::to_string(lampHeight) + ", " +
                 std::to_string(lampZ) + ")\ncomponent Light\ntype = 2\ncolor = (0, 1, 0, 1)\nintensity = 1\nrange = " + std::to_string(lampRange) +
                 "\n";
        std::ofstream(content + "/Tests/LitPrePass.scene") << scene;
        // The tests' bundle takes its quality levels from its first scene's settings.
        std::ofstream(content + "/Tests/LitPrePass.settings") << edited_content_run::ReadText(content + "/Tests/Board.settings");
    });
    ASSERT_TRUE(baked.read) << baked.output;
    for (const std::string& line : tests_scene_run::ErrorLines(baked.output, {"passes"}))
        ADD_FAILURE() << line;
    // The pre-pass frame without its lightmap's gain is what the direct bake of the ambient alone draws.
    const Frame& plain = Compared(kPrePass);
    ASSERT_EQ(plain.width, baked.width);
    ASSERT_EQ(plain.height, baked.height);

    // Lit.scene's camera and numbers: 10 above the floor, 60 degrees vertical field; the grey albedo 0.8; the fog from
    // 8.5 to 13.
    const float depth = 10.0f, tanHalfFov = 0.57735027f, grey = 0.8f, fog = (13.0f - depth) / (13.0f - 8.5f);
    const float aspect = float(baked.width) / float(baked.height);
    struct Case
    {
        const char* what;
        float worldX, worldZ, height;
        bool lightmapped;
    };
    const Case cases[] = {{"floor under the lamp", lampX, lampZ, 0.0f, true},
                          {"floor half a unit from the lamp", lampX, lampZ + 0.5f, 0.0f, true},
                          {"floor beside the lamp", lampX + 0.75f, lampZ - 0.25f, 0.0f, true},
                          {"floor beyond its range", 1.5f, -3.0f, 0.0f, true},
                          {"the cube's top", 0.8f, 2.5f, 2.0f, false}};
    for (const Case& c : cases)
    {
        const float d = depth - c.height;
        const int x = int((c.worldX / (d * tanHalfFov * aspect) + 1.0f) * 0.5f * float(baked.width));
        const int y = int((1.0f - c.worldZ / (d * tanHalfFov)) * 0.5f * float(baked.height));
        // The floor point under the pixel's centre, and the lamp's diffuse light there.
        const float px = ((float(x) + 0.5f) / float(baked.width) * 2.0f - 1.0f) * d * tanHalfFov * aspect;
        const float pz = (1.0f - (float(y) + 0.5f) / float(baked.height) * 2.0f) * d * tanHalfFov;
        const float d2 = (px - lampX) * (px - lampX) + lampHeight * lampHeight + (pz - lampZ) * (pz - lampZ);
        const float light = c.lightmapped ? lit_scene_lighting::Decode(1.0f) * (lampHeight / std::sqrt(d2)) *
                                                lit_scene_lighting::Attenuation(d2 / (lampRange * lampRange))
                                          : 0.0f;
        const int added = int(std::lround(fog * grey * light * 255.0f));
        EXPECT_NEAR(baked.Channel(x, y, 1) - plain.Channel(x, y, 1), added, 3) << c.what << " at (" << x << ", " << y << ")";
        for (int channel : {0, 2})
            EXPECT_NEAR(baked.Channel(x, y, channel), plain.Channel(x, y, channel), 1) << c.what << " channel " << channel;
    }
}
}  // namespace

// The solved lightmap on the pre-pass floor at known places: each pixel is the forward one plus the grey floor's share
// of the stored lightmap's light beyond the ambient (under the fog). Before the cube's sunlit near side the floor takes
// the orange cube's bounce (its red above its blue, in the lightmap and in the frame); beside its unlit left side the
// cube hides part of the sky, so less of the ambient comes in; far from it the lightmap holds the ambient.
TEST_F(LitDeferredSceneProcess, ThePrePassFloorShowsItsSolvedLightmapsBounceAndShade)
{
    const Frame& forward = *s_Forward;
    const Frame& prePass = *s_Others[kPrePass];
    const float aspect = float(forward.width) / float(forward.height);
    enum Kind
    {
        kBounced,
        kShaded,
        kOpen
    };
    struct Case
    {
        const char* what;
        float worldX, worldZ;
        Kind kind;
    };
    const Case cases[] = {{"before the cube's near side", 0.8f, 1.3f, kBounced},
                          {"before the cube's near corner", -0.1f, 1.35f, kBounced},
                          {"beside the cube's left side", -0.4f, 2.5f, kShaded},
                          {"the far corner", -1.8f, -3.6f, kOpen},
                          {"under the red lamp", 0.3f, -2.5f, kOpen}};
    for (const Case& c : cases)
    {
        const int x = int((c.worldX / (kLitCameraHeight * kLitTanHalfFov * aspect) + 1.0f) * 0.5f * float(forward.width));
        const int y = int((1.0f - c.worldZ / (kLitCameraHeight * kLitTanHalfFov)) * 0.5f * float(forward.height));
        float worldX = 0, worldZ = 0;
        ASSERT_EQ(Surface::kFloor, SurfaceAt(float(x) + 0.5f, float(y) + 0.5f, forward.width, forward.height, worldX, worldZ)) << c.what;
        float light[3];
        int gained[3];
        for (int channel = 0; channel < 3; ++channel)
        {
            light[channel] = FloorLightmapLight(*s_Lightmap, worldX, worldZ, channel);
            gained[channel] = prePass.Channel(x, y, channel) - forward.Channel(x, y, channel);
            EXPECT_NEAR(gained[channel], FloorGain(*s_Lightmap, worldX, worldZ, channel), 2) << c.what << " channel " << channel;
        }
        const float level = 1.0f / 255.0f;
        switch (c.kind)
        {
            case kBounced:
                EXPECT_GT(light[0], light[2] + 10.0f * level) << c.what;
                EXPECT_GE(gained[0] - gained[2], 5) << c.what;
                break;
            case kShaded:
                for (int channel = 0; channel < 3; ++channel)
                {
                    EXPECT_LT(light[channel], kLitAmbient - 10.0f * level) << c.what << " channel " << channel;
                    EXPECT_LE(gained[channel], -5) << c.what << " channel " << channel;
                }
                break;
            case kOpen:
                for (int channel = 0; channel < 3; ++channel)
                    EXPECT_NEAR(light[channel], kLitAmbient, 1.5f * level) << c.what << " channel " << channel;
                break;
        }
    }
}
