// GfxDeviceMetal: a render texture's mipmaps made on the GPU from its first level, in a blit encoder of their own
// after the open pass is ended (later passes load what it drew).
#include "Platform/MetalKit/MTKBlitCommandEncoder.h"
#include "Platform/MetalKit/MTKCommandBuffer.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

void GfxDeviceMetal::GenerateMips(RenderSurfaceBase* surface)
{
    RenderSurfaceMetal* metal = static_cast<RenderSurfaceMetal*>(surface);
    // A surface without mipmaps, or whose texture has one level (a multisampled one), has nothing to make.
    if (metal == nullptr || (metal->flags & kMetalSurfaceHasMips) == 0 || metal->texture == nullptr || metal->texture->mipmapLevelCount() < 2)
        return;
    MTKCommandBuffer* commands = CommandBufferOutsidePass();
    MTKBlitCommandEncoder* blit = commands != nullptr ? commands->newBlitCommandEncoder() : nullptr;
    if (blit == nullptr)
        return;
    blit->generateMipmapsForTexture(metal->texture);
    blit->endEncoding();
    blit->release();
}
