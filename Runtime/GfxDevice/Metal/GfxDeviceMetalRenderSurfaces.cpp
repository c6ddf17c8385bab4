// The device's render-surface entry points: the layer textures of colour and depth surfaces, registered under the
// surface's texture id so that a render texture can be sampled after it was drawn into.
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/MetalRenderSurfaces.h"

namespace
{
// Prefers the resolve texture: a multisampled surface is drawn into one texture and read through
// the other. Null when the surface has neither.
MTKTexture* SampledTextureOf(const RenderSurfaceMetal& surface)
{
    return surface.resolveTexture != nullptr ? surface.resolveTexture : surface.texture;
}
}

bool GfxDeviceMetal::CreateColorSurfacePlatform(RenderSurfaceBase* base, int renderTextureFormat)
{
    if (base == nullptr)
        return false;
    RenderSurfaceMetal& surface = *static_cast<RenderSurfaceMetal*>(base);
    std::string refusal;
    // Registration comes only after the textures exist; on failure the id keeps whatever record it
    // had.
    if (!CreateMetalColorTextures(m_LayerDevice, surface, renderTextureFormat, &refusal))
    {
        ReportOnce(refusal);
        return false;
    }
    RegisterSurfaceTexture(surface);
    return true;
}

bool GfxDeviceMetal::CreateDepthSurfacePlatform(RenderSurfaceBase* base, int depthKind)
{
    if (base == nullptr)
        return false;
    RenderSurfaceMetal& surface = *static_cast<RenderSurfaceMetal*>(base);
    std::string refusal;
    if (!CreateMetalDepthTextures(m_LayerDevice, surface, depthKind, &refusal))
    {
        ReportOnce(refusal);
        return false;
    }
    RegisterSurfaceTexture(surface);
    return true;
}

void GfxDeviceMetal::ReportOnce(const std::string& message)
{
    // The insert reports true only for a text not yet in the set, so a surface refused every frame
    // prints its reason once.
    if (!message.empty() && m_Reported.insert(message).second)
        ConsolePrintf("%s", message.c_str());
}

void GfxDeviceMetal::RegisterSurfaceTexture(const RenderSurfaceMetal& surface)
{
    MTKTexture* sampled = SampledTextureOf(surface);
    if (surface.textureID == 0 || sampled == nullptr)
        return;
    MetalTextureRecord& record = TextureRecordFor(surface.textureID);
    // Retain comes before release: if the record already holds this same texture, releasing first
    // could drop its last reference.
    MTKRetain(sampled);
    MTKReleaseAndClear(record.texture);
    record.texture = sampled;
    // UploadTextureSubData2D compares an upload's format with this value and refuses a mismatch.
    record.engineFormat = MetalReadbackFormatOf(sampled->pixelFormat());
    record.dimension = surface.dimension;
}

// Call this while the surface still holds its textures, since the match is made on the texture
// pointer.
void GfxDeviceMetal::ForgetSurfaceTexture(const RenderSurfaceMetal& surface)
{
    const MetalTextureRecord* record = surface.textureID != 0 ? FindTexture(surface.textureID) : nullptr;
    // The id may have been given another texture since, for example by RegisterNativeTexture; that
    // newer record must survive.
    if (record != nullptr && record->texture != nullptr && record->texture == SampledTextureOf(surface))
        DeleteTexture(surface.textureID);
}
