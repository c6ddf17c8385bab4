// The sky environment the solver uses as its distant light, sent when its hash changed.
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/Lighting/LightmapSettings.h"

Hash128 EnlightenRuntimeManager::GetRealtimeEnvironmentHash() const { return Hash128(); }

void EnlightenRuntimeManager::UpdateEnvironment()
{
    const Hash128 hash = GetRealtimeEnvironmentHash();
    if (hash == m_LastEnvironmentHash)
        return;
    m_UpdateManager->InvalidateEnvironment(Geo::GeoGuid::FromBytes(m_EnvironmentIdentifier.u64));
    m_UpdateManager->InvalidateAllSystems();
    m_LastEnvironmentHash = hash;
}
