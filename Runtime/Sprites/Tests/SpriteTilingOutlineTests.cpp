// Tiled collider outlines: a sliced layout at the natural size gives back the outline, continuous tiles copy it per
// tile, what lies beyond the sprite keeps its distance, and broken input gives fewer pieces, never a failure.
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <vector>
#include "Runtime/Sprites/SpriteTilingOutline.h"

namespace
{
Polygon2D Paths(const std::vector<std::vector<Vector2f>>& paths)
{
    Polygon2D polygon(kMemTempAlloc);
    polygon.SetPathCount(paths.size());
    for (size_t p = 0; p < paths.size(); ++p)
        polygon.SetPath(int(p), paths[p].data(), paths[p].size());
    return polygon;
}

std::vector<Vector2f> Square(float half, Vector2f centre = Vector2f(0, 0))
{
    return {centre + Vector2f(-half, -half), centre + Vector2f(half, -half), centre + Vector2f(half, half), centre + Vector2f(-half, half)};
}

float Area(const Polygon2D::Path& path)
{
    float twice = 0.0f;
    for (size_t i = 0; i < path.size(); ++i)
    {
        const Vector2f& a = path[i];
        const Vector2f& b = path[(i + 1) % path.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) * 0.5f;
}

// A sprite of `size` units, pivot in the middle, with the given border (left, bottom, right, top).
SpriteTilingProperty Layout(int32_t drawMode, Vector2f size, Vector2f newSize, Vector4f border = Vector4f(0, 0, 0, 0))
{
    SpriteTilingProperty property;
    property.border = border;
    property.pivot = Vector2f(0.5f, 0.5f);
    property.oldSize = size;
    property.newSize = newSize;
    property.drawMode = drawMode;
    return property;
}

void Bounds(const Polygon2D& paths, Vector2f& low, Vector2f& high)
{
    low = Vector2f(1e9f, 1e9f), high = Vector2f(-1e9f, -1e9f);
    for (size_t p = 0; p < paths.GetPathCount(); ++p)
        for (const Vector2f& v : paths.GetPath(p))
        {
            low = Vector2f(std::min(low.x, v.x), std::min(low.y, v.y));
            high = Vector2f(std::max(high.x, v.x), std::max(high.y, v.y));
        }
}
} // namespace

TEST(SpriteTilingOutline, SlicedAtTheNaturalSizeGivesBackTheOutlineInPiecesAtTheGridLines)
{
    const SpriteTilingProperty sliced = Layout(kSpriteTilingSliced, Vector2f(2, 2), Vector2f(2, 2), Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
    Polygon2D out(kMemTempAlloc);
    BuildTiledPolygonOutline(sliced, 3, Paths({Square(0.8f)}), out);
    // One piece in each of the nine regions, together the square.
    ASSERT_EQ(9u, out.GetPathCount());
    float area = 0.0f;
    for (size_t p = 0; p < out.GetPathCount(); ++p)
        area += Area(out.GetPath(p));
    EXPECT_NEAR(1.6f * 1.6f, area, 1e-4f);
    Vector2f low, high;
    Bounds(out, low, high);
    EXPECT_NEAR(-0.8f, low.x, 1e-5f);
    EXPECT_NEAR(-0.8f, low.y, 1e-5f);
    EXPECT_NEAR(0.8f, high.x, 1e-5f);
    EXPECT_NEAR(0.8f, high.y, 1e-5f);
}

TEST(SpriteTilingOutline, ContinuousTilesCopyTheOutlineIntoEveryTile)
{
    struct Case
    {
        Vector2f newSize;
        size_t copies;
    };
    const Case cases[] = {{Vector2f(2, 2), 4}, {Vector2f(3, 2), 6}, {Vector2f(1, 1), 1}};
    for (const Case& c : cases)
    {
        Polygon2D out(kMemTempAlloc);
        BuildTiledPolygonOutline(Layout(kSpriteTilingTiled, Vector2f(1, 1), c.newSize), 3, Paths({Square(0.3f)}), out);
        ASSERT_EQ(c.copies, out.GetPathCount()) << c.newSize.x << " x " << c.newSize.y;
        for (size_t p = 0; p < out.GetPathCount(); ++p)
        {
            const Polygon2D::Path& path = out.GetPath(p);
            ASSERT_EQ(4u, path.size());
            EXPECT_NEAR(0.36f, Area(path), 1e-4f);
            // Tile centres lie one sprite apart from the layout's lower left tile, whose centre is half a sprite in.
            const float cx = (path[0].x + path[2].x) * 0.5f + c.newSize.x * 0.5f - 0.5f;
            const float cy = (path[0].y + path[2].y) * 0.5f + c.newSize.y * 0.5f - 0.5f;
            EXPECT_NEAR(std::round(cx), cx, 1e-4f) << p;
            EXPECT_NEAR(std::round(cy), cy, 1e-4f) << p;
        }
    }
}

TEST(SpriteTilingOutline, ACutLastTileKeepsThePartOfTheOutlineInsideTheCut)
{
    // 1.5 sprites wide: the second tile is cut at half a sprite, through the square (0.2 to 0.8 across the tile).
    Polygon2D out(kMemTempAlloc);
    BuildTiledPolygonOutline(Layout(kSpriteTilingTiled, Vector2f(1, 1), Vector2f(1.5f, 1)), 3, Paths({Square(0.3f)}), out);
    ASSERT_EQ(2u, out.GetPathCount());
    EXPECT_NEAR(0.36f, Area(out.GetPath(0)), 1e-4f);
    EXPECT_NEAR(0.18f, Area(out.GetPath(1)), 1e-4f);
    Vector2f low, high;
    Bounds(out, low, high);
    EXPECT_NEAR(0.75f, high.x, 1e-5f);  // the layout's right edge: the cut
}

TEST(SpriteTilingOutline, APointBeyondTheSpritesLeftEdgeStaysAsFarBeyondTheLayoutsEdge)
{
    // Sprite 2 x 2 with borders of 0.5, drawn sliced at 4 x 4: the outline pokes 0.1 out of the left edge in the
    // middle-left region.
    const SpriteTilingProperty sliced = Layout(kSpriteTilingSliced, Vector2f(2, 2), Vector2f(4, 4), Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
    Polygon2D out(kMemTempAlloc);
    BuildTiledPolygonOutline(sliced, 3, Paths({{{-1.1f, -0.2f}, {-0.8f, -0.2f}, {-0.8f, 0.2f}, {-1.1f, 0.2f}}}), out);
    ASSERT_EQ(1u, out.GetPathCount());
    Vector2f low, high;
    Bounds(out, low, high);
    EXPECT_NEAR(-2.1f, low.x, 1e-5f);  // the layout's left edge at -2, the overshoot unscaled
    EXPECT_NEAR(-1.8f, high.x, 1e-5f); // inside the border, which keeps its size when sliced
    // The middle row is stretched from 1 to 3 units: 0.4 high becomes 1.2.
    EXPECT_NEAR(1.2f, high.y - low.y, 1e-4f);
}

TEST(SpriteTilingOutline, NoTilingBrokenPointsAndShortPathsGiveFewerPiecesNeverAFailure)
{
    Polygon2D out(kMemTempAlloc);
    BuildTiledPolygonOutline(Layout(kSpriteTilingNone, Vector2f(1, 1), Vector2f(2, 2)), 3, Paths({Square(0.3f)}), out);
    EXPECT_EQ(0u, out.GetPathCount());
    BuildTiledPolygonOutline(Layout(kSpriteTilingTiled, Vector2f(1, 1), Vector2f(2, 2)), 3, Paths({{{0, 0}, {0.1f, 0}}}), out);
    EXPECT_EQ(0u, out.GetPathCount());
    // A layout of a billion tiles is refused rather than filled.
    BuildTiledPolygonOutline(Layout(kSpriteTilingTiled, Vector2f(1e-4f, 1e-4f), Vector2f(1e4f, 1e4f)), 3, Paths({Square(1e-5f)}), out);
    EXPECT_EQ(0u, out.GetPathCount());
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f);
    const float odd[] = {NAN, INFINITY, -INFINITY, 1e30f};
    for (int run = 0; run < 300; ++run)
    {
        std::vector<Vector2f> path;
        for (int i = 0; i < 3 + run % 20; ++i)
            path.push_back(Vector2f(coordinate(random), coordinate(random)));
        if (run % 3 == 0)
            path[size_t(run) % path.size()].x = odd[run % 4];
        SpriteTilingProperty property = Layout(run % 2 == 0 ? kSpriteTilingSliced : kSpriteTilingTiled, Vector2f(2, 2),
                                               Vector2f(1.0f + coordinate(random) * coordinate(random), 3.0f), Vector4f(0.5f, 0.25f, 0.5f, 0.25f));
        property.adaptiveTiling = run % 4 == 1;
        Polygon2D pieces(kMemTempAlloc);
        BuildTiledPolygonOutline(property, 3, Paths({path}), pieces);
        for (size_t p = 0; p < pieces.GetPathCount(); ++p)
            EXPECT_GE(pieces.GetPath(p).size(), 3u);
    }
}

// Boxes: a sprite of 3 x 3 with borders of 1 drawn at 5 x 4, so the centre section is 3 x 2 over a 1 x 1 texture.
TEST(SpriteTilingOutline, ABoxInTheCentreIsOneScaledRectangleSlicedAndOnePerTileTiled)
{
    const Vector4f border(1, 1, 1, 1);
    Polygon2D sliced(kMemTempAlloc);
    BuildTiledBoxOutline(Layout(kSpriteTilingSliced, Vector2f(3, 3), Vector2f(5, 4), border), Vector2f(-0.3f, -0.3f), Vector2f(0.3f, 0.3f), sliced);
    ASSERT_EQ(1u, sliced.GetPathCount());
    Vector2f low, high;
    Bounds(sliced, low, high);
    EXPECT_NEAR(-0.9f, low.x, 1e-5f);
    EXPECT_NEAR(-0.6f, low.y, 1e-5f);
    EXPECT_NEAR(0.9f, high.x, 1e-5f);
    EXPECT_NEAR(0.6f, high.y, 1e-5f);

    Polygon2D tiled(kMemTempAlloc);
    BuildTiledBoxOutline(Layout(kSpriteTilingTiled, Vector2f(3, 3), Vector2f(5, 4), border), Vector2f(-0.3f, -0.3f), Vector2f(0.3f, 0.3f), tiled);
    ASSERT_EQ(6u, tiled.GetPathCount());
    for (size_t p = 0; p < tiled.GetPathCount(); ++p)
    {
        const Polygon2D::Path& path = tiled.GetPath(p);
        ASSERT_EQ(4u, path.size());
        EXPECT_NEAR(0.36f, Area(path), 1e-4f) << p;
        // Each copy sits in the middle of its tile: tile centres at x -1, 0, 1 and y -0.5, 0.5.
        const float cx = (path[0].x + path[2].x) * 0.5f, cy = (path[0].y + path[2].y) * 0.5f;
        EXPECT_NEAR(float(int(p % 3)) - 1.0f, cx, 1e-4f) << p;
        EXPECT_NEAR(float(int(p / 3)) - 0.5f, cy, 1e-4f) << p;
    }
}

TEST(SpriteTilingOutline, ABoxWithoutTilingOrWithBrokenCornersGivesNothing)
{
    Polygon2D out(kMemTempAlloc);
    BuildTiledBoxOutline(Layout(kSpriteTilingNone, Vector2f(1, 1), Vector2f(2, 2)), Vector2f(-0.3f, -0.3f), Vector2f(0.3f, 0.3f), out);
    BuildTiledBoxOutline(Layout(kSpriteTilingTiled, Vector2f(1, 1), Vector2f(2, 2)), Vector2f(NAN, -0.3f), Vector2f(0.3f, 0.3f), out);
    BuildTiledBoxOutline(Layout(kSpriteTilingTiled, Vector2f(1, 1), Vector2f(2, 2)), Vector2f(-0.3f, -0.3f), Vector2f(INFINITY, 0.3f), out);
    EXPECT_EQ(0u, out.GetPathCount());
    std::mt19937 random(11);
    std::uniform_real_distribution<float> v(-4.0f, 4.0f);
    for (int run = 0; run < 300; ++run)
    {
        SpriteTilingProperty property = Layout(run % 2 == 0 ? kSpriteTilingSliced : kSpriteTilingTiled, Vector2f(2, 2),
                                               Vector2f(std::fabs(v(random)) + 0.01f, std::fabs(v(random)) + 0.01f),
                                               Vector4f(0.5f * float(run % 3), 0.25f, 0.5f, 0.25f * float(run % 2)));
        property.adaptiveTiling = run % 4 == 1;
        const float x0 = v(random), y0 = v(random);
        Polygon2D pieces(kMemTempAlloc);
        BuildTiledBoxOutline(property, Vector2f(x0, y0), Vector2f(x0 + std::fabs(v(random)), y0 + std::fabs(v(random))), pieces);
        for (size_t p = 0; p < pieces.GetPathCount(); ++p)
            EXPECT_EQ(4u, pieces.GetPath(p).size());
    }
}
