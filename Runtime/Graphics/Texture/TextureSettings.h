// Sampler settings of a texture (GLTextureSettings), the process-wide anisotropy limits and the
// rules that turn the settings into the device's sampler description.
#pragma once
#include <cstdint>
#include "Runtime/Serialize/TransferField.h"

class GfxDevice;

struct GLTextureSettings
{
    int32_t m_FilterMode = 1;  // 0 point, 1 bilinear, 2 trilinear
    int32_t m_Aniso = 1;       // 0 means none
    float m_MipBias = 0.0f;
    int32_t m_WrapU = 0;  // 0 repeat, 1 clamp, 2 mirror, 3 mirror once
    int32_t m_WrapV = 0;
    int32_t m_WrapW = 0;

    static const char* GetTypeString() { return "GLTextureSettings"; }
    static constexpr bool kMightContainObjectReferences = false;

    void Reset() { *this = GLTextureSettings(); }
    // Filter into 0..2, wraps into 0..3; anisotropy and bias stay.
    void CheckConsistency();
    // Point filtering for the half-float and float formats the device cannot filter.
    void InvalidateForTextureFormat(int32_t textureFormat);
    void InvalidateForRenderTextureFormat(int32_t renderTextureFormat);

    // Version 2: the three wrap fields; version 1 stored one "m_WrapMode" for all axes.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

namespace TextureSettings
{
// Stored as given; values outside 1..16 are reported as errors and kept.
void SetAnisoLimits(int32_t minimum, int32_t maximum);
void GetAnisoLimits(int32_t& minimum, int32_t& maximum);

// Applies the sampler rules (wrap clamps, non-power-of-two and mirror-once fallbacks, trilinear
// without mips, anisotropy limits) and hands the result to the device's SetTextureParams.
void ApplyToDevice(const GLTextureSettings& settings, int32_t textureID, int32_t dimension, bool hasMipMap, int32_t colorSpace,
                   int32_t depthCompareMode, bool npot);
void ApplyToGfxDevice(GfxDevice& device, const GLTextureSettings& settings, int32_t textureID, int32_t dimension, bool hasMipMap,
                      int32_t colorSpace, int32_t depthCompareMode, bool npot);
}  // namespace TextureSettings

template<class TransferFunction>
void GLTextureSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferField(transfer, "m_FilterMode", m_FilterMode);
    TransferField(transfer, "m_Aniso", m_Aniso);
    TransferField(transfer, "m_MipBias", m_MipBias);
    if constexpr (TransferFunction::kReadsByName)
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            int32_t wrap = m_WrapU;
            TransferField(transfer, "m_WrapMode", wrap);
            m_WrapU = m_WrapV = m_WrapW = wrap;
            return;
        }
    }
    TransferField(transfer, "m_WrapU", m_WrapU);
    TransferField(transfer, "m_WrapV", m_WrapV);
    TransferField(transfer, "m_WrapW", m_WrapW);
}
