// GISettings: the global-illumination settings a scene's lightmap settings keep beside their mapping.
#pragma once
#include <cstdint>
#include "Runtime/Serialize/TransferField.h"

struct GISettings
{
    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    uint32_t m_EnvironmentLightingMode = 0;
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;

    // Realtime lightmaps on, and the environment lit in realtime (mode 0) or no baked lightmaps to carry it.
    bool NeedsRealtimeGI() const { return m_EnableRealtimeLightmaps && (m_EnvironmentLightingMode == 0 || !m_EnableBakedLightmaps); }

    static const char* GetTypeString() { return "GISettings"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TransferField(transfer, "m_BounceScale", m_BounceScale);
        TransferField(transfer, "m_IndirectOutputScale", m_IndirectOutputScale);
        TransferField(transfer, "m_AlbedoBoost", m_AlbedoBoost);
        TransferField(transfer, "m_TemporalCoherenceThreshold", m_TemporalCoherenceThreshold);
        // Environment lighting baked needs baked lightmaps to hold it: without them it is stored as realtime.
        uint32_t mode = m_EnvironmentLightingMode;
        if constexpr (!TransferFunction::kIsReading)
            if (mode == 1 && !m_EnableBakedLightmaps)
                mode = 0;
        TransferField(transfer, "m_EnvironmentLightingMode", mode);
        m_EnvironmentLightingMode = mode;
        TransferField(transfer, "m_EnableBakedLightmaps", m_EnableBakedLightmaps);
        TransferField(transfer, "m_EnableRealtimeLightmaps", m_EnableRealtimeLightmaps);
        transfer.Align();
        if constexpr (TransferFunction::kReadsByName)
        {
            if (transfer.IsStoredVersionAtMost(1))
            {
                // A missing field reads as its default, true: realtime (0) then too.
                bool dynamicEnvironment = true;
                TransferField(transfer, "m_DynamicEnv", dynamicEnvironment);
                m_EnvironmentLightingMode = dynamicEnvironment ? 0u : 1u;
            }
        }
    }
};
