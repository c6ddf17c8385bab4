/*
 * Checks sprite geometry generation, pixel bounds, mesh boundaries and UVs against small inputs
 * whose results can be worked out by hand. The fake texture writes a recognisable value into each
 * pixel, and the fake tracer keeps the settings and first pixel it receives, then hands back a
 * plain square. What the generator adds around the tracer (choice of area, clamping, shift to the
 * pivot, scaling, index order) therefore shows up directly in the expected numbers.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/SpriteGeometry.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

namespace
{
class TestTexture : public SpritePixelSource
{
public:
    TestTexture(int w, int h, bool readable) : width(w), height(h), readable(readable) {}
    int GetDataWidth() const override { return width; }
    int GetDataHeight() const override { return height; }
    bool GetPixels32ToBuffer(ColorRGBA32* out) const override
    {
        if (!readable)
            return false;
        // Red holds the pixel's running index, so a copied area shows where it came from. The
        // largest texture here has 16 x 8 pixels, so the index ends at 127 and fits the byte.
        for (int i = 0; i < width * height; ++i)
            out[i] = ColorRGBA32(uint8_t(i), 0, 0, 255);
        return true;
    }
    int width, height;
    bool readable;
};

// Records what it is given; traces one square path around the area and tessellates it as two triangles.
class TestTracer : public SpriteOutlineTracer
{
public:
    void SetPaths(const SpriteOutline& given, int, int) override { paths = given; }
    void Trace(const ColorRGBA32* pixels, int w, int h, const Settings& s) override
    {
        settings = s;
        firstPixel = pixels[0];
        // The square depends on w and h alone, not on the pixel contents, so the expected outline
        // is known whatever the texture holds.
        paths = {{Vector2f(0, 0), Vector2f(float(w), 0), Vector2f(float(w), float(h)), Vector2f(0, float(h))}};
    }
    const SpriteOutline& GetPaths() const override { return paths; }
    void Tessellate(bool, std::vector<Vector2f>& vertices, std::vector<uint16_t>& indices) override
    {
        vertices = paths.empty() ? std::vector<Vector2f>() : paths[0];
        indices = {0, 1, 2, 0, 2, 3};
    }
    // Answering false makes the generator fall back on the area itself for the bounds.
    bool GetBounds(float&, float&, float&, float&) const override { return false; }
    Settings settings{};
    ColorRGBA32 firstPixel;
    SpriteOutline paths;
};

TEST(SpriteGeometryTest, PixelBoundsTolerateOnePixel)
{
    int x0, y0, x1, y1;
    // The right edge reaches 10.5 in a texture 10 wide, which is tolerated and cut back to 10.
    // Below, an edge at 12 and a start at -0.5 are both reported with true.
    EXPECT_FALSE(SpriteRectToPixelBounds(10, 10, SpriteRect{0.5f, 0.5f, 10, 10}, x0, y0, x1, y1));
    EXPECT_EQ(0, x0);
    EXPECT_EQ(10, x1);
    EXPECT_EQ(10, y1);
    EXPECT_TRUE(SpriteRectToPixelBounds(10, 10, SpriteRect{0, 0, 12, 10}, x0, y0, x1, y1));
    EXPECT_TRUE(SpriteRectToPixelBounds(10, 10, SpriteRect{-0.5f, 0, 4, 4}, x0, y0, x1, y1));
}

TEST(SpriteGeometryTest, TracesTheAreaAndFillsRenderData)
{
    TestTexture texture(16, 8, true);
    // The three values cover both ends of the clamp and its middle: 0 is raised to 1, 40 is
    // lowered to 32, and 5 passes unchanged.
    for (uint32_t extrude : {0u, 40u, 5u})
    {
        TestTracer tracer;
        SpriteGeometryRequest request;
        request.rect = SpriteRect{4, 2, 4, 4};
        request.pivot = Vector2f(2, 2);
        request.extrude = extrude;
        request.pixelsPerUnit = 2;
        SpriteOutline outline;
        SharedMeshData* data = SharedMeshData::Create(kMemVertexData);
        float bounds[4];
        SpriteTransformRecord transform;
        ASSERT_TRUE(GenerateSpriteGeometry(&texture, request, tracer, &outline, data, bounds, &transform));
        EXPECT_EQ(extrude == 0 ? 1u : extrude == 40 ? 32u : 5u, tracer.settings.extrude);
        EXPECT_EQ(2 * 16 + 4, tracer.firstPixel.r);   // the area starts at (4, 2)
        EXPECT_EQ(8.0f, transform.offsetX);           // ox = 4 / 2 + 2 - 0, plus the rectangle x 4
        ASSERT_EQ(1u, outline.size());
        EXPECT_EQ(Vector2f(-4, -4), outline[0][0]);   // pixels relative to the pivot
        // Asserted rather than expected, because the lines below index into the vertices.
        ASSERT_EQ(4u, data->GetVertexCount());
        TypedChannelIterator<Vector3f> p = data->vertexData.GetChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
        // Traced corner 1 is (4, 0). Moved by the same -4 pixels as the outline it becomes (0,
        // -4), and 2 pixels per unit make that (0, -2).
        EXPECT_EQ(Vector3f(0, -2, 0), p[1]);
        EXPECT_EQ(3, data->GetIndices()[0]);          // reversed
        EXPECT_EQ(6u, data->m_SubMeshes[0].indexCount);
        EXPECT_EQ(4.0f, bounds[2]);                   // the tracer had none: the area
        data->Release();
    }
}

TEST(SpriteGeometryTest, UnreadableTexturesReportTheOutlineError)
{
    TestTexture texture(8, 8, false);
    TestTracer tracer;
    SpriteGeometryRequest request;
    request.rect = SpriteRect{0, 0, 8, 8};
    LogCapture log;
    EXPECT_FALSE(GenerateSpriteGeometry(&texture, request, tracer, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(1u, log.Count("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?"));
}

TEST(SpriteGeometryTest, BoundaryOfAQuadAndFlippedUVs)
{
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
    std::vector<Vector2f> loop;
    // The diagonal 0-2 belongs to both triangles and so is no boundary; the four edges used once
    // remain, in order from vertex 0.
    ExtractMeshBoundary(indices, 6, positions, loop);
    EXPECT_EQ((std::vector<Vector2f>{Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)}), loop);

    TestTexture texture(10, 10, true);
    Vector2f uvs[2];
    const Vector3f points[2] = {Vector3f(0, 0, 0), Vector3f(1, 1, 0)};
    const SpriteTransformRecord transform{1, 2, 1, 2};
    // The rectangle covers texels 2 to 6 of 10, so 0.2 to 0.6. The first point falls on 0.2, and
    // mirroring gives 0.2 + 0.6 - 0.2 = 0.6 for u, while v stays 0.2.
    ComputeSpriteUVs(uvs, points, 2, texture, Vector2f(4, 4), transform, SpriteRect{2, 2, 4, 4}, Vector2f(1, 1), 1);
    EXPECT_FLOAT_EQ(0.6f, uvs[0].x);   // u 0.2 mirrored about 0.2..0.6
    EXPECT_FLOAT_EQ(0.2f, uvs[0].y);
    // The 9 lies outside the usual UV range, so any write to the array would show.
    Vector2f untouched[1] = {Vector2f(9, 9)};
    ComputeSpriteUVs(untouched, points, 1, texture, Vector2f(1, 1), transform, SpriteRect{0, 0, 1, 1}, Vector2f(1, 1), 4);
    EXPECT_EQ(9.0f, untouched[0].x);
}
}  // namespace
