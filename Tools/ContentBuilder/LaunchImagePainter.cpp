/*
 * Paints each launch image as a plain fill with the hex tile blended over its middle, and writes
 * it as a PNG under the name the table gives. Writing stops at the first failure, and files
 * written before it stay in the folder.
 */
#include "Tools/ContentBuilder/LaunchImagePainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Graphics/ImageConversion/ImageEncoding.h"
#include "Tools/ContentBuilder/TexturePainter.h"

Image PaintLaunchImage(int32_t width, int32_t height)
{
    // The board camera's background, (0.1, 0.1, 0.15): the colour around the tiles once the board shows.
    Image image(width, height, kTexFormatRGB24);
    image.Clear(ColorRGBA32{26, 26, 38, 255}, 3);
    // At 640 x 1136 the tile is 213 pixels wide, with left = 213 and bottom = 461.
    const int32_t side = std::min(width, height) / 3;
    Image tile = PaintHexTile(side);
    const int32_t left = (width - side) / 2, bottom = (height - side) / 2;
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            const uint8_t* t = tile.RowPointer(y) + x * 4;
            uint8_t* p = image.RowPointer(bottom + y) + (left + x) * 3;
            const float a = t[3] / 255.0f;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(std::lround(p[c] * (1 - a) + t[c] * a));
        }
    tile.FreePixels();
    return image;
}

bool WriteLaunchImages(const char* bundleFolder)
{
    for (const LaunchImageFile& file : kLaunchImageFiles)
    {
        char path[1024];
        std::snprintf(path, sizeof(path), "%s/%s", bundleFolder, file.name);
        Image image = PaintLaunchImage(file.width, file.height);
        const bool written = EncodeImageToPNGFile(image, core::string(path));
        // Freed before the result is looked at, so the early return leaks no pixels.
        image.FreePixels();
        if (!written)
        {
            std::fprintf(stderr, "could not write %s\n", path);
            return false;
        }
    }
    return true;
}
