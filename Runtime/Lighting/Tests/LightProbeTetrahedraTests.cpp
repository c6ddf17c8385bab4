// The light-probe cell search: triangle weights, the walk through inner cells, outer cells behind and beyond the
// hull, the polynomial roots of outer cells, and the probe volumes' grid rule and bake.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include <limits>
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/Lighting/Probes/LightProbeInterpolation.h"
#include "Runtime/Lighting/Probes/LightProbeTetrahedra.h"
#include "Runtime/Lighting/Probes/ProbeVolumes.h"

namespace
{
void ExpectWeights(const Vector3f& got, float u, float v, float w, const char* what)
{
    EXPECT_NEAR(got.x, u, 1e-6f) << what;
    EXPECT_NEAR(got.y, v, 1e-6f) << what;
    EXPECT_NEAR(got.z, w, 1e-6f) << what;
}

// An inner cell of the four probes: the inverse of the matrix whose columns are the first three corners less the
// fourth, laid out as the walk reads it (weight i = M[i] dx + M[i + 3] dy + M[i + 6] dz).
LightProbeTetrahedron InnerCell(const std::vector<Vector3f>& probes, int a, int b, int c, int d)
{
    LightProbeTetrahedron cell = {{a, b, c, d}, {-1, -1, -1, -1}, {}};
    const Vector3f& o = probes[size_t(d)];
    double m[3][3];
    const int corners[3] = {a, b, c};
    for (int j = 0; j < 3; ++j)
    {
        const Vector3f& p = probes[size_t(corners[j])];
        m[0][j] = p.x - o.x;
        m[1][j] = p.y - o.y;
        m[2][j] = p.z - o.z;
    }
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    double inverse[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            inverse[i][j] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det;
        }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            cell.matrix[i + 3 * j] = float(inverse[i][j]);
    return cell;
}
}  // namespace

TEST(LightProbeTriangleWeights, PlanesTiesAndDegenerateTriangles)
{
    const Vector3f flat[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    ExpectWeights(ComputeBarycentricCoordinates(flat, Vector3f(0.25f, 0.25f, 0)), 0.5f, 0.25f, 0.25f, "inside");
    ExpectWeights(ComputeBarycentricCoordinates(flat, Vector3f(0.25f, 0.25f, 5)), 0.5f, 0.25f, 0.25f, "off the plane");
    ExpectWeights(ComputeBarycentricCoordinates(flat, Vector3f(1, 0, 0)), 0, 1, 0, "at b");
    ExpectWeights(ComputeBarycentricCoordinates(flat, Vector3f(2, 0, 0)), -1, 2, 0, "beyond b");
    const Vector3f upright[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)};
    ExpectWeights(ComputeBarycentricCoordinates(upright, Vector3f(0.25f, 7, 0.25f)), 0.5f, 0.25f, 0.25f, "the y case");
    const Vector3f tied[3] = {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, -1, 0)};
    ExpectWeights(ComputeBarycentricCoordinates(tied, Vector3f(1, 0, 0)), 1, 0, 0, "a tie drops x");
    const Vector3f line[3] = {Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)};
    const Vector3f nan = ComputeBarycentricCoordinates(line, Vector3f(1, 0, 0));
    EXPECT_TRUE(std::isnan(nan.x) && std::isnan(nan.y) && std::isnan(nan.z));
}

TEST(LightProbeTetrahedra, TheWalkFindsTheCellAndStartsFromCellZeroWhenTheStartIsOutside)
{
    // Two cells sharing the face (1, 2, 3): cell 0 with the origin, cell 1 with (1, 1, 1).
    const std::vector<Vector3f> probes = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(1, 1, 1)};
    std::vector<LightProbeTetrahedron> cells = {InnerCell(probes, 0, 1, 2, 3), InnerCell(probes, 4, 1, 2, 3)};
    cells[0].neighbours[0] = 1;  // across the face opposite the origin
    cells[1].neighbours[0] = 0;
    LightProbeTetrahedraView view;
    view.tetrahedra = cells.data();
    view.tetrahedronCount = 2;
    view.positions = probes.data();
    view.positionCount = int32_t(probes.size());

    struct Case
    {
        Vector3f position;
        int32_t start;
        int32_t cell;
    };
    const Case cases[] = {{Vector3f(0.1f, 0.1f, 0.1f), -5, 0}, {Vector3f(0.1f, 0.1f, 0.1f), 2, 0}, {Vector3f(0.6f, 0.6f, 0.6f), 0, 1},
                          {Vector3f(0.1f, 0.1f, 0.1f), 1, 0}};
    for (const Case& c : cases)
    {
        LightProbeSample sample;
        ASSERT_TRUE(SampleLightProbeTetrahedra(&view, c.position, c.start, sample));
        EXPECT_EQ(c.cell, sample.cell) << c.start;
        float sum = 0;
        for (float w : sample.weights)
        {
            EXPECT_GE(w, -1e-6f);
            sum += w;
        }
        EXPECT_NEAR(1.0f, sum, 1e-5f);
    }
    // A point on the shared face ends in the first cell that takes it, with no negative weight.
    for (int32_t start : {0, 1})
    {
        LightProbeSample onFace;
        ASSERT_TRUE(SampleLightProbeTetrahedra(&view, Vector3f(0.5f, 0.25f, 0.25f), start, onFace));
        EXPECT_EQ(start, onFace.cell);
        for (float w : onFace.weights)
            EXPECT_GE(w, 0.0f) << start;
    }
    // No cells: not found.
    LightProbeSample none;
    EXPECT_FALSE(SampleLightProbeTetrahedra(nullptr, Vector3f(0, 0, 0), 0, none));
    EXPECT_EQ(-1, none.cell);
}

TEST(LightProbeTetrahedra, BehindTheHullFaceTheWalkCrossesFaceThree)
{
    const std::vector<Vector3f> probes = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    const std::vector<Vector3f> rays = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
    // Outer cell 0 stands on the hull triangle (0, 1, 2) at z = 0 and opens towards -z; inner cell 1 lies behind it.
    LightProbeTetrahedron outer = {{0, 1, 2, -2}, {-1, -1, -1, 1}, {}};
    outer.matrix[10] = 1.0f;  // the quadratic's a = 0, b = 1 and c = z: t = -z
    outer.matrix[8] = 1.0f;
    std::vector<LightProbeTetrahedron> cells = {outer, InnerCell(probes, 0, 1, 2, 3)};
    LightProbeTetrahedraView view;
    view.tetrahedra = cells.data();
    view.tetrahedronCount = 2;
    view.hullRays = rays.data();
    view.positions = probes.data();
    view.positionCount = 4;

    float weights[4];
    float t = 0;
    const Vector3f corners[3] = {probes[0], probes[1], probes[2]};
    const Vector3f cornerRays[3] = {rays[0], rays[1], rays[2]};
    ComputeOuterCellWeights(corners, cornerRays, Vector3f(0.2f, 0.2f, 0.2f), outer, weights, t);
    EXPECT_EQ(0.0f, weights[0]);
    EXPECT_EQ(0.0f, weights[1]);
    EXPECT_EQ(0.0f, weights[2]);
    EXPECT_EQ(-1.0f, weights[3]);
    int32_t cell = 0;
    FindLightProbeTetrahedron(view, Vector3f(0.2f, 0.2f, 0.2f), cell, weights, t);
    EXPECT_EQ(1, cell);

    // Beyond the face the point is weighed in the moved triangle, the fourth weight 0.
    ComputeOuterCellWeights(corners, cornerRays, Vector3f(0.25f, 0.25f, -2.0f), outer, weights, t);
    EXPECT_NEAR(0.5f, weights[0], 1e-6f);
    EXPECT_NEAR(0.25f, weights[1], 1e-6f);
    EXPECT_NEAR(0.25f, weights[2], 1e-6f);
    EXPECT_EQ(0.0f, weights[3]);
}

TEST(LightProbeTetrahedra, OuterCellRoots)
{
    EXPECT_FLOAT_EQ(2.0f, SolveOuterCellQuadratic(0.0f, 2.0f, -4.0f));
    EXPECT_FLOAT_EQ(0.0f, SolveOuterCellQuadratic(0.0f, 0.0f, -4.0f));
    EXPECT_FLOAT_EQ(0.0f, SolveOuterCellQuadratic(1.0f, 0.0f, 4.0f));  // no real root
    EXPECT_FLOAT_EQ(2.0f, SolveOuterCellQuadratic(1.0f, 0.0f, -4.0f));
    // (t - 1)(t - 2)(t - 3): three real roots, the smallest non-negative one; t^3 - 8: one real root.
    EXPECT_NEAR(1.0, SolveOuterCellCubic(-6.0, 11.0, -6.0), 1e-6);
    EXPECT_NEAR(2.0, SolveOuterCellCubic(0.0, 0.0, -8.0), 1e-6);
    // (t + 1)(t + 2)(t + 3): no non-negative root, the largest.
    EXPECT_NEAR(-1.0, SolveOuterCellCubic(6.0, 11.0, 6.0), 1e-6);
}

TEST(LightProbeInterpolation, ProbesWeighByTheCellAndADegenerateCellTakesTheAmbientProbe)
{
    const std::vector<Vector3f> probes = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    std::vector<LightProbeTetrahedron> cells = {InnerCell(probes, 0, 1, 2, 3)};
    LightProbeTetrahedraView view;
    view.tetrahedra = cells.data();
    view.tetrahedronCount = 1;
    view.positions = probes.data();
    view.positionCount = 4;
    SphericalHarmonicsL2 sh[4];
    for (int i = 0; i < 4; ++i)
    {
        sh[i].SetZero();
        sh[i].sh[0] = float(i + 1);  // red DC: 1, 2, 3, 4
    }
    SphericalHarmonicsL2 ambient;
    ambient.SetZero();
    ambient.sh[0] = -7.0f;
    SphericalHarmonicsL2 out;
    int32_t cell = 0;
    // At (0.25, 0.25, 0.25) the weights are 0.25 each for probes 0..2 and 0.25 for probe 3: DC 2.5.
    ASSERT_TRUE(InterpolateLightProbe(&view, sh, 4, Vector3f(0.25f, 0.25f, 0.25f), ambient, cell, out));
    EXPECT_NEAR(2.5f, out.sh[0], 1e-5f);
    EXPECT_EQ(0, cell);

    // A cell made of probes in one plane has no finite inverse: its weights are not finite either.
    cells[0].matrix[0] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(InterpolateLightProbe(&view, sh, 4, Vector3f(0.25f, 0.25f, 0.25f), ambient, cell, out));
    EXPECT_EQ(-7.0f, out.sh[0]);
    for (float f : out.sh)
        EXPECT_FALSE(std::isnan(f));
    // No data: the ambient probe and no cell.
    EXPECT_FALSE(InterpolateLightProbe(nullptr, sh, 4, Vector3f(0, 0, 0), ambient, cell, out));
    EXPECT_EQ(-1, cell);
}

// A probe volume's cells per axis: automatic from size and density to the nearer power of two (the larger at a
// tie), custom values below 2 as one cell, and at most 32 either way.
TEST(ProbeVolumeResolution, SizesAndDensitiesRoundToPowersOfTwoUpTo32)
{
    struct Case
    {
        float size, density;
        bool custom;
        int32_t customValue, want;
    };
    const Case cases[] = {
        {10, 0.5f, false, 0, 4},   // n 5, u 8: 5 - 4 < 8 - 5
        {12, 0.5f, false, 0, 8},   // n 6, u 8: 6 - 4 is not below 8 - 6
        {1, 0.5f, false, 0, 1},    // n 1 (0.5 rounds up to 1): below 2
        {1000, 5.0f, false, 0, 32},  // density clamped to 1, n 1000 capped
        {100, 0.0f, false, 0, 1},  // density 0.01: n 1
        {std::numeric_limits<float>::infinity(), 0.5f, false, 0, 32},
        {-4, 0.5f, false, 0, 1},
        {10, 0.5f, true, 64, 32},
        {10, 0.5f, true, 1, 1},
        {10, 0.5f, true, 7, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProbeVolumeAxisResolution(c.size, c.density, c.custom, c.customValue), c.want) << c.size << " " << c.density << " " << c.customValue;
}

// A probe volume's bake: cell (x, y, z) of a grid whose outermost cells lie on the bounds samples the probes there,
// each colour's coefficients in their texel of the cell's row in the channel order the device asks, the occlusion
// texel 1; the jobs of 64 cells on workers give what one thread gives, and a resolution beyond 1..32 bakes nothing.
TEST(ProbeVolumeBake, EachCellTakesTheProbesAtItsPositionInItsFourTexels)
{
    const std::vector<Vector3f> positions = {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 4, 0), Vector3f(0, 0, 4)};
    std::vector<LightProbeTetrahedron> cells = {InnerCell(positions, 0, 1, 2, 3)};
    LightProbeTetrahedraView view;
    view.tetrahedra = cells.data();
    view.tetrahedronCount = 1;
    view.positions = positions.data();
    view.positionCount = 4;
    SphericalHarmonicsL2 sh[4];
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 27; ++k)
            sh[i].sh[k] = float(i * 100 + k);  // channel c coefficient j of probe i: 100 i + 9 c + j
    SphericalHarmonicsL2 ambient;
    ambient.SetZero();
    // 4 x 4 x 4 cells from 0 to 1.5 on each axis (all inside the cell), 0.5 apart.
    ProbeVolumeGrid grid;
    grid.centre = Vector3f(0.75f, 0.75f, 0.75f);
    grid.extents = Vector3f(0.75f, 0.75f, 0.75f);
    grid.resolution[0] = grid.resolution[1] = grid.resolution[2] = 4;
    grid.volumeToWorld.SetIdentity();
    EXPECT_NEAR(ProbeVolumeCellPosition(grid, 3, 0, 1).x, 1.5f, 1e-5f);
    EXPECT_NEAR(ProbeVolumeCellPosition(grid, 3, 0, 1).z, 0.5f, 1e-5f);
    dynamic_array<Vector4f> texels(kMemTempAlloc), ordered(kMemTempAlloc), threaded(kMemTempAlloc);
    ASSERT_TRUE(BakeProbeVolumeTexels(grid, &view, sh, 4, ambient, 0, false, texels));
    ASSERT_EQ(texels.size(), size_t(4 * 4 * 4 * 4));
    // Cell (2, 0, 1) at (1, 0, 0.5): weights 0.75 - 0.125, 0.25, 0, 0.125 for probes 0..3.
    const float w[4] = {0.625f, 0.25f, 0.0f, 0.125f};
    const auto coefficient = [&](int channel, int j) {
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i)
            sum += w[i] * float(i * 100 + 9 * channel + j);
        return sum;
    };
    const size_t row = (size_t(1) * 4 + 0) * 16;
    for (int channel = 0; channel < 3; ++channel)
    {
        const Vector4f& t = texels[row + size_t(channel) * 4 + 2];
        EXPECT_NEAR(t.x, coefficient(channel, 0) - coefficient(channel, 6), 1e-3f) << channel;
        EXPECT_NEAR(t.y, coefficient(channel, 3), 1e-3f) << channel;
        EXPECT_NEAR(t.z, coefficient(channel, 1), 1e-3f) << channel;
        EXPECT_NEAR(t.w, coefficient(channel, 2), 1e-3f) << channel;
    }
    EXPECT_EQ(texels[row + 12 + 2].x, 1.0f);
    EXPECT_EQ(texels[row + 12 + 2].w, 1.0f);
    // The other channel order rotates each colour texel.
    ASSERT_TRUE(BakeProbeVolumeTexels(grid, &view, sh, 4, ambient, 0, true, ordered));
    EXPECT_NEAR(ordered[row + 2].x, texels[row + 2].y, 1e-4f);
    EXPECT_NEAR(ordered[row + 2].w, texels[row + 2].x, 1e-4f);
    InitializeJobSystem(3);
    ASSERT_TRUE(BakeProbeVolumeTexels(grid, &view, sh, 4, ambient, 0, false, threaded));
    CleanupJobSystem();
    ASSERT_EQ(threaded.size(), texels.size());
    for (size_t i = 0; i < texels.size(); ++i)
        EXPECT_TRUE(threaded[i].x == texels[i].x && threaded[i].y == texels[i].y && threaded[i].z == texels[i].z && threaded[i].w == texels[i].w) << i;
    for (int32_t bad : {0, 33})
    {
        ProbeVolumeGrid wrong = grid;
        wrong.resolution[1] = bad;
        EXPECT_FALSE(BakeProbeVolumeTexels(wrong, &view, sh, 4, ambient, 0, false, texels)) << bad;
    }
}
