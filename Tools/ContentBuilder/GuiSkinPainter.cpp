/*
 * Keeps the pictures as a table of sizes, colours and shapes and computes each texel when asked,
 * with no pixel buffer. The shape first gives the rectangle the picture fills, then the tests run
 * in a fixed order: clear outside the rounded outline, rim, check mark, and last the vertical
 * blend between the two fill colours. An earlier test wins over the later ones.
 */
#include "Tools/ContentBuilder/GuiSkinPainter.h"

#include <algorithm>
#include <cstdlib>

namespace
{
ColorRGBA32 C(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return ColorRGBA32(r, g, b, a);
}

// The rim colours must stay above the table, whose entries copy them: globals of one file are
// initialised in the order they are defined.
const ColorRGBA32 kDarkRim = C(24, 24, 28);
const ColorRGBA32 kLightRim = C(196, 200, 212);
const ColorRGBA32 kBlueRim = C(120, 150, 214);

const GuiSkinPicture kPictures[] = {
    {11001, "box", 16, C(44, 44, 50, 210), C(36, 36, 42, 210), C(92, 92, 100, 230), 3, 0},
    {11006, "button", 16, C(96, 96, 106), C(70, 70, 80), kDarkRim, 3, 0},
    {11003, "button hover", 16, C(118, 118, 130), C(90, 90, 102), kLightRim, 3, 0},
    {11002, "button active", 16, C(50, 50, 58), C(66, 66, 74), kDarkRim, 3, 0},
    {11005, "button on", 16, C(74, 96, 138), C(58, 76, 112), kDarkRim, 3, 0},
    {11004, "button on hover", 16, C(94, 118, 162), C(74, 94, 134), kLightRim, 3, 0},
    {11018, "toggle", 16, C(70, 70, 78), C(58, 58, 66), kDarkRim, 2, 4},
    {11014, "toggle hover", 16, C(84, 84, 94), C(70, 70, 80), kLightRim, 2, 4},
    {11013, "toggle active", 16, C(40, 40, 46), C(48, 48, 54), kDarkRim, 2, 4},
    {11016, "toggle on", 16, C(70, 70, 78), C(58, 58, 66), kDarkRim, 2, 5},
    {11015, "toggle on hover", 16, C(84, 84, 94), C(70, 70, 80), kLightRim, 2, 5},
    {11017, "toggle on active", 16, C(40, 40, 46), C(48, 48, 54), kDarkRim, 2, 5},
    {11023, "window", 32, C(44, 44, 50, 244), C(34, 34, 40, 244), C(84, 84, 92), 4, 0},
    {11022, "window on", 32, C(48, 48, 56, 250), C(36, 36, 42, 250), kBlueRim, 4, 0},
    {11024, "textfield", 16, C(24, 24, 28), C(28, 28, 32), C(64, 64, 70), 2, 0},
    {11026, "textfield hover", 16, C(28, 28, 32), C(32, 32, 36), C(112, 112, 122), 2, 0},
    {11025, "textfield on", 16, C(24, 24, 28), C(28, 28, 32), kBlueRim, 2, 0},
    {11009, "horizontalslider", 16, C(30, 30, 34), C(30, 30, 34), C(70, 70, 78), 1, 1},
    {11021, "verticalslider", 16, C(30, 30, 34), C(30, 30, 34), C(70, 70, 78), 1, 2},
    {11011, "slider thumb", 12, C(160, 160, 170), C(132, 132, 142), kDarkRim, 2, 0},
    // Named as the player's built-in resource table names it (the stored spelling, kept byte for byte).
    {11012, "slidert humb hover", 12, C(190, 190, 200), C(160, 160, 170), kDarkRim, 2, 0},
    {11010, "slider thumb active", 12, C(130, 154, 206), C(104, 126, 176), kDarkRim, 2, 0},
    {11008, "horizontal scrollbar", 16, C(30, 30, 34, 220), C(30, 30, 34, 220), C(56, 56, 62, 220), 4, 0},
    {11007, "horizontal scrollbar thumb", 16, C(110, 110, 122), C(92, 92, 104), kDarkRim, 4, 0},
    {11020, "vertical scrollbar", 16, C(30, 30, 34, 220), C(30, 30, 34, 220), C(56, 56, 62, 220), 4, 0},
    {11019, "vertical scrollbar thumb", 16, C(110, 110, 122), C(92, 92, 104), kDarkRim, 4, 0},
};

uint8_t Mix(uint8_t a, uint8_t b, int step, int steps)
{
    // Adding steps / 2 rounds to the nearest value: step 7 of 15 from 96 to 70 is 1258 / 15 =
    // 83.87, which gives 84 and not 83. steps must be above 0.
    return static_cast<uint8_t>((a * (steps - step) + b * step + steps / 2) / steps);
}

// Whether (x, y) lies inside a rectangle of w x h texels with corners cut round by radius, and on its rim.
bool InsideRounded(int x, int y, int w, int h, int radius, bool& onRim)
{
    // The clamp finds the nearest point of the rectangle shrunk by radius, so d2 measures only how
    // far a texel reaches into the border. In a 16 x 16 panel of radius 3, (0, 0) clamps to (3, 3)
    // and d2 = 18 > 9 cuts it off; (1, 1) has d2 = 8, inside but above 2 * 2, so it is rim. The
    // clamp needs w and h of at least 2 * radius + 1.
    const int cx = std::clamp(x, radius, w - 1 - radius), cy = std::clamp(y, radius, h - 1 - radius);
    const int dx = x - cx, dy = y - cy;
    const int d2 = dx * dx + dy * dy;
    if (x < 0 || y < 0 || x >= w || y >= h || d2 > radius * radius)
        return false;
    const int inner = radius - 1;
    onRim = x == 0 || y == 0 || x == w - 1 || y == h - 1 || (d2 > 0 && d2 > inner * inner);
    return true;
}
} // namespace

std::span<const GuiSkinPicture> GuiSkinPictures()
{
    return kPictures;
}

ColorRGBA32 GuiSkinTexel(const GuiSkinPicture& picture, int x, int y)
{
    const int size = picture.size;
    // A track is a band 4 texels across through the middle; the rest is clear.
    int left = 0, top = 0, width = size, height = size;
    if (picture.shape == 1)
    {
        // For a 16-texel picture this is 6, so the track takes rows 6 to 9.
        top = size / 2 - 2;
        height = 4;
    }
    else if (picture.shape == 2)
    {
        left = size / 2 - 2;
        width = 4;
    }
    else if (picture.shape >= 4)
        width = height = size - 2;
    bool onRim = false;
    if (!InsideRounded(x - left, y - top, width, height, picture.radius, onRim))
        return C(0, 0, 0, 0);
    if (onRim)
        return picture.rim;
    // The check mark of an "on" toggle: a light square in the middle half of its box.
    const bool checked = picture.shape == 3 || picture.shape == 5;
    // In a toggle's 14-texel box 14 / 4 is 3, so the mark covers texels 3 to 10 both ways.
    if (checked && x >= left + width / 4 && x < left + width - width / 4 && y >= top + height / 4 && y < top + height - height / 4)
        return C(220, 224, 232);
    // The blend spans the shape's own rows: its first row is exactly top, its last exactly bottom.
    // The max keeps Mix from dividing by 0 for a single row.
    const int steps = std::max(height - 1, 1);
    const int step = std::clamp(y - top, 0, steps);
    return C(Mix(picture.top.r, picture.bottom.r, step, steps), Mix(picture.top.g, picture.bottom.g, step, steps),
             Mix(picture.top.b, picture.bottom.b, step, steps), Mix(picture.top.a, picture.bottom.a, step, steps));
}
