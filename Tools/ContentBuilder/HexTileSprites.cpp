/*
 * Defines the hex and disc images as plain functions of a pixel's position. One shared painter
 * turns either function into a registered texture, and MakeHexTileSprite cuts a sprite from such a
 * texture. SampleTileImageReference asks the same functions directly, so expected colours can be
 * had without a texture.
 */
#include "Tools/ContentBuilder/HexTileSprites.h"
#include <cmath>
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Sprites/Sprite.h"

ColorRGBA32 HexTilePixel(int x, int y)
{
    // Distance to the hexagon's edges in pixels, from the pixel centre; corners point up and down.
    const float half = kHexTileTextureSize * 0.5f;
    const float px = float(x) + 0.5f - half, py = float(y) + 0.5f - half;
    const float radius = half - 1.0f;
    const float s = std::sqrt(3.0f) * 0.5f;
    const float ax = std::fabs(px), ay = std::fabs(py);
    // The fabs calls fold the hexagon so that one upright and one slanted edge are left to test.
    // For 64 pixels the radius is 31 and the edges lie 31 * 0.866 = 26.85 from the centre; inside
    // is the distance to the nearer one, negative outside.
    const float inside = std::fmin(radius * s - ax, radius * s - (ax * 0.5f + ay * s));
    if (inside < 0.0f)
        return ColorRGBA32(0, 0, 0, 0);
    // Tested before the rim, so the notch cuts through it: 10 pixels across, from px = -26.5 to
    // -17.5, and 8 high.
    if (px < -radius * s + 10.0f && ay < 4.0f)
        return ColorRGBA32(40, 40, 40, 255);
    if (inside < 3.0f)
        return ColorRGBA32(160, 160, 160, 255);
    return ColorRGBA32(255, 255, 255, 255);
}

namespace
{
ColorRGBA32 TexelOrClear(ColorRGBA32 (*pixel)(int, int), float tu, float tv)
{
    // floor matters below 0: a plain cast would turn -0.3 into texel 0, where floor gives -1 and
    // so clear.
    const int x = int(std::floor(tu)), y = int(std::floor(tv));
    if (x < 0 || y < 0 || x >= kHexTileTextureSize || y >= kHexTileTextureSize)
        return ColorRGBA32(0, 0, 0, 0);
    return pixel(x, y);
}
}  // namespace

bool SampleTileImageReference(ColorRGBA32 (*pixel)(int, int), float u, float v, ColorRGBA32& out)
{
    const float tu = u * kHexTileTextureSize, tv = v * kHexTileTextureSize;
    out = TexelOrClear(pixel, tu, tv);
    // 0.6 is more than half a texel, so even a sample at a texel's centre is compared with its
    // diagonal neighbours. out is set even when the answer is false.
    for (float du : {-0.6f, 0.6f})
        for (float dv : {-0.6f, 0.6f})
        {
            const ColorRGBA32 n = TexelOrClear(pixel, tu + du, tv + dv);
            if (n.r != out.r || n.g != out.g || n.b != out.b || n.a != out.a)
                return false;
        }
    return true;
}

ColorRGBA32 RoundMaskPixel(int x, int y)
{
    const float half = kHexTileTextureSize * 0.5f;
    const float px = float(x) + 0.5f - half, py = float(y) + 0.5f - half;
    return px * px + py * py < (half - 1.0f) * (half - 1.0f) ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(0, 0, 0, 0);
}

namespace
{
Texture2D* PaintTexture(const char* name, ColorRGBA32 (*pixel)(int, int))
{
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    if (!texture->InitTexture(kHexTileTextureSize, kHexTileTextureSize, kTexFormatRGBA32, 0, 1, -1, 0))
        return texture;
    dynamic_array<ColorRGBA32> pixels(kMemTempAlloc);
    for (int y = 0; y < kHexTileTextureSize; ++y)
        for (int x = 0; x < kHexTileTextureSize; ++x)
            pixels.push_back(pixel(x, y));
    texture->SetPixels32(0, pixels.data(), int32_t(pixels.size()));
    texture->SetObjectName(name);
    // Point filtering keeps texels unblended, which SampleTileImageReference counts on.
    texture->GetSettingsForWrite().m_FilterMode = 0;
    return texture;
}
}  // namespace

Texture2D* PaintHexTileTexture(const char* name)
{
    return PaintTexture(name, &HexTilePixel);
}

Texture2D* PaintRoundMaskTexture(const char* name)
{
    return PaintTexture(name, &RoundMaskPixel);
}

Sprite* MakeHexTileSprite(Texture2D& texture, const char* name, float borderPixels, SpriteMeshType meshType)
{
    Sprite* sprite = static_cast<Sprite*>(Object::Produce(Sprite::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    // The rect covers the whole texture; 64 texels at 128 to the unit make a sprite half a world
    // unit wide.
    const SpriteRect rect{0, 0, float(texture.GetDataWidth()), float(texture.GetDataHeight())};
    const Vector4f border(borderPixels, borderPixels, borderPixels, borderPixels);
    if (!sprite->Initialize(&texture, rect, Vector2f(0.5f, 0.5f), kHexTilePixelsPerUnit, 0, border, meshType))
        return sprite;
    sprite->SetObjectName(name);
    return sprite;
}
