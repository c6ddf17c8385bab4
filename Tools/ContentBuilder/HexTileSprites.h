// The game's hex tile art, drawn in code: a pointy-top hexagon (white inside a grey rim, transparent
// around it, with a dark notch at its left corner so flips show) and a frame for sliced drawing, as
// textures and the sprites cut from them.
#pragma once
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Sprites/Sprite.h"

class Texture2D;

constexpr int kHexTileTextureSize = 64;
constexpr float kHexTilePixelsPerUnit = 128.0f;

// The first scene's board: rows of tiles in world units, odd rows shifted by half a tile; the tiles'
// tints in turn.
constexpr int kBoardRows = 4;
constexpr int kBoardColumns = 4;
constexpr float kBoardOrigin[2] = {-1.8f, 1.5f};
constexpr float kBoardColumnStep = 0.55f;
constexpr float kBoardRowStep = 0.6f;
inline void BoardTilePosition(int row, int column, float& x, float& y)
{
    x = kBoardOrigin[0] + float(column) * kBoardColumnStep + (row % 2 == 1 ? kBoardColumnStep * 0.5f : 0.0f);
    y = kBoardOrigin[1] + float(row) * kBoardRowStep;
}
// The board's round sprite mask: centred on one tile, scaled; the tiles drawn only inside it and the
// one drawn only outside it beside it (and the board's last tile, far from it).
constexpr int kBoardMaskTile = 5;
constexpr float kBoardMaskScale = 1.6f;
inline int BoardTileMaskInteraction(int index)
{
    return index == 5 || index == 6 ? 1 : index == 4 || index == kBoardRows * kBoardColumns - 1 ? 2 : 0;
}
inline ColorRGBAf BoardTileColor(int index)
{
    const ColorRGBAf colors[4] = {ColorRGBAf(1.0f, 0.6f, 0.2f, 1.0f), ColorRGBAf(0.2f, 0.4f, 1.0f, 1.0f), ColorRGBAf(0.2f, 0.8f, 0.3f, 1.0f),
                                  ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)};
    return colors[index % 4];
}

// The colour of the hex image at pixel (x, y), y from the bottom.
ColorRGBA32 HexTilePixel(int x, int y);
// An image of this file point-sampled at (u, v) in 0..1 across the texture, into out (transparent outside
// the texture); false when the sample lies within 0.6 texels of a change in the image (a rasteriser may
// round it either way).
bool SampleTileImageReference(ColorRGBA32 (*pixel)(int, int), float u, float v, ColorRGBA32& out);
// A registered point-filtered RGBA texture of the hex image.
Texture2D* PaintHexTileTexture(const char* name);
// The round mask image: opaque inside a disc of the texture's size, transparent outside.
ColorRGBA32 RoundMaskPixel(int x, int y);
Texture2D* PaintRoundMaskTexture(const char* name);
// A registered sprite of the whole texture, pivot in the centre, as a quad or a mesh that follows the
// image's alpha; null (logged) on failure.
Sprite* MakeHexTileSprite(Texture2D& texture, const char* name, float borderPixels = 0.0f, SpriteMeshType meshType = kSpriteMeshTypeFullRect);
