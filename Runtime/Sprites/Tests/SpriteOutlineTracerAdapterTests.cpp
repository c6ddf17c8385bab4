/*
 * Runs the tracer adapter through GenerateSpriteGeometry on a 16 x 16 in-memory texture and
 * inspects the mesh data it fills. A ring must give two paths and a mesh with an opening, and a
 * fully clear texture must succeed without adding indices.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/GfxDevice/MeshData/SharedMeshData.h"
#include "Runtime/Sprites/SpriteOutlineTracerAdapter.h"

namespace
{
// 16 x 16 pixels: a ring around an 8 x 8 transparent centre, or nothing at all.
class RingTexture : public SpritePixelSource
{
public:
    explicit RingTexture(bool empty) : m_Empty(empty) {}
    int GetDataWidth() const override { return 16; }
    int GetDataHeight() const override { return 16; }
    bool GetPixels32ToBuffer(ColorRGBA32* out) const override
    {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                // Columns and rows 4 to 11 are clear: 64 of the 256 pixels. Colour is white
                // throughout, so only alpha tells the shape.
                const bool centre = x >= 4 && x < 12 && y >= 4 && y < 12;
                out[y * 16 + x] = ColorRGBA32(255, 255, 255, m_Empty || centre ? 0 : 255);
            }
        return true;
    }

private:
    bool m_Empty;
};

SpriteGeometryRequest RingRequest()
{
    // 16 pixels at 16 pixels per unit give a 1 x 1 unit mesh, so areas can be read as fractions of
    // the sprite.
    SpriteGeometryRequest request;
    request.rect = SpriteRect{0, 0, 16, 16};
    request.pivot = Vector2f(0, 0);
    request.holeMode = 1;
    request.pixelsPerUnit = 16;
    return request;
}
}

TEST(SpriteOutlineGeneratorTracer, GivesSpriteGeometryATightMeshWithItsHole)
{
    RingTexture texture(false);
    SpriteOutlineGeneratorTracer tracer;
    SpriteOutline outline;
    SharedMeshData* data = SharedMeshData::Create(kMemVertexData);
    ASSERT_TRUE(GenerateSpriteGeometry(&texture, RingRequest(), tracer, &outline, data, nullptr, nullptr));
    // The outer outline and the hole.
    EXPECT_EQ(2u, outline.size());
    const uint32_t vertexCount = data->GetVertexCount();
    ASSERT_GT(vertexCount, 0u);
    TypedChannelIterator<Vector3f> p = data->vertexData.GetChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
    double area = 0;
    for (uint32_t i = 0; i + 2 < data->GetIndexCount(); i += 3)
    {
        const uint16_t* t = data->GetIndices() + i;
        // The indices are checked before they are used to read positions.
        ASSERT_TRUE(t[0] < vertexCount && t[1] < vertexCount && t[2] < vertexCount);
        const Vector3f a = p[t[0]], b = p[t[1]], c = p[t[2]];
        // Half the cross product of two edges in x and y; z is ignored and the absolute value
        // makes the winding irrelevant.
        area += std::fabs(double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y)) / 2;
    }
    // The ring is 0.75 of the unit square; the hole shrinks by the outward push.
    EXPECT_GT(area, 0.75);
    // An area of 1 would mean that the hole had been filled in.
    EXPECT_LT(area, 1.0);
    data->Release();
}

TEST(SpriteOutlineGeneratorTracer, NothingOpaqueLeavesTheRenderDataAlone)
{
    RingTexture texture(true);
    SpriteOutlineGeneratorTracer tracer;
    SharedMeshData* data = SharedMeshData::Create(kMemVertexData);
    float bounds[4];
    ASSERT_TRUE(GenerateSpriteGeometry(&texture, RingRequest(), tracer, nullptr, data, bounds, nullptr));
    EXPECT_EQ(0u, data->GetIndexCount());
    EXPECT_EQ(16.0f, bounds[2]);  // no paths: the whole area
    data->Release();
}
