// velmo-player as a process on the halo scene (Content/Tests/Halos.scene): a point light ten units down the view axis
// with a halo of radius 2 on black. The halo shader adds the light's colour × (1 - r)², r the distance from the light
// in halo radii; the strip's raised centre tilts each triangle, so the test follows a pixel's ray onto the triangle
// edge through the centre and the ring point (a, 0) to find r. A second light's lens flare puts its elements on the line
// from that light through the view axis, and below the halo the trail probe's ribbon, built on the job workers, runs
// from its oldest point to its head.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "Classes/Tests/TestsSceneRun.h"

namespace
{
// Halos.scene's numbers: the field of view, the light's distance, colour and range (its halo's radius).
constexpr double kFieldOfView = 60.0;
constexpr double kDistance = 10.0;
constexpr double kRadius = 2.0;
// The light's colour (1, 0.5, 0.25) as the light hands it on: converted to linear light (the player has no
// player settings, so no colour space converts it back or again).
constexpr double kColour[3] = {1.0, 0.2140411, 0.0508761};
// The strip's centre is raised by a third of the radius towards the viewer.
constexpr double kRaise = kRadius * 0.333;
// The trail probe's ribbon at the light's distance: y -2.5, 0.5 wide, from its oldest point at x -0.5 to its head at
// 1.5 (where its script stops it), red at the head and blue at the oldest point.
constexpr double kTrailY = -2.5;
constexpr double kTrailHalfWidth = 0.25;
constexpr double kTrailOldest = -0.5;
constexpr double kTrailHead = 1.5;
// The flare lamp at (-2, 3) at the same distance; its elements are squares of half side 0.3 (white, added) centred
// on the lamp × (1 - position) for the positions 0, 0.5 and 1.5.
constexpr double kFlareX = -2.0, kFlareY = 3.0, kFlareHalfSide = 0.3;
constexpr double kFlarePositions[3] = {0.0, 0.5, 1.5};

using Frame = tests_scene_run::SceneFrame;

class HalosSceneProcess : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Frame = new Frame();
        s_Frame->read = tests_scene_run::RunTestsScene("Halos", 8, s_Frame->output, s_Frame->width, s_Frame->height, s_Frame->pixels);
    }
    static void TearDownTestSuite()
    {
        delete s_Frame;
        s_Frame = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_Frame->read) << s_Frame->output; }

    // The projection's x scale: the field of view is vertical.
    static double ScaleX()
    {
        const double aspect = double(s_Frame->width) / double(s_Frame->height);
        return 1.0 / (std::tan(kFieldOfView * 0.5 * M_PI / 180.0) * aspect);
    }
    // The column whose pixel centre sees the halo at about r (right of the centre).
    static int ColumnFor(double r)
    {
        const double x = r * kRadius, z = kDistance - kRaise * (1.0 - r);
        const double ndc = x / z * ScaleX();
        return int(std::lround((ndc + 1.0) * 0.5 * s_Frame->width - 0.5));
    }
    // r at the centre of a column's pixel: the ray x = s × depth meets the edge x = t × a, depth = D − h (1 − t).
    static double RadiusAt(int column)
    {
        const double ndc = (column + 0.5) / s_Frame->width * 2.0 - 1.0;
        const double s = ndc / ScaleX();
        return s * (kDistance - kRaise) / (kRadius - s * kRaise);
    }
    // The column and row whose pixels hold the point (x, y) at the light's distance (rows from the top).
    static int ColumnAt(double x) { return int(std::floor((x / kDistance * ScaleX() + 1.0) * 0.5 * s_Frame->width)); }
    static int RowAt(double y)
    {
        const double scaleY = 1.0 / std::tan(kFieldOfView * 0.5 * M_PI / 180.0);
        return int(std::floor((1.0 - y / kDistance * scaleY) * 0.5 * s_Frame->height));
    }
    // The x at the light's distance that a column's pixel centre sees.
    static double XAt(int column) { return ((column + 0.5) / s_Frame->width * 2.0 - 1.0) / ScaleX() * kDistance; }
    static inline Frame* s_Frame = nullptr;
};

TEST_F(HalosSceneProcess, TheSceneLoadsWithoutAnErrorLine)
{
    EXPECT_NE(s_Frame->output.find("Loaded scene 'Halos'"), std::string::npos) << s_Frame->output;
    for (const std::string& line : tests_scene_run::ErrorLines(s_Frame->output, {"missing"}))
        ADD_FAILURE() << line;
}

TEST_F(HalosSceneProcess, TheCentreHasTheLightsColourAndTheGlowFallsOffAsTheSquare)
{
    const int row = int(s_Frame->height / 2);
    // The centre (r = 0), two radii inside the halo, and beyond its edge, where nothing is drawn.
    for (double wanted : {0.0, 0.3, 0.6, 1.1})
    {
        const int column = wanted == 0.0 ? int(s_Frame->width / 2) : ColumnFor(wanted);
        const double r = std::fabs(RadiusAt(column));
        const double glow = r < 1.0 ? (1.0 - r) * (1.0 - r) : 0.0;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(s_Frame->Channel(column, row, c), kColour[c] * 255.0 * glow, 3.0)
                << "column " << column << " r " << r << " channel " << c;
    }
}

TEST_F(HalosSceneProcess, TheGlowIsRoundAboutTheCentre)
{
    // The same distance to the left and the right, and up and down, gives the same pixel.
    const int cx = int(s_Frame->width / 2), cy = int(s_Frame->height / 2);
    for (int d : {10, 25})
    {
        EXPECT_NEAR(s_Frame->Channel(cx + d, cy, 0), s_Frame->Channel(cx - d - 1, cy, 0), 2) << d;
        EXPECT_NEAR(s_Frame->Channel(cx, cy + d, 0), s_Frame->Channel(cx, cy - d - 1, 0), 2) << d;
    }
}
TEST_F(HalosSceneProcess, TheTrailCoversItsRibbonWithTheGradientAlongItsLength)
{
    EXPECT_NE(s_Frame->output.find("Trail probe stopped at x 1.50"), std::string::npos) << s_Frame->output;
    const int row = RowAt(kTrailY);
    // Along the ribbon's middle each pixel is the gradient at its share of the length from the head.
    for (double share : {0.1, 0.3, 0.5, 0.7, 0.9})
    {
        const int column = ColumnAt(kTrailHead - share * (kTrailHead - kTrailOldest));
        const double t = (kTrailHead - XAt(column)) / (kTrailHead - kTrailOldest);
        EXPECT_NEAR(s_Frame->Channel(column, row, 0), 255.0 * (1.0 - t), 4.0) << "column " << column << " t " << t;
        EXPECT_NEAR(s_Frame->Channel(column, row, 1), 0.0, 2.0) << "column " << column;
        EXPECT_NEAR(s_Frame->Channel(column, row, 2), 255.0 * t, 4.0) << "column " << column << " t " << t;
    }
    // Just inside its edges it is drawn, just outside them nothing is.
    const double margin = 0.08;
    const int middle = ColumnAt(0.5 * (kTrailHead + kTrailOldest));
    const struct
    {
        int column, row;
        bool drawn;
    } probes[] = {
        {middle, RowAt(kTrailY + kTrailHalfWidth - margin), true},  {middle, RowAt(kTrailY - kTrailHalfWidth + margin), true},
        {ColumnAt(kTrailOldest + margin), row, true},                {ColumnAt(kTrailHead - margin), row, true},
        {middle, RowAt(kTrailY + kTrailHalfWidth + margin), false}, {middle, RowAt(kTrailY - kTrailHalfWidth - margin), false},
        {ColumnAt(kTrailOldest - margin), row, false},               {ColumnAt(kTrailHead + margin), row, false},
    };
    for (const auto& probe : probes)
    {
        const int sum = s_Frame->Channel(probe.column, probe.row, 0) + s_Frame->Channel(probe.column, probe.row, 2);
        if (probe.drawn)
            EXPECT_GT(sum, 200) << "column " << probe.column << " row " << probe.row;
        else
            EXPECT_LT(sum, 4) << "column " << probe.column << " row " << probe.row;
    }
}
TEST_F(HalosSceneProcess, TheFlaresElementsSitOnTheLineFromTheLightThroughTheCentre)
{
    const auto sum = [](double x, double y) {
        return s_Frame->Channel(ColumnAt(x), RowAt(y), 0) + s_Frame->Channel(ColumnAt(x), RowAt(y), 1) + s_Frame->Channel(ColumnAt(x), RowAt(y), 2);
    };
    // Across the line: a unit vector at right angles to the flare's axis.
    const double length = std::hypot(kFlareX, kFlareY);
    const double acrossX = -kFlareY / length, acrossY = kFlareX / length;
    for (double position : kFlarePositions)
    {
        const double x = kFlareX * (1.0 - position), y = kFlareY * (1.0 - position);
        EXPECT_GT(sum(x, y), 3 * 240) << "element at " << position;
        // Inside its square on both sides of the line, nothing a little beyond the square's corners across it.
        EXPECT_GT(sum(x + 0.2, y - 0.2), 3 * 240) << "element at " << position;
        EXPECT_GT(sum(x - 0.2, y + 0.2), 3 * 240) << "element at " << position;
        for (double side : {-1.0, 1.0})
            EXPECT_LT(sum(x + side * 0.6 * acrossX, y + side * 0.6 * acrossY), 6) << "beside the element at " << position;
    }
    // Between the first two elements on the line, and at the mirrored place past the axis, nothing.
    EXPECT_LT(sum(kFlareX * 0.75, kFlareY * 0.75), 6);
    EXPECT_LT(sum(-kFlareX, -kFlareY), 6);
    // The first element's square ends at its half side.
    EXPECT_GT(sum(kFlareX + kFlareHalfSide - 0.05, kFlareY), 3 * 240);
    EXPECT_LT(sum(kFlareX + kFlareHalfSide + 0.05, kFlareY), 6);
    EXPECT_LT(sum(kFlareX, kFlareY + kFlareHalfSide + 0.05), 6);
}
}  // namespace
