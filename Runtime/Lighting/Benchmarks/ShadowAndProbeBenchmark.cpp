// Shadow casters and light probes against their obvious baselines, on the calling thread:
// - shadow-caster culling of 10,000 nodes for a directional light (caster planes, layers, shadow modes) against a
//   plain loop testing every box against the four cascade spheres of a 4-cascade light;
// - the light-probe lookup of 1,000 renderers moving by small steps, each walk starting from the renderer's last
//   cell, against a brute-force test of every tetrahedron of the same 200-probe set.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <vector>
#include "Runtime/Camera/ShadowCasterCulling.h"
#include "Runtime/Lighting/Probes/LightProbeTetrahedra.h"

namespace
{
// Holds what both caster benchmarks need: nodes and bounds, matched by index, the prepared culling
// parameters for the one, and four spheres for the other. Both write their results into out.
struct CasterScene
{
    std::vector<SceneNode> nodes;
    std::vector<NodeBounds> bounds;
    std::vector<int32_t> out;
    CullingParameters parameters;
    Vector4f spheres[4];
    CasterScene()
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> across(-60.0f, 60.0f), depth(-150.0f, 10.0f);
        // An invented address that only has to be non-null. There is no renderer behind it, so
        // nothing in the benchmark may follow it.
        Renderer* const someRenderer = reinterpret_cast<Renderer*>(uintptr_t(16));
        for (int i = 0; i < 10000; ++i)
        {
            // The second value cycles through 0 to 3 and the shadow bits through 1 to 3, so
            // neighbouring nodes differ in both and the shadow bits are never zero.
            nodes.push_back(SceneNode{someRenderer, i % 4, 0x8000000000000000ull, -1, 0, 0, 0, uint32_t(1 + i % 3) << kSceneNodeShadowCasterShift});
            bounds.push_back(NodeBounds(Vector3f(across(random), across(random) * 0.2f, depth(random)), Vector3f(0.5f, 0.5f, 0.5f)));
        }
        // Sized for the case that every node passes, since the plain loop writes its hits by index
        // without checking the room.
        out.resize(nodes.size());
        ShadowCullCamera camera;
        // With identity matrices the camera looks down negative z, which is why the box depths run
        // from -150 to 10 and the sphere centres below have negative z.
        camera.cameraToWorld.SetIdentity();
        camera.worldToCamera.SetIdentity();
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 200.0f);
        camera.worldToClip = projection;
        camera.nearClip = 0.3f;
        camera.farClip = 200.0f;
        ShadowCullData data;
        SetupShadowCullData(camera, kShadowProjectionStableFit, 80.0f, data);
        CullingParameters cameraParameters;
        InitCullingParametersFromMatrix(camera.worldToClip, 0xFFFFFFFFu, cameraParameters);
        ShadowCasterLight sun;
        sun.directionOrPosition = Normalize(Vector3f(0.3f, -1.0f, -0.4f));
        // Comes last, as it combines the shadow data of the camera, the camera's own culling
        // parameters and the light into the parameters that the benchmark uses.
        PrepareShadowCasterCulling(data, cameraParameters, sun, parameters);
        const float splits[5] = {0.3f, 5.6f, 16.2f, 37.5f, 80.0f};
        for (int c = 0; c < 4; ++c)
        {
            const float middle = 0.5f * (splits[c] + splits[c + 1]);
            // An approximate sphere around each depth slice, placed at its middle. The first
            // slice, 0.3 to 5.6, has its middle at 2.95 and gets a radius of 0.75 * 5.3 + 0.58 *
            // 2.95, about 5.69.
            spheres[c] = Vector4f(0, 0, -middle, 0.75f * (splits[c + 1] - splits[c]) + 0.58f * middle);
        }
    }
};

void BM_CullShadowCasters(benchmark::State& state)
{
    CasterScene scene;
    int count = 0;
    for (auto _ : state)
    {
        count = CullSceneNodeRange(scene.parameters, scene.nodes.data(), scene.bounds.data(), 0, int(scene.nodes.size()), scene.out.data());
        benchmark::DoNotOptimize(scene.out.data());
    }
    state.counters["casters"] = double(count);
}
BENCHMARK(BM_CullShadowCasters);

// Counts a box when it touches at least one cascade sphere. It looks at neither layers nor shadow
// bits, so its count need not match that of the caster culling.
void BM_PlainBoxSphereLoop(benchmark::State& state)
{
    CasterScene scene;
    int count = 0;
    for (auto _ : state)
    {
        count = 0;
        for (size_t i = 0; i < scene.bounds.size(); ++i)
        {
            const NodeBounds& box = scene.bounds[i];
            bool inside = false;
            // There is no early exit: each box is tested against all four spheres, whichever of
            // them it touches.
            for (const Vector4f& s : scene.spheres)
            {
                float squared = 0.0f;
                for (int a = 0; a < 3; ++a)
                {
                    // Distance from the sphere's centre to the box along one axis. A box centre at
                    // 5, a sphere centre at 1 and an extent of 0.5 give 3.5; a negative result
                    // means the centre lies within the box on that axis and adds nothing.
                    const float outside = std::fabs(box.m_Center[a] - s[a]) - box.m_Extent[a];
                    squared += outside > 0.0f ? outside * outside : 0.0f;
                }
                // Comparing squares avoids a square root for every sphere.
                inside = inside || squared <= s.w * s.w;
            }
            if (inside)
                scene.out[size_t(count++)] = int32_t(i);
        }
        benchmark::DoNotOptimize(scene.out.data());
    }
    state.counters["casters"] = double(count);
}
BENCHMARK(BM_PlainBoxSphereLoop);

// 200 probes on a 5 x 5 x 8 grid, every cube of it in six tetrahedra around its main diagonal, neighbours linked.
struct ProbeGrid
{
    std::vector<Vector3f> positions;
    std::vector<LightProbeTetrahedron> cells;
    LightProbeTetrahedraView view;
    ProbeGrid()
    {
        const int nx = 5, ny = 5, nz = 8;
        // x runs fastest, then y, then z, which must match the order in which the positions are
        // pushed. Probe (1, 2, 3) has index 1 + 5 * (2 + 5 * 3) = 86.
        auto index = [&](int x, int y, int z) { return int32_t(x + nx * (y + ny * z)); };
        for (int z = 0; z < nz; ++z)
            for (int y = 0; y < ny; ++y)
                for (int x = 0; x < nx; ++x)
                    positions.push_back(Vector3f(float(x), float(y), float(z)));
        // Each row is an order in which to step along the three axes from a cube's lowest corner
        // to its highest. Row {0, 1, 2} visits (0,0,0), (1,0,0), (1,1,0) and (1,1,1), and those
        // four corners form one tetrahedron. The grid's 4 * 4 * 7 = 112 cubes give 672 cells.
        static const int kPaths[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (int z = 0; z + 1 < nz; ++z)
            for (int y = 0; y + 1 < ny; ++y)
                for (int x = 0; x + 1 < nx; ++x)
                    for (const auto& path : kPaths)
                    {
                        int c[3] = {x, y, z};
                        int32_t corners[4];
                        corners[0] = index(c[0], c[1], c[2]);
                        for (int k = 0; k < 3; ++k)
                        {
                            ++c[path[k]];
                            corners[k + 1] = index(c[0], c[1], c[2]);
                        }
                        cells.push_back(MakeCell(corners));
                    }
        // Neighbours: the cell sharing the three corners other than corner k.
        std::map<std::array<int32_t, 3>, std::vector<std::pair<int32_t, int>>> faces;
        for (size_t t = 0; t < cells.size(); ++t)
            for (int k = 0; k < 4; ++k)
                faces[FaceKey(cells[t], k)].push_back({int32_t(t), k});
        // A face listed twice lies between two cells, and each is entered as the other's
        // neighbour. A face listed once is on the outside of the grid and keeps the -1 that
        // MakeCell put there.
        for (auto& entry : faces)
            if (entry.second.size() == 2)
            {
                cells[size_t(entry.second[0].first)].neighbours[entry.second[0].second] = entry.second[1].first;
                cells[size_t(entry.second[1].first)].neighbours[entry.second[1].second] = entry.second[0].first;
            }
        // The view borrows the vectors' storage, so it is filled only after both have stopped
        // growing; a later push_back could leave it pointing at freed memory.
        view.tetrahedra = cells.data();
        view.tetrahedronCount = int32_t(cells.size());
        view.positions = positions.data();
        view.positionCount = int32_t(positions.size());
    }
    // The three corner indices are sorted so that two cells listing a shared face in different
    // orders still produce the same key.
    static std::array<int32_t, 3> FaceKey(const LightProbeTetrahedron& cell, int opposite)
    {
        std::array<int32_t, 3> key;
        int n = 0;
        for (int k = 0; k < 4; ++k)
            if (k != opposite)
                key[size_t(n++)] = cell.indices[k];
        std::sort(key.begin(), key.end());
        return key;
    }
    // Builds the matrix that turns a point's offset from corner 3 into the weights of corners 0 to
    // 2; the weight of corner 3 is what remains to 1. It reads positions, which must be filled
    // before the first call.
    LightProbeTetrahedron MakeCell(const int32_t corners[4]) const
    {
        LightProbeTetrahedron cell = {{corners[0], corners[1], corners[2], corners[3]}, {-1, -1, -1, -1}, {}};
        const Vector3f& o = positions[size_t(corners[3])];
        double m[3][3];
        // The columns of m are the edges from corner 3 to the other three corners.
        for (int j = 0; j < 3; ++j)
        {
            const Vector3f d = positions[size_t(corners[j])] - o;
            m[0][j] = d.x;
            m[1][j] = d.y;
            m[2][j] = d.z;
        }
        // For these cells the determinant is 1 or -1, as each fills a sixth of a unit cube, so the
        // division below is well defined. Dividing by the signed value makes the corner order
        // irrelevant.
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
            {
                // Taking the rows and columns cyclically builds the cofactor signs into the
                // products, so no separate sign is needed. The result is stored column by column:
                // row i, column j goes to i + 3 * j.
                const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
                cell.matrix[i + 3 * j] = float((m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det);
            }
        return cell;
    }
};

// The fixed seed gives both probe benchmarks the same start positions and steps. Every renderer
// starts with cell 0 as its last known cell.
struct MovingRenderers
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> steps;
    std::vector<int32_t> cells;
    MovingRenderers()
    {
        std::mt19937 random(13);
        std::uniform_real_distribution<float> inside(0.2f, 3.8f), deep(0.2f, 6.8f), step(-0.02f, 0.02f);
        for (int i = 0; i < 1000; ++i)
        {
            positions.push_back(Vector3f(inside(random), inside(random), deep(random)));
            steps.push_back(Vector3f(step(random), step(random), step(random)));
            cells.push_back(0);
        }
    }
    // Moves every renderer a small step, turning back at the grid's walls.
    void Step()
    {
        for (size_t i = 0; i < positions.size(); ++i)
        {
            Vector3f& p = positions[i];
            p = p + steps[i];
            const float high[3] = {3.9f, 3.9f, 6.9f};
            // Only the step is reversed; the position is not clamped. A step is at most 0.02 per
            // axis, so a renderer turning at 3.9 gets to about 3.92 and stays inside the grid,
            // which ends at 4.
            for (int a = 0; a < 3; ++a)
                if (p[a] < 0.1f || p[a] > high[a])
                    steps[i][a] = -steps[i][a];
        }
    }
};

void BM_LightProbeWalkFromLastCell(benchmark::State& state)
{
    ProbeGrid grid;
    MovingRenderers renderers;
    float sum = 0;
    for (auto _ : state)
    {
        // Moving the renderers is timed here and in the brute-force version alike, so it adds the
        // same work to both.
        renderers.Step();
        for (size_t i = 0; i < renderers.positions.size(); ++i)
        {
            float weights[4];
            float t = 0;
            // The renderer's stored cell is passed as the place to start. Steps are tiny compared
            // with a cell, so the right cell is usually the same one or close by.
            FindLightProbeTetrahedron(grid.view, renderers.positions[i], renderers.cells[i], weights, t);
            // Summing a weight gives the lookup a visible result, so it cannot be optimised away.
            sum += weights[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["cells"] = double(grid.cells.size());
}
BENCHMARK(BM_LightProbeWalkFromLastCell);

void BM_LightProbeBruteForce(benchmark::State& state)
{
    ProbeGrid grid;
    MovingRenderers renderers;
    float sum = 0;
    for (auto _ : state)
    {
        renderers.Step();
        for (const Vector3f& p : renderers.positions)
        {
            // Cells are tried from the front until one holds the point, so the cost depends on how
            // far back the right cell stands.
            for (const LightProbeTetrahedron& cell : grid.cells)
            {
                const Vector3f& o = grid.positions[size_t(cell.indices[3])];
                const float dx = p.x - o.x, dy = p.y - o.y, dz = p.z - o.z;
                const float* m = cell.matrix;
                const float w0 = m[0] * dx + m[3] * dy + m[6] * dz, w1 = m[1] * dx + m[4] * dy + m[7] * dz, w2 = m[2] * dx + m[5] * dy + m[8] * dz;
                // The fourth weight is 1 minus the other three. Weights 0.5, 0.3 and 0.1 leave
                // 0.1, so the point is inside; 0.5, 0.4 and 0.3 leave -0.2, so it is outside. A
                // point on a shared face fits both cells, and the first one found is used.
                if (w0 >= 0 && w1 >= 0 && w2 >= 0 && 1.0f - w0 - w1 - w2 >= 0)
                {
                    sum += w0;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["cells"] = double(grid.cells.size());
}
BENCHMARK(BM_LightProbeBruteForce);
}  // namespace
