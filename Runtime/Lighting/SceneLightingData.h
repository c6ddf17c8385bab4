// Small operations on scene lighting data other parts own: the light-probe set the lightmap settings hold (its
// probe sets found by hash, the GI runtime's outputs attached to it) and the occlusion data's per-scene entries
// the renderer registry places static renderers by.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/SphericalHarmonicsL2.h"
#include "Runtime/Foundation/Utilities/CallbackList.h"
#include "Runtime/Foundation/Utilities/Hash128.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class LightProbes;

// The active lightmap settings' light-probe set, or null.
LightProbes* GetSceneGIData();
int32_t GetSceneLightProbeCount(const LightProbes& data);

struct ProbeSetLookupRecord
{
    Hash128 hash;
    int32_t value;
};
// One record per probe set, sorted by hash, so each lookup is a binary search.
void BuildProbeSetLookup(const LightProbes& data, dynamic_array<ProbeSetLookupRecord>& table);
// The first probe of the set with exactly this hash, or -1.
int32_t FindProbeSetIndex(const dynamic_array<ProbeSetLookupRecord>& table, const Hash128& hash);
// Attaches the GI runtime's outputs (one per probe; null detaches them) and tells the lighting-data-changed
// callbacks; outputs of another length change nothing.
bool SetSceneGIOutputs(LightProbes& data, const dynamic_array<SphericalHarmonicsL2>* outputs);
CallbackList<>& GetLightingDataChangedCallbacks();

// The occlusion data's entry of one scene: its first static renderer, their count and the scene's identifier.
struct OcclusionSceneEntry
{
    int32_t firstStaticRenderer;
    int32_t staticRendererCount;
    uint32_t sceneIdentifier[4];
};
const OcclusionSceneEntry* FindOcclusionSceneEntry(const dynamic_array<OcclusionSceneEntry>& entries, const uint32_t identifier[4]);
int32_t CountOcclusionStaticRenderers(const dynamic_array<OcclusionSceneEntry>& entries);
