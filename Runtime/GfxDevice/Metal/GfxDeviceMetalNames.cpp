// GfxDeviceMetal: debug names of textures, render surfaces, buffers and programs, given to the layer objects as
// their labels so captures and validation messages name them.
#include "Platform/MetalKit/MTKTexture.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"

namespace
{
void Label(MTKTexture* texture, const char* name)
{
    if (texture != nullptr)
        texture->setLabel(name);
}
}  // namespace

void GfxDeviceMetal::SetTextureName(int32_t textureID, const char* name)
{
    if (MetalTextureRecord* record = FindTexture(textureID))
        Label(record->texture, name);
}

void GfxDeviceMetal::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    RenderSurfaceMetal* metal = static_cast<RenderSurfaceMetal*>(surface);
    // An external surface's textures belong to whoever made them.
    if (metal == nullptr || (metal->flags & kMetalSurfaceExternal) != 0)
        return;
    Label(metal->texture, name);
    if (metal->colorSurface)
    {
        Label(metal->resolveTexture, name);
        return;
    }
    Label(metal->stencilTexture, name);
    Label(metal->depthResolveTexture, name);
    Label(metal->stencilResolveTexture, name);
}

void GfxDeviceMetal::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (buffer != nullptr)
        static_cast<BufferMetal*>(buffer)->SetLabel(name);
}

void GfxDeviceMetal::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (program != nullptr && program->ProgramKind() == kGpuProgramKindMetal)
        static_cast<GpuProgramMetal*>(program)->SetName(name);
}
