// The game's textures painted in code: a hex tile with soft alpha edges, a checkerboard and a
// gradient; the board's connection tiles, square tile, glow and disc; written as PNG files of Content/Textures.
#pragma once
#include "Runtime/Graphics/Image/ImageReference.h"

#include <string>
#include <vector>

// The board's pictures are drawn at this many pixels per world unit: a connection tile is a flat-topped hexagon one
// unit high (kConnectionTileWidth pixels across its corners, 2 / sqrt(3) units), the glow and the disc one unit across.
constexpr int32_t kBoardPixelsPerUnit = 64;
constexpr int32_t kConnectionTileWidth = 74;
constexpr int32_t kConnectionTileHeight = 64;
// Widths in pixels: the arms and the hub at the centre.
constexpr float kConnectionArmHalfWidth = 6.0f;
constexpr float kConnectionHubRadius = 11.0f;

// RGBA32 images, rows bottom-up; the caller frees them.
Image PaintHexTile(int32_t size);
Image PaintCheckerboard(int32_t size, int32_t cells);
Image PaintGradient(int32_t width, int32_t height);
// A connection tile: white on transparent, a hub at the centre and an arm to the middle of the hexagon's edge in each
// direction the pattern marks (HexDirection order Up, UpRight, DownRight, Down, DownLeft, UpLeft; '1' = an arm).
Image PaintConnectionTile(const std::string& pattern);
// A white glow fading to transparent at its rim, and a white disc with a soft edge, both one unit across.
Image PaintGlow();
Image PaintDisc();
// A lens-flare element: its colour (not only its alpha) falls off linearly from white at the centre to black at the
// rim, since flares are added to the frame and ignore alpha; a white picture would draw each element as a square.
Image PaintFlare();
// The tile of square boards: a white square one unit across with rounded corners and a soft edge, on transparent.
// Square tiles show no connection picture, so it carries no arms.
Image PaintSquareTile();
// The file names of the connection tiles: "tile_<class>.png" for each non-empty connection class.
std::vector<std::string> ConnectionTileNames();

// Writes the image as folder/name; false (reported on standard error) when it cannot.
bool WritePng(const Image& image, const char* folder, const char* name);

// Writes "hex_tile.png", "checker.png", "gradient.png", the connection tiles, "glow.png", "disc.png",
// "square_tile.png" and the menu's icons (MenuIconPainter.h) into the folder; false (reported on standard error) when
// a file cannot be written.
bool WriteContentTexturePNGs(const char* folder);
