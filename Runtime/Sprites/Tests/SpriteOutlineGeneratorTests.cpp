/*
 * Checks the way from pixels to outline paths to a triangle mesh, on small shapes with exact
 * expected numbers and on seeded random ones where only general rules can be tested. Pixels turns
 * a predicate into an RGBA buffer, Generate traces that into paths (or AddPath supplies them
 * directly), and TessellateAll returns the triangles, which CheckedArea and Covers measure
 * whatever their winding. Dilated and ComponentSizes work out separately which pixels the
 * generator may drop, so that the random masks demand cover only for the rest. The simplification
 * tests use OutlinePath on its own and judge its points geometrically.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Sprites/SpriteOutlineGenerator.h"

namespace
{
// width x height RGBA pixels, opaque where `opaque` says so.
std::vector<uint8_t> Pixels(int width, int height, const std::function<bool(int, int)>& opaque)
{
    // The colour bytes stay 0; only the alpha byte, the fourth of each pixel, is written below. In
    // a 9 pixel wide image, pixel (4, 4) has its alpha at (4 * 9 + 4) * 4 + 3 = 163.
    std::vector<uint8_t> p(size_t(width) * height * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p[(size_t(y) * width + x) * 4 + 3] = opaque(x, y) ? 255 : 0;
    return p;
}

// An indexed triangle list: three 16-bit indices for each triangle, so a mesh can address at most
// 65,536 vertices.
struct Mesh
{
    dynamic_array<Vector2f> vertices{kMemDefault};
    dynamic_array<uint16_t> indices{kMemDefault};
};

// Starts from an empty mesh, because Tessellate leaves its outputs as they were when there are no
// paths.
Mesh TessellateAll(const SpriteOutlineGenerator& g, bool snap = false)
{
    Mesh m;
    g.Tessellate(m.vertices, m.indices, snap);
    return m;
}

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the line from
// o to a with y pointing up, 0 when the three are in line. For (0, 0), (1, 0), (0, 1) it is 1. The
// products are taken in double to keep small areas from rounding away.
double Cross(Vector2f o, Vector2f a, Vector2f b)
{
    return double(a.x - o.x) * (b.y - o.y) - double(a.y - o.y) * (b.x - o.x);
}

// The triangles' unsigned area; every index names a vertex.
double CheckedArea(const Mesh& m)
{
    EXPECT_EQ(0u, m.indices.size() % 3);
    double area = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    {
        // Indices are checked before any of the three vertices is read; a bad one ends the sum,
        // since the area would mean nothing.
        for (int k = 0; k < 3; ++k)
            if (m.indices[i + k] >= m.vertices.size())
            {
                ADD_FAILURE() << "index " << m.indices[i + k] << " of " << m.vertices.size();
                return 0;
            }
        // Taking the absolute value per triangle means that overlapping triangles add up instead
        // of cancelling. A total equal to the shape's area therefore also speaks against overlaps.
        area += std::fabs(Cross(m.vertices[m.indices[i]], m.vertices[m.indices[i + 1]], m.vertices[m.indices[i + 2]])) / 2;
    }
    return area;
}

// A point is in a triangle when it is not on the left of one edge and on the right of another.
// Testing for mixed signs rather than for one sign accepts both windings, and a point on an edge,
// with a cross product of 0, counts as covered.
bool Covers(const Mesh& m, Vector2f p)
{
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    {
        const Vector2f a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
        const double d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
        const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(negative && positive))
            return true;
    }
    return false;
}

// Grows the set pixels by `extrude` steps up, down, left or right, which gives diamonds, not
// squares: with 1, a lone pixel becomes a cross of five. The search window is clamped to the
// image, and the `!out` test in the row loop ends the search once a neighbour is found, as the
// break leaves only the inner loop.
std::vector<uint8_t> Dilated(const std::vector<uint8_t>& opaque, int w, int h, int extrude)
{
    std::vector<uint8_t> out(opaque.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int v = std::max(0, y - extrude); v <= std::min(h - 1, y + extrude) && !out[size_t(y) * w + x]; ++v)
                for (int u = std::max(0, x - extrude); u <= std::min(w - 1, x + extrude); ++u)
                    if (opaque[size_t(v) * w + u] && std::abs(u - x) + std::abs(v - y) <= extrude)
                    {
                        out[size_t(y) * w + x] = 1;
                        break;
                    }
    return out;
}

// For every set pixel the size of its 8-connected component (0 for clear pixels).
std::vector<int> ComponentSizes(const std::vector<uint8_t>& set, int w, int h)
{
    // A label of -1 means not visited yet; other labels index `sizes`.
    std::vector<int> label(set.size(), -1), sizes;
    for (size_t start = 0; start < set.size(); ++start)
    {
        if (!set[start] || label[start] >= 0)
            continue;
        const int id = int(sizes.size());
        sizes.push_back(0);
        std::vector<size_t> stack{start};
        // Pixels are labelled when pushed, not when popped. Otherwise several neighbours could
        // push the same pixel and it would be counted more than once.
        label[start] = id;
        while (!stack.empty())
        {
            const size_t i = stack.back();
            stack.pop_back();
            ++sizes[id];
            const int x = int(i % w), y = int(i / w);
            for (int v = y - 1; v <= y + 1; ++v)
                for (int u = x - 1; u <= x + 1; ++u)
                    if (u >= 0 && v >= 0 && u < w && v < h && set[size_t(v) * w + u] && label[size_t(v) * w + u] < 0)
                    {
                        label[size_t(v) * w + u] = id;
                        stack.push_back(size_t(v) * w + u);
                    }
        }
    }
    std::vector<int> out(set.size(), 0);
    for (size_t i = 0; i < set.size(); ++i)
        out[i] = label[i] >= 0 ? sizes[label[i]] : 0;
    return out;
}

// Every pixel centre that `opaque` marks lies inside the mesh.
void ExpectCoversOpaquePixels(const Mesh& m, int width, int height, const std::function<bool(int, int)>& opaque)
{
    // A failing ASSERT leaves only this helper, at the first uncovered pixel. The calling test
    // goes on, which lets the random mask test print its map afterwards.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_TRUE(!opaque(x, y) || Covers(m, Vector2f(x + 0.5f, y + 0.5f))) << "pixel " << x << ", " << y;
}
}

TEST(SpriteOutlineGenerator, ASinglePixelIsDroppedUnlessExtrudedIntoACross)
{
    const auto onePixel = [](int x, int y) { return x == 4 && y == 4; };
    const std::vector<uint8_t> pixels = Pixels(9, 9, onePixel);
    SpriteOutlineGenerator bare;
    // The arguments after the size are a value that is 0 throughout these tests, hole detection,
    // the extrusion in pixels, the reduction and the push-out distance. Without extrusion the
    // pixel's contour is too small to be kept.
    bare.Generate(pixels.data(), 9, 9, 0, 1, 0, 0.0f, 1.0f);
    EXPECT_EQ(0u, bare.GetPathCount());
    SpriteOutlineRect bounds;
    EXPECT_FALSE(bare.GetBounds(bounds));
    // With no paths the outputs keep what they held.
    Mesh kept;
    kept.vertices.push_back(Vector2f(7, 7));
    kept.indices.push_back(0);
    bare.Tessellate(kept.vertices, kept.indices, false);
    EXPECT_EQ(1u, kept.vertices.size());
    EXPECT_EQ(1u, kept.indices.size());

    SpriteOutlineGenerator extruded;
    extruded.Generate(pixels.data(), 9, 9, 0, 1, 1, 0.0f, 1.0f);
    ASSERT_EQ(1u, extruded.GetPathCount());
    EXPECT_EQ(kOutlinePathOutline, extruded.GetPath(0).kind);
    // The trace cuts the cross's four inner corners diagonally: 5 pixels and four half pixels.
    EXPECT_EQ(7.0f, extruded.GetPath(0).area);
    const Mesh m = TessellateAll(extruded);
    EXPECT_GT(CheckedArea(m), 5.0);
    ExpectCoversOpaquePixels(m, 9, 9, [](int x, int y) { return std::abs(x - 4) + std::abs(y - 4) <= 1; });
}

TEST(SpriteOutlineGenerator, AnOpaqueRectangleStaysWithinItsBounds)
{
    const int w = 12, h = 7;
    const std::vector<uint8_t> pixels = Pixels(w, h, [](int, int) { return true; });
    SpriteOutlineGenerator g;
    // The shape already fills the rectangle, so the extrusion and the push-out would both carry
    // points outside it; the results must be held to 0..12 and 0..7.
    g.Generate(pixels.data(), w, h, 0, 1, 1, 0.5f, 1.0f);
    ASSERT_EQ(1u, g.GetPathCount());
    for (const OutlinePoint& p : g.GetPath(0).points)
    {
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, float(w));
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, float(h));
    }
    SpriteOutlineRect bounds;
    ASSERT_TRUE(g.GetBounds(bounds));
    EXPECT_EQ(0.0f, bounds.x);
    EXPECT_EQ(0.0f, bounds.y);
    EXPECT_EQ(float(w), bounds.width);
    EXPECT_EQ(float(h), bounds.height);
    // 12 x 7 = 84: together with the bounds above, this leaves no room for gaps or overlaps.
    EXPECT_NEAR(double(w * h), CheckedArea(TessellateAll(g)), 1e-3);
}

// Holes of random rings near the edges, simplified and pushed hard: every point stays on the sprite's rectangle.
TEST(SpriteOutlineGenerator, HolePointsStayInsideTheSpritesRectangle)
{
    // A small generator of its own with a fixed seed, so that each run sees the same 200 rounds.
    // The multiplication wraps at 32 bits, and the shift by 8 drops the low bits, which repeat
    // after short periods in such a generator.
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    for (int round = 0; round < 200; ++round)
    {
        const int width = 4 + int(next(20)), height = 4 + int(next(20));
        // x0 lies in 1..width - 2, which keeps a column free on the left and makes the range
        // passed for x1 at least 1, so `next` never divides by zero.
        const int x0 = int(next(uint32_t(width - 2))) + 1, y0 = int(next(uint32_t(height - 2))) + 1;
        // x1 lies in x0 + 1..width - 1: the hole is at least one pixel wide and leaves a column on
        // the right. With width 4 and x0 = 2 the range is 1 and x1 can only be 3.
        const int x1 = x0 + 1 + int(next(uint32_t(width - x0 - 1))), y1 = y0 + 1 + int(next(uint32_t(height - y0 - 1)));
        // Outside the hole about one pixel in 16 is cleared too. Each such call draws a new random
        // number, so the predicate may answer differently when asked twice; it is used once per
        // pixel, to fill the buffer.
        const auto ring = [&](int x, int y) { return !(x >= x0 && x < x1 && y >= y0 && y < y1) && next(16) != 0; };
        const std::vector<uint8_t> pixels = Pixels(width, height, ring);
        SpriteOutlineGenerator g;
        // Reductions run from 0 to 1 in steps of 0.01, push-outs from 0 to 9.75 in steps of 0.25,
        // which is more than the width of many of these sprites.
        const float reduction = float(next(101)) / 100.0f, pushOut = float(next(40)) / 4.0f;
        g.Generate(pixels.data(), width, height, 0, 1, int(next(3)), reduction, pushOut);
        for (size_t p = 0; p < g.GetPathCount(); ++p)
            for (const OutlinePoint& point : g.GetPath(p).points)
            {
                ASSERT_GE(point.x, 0.0f) << round;
                ASSERT_LE(point.x, float(width)) << round;
                ASSERT_GE(point.y, 0.0f) << round;
                ASSERT_LE(point.y, float(height)) << round;
            }
    }
}

TEST(SpriteOutlineGenerator, ARingKeepsItsHoleOnlyWhenAskedAndLargeEnough)
{
    const int size = 16;
    // The clear centre is 8 x 8 = 64 of 256 pixels, exactly a quarter. The extrusion by 1 used
    // below shrinks it, which brings it under the limit that the last case depends on.
    const auto ring = [](int x, int y) { return !(x >= 4 && x < 12 && y >= 4 && y < 12); };
    const std::vector<uint8_t> pixels = Pixels(size, size, ring);
    struct Case { const char* name; int detectHoles; float reduction; size_t paths; };
    const Case cases[] = {
        {"holes ignored", 0, 0.0f, 1},
        {"holes detected", 1, 0.0f, 2},
        {"only the lowest bit counts", 2, 0.0f, 1},
        {"automatic detail drops a hole under a quarter of the rectangle", 1, -1.0f, 1},
    };
    for (const Case& c : cases)
    {
        SpriteOutlineGenerator g;
        g.Generate(pixels.data(), size, size, 0, c.detectHoles, 1, c.reduction, 1.0f);
        // The count is asserted first because the hole is read as path 1 further down.
        ASSERT_EQ(c.paths, g.GetPathCount()) << c.name;
        const Mesh m = TessellateAll(g);
        const double area = CheckedArea(m);
        ExpectCoversOpaquePixels(m, size, size, ring);
        if (c.paths == 2)
        {
            EXPECT_EQ(kOutlinePathHole, g.GetPath(1).kind) << c.name;
            EXPECT_LT(area, double(size * size) - 1) << c.name;
            EXPECT_FALSE(Covers(m, Vector2f(8, 8))) << c.name;
        }
        else
        {
            // Without a hole path the centre is filled as well, so the mesh is the full 256.
            EXPECT_NEAR(double(size * size), area, 1e-3) << c.name;
            EXPECT_TRUE(Covers(m, Vector2f(8, 8))) << c.name;
        }
    }
}

TEST(SpriteOutlineGenerator, CornersCloserThanATolerancesWeldAndSnapRounds)
{
    SpriteOutlineGenerator g;
    const Vector2f a[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The first corner is 0.000005 away from a's corner (1, 1) on both axes. The two must become
    // one vertex, giving 4 + 4 - 1 = 7, while the squares keep their joint area of 2.
    const Vector2f b[4] = {{1.000005f, 1.000005f}, {2, 1}, {2, 2}, {1, 2}};
    g.AddPath(a, 4, 2, 2);
    g.AddPath(b, 4, 2, 2);
    const Mesh m = TessellateAll(g);
    EXPECT_EQ(7u, m.vertices.size());
    EXPECT_NEAR(2.0, CheckedArea(m), 1e-4);

    SpriteOutlineGenerator offGrid;
    const Vector2f c[4] = {{0.2f, 0.3f}, {3.6f, 0.1f}, {3.7f, 2.8f}, {0.4f, 3.2f}};
    offGrid.AddPath(c, 4, 4, 4);
    const Mesh snapped = TessellateAll(offGrid, true);
    // An empty mesh would let the loop below pass without checking anything.
    ASSERT_FALSE(snapped.vertices.empty());
    for (const Vector2f& v : snapped.vertices)
    {
        EXPECT_EQ(std::floor(v.x), v.x);
        EXPECT_EQ(std::floor(v.y), v.y);
    }
}

TEST(SpriteOutlineGenerator, SimplificationKeepsShortPathsAndAtLeastFivePoints)
{
    OutlinePath square;
    for (const Vector2f& p : {Vector2f(0, 0), Vector2f(4, 0), Vector2f(4, 4), Vector2f(0, 4)})
        square.unsimplified.push_back(OutlinePoint{p.x, p.y});
    // Four points are already below the minimum of five, so even a full reduction leaves them
    // alone.
    square.Simplify(1.0f);
    EXPECT_EQ(4u, square.points.size());

    // A 40-gon circle reduced as far as it goes: never below five points (a convex vertex whose
    // neighbours' normals are more than a right angle apart cannot go, so a few more may stay).
    OutlinePath circle;
    for (int i = 0; i < 40; ++i)
    {
        const float angle = float(i) * 6.2831853f / 40;
        circle.unsimplified.push_back(OutlinePoint{10 + 8 * std::cos(angle), 10 + 8 * std::sin(angle)});
    }
    circle.Simplify(1.0f);
    EXPECT_GE(circle.points.size(), 5u);
    EXPECT_LE(circle.points.size(), 8u);
    // Each call starts again from `unsimplified`, not from the last result: after the full
    // reduction, 0 brings back all 40 points, and 0.5 then leaves half of them.
    circle.Simplify(0.0f);
    EXPECT_EQ(40u, circle.points.size());
    circle.Simplify(0.5f);
    EXPECT_EQ(20u, circle.points.size());
}

TEST(SpriteOutlineGenerator, RandomAlphaMasksGiveValidCoveringMeshes)
{
    std::mt19937 rng(120);
    for (int round = 0; round < 300; ++round)
    {
        const int w = 1 + int(rng() % 48), h = 1 + int(rng() % 48);
        // A few random discs and rectangles, with random speckle.
        std::vector<uint8_t> opaque(size_t(w) * h, 0);
        const int shapes = 1 + int(rng() % 4);
        for (int s = 0; s < shapes; ++s)
        {
            const int cx = int(rng() % w), cy = int(rng() % h), r = 1 + int(rng() % 12);
            // Shapes are combined by toggling, so where two overlap the pixels turn clear again,
            // which produces holes and thin slivers. The rectangles reach r to each side but only
            // r / 2 up and down; with r = 1 they are a single row.
            const bool disc = rng() % 2;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (disc ? (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r : std::abs(x - cx) <= r && std::abs(y - cy) <= r / 2)
                        opaque[size_t(y) * w + x] ^= 1;
        }
        // One toggle for every 20 pixels; images with fewer than 20 get none.
        for (int k = 0; k < w * h / 20; ++k)
            opaque[rng() % opaque.size()] ^= 1;
        const int extrude = 1 + int(rng() % 3);
        // Contours under 4 square pixels are dropped: only pixels whose extruded 8-connected
        // component has at least 4 pixels must be covered.
        const std::vector<int> component = ComponentSizes(Dilated(opaque, w, h, extrude), w, h);
        const auto isOpaque = [&](int x, int y) { return opaque[size_t(y) * w + x] != 0; };
        // Only pixels that were opaque before the extrusion are demanded. The grown rim is not,
        // since the trace cuts its inner and outer corners.
        const auto mustCover = [&](int x, int y) { return isOpaque(x, y) && component[size_t(y) * w + x] >= 4; };
        const std::vector<uint8_t> pixels = Pixels(w, h, isOpaque);
        const float reductions[4] = {0.0f, 0.5f, 1.0f, -1.0f};
        SpriteOutlineGenerator g;
        g.Generate(pixels.data(), w, h, 0, int(rng() % 2), extrude, reductions[rng() % 4], 1.0f);
        const Mesh m = TessellateAll(g);
        const bool anyLarge = std::find_if(component.begin(), component.end(), [](int c) { return c >= 4; }) != component.end();
        EXPECT_TRUE(!anyLarge || g.GetPathCount() > 0) << "round " << round;
        // Called for its index checks; the area of a random mask has no simple expected value.
        CheckedArea(m);
        ExpectCoversOpaquePixels(m, w, h, mustCover);
        // Stops at the first bad round, so the log holds one map instead of one for each later
        // round.
        if (HasFailure())
        {
            std::string map;
            // Rows are printed from the highest y down, so the picture has y pointing up like the
            // path coordinates listed under it.
            for (int y = h - 1; y >= 0; --y)
            {
                for (int x = 0; x < w; ++x)
                    map += isOpaque(x, y) ? '#' : '.';
                map += '\n';
            }
            for (size_t i = 0; i < g.GetPathCount(); ++i)
            {
                map += "path:";
                for (const OutlinePoint& p : g.GetPath(i).points)
                    map += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
                map += '\n';
            }
            ADD_FAILURE() << "round " << round << ": " << w << " x " << h << " extrude " << extrude << "\n" << map;
            return;
        }
    }
}

TEST(SpriteOutlineGenerator, MoreVerticesThanSixteenBitIndicesReachIsAFailedTessellation)
{
    // 16,385 separate unit squares: 65,540 distinct corners.
    SpriteOutlineGenerator g;
    // 16,384 squares would need 65,536 vertices, the most that 16-bit indices can tell apart; one
    // more square goes past that.
    for (int i = 0; i < 16385; ++i)
    {
        // A pitch of 3 leaves a gap of 2 between the unit squares, so no corners weld and the
        // vertex count really is four per square. 48 columns and 342 rows fit in the 144 x 1026
        // passed below.
        const float x = float(i % 48) * 3, y = float(i / 48) * 3;
        const Vector2f square[4] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
        g.AddPath(square, 4, 144, 1026);
    }
    LogCapture capture;
    const Mesh m = TessellateAll(g);
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_TRUE(m.indices.empty());
    const std::vector<CapturedLogEntry> log = capture.Take();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("Sprite outline tessellation failed: more than 65536 vertices", log[0].message);
}

namespace
{
// True only for a proper crossing, where each segment's ends lie strictly on opposite sides of the
// other. Segments that merely touch, share an end or lie in line do not count.
bool SegmentsCross(Vector2f a, Vector2f b, Vector2f c, Vector2f d)
{
    const double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Inside by the winding number, or within `tolerance` of the boundary.
bool InsideOrOn(const std::vector<OutlinePoint>& polygon, Vector2f p, float tolerance)
{
    int winding = 0;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vector2f a(polygon[i].x, polygon[i].y), b(polygon[(i + 1) % n].x, polygon[(i + 1) % n].y);
        const Vector2f ab(b.x - a.x, b.y - a.y);
        const float length2 = ab.x * ab.x + ab.y * ab.y;
        // The nearest point of the edge is its projection clamped to the two ends; a zero-length
        // edge from repeated points uses its start, which avoids dividing by zero.
        const float t = length2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2, 0.0f, 1.0f) : 0.0f;
        const float dx = p.x - (a.x + t * ab.x), dy = p.y - (a.y + t * ab.y);
        if (dx * dx + dy * dy <= tolerance * tolerance)
            return true;
        // Each edge includes its lower end and excludes its upper one, so a corner level with p is
        // not counted twice. For p = (2, 2) in a counter-clockwise 4 x 4 square at the origin,
        // only the rising right edge counts, and the winding is 1.
        if (a.y <= p.y && b.y > p.y && Cross(a, b, p) > 0)
            ++winding;
        else if (a.y > p.y && b.y <= p.y && Cross(a, b, p) < 0)
            --winding;
    }
    return winding != 0;
}
}

TEST(SpriteOutlineGenerator, SimplifiedPathsStaySimpleAndCoverTheirOriginalPoints)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int removed = 0;
    for (int round = 0; round < 300; ++round)
    {
        // A counter-clockwise star-shaped polygon with a ragged rim.
        OutlinePath path;
        const int count = 5 + int(rng() % 60);
        for (int i = 0; i < count; ++i)
        {
            // The jitter is at most 0.8 of a step, so the angles keep rising by at least 0.2 of a
            // step and the rim goes once around (50, 50) without crossing itself. That makes any
            // crossing found later the work of Simplify.
            const float angle = (float(i) + 0.8f * unit(rng)) * 6.2831853f / float(count);
            const float r = 5 + 15 * unit(rng);
            path.unsimplified.push_back(OutlinePoint{50 + r * std::cos(angle), 50 + r * std::sin(angle)});
        }
        const float reduction = unit(rng);
        path.Simplify(reduction);
        const std::vector<OutlinePoint>& s = path.points;
        ASSERT_GE(s.size(), 5u);
        removed += count - int(s.size());
        for (const OutlinePoint& p : path.unsimplified)
            ASSERT_TRUE(InsideOrOn(s, Vector2f(p.x, p.y), 1e-3f)) << "round " << round << ": a point was cut away";
        for (size_t i = 0; i < s.size(); ++i)
            for (size_t j = i + 2; j < s.size(); ++j)
            {
                // The first and last edges share point 0, just as edges i and i + 1 do, which the
                // inner loop skips by starting at i + 2.
                if (i == 0 && j + 1 == s.size())
                    continue;
                ASSERT_FALSE(SegmentsCross(Vector2f(s[i].x, s[i].y), Vector2f(s[i + 1].x, s[i + 1].y), Vector2f(s[j].x, s[j].y),
                                           Vector2f(s[(j + 1) % s.size()].x, s[(j + 1) % s.size()].y)))
                    << "round " << round << ": edges " << i << " and " << j << " cross";
            }
    }
    // The rounds did simplify: on average a good share of the points went.
    EXPECT_GT(removed, 300 * 10);
}

// A hole that a simplification pushed across its outline: the part outside the outline adds no cover, so the mesh
// is the outline less the overlap and stays inside the outline.
TEST(SpriteOutlineGenerator, AHoleCrossingItsOutlineCoversNothingOutsideIt)
{
    SpriteOutlineGenerator g;
    const Vector2f outline[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Vector2f hole[] = {{8, 2}, {8, 8}, {14, 8}, {14, 2}};  // clockwise, 6 x 6 with 2 x 6 inside
    g.AddPath(outline, 4, 16, 10);
    g.AddPath(hole, 4, 16, 10, kOutlinePathHole);
    const Mesh mesh = TessellateAll(g);
    // Only the 2 x 6 part of the hole inside the outline is taken away, not its full 36.
    EXPECT_NEAR(100.0 - 12.0, CheckedArea(mesh), 1e-3);
    for (const Vector2f& v : mesh.vertices)
        EXPECT_LE(v.x, 10.0f);
}
