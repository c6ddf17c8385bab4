/*
 * Checks the way from a polygon collider's paths to convex Box2D shapes: transforming and welding
 * points, decomposing outlines into pieces, and uniting tiled outlines through Clipper. Small
 * helpers build paths from point lists, and the test class sums the area of the resulting
 * fixtures, so a test can tell whether the pieces cover the outline without fixing how it was cut.
 * Bad input, such as non-finite, huge or random points and fuzzed streams, has to give fewer
 * shapes or none. The last tests cover what a collider takes from a sprite renderer beside it: its
 * first size and its tiling layout.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <vector>
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/ClipperPaths.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/PolygonDecomposition.h"
#include "Runtime/Physics2D/PolygonValidation.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Sprites/SpriteRenderer.h"

namespace
{
// Builds a Polygon2D with one path per inner list. A list may be empty or too short, as tests pass
// such input on purpose.
Polygon2D Paths(const std::vector<std::vector<Vector2f>>& paths)
{
    Polygon2D polygon(kMemTempAlloc);
    polygon.SetPathCount(paths.size());
    for (size_t p = 0; p < paths.size(); ++p)
        polygon.SetPath(int(p), paths[p].data(), paths[p].size());
    return polygon;
}

// Corners run counter-clockwise from the positive x axis. The first point is not repeated at the
// end, since a path closes itself. With 8 sides the step is 45 degrees.
std::vector<Vector2f> Regular(int sides, float radius = 1.0f, Vector2f centre = Vector2f(0, 0))
{
    std::vector<Vector2f> points;
    for (int k = 0; k < sides; ++k)
        points.push_back(centre + Vector2f(radius * std::cos(6.2831853f * float(k) / float(sides)), radius * std::sin(6.2831853f * float(k) / float(sides))));
    return points;
}

const std::vector<Vector2f> kSquare = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};

class PolygonCollider2DTest : public Physics2DTest
{
protected:
    // The component starts with a default outline, which SetPaths replaces, so the fixtures seen
    // by a test come from the given paths.
    PolygonCollider2D* NewPolygon(const Polygon2D& paths)
    {
        GameObject* go = CreateGameObject("Polygon", "Transform", nullptr);
        m_GameObjects.push_back(go);
        auto* polygon = static_cast<PolygonCollider2D*>(AddComponents(*go, PolygonCollider2D::GetTypeRecordStatic(), nullptr, nullptr));
        polygon->SetPaths(paths);
        return polygon;
    }
    // The area the fixtures cover (density 1: their mass).
    static float Area(const Collider2D& collider)
    {
        // Overlapping pieces would count twice, so a matching sum means that the pieces cover the
        // outline and do not overlap.
        float area = 0.0f;
        for (const b2Fixture* fixture : collider.GetFixtures())
        {
            // Works on a copy, so that setting the skin radius to zero leaves the fixture's own
            // shape alone. The cast relies on these fixtures all being polygons.
            b2PolygonShape shape = *static_cast<const b2PolygonShape*>(fixture->GetShape());
            shape.m_radius = 0.0f;
            b2MassData mass;
            shape.ComputeMass(&mass, 1.0f);
            area += mass.mass;
        }
        return area;
    }
};

TEST_F(PolygonCollider2DTest, ASquareIsOneFixtureOfFourVertices)
{
    PolygonCollider2D* polygon = NewPolygon(Paths({kSquare}));
    ASSERT_EQ(1u, polygon->GetFixtures().size());
    EXPECT_EQ(4u, Vertices(*polygon).size());
    // The shape keeps a skin radius of 0.01 around its edges, which is why tests probing near an
    // edge stay further away than that.
    EXPECT_FLOAT_EQ(0.01f, polygon->GetFixtures()[0]->GetShape()->m_radius);
    EXPECT_NEAR(4.0f, Area(*polygon), 1e-4f);
}

TEST_F(PolygonCollider2DTest, AnLGivesConvexPiecesCoveringIt)
{
    PolygonCollider2D* polygon = NewPolygon(Paths({{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}));
    // The outline is concave, so one convex piece cannot do. How many there are is left open; the
    // area is fixed at 2 x 1 + 1 x 1 = 3.
    EXPECT_GE(polygon->GetFixtures().size(), 2u);
    EXPECT_NEAR(3.0f, Area(*polygon), 1e-4f);
    EXPECT_TRUE(polygon->OverlapPoint(Vector2f(0.5f, 1.5f)));
    EXPECT_FALSE(polygon->OverlapPoint(Vector2f(1.5f, 1.5f)));
}

TEST_F(PolygonCollider2DTest, AnOverlapIsAHole)
{
    // Paths combine by the even-odd rule: where two overlap, the area is empty. Each square has
    // area 4 and they share 1, so 4 + 4 - 2 x 1 = 6 remains.
    PolygonCollider2D* polygon = NewPolygon(Paths({kSquare, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}}));
    EXPECT_TRUE(polygon->OverlapPoint(Vector2f(0.5f, 0.5f)));
    EXPECT_TRUE(polygon->OverlapPoint(Vector2f(2.5f, 2.5f)));
    EXPECT_FALSE(polygon->OverlapPoint(Vector2f(1.5f, 1.5f)));
    EXPECT_NEAR(6.0f, Area(*polygon), 1e-3f);
}

TEST_F(PolygonCollider2DTest, TooFewPointsOrNoPathsMakeNothing)
{
    EXPECT_TRUE(NewPolygon(Paths({{{0, 0}, {1, 1}}}))->GetFixtures().empty());
    EXPECT_TRUE(NewPolygon(Paths({}))->GetFixtures().empty());
    // Points closer than the weld distance collapse a path.
    EXPECT_TRUE(NewPolygon(Paths({{{0, 0}, {0.001f, 0}, {0, 0.001f}}}))->GetFixtures().empty());
}

TEST_F(PolygonCollider2DTest, ANonFinitePathIsDroppedAndConsistencyZeroesIt)
{
    PolygonCollider2D* polygon = NewPolygon(Paths({{{0, 0}, {2, 0}, {NAN, 2}, {0, 2}}, {{5, 5}, {6, 5}, {6, 6}}}));
    // Only the path with the NaN is left out; the triangle beside it is still built.
    ASSERT_EQ(1u, polygon->GetFixtures().size());
    EXPECT_TRUE(polygon->OverlapPoint(Vector2f(5.9f, 5.5f)));
    polygon->CheckConsistency();
    // The stored path keeps the bad point until CheckConsistency replaces it. Both coordinates
    // become zero, even the y of 2 that was finite.
    EXPECT_EQ(Vector2f(0, 0), polygon->GetPaths().GetPath(0)[2]);
    // A far point rejects its path too.
    EXPECT_TRUE(NewPolygon(Paths({{{0, 0}, {2e6f, 0}, {0, 2}}}))->GetFixtures().empty());
}

TEST_F(PolygonCollider2DTest, ClosePointsAreWeldedIntoTheFirst)
{
    const Polygon2D::Path path = Paths({{{0, 0}, {0.001f, 0}, {2, 0}, {2, 2}, {0, 2}}}).GetPath(0);
    // Sized for the input, because the path may come through with no point welded.
    Vector2f out[5];
    // The threshold goes in squared here, while DecomposePaths takes the plain distance. The point
    // at 0.001 disappears and the first one keeps its place.
    ASSERT_EQ(4u, TransformAndWeldPath(path, Matrix4x4f(), Vector2f(0, 0), out, kPolygonWeldDistanceSquared));
    EXPECT_EQ(Vector2f(0, 0), out[0]);
    EXPECT_EQ(Vector2f(2, 0), out[1]);
}

TEST_F(PolygonCollider2DTest, AnOctagonIsOnePieceATwelveGonSeveral)
{
    PolygonCollider2D* octagon = NewPolygon(Paths({Regular(8)}));
    // A Box2D polygon holds at most eight vertices, so the octagon just fits and the twelve-sided
    // shape has to be cut although it is convex.
    ASSERT_EQ(1u, octagon->GetFixtures().size());
    EXPECT_EQ(8u, Vertices(*octagon).size());
    PolygonCollider2D* twelve = NewPolygon(Paths({Regular(12, 1.0f, Vector2f(5, 0))}));
    EXPECT_GE(twelve->GetFixtures().size(), 2u);
    EXPECT_NEAR(3.0f, Area(*twelve), 1e-3f);  // 12 / 2 · sin(30°)
}

// The board's tile: a flat-topped hexagon one unit high around the cell centre given as the offset, as the tile prefab
// has it. It is one piece, and the corners beyond the inscribed circle are inside it while the points just past its
// edges, where the neighbours begin, are not.
TEST_F(PolygonCollider2DTest, TheTilesHexagonIsOneFixtureOfSixVerticesCornersIncluded)
{
    // The corner radius 0.57735 is 1 / sqrt(3), which gives a height of 2 x 0.57735 x cos(30°) = 1
    // and puts the edges 0.5 from the centre.
    const Vector2f centre(0.57735f, 0.5f);
    PolygonCollider2D* hexagon = NewPolygon(Paths({Regular(6, 0.57735f)}));
    // The offset is set after the paths and must move the existing fixture, as the vertices are
    // measured from the new centre below.
    hexagon->SetOffset(centre);
    ASSERT_EQ(1u, hexagon->GetFixtures().size());
    const std::vector<b2Vec2> vertices = Vertices(*hexagon);
    ASSERT_EQ(6u, vertices.size());
    for (const b2Vec2& v : vertices)
        EXPECT_NEAR(0.57735f, std::hypot(v.x - centre.x, v.y - centre.y), 1e-4f);
    for (int k = 0; k < 6; ++k)
    {
        const float angle = 1.0471976f * float(k);
        const Vector2f direction(std::cos(angle), std::sin(angle));
        // 0.54 lies past the inscribed circle's 0.5 but short of the corner at 0.577, so a circle
        // in place of the hexagon would fail here. 0.6 is beyond the corner.
        EXPECT_TRUE(hexagon->OverlapPoint(centre + direction * 0.54f)) << "corner " << k;
        EXPECT_FALSE(hexagon->OverlapPoint(centre + direction * 0.6f)) << "past corner " << k;
        // Across the middle of each edge (half a unit from the centre) lies the neighbour's cell.
        const Vector2f normal(std::cos(angle + 0.5235988f), std::sin(angle + 0.5235988f));
        // Edge middles lie 30 degrees on from the corners. Both probes are at least 0.02 from the
        // edge at 0.5, more than the skin radius.
        EXPECT_TRUE(hexagon->OverlapPoint(centre + normal * 0.48f)) << "edge " << k;
        EXPECT_FALSE(hexagon->OverlapPoint(centre + normal * 0.53f)) << "past edge " << k;
    }
}

TEST_F(PolygonCollider2DTest, AddedAtRunTimeWithoutRendererItIsAUnitPentagon)
{
    GameObject* go = CreateGameObject("Polygon", "Transform", nullptr);
    m_GameObjects.push_back(go);
    auto* polygon = static_cast<PolygonCollider2D*>(AddComponents(*go, PolygonCollider2D::GetTypeRecordStatic(), nullptr, nullptr));
    ASSERT_EQ(1u, polygon->GetPaths().GetPathCount());
    const Polygon2D::Path& path = polygon->GetPaths().GetPath(0);
    ASSERT_EQ(5u, path.size());
    EXPECT_NEAR(0.0f, path[0].x, 1e-6f);
    EXPECT_NEAR(1.0f, path[0].y, 1e-6f);
    // The pentagon has its first corner at the top and goes counter-clockwise, so the second is to
    // the left at x = -sin(72°), about -0.951.
    EXPECT_NEAR(-std::sin(6.2831853f / 5.0f), path[1].x, 1e-6f);
    ASSERT_EQ(1u, polygon->GetFixtures().size());
    EXPECT_EQ(5u, Vertices(*polygon).size());
}

TEST_F(PolygonCollider2DTest, ThePathsRoundTripAndLoadFromTheirOlderName)
{
    PolygonCollider2D::InitializeClass();
    PolygonCollider2D* polygon = NewPolygon(Paths({kSquare, Regular(5)}));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    TypeTree tree;
    WriteComponentStream(*polygon, bytes, tree);
    // Only the type tree is changed, not the bytes: the field gets its older name, as if an older
    // stream had been written. The reader matches by name and has to accept it.
    for (TypeTreeNodeRef child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (std::string(child.FieldName()) == "m_Points")
        {
            EXPECT_STREQ("Polygon2D", child.TypeName());
            tree.SetFieldName(child, "m_Poly");
        }
    // Starts without paths, so whatever is found after the read came from the stream.
    PolygonCollider2D* read = NewPolygon(Paths({}));
    MemoryCacheReader reader(bytes);
    ASSERT_TRUE(ReadObjectByName(*read, tree.Root(), reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject));
    ASSERT_EQ(2u, read->GetPaths().GetPathCount());
    EXPECT_EQ(4u, read->GetPaths().GetPath(0).size());
    EXPECT_EQ(Vector2f(2, 2), read->GetPaths().GetPath(0)[2]);
    EXPECT_EQ(5u, read->GetPaths().GetPath(1).size());
}

TEST(ClipperPaths, TiledOutlinesUniteIntoOnePath)
{
    // Two squares sharing an edge, and a point on a straight edge: one clean rectangle.
    const Polygon2D tiles = Paths({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{1, 0}, {2, 0}, {2, 1}, {1.5f, 1}, {1, 1}}});
    // The second square has an extra point at (1.5, 1) on its upper edge. After the union it must
    // be gone, as must the points along the shared side, which leaves four corners.
    ClipperLib::Paths in, out;
    PathsToClipper(tiles, in, Matrix4x4f(), Vector2f(0, 0));
    ASSERT_EQ(2u, in.size());
    // Clipper works on integers, so coordinates are scaled by ten million: x = 1 becomes 10000000.
    // The 1e-7 passed on the way back undoes this.
    EXPECT_EQ(ClipperLib::cInt(10000000), in[0][1].X);
    ASSERT_TRUE(UnionClipperPaths(in, out));
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(4u, out[0].size());
    Polygon2D back(kMemTempAlloc);
    ClipperToPaths(out, back, 1e-7);
    // Shoelace formula: half the sum of the cross products of neighbouring points, with the modulo
    // closing the path. The sign depends on the winding, so the absolute value is compared with 2
    // x 1 = 2.
    double area = 0;
    const Polygon2D::Path& path = back.GetPath(0);
    for (size_t i = 0; i < path.size(); ++i)
        area += 0.5 * (path[i].x * path[(i + 1) % path.size()].y - path[(i + 1) % path.size()].x * path[i].y);
    EXPECT_NEAR(2.0, std::fabs(area), 1e-5);
}

TEST(ClipperPaths, NonFiniteAndHugePointsAreRefusedBeforeTheConversion)
{
    LogRecorder log;
    ClipperLib::Paths in;
    // Two of the three paths are refused, one for the NaN and one because 1e30 times the scale
    // does not fit a 64-bit integer. Only the square is converted, and the two refusals share one
    // log line.
    PathsToClipper(Paths({{{0, 0}, {NAN, 0}, {0, 1}}, {{0, 0}, {1e30f, 0}, {0, 1}}, kSquare}), in, Matrix4x4f(), Vector2f(0, 0));
    EXPECT_EQ(1u, in.size());
    EXPECT_EQ(1u, log.entries.size());
    // Coordinates beyond Clipper's range make it throw: caught, no paths, one line.
    ClipperLib::Paths wide = {{{0, 0}, {ClipperLib::cInt(0x7FFFFFFFFFFFFFFFLL), 0}, {0, 5}}}, out = {{{1, 1}}};
    // The output starts with a path in it, so finding it empty shows that a failed union clears
    // old results.
    EXPECT_FALSE(UnionClipperPaths(wide, out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(2u, log.entries.size());
}

// Random paths (self-crossing, some with huge or non-finite values) and an outline of thousands of points: fewer
// pieces or none, never a crash. Self-crossing input costs the tessellator time with the square of its crossings,
// so the random paths stay short.
TEST_F(PolygonCollider2DTest, RandomPathsDecomposeWithoutFailing)
{
    // The fixed seed makes each run use the same paths, so a failure can be repeated.
    std::mt19937 random(122);
    std::uniform_real_distribution<float> coordinate(-5.0f, 5.0f);
    for (int round = 0; round < 60; ++round)
    {
        // One to three paths per round.
        std::vector<std::vector<Vector2f>> paths(1 + random() % 3);
        for (std::vector<Vector2f>& path : paths)
        {
            // Rounds 0, 20 and 40 use 200 points per path; the others use 0 to 39, so empty and
            // too short paths occur as well.
            const size_t count = round % 20 == 0 ? 200 : random() % 40;
            for (size_t i = 0; i < count; ++i)
                path.push_back(Vector2f(coordinate(random), coordinate(random)));
            // Each seventh round spoils one point in every path that has any: a NaN when the round
            // is divisible by 14, otherwise a finite but far too large value. The check for an
            // empty path also keeps the modulo from dividing by zero.
            if (!path.empty() && round % 7 == 0)
                path[random() % path.size()].x = round % 14 == 0 ? NAN : 3e7f;
        }
        dynamic_array<b2Shape*> shapes(kMemTempAlloc);
        // The result is not checked here, because random input may rightly give nothing. What does
        // come out must be valid.
        DecomposePaths(shapes, Paths(paths), Matrix4x4f(), Vector2f(0, 0), kPolygonWeldDistance);
        for (b2Shape* shape : shapes)
        {
            const b2PolygonShape* piece = static_cast<const b2PolygonShape*>(shape);
            // Three to eight vertices is the range Box2D takes for a polygon.
            EXPECT_GE(piece->m_count, 3);
            EXPECT_LE(piece->m_count, 8);
            // DecomposePaths leaves the shapes to the caller, so each one has to be deleted.
            delete shape;
        }
    }
    dynamic_array<b2Shape*> shapes(kMemTempAlloc);
    ASSERT_TRUE(DecomposePaths(shapes, Paths({Regular(3000, 5.0f)}), Matrix4x4f(), Vector2f(0, 0), kPolygonWeldDistance));
    // With at most eight vertices to a piece, 3000 corners need at least 3000 / 8 = 375 pieces.
    EXPECT_GE(shapes.size(), 3000u / 8);
    for (b2Shape* shape : shapes)
        delete shape;
}

TEST_F(PolygonCollider2DTest, FuzzedStreamsNeverCrash)
{
    PolygonCollider2D* polygon = NewPolygon(Paths({kSquare, Regular(7)}));
    // The damaged data is read into a second collider, so the first stays intact as the source.
    PolygonCollider2D* read = NewPolygon(Paths({}));
    // Whatever a damaged stream leaves in the reader, its points must be finite; the check walks
    // through all its paths.
    FuzzColliderReads(*polygon, *read, 60, [read] {
        for (size_t p = 0; p < read->GetPaths().GetPathCount(); ++p)
            for (const Vector2f& point : read->GetPaths().GetPath(p))
                EXPECT_TRUE(IsFinite(point));
    });
}
}  // namespace

// Colliders added at run time beside a sprite renderer fit its content; a renderer without a sprite has zero bounds:
// the polygon keeps the unit pentagon, the box is as small as a box may be rather than of no area.
TEST_F(PolygonCollider2DTest, AddedBesideASpriteRendererWithoutSpriteTheyFitItsZeroBounds)
{
    GameObject* go = CreateGameObject("Sprite", "Transform", nullptr);
    m_GameObjects.push_back(go);
    // The renderer has to be there first, because a collider takes its size from it when it is
    // added.
    ASSERT_NE(AddComponents(*go, SpriteRenderer::GetTypeRecordStatic(), nullptr, nullptr), nullptr);
    auto* polygon = static_cast<PolygonCollider2D*>(AddComponents(*go, PolygonCollider2D::GetTypeRecordStatic(), nullptr, nullptr));
    ASSERT_EQ(1u, polygon->GetPaths().GetPathCount());
    ASSERT_EQ(5u, polygon->GetPaths().GetPath(0).size());
    EXPECT_NEAR(1.0f, polygon->GetPaths().GetPath(0)[0].y, 1e-6f);
    auto* box = static_cast<BoxCollider2D*>(AddComponents(*go, BoxCollider2D::GetTypeRecordStatic(), nullptr, nullptr));
    // A box cannot have zero size, so zero bounds give the smallest side, 1e-4.
    EXPECT_EQ(Vector2f(1e-4f, 1e-4f), box->GetSize());
    EXPECT_EQ(Vector2f(0, 0), box->GetOffset());
    // Without a sprite renderer the box keeps its defaults.
    GameObject* bare = CreateGameObject("Bare", "Transform", nullptr);
    m_GameObjects.push_back(bare);
    auto* plain = static_cast<BoxCollider2D*>(AddComponents(*bare, BoxCollider2D::GetTypeRecordStatic(), nullptr, nullptr));
    EXPECT_EQ(Vector2f(1, 1), plain->GetSize());
}

// Following a tiled renderer: the outline is spread over the layout and the touching pieces united, so a sprite-sized
// square drawn sliced at twice the size is one square of four corners, and a smaller one tiled 2 x 2 four squares.
TEST_F(PolygonCollider2DTest, TiledOutlinesFollowTheLayoutAndTouchingPiecesAreUnited)
{
    struct Case
    {
        int32_t drawMode;
        Vector4f border;
        float half;
        size_t fixtures;
        float area;
    };
    // The sprite is 1 x 1 and drawn at 2 x 2. Sliced, a square as large as the sprite fills the
    // whole area: 2 x 2 = 4. Tiled, a square of side 0.6 appears four times without touching: 4 x
    // 0.36 = 1.44.
    const Case cases[] = {
        {kSpriteTilingSliced, Vector4f(0.25f, 0.25f, 0.25f, 0.25f), 0.5f, 1, 4.0f},
        {kSpriteTilingTiled, Vector4f(0, 0, 0, 0), 0.3f, 4, 4 * 0.36f},
    };
    for (const Case& c : cases)
    {
        PolygonCollider2D* polygon = NewPolygon(Paths({{{-c.half, -c.half}, {c.half, -c.half}, {c.half, c.half}, {-c.half, c.half}}}));
        ASSERT_EQ(1u, polygon->GetFixtures().size());
        SpriteTilingProperty property;
        property.border = c.border;
        property.pivot = Vector2f(0.5f, 0.5f);
        property.oldSize = Vector2f(1, 1);
        property.newSize = Vector2f(2, 2);
        property.drawMode = c.drawMode;
        // Tiling is switched on before the layout arrives, so that the property set next is
        // applied to the outline.
        polygon->SetAutoTilingForLoading(true);
        polygon->SetTilingProperty(property);
        EXPECT_EQ(c.fixtures, polygon->GetFixtures().size()) << c.drawMode;
        EXPECT_NEAR(c.area, Area(*polygon), 1e-3f) << c.drawMode;
        if (c.fixtures == 1)
        {
            EXPECT_EQ(4u, Vertices(*polygon).size());
        }
        // The tiles are centred 0.5 from the middle on each axis. (0.9, 0.9) is 0.4 from the
        // nearest centre and misses a tile of half size 0.3, while the sliced square reaches 1.
        // The centre at (0.5, 0.5) is covered in both cases.
        EXPECT_TRUE(polygon->OverlapPoint(Vector2f(0.9f, 0.9f)) == (c.drawMode == kSpriteTilingSliced));
        EXPECT_TRUE(polygon->OverlapPoint(Vector2f(0.5f, 0.5f)));
        // Tiling off again: the plain outline.
        polygon->SetAutoTilingForLoading(false);
        polygon->SetTilingProperty(SpriteTilingProperty{});
        EXPECT_EQ(1u, polygon->GetFixtures().size());
    }
}

// The sprite renderer's tiling message reaches both tiled collider classes: the polygon rebuilds over the layout, the
// box stores the record.
TEST_F(PolygonCollider2DTest, TheRenderersTilingMessageReachesBoxAndPolygon)
{
    PolygonCollider2D* polygon = NewPolygon(Paths({{{-0.3f, -0.3f}, {0.3f, -0.3f}, {0.3f, 0.3f}, {-0.3f, 0.3f}}}));
    // Only the polygon is set to follow the tiling; the box stores the record without that.
    polygon->SetAutoTilingForLoading(true);
    GameObject* go = polygon->GetGameObject();
    auto* box = static_cast<BoxCollider2D*>(AddComponents(*go, BoxCollider2D::GetTypeRecordStatic(), nullptr, nullptr));
    SpriteTilingProperty property;
    property.pivot = Vector2f(0.5f, 0.5f);
    property.oldSize = Vector2f(1, 1);
    property.newSize = Vector2f(2, 2);
    property.drawMode = kSpriteTilingTiled;
    MessageData data;
    // The message carries a plain pointer to the local record, which is valid during the send. The
    // box has to keep a copy, as it is compared by value afterwards.
    data.pointerValue = &property;
    go->SendMessageAny(kOnSpriteTilingPropertyChange, data);
    EXPECT_EQ(4u, polygon->GetFixtures().size());
    EXPECT_TRUE(SpriteTilingProperty::Equals(property, box->GetTilingProperty()));
    // A message without its record changes nothing.
    data.pointerValue = nullptr;
    go->SendMessageAny(kOnSpriteTilingPropertyChange, data);
    EXPECT_EQ(4u, polygon->GetFixtures().size());
}
