/*
 * Finds scene lighting records and swaps the light probes' GI outputs. Probe-set lookup takes two
 * steps: a sorted table is copied from the probe data, then searched by hash, so it must be built
 * again once the probe sets change. A successful swap runs the shared callback list, while the
 * occlusion helpers just scan the entries passed in.
 */
#include "Runtime/Lighting/SceneLightingData.h"
#include <algorithm>
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/Probes/LightProbes.h"

LightProbes* GetSceneGIData()
{
    LightmapSettings* settings = LightmapSettings::Instance();
    return settings != nullptr ? settings->GetLightProbes() : nullptr;
}

int32_t GetSceneLightProbeCount(const LightProbes& data)
{
    return data.GetProbeCount();
}

void BuildProbeSetLookup(const LightProbes& data, dynamic_array<ProbeSetLookupRecord>& table)
{
    table.resize_uninitialized(0);
    table.reserve(data.ProbeSets().size());
    for (const LightProbeSetEntry& entry : data.ProbeSets())
        table.push_back(ProbeSetLookupRecord{entry.hash, entry.firstProbe});
    std::sort(table.begin(), table.end(), [](const ProbeSetLookupRecord& a, const ProbeSetLookupRecord& b) { return a.hash < b.hash; });
}

int32_t FindProbeSetIndex(const dynamic_array<ProbeSetLookupRecord>& table, const Hash128& hash)
{
    // The search stops at the first record not below the hash, which may be a larger one or the
    // end, hence the equality test. The table must be sorted.
    const ProbeSetLookupRecord* found =
        std::lower_bound(table.begin(), table.end(), hash, [](const ProbeSetLookupRecord& record, const Hash128& h) { return record.hash < h; });
    return found != table.end() && found->hash == hash ? found->value : -1;
}

CallbackList<>& GetLightingDataChangedCallbacks()
{
    // Built on the first call, so code may register during static initialisation.
    static CallbackList<> list;
    return list;
}

bool SetSceneGIOutputs(LightProbes& data, const dynamic_array<SphericalHarmonicsL2>* outputs)
{
    // Null always detaches: the GI runtime passes it as it goes away, and outputs left attached would dangle.
    const bool fits = outputs == nullptr || outputs->size() == size_t(data.GetProbeCount());
    if (!fits)
        return false;
    // Render jobs read the outputs on the main thread's behalf only between frames here: no job holds them now.
    data.SetGIOutputs(outputs);
    // Runs after the swap, so callbacks read the new outputs; detaching runs them too.
    GetLightingDataChangedCallbacks().Invoke();
    return true;
}

// The result points into the entries, so it must not be kept once that array grows.
const OcclusionSceneEntry* FindOcclusionSceneEntry(const dynamic_array<OcclusionSceneEntry>& entries, const uint32_t identifier[4])
{
    for (const OcclusionSceneEntry& entry : entries)
        if (std::equal(entry.sceneIdentifier, entry.sceneIdentifier + 4, identifier))
            return &entry;
    return nullptr;
}

int32_t CountOcclusionStaticRenderers(const dynamic_array<OcclusionSceneEntry>& entries)
{
    int32_t count = 0;
    for (const OcclusionSceneEntry& entry : entries)
        count += entry.staticRendererCount;
    return count;
}
