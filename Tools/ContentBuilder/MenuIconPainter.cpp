/*
 * Paints the menu icons from formulas instead of stored images. Each icon is a function giving a
 * point's signed distance to the shape, put together from discs, boxes and segments by taking the
 * minimum, which is their union. The painter samples that function once per pixel and turns the
 * distance into the alpha of a white pixel. Shapes are given in absolute pixels, so they do not
 * scale with the icon size.
 */
#include "Tools/ContentBuilder/MenuIconPainter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
// Signed distances in pixels, negative inside.
float Disc(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// The half extents include the rounded corner. For a centre of 32, 18, half extents 20 and 4 and
// corner 3, the point 32.5, 18.5 gives qx -16.5 and qy -0.5, so the result is -0.5 - 3 = -3.5, its
// distance to the nearer long edge at 22.
float Box(float x, float y, float cx, float cy, float hw, float hh, float corner)
{
    const float qx = std::fabs(x - cx) - (hw - corner), qy = std::fabs(y - cy) - (hh - corner);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - corner;
}

float Segment(float x, float y, float ax, float ay, float bx, float by, float halfWidth)
{
    const float dx = bx - ax, dy = by - ay;
    // The clamp keeps the nearest point between the two ends, which rounds the caps. The ends must
    // differ, since their squared distance is the divisor.
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - ax - t * dx, y - ay - t * dy) - halfWidth;
}

// The shape's rim only, `half` pixels to each side of its edge.
float Outline(float distance, float half) { return std::fabs(distance) - half; }

using Shape = std::function<float(float x, float y)>;

float Channel(float x, float y, float cx, bool on)
{
    const float d = Disc(x, y, cx, 32.0f, 11.0f);
    // Shifting by 1.5 puts the rim wholly inside the disc: it covers radii 8 to 11, so both states
    // have the same outer size.
    return on ? d : Outline(d + 1.5f, 1.5f);
}

float Figure(float x, float y)
{
    // The disc spans y 32 to 52 and the box 4 to 24, so a gap of 8 pixels keeps them apart.
    return std::min(Disc(x, y, 32.0f, 42.0f, 10.0f), Box(x, y, 32.0f, 14.0f, 18.0f, 10.0f, 8.0f));
}

Shape ShapeOf(const std::string& name)
{
    if (name == "icon_menu.png")
        return [](float x, float y) {
            return std::min({Box(x, y, 32.0f, 18.0f, 20.0f, 4.0f, 3.0f), Box(x, y, 32.0f, 32.0f, 20.0f, 4.0f, 3.0f), Box(x, y, 32.0f, 46.0f, 20.0f, 4.0f, 3.0f)});
        };
    if (name == "icon_audio_both.png")
        return [](float x, float y) { return std::min(Channel(x, y, 19.0f, true), Channel(x, y, 45.0f, true)); };
    if (name == "icon_audio_music.png")
        return [](float x, float y) { return std::min(Channel(x, y, 19.0f, true), Channel(x, y, 45.0f, false)); };
    if (name == "icon_audio_effects.png")
        return [](float x, float y) { return std::min(Channel(x, y, 19.0f, false), Channel(x, y, 45.0f, true)); };
    if (name == "icon_audio_off.png")
        return [](float x, float y) { return std::min(Channel(x, y, 19.0f, false), Channel(x, y, 45.0f, false)); };
    if (name == "icon_signin_on.png")
        return [](float x, float y) { return Figure(x, y); };
    if (name == "icon_signin_off.png")
        return [](float x, float y) { return Outline(Figure(x, y) + 1.5f, 1.5f); };
    if (name == "icon_share.png")
        return [](float x, float y) {
            return std::min({Disc(x, y, 44.0f, 48.0f, 7.0f), Disc(x, y, 20.0f, 32.0f, 7.0f), Disc(x, y, 44.0f, 16.0f, 7.0f),
                             Segment(x, y, 20.0f, 32.0f, 44.0f, 48.0f, 2.5f), Segment(x, y, 20.0f, 32.0f, 44.0f, 16.0f, 2.5f)});
        };
    if (name == "icon_leaderboard.png")
        return [](float x, float y) {
            // The three bars share the edge y = 10 and reach 32, 48 and 40.
            return std::min({Box(x, y, 15.0f, 21.0f, 7.0f, 11.0f, 2.0f), Box(x, y, 32.0f, 29.0f, 7.0f, 19.0f, 2.0f),
                             Box(x, y, 49.0f, 25.0f, 7.0f, 15.0f, 2.0f)});
        };
    // An unknown name is far outside everywhere and gives a fully transparent image, not an error.
    return [](float, float) { return 1000.0f; };
}
} // namespace

std::vector<std::string> MenuIconNames()
{
    // Each name needs its branch in ShapeOf, or its icon comes out blank.
    return {"icon_menu.png",       "icon_audio_both.png", "icon_audio_music.png", "icon_audio_effects.png", "icon_audio_off.png",
            "icon_signin_on.png",  "icon_signin_off.png", "icon_share.png",       "icon_leaderboard.png"};
}

Image PaintMenuIcon(const std::string& fileName)
{
    Image image(kMenuIconSize, kMenuIconSize, kTexFormatRGBA32);
    const Shape shape = ShapeOf(fileName);
    for (int32_t y = 0; y < kMenuIconSize; ++y)
        for (int32_t x = 0; x < kMenuIconSize; ++x)
        {
            // A soft edge one pixel wide around the outline, sampled at the pixel's centre.
            const float outside = shape(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // A distance of 0 gives alpha 128 and 0.25 gives 64; from half a pixel outside it is
            // 0, from half a pixel inside 255. The added 0.5 rounds to the nearest value.
            const auto alpha = static_cast<uint8_t>(std::clamp(0.5f - outside, 0.0f, 1.0f) * 255.0f + 0.5f);
            uint8_t* p = image.RowPointer(y) + static_cast<size_t>(x) * 4;
            // Colour is white even where alpha is 0, so filtering at the edge brings in no dark
            // fringe.
            p[0] = p[1] = p[2] = 255;
            p[3] = alpha;
        }
    return image;
}
