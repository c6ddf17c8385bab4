// The touch path's 2D query: a 3D ray straight into a 6 x 6 board of hexagonal tile colliders (one convex piece
// each) behind a screen-sized box collider, through GetRayIntersection (Box2D's ray cast and box query, the filter,
// the depth sort and the per-collider plane test), against a plain loop that tests every tile's polygon directly
// at its depth. And decomposing a 64-point outline against tessellating it alone.
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>
#include "Platform/Tessellator/Tessellator.h"
#include "Runtime/Physics2D/PhysicsQuery2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/PolygonDecomposition.h"
#include "Runtime/Physics2D/PolygonValidation.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

namespace
{
// Columns stand 1.8 apart while a hexagon is 2 wide from corner to corner, so neighbours in a row
// overlap by 0.2 at their tips. A hexagon is only about 1.732 high, so rows leave a gap of about
// 0.07. A ray can therefore hit two tiles, one or none.
constexpr int kBoard = 6;
constexpr float kSpacing = 1.8f;

std::vector<Vector2f> Hexagon()
{
    std::vector<Vector2f> points;
    // Corners lie on the unit circle at steps of 60 degrees (1.0471976 radians), counter-clockwise
    // from (1, 0). The first point is not repeated at the end.
    for (int k = 0; k < 6; ++k)
        points.push_back(Vector2f(std::cos(1.0471976f * float(k)), std::sin(1.0471976f * float(k))));
    return points;
}

struct Board
{
    std::vector<GameObject*> gameObjects;
    std::vector<PolygonCollider2D*> tiles;
    std::vector<Ray> rays;
    Board()
    {
        EnsurePhysics2DTestWorld();
        // Each dispatcher is created only when absent, and the destructor leaves it alive, so the
        // second benchmark's board reuses the one from the first.
        if (TransformChangeDispatch::Get() == nullptr)
            TransformChangeDispatch::CreateInstance();
        if (TransformHierarchyChangeDispatch::Get() == nullptr)
            TransformHierarchyChangeDispatch::CreateInstance();
        StartPhysics2DModule();
        GetPhysicsManager2D()->CreateWorld(Vector2f(0, 0));
        const std::vector<Vector2f> hexagon = Hexagon();
        Polygon2D paths(kMemTempAlloc);
        paths.SetPathCount(1);
        paths.SetPath(0, hexagon.data(), hexagon.size());
        for (int row = 0; row < kBoard; ++row)
            for (int column = 0; column < kBoard; ++column)
            {
                GameObject* go = CreateGameObject("Tile", "Transform", nullptr);
                gameObjects.push_back(go);
                static_cast<Transform*>(go->GetTransformComponent())
                    ->SetLocalTRS(Vector3f(column * kSpacing, row * kSpacing, 0.0f), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
                auto* tile = static_cast<PolygonCollider2D*>(AddComponents(*go, PolygonCollider2D::GetTypeRecordStatic(), nullptr, nullptr));
                tile->SetPaths(paths);
                tiles.push_back(tile);
            }
        GameObject* screen = CreateGameObject("Screen", "Transform", nullptr);
        gameObjects.push_back(screen);
        // The tiles sit at z 0 and this object at z 10, so a ray starting at z -10 crosses the
        // tiles at distance 10 and the screen at 20.
        static_cast<Transform*>(screen->GetTransformComponent())
            ->SetLocalTRS(Vector3f(kBoard * kSpacing * 0.5f, kBoard * kSpacing * 0.5f, 10.0f), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        auto* box = static_cast<BoxCollider2D*>(AddComponents(*screen, BoxCollider2D::GetTypeRecordStatic(), nullptr, nullptr));
        // Centred on (5.4, 5.4), the box spans -14.6 to 25.4 on both axes. The ray origins run
        // from -0.5 to about 9.4, so each ray also meets the box.
        box->SetSize(Vector2f(40, 40));
        // Touches over the board: tile centres, corners inside the hexagons and gaps between them.
        for (int i = 0; i < 64; ++i)
            rays.push_back(Ray(Vector3f(float(i % 8) * 1.37f - 0.5f, float(i / 8) * 1.41f - 0.5f, -10.0f), Vector3f(0, 0, 1)));
    }
    ~Board()
    {
        // The objects go while the module still runs, because a collider takes its fixtures off
        // the world's ground body as it goes.
        for (GameObject* go : gameObjects)
            DestroyGameObjectHierarchy(*go);
        StopPhysics2DModule();
    }
};

void BM_GetRayIntersection(benchmark::State& state)
{
    // Building the board stays outside the timed loop, so only the queries are measured.
    Board board;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    size_t found = 0;
    for (auto _ : state)
        for (const Ray& ray : board.rays)
        {
            found += size_t(PhysicsQuery2D::GetRayIntersection(ray, -5, nullptr, hits, INFINITY));
            benchmark::DoNotOptimize(hits.data());
        }
    state.counters["hits/ray"] = double(found) / double(state.iterations() * board.rays.size());
    // One iteration casts all 64 rays, so an item is a ray: 10 iterations report 640 items. The
    // baseline counts the same way, which makes the two rates comparable.
    state.SetItemsProcessed(int64_t(state.iterations() * board.rays.size()));
}
BENCHMARK(BM_GetRayIntersection);

// The baseline: every tile's shape tested directly at the point where the ray crosses its depth, nearest first.
void BM_TestEveryTilePolygon(benchmark::State& state)
{
    Board board;
    std::vector<const b2Fixture*> fixtures;
    std::vector<float> depths;
    // Only the tiles are collected. The screen box is on the board but not in this loop, so it
    // adds nothing to the baseline's hits.
    for (PolygonCollider2D* tile : board.tiles)
    {
        // This relies on each tile having at least one fixture. The pointers hold during the loop
        // because nothing there rebuilds a collider.
        fixtures.push_back(tile->GetFixtures()[0]);
        depths.push_back(tile->GetDepth());
    }
    size_t found = 0;
    for (auto _ : state)
        for (const Ray& ray : board.rays)
        {
            // There is no early exit: all 36 tiles are tested for each ray, and a point inside two
            // overlapping tips counts twice.
            for (size_t t = 0; t < fixtures.size(); ++t)
            {
                // The distance at which the ray reaches the tile's plane: from z -10 to depth 0
                // along (0, 0, 1) it is 10. The direction's z must not be zero, which holds for
                // the board's rays.
                const float distance = (depths[t] - ray.m_Origin.z) / ray.m_Direction.z;
                const b2Vec2 p(ray.m_Origin.x + ray.m_Direction.x * distance, ray.m_Origin.y + ray.m_Direction.y * distance);
                found += fixtures[t]->TestPoint(p) ? 1 : 0;
            }
            benchmark::DoNotOptimize(found);
        }
    state.counters["hits/ray"] = double(found) / double(state.iterations() * board.rays.size());
    state.SetItemsProcessed(int64_t(state.iterations() * board.rays.size()));
}
BENCHMARK(BM_TestEveryTilePolygon);

Polygon2D Outline64()
{
    // A wavy closed outline: not convex, so it needs several pieces.
    std::vector<Vector2f> points;
    for (int k = 0; k < 64; ++k)
    {
        const float angle = 6.2831853f * float(k) / 64.0f;
        // The radius swings between 0.8 and 1.2 six times around the circle. At k = 8 the angle is
        // 45 degrees and the sine is -1, giving radius 0.8 and the point (0.566, 0.566).
        const float radius = 1.0f + 0.2f * std::sin(6.0f * angle);
        points.push_back(Vector2f(radius * std::cos(angle), radius * std::sin(angle)));
    }
    Polygon2D paths(kMemTempAlloc);
    paths.SetPathCount(1);
    paths.SetPath(0, points.data(), points.size());
    return paths;
}

void BM_DecomposeOutline64(benchmark::State& state)
{
    const Polygon2D paths = Outline64();
    dynamic_array<b2Shape*> shapes(kMemTempAlloc);
    for (auto _ : state)
    {
        // The shapes come back on the heap and belong to this loop, so the measured time includes
        // freeing them as well as decomposing.
        DecomposePaths(shapes, paths, Matrix4x4f(), Vector2f(0, 0), kPolygonWeldDistance);
        state.counters["pieces"] = double(shapes.size());
        for (b2Shape* shape : shapes)
            delete shape;
        // Emptied so that no freed pointer stays in the list for the next iteration to delete
        // again.
        shapes.clear_elements();
    }
}
BENCHMARK(BM_DecomposeOutline64);

void BM_TessellateOutline64(benchmark::State& state)
{
    const Polygon2D paths = Outline64();
    for (auto _ : state)
    {
        // A tessellator is created and deleted in each iteration, so its allocations are part of
        // the measured time.
        TESStesselator* tess = tessNewTess(nullptr);
        // The points are read in place as pairs of floats, with the size of a Vector2f as the
        // stride.
        tessAddContour(tess, 2, paths.GetPath(0).data(), int(sizeof(Vector2f)), int(paths.GetPath(0).size()));
        // Polygons of at most three vertices are requested, so the elements counted below are
        // triangles, not merged convex pieces.
        tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, 3, 2, nullptr);
        benchmark::DoNotOptimize(tessGetElementCount(tess));
        tessDeleteTess(tess);
    }
}
BENCHMARK(BM_TessellateOutline64);
}  // namespace

