// The sky environment the solver uses as its distant light, sent when its hash changed.
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIChangeHashes.h"
#include "Runtime/GI/Enlighten/GIEnvironmentCapture.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/Lighting/LightmapSettings.h"

// A default Hash128 means that there is no realtime environment; UpdateEnvironment reads it
// through IsValid and withdraws the sky from the solver.
Hash128 EnlightenRuntimeManager::GetRealtimeEnvironmentHash() const
{
    LightmapSettings* settings = LightmapSettings::Instance();
    if (settings == nullptr)
        return Hash128();
    const GISettings& gi = settings->GetGISettings();
    // Realtime lightmaps are required in both halves; in addition either the mode is 0 or baked
    // lightmaps are off. Mode 1 with both kinds enabled therefore gives the default hash.
    const bool realtime = (gi.m_EnvironmentLightingMode == 0 && gi.m_EnableRealtimeLightmaps) || (gi.m_EnableRealtimeLightmaps && !gi.m_EnableBakedLightmaps);
    return realtime ? ComputeEnvironmentHash() : Hash128();
}

void EnlightenRuntimeManager::UpdateEnvironment()
{
    const Hash128 hash = GetRealtimeEnvironmentHash();
    if (hash == m_LastEnvironmentHash)
        return;
    const Geo::GeoGuid environment = Geo::GeoGuid::FromBytes(m_EnvironmentIdentifier.u64);
    if (hash.IsValid())
    {
        // Six faces of four 4-byte floats make 96 bytes per texel position, so resolution 64 needs
        // 64 * 64 * 96 = 393216 bytes.
        const size_t bytes = size_t(m_EnvironmentResolution) * size_t(m_EnvironmentResolution) * 96;
        if (bytes != m_EnvironmentBufferSize)
        {
            FreeWithLabel(m_EnvironmentBuffer, kMemGI);
            // Zeroed before allocating, so a failed allocation never leaves a size that claims
            // memory the null buffer lacks.
            m_EnvironmentBufferSize = 0;
            m_EnvironmentBuffer = static_cast<float*>(AllocateWithLabel(bytes, 16, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
            if (m_EnvironmentBuffer != nullptr)
                m_EnvironmentBufferSize = bytes;
        }
        if (CaptureEnvironment(m_EnvironmentResolution, m_EnvironmentBuffer))
            m_UpdateManager->SetEnvironment(environment, m_EnvironmentResolution, m_EnvironmentBuffer);
        else
            m_UpdateManager->InvalidateEnvironment(environment);
    }
    else
        m_UpdateManager->InvalidateEnvironment(environment);
    m_UpdateManager->InvalidateAllSystems();
    // Stored whichever branch ran, so the capture is not repeated until the hash changes.
    m_LastEnvironmentHash = hash;
}
