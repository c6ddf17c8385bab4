/*
 * Collects the values a texture binds with and passes them to the sheet, or passes null when there
 * is nothing to bind. The public functions share this path and differ in which id and size they
 * take and in whether they store a scale and offset afterwards.
 */
#include "Runtime/Shaders/TexturePropertyStores.h"
#include "Runtime/Graphics/Texture/Texture.h"

namespace
{
// The values a texture object binds with; false for no texture.
bool BindingValuesOf(const Texture* texture, bool drawVariant, TextureBindingValues& out)
{
    // Returns before anything is written to out, so the caller must not read it after false.
    if (texture == nullptr || texture->IsColorMemoryless())
        return false;
    out.textureID = drawVariant ? texture->GetTextureID() : int32_t(texture->GetBaseTextureID());
    out.dimension = texture->GetDimension();
    out.vrUsage = texture->GetVRUsage();
    float texelX = 1.0f, texelY = 1.0f;
    texture->GetTexelSize(texelX, texelY);
    // Only the size depends on the form; the texel size comes from the same call in both, so in
    // the draw form it need not be one divided by this width and height.
    const int32_t width = drawVariant ? texture->GetDataWidth() : texture->GetGPUWidth();
    const int32_t height = drawVariant ? texture->GetDataHeight() : texture->GetGPUHeight();
    out.texelSize = Vector4f(texelX, texelY, float(width), float(height));
    out.hdrDecode = HDRDecodeValues(texture->GetUsageMode(), texture->GetActiveTextureColorSpace() != 0);
    return true;
}

void Bind(ShaderPropertySheet& sheet, const TexturePropertyNames& names, const Texture* texture, bool drawVariant)
{
    TextureBindingValues values;
    // The values are unfilled after false, hence the null pointer in their place.
    sheet.StoreTextureValues(names, BindingValuesOf(texture, drawVariant, values) ? &values : nullptr);
}
}  // namespace

void StoreTexture(ShaderPropertySheet& sheet, const TexturePropertyNames& names, const Texture* texture)
{
    Bind(sheet, names, texture, false);
}

void StoreTextureWithScaleOffset(ShaderPropertySheet& sheet, const TexturePropertyNames& names, const Texture* texture, const Vector2f& scale,
                                 const Vector2f& offset)
{
    Bind(sheet, names, texture, false);
    // Stored even when no texture is bound.
    sheet.StoreTextureScaleOffset(names, scale.x, scale.y, offset.x, offset.y);
}

void StoreDrawTextureWithScaleOffset(ShaderPropertySheet& sheet, const TexturePropertyNames& names, const Texture* texture, const Vector2f& scale,
                                     const Vector2f& offset)
{
    Bind(sheet, names, texture, true);
    sheet.StoreTextureScaleOffset(names, scale.x, scale.y, offset.x, offset.y);
}
