// The line geometry builder: vertex counts against what a build writes, the layout of the plain and
// lit vertices, colours and texture coordinates along the line, widths from the curve.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Lines/LineGeometryBuilder.h"

namespace
{
// Builds line geometry into a plain byte buffer and reads the vertices back, with no renderer or
// device involved. A test sets up a LineParameters record through Params, hands it with positions
// to Build, and looks at the returned Built, whose bytes outlive the record. Build itself checks
// that the writer stops where LineVertexCount and LineVertexStride say it should, so each test
// that calls it also compares count with output. The last test leaves the builder out and samples
// a gradient directly.
struct PlainVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(PlainVertex) == 24, "plain layout");

struct Built
{
    std::vector<uint8_t> bytes;
    uint32_t vertices = 0;
    // Valid only for builds without lighting data, because the stride is fixed at 24 bytes and lit
    // vertices take 52. Copying with memcpy avoids viewing the byte buffer as a PlainVertex, which
    // the aliasing rules forbid.
    PlainVertex Plain(size_t i) const
    {
        PlainVertex out;
        std::memcpy(&out, bytes.data() + i * 24, 24);
        return out;
    }
};

// Builds in the identity space (a camera at the origin looking along z) with a guard after the end.
Built Build(const LineParameters& p, const std::vector<Vector3f>& positions, bool loop)
{
    // The return to the first position counts as a point of its own, so four positions in a loop
    // are passed as five points while the array still holds four.
    const uint32_t points = uint32_t(positions.size()) + (loop ? 1 : 0);
    Built b;
    b.vertices = LineVertexCount(p, points, loop);
    const size_t bytes = size_t(b.vertices) * LineVertexStride(p);
    // The guard is part of bytes, so its size is the counted bytes plus 64; tests that look at the
    // size have to add that.
    b.bytes.assign(bytes + 64, 0xEE);
    uint8_t* end = LineGeometryBuilder::Build(b.bytes.data(), p, Matrix4x4f::identity, Matrix4x4f::identity, positions.data(), points, loop);
    EXPECT_EQ(size_t(end - b.bytes.data()), bytes);
    for (size_t i = bytes; i < b.bytes.size(); ++i)
        EXPECT_EQ(b.bytes[i], 0xEE) << "written past the counted vertices";
    return b;
}

// Holds the one reference that Create returns and must not be copied, since each copy would
// release it again.
struct Params
{
    LineParameters* p = LineParameters::Create(kMemRenderer);
    ~Params() { p->Release(); }
};
}  // namespace

TEST(LineGeometryBuilderTest, VertexCountsMatchWhatEachShapeWrites)
{
    struct Case
    {
        int points;
        bool loop;
        int corners;
        int caps;
        uint32_t expected;
    };
    // Two vertices per point, then 2 x corners for each inner joint, and 2 x caps + 4 for each end
    // of an open line. Six open points with 2 corners and 2 caps give 12 + 4 x 4 + 2 x 8 = 44. A
    // loop has a joint at each position and ignores caps, and a negative corner count acts as 0.
    const Case cases[] = {
        {2, false, 0, 0, 4}, {2, true, 0, 5, 6}, {3, false, 0, 0, 6}, {3, false, 4, 0, 14}, {2, false, 0, 1, 16}, {2, false, 0, 3, 24},
        {4, false, -5, 0, 8}, {4, true, 2, 0, 10 + 4 * 4}, {5, true, 3, 2, 12 + 6 * 5}, {6, false, 2, 2, 12 + 4 * 4 + 16},
    };
    for (const Case& c : cases)
    {
        Params params;
        params.p->numCornerVertices = c.corners;
        params.p->numCapVertices = c.caps;
        std::vector<Vector3f> positions;
        for (int i = 0; i < c.points; ++i)
            positions.push_back(Vector3f(float(i) * 2.0f, float(i % 2) * 3.0f, 5.0f));
        const Built b = Build(*params.p, positions, c.loop);
        EXPECT_EQ(b.vertices, c.expected) << c.points << (c.loop ? " closed" : " open") << " corners " << c.corners << " caps " << c.caps;
    }
}

TEST(LineGeometryBuilderTest, TwoPointsGiveTwoPairsAcrossTheSide)
{
    Params params;
    // The default curve is 1 throughout, so the pair stands 0.25 to either side of the line.
    params.p->widthMultiplier = 0.5f;
    const Built b = Build(*params.p, {Vector3f(0, 0, 5), Vector3f(4, 0, 5)}, false);
    ASSERT_EQ(b.vertices, 4u);
    const PlainVertex v0 = b.Plain(0), v1 = b.Plain(1), v2 = b.Plain(2), v3 = b.Plain(3);
    // Both ends across the same side, half the width each way, v 1 then 0.
    EXPECT_NEAR(v0.position.x, 0.0f, 1e-5f);
    // Which side vertex 0 takes is left open, hence the distance without its sign.
    EXPECT_NEAR(std::fabs(v0.position.y - v1.position.y), 0.5f, 1e-5f);
    EXPECT_NEAR(v0.position.y, -v1.position.y, 1e-5f);
    EXPECT_NEAR(v2.position.y, v0.position.y, 1e-5f);
    EXPECT_NEAR(v3.position.x, 4.0f, 1e-5f);
    EXPECT_EQ(v0.v, 1.0f);
    EXPECT_EQ(v1.v, 0.0f);
    EXPECT_EQ(v0.position.z, 5.0f);
    EXPECT_EQ(v0.u, 0.0f);
    EXPECT_EQ(v3.u, 1.0f);
    EXPECT_EQ(v0.color.r, 255);
    EXPECT_EQ(v0.color.a, 255);
}

TEST(LineGeometryBuilderTest, WidthCurveAndGradientRunAlongTheLength)
{
    Params params;
    // A straight ramp from 1 to 0.
    params.p->widthCurve.GetKeys()[0] = Keyframe(0.0f, 1.0f, -1.0f, -1.0f);
    // Both tangents are -1, the slope of the ramp itself, which keeps the curve straight; a
    // quarter along it reads 0.75.
    params.p->widthCurve.InsertKeyframe(Keyframe(1.0f, 0.0f, -1.0f, -1.0f));
    const GradientColorKey colors[2] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    params.p->colorGradient.SetColorKeys(colors, 2);
    const Built b = Build(*params.p, {Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(4, 0, 5)}, false);
    ASSERT_EQ(b.vertices, 6u);
    // Distance 1 of 4: a quarter along.
    EXPECT_NEAR(b.Plain(2).u, 0.25f, 1e-6f);
    EXPECT_NEAR(std::fabs(b.Plain(2).position.y - b.Plain(3).position.y), 0.75f, 1e-4f);
    EXPECT_NEAR(std::fabs(b.Plain(4).position.y - b.Plain(5).position.y), 0.0f, 1e-5f);
    EXPECT_EQ(b.Plain(0).color.r, 255);
    EXPECT_EQ(b.Plain(0).color.b, 0);
    EXPECT_EQ(b.Plain(4).color.b, 255);
    // Red has fallen to 0.75 here, and 0.75 x 255 = 191.25 is stored as 191.
    EXPECT_EQ(b.Plain(2).color.r, 191);
}

TEST(LineGeometryBuilderTest, TextureModesScaleTheCoordinate)
{
    struct Case
    {
        int mode;
        float lastU;
        float middleU;
    };
    // Points at x 0, 1, 4: length 4, two segments.
    const Case cases[] = {{0, 1.0f, 0.25f}, {1, 4.0f, 1.0f}, {2, 1.0f, 0.5f}, {3, 2.0f, 1.0f}, {4, 1.0f, 0.25f}, {-1, 1.0f, 0.25f}};
    // Vertex 2 belongs to the middle point and vertex 5 to the last. Mode 1 gives the plain
    // distance (1 and 4), mode 2 the point's index over the segment count (1 / 2), and mode 3 the
    // index itself. Modes 4 and -1 expect the same values as mode 0, distance over length.
    for (const Case& c : cases)
    {
        Params params;
        params.p->textureMode = c.mode;
        const Built b = Build(*params.p, {Vector3f(0, 0, 5), Vector3f(1, 0, 5), Vector3f(4, 0, 5)}, false);
        EXPECT_NEAR(b.Plain(2).u, c.middleU, 1e-5f) << c.mode;
        EXPECT_NEAR(b.Plain(5).u, c.lastU, 1e-5f) << c.mode;
    }
}

TEST(LineGeometryBuilderTest, CoincidentPointsGiveFiniteVertices)
{
    Params params;
    // The length is 0 and no segment has a direction, so dividing by either would put NaN into the
    // vertices.
    const Built b = Build(*params.p, {Vector3f(1, 1, 5), Vector3f(1, 1, 5), Vector3f(1, 1, 5)}, false);
    for (uint32_t i = 0; i < b.vertices; ++i)
    {
        EXPECT_TRUE(IsFinite(b.Plain(i).position)) << i;
        EXPECT_EQ(b.Plain(i).u, 0.0f);
    }
}

TEST(LineGeometryBuilderTest, LitLayoutCarriesNormalAndTangent)
{
    Params params;
    params.p->generateLightingData = true;
    const Built b = Build(*params.p, {Vector3f(0, 0, 5), Vector3f(4, 0, 5)}, false);
    // The 28 bytes more than a plain vertex are the normal, 12 bytes at offset 12, and the
    // tangent, 16 bytes at offset 36 that end the vertex at 52.
    ASSERT_EQ(b.bytes.size(), 4u * 52 + 64);
    float normal[3];
    std::memcpy(normal, b.bytes.data() + 12, 12);
    EXPECT_EQ(normal[2], 1.0f);
    float tangent[4];
    std::memcpy(tangent, b.bytes.data() + 36, 16);
    EXPECT_EQ(tangent[3], 1.0f);
}

TEST(LineGeometryBuilderTest, FixedGradientsStepAtTheirKeys)
{
    Gradient g;
    const GradientColorKey colors[3] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 1, 0, 1), 0.5f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    g.SetColorKeys(colors, 3);
    g.SetMode(1);
    EXPECT_EQ(EvaluateGradientColor32(g, 0.0f).r, 255);
    // In mode 1 a time between two keys takes the colour of the later one: 0.3 gives the green of
    // the key at 0.5.
    EXPECT_EQ(EvaluateGradientColor32(g, 0.3f).g, 255);
    EXPECT_EQ(EvaluateGradientColor32(g, 0.7f).b, 255);
    g.SetMode(0);
    // Mode 0 blends, so halfway from red to green red is about 127.5 and is expected as 128.
    EXPECT_EQ(EvaluateGradientColor32(g, 0.25f).r, 128);
}
