// A scoped pair of temporary render textures borrowed from the process-wide pool for one two-eye render:
// one texture for both eyes, or one per eye when the descriptor asks for it (VR usage 1).
#pragma once
#include "Runtime/Graphics/Texture/RenderTexture.h"

class TempStereoTextures
{
public:
    TempStereoTextures() = default;
    ~TempStereoTextures();
    TempStereoTextures(const TempStereoTextures&) = delete;
    TempStereoTextures& operator=(const TempStereoTextures&) = delete;

    // Logged and ignored when the holder already has its textures.
    void Allocate(const RenderTextureDesc& desc);
    // Gives the textures back; logged when there is nothing to give back.
    void Release();
    bool IsEmpty() const { return m_First == nullptr; }
    // The eye's own texture when there are two, else the one texture for every eye.
    RenderTexture* Get(int eye) const { return m_Second != nullptr && eye == 1 ? m_Second : m_First; }

private:
    RenderTexture* m_First = nullptr;
    RenderTexture* m_Second = nullptr;
    bool m_Allocated = false;
};
