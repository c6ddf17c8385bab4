/*
 * Keeps one callback list per renderer type and hands each list its type's surviving visible
 * renderers as one batch, skipping types left with none. Callers register through the pointer that
 * GetAfterCullingCallbacks returns.
 */
#include "Runtime/Camera/RendererTypeCallbacks.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/Graphics/Mesh/Renderer.h"

static_assert(int(kCulledRendererTypeCount) == int(kRendererTypeCount), "the cull results hold one list per renderer type");

namespace
{
AfterCullingCallbacks s_Lists[kRendererTypeCount];
}

AfterCullingCallbacks* GetAfterCullingCallbacks(int rendererType)
{
    // Type 0 gives the first list; -1 or kRendererTypeCount gives null, so the result needs a test
    // before use.
    return rendererType >= 0 && rendererType < kRendererTypeCount ? &s_Lists[rendererType] : nullptr;
}

void InvokeAfterCullingCallbacks(const CullResults& results, Camera& camera, const Matrix4x4f& worldToCamera)
{
    // The culling jobs gathered each type's visible nodes; a renderer destroyed since (by "OnWillRenderObject")
    // has its node waiting for removal and is left out.
    const SceneNode* nodes = GetRendererRegistry().GetDynamicNodes();
    // One scratch array serves all types; it is emptied at the start of each pass.
    dynamic_array<Renderer*> renderers(kMemTempAlloc);
    for (int type = 0; type < kRendererTypeCount; ++type)
    {
        renderers.clear_elements();
        for (int32_t index : results.ofRendererType[type])
            if (nodes[index].renderer != nullptr && (nodes[index].flags & kSceneNodeRemovalPending) == 0)
                renderers.push_back(nodes[index].renderer);
        if (!renderers.empty())
            s_Lists[type].Invoke(renderers.data(), int(renderers.size()), camera, worldToCamera);
    }
}
