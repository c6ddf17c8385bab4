/*
 * Paints textures pixel by pixel into new RGBA32 images and writes them as PNG files. Most shapes
 * come from a signed distance in pixels, negative inside the outline, which is turned into alpha
 * so that edges are smooth without supersampling. The painters share no state and pass ownership
 * of the pixels to their caller. WriteContentTexturePNGs runs them all, and after a first failed
 * write it still paints and frees the remaining images but writes no more.
 */
#include "Tools/ContentBuilder/TexturePainter.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include "Runtime/Graphics/ImageConversion/ImageEncoding.h"
#include "Tools/ContentBuilder/ConnectionPatternContent.h"
#include "Tools/ContentBuilder/MenuIconPainter.h"

namespace
{
// Writes four bytes without a bounds check, so x and y must lie inside the image and the image
// must be in a four-byte format such as the RGBA32 used here.
void Put(Image& image, int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    uint8_t* p = image.RowPointer(y) + static_cast<size_t>(x) * 4;
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

}  // namespace

bool WritePng(const Image& image, const char* folder, const char* name)
{
    char path[1024];
    std::snprintf(path, sizeof(path), "%s/%s", folder, name);
    if (EncodeImageToPNGFile(image, core::string(path)))
        return true;
    std::fprintf(stderr, "could not write %s\n", path);
    return false;
}

Image PaintHexTile(int32_t size)
{
    Image image(size, size, kTexFormatRGBA32);
    // The centre is in pixel indices, without the half-pixel offset the board's painters use: for
    // size 64 it is 31.5, so pixels 31 and 32 are equally far from it.
    const float c = (static_cast<float>(size) - 1.0f) * 0.5f;
    const float radius = static_cast<float>(size) * 0.48f;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            // Distance to a pointy-top hexagon's edge, in pixels (negative inside).
            const float px = std::fabs(static_cast<float>(x) - c), py = std::fabs(static_cast<float>(y) - c);
            // The absolute values fold the hexagon into one quadrant, where two edges remain: a
            // slanted one and a horizontal one. The larger distance decides. For size 64 the
            // corners on the x axis lie 30.72 pixels out and the horizontal edges about 26.6
            // pixels from the centre.
            const float edge = std::max(px * 0.8660254f + py * 0.5f, py) - radius * 0.8660254f;
            const float alpha = std::clamp(0.5f - edge / 1.5f, 0.0f, 1.0f);  // a soft edge 1.5 pixels wide
            // Brightest on the middle row and darker towards top and bottom. The factor stays
            // between 0.75 and 1, so the products below fit a byte.
            const float shade = 0.75f + 0.25f * (1.0f - py / (radius + 1.0f));
            Put(image, x, y, static_cast<uint8_t>(90 * shade), static_cast<uint8_t>(170 * shade), static_cast<uint8_t>(220 * shade),
                static_cast<uint8_t>(alpha * 255.0f + 0.5f));
        }
    return image;
}

Image PaintCheckerboard(int32_t size, int32_t cells)
{
    Image image(size, size, kTexFormatRGBA32);
    // With more cells than pixels the division gives 0, and the modulus of the grid would then
    // divide by it; one pixel is the smallest cell. The count of cells itself must not be 0. 64
    // pixels in 8 cells give cells of 8 pixels.
    const int32_t cell = std::max(1, size / cells);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            // Column and row number of the cell are added, so a step in either direction flips the
            // colour.
            const bool light = ((x / cell) + (y / cell)) % 2 == 0;
            Put(image, x, y, light ? 230 : 40, light ? 230 : 40, light ? 230 : 40, 255);
        }
    return image;
}

Image PaintGradient(int32_t width, int32_t height)
{
    Image image(width, height, kTexFormatRGBA32);
    // Red rises along x and green along y, both reaching 255 on the last pixel: at width 64, x =
    // 63 gives 63 * 255 / 63. The lower bound of 1 keeps an image one pixel wide or high from
    // dividing by zero.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            Put(image, x, y, static_cast<uint8_t>(x * 255 / std::max(1, width - 1)), static_cast<uint8_t>(y * 255 / std::max(1, height - 1)), 128,
                255);
    return image;
}

namespace
{
// A distance of 0 gives 128, half a pixel inside gives 255 and half a pixel outside gives 0.
uint8_t Coverage(float distanceOutside)
{
    // A soft edge one pixel wide around the shape's outline.
    return static_cast<uint8_t>(std::clamp(0.5f - distanceOutside, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The segment must have a length, since its square is the divisor. Clamping t gives the segment
// round ends: for (0, 32) and the point (3, 40), t is 1.25 before clamping, so the distance is
// measured to the end itself, about 8.54.
float DistanceToSegment(float px, float py, float bx, float by)
{
    // From the origin to (bx, by).
    const float t = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.0f, 1.0f);
    return std::hypot(px - t * bx, py - t * by);
}

// The callback gets the distance from the centre and the picture's half size, both in pixels, and
// may return values outside 0 to 1, which are clamped here. It is a plain function pointer, so a
// lambda passed in cannot capture anything.
Image PaintRound(float (*alpha)(float r, float radius), bool fadeColour = false)
{
    const int32_t size = kBoardPixelsPerUnit;
    Image image(size, size, kTexFormatRGBA32);
    const float c = static_cast<float>(size) * 0.5f, radius = static_cast<float>(size) * 0.5f;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            const float r = std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c);
            // This `c` is the colour and hides the centre `c` for the rest of the iteration, so
            // the distance has to be computed before it.
            const uint8_t a = static_cast<uint8_t>(std::clamp(alpha(r, radius), 0.0f, 1.0f) * 255.0f + 0.5f), c = fadeColour ? a : 255;
            Put(image, x, y, c, c, c, a);
        }
    return image;
}
}  // namespace

// Characters past the sixth are ignored, and a shorter pattern simply has no arms in the missing
// directions. An empty one leaves the hub alone.
Image PaintConnectionTile(const std::string& pattern)
{
    Image image(kConnectionTileWidth, kConnectionTileHeight, kTexFormatRGBA32);
    const float cx = static_cast<float>(kConnectionTileWidth) * 0.5f, cy = static_cast<float>(kConnectionTileHeight) * 0.5f;
    // The middles of a flat-topped hexagon's edges lie half its height from the centre, at 90, 30, -30, -90, -150 and
    // 150 degrees: the six directions in their order.
    const float apothem = static_cast<float>(kConnectionTileHeight) * 0.5f;
    const float degrees[kHexDirectionCount] = {90.0f, 30.0f, -30.0f, -90.0f, -150.0f, 150.0f};
    for (int32_t y = 0; y < kConnectionTileHeight; ++y)
        for (int32_t x = 0; x < kConnectionTileWidth; ++x)
        {
            const float px = static_cast<float>(x) + 0.5f - cx, py = static_cast<float>(y) + 0.5f - cy;
            // The smallest distance to any part is the distance to their union, so the hub and
            // arms merge without seams or doubled alpha where they overlap.
            float outside = std::hypot(px, py) - kConnectionHubRadius;
            for (int k = 0; k < kHexDirectionCount && k < static_cast<int>(pattern.size()); ++k)
                if (pattern[size_t(k)] == '1')
                {
                    const float a = degrees[k] * 3.14159265f / 180.0f;
                    outside = std::min(outside, DistanceToSegment(px, py, apothem * std::cos(a), apothem * std::sin(a)) - kConnectionArmHalfWidth);
                }
            Put(image, x, y, 255, 255, 255, Coverage(outside));
        }
    return image;
}

Image PaintGlow()
{
    return PaintRound([](float r, float radius) {
        // Squared, the fade would grow again past the rim and light the square's corners.
        const float fade = std::max(0.0f, 1.0f - r / radius);
        return fade * fade;
    });
}

Image PaintDisc()
{
    // This works out as radius - r. For a 64 pixel picture alpha is 1 up to 31 pixels, 0.5 at 31.5
    // and 0 at 32, so the soft edge ends just at the border instead of being cut by it.
    return PaintRound([](float r, float radius) { return 0.5f - (r - (radius - 0.5f)); });
}

Image PaintFlare()
{
    return PaintRound([](float r, float radius) { return std::max(0.0f, 1.0f - r / radius); }, true);
}

Image PaintSquareTile()
{
    const int32_t size = kBoardPixelsPerUnit;
    Image image(size, size, kTexFormatRGBA32);
    // A pixel's margin to the picture's border leaves neighbouring tiles a hairline apart on the board.
    const float half = static_cast<float>(size) * 0.5f - 1.0f, corner = static_cast<float>(size) * 0.125f;
    const float c = static_cast<float>(size) * 0.5f;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            // Distance outside a rounded square: the corner circles' centres stand `corner` inside the edges.
            const float qx = std::fabs(static_cast<float>(x) + 0.5f - c) - (half - corner);
            const float qy = std::fabs(static_cast<float>(y) + 0.5f - c) - (half - corner);
            // Beside a straight edge one term counts, at a corner the distance to the corner
            // circle's centre does. With half 31 and corner 8, the outermost pixel centre at 31.5
            // comes out at 0.5 and is transparent, the next one at -0.5 and is opaque.
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - corner;
            Put(image, x, y, 255, 255, 255, Coverage(outside));
        }
    return image;
}

std::vector<std::string> ConnectionTileNames()
{
    std::vector<std::string> names;
    for (const std::string& klass : NonEmptyPatternClasses())
        names.push_back("tile_" + klass + ".png");
    return names;
}

bool WriteContentTexturePNGs(const char* folder)
{
    Image hex = PaintHexTile(64), checker = PaintCheckerboard(64, 8), gradient = PaintGradient(64, 32);
    bool written = WritePng(hex, folder, "hex_tile.png") && WritePng(checker, folder, "checker.png") && WritePng(gradient, folder, "gradient.png");
    hex.FreePixels();
    checker.FreePixels();
    gradient.FreePixels();
    // The file name carries the pattern: the five characters of "tile_" are skipped and one
    // character for each direction is taken. A change to the naming in ConnectionTileNames must be
    // matched here.
    for (const std::string& name : ConnectionTileNames())
    {
        Image tile = PaintConnectionTile(name.substr(5, kHexDirectionCount));
        // Testing the flag first stops further writes after a failure, while the tile is still
        // freed below.
        written = written && WritePng(tile, folder, name.c_str());
        tile.FreePixels();
    }
    Image glow = PaintGlow(), disc = PaintDisc(), square = PaintSquareTile(), flare = PaintFlare();
    written = written && WritePng(glow, folder, "glow.png") && WritePng(disc, folder, "disc.png") && WritePng(square, folder, "square_tile.png") &&
              WritePng(flare, folder, "flare.png");
    glow.FreePixels();
    disc.FreePixels();
    square.FreePixels();
    flare.FreePixels();
    for (const std::string& name : MenuIconNames())
    {
        Image icon = PaintMenuIcon(name);
        written = written && WritePng(icon, folder, name.c_str());
        icon.FreePixels();
    }
    return written;
}
