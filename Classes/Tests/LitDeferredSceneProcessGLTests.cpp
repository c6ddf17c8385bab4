// velmo-player as a process on the lit scene twice: as Lit.scene draws it (forward) and as LitDeferred.scene does,
// the same scene through a deferred shading camera. The deferred shaders use the lit shader's lighting terms, so
// every pixel of the deferred frame lies within 3 of the forward one; the red lamp lights the floor only within its
// range there too.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "Classes/Tests/TestsSceneRun.h"

namespace
{
struct Frame
{
    std::string output;
    uint32_t width = 0, height = 0;
    dynamic_array<uint8_t> pixels{kMemTempAlloc};
    bool read = false;
    int Channel(int x, int y, int c) const { return pixels[(size_t(y) * width + size_t(x)) * 4 + size_t(c)]; }
};

class LitDeferredSceneProcess : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Forward = new Frame();
        s_Deferred = new Frame();
        for (auto [frame, scene] : {std::pair<Frame*, const char*>{s_Forward, "Lit"}, {s_Deferred, "LitDeferred"}})
            frame->read = tests_scene_run::RunTestsScene(scene, 12, frame->output, frame->width, frame->height, frame->pixels);
    }
    static void TearDownTestSuite()
    {
        delete s_Forward;
        delete s_Deferred;
        s_Forward = s_Deferred = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_Forward->read) << s_Forward->output;
        ASSERT_TRUE(s_Deferred->read) << s_Deferred->output;
        ASSERT_EQ(s_Forward->width, s_Deferred->width);
        ASSERT_EQ(s_Forward->height, s_Deferred->height);
    }
    static inline Frame* s_Forward = nullptr;
    static inline Frame* s_Deferred = nullptr;
};

TEST_F(LitDeferredSceneProcess, TheDeferredSceneLoadsWithoutAnErrorLine)
{
    EXPECT_NE(s_Deferred->output.find("Loaded scene 'LitDeferred'"), std::string::npos) << s_Deferred->output;
    std::istringstream lines(s_Deferred->output);
    for (std::string line; std::getline(lines, line);)
    {
        // The device's extension list names GL_KHR_no_error.
        if (line.find("GL_") != std::string::npos)
            continue;
        std::string lower = line;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        for (const char* word : {"error", "fail", "unsupported", "must be", "passes"})
            EXPECT_EQ(lower.find(word), std::string::npos) << line;
    }
}

TEST_F(LitDeferredSceneProcess, EveryPixelLiesWithinThreeOfTheForwardFrame)
{
    const Frame& forward = *s_Forward;
    const Frame& deferred = *s_Deferred;
    int worst = 0, worstX = 0, worstY = 0, differing = 0;
    for (int y = 0; y < int(forward.height); ++y)
        for (int x = 0; x < int(forward.width); ++x)
            for (int c = 0; c < 3; ++c)
            {
                const int d = std::abs(forward.Channel(x, y, c) - deferred.Channel(x, y, c));
                differing += d != 0 ? 1 : 0;
                if (d > worst)
                    worst = d, worstX = x, worstY = y;
            }
    EXPECT_LE(worst, 3) << "at (" << worstX << ", " << worstY << ")";
    // Drawn another way: a deferred camera that fell back to forward drawing would give the same bytes.
    EXPECT_GT(differing, 0);
}

TEST_F(LitDeferredSceneProcess, TheRedLampLightsTheFloorOnlyWithinItsRange)
{
    const Frame& deferred = *s_Deferred;
    // Lit.scene's camera: 10 above the floor looking down, 60 degrees vertical field; the lamp 1 above the floor at
    // (0, -2.5) with range 4.
    const float depth = 10.0f, tanHalfFov = 0.57735027f, lampZ = -2.5f, lampHeight = 1.0f, range = 4.0f;
    auto pixel = [&](float worldX, float worldZ, int& x, int& y) {
        const float aspect = float(deferred.width) / float(deferred.height);
        x = int((worldX / (depth * tanHalfFov * aspect) + 1.0f) * 0.5f * float(deferred.width));
        y = int((1.0f - worldZ / (depth * tanHalfFov)) * 0.5f * float(deferred.height));
    };
    // The floor's base colour, from a floor point far beyond the lamp.
    int bx, by;
    pixel(-1.8f, 1.2f, bx, by);
    const int baseRed = deferred.Channel(bx, by, 0);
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
            EXPECT_GT(deferred.Channel(x, y, 0), baseRed + 3) << "floor under the lamp at (" << c.worldX << ", " << c.worldZ << ")";
        else
            EXPECT_NEAR(deferred.Channel(x, y, 0), baseRed, 1) << "floor beyond the lamp at (" << c.worldX << ", " << c.worldZ << ")";
        // Green and blue are the floor's alone, lamp or not.
        EXPECT_NEAR(deferred.Channel(x, y, 1), deferred.Channel(bx, by, 1), 1);
    }
}
}  // namespace
