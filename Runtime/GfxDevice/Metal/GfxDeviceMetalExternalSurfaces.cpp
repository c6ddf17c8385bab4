// Surfaces over textures the device did not make (the display's drawables): their records carry the external flag
// and no textures of their own; the texture a frame draws into is put under the surface's texture id.
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/MetalRenderSurfaces.h"

// Makes or refills surface records, gives a surface a texture id when it is first registered, and
// points that id at the texture current now. The id stays the same while the texture behind it
// changes from drawable to drawable, so whatever samples by id follows along.
RenderSurfaceMetal* GfxDeviceMetal::CreateExternalSurface(bool color, int width, int height)
{
    RenderSurfaceMetal* surface = static_cast<RenderSurfaceMetal*>(AllocRenderSurface(color));
    surface->dimension = 2;
    surface->width = width;
    surface->height = height;
    surface->samples = 1;
    surface->flags = kMetalSurfaceExternal;
    return surface;
}

RenderSurfaceMetal* GfxDeviceMetal::SetupExternalSurface(RenderSurfaceMetal* surface, bool color, int32_t textureID, const MetalExternalSurfaceDesc& desc)
{
    // A null surface is allocated here, so the caller has to keep the returned pointer.
    if (surface == nullptr)
        surface = CreateExternalSurface(color, desc.width, desc.height);
    SetupExternalRenderSurface(*surface, color, textureID, desc);
    return surface;
}

int32_t GfxDeviceMetal::RegisterExternalTexture(RenderSurfaceMetal* surface, MTKTexture* texture)
{
    if (surface == nullptr || texture == nullptr)
    {
        ConsolePrintf("Metal: an external texture needs a surface and a texture, nothing registered\n");
        return 0;
    }
    // 0 means no id was given yet; later registrations reuse the first one.
    if (surface->textureID == 0)
        surface->textureID = CreateTextureID();
    MetalTextureRecord& record = TextureRecordFor(surface->textureID);
    // Retained before the old texture is released: if the record already holds this very texture,
    // releasing first could drop its last reference.
    MTKRetain(texture);
    MTKReleaseAndClear(record.texture);
    record.texture = texture;
    record.engineFormat = MetalReadbackFormatOf(texture->pixelFormat());
    record.dimension = 2;
    return surface->textureID;
}

void GfxDeviceMetal::RegisterDisplayTexture(RenderSurfaceBase* base)
{
    RenderSurfaceMetal* color = static_cast<RenderSurfaceMetal*>(base);
    if (color == nullptr || !color->colorSurface || (color->flags & kMetalSurfaceExternal) == 0)
        return;
    // With multisampling the finished pixels are in the resolve texture, so that one is preferred.
    MTKTexture* shown = color->resolveTexture != nullptr ? color->resolveTexture : color->texture;
    if (shown != nullptr)
        RegisterExternalTexture(color, shown);
}
