// GfxDeviceGLES: the pose buffers and skinning requests of GPU skinning.
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/SkinningGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

GpuSkinPoseBuffer* GfxDeviceGLES::CreateGPUSkinPoseBuffer()
{
    if (!GraphicsCapsInstance().hasTransformFeedback)
        return nullptr;
    return VELMO_NEW(TransformFeedbackSkinPoseBuffer, kMemGfxDevice)(m_GL);
}

void GfxDeviceGLES::DeleteGPUSkinPoseBuffer(GpuSkinPoseBuffer* buffer)
{
    if (buffer != nullptr)
        VELMO_DELETE(static_cast<TransformFeedbackSkinPoseBuffer*>(buffer), kMemGfxDevice);
}

void GfxDeviceGLES::UpdateSkinPoseBuffer(GpuSkinPoseBuffer* buffer, const void* update)
{
    if (buffer == nullptr || update == nullptr)
        return;
    const SkinPoseUpdateGLES& u = *static_cast<const SkinPoseUpdateGLES*>(update);
    static_cast<TransformFeedbackSkinPoseBuffer*>(buffer)->Update(u.matrices, u.count, QuerySkinLimitsGLES(m_GL));
}

void GfxDeviceGLES::SkinOnGPU(const void* job, void*, const void*)
{
    if (job == nullptr)
        return;
    // GL draws only into a complete framebuffer, rasterisation off or not: the target goes first.
    GetCurrentFramebufferManager().ApplyPending();
    SkinOnGPUGLES(m_GL, *static_cast<const SkinJobGLES*>(job));
}
