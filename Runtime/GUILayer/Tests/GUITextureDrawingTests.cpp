/*
 * Checks pixel snapping, the vertices and indices of both shapes, and the message for a null
 * texture. The geometry is built straight into local arrays, so those tests need no device.
 * Snapping depends on the process-wide GUI matrix, which the tests that rely on it put back to the
 * identity when they end.
 */
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"
#include "Runtime/GUILayer/GUITextureDrawing.h"

namespace
{
struct IdentityGUIMatrix
{
    // Runs on every way out of the test, a failed ASSERT included, so a changed matrix cannot
    // reach the next one.
    ~IdentityGUIMatrix() { SetGUITextureMatrix(Matrix4x4f::identity, Matrix4x4f::identity); }
};
}  // namespace

TEST(GUITextureDrawing, RectsSnapToWholePixelsDirectlyOrThroughTheGUIMatrix)
{
    IdentityGUIMatrix restore;
    SetGUITextureMatrix(Matrix4x4f::identity, Matrix4x4f::identity);
    // The right edge 30.6 goes to 31 and the left to 10, so the width is 21. Vertically 9.5 goes
    // to 10 and 14.9 to 15, so the height is 5.
    EXPECT_EQ(SnapRectToGUIPixels(GuiRect{10.4f, 9.5f, 20.2f, 5.4f}), (GuiRect{10, 10, 21, 5}));
    EXPECT_EQ(SnapPointToGUIPixels(Vector2f(-0.5f, 2.49f)).x, 0.0f);

    Matrix4x4f twice, half;
    twice.SetScale(Vector3f(2, 2, 1));
    half.SetScale(Vector3f(0.5f, 0.5f, 1));
    SetGUITextureMatrix(twice, half);
    // 10.3 lands on 20.6 on the screen, which rounds to 21: 10.5 in GUI points.
    const Vector2f p = SnapPointToGUIPixels(Vector2f(10.3f, 4.1f));
    EXPECT_FLOAT_EQ(p.x, 10.5f);
    EXPECT_FLOAT_EQ(p.y, 4.0f);
}

TEST(GUITextureDrawing, APlainQuadHasYDownOnTheScreenAndVUp)
{
    GUITextureVertex v[16];
    uint16_t i[54];
    const ColorRGBA32 c(1, 2, 3, 4);
    ASSERT_EQ(BuildGUITextureGeometry(GuiRect{10, 20, 30, 40}, GuiRect{0, 0, 1, 1}, GUITextureBorders{}, 0.1f, 0.1f, 1.0f,
                                      c, v, i),
              4);
    // Vertex 0 is the bottom left of the screen rect (largest y) with the low v.
    EXPECT_EQ(v[0].x, 10.0f);
    EXPECT_EQ(v[0].y, 60.0f);
    EXPECT_EQ(v[0].v, 0.0f);
    EXPECT_EQ(v[3].x, 40.0f);
    EXPECT_EQ(v[3].y, 20.0f);
    EXPECT_EQ(v[3].u, 1.0f);
    EXPECT_EQ(v[3].v, 1.0f);
    EXPECT_EQ(std::vector<uint16_t>(i, i + 6), (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
    EXPECT_EQ(v[2].color, c);
}

TEST(GUITextureDrawing, BordersKeepTheirTexelsUnstretchedInANineSlice)
{
    IdentityGUIMatrix restore;
    GUITextureVertex v[16];
    uint16_t i[54];
    // A 16-texel texture with 4-texel borders left and right, 2 top and bottom, drawn at twice the border scale.
    const float texel = 1.0f / 16.0f;
    ASSERT_EQ(BuildGUITextureGeometry(GuiRect{0, 0, 100, 50}, GuiRect{0, 0, 1, 1}, GUITextureBorders{4, 4, 2, 2}, texel,
                                      texel, 2.0f, ColorRGBA32(255, 255, 255, 255), v, i),
              16);
    // The inner lines stand 4 and 2 units in from the edges: the border scale of 2 does not move
    // them.
    const float columns[4] = {0, 4, 96, 100};
    const float rows[4] = {50, 48, 2, 0};
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
        {
            EXPECT_EQ(v[r * 4 + col].x, columns[col]) << r << " " << col;
            EXPECT_EQ(v[r * 4 + col].y, rows[r]) << r << " " << col;
        }
    // 4 texels of 1/16 at scale 2 make 8/16; the 2-texel bottom border likewise makes 4/16.
    EXPECT_FLOAT_EQ(v[1].u, 8.0f / 16.0f);
    EXPECT_FLOAT_EQ(v[2].u, 1.0f - 8.0f / 16.0f);
    EXPECT_FLOAT_EQ(v[4].v, 4.0f / 16.0f);
    // Nine quads, every index inside the grid.
    for (int n = 0; n < 54; ++n)
        EXPECT_LT(i[n], 16);
    // The last quad is row 2, column 2, so its first index is 2 * 4 + 2 = 10.
    EXPECT_EQ(std::vector<uint16_t>(i + 48, i + 54), (std::vector<uint16_t>{10, 14, 11, 11, 14, 15}));
}

TEST(GUITextureDrawing, ANullTextureIsLoggedAndDrawsNothing)
{
    LogRecorder log;
    // The texture is checked before the device, so the message does not depend on having one.
    DrawGUITextureFull(GuiRect{0, 0, 10, 10}, nullptr, ColorRGBA32(255, 255, 255, 255), nullptr, -1);
    EXPECT_EQ(log.Count("DrawGUITexture: texture is null"), 1);
}
