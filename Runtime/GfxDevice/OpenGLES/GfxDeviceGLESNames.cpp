// The GL objects behind engine objects: their GL names for native plug-ins, and debug labels (engine
// object names given to them, so that GL debuggers and the driver's messages show them; without the
// debug-label extension the interface labels nothing).
#include "Runtime/GfxDevice/OpenGLES/BufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/OpenGLES/TextureRecordGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

// Translates engine objects into GL names. The setters find the texture record, surface, buffer or
// program behind an engine object and pass its GL name to SetObjectLabel; name 0 means no GL
// object exists yet, so nothing is labelled. The native getters go the other way and answer 0
// where the setters would skip; the vertex, index and compute getters all end in
// GetNativeBufferName. The two format queries at the end read only the device caps.
void GfxDeviceGLES::SetTextureName(int32_t textureID, const char* name)
{
    if (const TextureRecordGLES* record = FindTextureRecord(textureID); record != nullptr && record->glName != 0)
        m_GL.SetObjectLabel(kGLObjectTexture, record->glName, name);
}

void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (surface == nullptr || (surface->flags & kSurfaceNoStorage) != 0)
        return;
    const RenderSurfaceGLES* gles = AsGLES(surface);
    // Without a texture ID the pixels live in a renderbuffer, which has no texture record and is
    // labelled through its own name.
    if (surface->textureID == 0)
    {
        if (gles->renderbuffer != 0)
            m_GL.SetObjectLabel(kGLObjectRenderbuffer, gles->renderbuffer, name);
        return;
    }
    SetTextureName(surface->textureID, name);
}

void GfxDeviceGLES::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (buffer == nullptr)
        return;
    if (const DataBufferGLES* storage = static_cast<BufferGLES*>(buffer)->Storage(); storage != nullptr && storage->GetBuffer() != 0)
        m_GL.SetObjectLabel(kGLObjectBuffer, storage->GetBuffer(), name);
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (program == nullptr || !program->IsSupported())
        return;
    // A program of another class gives null here and is skipped. The buffer methods use
    // static_cast instead, so they need every buffer passed in to be a BufferGLES.
    const GlslGpuProgramGLES* glsl = dynamic_cast<const GlslGpuProgramGLES*>(program);
    if (glsl != nullptr && glsl->GLProgram() != 0)
        m_GL.SetObjectLabel(kGLObjectProgram, glsl->GLProgram(), name);
}

uint32_t GfxDeviceGLES::GetNativeBufferName(const GfxBuffer* buffer) const
{
    const DataBufferGLES* storage = buffer != nullptr ? static_cast<const BufferGLES*>(buffer)->Storage() : nullptr;
    return storage != nullptr ? storage->GetBuffer() : 0;
}

uint32_t GfxDeviceGLES::GetNativeComputeBufferName(int32_t bufferID) const
{
    // An unknown ID, a null entry and a buffer without storage all end as 0.
    const auto found = m_ComputeBuffers.find(uint32_t(bufferID));
    return found != m_ComputeBuffers.end() && found->second != nullptr ? GetNativeBufferName(found->second->buffer) : 0;
}

void* GfxDeviceGLES::GetNativeVertexBufferPointer(GfxBuffer* buffer)
{
    // The result is a GL name widened to pointer size, not an address: name 7 becomes the pointer
    // value 7 and must not be dereferenced.
    return reinterpret_cast<void*>(uintptr_t(GetNativeBufferName(buffer)));
}

void* GfxDeviceGLES::GetNativeIndexBufferPointer(GfxBuffer* buffer)
{
    return reinterpret_cast<void*>(uintptr_t(GetNativeBufferName(buffer)));
}

void* GfxDeviceGLES::GetNativeComputeBufferPointer(int32_t bufferID)
{
    return reinterpret_cast<void*>(uintptr_t(GetNativeComputeBufferName(bufferID)));
}

int GfxDeviceGLES::GetDefaultRenderTargetFormat() const
{
    return GraphicsCapsInstance().backBufferFormatHint;
}

int GfxDeviceGLES::GetDefaultHDRRenderTargetFormat() const
{
    // Graphics format 48 (four half floats) is what render-texture format 2 renders into.
    return (GraphicsCapsInstance().formatCaps[48] & kFormatUsageRender) != 0 ? 2 : GetDefaultRenderTargetFormat();
}
