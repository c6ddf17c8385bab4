// Lens-flare element quads: the texture cells of each layout (a layout out of the table acting as layout 0), the
// element's place on the flare axis, its size, turn and colour.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Camera/FlareGeometry.h"

namespace
{
TEST(FlareGeometry, TextureCellsFollowTheLayout)
{
    // The two insets differ, so mixing up the axes would fail.
    const float dx = 0.01f, dy = 0.02f;
    struct Case
    {
        int32_t layout;
        uint32_t index;
        FlareTextureRect rect;
    };
    // Insets pull a cell's edges inwards: cell 1 of layout 0 covers u 0.01 to 0.49 and v 0.52 to
    // 0.73. In layout 1, cells 0 to 2 keep their low edges without an inset, while cells 3 and 10
    // are inset on all four sides. Layout 5 counts along rows of four, so index 6 is column 2 of
    // row 1.
    const Case cases[] = {
        {0, 0, {dx, dy, 1 - dx, 0.5f - dy}},
        {0, 1, {dx, 0.5f + dy, 0.5f - dx, 0.75f - dy}},
        {0, 4, {0.5f + dx, 0.75f + dy, 1 - dx, 1 - dy}},
        {1, 0, {0, 0, 1 - dx, 0.5f - dy}},
        {1, 1, {0, 0.5f, 0.5f - dx, 0.75f - dy}},
        {1, 2, {0, 0.75f, 0.5f - dx, 1 - dy}},
        {1, 3, {0.5f + dx, 0.5f + dy, 0.75f - dx, 0.625f - dy}},
        {1, 10, {0.75f + dx, 0.875f + dy, 1 - dx, 1 - dy}},
        {2, 0, {dx, dy, 1 - dx, 1 - dy}},
        {3, 3, {0.5f + dx, 0.5f + dy, 1 - dx, 1 - dy}},
        {5, 6, {0.5f + dx, 0.25f + dy, 0.75f - dx, 0.5f - dy}},
        // Layouts outside the table read as layout 0.
        {-1, 1, {dx, 0.5f + dy, 0.5f - dx, 0.75f - dy}},
        {6, 0, {dx, dy, 1 - dx, 0.5f - dy}},
        {1000, 4, {0.5f + dx, 0.75f + dy, 1 - dx, 1 - dy}},
    };
    for (const Case& c : cases)
    {
        const FlareTextureRect r = FlareElementRect(c.layout, c.index, dx, dy);
        EXPECT_FLOAT_EQ(r.u0, c.rect.u0) << c.layout << " " << c.index;
        EXPECT_FLOAT_EQ(r.v0, c.rect.v0) << c.layout << " " << c.index;
        EXPECT_FLOAT_EQ(r.u1, c.rect.u1) << c.layout << " " << c.index;
        EXPECT_FLOAT_EQ(r.v1, c.rect.v1) << c.layout << " " << c.index;
    }
}

// Room for the quad of exactly one element.
struct Built
{
    FlareVertex v[4];
};

// The record is taken by value, so the pointer to the element is set on the copy and the caller's
// record keeps no pointer to it. The vertices are returned by value for the same reason.
Built BuildOne(FlareRenderRecord record, const FlareElement& element)
{
    record.elements = &element;
    record.elementCount = 1;
    Built built;
    BuildFlareVertices(record, built.v);
    return built;
}

TEST(FlareGeometry, ElementsSitOnTheLineFromTheLightThroughTheViewAxis)
{
    FlareRenderRecord record;
    record.position = Vector3f(2, 1, -10);
    record.brightness = 1;
    // Position 0 on the light, 1 on the view axis, 2 mirrored across it; size 10 at depth 10 is a half-size of 1.
    for (float position : {0.0f, 1.0f, 2.0f})
    {
        FlareElement element;
        element.position = position;
        const Built b = BuildOne(record, element);
        // The mean of the four corners is the centre of the quad.
        float x = 0, y = 0;
        for (const FlareVertex& v : b.v)
        {
            x += v.position.x * 0.25f;
            y += v.position.y * 0.25f;
            EXPECT_FLOAT_EQ(v.position.z, -10.0f);
            // Corners lie on both sides of the centre, hence the absolute value. For position 2
            // the centre is at x = -2 and the corners are at -3 and -1.
            EXPECT_NEAR(std::fabs(v.position.x - 2 * (1 - position)), 1.0f, 1e-5f) << position;
        }
        EXPECT_NEAR(x, 2 * (1 - position), 1e-5f);
        EXPECT_NEAR(y, 1 * (1 - position), 1e-5f);
    }
}

TEST(FlareGeometry, SizeZoomRotateAndTextureCorners)
{
    FlareRenderRecord record;
    record.position = Vector3f(3, 0, -10);
    record.brightness = 0.5f;
    FlareElement element;
    element.position = 0;
    // Unturned: the square of half-size s = 10 × (−10) × 0.01 = −1, uvs from the layout-0 large cell flipped.
    Built b = BuildOne(record, element);
    // The centre is (3, 0), so corner 0 is at 3 + 1 and 0 + 1, and corner 2 lies diagonally
    // opposite at 3 - 1 and 0 - 1. Brightness is 0.5 but has no effect on the size without zoom.
    EXPECT_FLOAT_EQ(b.v[0].position.x, 4);
    EXPECT_FLOAT_EQ(b.v[0].position.y, 1);
    EXPECT_FLOAT_EQ(b.v[2].position.x, 2);
    EXPECT_FLOAT_EQ(b.v[2].position.y, -1);
    EXPECT_FLOAT_EQ(b.v[0].uv.x, 1);
    // The large cell covers v 0 to 0.5; flipped, that becomes 1 to 0.5.
    EXPECT_FLOAT_EQ(b.v[0].uv.y, 1);
    EXPECT_FLOAT_EQ(b.v[2].uv.x, 0);
    EXPECT_FLOAT_EQ(b.v[2].uv.y, 0.5f);
    // Zoom scales by the brightness.
    element.zoom = true;
    b = BuildOne(record, element);
    // The half-size of 1 times the brightness 0.5 puts the corner at 3 + 0.5.
    EXPECT_FLOAT_EQ(b.v[0].position.x, 3.5f);
    // Turned towards the flare's direction (1, 0): a diamond of 1.4 × s along the axes.
    element.zoom = false;
    element.rotate = true;
    b = BuildOne(record, element);
    EXPECT_NEAR(b.v[0].position.x, 3 + 1.4f, 1e-5f);
    EXPECT_NEAR(b.v[0].position.y, 0, 1e-5f);
    EXPECT_NEAR(b.v[1].position.x, 3, 1e-5f);
    EXPECT_NEAR(b.v[1].position.y, 1.4f, 1e-5f);
}

TEST(FlareGeometry, ColourByLightColourFadeFogAndColourSpace)
{
    FlareRenderRecord record;
    record.position = Vector3f(0, 0, -10);
    record.brightness = 0.5f;
    record.color = ColorRGBAf(1, 0.5f, 0, 1);
    // Brightness 0.5 becomes about 0.735 on the gamma curve.
    const float g = FlareGammaBrightness(0.5f);
    EXPECT_NEAR(g, 1.055f * std::pow(0.5f, 1 / 2.4f) - 0.055f, 1e-5f);
    struct Case
    {
        bool useLightColor, fade, useFog, linear;
        ColorRGBAf expected;
    };
    // Fog density 0.1 at depth 10 gives the exponent -1. The fog dims the brightness before the
    // gamma curve, so 0.5 falls to about 0.184 and then maps to about 0.466.
    const float fogged = FlareGammaBrightness(0.5f * std::exp(-1.0f));
    // With the light's colour, fade decides whether brightness scales it: green is 0.5 times g
    // with fade and plain 0.5 without. Without the light's colour, the brightness itself fills all
    // four channels.
    const Case cases[] = {
        {true, true, false, false, ColorRGBAf(g, 0.5f * g, 0, g)},
        {true, false, false, false, ColorRGBAf(1, 0.5f, 0, 1)},
        {false, false, false, false, ColorRGBAf(g, g, g, g)},
        {false, false, true, false, ColorRGBAf(fogged, fogged, fogged, fogged)},
    };
    for (const Case& c : cases)
    {
        FlareElement element;
        element.useLightColor = c.useLightColor;
        element.fade = c.fade;
        record.useFog = c.useFog;
        // Set for the cases without fog too, which shows that density has no effect unless useFog
        // is on.
        record.fogDensity = 0.1f;
        const ColorRGBA32 got = BuildOne(record, element).v[3].color;
        // The expected colour goes through the same packing, so the bytes can be compared without
        // a tolerance.
        const ColorRGBA32 want = PackColorToRGBA32(c.expected);
        EXPECT_EQ(got.r, want.r);
        EXPECT_EQ(got.g, want.g);
        EXPECT_EQ(got.b, want.b);
        EXPECT_EQ(got.a, want.a);
    }
    // In linear colour space red, green and blue are converted, alpha kept.
    record.useFog = false;
    record.linearColorSpace = true;
    FlareElement element;
    element.useLightColor = false;
    const ColorRGBA32 linear = BuildOne(record, element).v[0].color;
    // The expected value starts from the packed byte, not from g, because the rounding to 8 bits
    // comes before the conversion. Red returns to about half of 255, while alpha stays at the
    // gamma value.
    EXPECT_EQ(linear.r, uint8_t(std::lround(std::pow((PackColorChannel(g) / 255.0f + 0.055f) / 1.055f, 2.4f) * 255)));
    EXPECT_EQ(linear.a, PackColorChannel(g));
}

TEST(FlareGeometry, ADirectionalFlareSitsJustBeyondTheNearPlaneAgainstItsDirection)
{
    FlareRenderRecord record;
    record.directional = true;
    record.nearClipTwice = 0.6f;
    // For a directional flare this is a direction, not a place. It is negated and scaled by
    // nearClipTwice, so (0, 0, 1) puts the flare at depth -0.6.
    record.position = Vector3f(0, 0, 1);   // light travelling towards the camera: it shines from straight ahead
    record.brightness = 1;
    FlareElement element;
    // Position 0 keeps the element on the light itself.
    element.position = 0;
    const Built b = BuildOne(record, element);
    for (const FlareVertex& v : b.v)
        EXPECT_FLOAT_EQ(v.position.z, -0.6f);
}
}  // namespace
