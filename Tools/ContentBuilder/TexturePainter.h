// The game's textures painted in code: a hex tile with soft alpha edges, a checkerboard and a
// gradient, written as PNG files of Content/Textures.
#pragma once
#include "Runtime/Graphics/Image/ImageReference.h"

// RGBA32 images, rows bottom-up; the caller frees them.
Image PaintHexTile(int32_t size);
Image PaintCheckerboard(int32_t size, int32_t cells);
Image PaintGradient(int32_t width, int32_t height);

// Writes "hex_tile.png", "checker.png" and "gradient.png" into the folder; false (reported on
// standard error) when a file cannot be written.
bool WriteContentTexturePNGs(const char* folder);
