/*
 * Runs the tessellator on small outlines whose filled area can be worked out by hand and checks
 * the output by geometry, not by exact vertex order. Tessellate makes one job from contours and
 * hands back plain copies of the status, vertices and elements. SignedArea adds up triangle
 * output, while PieceSizes reads output of larger polygon sizes, where an element may have unused
 * slots. The tests cover winding rules, crossing edges, refused or empty input and the merging of
 * triangles into convex pieces.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Platform/Tessellator/Tessellator.h"

namespace
{
struct Result
{
    int status;
    std::vector<float> vertices;
    std::vector<int> elements;
};

// Each contour is a flat list of x, y pairs. A null vertex or element pointer leaves the matching
// vector empty, so callers can test for no output without touching the tessellator.
Result Tessellate(const std::vector<std::vector<float>>& contours, int winding = TESS_WINDING_NONZERO, int polySize = 3)
{
    TESStesselator* tess = tessNewTess(nullptr);
    // The stride is in bytes and the count in points: eight floats give four points.
    for (const std::vector<float>& c : contours)
        tessAddContour(tess, 2, c.data(), 2 * sizeof(float), int(c.size() / 2));
    Result r;
    r.status = tessTesselate(tess, winding, TESS_POLYGONS, polySize, 2, nullptr);
    const float* v = tessGetVertices(tess);
    if (v != nullptr)
        r.vertices.assign(v, v + 2 * tessGetVertexCount(tess));
    const int* e = tessGetElements(tess);
    if (e != nullptr)
        r.elements.assign(e, e + polySize * tessGetElementCount(tess));
    // The vertex and element arrays belong to the tessellator, so they are copied out before it is
    // deleted.
    tessDeleteTess(tess);
    return r;
}

// Sum of the triangles' signed areas; every element names an output vertex.
double SignedArea(const Result& r)
{
    double area = 0;
    const int count = int(r.vertices.size() / 2);
    // Written as i + 2 < size because size() - 2 would wrap round on an empty list.
    for (size_t i = 0; i + 2 < r.elements.size(); i += 3)
    {
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_GE(r.elements[i + k], 0);
            EXPECT_LT(r.elements[i + k], count);
        }
        const float* a = &r.vertices[2 * r.elements[i]];
        const float* b = &r.vertices[2 * r.elements[i + 1]];
        const float* c = &r.vertices[2 * r.elements[i + 2]];
        // Half the cross product of two edges: (0,0), (4,0), (4,4) gives (4 * 4 - 4 * 0) / 2 = 8.
        // A clockwise triangle would count as negative and pull the sum below the expected area.
        area += ((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])) / 2.0;
    }
    return area;
}

const std::vector<float> kSquare = {0, 0, 4, 0, 4, 4, 0, 4};
// Runs against the direction of kSquare, so the winding number inside it is 1 - 1 = 0 and the
// non-zero rule leaves it unfilled.
const std::vector<float> kHoleClockwise = {1, 1, 1, 3, 3, 3, 3, 1};
// Shares the region from (2,2) to (4,4), of area 4, with kSquare.
const std::vector<float> kOverlapping = {2, 2, 6, 2, 6, 6, 2, 6};
}

TEST(Tessellator, NonZeroWindingCoversOutlinesLessOppositeHoles)
{
    struct Case { const char* name; std::vector<std::vector<float>> contours; double area; };
    // Expected areas: 4 * 4 = 16; less the 2 * 2 hole, 12; 16 + 16 - 4 = 28, the overlap counted
    // once; and 3 * 1 + 1 * 2 = 5 for the L.
    const Case cases[] = {
        {"square", {kSquare}, 16},
        {"square with a hole", {kSquare, kHoleClockwise}, 12},
        {"two overlapping squares: their union", {kSquare, kOverlapping}, 28},
        {"concave L", {{0, 0, 3, 0, 3, 1, 1, 1, 1, 3, 0, 3}}, 5},
    };
    for (const Case& c : cases)
    {
        const Result r = Tessellate(c.contours);
        EXPECT_EQ(1, r.status) << c.name;
        // Counter-clockwise triangles of positive area, covering exactly the filled region.
        EXPECT_NEAR(c.area, SignedArea(r), 1e-4) << c.name;
    }
}

TEST(Tessellator, CrossingEdgesMakeNewVertices)
{
    // A bow tie: its two lobes meet where the edges cross, a vertex of no input.
    TESStesselator* tess = tessNewTess(nullptr);
    // The edges (0,0)-(2,2) and (2,0)-(0,2) cross at (1,1). The lobes wind in opposite directions,
    // yet both are non-zero, so each gives one triangle.
    const float bowTie[8] = {0, 0, 2, 2, 2, 0, 0, 2};
    tessAddContour(tess, 2, bowTie, 2 * sizeof(float), 4);
    ASSERT_EQ(1, tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr));
    EXPECT_EQ(2, tessGetElementCount(tess));
    bool madeCentre = false;
    // A vertex index of TESS_UNDEF marks a vertex that corresponds to no input point.
    for (int v = 0; v < tessGetVertexCount(tess); ++v)
        if (tessGetVertexIndices(tess)[v] == TESS_UNDEF)
            madeCentre = std::fabs(tessGetVertices(tess)[2 * v] - 1) < 1e-6f && std::fabs(tessGetVertices(tess)[2 * v + 1] - 1) < 1e-6f;
    EXPECT_TRUE(madeCentre);
    tessDeleteTess(tess);
}

TEST(Tessellator, UnsupportedRequestsAndNothingToDoGiveNoElements)
{
    // Two corners cannot make a polygon, so this size has to be refused with status 0.
    const Result lines = Tessellate({kSquare}, TESS_WINDING_NONZERO, 2);
    EXPECT_EQ(0, lines.status);
    EXPECT_TRUE(lines.elements.empty());
    const Result empty = Tessellate({});
    EXPECT_TRUE(empty.elements.empty());
    // A contour of two points encloses nothing.
    const Result line = Tessellate({{0, 0, 1, 1}});
    EXPECT_TRUE(line.elements.empty());
    tessDeleteTess(nullptr);
}

namespace
{
// Points of the unit circle, counter-clockwise from (1,0); the first is not repeated at the end.
std::vector<float> RegularPolygon(int sides)
{
    std::vector<float> points;
    for (int k = 0; k < sides; ++k)
    {
        points.push_back(std::cos(6.2831853f * float(k) / float(sides)));
        points.push_back(std::sin(6.2831853f * float(k) / float(sides)));
    }
    return points;
}

// The pieces of a merged result: their corner counts, each checked convex and counter-clockwise, and their area.
std::vector<int> PieceSizes(const Result& r, int polySize, double& area)
{
    std::vector<int> sizes;
    area = 0;
    for (size_t e = 0; e + size_t(polySize) <= r.elements.size(); e += size_t(polySize))
    {
        std::vector<int> corners;
        // A piece with fewer corners than polySize is padded with TESS_UNDEF: a square at size 8
        // has four indices, then four unused slots.
        for (int k = 0; k < polySize && r.elements[e + size_t(k)] != TESS_UNDEF; ++k)
            corners.push_back(r.elements[e + size_t(k)]);
        const size_t n = corners.size();
        for (size_t i = 0; i < n; ++i)
        {
            const float* a = &r.vertices[2 * size_t(corners[i])];
            const float* b = &r.vertices[2 * size_t(corners[(i + 1) % n])];
            const float* c = &r.vertices[2 * size_t(corners[(i + 2) % n])];
            // The cross product of two successive edges is negative at a clockwise turn; the small
            // tolerance admits corners that are straight but for rounding.
            EXPECT_GE((b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]), -1e-6f);
            area += (a[0] * b[1] - b[0] * a[1]) / 2.0;
        }
        sizes.push_back(int(n));
    }
    return sizes;
}
}

TEST(Tessellator, LargerPolygonSizesMergeTrianglesIntoConvexPieces)
{
    double area = 0;
    EXPECT_EQ(std::vector<int>({4}), PieceSizes(Tessellate({kSquare}, TESS_WINDING_ODD, 8), 8, area));
    EXPECT_NEAR(16.0, area, 1e-4);
    EXPECT_EQ(std::vector<int>({8}), PieceSizes(Tessellate({RegularPolygon(8)}, TESS_WINDING_ODD, 8), 8, area));
    // Twelve corners exceed the limit of eight, so one piece cannot hold them.
    const std::vector<int> twelve = PieceSizes(Tessellate({RegularPolygon(12)}, TESS_WINDING_ODD, 8), 8, area);
    EXPECT_GE(twelve.size(), 2u);
    for (int n : twelve)
        EXPECT_LE(n, 8);
    // An L is not convex: two or more pieces that still cover its area of 3.
    const std::vector<float> ell = {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2};
    EXPECT_GE(PieceSizes(Tessellate({ell}, TESS_WINDING_ODD, 8), 8, area).size(), 2u);
    EXPECT_NEAR(3.0, area, 1e-4);
    // Odd winding: the overlap of two squares is a hole.
    PieceSizes(Tessellate({kSquare, kOverlapping}, TESS_WINDING_ODD, 8), 8, area);
    // The overlap of 4 lies in both squares and is filled in neither, so it is taken off twice: 32
    // - 8 = 24.
    EXPECT_NEAR(16.0 + 16.0 - 2 * 4.0, area, 1e-3);
}
