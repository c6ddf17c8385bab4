// Albedo and emission updates: the pending material renders, the buffers handed to the solver, and the
// fast path of an animated emission colour.
#include "Platform/GIKit/MaterialBuffers.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/Lighting/LightmapSettings.h"

bool EnlightenRuntimeManager::RenderSystemMaterials(const Hash128&) { return false; }

bool EnlightenRuntimeManager::IssueAlbedoUpdate(const Hash128& systemId)
{
    const auto radiosity = m_SystemsByIdentifier.find(systemId);
    if (radiosity == m_SystemsByIdentifier.end() || m_UpdateManager == nullptr)
        return false;
    const auto data = m_DataStore.Systems().find(radiosity->second);
    if (data == m_DataStore.Systems().end())
        return false;
    RadiosityData& radiosityData = data->second;
    const bool missing = radiosityData.albedoBuffer == nullptr || radiosityData.emissiveBuffer == nullptr || radiosityData.dynamicMaterialWorkspace == nullptr;
    if (missing)
        radiosityData.AllocateRuntimeBuffers();
    if (radiosityData.clusterAlbedo == nullptr || radiosityData.albedoBuffer == nullptr ||
        radiosityData.emissiveBuffer == nullptr || radiosityData.dynamicMaterialWorkspace == nullptr)
        return false;
    Enlighten::UpdateAlbedoBuffer(radiosityData.dynamicMaterialWorkspace, radiosityData.clusterAlbedo, radiosityData.albedoBuffer);
    Enlighten::UpdateEmissiveBuffer(radiosityData.dynamicMaterialWorkspace, radiosityData.clusterAlbedo, radiosityData.emissiveBuffer);
    Enlighten::SystemAlbedoData albedo;
    albedo.albedoBuffer = radiosityData.albedoBuffer;
    albedo.emissiveBuffer = radiosityData.emissiveBuffer;
    albedo.changed = true;
    m_UpdateManager->EnqueueSetParameter(Geo::GeoGuid::FromBytes(systemId.u64), &Enlighten::BaseSystem::SetAlbedoData, albedo);
    return true;
}

void EnlightenRuntimeManager::ProcessPendingMaterialUpdates()
{
    for (const Hash128& identifier : m_PendingMaterialUpdates)
        if (RenderSystemMaterials(identifier))
            m_PendingAlbedoUpdates.Insert(identifier);
    m_PendingMaterialUpdates.Clear();
}

bool EnlightenRuntimeManager::UpdateRendererEmission(int32_t, const ColorRGBAf&) { return false; }
