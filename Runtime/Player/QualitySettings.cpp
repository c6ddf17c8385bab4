#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/GameManagerAccess.h"

VELMO_DEFINE_NATIVE_CLASS(QualitySettings, 47, &ProduceNativeObject<QualitySettings>, nullptr, nullptr, nullptr)

template<class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    VELMO_TRANSFER(name);
    VELMO_TRANSFER(pixelLightCount);
    VELMO_TRANSFER(shadows);
    VELMO_TRANSFER(shadowResolution);
    VELMO_TRANSFER(shadowProjection);
    VELMO_TRANSFER(shadowCascades);
    VELMO_TRANSFER(shadowDistance);
    VELMO_TRANSFER(shadowNearPlaneOffset);
    VELMO_TRANSFER(shadowCascade2Split);
    VELMO_TRANSFER(shadowCascade4Split);
    VELMO_TRANSFER(shadowmaskMode);
    VELMO_TRANSFER(blendWeights);
    VELMO_TRANSFER(textureQuality);
    VELMO_TRANSFER(anisotropicTextures);
    VELMO_TRANSFER(antiAliasing);
    VELMO_TRANSFER(softParticles);
    TransferField(transfer, "softVegetation", softVegetation, 1u);
    VELMO_TRANSFER(realtimeReflectionProbes);
    VELMO_TRANSFER(billboardsFaceCameraPosition);
    transfer.Align();
    VELMO_TRANSFER(vSyncCount);
    VELMO_TRANSFER(lodBias);
    VELMO_TRANSFER(maximumLODLevel);
    VELMO_TRANSFER(particleRaycastBudget);
    VELMO_TRANSFER(asyncUploadTimeSlice);
    VELMO_TRANSFER(asyncUploadBufferSize);
    VELMO_TRANSFER(resolutionScalingFixedDPIFactor);
}

QualitySettings::QualitySettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

template<class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(5);
    VELMO_TRANSFER(m_CurrentQuality);
    VELMO_TRANSFER(m_QualitySettings);
    transfer.Align();
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(QualitySettings)

void QualitySettings::RestoreDefaults()
{
    m_QualitySettings.clear_elements();
    m_QualitySettings.push_back(QualitySetting());
    m_CurrentQuality = 0;
}

void QualitySettings::CheckConsistency()
{
    if (m_CurrentQuality < 0 || static_cast<size_t>(m_CurrentQuality) >= m_QualitySettings.size())
        m_CurrentQuality = 0;
}

const QualitySetting& QualitySettings::GetCurrent() const
{
    static const QualitySetting kDefault;
    if (m_CurrentQuality < 0 || static_cast<size_t>(m_CurrentQuality) >= m_QualitySettings.size())
        return kDefault;
    return m_QualitySettings[m_CurrentQuality];
}

QualitySettings* QualitySettingsInstance()
{
    Object* manager = GameManagerInSlot(kQualitySettingsSlot);
    return manager != nullptr && manager->Is<QualitySettings>() ? static_cast<QualitySettings*>(manager) : nullptr;
}
