/*
 * Holds the project's quality levels and decides which one is current. CheckConsistency pulls a
 * loaded index into range, PostLoad can replace it with the choice the player stored earlier, and
 * SetCurrentLevel changes it while running, applies it and writes it back. All three use the same
 * range test. The preference entries must be installed before PostLoad runs, or the stored choice
 * is not looked at.
 */
#include "Runtime/Player/QualitySettings.h"
#include <string>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/QualityLevelPreference.h"

namespace
{
// A copy of the installed entries; a pointer in it may be null, so each is tested before it is
// called.
QualityLevelPreference s_Preference = {};

bool IsLevelIndex(int32_t index, size_t count)
{
    return index >= 0 && static_cast<size_t>(index) < count;
}

// Without stored levels the default level stands as level 0 (GetCurrent answers it).
size_t LevelCount(const QualitySettings& settings)
{
    return settings.m_QualitySettings.empty() ? 1 : settings.m_QualitySettings.size();
}

// Where an index outside the levels lands, whether it was loaded or chosen by the player.
int32_t FallbackLevel(int32_t index, size_t count)
{
    // With 6 levels, 4 stays 4 while 6 and -1 become 0. With a count of 0 the answer is 0 for
    // every index.
    return IsLevelIndex(index, count) ? index : 0;
}
}

void SetQualityLevelPreference(const QualityLevelPreference* preference)
{
    s_Preference = preference != nullptr ? *preference : QualityLevelPreference{};
}

const QualityLevelPreference& GetQualityLevelPreference()
{
    return s_Preference;
}

VELMO_DEFINE_NATIVE_CLASS(QualitySettings, 47, &ProduceNativeObject<QualitySettings>, nullptr, nullptr, nullptr)

template<class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    // The order of the calls below is part of the stored layout, so a moved or inserted field
    // shifts what follows it in a stream that carries no field names.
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
    // Four bools come just before this; the padding keeps them apart from the int32 that follows.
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
    // Emptied first, so the default level is the only one and index 0 is in range.
    m_QualitySettings.clear_elements();
    m_QualitySettings.push_back(QualitySetting());
    m_CurrentQuality = 0;
}

void QualitySettings::CheckConsistency()
{
    m_CurrentQuality = FallbackLevel(m_CurrentQuality, m_QualitySettings.size());
}

void QualitySettings::PostLoad(int mode)
{
    GlobalGameManager::PostLoad(mode);
    if (s_Preference.read == nullptr)
        return;
    // The loaded index goes in as the default, so a missing preference leaves the level as it was.
    // PostLoad neither applies the level nor writes it back.
    const int32_t chosen = s_Preference.read(kQualityLevelPreferenceKey, m_CurrentQuality);
    if (IsLevelIndex(chosen, LevelCount(*this)))
    {
        m_CurrentQuality = chosen;
        return;
    }
    const char* source = s_Preference.source != nullptr ? s_Preference.source() : "";
    // The choice is known to be out of range here, so this gives level 0 and not the loaded level.
    // With 3 levels, level 2 loaded and 7 stored, level 0 becomes current.
    const int32_t fallback = FallbackLevel(chosen, LevelCount(*this));
    const std::string message = std::string("Quality settings: \"") + kQualityLevelPreferenceKey + "\" = " + std::to_string(chosen) +
                                (source != nullptr && source[0] != 0 ? std::string(" in ") + source : std::string()) + " is outside the " +
                                std::to_string(LevelCount(*this)) + " levels; level " + std::to_string(fallback) + " is used";
    ReportLogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
    m_CurrentQuality = fallback;
}

bool QualitySettings::SetCurrentLevel(int32_t index)
{
    if (!IsLevelIndex(index, LevelCount(*this)))
    {
        const std::string message = "Quality settings: level " + std::to_string(index) + " is outside the " +
                                    std::to_string(LevelCount(*this)) + " levels; the level stays " + std::to_string(m_CurrentQuality);
        ReportLogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    // Set before the hook runs: apply takes no argument, so it has to find the new level already
    // in place. Choosing the level already in use applies and writes it again.
    m_CurrentQuality = index;
    if (const auto apply = GetPlayerCoreHooks().applyQualityLevel)
        apply();
    if (s_Preference.write != nullptr)
        s_Preference.write(kQualityLevelPreferenceKey, index);
    return true;
}

const QualitySetting& QualitySettings::GetCurrent() const
{
    static const QualitySetting kDefault;
    // Checked on every call, because the list may be empty or the index not yet brought into
    // range. The default is static, so the reference to it stays valid.
    if (m_CurrentQuality < 0 || static_cast<size_t>(m_CurrentQuality) >= m_QualitySettings.size())
        return kDefault;
    return m_QualitySettings[m_CurrentQuality];
}

QualitySettings* QualitySettingsInstance()
{
    Object* manager = GameManagerInSlot(kQualitySettingsSlot);
    // The slot may be empty or hold an object of another class, so the class is checked before the
    // cast.
    return manager != nullptr && manager->Is<QualitySettings>() ? static_cast<QualitySettings*>(manager) : nullptr;
}
