/*
 * Borrows the eye textures from the pool in Allocate and hands them back in Release, which the
 * destructor calls for a holder that is still allocated.
 */
#include "Runtime/Graphics/Texture/TempStereoTextures.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"

TempStereoTextures::~TempStereoTextures()
{
    if (m_Allocated)
        Release();
}

void TempStereoTextures::Allocate(const RenderTextureDesc& desc)
{
    if (m_Allocated)
    {
        VELMO_LOG_ERROR("StereoRenderTexture already allocated.");
        return;
    }
    // Set even if the pool then returns null, so after a failed request the holder still needs
    // Release before another Allocate; Release skips null textures.
    m_Allocated = true;
    TempRenderTexturePool& pool = TempRenderTexturePool::Instance();
    m_First = pool.AcquireByDesc(desc);
    m_Second = desc.vrUsage == 1 ? pool.AcquireByDesc(desc) : nullptr;
}

void TempStereoTextures::Release()
{
    if (!m_Allocated)
    {
        VELMO_LOG_ERROR("Can't release a temp StereoRenderTexture that is not allocated.");
        return;
    }
    TempRenderTexturePool& pool = TempRenderTexturePool::Instance();
    if (m_First != nullptr)
        pool.Release(m_First);
    if (m_Second != nullptr)
        pool.Release(m_Second);
    m_First = m_Second = nullptr;
    m_Allocated = false;
}
