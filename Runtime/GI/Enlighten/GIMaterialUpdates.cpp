// Albedo and emission updates: the pending material renders, the buffers handed to the solver, and the
// fast path of an animated emission colour.
#include "Platform/GIKit/GeoAllocator.h"
#include "Platform/GIKit/MaterialBuffers.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GI/Enlighten/GIColorCurves.h"
#include "Runtime/GI/Enlighten/GIMetaPass.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/Lighting/LightmapSettings.h"

namespace
{
const char* const kFastSource = "Runtime/GI/Enlighten/FastAlbedoUpdates";

// True only when all five runtime allocations exist. Callers run AllocateRuntimeBuffers when it is
// false and then test again, because the allocation itself may not have succeeded.
bool HasBuffers(const RadiosityData& data)
{
    return data.albedoBuffer != nullptr && data.emissiveBuffer != nullptr && data.dynamicMaterialWorkspace != nullptr &&
           data.albedoTextureData != nullptr && data.emissiveTextureData != nullptr;
}

// The renderers of the system with their texels' place in the system texture.
void BuildRequests(EnlightenSceneMapping& mapping, const Hash128& systemId, MetaPassRequestList& requests)
{
    // An unknown system adds no request; RenderSystemMaterials then still renders, with an empty
    // list.
    const int32_t system = mapping.FindSystem(systemId);
    if (system < 0)
        return;
    const EnlightenSystemInformation& info = mapping.Systems()[size_t(system)];
    for (uint32_t i = 0; i < info.rendererSize; ++i)
    {
        // A system's renderers lie in one contiguous run of the mapping's array. The run is cut at
        // the array's end: start 10 and size 5 with 12 renderers give two requests.
        const size_t index = size_t(info.rendererIndex) + i;
        if (index >= mapping.Renderers().size())
            break;
        const EnlightenRendererInformation& renderer = mapping.Renderers()[index];
        MetaPassRequest request;
        request.rendererInstanceID = renderer.renderer.GetInstanceID();
        request.lightmapST = renderer.dynamicLightmapSTInSystem;
        requests.push_back(request);
    }
}
} // namespace

// Re-renders one system's albedo and emission and rebuilds its solver buffers from the result. The
// input system hash is first mapped to a radiosity hash, which is the key of the data store. True
// means that both buffers were rebuilt, and the caller may then queue the system for
// IssueAlbedoUpdate.
bool EnlightenRuntimeManager::RenderSystemMaterials(const Hash128& systemId)
{
    const auto radiosity = m_SystemsByIdentifier.find(systemId);
    if (radiosity == m_SystemsByIdentifier.end())
        return false;
    const auto found = m_DataStore.Systems().find(radiosity->second);
    if (found == m_DataStore.Systems().end())
        return false;
    RadiosityData& data = found->second;
    if (!HasBuffers(data))
        data.AllocateRuntimeBuffers();
    if (!HasBuffers(data) || data.clusterAlbedo == nullptr || data.radiosityCore == nullptr)
        return false;
    int32_t w = 0, h = 0;
    Enlighten::GetTextureSize(data.radiosityCore, 1, w, h);
    if (w <= 0 || h <= 0)
        return false;
    // Sized for the final texture, not for the doubled render: 64 by 32 texels at 4 bytes take
    // 8192 bytes.
    const size_t bytes = size_t(w) * size_t(h) * 4;
    uint8_t* buffer = static_cast<uint8_t*>(AllocateWithLabel(bytes, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (buffer == nullptr)
        return false;
    MetaPassRequestList requests(kMemTempAlloc);
    if (LightmapSettings* settings = LightmapSettings::Instance())
        BuildRequests(settings->GetEnlightenSceneMapping(), systemId, requests);
    // The render is twice the texture size on each side and is halved once after one dilation
    // pass, so a 64 by 32 texture is rendered at 128 by 64. The identifier map takes part only if
    // it has the doubled size, because dilation runs before the halving.
    bool ok = RenderGIAlbedo(2 * w, 2 * h, requests, buffer, 1, 1, kMetaPassAlbedo, true, data.texelIdMap);
    // Copied only after success, so a failed render leaves the system's earlier texels in place.
    if (ok)
        std::memcpy(data.albedoTextureData, buffer, bytes);
    // The scratch buffer is reused, which works because the albedo has already been copied out.
    // After a failed albedo render the emission is not attempted.
    ok = ok && RenderGIEmission(2 * w, 2 * h, requests, buffer, 1, 1, kMetaPassEmissionA, true, data.texelIdMap);
    if (ok)
        std::memcpy(data.emissiveTextureData, buffer, bytes);
    FreeWithLabel(buffer, kMemTempAlloc);
    if (!ok)
        return false;
    // The last member is the row length in bytes, four per texel with no padding.
    const Enlighten::TextureDescription albedo{data.albedoTextureData, w, h, 4 * w};
    if (!Enlighten::InitialiseAlbedoBufferFromTexture(data.dynamicMaterialWorkspace, data.clusterAlbedo, albedo, 1, data.albedoBuffer))
        return false;
    const Enlighten::TextureDescription emissive{data.emissiveTextureData, w, h, 4 * w};
    return Enlighten::InitialiseEmissiveBufferFromTexture(data.dynamicMaterialWorkspace, data.clusterAlbedo, emissive, 1, data.emissiveBuffer, 97.0f);
}

// Changes the emission of one instance without a meta pass. The colour is written into the
// system's dynamic material workspace, and the emissive buffer is then rebuilt from the emissive
// texels already stored. False when data, buffers or a texture size are lacking, or when the
// solver refuses the instance.
bool FastEmissionUpdate(const Hash128& instanceHash, RadiosityData* data, const ColorRGBAf& colour)
{
    if (data == nullptr)
        return false;
    if (!HasBuffers(*data))
        data->AllocateRuntimeBuffers();
    if (!HasBuffers(*data) || data->clusterAlbedo == nullptr)
        return false;
    // The incoming colour is in gamma space and is converted before it reaches the solver.
    const ColorRGBAf linear = GIGammaToLinear(colour);
    const float rgba[4] = {linear.r, linear.g, linear.b, linear.a};
    const size_t size = Enlighten::CalcMaterialGuidsLookupWorkspaceSize(data->clusterAlbedo);
    // One workspace serves both calls below and is freed before the first return that follows
    // them.
    void* scratch = Geo::GeoAlignedMalloc(size, 16, kFastSource, __LINE__, "Enlighten::CalcMaterialGuidsLookupWorkspaceSize(radData->materialData) 16");
    const uint64_t all[2] = {~uint64_t(0), ~uint64_t(0)};
    const bool dynamic =
        Enlighten::InitialiseMaterialEmissiveAsDynamic(data->dynamicMaterialWorkspace, data->clusterAlbedo, instanceHash.u64, all, all, scratch);
    // The colour is set only if the emission was first made dynamic; the order of the two calls
    // must stay.
    const bool set = dynamic && Enlighten::SetMaterialEmissiveColour(data->dynamicMaterialWorkspace, data->clusterAlbedo, instanceHash.u64, all, all,
                                                                     rgba, scratch);
    Geo::GeoAlignedFree(scratch, kFastSource, __LINE__, "emissiveWorkspaceMemory");
    // The core is needed only from here on, for the size of the emissive texture.
    if (!set || data->radiosityCore == nullptr)
        return false;
    int32_t w = 0, h = 0;
    Enlighten::GetTextureSize(data->radiosityCore, 1, w, h);
    if (w <= 0 || h <= 0)
        return false;
    const Enlighten::TextureDescription emissive{data->emissiveTextureData, w, h, 4 * w};
    return Enlighten::InitialiseEmissiveBufferFromTexture(data->dynamicMaterialWorkspace, data->clusterAlbedo, emissive, 1, data->emissiveBuffer, 97.0f);
}

// Refreshes a system's albedo and emissive buffers and queues them for the solver. It renders
// nothing, so the materials must have been updated before, by RenderSystemMaterials or
// FastEmissionUpdate.
bool EnlightenRuntimeManager::IssueAlbedoUpdate(const Hash128& systemId)
{
    const auto radiosity = m_SystemsByIdentifier.find(systemId);
    if (radiosity == m_SystemsByIdentifier.end() || m_UpdateManager == nullptr)
        return false;
    const auto data = m_DataStore.Systems().find(radiosity->second);
    if (data == m_DataStore.Systems().end())
        return false;
    RadiosityData& radiosityData = data->second;
    if (!HasBuffers(radiosityData))
        radiosityData.AllocateRuntimeBuffers();
    // Narrower than HasBuffers: the texture data may be missing, since no texel is read here.
    if (radiosityData.clusterAlbedo == nullptr || radiosityData.albedoBuffer == nullptr ||
        radiosityData.emissiveBuffer == nullptr || radiosityData.dynamicMaterialWorkspace == nullptr)
        return false;
    // Both buffers are updated from the workspace before their pointers are handed over.
    Enlighten::UpdateAlbedoBuffer(radiosityData.dynamicMaterialWorkspace, radiosityData.clusterAlbedo, radiosityData.albedoBuffer);
    Enlighten::UpdateEmissiveBuffer(radiosityData.dynamicMaterialWorkspace, radiosityData.clusterAlbedo, radiosityData.emissiveBuffer);
    Enlighten::SystemAlbedoData albedo;
    // These are pointers into the data store's entry, not copies, so the buffers have to outlive
    // the solver's use of them.
    albedo.albedoBuffer = radiosityData.albedoBuffer;
    albedo.emissiveBuffer = radiosityData.emissiveBuffer;
    albedo.changed = true;
    // The solver knows the system by its input hash, not by the radiosity hash used for the store.
    m_UpdateManager->EnqueueSetParameter(Geo::GeoGuid::FromBytes(systemId.u64), &Enlighten::BaseSystem::SetAlbedoData, albedo);
    return true;
}

// Moves each system from the material set to the albedo set once its render succeeded. A system
// whose render failed is cleared as well, and needs a new request to be tried again.
void EnlightenRuntimeManager::ProcessPendingMaterialUpdates()
{
    for (const Hash128& identifier : m_PendingMaterialUpdates)
        if (RenderSystemMaterials(identifier))
            m_PendingAlbedoUpdates.Insert(identifier);
    m_PendingMaterialUpdates.Clear();
}

// Fast path for a renderer whose emission colour changes: it finds the renderer's system, patches
// the colour there and queues the system for an albedo update. False means that nothing was
// queued, so the caller can choose another way.
bool EnlightenRuntimeManager::UpdateRendererEmission(int32_t rendererInstanceID, const ColorRGBAf& colour)
{
    LightmapSettings* settings = LightmapSettings::Instance();
    if (settings == nullptr)
        return false;
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    const EnlightenRendererInformation* renderer = mapping.FindRenderer(rendererInstanceID);
    // The system ID is an index into Systems(); a negative one, or one past the end, is rejected
    // before it is used.
    if (renderer == nullptr || renderer->systemId < 0 || size_t(renderer->systemId) >= mapping.Systems().size())
        return false;
    const EnlightenSystemInformation& system = mapping.Systems()[size_t(renderer->systemId)];
    const auto data = m_DataStore.Systems().find(system.radiositySystemHash);
    if (data == m_DataStore.Systems().end() || !FastEmissionUpdate(renderer->instanceHash, &data->second, colour))
        return false;
    // The store lookup above takes the radiosity hash, but this set holds input hashes, as
    // ProcessPendingMaterialUpdates inserts them and IssueAlbedoUpdate expects them.
    m_PendingAlbedoUpdates.Insert(system.inputSystemHash);
    return true;
}
