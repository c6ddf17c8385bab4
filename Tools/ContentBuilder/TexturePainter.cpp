#include "Tools/ContentBuilder/TexturePainter.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include "Runtime/Graphics/ImageConversion/ImageEncoding.h"

namespace
{
void Put(Image& image, int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    uint8_t* p = image.RowPointer(y) + static_cast<size_t>(x) * 4;
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

bool WritePng(const Image& image, const char* folder, const char* name)
{
    char path[1024];
    std::snprintf(path, sizeof(path), "%s/%s", folder, name);
    if (EncodeImageToPNGFile(image, core::string(path)))
        return true;
    std::fprintf(stderr, "could not write %s\n", path);
    return false;
}
}  // namespace

Image PaintHexTile(int32_t size)
{
    Image image(size, size, kTexFormatRGBA32);
    const float c = (static_cast<float>(size) - 1.0f) * 0.5f;
    const float radius = static_cast<float>(size) * 0.48f;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            // Distance to a pointy-top hexagon's edge, in pixels (negative inside).
            const float px = std::fabs(static_cast<float>(x) - c), py = std::fabs(static_cast<float>(y) - c);
            const float edge = std::max(px * 0.8660254f + py * 0.5f, py) - radius * 0.8660254f;
            const float alpha = std::clamp(0.5f - edge / 1.5f, 0.0f, 1.0f);  // a soft edge 1.5 pixels wide
            const float shade = 0.75f + 0.25f * (1.0f - py / (radius + 1.0f));
            Put(image, x, y, static_cast<uint8_t>(90 * shade), static_cast<uint8_t>(170 * shade), static_cast<uint8_t>(220 * shade),
                static_cast<uint8_t>(alpha * 255.0f + 0.5f));
        }
    return image;
}

Image PaintCheckerboard(int32_t size, int32_t cells)
{
    Image image(size, size, kTexFormatRGBA32);
    const int32_t cell = std::max(1, size / cells);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            const bool light = ((x / cell) + (y / cell)) % 2 == 0;
            Put(image, x, y, light ? 230 : 40, light ? 230 : 40, light ? 230 : 40, 255);
        }
    return image;
}

Image PaintGradient(int32_t width, int32_t height)
{
    Image image(width, height, kTexFormatRGBA32);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            Put(image, x, y, static_cast<uint8_t>(x * 255 / std::max(1, width - 1)), static_cast<uint8_t>(y * 255 / std::max(1, height - 1)), 128,
                255);
    return image;
}

bool WriteContentTexturePNGs(const char* folder)
{
    Image hex = PaintHexTile(64), checker = PaintCheckerboard(64, 8), gradient = PaintGradient(64, 32);
    const bool written = WritePng(hex, folder, "hex_tile.png") && WritePng(checker, folder, "checker.png") && WritePng(gradient, folder, "gradient.png");
    hex.FreePixels();
    checker.FreePixels();
    gradient.FreePixels();
    return written;
}
