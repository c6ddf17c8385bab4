/*
 * Gives one draw the baked lightmap of its node's renderer. The node index leads to a renderer in
 * the cull results, and the renderer's lightmap index picks an entry in the shared tables of the
 * active settings. If a link on that path is absent, the function returns before anything is
 * bound.
 */
#include "Runtime/Lighting/BakedLightmapBinding.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/PerDrawLightingBindings.h"

namespace
{
// The last renderer reported for an index past the set, so a damaged renderer is reported once, not every frame.
int32_t s_ReportedRenderer = 0;
}  // namespace

void BindNodeBakedLightmap(GfxDevice& device, ShaderKeywordSet& keywords, const CullResults& results, int32_t nodeIndex)
{
    const Renderer* renderer = nodeIndex >= 0 && size_t(nodeIndex) < results.nodes.nodes.size() ? results.nodes.nodes[size_t(nodeIndex)].renderer : nullptr;
    const LightmapSettings* lightmaps = LightmapSettings::Instance();
    // Values from kLightmapIndexNotLightmapped upwards mean no lightmap and must leave here, or
    // the range check below would log them as errors.
    if (renderer == nullptr || lightmaps == nullptr || renderer->GetLightmapIndex() >= kLightmapIndexNotLightmapped)
        return;
    const LightmapTextureSet& set = lightmaps->GetSharedData().tables;
    // With three baked lightmaps, index 2 is bound, while index 3 is logged and skipped.
    if (renderer->GetLightmapIndex() >= set.baked.size())
    {
        if (s_ReportedRenderer != renderer->GetInstanceID())
        {
            s_ReportedRenderer = renderer->GetInstanceID();
            VELMO_LOG_ERROR_FORMAT("Renderer '%s' uses baked lightmap %d, but the scene has %d: it is drawn without one", renderer->GetObjectName(),
                                   int(renderer->GetLightmapIndex()), int(set.baked.size()));
        }
        return;
    }
    BindBakedLightmap(device, set, renderer->GetLightmapIndex(), renderer->GetLightmapST(), keywords);
}
