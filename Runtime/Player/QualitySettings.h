// QualitySettings: the project's quality levels and the one in use. The player reads the current
// level's asynchronous upload budget; the renderers read the rest.
#pragma once
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferField.h"

struct QualitySplitVector
{
    float x = 0.0667f, y = 0.2f, z = 0.4667f;
    static const char* GetTypeString() { return "Vector3f"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(x);
        VELMO_TRANSFER(y);
        VELMO_TRANSFER(z);
    }
};

// One level; a new one is the lowest level.
struct QualitySetting
{
    core::string name = "Very Low";
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;
    int32_t shadowResolution = 0;
    int32_t shadowProjection = 1;
    int32_t shadowCascades = 1;
    float shadowDistance = 15.0f;
    float shadowNearPlaneOffset = 3.0f;
    float shadowCascade2Split = 1.0f / 3.0f;
    QualitySplitVector shadowCascade4Split;
    int32_t shadowmaskMode = 0;
    int32_t blendWeights = 1;
    int32_t textureQuality = 1;
    int32_t anisotropicTextures = 0;
    int32_t antiAliasing = 0;
    bool softParticles = false;
    bool softVegetation = false;
    bool realtimeReflectionProbes = false;
    bool billboardsFaceCameraPosition = false;
    int32_t vSyncCount = 0;
    float lodBias = 0.3f;
    int32_t maximumLODLevel = 0;
    int32_t particleRaycastBudget = 4;
    int32_t asyncUploadTimeSlice = 2;
    int32_t asyncUploadBufferSize = 4;
    float resolutionScalingFixedDPIFactor = 1.0f;

    static const char* GetTypeString() { return "QualitySetting"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class QualitySettings : public GlobalGameManager
{
    VELMO_NATIVE_CLASS(QualitySettings)
public:
    QualitySettings(MemoryLabel label, ObjectCreationMode mode);
    const char* GetObjectName() const override { return "QualitySettings"; }
    void RestoreDefaults() override;
    void CheckConsistency() override;
    // The level the player chose in an earlier run ("VelmoGraphicsQuality", the loaded level by
    // default); one outside the levels is refused with a line naming its file and falls back as a
    // loaded one does.
    void PostLoad(int mode) override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    // The level in use (a default level while there is none).
    const QualitySetting& GetCurrent() const;
    // Makes the level current, applies it and keeps it for later runs; false (logged, nothing
    // changed) for an index outside the levels.
    bool SetCurrentLevel(int32_t index);

    dynamic_array<QualitySetting> m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel = 0;
    int32_t m_CurrentQuality = 0;
};

// The manager in game-manager slot 11, or null.
QualitySettings* QualitySettingsInstance();
