// velmo-player as a process on the lit scene three times: as Lit.scene draws it (forward), as LitDeferred.scene does
// (the same scene through a deferred shading camera) and as LitPrePass.scene does (through a light pre-pass camera).
// The deferred and pre-pass shaders use the lit shader's lighting terms, so every pixel of either frame lies within 3
// of the forward one; the red lamp lights the floor only within its range there too. The pre-pass scene's floor takes
// its ambient light from the lightmap the builder bakes; a variant whose bake also holds a green lamp the scene does not
// light in real time shows that lamp's light on the floor alone, as its numbers give it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "Classes/Tests/EditedContentRun.h"
#include "Classes/Tests/LitSceneLighting.h"
#include "Classes/Tests/TestsSceneRun.h"

namespace
{
using Frame = tests_scene_run::SceneFrame;

// The scenes drawn another way than forward, each compared with the forward frame.
constexpr const char* kOtherPaths[] = {"LitDeferred", "LitPrePass"};
constexpr int kOtherPathCount = 2;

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
    }
    static inline Frame* s_Forward = nullptr;
    static inline Frame* s_Others[kOtherPathCount] = {};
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
        const Frame& other = *s_Others[i];
        int worst = 0, worstX = 0, worstY = 0, differing = 0;
        for (int y = 0; y < int(forward.height); ++y)
            for (int x = 0; x < int(forward.width); ++x)
                for (int c = 0; c < 3; ++c)
                {
                    const int d = std::abs(forward.Channel(x, y, c) - other.Channel(x, y, c));
                    differing += d != 0 ? 1 : 0;
                    if (d > worst)
                        worst = d, worstX = x, worstY = y;
                }
        EXPECT_LE(worst, 3) << "at (" << worstX << ", " << worstY << ")";
        // Drawn another way: a camera that fell back to forward drawing would give the same bytes.
        EXPECT_GT(differing, 0);
    }
}

TEST_F(LitDeferredSceneProcess, TheRedLampLightsTheFloorOnlyWithinItsRange)
{
    for (int i = 0; i < kOtherPathCount; ++i)
    {
        SCOPED_TRACE(kOtherPaths[i]);
        const Frame& frame = *s_Others[i];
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

// LitPrePass.scene with a green lamp baked into the floor's lightmap: the lamp's object is inactive, so it lights
// nothing in real time and its light reaches the floor through the pre-pass final pass's lightmap alone. It stands over
// a texel centre of the floor (32 texel centres along z from edge to edge, 16 along x), 0.6 above it, with range 1.5.
TEST_F(LitDeferredSceneProcess, ThePrePassFloorShowsTheLightItsBakedLightmapHolds)
{
    const float lampX = -2.0f + 3.0f * 4.0f / 15.0f, lampZ = -4.0f + 17.0f * 8.0f / 31.0f, lampHeight = 0.6f, lampRange = 1.5f;
    const Frame baked = edited_content_run::RunEditedContent("Tests/LitPrePass", [&](const std::string& content) {
        std::string scene = edited_content_run::ReadText(content + "/Tests/LitPrePass.scene");
        const std::string bake = "bakedLightmaps = { size = 32, ";
        scene.insert(scene.find(bake) + bake.size(), "lights = [&bakedLamp], ");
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
    const Frame& plain = *s_Others[1];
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
