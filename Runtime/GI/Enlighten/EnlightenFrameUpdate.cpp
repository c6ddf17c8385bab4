// The manager's per-frame step: keep the update manager matching the settings, feed it what changed,
// start one solve, and upload what the solver wrote.
#include <cstdio>
#include "Platform/GIKit/KitSystem.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/GfxDevice/ShaderData/CachedShaderPropertyId.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/LightmapSettings.h"

namespace
{
Texture2D* TextureOf(int32_t id)
{
    return id != 0 ? static_cast<Texture2D*>(ResolveTyped(id, false, Texture2D::GetTypeRecordStatic())) : nullptr;
}

// Each probe's coefficients once its set's solve has converged (a line per probe: red, green, blue, nine each), so a
// run can be compared with the solve's own answer.
void ReportConvergedProbes(const Enlighten::BaseProbeSet& probeSet)
{
    // Each probe takes 27 floats, nine for each of three channels, so the pointer steps by 27 from
    // probe to probe.
    const float* sh = probeSet.GetOutput();
    for (int32_t p = 0; p < probeSet.GetProbeCount(); ++p, sh += 27)
    {
        char line[27 * 12 + 64];
        int at = std::snprintf(line, sizeof line, "GI probe %d of %d:", int(p), int(probeSet.GetProbeCount()));
        // snprintf returns the length it wanted to write, so the position can pass the end of the
        // line. Testing it before each value keeps the remaining size from wrapping round.
        for (int k = 0; k < 27 && at > 0 && size_t(at) < sizeof line; ++k)
            at += std::snprintf(line + at, sizeof line - size_t(at), " %.5f", double(sh[k]));
        VELMO_LOG_FORMAT("%s", line);
    }
}
} // namespace

// Compares the three values that RecreateUpdateManager recorded with those of now. Both places
// take mode 0 when there are no settings, so missing settings do not cause a rebuild every frame.
bool EnlightenRuntimeManager::NeedsUpdateManagerRebuild() const
{
    LightmapSettings* settings = LightmapSettings::Instance();
    const int32_t mode = settings != nullptr ? settings->GetLightmapsMode() : 0;
    return m_WorkerThreadCount != GetWorkerThreadCount(m_ProcessorCoreCount) || m_RealtimeLightmapFormatInUse != GetRealtimeLightmapFormat() ||
           m_DirectionalModeInUse != mode;
}

// Answers false while any added system waits for its input lighting, for a first valid output or
// for an upload. With no systems added the answer is true.
bool EnlightenRuntimeManager::IsGIOutputReady() const
{
    for (const auto& entry : m_AddedSystems)
    {
        const AtlasedSystem* system = entry.second;
        if (system->HasInputLightingBuffer() && !system->IsInputLightingReady())
            return false;
        const AtlasTextureRecord* atlas = system->GetAtlas();
        if (atlas == nullptr)
            continue;
        for (int32_t slot = 0; slot < AtlasTextureRecord::kOutputCount; ++slot)
        {
            // In mode 0 the directionality slot is not waited for.
            if (slot == AtlasTextureRecord::kDirectionality && m_DirectionalModeInUse == 0)
                continue;
            // A slot without a live texture is passed over, otherwise a failed build would hold
            // the answer at false.
            if (TextureOf(atlas->textureIDs[slot]) == nullptr)
                continue;
            if (atlas->changed[slot].load(std::memory_order_acquire) || !atlas->valid[slot].load(std::memory_order_acquire))
                return false;
        }
    }
    return true;
}

bool EnlightenRuntimeManager::RefreshOutputs(bool& probesChanged)
{
    bool texturesRefreshed = false;
    for (auto& entry : m_AtlasTextures)
    {
        AtlasTextureRecord& record = *entry.second;
        for (int32_t slot = 0; slot < AtlasTextureRecord::kOutputCount; ++slot)
        {
            // The flag is taken and cleared in one step before the upload. A write that sets it
            // again meanwhile is picked up next time, whereas clearing it after the upload would
            // lose that write.
            if (!record.changed[slot].exchange(false, std::memory_order_acq_rel))
                continue;
            if (Texture2D* texture = TextureOf(record.textureIDs[slot]))
            {
                // The solver writes its rectangles under the same lock: an upload never reads a half-written one.
                std::lock_guard<std::mutex> lock(record.pixelsLock);
                texture->Apply(false, false);
            }
            texturesRefreshed = true;
        }
    }
    probesChanged = false;
    for (auto& entry : m_AddedProbeSets)
    {
        // Probe sets report through a counter instead of a flag. AddProbeSet starts the remembered
        // value at 0, and any difference counts as a change.
        const int32_t count = entry.second.probeSet->GetOutputUpdateCount();
        if (count != entry.second.lastUpdateCount)
        {
            probesChanged = true;
            entry.second.lastUpdateCount = count;
        }
    }
    if (texturesRefreshed)
        ++m_OutputTextureUpdateCounter;
    return texturesRefreshed;
}

// The shader gets 0 for RGB9e5 and 1 for any other format. Without a pass state or global
// properties nothing is stored.
void PublishRealtimeLightmapEncoding()
{
    static const CachedShaderPropertyId s_RGBM("velmo_DynamicLightmapRGBM");
    if (gPassShaderState != nullptr && gPassShaderState->m_GlobalProperties != nullptr)
        gPassShaderState->m_GlobalProperties->StoreFloat(s_RGBM, 0, IsRealtimeLightmapRGB9e5() ? 0.0f : 1.0f);
}

// Changes are handed over first, then the solve is started, then finished results are published
// and uploaded. Unused atlases are released after the refresh that walks them.
void EnlightenRuntimeManager::FrameUpdate()
{
    LightmapSettings* settings = LightmapSettings::Instance();
    if (settings == nullptr || !settings->GetGISettings().m_EnableRealtimeLightmaps || m_UpdateManager == nullptr)
        return;
    // The rebuild removes and adds every system again, and it can end without a manager, so the
    // pointer is tested once more below.
    if (NeedsUpdateManagerRebuild())
        RecreateUpdateManager();
    // While a solve runs the whole step is skipped. Queued materials and albedo, and the changed
    // flags, stay as they are for a later frame.
    if (m_UpdateManager == nullptr || m_UpdateManager->IsUpdateInProgress())
        return;
    ProcessPendingMaterialUpdates();
    UpdateEnvironment();
    UpdateRealtimeLights();
    UpdateSolverProperties(false);
    for (const Hash128& identifier : m_PendingAlbedoUpdates)
        if (!IssueAlbedoUpdate(identifier))
            VELMO_LOG_ERROR("Failed to issue albedo update.");
    // The queue is emptied after all of it was tried, so an identifier that failed is logged once
    // and not tried again until something queues it anew.
    if (!m_PendingAlbedoUpdates.empty())
    {
        ++m_AlbedoUpdateCounter;
        m_PendingAlbedoUpdates.Clear();
    }
    m_UpdateManager->Update();
    // The probes' solves reach the light probes' output here, on the thread that renders with it.
    for (auto& entry : m_AddedProbeSets)
        if (entry.second.probeSet->PublishOutput() && entry.second.probeSet->IsPublishedSolveConverged())
            ReportConvergedProbes(*entry.second.probeSet);
    ++m_FrameCounter;
    bool texturesRefreshed = false;
    bool probesChanged = false;
    // With the refresh off, the changed flags and probe counts are left untouched, so what has
    // piled up is still seen once it is turned on.
    if (m_AtlasRefresh)
        texturesRefreshed = RefreshOutputs(probesChanged);
    // Records whose last reference has gone are freed here, on the same thread that has just
    // finished walking the map.
    ReleaseUnusedAtlases();
    // The lit shader decodes the realtime lightmaps by their format; no other module listens for GI changes.
    if (texturesRefreshed)
        PublishRealtimeLightmapEncoding();
    if (probesChanged)
        GetEngineCallbacks().lightProbesChanged.Invoke();
}
