// velmo-player as a process on the tests' probe-volume scene (Content/Tests/ProbeVolume.scene, "--scene ProbeVolume"):
// a camera looking straight down at a white floor lit through the probe volume the content builder baked for it, and a
// white sphere beyond it lit by the probes at its centre. What the bake implies, computed here from the scene's
// numbers: each cell holds the probes interpolated (barycentric weights, extrapolated outside the tetrahedron) at its
// centre, the outermost cells on the volume's box, and the floor takes the cells filtered at each point. The probes'
// colours are one affine function of position, so inside the box a point's light is that interpolation at the point
// itself and beyond the box it is the one at the nearest point of the box; the sphere has the interpolation at its
// centre all over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Classes/Tests/LitSceneLighting.h"
#include "Classes/Tests/TestsSceneRun.h"

namespace
{
// The numbers of Content/Tests/ProbeVolume.scene.
constexpr float kProbes[4][3] = {{-2, -1, -4.5f}, {2, -1, -4.5f}, {0, -1, 4.5f}, {0, 3, 0}};
constexpr float kColours[4][3] = {{0.1f, 0.4f, 0.05f}, {0.9f, 0.4f, 0.05f}, {0.5f, 0.4f, 0.95f}, {0.5f, 0.4f, 0.5f}};
// The volume's box in the world: the floor's scale (4, 1, 8) times the box size (0.5, 0.25, 0.5), centred.
constexpr float kBoxHalf[3] = {1.0f, 0.125f, 2.0f};
constexpr float kSphereCentre[3] = {0, 0.5f, 4.6f};
constexpr float kProbeCameraHeight = 10.0f;
constexpr float kProbeTanHalfFov = 0.57735027f;

// The probes interpolated at p with the tetrahedron's barycentric weights (negative ones outside it).
void ProbeLight(const float p[3], float out[3])
{
    double weights[4];
    lit_scene_lighting::TetrahedronWeights(kProbes, p, weights);
    for (int c = 0; c < 3; ++c)
    {
        out[c] = 0.0f;
        for (int i = 0; i < 4; ++i)
            out[c] += float(weights[i]) * kColours[i][c];
    }
}

class ProbeVolumeSceneProcess : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Frame = new tests_scene_run::SceneFrame();
        s_Frame->read = tests_scene_run::RunTestsScene("ProbeVolume", 12, s_Frame->output, s_Frame->width, s_Frame->height, s_Frame->pixels);
    }
    static void TearDownTestSuite()
    {
        delete s_Frame;
        s_Frame = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_Frame->read) << s_Frame->output; }
    // The pixel over the world point at depth below the camera.
    static void Pixel(float worldX, float worldZ, float depth, int& x, int& y)
    {
        const float ndcX = worldX / (depth * kProbeTanHalfFov * float(s_Frame->width) / float(s_Frame->height));
        const float ndcY = worldZ / (depth * kProbeTanHalfFov);
        x = int((ndcX + 1.0f) * 0.5f * float(s_Frame->width));
        y = int((1.0f - ndcY) * 0.5f * float(s_Frame->height));
    }
    static void ExpectPixel(int x, int y, const float expected[3], const std::string& what)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(s_Frame->Channel(x, y, c), int(std::lround(expected[c] * 255.0f)), 2) << what << " at (" << x << ", " << y << ") channel " << c;
    }
    static inline tests_scene_run::SceneFrame* s_Frame = nullptr;
};

TEST_F(ProbeVolumeSceneProcess, TheSceneLoadsWithoutAnErrorLine)
{
    EXPECT_NE(s_Frame->output.find("Loaded scene 'ProbeVolume'"), std::string::npos) << s_Frame->output;
    for (const std::string& line : tests_scene_run::ErrorLines(s_Frame->output))
        ADD_FAILURE() << line;
}

// Inside the box the floor's light varies with the point, as the probes do; beyond it the light is that of the box's
// nearest point (the edge cells), across x, z and at a corner.
TEST_F(ProbeVolumeSceneProcess, TheFloorTakesTheVolumesLightInsideTheBoxAndItsEdgeBeyondIt)
{
    struct Case
    {
        float x, z;
        const char* what;
    };
    const Case cases[] = {
        {-0.75f, -1.5f, "inside, near left"},  {0.75f, -1.5f, "inside, near right"}, {-0.5f, 1.5f, "inside, far left"},
        {0.6f, 1.2f, "inside, far right"},     {0.0f, 0.0f, "the box's centre"},      {0.3f, -0.6f, "inside, between cells"},
        {-1.7f, 0.5f, "beyond the left face"}, {1.7f, -0.5f, "beyond the right face"}, {0.3f, -3.5f, "beyond the near face"},
        {-0.4f, 3.5f, "beyond the far face"},  {1.8f, 3.6f, "beyond a corner"},
    };
    for (const Case& c : cases)
    {
        const float clamped[3] = {std::clamp(c.x, -kBoxHalf[0], kBoxHalf[0]), 0.0f, std::clamp(c.z, -kBoxHalf[2], kBoxHalf[2])};
        float expected[3];
        ProbeLight(clamped, expected);
        int x = 0, y = 0;
        Pixel(c.x, c.z, kProbeCameraHeight, x, y);
        ExpectPixel(x, y, expected, c.what);
    }
    // The light differs across the box, unlike one probe sample for the whole floor.
    int left = 0, right = 0, y = 0;
    Pixel(-0.9f, 0.0f, kProbeCameraHeight, left, y);
    Pixel(0.9f, 0.0f, kProbeCameraHeight, right, y);
    EXPECT_GE(s_Frame->Channel(right, y, 0) - s_Frame->Channel(left, y, 0), 80);
}

// The sphere beyond the floor asks for no volume: the probes at its centre light it all over.
TEST_F(ProbeVolumeSceneProcess, TheSphereOutsideTheVolumeTakesTheProbesAtItsCentre)
{
    float expected[3];
    ProbeLight(kSphereCentre, expected);
    int x = 0, y = 0;
    Pixel(kSphereCentre[0], kSphereCentre[2], kProbeCameraHeight - kSphereCentre[1], x, y);
    ExpectPixel(x, y, expected, "the sphere's middle");
    ExpectPixel(x + 8, y - 8, expected, "the sphere off its middle");
}
}  // namespace
